// The hero popup's skill change on the manual clock: the price check, the request, the roulette's
// order and its 5 s floor, the blink, refusals and a reply that comes after the popup closed.

#include "heroes/HeroKit.h"
#include "ui/widgets/CustomPopup.h"

namespace {

using namespace herokit;

// Changes a hero's skill from the hero popup and follows the roulette on a clock the test moves by
// hand. Confirming sends "skillchange"; the reply stores the new skill at once, while the
// sub-popup goes on turning until its minimum time is over, blinks and closes. Tests set the
// fixture's reply before confirming, then advance the clock in steps that fall just before and
// after each limit. The hero popup must outlive its sub-popup in success and refusal alike.
class SkillChange : public HeroKit {
protected:
    // The handler reads the reply field when a request arrives, not when it is registered, so a
    // test can set its own reply up to the moment it sends.
    void serverSetUp() override {
        server.on("skillchange", [this](const lobbykit::GameServer::Request&) { return Reply::json(reply); });
    }
    // Hero 103 starts with skills 1001 and 1004, which the refusal and second-skill tests rely on.
    HeroPopup* openOn103() {
        HeroPopup* p = HeroPopup::Create_Popup(lobby(), gd()->getCreatureDataInventorybySequenceID(103),
                                               nullptr, nullptr, ePOPUP_HERO_TAB);
        h.frames(1);
        return p;
    }
    // The visible slot 1..3, 0 when none.
    static int visibleSlot(HeroPopup* p) {
        // Returns the first visible slot, and the roulette shows one at a time. It is also 0 when
        // the sub-popup's slots do not exist.
        for (int k = 1; k <= 3; ++k)
            if (p->getSkillSlotItem(k) && p->getSkillSlotItem(k)->isVisible()) return k;
        return 0;
    }
    // An accepted change for hero 103. The gem count of 95 is the starting 100 less the price of
    // 5, and both skills are listed even though one of them changes.
    static std::string changed(int spell1, int spell2) {
        return R"({"returncode":1,"gem":95,"change":{"id":103,"tableid":12,"level":5,"spell1":)" +
               std::to_string(spell1) + R"(,"spell2":)" + std::to_string(spell2) + "}}";
    }
    // By default the first skill goes from 1001 to 1003 and the second stays 1004.
    std::string reply = changed(1003, 1004);
};

// Tests the price from both sides: 4 gems bring a message and no request, 5 gems are just enough
// and send one.
TEST_F(SkillChange, FiveGemsSendAndFourAreRefused) {
    for (int gems : {4, 5}) {
        gd()->m_nGem = gems;
        HeroPopup* p = openOn103();
        ASSERT_NE(p, nullptr);
        p->clickchangeSkill(nullptr);
        ASSERT_NE(p->getSkillPopup(), nullptr);
        p->changeSkill(nullptr);
        h.frames(1);
        if (gems == 4) {
            EXPECT_TRUE(shows("T5032"));
            EXPECT_EQ(server.count("skillchange"), 0u);
        } else {
            ASSERT_TRUE(replyOf("skillchange"));
            EXPECT_TRUE(bodyHas(lastBody("skillchange"), "\"changeid\": 103|\"type\": 0"));
            EXPECT_EQ(javaCalls("adbrixretention", "Skill_SkillChange_Zerul_5"), 1);
        }
        // Closes the popup so that the second round opens a new one with the other gem count.
        p->destroyHeroPopup();
        h.frames(1);
    }
}

TEST_F(SkillChange, TheRouletteTurnsOneTwoThreeStopsAfterFiveSecondsAndTheBlinkEndsVisible) {
    HeroPopup* p = openOn103();
    ASSERT_NE(p, nullptr);
    p->clickchangeSkill(nullptr);
    engine::MenuItem* third = p->getSkillSlotItem(3);
    ASSERT_NE(third, nullptr);
    // Each slot item carries its skill as its tag. The default reply brings 1003, so slot 3 is
    // where the roulette has to stop.
    EXPECT_EQ(third->getTag(), 1003);
    // Kept alive by the test, because the sub-popup is gone by the time its visibility is checked.
    // The release below balances it.
    third->retain();
    p->changeSkill(nullptr);
    // Confirming hides all three slots until the roulette's first tick.
    EXPECT_EQ(visibleSlot(p), 0);
    ASSERT_TRUE(replyOf("skillchange"));
    // The new skill is in the game data before the roulette has moved, so closing the popup early
    // cannot lose it.
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(103)->spell1, 1003);

