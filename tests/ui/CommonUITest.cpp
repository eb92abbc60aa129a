// The shared screen helpers: outlines, counting numbers, the shake, sheet animations, node removal,
// equipment slots and profile pictures.

#include <gtest/gtest.h>

#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/ClippingNode.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// A callback target that counts its calls. It is created with new and not autoreleased, so the
// test holds a reference to it and must release it at the end.
class Flag : public Ref {
public:
    void done() { ++calls; }
    int calls = 0;
};

// Finds the first direct child drawn from the given picture; it does not look deeper. Children
// that are not sprites or have no texture are skipped, and null means none matched.
Sprite* childWithTexture(Node* parent, const std::string& path) {
    for (Node* c : parent->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(c);
        if (s && s->getTexture() && s->getTexture()->getPath() == path) return s;
    }
    return nullptr;
}

}  // namespace

TEST(CommonUI, CountStepsAtTheBorders) {
    // Pairs of a difference and the step it is counted in, taken on both sides of each border: 49
    // still counts by 1 and 50 by 3. From 1000 on the step grows with the value, from 57 to 416 at
    // 9999.
    const int cases[][2] = {{0, 1},    {49, 1},   {50, 3},   {149, 3},   {150, 9},    {299, 9},    {300, 19},
                            {599, 19}, {600, 29}, {999, 29}, {1000, 57}, {9999, 416}, {10000, 419}};
    for (const auto& c : cases) EXPECT_EQ(CommonUI::getCountAniLoopValue(c[0]), c[1]) << c[0];
    EXPECT_FLOAT_EQ(CommonUI::getCountAniInterval(29), 0.05f);
    EXPECT_FLOAT_EQ(CommonUI::getCountAniInterval(30), 0.04f);
    EXPECT_FLOAT_EQ(CommonUI::getCountAniInterval(1000), 0.03f);
}

TEST(CommonUI, CountingLabelsEndOnWholeSteps) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "digits.png\timage\t160x20\n"));
    uikit::putCommonRows();
    Layer* layer = Layer::create();
    h.runLayer(layer);
    LabelTTF* up = LabelTTF::create("", "f", 20);
    LabelTTF* down = LabelTTF::create("", "f", 20);
    LabelAtlas* atlas = LabelAtlas::create("", "digits.png", 16, 20, '0');
    for (Node* n : {static_cast<Node*>(up), static_cast<Node*>(down), static_cast<Node*>(atlas)})
        layer->addChild(n);
    auto* flag = new Flag();
    // 10000 counts in steps of 419, which fit 23 times: the label ends on 23 * 419 = 9637, not on
    // 10000. The count waits half a second, but the start value is shown at once.
    CommonUI::animationNumberCount(up, 0.5f, 0, 10000, CallFunc::create(flag, callfunc_selector(Flag::done)));
    // Counting down uses the difference too: 60 gives steps of 3, so 20 of them reach 40 exactly.
    CommonUI::animationNumberCount(down, 0.f, 100, 40, nullptr);
    CommonUI::atlas_animationNumberCount(atlas, 0.f, 0, 3, nullptr);
    // A null label is accepted and adds no sound: the three effects counted below match the three
    // real labels.
    CommonUI::animationNumberCount(nullptr, 0.f, 0, 5, nullptr);
    EXPECT_EQ(up->getString(), "0");
    EXPECT_EQ(down->getString(), "100");
    // The long count ends at 0.5 + 23 * 0.03 = 1.19 seconds. This stops 0.1 before that and the
    // next advance goes 0.2 past it, so the callback must fall between them.
    h.advance(0.5f + 23 * 0.03f - 0.1f);
    EXPECT_EQ(flag->calls, 0);
    h.advance(0.3f);
    EXPECT_EQ(up->getString(), "9637");  // 23 steps of 419
    EXPECT_EQ(flag->calls, 1);
    EXPECT_EQ(down->getString(), "40");  // 20 steps of -3
    EXPECT_EQ(atlas->getString(), "3");
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_77.ogg"), 3);
    flag->release();
}

