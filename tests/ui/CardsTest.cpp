// The hero cards and the reward card as a player touches them: tap versus drag distances, toggling
// up to the limit, the repeating glow, badges, the big card's level, and rewards of every kind.

#include <gtest/gtest.h>

#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/RewardCard.h"
#include "ui/widgets/SpriteBigHeroCard.h"
#include "ui/widgets/SpriteCollectCard.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

constexpr int kScreenTag = 10002;  // the lobby: the running screen layer and the popup's parent

// The target of the cards' callbacks. Tests read from it how many taps got through and which
// sender came last; the sender is not retained, so it is good only for comparing while the card
// lives.
class Screen : public Layer {
public:
    // Returns an autoreleased object, so the caller must attach it before the pool drains and must
    // not delete it.
    static Screen* create() {
        auto* s = new Screen();
        s->init();
        s->autorelease();
        return s;
    }
    void onCard(Ref* sender) {
        ++taps;
        last = sender;
    }
    int taps = 0;
    Ref* last = nullptr;
};

// Adds a creature row that refers to animation 900, which CardFixture sets up. The name is made
// from the id, so creature 101 is found on the screen by the text "Hero101".
TB_CREATURE* putCreature(int id, int attribute, int kind, int grade) {
    TableMgr* tables = TableMgr::getInstance();
    TB_CREATURE* c = uikit::putRow(tables->m_mapCreature, id);
    c->nID = id;
    c->nAttribute = attribute;
    c->nCardKind = kind;
    c->nGrade = grade;
    c->nAnimation = 900;
    c->fPortraitAnchorX = 0.5f;
    snprintf(c->szName, sizeof c->szName, "Hero%d", id);
    return c;
}

// The stage of the card tests: engine, tables and a running screen. The harness is the first
// member, so it is ready before the constructor body fills the tables, and it is destroyed last.
struct CardFixture {
    EngineHarness h;
    Screen* screen = nullptr;
    CardFixture() {
        EXPECT_TRUE(uikit::installManifest(
            h,
            "anim/card.plist\tframes\tnames=card_portrait.png size=60x80\n"
            "anim/card_anims.plist\tanimations\tsheet=anim/card.plist anim=walk_sw names=card_portrait.png "
            "delay=0.1\n"
            "Images/equip/sword.png\timage\t50x50\n"));
        uikit::putCommonRows();
        // Two different texts, so that the toggle test can tell the grave popup from the ordinary
        // one.
        uikit::putString(5088, "Grave limit");
        uikit::putString(5089, "Limit");
        TB_ANIMATION* a = uikit::putRow(TableMgr::getInstance()->m_mapAnimation, 900);
        uikit::setText(a->szPortrait, "card_portrait.png");
        for (auto* f : {&a->szIdleSheet, &a->szWalkSheet}) uikit::setText(*f, "anim/card");
        for (auto* f : {&a->szIdleList, &a->szWalkList}) uikit::setText(*f, "anim/card_anims.plist");
        for (auto* f : {&a->szAttackSheet, &a->szHurtSheet, &a->szMagicSheet}) uikit::setText(*f, "NULL");
        // The two creatures differ in attribute, kind and grade, so their cards have different
        // frames, and 3 stars as against 5.
        putCreature(101, 2, 1, 3);
        putCreature(201, 4, 2, 5);
        // This must be the tag the layer is run with below: the toggle test looks for the limit
        // popup among this screen's children.
        GameDataMgr::getInstance()->setRunningLayerTag(kScreenTag);
        screen = Screen::create();
        h.runLayer(screen, 0, kScreenTag);
    }
    // Makes an inventory record and hands it to GameDataMgr, which frees it when the inventory is
    // reset, so a test must not delete it. The sequence number identifies the record and the table
    // id names its creature; an id without a row, such as 999, gives a hero the tables do not
    // know.
    stInvenCharacterInfo* hero(int seq, int table, int level = 12, int enchant = 0) {
        auto* r = new stInvenCharacterInfo();
        r->nSequenceID = seq;
        r->nTableID = table;
        r->nLevel = level;
        r->nEnchant = enchant;
        GameDataMgr::getInstance()->setCreatureDataInventory(r, false);
        return r;
    }
    // Presses the node's centre, moves by `by` and releases there.
    void pressMoveRelease(const Node* card, const Point& by) {
        // The press lands 30 points off the centre on both axes. Both ends of the gesture are
        // counted from this point, so the distance the card sees is that of `by` alone.
        const Point start = EngineHarness::worldCenter(card) + Point(-30, -30);
        h.touchDown(start);
        h.touchMove(start + by);
        h.touchUp(start + by);
    }
};