    std::vector<int> order;
    // Four ticks of 0.1 s show the slots in order and the wrap from 3 back to 1.
    for (int i = 0; i < 4; ++i) {
        h.advance(0.1f);
        order.push_back(visibleSlot(p));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
    // Slot 3 holds the new skill from the third tick, yet the roulette turns on until 5 s.
    h.advance(4.4f);
    // The clock stands at 0.4 + 4.4 = 4.8 s, still below the floor, so no slot is chosen yet. The
    // next 0.5 s brings it to 5.3 s.
    EXPECT_EQ(p->getChosenSlot(), 0);
    h.advance(0.5f);
    EXPECT_EQ(p->getChosenSlot(), 3);
    ASSERT_NE(p->getSkillPopup(), nullptr);
    // Leaves time for the blink to end and the sub-popup to close. The blink switches visibility,
    // so the last state must be checked.
    h.advance(2.2f);
    EXPECT_EQ(p->getSkillPopup(), nullptr);
    EXPECT_TRUE(third->isVisible());
    third->release();
    EXPECT_EQ(popup(), p);
    h.advance(1.2f);  // the refresh shows the new first skill
    EXPECT_TRUE(shows("Skill1003"));
}

TEST_F(SkillChange, TheSecondSkillListsTheSecondGroupAndLandsOnTheReturnedSecondSkill) {
    reply = changed(1001, 1006);
    HeroPopup* p = openOn103();
    ASSERT_NE(p, nullptr);
    engine::Node slot;
    // A bare node acts as the tapped skill icon: its tag 1004 names the hero's second skill, which
    // moves the skill slot from 0 to 1.
    slot.setTag(1004);
    p->click_skill(&slot);
    EXPECT_EQ(gd()->getSkillSlot(), 1);
    p->clickchangeSkill(nullptr);
    ASSERT_NE(p->getSkillSlotItem(1), nullptr);
    // The list now starts at 1004, so the returned 1006 sits in slot 3.
    EXPECT_EQ(p->getSkillSlotItem(1)->getTag(), 1004);
    p->changeSkill(nullptr);
    ASSERT_TRUE(replyOf("skillchange"));
    EXPECT_TRUE(bodyHas(lastBody("skillchange"), "\"type\": 1"));
    h.advance(5.5f);
    EXPECT_EQ(p->getChosenSlot(), 3);
}

// No slot carries 1999, so the roulette can never land on a match. It must still end, or the
// sub-popup would stay open for good.
TEST_F(SkillChange, ASkillInNoSlotStopsOnTheFirstTickAfterFiveSeconds) {
    reply = changed(1999, 1004);
    HeroPopup* p = openOn103();
    ASSERT_NE(p, nullptr);
    p->clickchangeSkill(nullptr);
    p->changeSkill(nullptr);
    ASSERT_TRUE(replyOf("skillchange"));
    // At 4.95 s the sub-popup is still open; 2.5 s later it has stopped, blinked and closed.
    h.advance(4.95f);
    ASSERT_NE(p->getSkillPopup(), nullptr);
    h.advance(2.5f);
    EXPECT_EQ(p->getSkillPopup(), nullptr);
    EXPECT_EQ(popup(), p);
}

TEST_F(SkillChange, ARefusalRemovesOnlyTheSubPopup) {
    reply = R"({"returncode":-1})";
    HeroPopup* p = openOn103();
    ASSERT_NE(p, nullptr);
    p->clickchangeSkill(nullptr);
    p->changeSkill(nullptr);
    ASSERT_TRUE(replyOf("skillchange"));
    h.frames(1);
    EXPECT_EQ(p->getSkillPopup(), nullptr);
    EXPECT_EQ(popup(), p);
    // A refusal leaves the stored skill at its starting value.
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(103)->spell1, 1001);
    // Cancel from an open sub-popup leaves the popup too.
    p->clickchangeSkill(nullptr);
    p->destroySkillPopup(nullptr);
    EXPECT_EQ(p->getSkillPopup(), nullptr);
    EXPECT_EQ(popup(), p);
}