TEST(CommonUI, StrokeRingsTheLabel) {
    EngineHarness h;
    LabelTTF* label = LabelTTF::create("Name", "f", 20);  // 40 x 24
    label->setPosition(Point(50, 60));
    label->setColor(Color3B(1, 2, 3));
    label->setAnchorPoint(Point(0.f, 0.f));
    RenderTexture* rt = CommonUI::createStroke(label, 2.f, Color3B::BLACK, 255);
    ASSERT_NE(rt, nullptr);
    // The ring of 2 points is added on both sides: 40 + 4 by 24 + 4.
    EXPECT_EQ(rt->getContentSize(), Size(44, 28));
    EXPECT_EQ(rt->getDrawnNodes().size(), 24u);
    for (const auto& d : rt->getDrawnNodes()) EXPECT_EQ(d.color, Color3B::BLACK);
    // The label itself is moved and recoloured to draw the ring, so both values must be put back
    // afterwards.
    EXPECT_EQ(label->getPosition(), Point(50, 60));
    EXPECT_EQ(label->getColor(), Color3B(1, 2, 3));
    // With the anchor at the corner, the middle of the 40 x 24 label is 20 and 12 points further:
    // (50 + 20, 60 + 12).
    EXPECT_EQ(rt->getPosition(), Point(70, 72));  // the label's position less its anchor's offset
    EXPECT_EQ(CommonUI::createStroke(nullptr, 2.f, Color3B::BLACK, 255), nullptr);
}

TEST(CommonUI, ShakeGoesAndComesBack) {
    EngineHarness h;
    Layer* layer = Layer::create();
    h.runLayer(layer);
    Node* n = Node::create();
    n->setPosition(Point(10, 10));
    layer->addChild(n);
    FiniteTimeAction* shake = CommonUI::actShakefunc(0.1f, Point(5, 0));
    // The duration passed in is only a part of the whole: 0.1 makes a shake of 0.22 seconds, which
    // the half second below covers.
    EXPECT_NEAR(shake->getDuration(), 0.22f, 1e-4);
    n->runAction(shake);
    h.advance(0.5f);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3);
}

TEST(CommonUI, SheetAnimationsFindTwoThreeOrFourDigitFrames) {
    EngineHarness h;
    ASSERT_TRUE(
        vqtest::writeManifest(h,
                              "fx/three.plist\tframes\tprefix=boom_ count=3 start=0 digits=3 size=10x10\n"
                              "fx/two.plist\tframes\tprefix=hit_ count=5 start=0 digits=2 size=10x10\n"
                              "fx/four.plist\tframes\tprefix=long_effect_name_zap_ count=12 start=0 digits=4 "
                              "size=10x10\n"));
    // The file names are not told to the function: the sheet has boom_000 to boom_002, and the
    // number of digits must be found from the frames themselves.
    Animation* three = CommonUI::animatebyplist("fx/three.plist", "boom_", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getFrameCount(), 3u);
    EXPECT_TRUE(three->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(three->getDelayPerUnit(), 0.f);
    // Seven frames are asked for and the sheet has 0 to 4, so the animation is made from those
    // five.
    Animation* two = CommonUI::animatebyplist("fx/two.plist", "hit_", 7);  // 5 and 6 are left out
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getFrameCount(), 5u);
    // The cache was emptied before the second sheet.
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("boom_000.png"), nullptr);
    // Four digits, past ten frames, under a prefix longer than a short text holds.
    Animation* four = CommonUI::animatebyplist("fx/four.plist", "long_effect_name_zap_", 12);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->getFrameCount(), 12u);
    // A sheet that does not exist gives no animation instead of an empty one.
    EXPECT_EQ(CommonUI::animatebyplist("fx/none.plist", "x_", 3), nullptr);
}

TEST(CommonUI, RemoveNodeAndVisibilityCallback) {
    EngineHarness h;
    Layer* layer = Layer::create();
    h.runLayer(layer);
    Node* n = Node::create();
    n->addChild(Node::create());
    layer->addChild(n);
    CommonUI::removeNode(n);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    CommonUI::removeNode(Node::create());  // only the pool holds it: left to the pool
    Node* owned = new Node();              // held by the caller alone: released here
    CommonUI::removeNode(owned);
    CommonUI::removeNode(nullptr);
    // Runs a frame with the pooled node still pending, so that one released once too often would
    // show up here.
    h.step();

    Node* shown = Node::create();
    // The second argument works as a switch: null hides the node and a non-null pointer, here the
    // node itself, shows it.
    CommonUI::getInstance()->callback_Visible(shown, nullptr);
    EXPECT_FALSE(shown->isVisible());
    CommonUI::getInstance()->callback_Visible(shown, shown);
    EXPECT_TRUE(shown->isVisible());
}

