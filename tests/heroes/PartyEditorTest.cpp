// The hub's party editor: slot taps (select, swap, a swap that would empty the leader), grid taps
// (replace with badges, a placed hero), the party-remove card, save with and without a leader,
// cancel, and the badges across a sort.

#include "engine/Sprite.h"
#include "heroes/HeroKit.h"
#include "heroes/UIParty.h"
#include "heroes/UI_Hero.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// Drives the party editor through its own handlers and through real taps, then compares the five
// slot values and the grid badges with the expected party. A test opens the editor once through
// the hub. It picks a slot, picks a grid hero or the remove card, and then saves, cancels or
// sorts. The edited slots live in the screen until a save sends them, so a reset brings back the
// party given at set-up. Slot 0 is the leader, and an empty slot reads 0.
class PartyKit : public HeroKit {
protected:
    // The party is 101 as leader and 102 in slot 1, so slots 2 to 4 start empty. 103, 104 and 105
    // are free heroes for the grid taps.
    void heroSetUp() override {
        setHeroes({{101, kKnight}, {102, kMage}, {103, kArcher}, {104, kKnight2}, {105, kDragon}},
                  {101, 102});
    }
    // The hub leaves the lobby before the kit drops its own reference, and both happen before the
    // base class tears down. A test that never called open() has a null hub and skips this.
    void TearDown() override {
        if (hub) {
            hub->removeFromParent();
            hub->release();
        }
        HeroKit::TearDown();
    }
    // Keeps the hub in the fixture, for TearDown and for tests that read its page. The result is
    // null when the child with tag 5 is no party editor, so callers assert on it first.
    UIParty* open() {
        hub = UI_Hero::createHeroUI();
        lobby()->addChild(hub, 50);
        hub->createHeroSubContents(UI_Hero::kPartyTag);
        h.frames(1);
        return dynamic_cast<UIParty*>(hub->getChildByTag(5));
    }
    // Look the card up again after a sort rather than keeping the pointer, since the sort rebuilds
    // the grid.
    SpriteHeroCard* card(int seq) const {
        return InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq);
    }
    // The mark is a child of the card's background, not of the card. A missing card, background or
    // mark also reads as false, so a false result does not prove that the hero is in the grid.
    bool badge(int seq) const {
        SpriteHeroCard* c = card(seq);
        engine::Node* mark =
            c && c->getBackground() ? c->getBackground()->getChildByTag(SpriteHeroCard::kTagParty) : nullptr;
        return mark && mark->isVisible();
    }
    std::vector<int> slots(const UIParty* s) const {
        std::vector<int> v;
        for (int i = 0; i < 5; ++i) v.push_back(s->getSlotSeq(i));
        return v;
    }
    UI_Hero* hub = nullptr;
};

// One row is a tap sequence and the slots it must leave. For example {51, 0, 52, 103} selects slot
// 1, expels 102, selects slot 2 and puts 103 there, which gives {101, 0, 103, 0, 0}.
struct TapCase {
    const char* name;
    std::vector<int> taps;  // 50..54 a slot, 0 the party-remove card, other values a grid hero
    std::vector<int> slots;
};

TEST_F(PartyKit, TapsOnSlotsAndGrid) {
    const TapCase cases[] = {
        {"SelectOnly", {51}, {101, 102, 0, 0, 0}},
        {"Swap", {50, 51}, {102, 101, 0, 0, 0}},
        {"SwapThatEmptiesTheLeaderIsRefused", {50, 52}, {101, 102, 0, 0, 0}},
        {"MemberToAnEmptySlot", {51, 53}, {101, 0, 0, 102, 0}},
        {"ReplaceFromTheGrid", {51, 103}, {101, 103, 0, 0, 0}},
        {"FillAnEmptySlot", {54, 105}, {101, 102, 0, 0, 105}},
        {"APlacedHeroIsIgnored", {52, 101}, {101, 102, 0, 0, 0}},
        {"GridWithoutASelection", {104}, {101, 102, 0, 0, 0}},
        {"Expel", {51, 0}, {101, 0, 0, 0, 0}},
        {"TheLeaderIsNotExpelled", {50, 0}, {101, 102, 0, 0, 0}},
        {"RemoveCardWithoutASelection", {0}, {101, 102, 0, 0, 0}},
        {"ExpelThenRefillTheSlot", {51, 0, 52, 103}, {101, 0, 103, 0, 0}},
    };
    UIParty* s = open();
    ASSERT_NE(s, nullptr);
    for (const TapCase& c : cases) {
        // All cases share one screen, so this puts the saved party back before each. Without it a
        // case would start from the slots the previous one left.
        s->initUIData(false);
        // Shows that the reset restores badges as well as slots: the replace and expel cases both
        // take the badge off 102.
        EXPECT_TRUE(badge(102)) << c.name;
        for (int tap : c.taps) {
            // Slot taps are tags counted from the leader's, so 52 becomes slot index 2. This range
            // is tested first, then 0, and whatever is left is looked up as a hero's sequence
            // number.
            if (tap >= UIParty::kLeaderTag && tap < UIParty::kLeaderTag + 5)
                s->clickHeroCard(s->getSlotCard(tap - UIParty::kLeaderTag));
            else if (tap == 0)
                s->clickPartyInventory(s->getRemoveCard());
            else
                s->clickPartyInventory(card(tap));
        }
        EXPECT_EQ(slots(s), c.slots) << c.name;
        // Badges follow the edit before any save: the hero put in gains one and the hero pushed
        // out loses it.
        if (std::string(c.name) == "ReplaceFromTheGrid") {
            EXPECT_TRUE(badge(103)) << c.name;
            EXPECT_FALSE(badge(102)) << c.name;
        }
        if (std::string(c.name) == "Expel") {
            EXPECT_FALSE(badge(102)) << c.name;
        }
    }
}