// Passes a null parent through as null, so a failed lookup ends in the test's own assertion
// instead of a crash.
Node* childTagged(Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }

}  // namespace

TEST(SpriteHeroCard, TapsWithin15PointsAndCancelsAt15) {
    CardFixture f;
    SpriteHeroCard* card =
        SpriteHeroCard::createHerocard(f.hero(1, 101), false, f.screen, menu_selector(Screen::onCard));
    card->setPosition(Point(100, 100));
    f.screen->addChild(card);
    f.h.step();
    struct Case {
        Point by;
        bool taps;
    };
    // The limit is on the straight distance, not on each axis: (9, 11) is about 14.2 points and
    // taps, while (11, 11) is about 15.6 and cancels although both parts are below 15.
    const Case cases[] = {
        {{14, 0}, true}, {{15, 0}, false}, {{0, -14}, true}, {{9, 11}, true}, {{11, 11}, false}};
    // Runs on through the cases, so a cancelled gesture must leave the count where the previous
    // case put it.
    int expected = 0;
    for (const Case& c : cases) {
        f.pressMoveRelease(card, c.by);
        if (c.taps) ++expected;
        EXPECT_EQ(f.screen->taps, expected) << c.by.x << "," << c.by.y;
    }
    EXPECT_EQ(f.screen->last, card);
    // Outside the card nothing happens.
    f.h.tap(Point(600, 1000));
    EXPECT_EQ(f.screen->taps, expected);
}

