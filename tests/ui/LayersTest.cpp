// The dimming layer and the counted loading overlay: where the back picture stays, what a tap on it
// does, how show and hide requests count, and a hide after the overlay's scene has gone.

#include <gtest/gtest.h>

#include <climits>

#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Replaces the virtual tap handler without calling the base, so a tap on the back picture leaves a
// count and has no other effect.
class CountingBlock : public BlockLayer {
public:
    static CountingBlock* create() {
        auto* l = new CountingBlock();
        l->init();
        l->autorelease();
        return l;
    }
    void click_BackImage() override { ++clicks; }
    int clicks = 0;
};

// Lies under the block layers: touchesSeen shows what got past them, while clicks and lastSender
// record calls through a stored selector.
class Receiver : public Layer {
public:
    static Receiver* create() {
        auto* r = new Receiver();
        r->init();
        r->autorelease();
        return r;
    }
    void onClick(Ref* sender) {
        ++clicks;
        lastSender = sender;
    }
    void ccTouchesBegan(const TouchSet& touches, Event* event) override {
        (void)event;
        touchesSeen += static_cast<int>(touches.size());
    }
    int clicks = 0;
    int touchesSeen = 0;
    Ref* lastSender = nullptr;
};

// Null when the layer has no back menu. Otherwise the menu's first child is taken to be the
// picture's item, so the menu must not be empty.
MenuItem* backItem(BlockLayer* layer) {
    Menu* menu = layer->getBackMenu();
    return menu ? static_cast<MenuItem*>(menu->getChildren().front()) : nullptr;
}

}  // namespace

TEST(BlockLayer, TheBackPictureStaysAtTheWorldOrigin) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h));
    struct Case {
        Point parentAt;
        Point layerAt;
    };
    // The picture has to cancel both offsets: with the parent at (30, 40) and the layer at (100,
    // 200) it must sit at (-130, -240) within the layer.
    for (const Case& c : {Case{{0, 0}, {100, 200}}, Case{{30, 40}, {100, 200}}, Case{{-50, 10}, {0, 0}}}) {
        Layer* parent = Layer::create();
        parent->setPosition(c.parentAt);
        h.runLayer(parent);
        BlockLayer* block = BlockLayer::create();
        ASSERT_NE(block, nullptr);
        block->setPosition(c.layerAt);  // before it has a parent
        // Gaining a parent moves the layer in the world, so an offset worked out in setPosition
        // alone would now be wrong by the parent's position.
        parent->addChild(block);        // and again once it has one
        MenuItem* item = backItem(block);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(block->getBackMenu()->getZOrder(), -1);
        EXPECT_EQ(block->getBackMenu()->getTouchPriority(), -128);
        EXPECT_EQ(item->convertToWorldSpace(Point(0, 0)), Point(0, 0)) << c.parentAt.x << "," << c.layerAt.x;
        // A later move must correct the picture again: under the parent at (30, 40) its offset
        // becomes (-37, -49).
        block->setPosition(Point(7, 9));
        EXPECT_EQ(item->convertToWorldSpace(Point(0, 0)), Point(0, 0));
    }
}

TEST(BlockLayer, ATapOnTheBackPictureIsSwallowedAndReported) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h));
    Receiver* below = Receiver::create();
    below->setTouchEnabled(true);
    Scene* scene = h.runLayer(below);
    CountingBlock* block = CountingBlock::create();
    scene->addChild(block, 1);
    h.step();
    h.tap(Point(300, 300));
    EXPECT_EQ(block->clicks, 1);
    // The receiver has touch enabled and covers the same point, so zero here means the block took
    // the touch, not that nobody was listening.
    EXPECT_EQ(below->touchesSeen, 0);

    // The clickable variant calls its stored selector with itself as sender; nothing without one.
    clickBlockLayer* plain = clickBlockLayer::createUI();
    scene->addChild(plain, 2);
    h.step();
    // With no selector stored the tap is still swallowed: the counting block underneath stays at
    // the one click from before, as checked below.
    h.tap(Point(300, 300));
    EXPECT_EQ(below->clicks, 0);
    plain->setClickFunc(below, menu_selector(Receiver::onClick));
    h.tap(Point(300, 300));
    EXPECT_EQ(below->clicks, 1);
    EXPECT_EQ(below->lastSender, plain);
    EXPECT_EQ(block->clicks, 1);

    // The new picture must replace the old menu, not join it, hence the single child expected
    // below.
    plain->changeBackMenu("Images/lobby_ui/common/scard/dark.png");
    h.step();
    MenuItem* item = backItem(plain);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(116, 140));
    EXPECT_EQ(plain->getChildrenCount(), 1u);
    // The new picture covers only 116x140 from the world origin, so the earlier tap point (300,
    // 300) would miss it; (50, 50) lies inside.
    h.tap(Point(50, 50));
    EXPECT_EQ(below->clicks, 2);
}