TEST(CommonUI, EquipmentSlotPicture) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h,
                                       "frame.png\timage\t100x100\nback.png\timage\t80x80\n"
                                       "item.png\timage\t40x40\nempty.png\timage\t20x20\n"));
    // Zeroed first, so that only the grade and the picture are set; the grade gives the three
    // stars counted below.
    TB_EQUIP item{};
    item.nGrade = 3;
    uikit::setText(item.szText2, "item.png");
    Sprite* slot = CommonUI::getItemImage(&item, 2, "frame.png", "back.png");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getPosition(), Point(410, 400));
    Sprite* back = childWithTexture(slot, "back.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getZOrder(), -1);
    EXPECT_EQ(back->getPosition(), Point(50, 50));
    ClippingNode* clip = nullptr;
    for (Node* c : slot->getChildren())
        if (auto* cn = dynamic_cast<ClippingNode*>(c)) clip = cn;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getZOrder(), 2);
    // The clip takes the size of the back picture, 80 x 80, and not that of the frame.
    EXPECT_EQ(clip->getContentSize(), Size(80, 80));
    Sprite* picture = childWithTexture(clip, "item.png");
    ASSERT_NE(picture, nullptr);
    // The picture fills 80 percent of the back: 0.8 * 80 / 40 = 1.6.
    const float s = 0.8f * 80.f / 40.f;
    EXPECT_FLOAT_EQ(picture->getScale(), s);
    ASSERT_EQ(picture->getChildrenCount(), 1u);
    Node* stars = picture->getChildren().front();
    EXPECT_EQ(stars->getChildrenCount(), 3u);
    // The stars are children of the scaled picture, so a distance of 8 points on the slot is 8 /
    // 1.6 = 5 here: x is 20 - 6 - 5 = 9 and y is -5.
    EXPECT_FLOAT_EQ(stars->getPositionX(), 20.f - 6.f - 8.f / s);
    EXPECT_FLOAT_EQ(stars->getPositionY(), -8.f / s);
    Node* badge = slot->getChildByTag(3);
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->getScale(), s / 2.f);
    EXPECT_EQ(badge->getZOrder(), 3);
    // The badge's scale is 0.8, so it sits 0.8 * 18 + 6 = 20.4 points in from the frame's upper
    // right corner, at 79.6 on both axes.
    EXPECT_EQ(badge->getPosition(), Point(100 - s / 2 * 18 - 6, 100 - s / 2 * 18 - 6));

    // Without the frame there is no slot, while a missing back picture leaves the bare frame,
    // without even the item's picture.
    EXPECT_EQ(CommonUI::getItemImage(&item, 0, "nothing.png", "back.png"), nullptr);
    Sprite* alone = CommonUI::getItemImage(&item, 1, "frame.png", "nothing.png");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getChildrenCount(), 0u);
    Sprite* none = CommonUI::getItemNoneImage("frame.png", "back.png", "empty.png");
    ASSERT_NE(none, nullptr);
    // An empty slot has no badge, which is the child with tag 3 in a filled one.
    EXPECT_EQ(none->getChildByTag(3), nullptr);
}