TEST(SpriteHeroCard, FilledCardLayout) {
    CardFixture f;
    stInvenCharacterInfo* record = f.hero(7, 201, 45, 3);
    // Set before the card is built, so the hidden badge checked below shows that creation does not
    // take its visibility from the record.
    record->bParty = true;
    SpriteHeroCard* card = SpriteHeroCard::createHerocard(record, false, nullptr, nullptr);
    f.screen->addChild(card);
    Sprite* bg = card->getBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTexture()->getPath(), "Images/lobby_ui/common/scard/scard_bg2.png");
    EXPECT_EQ(card->getFrame()->getTexture()->getPath(), "Images/lobby_ui/common/scard/scard_g.png");
    EXPECT_EQ(card->getFrame()->getTag(), SpriteHeroCard::kTagFrame);
    auto* level = dynamic_cast<LabelAtlas*>(childTagged(bg, SpriteHeroCard::kTagLevel));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString(), "30");  // level 45 shows 30
    EXPECT_EQ(level->getPosition(), Point(42, 113));
    auto* enchant = dynamic_cast<LabelAtlas*>(childTagged(bg, SpriteHeroCard::kTagEnchant));
    ASSERT_NE(enchant, nullptr);
    EXPECT_EQ(enchant->getString(), "+3");
    auto* name = dynamic_cast<LabelTTF*>(childTagged(bg, SpriteHeroCard::kTagName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Hero201");
    EXPECT_EQ(name->getPosition(), Point(58, 18));
    // The stars share one tag, so they are counted over the children; getChildByTag would give
    // only one. Creature 201 has grade 5.
    int stars = 0;
    for (Node* c : bg->getChildren())
        if (c->getTag() == SpriteHeroCard::kTagStar) ++stars;
    EXPECT_EQ(stars, 5);
    EXPECT_EQ(static_cast<Sprite*>(childTagged(bg, SpriteHeroCard::kTagStar))->getTexture()->getPath(),
              "Images/lobby_ui/common/lcard/lcard_star_kelvor.png");
    EXPECT_EQ(childTagged(bg, SpriteHeroCard::kTagParty)->isVisible(), false);  // badges start hidden

    card->setOnParty(true, 0);
    Node* party = childTagged(bg, SpriteHeroCard::kTagParty);
    EXPECT_TRUE(party->isVisible());
    EXPECT_EQ(static_cast<Sprite*>(party)->getTexture()->getPath(),
              "Images/lobby_ui/common/herocard/scard_icon_party_jp.png");
    // The overlay hides a badge that is showing, and deleting the overlay brings it back without
    // another call of setOnParty.
    card->addExternalImage(Sprite::create("Images/lobby_ui/common/scard/dark.png"));
    EXPECT_FALSE(party->isVisible());
    card->deleteExternalImage();
    EXPECT_TRUE(party->isVisible());
    // Besides showing the badge, the setter writes the flag into the inventory record.
    card->setOnUse(true);
    EXPECT_TRUE(record->bUse);
    EXPECT_TRUE(childTagged(bg, SpriteHeroCard::kTagUse)->isVisible());

    // No enchant, no number; a table id without a row: the placeholder.
    card->changeCardInfo(f.hero(8, 101, 5, 0), 0);
    // The label is still there with an empty text. The background is asked for again after each
    // change, so the test does not depend on bg outliving changeCardInfo.
    EXPECT_EQ(static_cast<LabelAtlas*>(childTagged(card->getBackground(), SpriteHeroCard::kTagEnchant))
                  ->getString(),
              "");
    // The fixture has rows for 101 and 201 only. For 999 the card keeps a background with the
    // placeholder picture, but no frame and no children.
    card->changeCardInfo(f.hero(9, 999), 0);
    EXPECT_EQ(card->getFrame(), nullptr);
    EXPECT_EQ(card->getBackground()->getTexture()->getPath(), "Images/lobby_ui/common/herocard/scard_q.png");
    EXPECT_EQ(card->getBackground()->getChildrenCount(), 0u);
    // Without a record the card still gets a frame: the value 21 gives the blocked card's picture,
    // and the background moves up by 5.
    card->changeCardInfo(nullptr, 21);
    EXPECT_EQ(card->getFrame()->getTexture()->getPath(), "Images/lobby_ui/grave/loser_card_blocked.png");
    EXPECT_EQ(card->getBackground()->getPosition(), Point(0, 5));
}

// A hero that left the party keeps its stale flag in the record: marking it in use shows the in-use
// badge only; and either setter shows its badge as the record says even under an overlay.
TEST(SpriteHeroCard, EachBadgeSetterTouchesItsOwnBadge) {
    CardFixture f;
    stInvenCharacterInfo* record = f.hero(7, 201);
    SpriteHeroCard* card = SpriteHeroCard::createHerocard(record, false, nullptr, nullptr);
    f.screen->addChild(card);
    Node* party = childTagged(card->getBackground(), SpriteHeroCard::kTagParty);
    Node* use = childTagged(card->getBackground(), SpriteHeroCard::kTagUse);
    // Written straight into the record, not through setOnParty, to make the stale flag.
    record->bParty = true;
    card->setOnUse(true);
    EXPECT_TRUE(use->isVisible());
    EXPECT_FALSE(party->isVisible());
    card->setOnUse(false);
    card->setOnParty(true, 0);
    EXPECT_TRUE(party->isVisible());
    card->setOnParty(false, 0);
    // A change made behind the card's back does not show: the badge waits for its setter.
    record->bUse = true;
    EXPECT_FALSE(use->isVisible());

    card->addExternalImage(Sprite::create("Images/lobby_ui/common/scard/dark.png"));
    // Only the party badge may come up here. The record also says in use by now, but that badge
    // stays hidden until setOnUse is called.
    card->setOnParty(true, 0);
    EXPECT_TRUE(party->isVisible());
    EXPECT_FALSE(use->isVisible());
    card->setOnUse(true);
    EXPECT_TRUE(use->isVisible());
}

TEST(SpriteHeroCard, ToggleModeStopsAtTheLimit) {
    CardFixture f;
    GameDataMgr* game = GameDataMgr::getInstance();
    // Fills the selection to its limit of ten with the sequence numbers 100 to 109. The list holds
    // numbers, so no records or cards are needed for them.
    for (int seq = 100; seq < 110; ++seq) game->setToggleInvenCreature(seq);
    SpriteHeroCard* eleventh =
        SpriteHeroCard::createHerocard(f.hero(1, 101), true, f.screen, menu_selector(Screen::onCard));
    f.screen->addChild(eleventh);
    f.h.step();
    // A refused tap changes nothing: the card stays unselected, the list stays at ten and the
    // callback is not called. Only the popup appears.
    f.h.tapNode(eleventh);
    EXPECT_FALSE(eleventh->getToggleState());
    EXPECT_EQ(game->getToggleInvenCreatureSize(), 10);
    EXPECT_EQ(f.screen->taps, 0);
    auto* popup = dynamic_cast<CustomPopup*>(f.screen->getChildByTag(CustomPopup::kTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(f.h.firstByText("Limit"), nullptr);
    // Both popups are found by the same tag, so the first must be gone before the second is looked
    // up.
    popup->destroyPopup();

    // The same full list is met with another message: the toggle kind chooses the text, not the
    // limit.
    eleventh->m_eToggleKind = eHEROCARD_TOGGLESTATE_GRAVE;
    f.h.tapNode(eleventh);
    EXPECT_NE(f.h.firstByText("Grave limit"), nullptr);
    static_cast<CustomPopup*>(f.screen->getChildByTag(CustomPopup::kTag))->destroyPopup();

    // A card already in the list starts selected; a tap deselects it whatever the count.
    stInvenCharacterInfo* chosen = f.hero(105, 101);
    SpriteHeroCard* selected =
        SpriteHeroCard::createHerocard(chosen, true, f.screen, menu_selector(Screen::onCard));
    // Placed away from the eleventh card, which stays at its default position, so that each tap is
    // meant for one card.
    selected->setPosition(Point(300, 300));
    f.screen->addChild(selected);
    f.h.step();
    EXPECT_TRUE(selected->getToggleState());
    EXPECT_TRUE(selected->getCheckMark()->isVisible());
    EXPECT_EQ(selected->getFrame()->getColor(), Color3B(166, 166, 166));
    // Deselecting takes the list from 10 to 9, restores the frame's colour and calls the callback.
    // This is the first counted tap, since the two refused ones did not count.
    f.h.tapNode(selected);
    EXPECT_FALSE(selected->getToggleState());
    EXPECT_EQ(game->getToggleInvenCreatureSize(), 9);
    EXPECT_EQ(f.screen->taps, 1);
    EXPECT_EQ(selected->getFrame()->getColor(), Color3B::WHITE);
    f.h.tapNode(eleventh);  // now there is room
    EXPECT_TRUE(eleventh->getToggleState());
    EXPECT_EQ(game->getToggleInvenCreatureSize(), 10);
    EXPECT_EQ(f.screen->taps, 2);
}

TEST(SpriteHeroCard, TheGlowReusesOneSprite) {
    CardFixture f;
    SpriteHeroCard* card = SpriteHeroCard::createHerocard(f.hero(1, 101), false, nullptr, nullptr);
    f.screen->addChild(card);
    // Taken before the first glow, so that exactly one more child is expected however many rounds
    // have run.
    const size_t before = card->getFrame()->getChildrenCount();
    f.h.advance(7.5f);
    EXPECT_EQ(card->getGlow(), nullptr);
    // The glow first appears between 7.5 and 7.7 seconds. Its position and scale are read right
    // away, at 7.7.
    f.h.advance(0.2f);
    ASSERT_NE(card->getGlow(), nullptr);
    EXPECT_EQ(card->getGlow()->getPosition(), Point(-37, -24));
    EXPECT_FLOAT_EQ(card->getGlow()->getScale(), 2.96f);
    // Time for three more rounds of 7.6 seconds. A sprite made anew and left behind each time
    // would raise the child count beyond one extra.
    f.h.advance(7.6f * 3);
    EXPECT_EQ(card->getFrame()->getChildrenCount(), before + 1);

    // A faded frame does not glow.
    SpriteHeroCard* faded = SpriteHeroCard::createHerocard(f.hero(2, 101), false, nullptr, nullptr);
    f.screen->addChild(faded);
    faded->setOpacity(0);
    // Longer than the 7.7 seconds after which the first card had its glow, so a missing sprite
    // here is due to the opacity.
    f.h.advance(8.f);
    EXPECT_EQ(faded->getGlow(), nullptr);
}

TEST(SpriteHeroCard, AReplacedInventoryRecordIsLookedUpAgain) {
    CardFixture f;
    SpriteHeroCard* card = SpriteHeroCard::createHerocard(f.hero(3, 101), false, nullptr, nullptr);
    f.screen->addChild(card);
    GameDataMgr::getInstance()->initInventoryData();  // frees the record
    // The card must not hand out the freed record. It finds its hero by sequence number, so it
    // returns null now and the new record once number 3 is back in the inventory.
    EXPECT_EQ(card->getCharacterInfo(), nullptr);
    card->setOnParty(true, 0);  // nothing to write into
    stInvenCharacterInfo* again = f.hero(3, 101);
    EXPECT_EQ(card->getCharacterInfo(), again);
}

TEST(SpriteBigHeroCard, TapsWithin20PointsAndShowsItsLevel) {
    CardFixture f;
    SpriteBigHeroCard* card =
        SpriteBigHeroCard::createHerocard(f.hero(1, 101, 9, 2), eBIGHEROCARD_TYPE_NORMAL, true);
    ASSERT_NE(card, nullptr);
    // Creation takes no callback for the big card, so it is set separately before the gestures.
    card->setclickHandler(f.screen, menu_selector(Screen::onCard));
    card->setPosition(Point(200, 300));
    f.screen->addChild(card);
    f.h.step();
    const Point cases[] = {{19, 0}, {20, 0}, {0, 19}, {14, 14}, {-12, -16}};
    // Running totals: the gestures of exactly 20 points, the second and the fifth, leave the count
    // as it was.
    const int expected[] = {1, 1, 2, 3, 3};  // 14,14 is 19.8 points away; 12,16 exactly 20
    for (size_t i = 0; i < 5; ++i) {
        f.pressMoveRelease(card, cases[i]);
        EXPECT_EQ(f.screen->taps, expected[i]) << i;
    }

    Node* group = card->getLevelGroup();
    ASSERT_NE(group, nullptr);
    auto* number = static_cast<LabelAtlas*>(group->getChildByTag(SpriteBigHeroCard::kTagLevel));
    EXPECT_EQ(number->getString(), "9");
    EXPECT_EQ(number->getPosition(), Point(215, 13));
    // The caption is taken to be the group's child that is not the number, so this search relies
    // on the group holding just those two.
    Node* caption = nullptr;
    for (Node* c : group->getChildren())
        if (c != number) caption = c;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), Point(215 - 74, 13));
    // A second digit pushes the caption further left, from 74 to 100 points before the number.
    card->setlvFont(10);
    EXPECT_EQ(caption->getPosition(), Point(215 - 100, 13));
    // Levels above 30 are shown as 30, as on the small card.
    card->setlvFont(31);
    EXPECT_EQ(number->getString(), "30");
    card->SetBigScaleMode();
    EXPECT_FLOAT_EQ(group->getScale(), 1.5f);
    EXPECT_EQ(group->getPosition(), Point(-110, -5));
    EXPECT_EQ(card->getStarGroup()->getPosition(), Point(-10, -107));
    // Three stars for the grade of creature 101.
    EXPECT_EQ(card->getStarGroup()->getChildrenCount(), 3u);

    // The walking card and a missing creature.
    SpriteBigHeroCard* walking =
        SpriteBigHeroCard::createHerocard_Image(TableMgr::getInstance()->m_mapCreature[201], 5, 1);
    ASSERT_NE(walking, nullptr);
    f.screen->addChild(walking);
    // The normal card is still on the screen, so exactly one animation means that only the walking
    // card has one.
    EXPECT_EQ(f.h.byType("SpriteAnim").size(), 1u);
    EXPECT_EQ(walking->getEnchantGroup()->getPosition(), Point(250 - 80, 330 - 53));
    // A hero without a table row still gets a card, with a default frame and no level group. A
    // null record given to the PvP variant below yields no card at all.
    SpriteBigHeroCard* blank =
        SpriteBigHeroCard::createHerocard(f.hero(2, 999), eBIGHEROCARD_TYPE_ANIMATION, false);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getFrame()->getTexture()->getPath(), "Images/lobby_ui/common/lcard/lcard_b.png");
    EXPECT_EQ(blank->getLevelGroup(), nullptr);
    EXPECT_EQ(SpriteBigHeroCard::createHerocard_PvpImage(nullptr, true), nullptr);
}