TEST_F(PartyKit, SaveSendsTheSlotsWithZeroForEmpty) {
    UIParty* s = open();
    ASSERT_NE(s, nullptr);
    // Slot 3 is filled while slot 2 stays empty, so the body must carry a 0 in the middle and at
    // the end. A sender that closed the gap would fail here.
    s->clickHeroCard(s->getSlotCard(3));
    s->clickPartyInventory(card(104));
    s->clickPartyMemberSave(nullptr);
    ASSERT_TRUE(replyOf("partyplace"));
    EXPECT_TRUE(bodyHas(lastBody("partyplace"), partyBody(101, 102, 0, 104, 0))) << lastBody("partyplace");
}

TEST_F(PartyKit, ATapOnTheRemoveCardExpelsTheSelectedMember) {
    UIParty* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getRemoveCard(), nullptr);
    EXPECT_EQ(s->getRemoveCard()->getCharacterInfo(), nullptr);  // an empty card
    // Goes through a tap on the node instead of calling the handler, so it also covers the route
    // from the touch to clickHeroCard.
    h.tapNode(s->getSlotCard(1));
    EXPECT_EQ(s->getSelected(), UIParty::kLeaderTag + 1);
    h.tapNode(s->getRemoveCard());
    EXPECT_EQ(slots(s), (std::vector<int>{101, 0, 0, 0, 0}));
    // Expelling ends the selection, so a further grid tap would have no slot to fill.
    EXPECT_EQ(s->getSelected(), UIParty::kNoSlot);
}

class NoLeaderKit : public PartyKit {
protected:
    // The 0 in first place leaves the leader slot empty while 102 sits in slot 1, a state the
    // editor's own swap and expel refuse to create.
    void heroSetUp() override { setHeroes({{101, kKnight}, {102, kMage}, {103, kArcher}}, {0, 102}); }
};

TEST_F(NoLeaderKit, SaveWithoutALeaderResetsAndSendsNothing) {
    UIParty* s = open();
    ASSERT_NE(s, nullptr);
    s->clickHeroCard(s->getSlotCard(2));
    s->clickPartyInventory(card(103));
    ASSERT_EQ(slots(s), (std::vector<int>{0, 102, 103, 0, 0}));
    // With slot 0 empty, the save throws the edit away: 103 leaves slot 2 and loses its badge,
    // while the saved 102 stays.
    s->clickPartyMemberSave(nullptr);
    EXPECT_EQ(slots(s), (std::vector<int>{0, 102, 0, 0, 0}));
    EXPECT_FALSE(badge(103));
    // A save with a leader goes out: the only "partyplace" the server sees.
    s->clickHeroCard(s->getSlotCard(0));
    s->clickPartyInventory(card(101));
    s->clickPartyMemberSave(nullptr);
    ASSERT_TRUE(replyOf("partyplace"));
    // The count covers the whole test, so 1 proves that the earlier save without a leader sent no
    // request.
    EXPECT_EQ(server.count("partyplace"), 1u);
    EXPECT_TRUE(bodyHas(lastBody("partyplace"), partyBody(101, 102, 0, 0, 0))) << lastBody("partyplace");
}

// Cancel has two stages. With unsaved changes it resets the slots and stays on the page; with
// nothing changed it goes back to the hub's main page.
TEST_F(PartyKit, CancelResetsChangesThenReturnsToTheHub) {
    UIParty* s = open();
    ASSERT_NE(s, nullptr);
    s->clickHeroCard(s->getSlotCard(2));
    s->clickPartyInventory(card(105));
    s->clickPartyMemberCancel(nullptr);
    EXPECT_EQ(slots(s), (std::vector<int>{101, 102, 0, 0, 0}));
    EXPECT_EQ(hub->getCurrentPage(), UI_Hero::kPartyTag);
    s->clickPartyMemberCancel(nullptr);
    h.frames(1);
    EXPECT_EQ(hub->getCurrentPage(), UI_Hero::kMainPage);
}

// The sort type runs 1, 2, 3, 4 and then back to 0 on the fifth press. The screen and the game
// data must hold the same value after each press.
TEST_F(PartyKit, SortCycleWrapsAndReloadsTheGrid) {
    UIParty* s = open();
    ASSERT_NE(s, nullptr);
    for (int step = 1; step <= 5; ++step) {
        s->clickSortMenuBtn(nullptr);
        EXPECT_EQ(s->getSort(), step % 5);
        EXPECT_EQ(gd()->m_nHeroSortType, step % 5);
        // Each sort reloads the grid, so a hero outside the party must still have a card
        // afterwards.
        ASSERT_NE(card(105), nullptr);
    }
    // The rebuilt grid badges the edited slots, not the saved party.
    s->clickHeroCard(s->getSlotCard(1));
    s->clickPartyInventory(card(103));
    s->clickSortMenuBtn(nullptr);
    EXPECT_TRUE(badge(103));
    EXPECT_FALSE(badge(102));
    EXPECT_TRUE(badge(101));
}

}  // namespace