TEST_F(SkillChange, AReplyAfterThePopupClosedTouchesNoPopup) {
    HeroPopup* p = openOn103();
    ASSERT_NE(p, nullptr);
    p->clickchangeSkill(nullptr);
    p->changeSkill(nullptr);
    // Closes the popup while the request is under way. The reply then has to work from the game
    // data alone, with no popup to update.
    p->destroyHeroPopup();
    h.frames(2);
    EXPECT_EQ(gd()->getCurrentHeroPopup(), nullptr);
    ASSERT_TRUE(replyOf("skillchange"));
    // Longer than the roulette and blink together, so a timer left over from the closed popup
    // would have fired by now.
    h.advance(8.f);
    EXPECT_EQ(popup(), nullptr);
    // The change itself still counts: the reply updates the hero although nobody is looking.
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(103)->spell1, 1003);
}

}  // namespace

namespace {

using lobbykit::kNotTaken;

TEST_F(SkillChange, AChangeTheServerDidNotTakeClosesTheSubPopupAndThePopupTakesTapsAgain) {
    for (const auto& c : kNotTaken) {
        SCOPED_TRACE(c.name);
        HeroPopup* p = openOn103();
        ASSERT_NE(p, nullptr);
        // Must come before the tap on OK, as it settles how the next request ends.
        server.endNext("skillchange", c.ending);
        h.tapNode(itemWithCaption("T98"));
        h.frames(1);
        ASSERT_NE(p->getSkillPopup(), nullptr);
        h.tapNode(p->getSkillOkItem());
        // Before any frame: a frame may already handle a quick refusal and close the sub-popup.
        ASSERT_NE(p->getSkillOkItem(), nullptr);
        // OK is disabled as soon as it is tapped, so a second tap cannot send the change twice.
        EXPECT_FALSE(p->getSkillOkItem()->isEnabled());
        ASSERT_TRUE(finishEnding("skillchange", c.ending));
        h.frames(2);
        EXPECT_EQ(p->getSkillPopup(), nullptr);
        EXPECT_EQ(popup(), p);
        EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(103)->spell1, 1001);
        // No gems are taken when the change did not go through, and the skill stays as it was.
        EXPECT_EQ(gd()->m_nGem, 100);
        EXPECT_EQ(overlay(), 0);
        // The change button works again, and an accepted change now goes through.
        h.tapNode(itemWithCaption("T98"));
        h.frames(1);
        ASSERT_NE(p->getSkillPopup(), nullptr);
        // A newly opened sub-popup must not inherit the disabled OK of the failed attempt.
        EXPECT_TRUE(p->getSkillOkItem()->isEnabled());
        p->destroyHeroPopup();
        h.frames(1);
    }
    // After all the failed endings one ordinary change runs through taps, which would fail if any
    // of them had left a block behind.
    HeroPopup* p = openOn103();
    ASSERT_NE(p, nullptr);
    h.tapNode(itemWithCaption("T98"));
    h.frames(1);
    h.tapNode(p->getSkillOkItem());
    ASSERT_TRUE(settle());
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(103)->spell1, 1003);
    EXPECT_EQ(gd()->m_nGem, 95);
    EXPECT_NE(p->getSkillPopup(), nullptr);  // the roulette turns
}

}  // namespace