TEST(SpriteCollectCard, TapsLikeTheSmallCardUnlessAPopupIsOpen) {
    CardFixture f;
    // Unlike the big card, a collection card is not made for a creature missing from the table.
    EXPECT_EQ(SpriteCollectCard::createCollectHerocard(999, true, false), nullptr);
    SpriteCollectCard* card = SpriteCollectCard::createCollectHerocard(101, false, true);
    ASSERT_NE(card, nullptr);
    card->setPosition(Point(400, 400));
    f.screen->addChild(card);
    f.h.step();
    // No inventory record was made in this test: the card supplies its own, at level 30 for the
    // given creature.
    EXPECT_EQ(card->getCharacterInfo()->nLevel, 30);
    EXPECT_EQ(card->getCharacterInfo()->nTableID, 101);
    EXPECT_NE(card->getBackground()->getChildByTag(SpriteCollectCard::kTagDark), nullptr);
    EXPECT_NE(card->getBackground()->getChildByTag(SpriteCollectCard::kTagMedal), nullptr);
    EXPECT_EQ(card->getFrame()->getTexture()->getPath(), "Images/lobby_ui/common/scard/scard_r.png");

    // The same limit as the small card: 14 points count as a tap and 15 do not.
    f.pressMoveRelease(card, Point(14, 0));
    EXPECT_EQ(card->getPopupRequests(), 1);
    f.pressMoveRelease(card, Point(0, 15));
    EXPECT_EQ(card->getPopupRequests(), 1);
    // The flag is shared by way of GameDataMgr, not held by the card, so it is set back before the
    // next tap. While it is false the request count must stand still.
    GameDataMgr::getInstance()->m_bCollectTouch = false;  // a collection popup is open
    f.h.tapNode(card);
    EXPECT_EQ(card->getPopupRequests(), 1);
    GameDataMgr::getInstance()->m_bCollectTouch = true;
    f.h.tapNode(card);
    EXPECT_EQ(card->getPopupRequests(), 2);
    // Switches off the dark layer that the card was created with.
    card->setGrayColorImage(false);
    EXPECT_EQ(card->getBackground()->getChildByTag(SpriteCollectCard::kTagDark), nullptr);
}