TEST(BlockLayer, WithoutItsPictureItBlocksNothing) {
    EngineHarness h;  // no manifest: the back picture is missing
    Receiver* below = Receiver::create();
    below->setTouchEnabled(true);
    Scene* scene = h.runLayer(below);
    BlockLayer* block = BlockLayer::create();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getBackMenu(), nullptr);
    scene->addChild(block, 1);
    // Moving the layer must also work when there is no back menu to put back at the origin.
    block->setPosition(Point(10, 10));
    h.step();
    h.tap(Point(300, 300));
    EXPECT_EQ(below->touchesSeen, 1);
}

TEST(LoadingMgr, ShowsAndHidesByCount) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h));
    Scene* scene = h.runLayer(Layer::create());
    LoadingMgr* loading = LoadingMgr::getInstance();
    loading->ShowLoading(0, nullptr);
    loading->ShowLoading(0, nullptr);
    // This pointer is good only while requests are outstanding; the hide that brings the count to
    // zero drops the overlay, so it is not used after that.
    Layer* overlay = loading->getLayer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_EQ(overlay->getZOrder(), INT_MAX - 1);
    EXPECT_EQ(scene->getChildrenCount(), 2u);  // one overlay for both requests
    EXPECT_EQ(loading->getRefCount(), 2);

    loading->HideLoading();
    EXPECT_TRUE(loading->IsShow());
    EXPECT_EQ(overlay->getParent(), scene);
    loading->HideLoading();
    EXPECT_FALSE(loading->IsShow());
    EXPECT_EQ(loading->getLayer(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // One hide too many must leave the count at zero. At -1 the next show would only bring it back
    // to 0 and its overlay would count as hidden.
    loading->HideLoading();
    EXPECT_EQ(loading->getRefCount(), 0);
    EXPECT_FALSE(loading->IsShow());

    // A show with a delay releases itself.
    loading->ShowLoading(0.5f, nullptr);
    // The two advances stop on either side of the 0.5 s delay, at 0.4 s and 0.6 s, with no
    // HideLoading call in between.
    h.advance(0.4f);
    EXPECT_TRUE(loading->IsShow());
    h.advance(0.2f);
    EXPECT_FALSE(loading->IsShow());
    EXPECT_EQ(loading->getRefCount(), 0);
}

TEST(LoadingMgr, OverlayContents) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(
        h,
        "anim/walker.plist\tframes\tprefix=walker_ count=4 start=0 digits=2 size=90x120\n"
        "anim/walker_anims.plist\tanimations\tsheet=anim/walker.plist anim=walk_sw prefix=walker_ count=4 "
        "start=0 digits=2 delay=0.1\n"));
    TableMgr* tables = TableMgr::getInstance();
    // The walker is found through two tables: the creature row gives animation id 77 and the
    // anchor height, and row 77 gives the sheet and list files.
    TB_CREATURE* creature = uikit::putRow(tables->m_mapCreature, LoadingMgr::kWalkerCreature);
    creature->nAnimation = 77;
    creature->fPortraitAnchorY = 0.1f;
    TB_ANIMATION* anim = uikit::putRow(tables->m_mapAnimation, 77);
    // Sheet names go in without ".plist" and list names with it, while the manifest above lists
    // both files under their full names.
    for (auto* f : {&anim->szIdleSheet, &anim->szWalkSheet}) uikit::setText(*f, "anim/walker");
    for (auto* f : {&anim->szIdleList, &anim->szWalkList}) uikit::setText(*f, "anim/walker_anims.plist");
    for (auto* f : {&anim->szAttackSheet, &anim->szHurtSheet, &anim->szMagicSheet})
        uikit::setText(*f, "NULL");

    h.runLayer(Layer::create());
    LoadingMgr* loading = LoadingMgr::getInstance();
    loading->ShowLoading(0, nullptr);
    h.step();
    Layer* overlay = loading->getLayer();
    ASSERT_NE(overlay, nullptr);
    auto menus = h.byType("Menu");
    ASSERT_EQ(menus.size(), 1u);
    // Lower numbers are served first, so -129 puts the overlay's menu ahead of a block layer's
    // back menu at -128. The dispatcher is asked as well, because its registered value is the one
    // that decides the order.
    EXPECT_EQ(static_cast<Menu*>(menus[0])->getTouchPriority(), -129);
    EXPECT_EQ(Director::getInstance()->getTouchDispatcher()->getPriority(
                  static_cast<TargetedTouchDelegate*>(static_cast<Menu*>(menus[0]))),
              -129);
    auto walkers = h.byType("SpriteAnim");
    ASSERT_EQ(walkers.size(), 1u);
    auto* walker = static_cast<SpriteAnim*>(walkers[0]);
    EXPECT_STREQ(walker->GetCurrAnim(), "walk_sw");
    EXPECT_EQ(walker->getPosition(), Point(360, 640));
    EXPECT_FLOAT_EQ(walker->getScale(), 1.7f);
    EXPECT_EQ(walker->getAnchorPoint(), Point(0.5f, 0.1f));
    EXPECT_EQ(walker->getContentSize(), Size(90, 120));
    // The flag makes a missing caption fail the test; without it the loop would find no match and
    // check nothing.
    bool text = false;
    for (Node* n : h.byType("Sprite"))
        if (static_cast<Sprite*>(n)->getTexture() &&
            static_cast<Sprite*>(n)->getTexture()->getPath() == "Images/loading/loading_text.png") {
            text = true;
            EXPECT_EQ(n->getPosition(), Point(360, 610));
        }
    EXPECT_TRUE(text);

    // Without the creature the overlay still shows.
    loading->HideLoading();
    // The map holds a plain pointer, so the row leaves the map before it is deleted; otherwise the
    // next lookup would reach freed memory.
    tables->m_mapCreature.erase(LoadingMgr::kWalkerCreature);
    delete creature;
    loading->ShowLoading(0, nullptr);
    EXPECT_TRUE(loading->IsShow());
    h.step();
    EXPECT_TRUE(h.byType("SpriteAnim").empty());
}