TEST(CommonUI, ProfilePictureOfAKnownAndAnUnknownCreature) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(
        h, "frame.png\timage\t110x120\nanim/p.plist\tframes\tnames=p_idle.png size=60x80\n"));
    uikit::putCommonRows();
    TableMgr* tables = TableMgr::getInstance();
    TB_CREATURE* c = uikit::putRow(tables->m_mapCreature, 501);
    c->nGrade = 4;
    c->nCardKind = 1;
    c->nAnimation = 9;
    TB_ANIMATION* a = uikit::putRow(tables->m_mapAnimation, 9);
    // The sheet is given without its .plist ending, and the portrait names a frame inside that
    // sheet.
    uikit::setText(a->szIdleSheet, "anim/p");
    uikit::setText(a->szPortrait, "p_idle.png");

    Layer* layer = Layer::create();
    h.runLayer(layer);
    Sprite* known = CommonUI::createProfile(501, 12, 3, "frame.png", layer, nullptr, layer);
    ASSERT_NE(known, nullptr);
    layer->addChild(known);
    auto menus = h.byType("Menu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(static_cast<Menu*>(menus[0])->getTouchPriority(), -127);
    EXPECT_EQ(menus[0]->getChildren().front()->getUserData(), layer);
    ASSERT_FALSE(h.byType("ClippingLayer").empty());
    EXPECT_NE(childWithTexture(known, "Images/lobby_ui/lobby/main_star4.png"), nullptr);
    auto* enchant = dynamic_cast<LabelTTF*>(h.firstByText("+3"));
    auto* level = dynamic_cast<LabelTTF*>(h.firstByText("Lv.12"));
    ASSERT_TRUE(enchant && level);
    EXPECT_EQ(enchant->getPosition(), Point(102, 120));
    EXPECT_EQ(level->getPosition(), Point(5, 120));
    EXPECT_EQ(level->getColor(), Color3B(237, 210, 0));
    EXPECT_EQ(h.byText("p_idle.png").size(), 0u);
    // The portrait is recognised by its scale of 1.2.
    bool portrait = false;
    for (Node* n : h.byType("Sprite"))
        if (n->getScale() == 1.2f) portrait = true;
    EXPECT_TRUE(portrait);

    // Clears the first profile, so that the searches by type below see only the unknown
    // creature's.
    layer->removeAllChildren();
    Sprite* unknown = CommonUI::createProfile(999, 12, 3, "frame.png", nullptr, nullptr, nullptr);
    ASSERT_NE(unknown, nullptr);
    layer->addChild(unknown);
    // Level and enchant are passed here as well, but without a creature row neither is written;
    // the frame and the clipped area remain.
    EXPECT_TRUE(h.byType("LabelTTF").empty());
    EXPECT_EQ(childWithTexture(unknown, "Images/lobby_ui/lobby/main_star4.png"), nullptr);
    auto clips = h.byType("ClippingLayer");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(static_cast<ClippingLayer*>(clips[0])->getClipArea(), Size(110, 120));
    EXPECT_EQ(CommonUI::createProfile(501, 1, 1, "missing.png", nullptr, nullptr, nullptr), nullptr);
}

TEST(CommonUI, TableTextsNameNoFileOutsideTheAssets) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h, "frame.png\timage\t100x100\nback.png\timage\t80x80\n"));
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    // The same files are installed inside and outside the assets, so the cases differ only in
    // their paths and a refusal cannot come from a missing file.
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "../outside"));
    const std::string outside = h.tempDir() + "/outside";
    TableMgr* tables = TableMgr::getInstance();
    TB_CREATURE* c = uikit::putRow(tables->m_mapCreature, 601);
    c->nAnimation = 61;
    TB_ANIMATION* a = uikit::putRow(tables->m_mapAnimation, 61);
    uikit::setText(a->szPortrait, "walk_01.png");
    struct Case {
        std::string picture;  // the item's picture, as a table gives it
        std::string sheet;    // the idle sheet, without ".plist"
        bool shown;
    };
    const Case cases[] = {
        {"anims/digits.png", "anims/hero_walk", true},
        {"../outside/digits.png", "../outside/hero_walk", false},
        {outside + "/digits.png", outside + "/hero_walk", false},
    };
    for (const Case& k : cases) {
        TB_EQUIP item{};
        uikit::setText(item.szText2, k.picture.c_str());
        Sprite* slot = CommonUI::getItemImage(&item, 0, "frame.png", "back.png");
        ASSERT_NE(slot, nullptr);
        // The slot itself is made in each case; a refused picture only leaves its clip empty.
        size_t pictures = 0;
        for (Node* n : slot->getChildren())
            if (dynamic_cast<ClippingNode*>(n)) pictures += n->getChildrenCount();
        EXPECT_EQ(pictures, k.shown ? 1u : 0u) << k.picture;

        // Frames are cached by name and each sheet holds walk_01.png, so a portrait could
        // otherwise be found from the previous case's sheet.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        uikit::setText(a->szIdleSheet, k.sheet.c_str());
        Sprite* portrait = CommonUI::createPortrait(c, 1.f);
        EXPECT_EQ(portrait != nullptr, k.shown) << k.sheet;
    }
}