TEST(RewardCard, EveryKindOfReward) {
    CardFixture f;
    // The item behind reward type 7. Its name and picture come from the row's texts, and the
    // picture is replaced by other paths further down.
    TB_EQUIP* sword = uikit::putRow(TableMgr::getInstance()->m_mapEquip, 31);
    sword->nID = 31;
    sword->nKind = 2;
    sword->nCardBack = 1;
    sword->nGrade = 4;
    uikit::setText(sword->szText1, "Sword");
    uikit::setText(sword->szText2, "Images/equip/sword.png");
    struct Case {
        int value, type;
        const char* frame;
        const char* text;
    };
    // The type decides what the value means. For 1, 3, 13 and 16 it is an amount, written as
    // 1500G, x30, 2 and x4; for 6 and 7 it is a table id, and the text is the name from that row.
    const Case cases[] = {
        {1500, 1, "Images/lobby_ui/common/scard/scard_y.png", "1500G"},
        {30, 3, "Images/lobby_ui/common/scard/scard_r.png", "x30"},
        {2, 13, "Images/lobby_ui/common/scard/scard_r.png", "2"},
        {4, 16, "Images/lobby_ui/common/scard/scard_ticket.png", "x4"},
        {101, 6, "Images/lobby_ui/common/scard/scard_r.png", "Hero101"},
        {31, 7, "Images/lobby_ui/common/scard/scard_o2.png", "Sword"},
    };
    for (const Case& c : cases) {
        RewardCard* card = RewardCard::createRewardCard(c.value, c.type);
        ASSERT_NE(card, nullptr) << c.type;
        f.screen->addChild(card);
        ASSERT_NE(card->getFrame(), nullptr) << c.type;
        EXPECT_EQ(card->getFrame()->getTexture()->getPath(), c.frame) << c.type;
        EXPECT_NE(f.h.firstByText(c.text), nullptr) << c.type;
        // Clears the screen, so that the next round cannot find the previous card's text.
        f.screen->removeAllChildren();
    }
    // The item's picture is a table text: one naming a file outside the assets is left out.
    ASSERT_TRUE(vqtest::installFixtures(f.h, "engine/anims", "../outside"));
    // The same place the relative path ../outside leads to. The files are really installed there,
    // so a picture left out is due to its path and not to a missing file.
    const std::string outside = f.h.tempDir() + "/outside";
    // The second number counts the clip's children: 2 with the picture, 1 with the mask alone. The
    // outside file is tried by a relative and by an absolute path.
    const std::pair<std::string, size_t> pictures[] = {
        {"Images/equip/sword.png", 2u}, {"../outside/digits.png", 1u}, {outside + "/digits.png", 1u}};
    for (const auto& [path, inClip] : pictures) {
        uikit::setText(sword->szText2, path.c_str());
        RewardCard* card = RewardCard::createRewardCard(31, 7);
        ASSERT_NE(card, nullptr);
        ClippingLayer* clip = nullptr;
        for (Node* n : card->getFrame()->getChildren())
            if (auto* c = dynamic_cast<ClippingLayer*>(n)) clip = c;
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getChildrenCount(), inClip) << path;  // the mask, and the picture when allowed
    }

    // Type 2 gives a card without content, while a hero or an item missing from its table gives no
    // card at all.
    RewardCard* empty = RewardCard::createRewardCard(5, 2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(RewardCard::createRewardCard(999, 6), nullptr);
    EXPECT_EQ(RewardCard::createRewardCard(999, 7), nullptr);

    RewardCard* shown = RewardCard::createRewardCard(10, 1);
    f.screen->addChild(shown);
    // The change happens in place: the card stays the same child of the screen.
    shown->changeCard(101, 6);
    EXPECT_EQ(shown->getParent(), f.screen);
    shown->changeCard(999, 6);  // a hero missing from the table: the card leaves the screen
    // The card may be destroyed by now, so the screen's child count is checked and `shown` is not
    // used again.
    EXPECT_EQ(f.screen->getChildrenCount(), 0u);
    // Runs one more frame, so that anything still scheduled for the removed card would show
    // itself.
    f.h.step();
}