TEST(LoadingMgr, AHideAfterTheSceneWasReplacedTouchesNoFreedLayer) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h));
    LoadingMgr* loading = LoadingMgr::getInstance();
    loading->ShowLoading(0, nullptr);  // no running scene: nothing, not counted
    EXPECT_EQ(loading->getRefCount(), 0);
    EXPECT_FALSE(loading->IsShow());

    h.runLayer(Layer::create());
    loading->ShowLoading(0, nullptr);
    ASSERT_TRUE(loading->IsShow());
    // The manager still counts one request here although the scene that held its overlay is gone,
    // so the hide below must settle the count without going through the old parent.
    h.runLayer(Layer::create());  // the old scene and its overlay's parent are freed
    h.step();
    loading->HideLoading();
    EXPECT_FALSE(loading->IsShow());
    EXPECT_EQ(loading->getRefCount(), 0);

    // The next show builds a new overlay on the scene that runs now.
    loading->ShowLoading(0, nullptr);
    ASSERT_NE(loading->getLayer(), nullptr);
    EXPECT_EQ(loading->getLayer()->getParent(), h.runningScene());

    // initRefCount forgets it and leaves the scene graph alone.
    Layer* overlay = loading->getLayer();
    loading->initRefCount();
    EXPECT_EQ(overlay->getParent(), h.runningScene());
    EXPECT_FALSE(loading->IsShow());
    EXPECT_EQ(loading->getRefCount(), 0);
    // With the count already at zero this hide has nothing to release, so the forgotten overlay
    // stays on the scene.
    loading->HideLoading();
    EXPECT_EQ(overlay->getParent(), h.runningScene());
}
