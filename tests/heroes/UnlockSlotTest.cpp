// The slot unlock screen: its material grid and empty notice, the price shown at the pick, the
// checks of OK, the unlock with the popup's effect once, and waits that only its own reply and
// refresh end.

#include <chrono>

#include "engine/LabelAtlas.h"
#include "heroes/ServedKit.h"
#include "heroes/UI_UnlockSlot.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// Written to the price row of the table. The tests derive the label text 300 and the gold limit of
// 299 against 300 from it.
constexpr int kPrice = 300;

class UnlockKit : public ServedHeroKit {
protected:
    // Most texts become "T" plus their number, so a test can recognise a message by its text id.
    // 5148 and 5149 also carry %d because the screen formats the price into them.
    void heroSetUp() override {
        for (int t : {111, 112, 113, 5147, 5190}) uikit::putString(t, ("T" + std::to_string(t)).c_str());
        uikit::putString(5148, "T5148 %d");
        uikit::putString(5149, "T5149 %d");
        putPrice(UI_UnlockSlot::kPriceRow, kPrice);
        // Chosen so that hero 201 has exactly two materials, 202 and 203. 101 is in the party, 204
        // has another grade and 205 is marked as in use below.
        setHeroes({{101, kKnight},
                   {201, kKnight},
                   {202, kMage},
                   {203, kArcher},
                   {204, kDragon, 30, 0, 6},
                   {205, kKnight2}},
                  {101});
        gd()->setPartyMemberFlag();
        gd()->getCreatureDataInventorybySequenceID(205)->bUse = true;
    }
    // The target hero reaches the screen through m_nArgHeroSeq, so it must be set before the
    // switch to tab 31. Going through tab 1 first means a second call in the same test starts from
    // another tab. The result is null if no unlock screen is left after one frame.
    UI_UnlockSlot* open(int seq) {
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        gd()->m_nArgHeroSeq = seq;
        lobby()->changeContentLayerWithMenuIndex(31, -1);
        h.frames(1);
        return screen();
    }
    UI_UnlockSlot* screen() const {
        auto all = h.byType("UI_UnlockSlot");
        return all.empty() ? nullptr : dynamic_cast<UI_UnlockSlot*>(all.front());
    }
    // OK, then the confirmation's OK.
    void unlock(UI_UnlockSlot* s) {
        // The box that opens is the confirmation only when a material is chosen and the gold
        // suffices. Otherwise it is a notice and the wait checked at the end does not begin.
        s->clickBtnUnLock(nullptr);
        h.frames(1);
        CustomPopup* ask = messageBox(s);
        // A failed ASSERT leaves just this helper, so the calling test carries on after it.
        ASSERT_NE(ask, nullptr);
        h.tapNode(ask->getOkItem());
        h.frames(1);
        ASSERT_TRUE(s->isWaiting());
    }
};

TEST_F(UnlockKit, TheGridOffersFreeHeroesOfTheGradeOrItsNotice) {
    UI_UnlockSlot* s = open(201);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(gridHeroes(), (std::set<int>{202, 203}));
    EXPECT_FALSE(shows("T5190"));
    EXPECT_NE(s->getThirdSlotImage(), nullptr);
    s = open(204);  // nobody else of grade 6
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(gridHeroes().empty());
    EXPECT_TRUE(shows("T5190"));
    // Without the hero the lobby goes back to the main tab.
    open(999);
    // Hero 999 is not in the inventory, so tab 31 cannot stay open.
    EXPECT_EQ(lobby()->getCurrTab(), 1);
}

TEST_F(UnlockKit, ThePickShowsThePriceAndShakesTheSlotAndOkChecksMaterialAndGold) {
    UI_UnlockSlot* s = open(201);
    ASSERT_NE(s, nullptr);
    s->clickBtnUnLock(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5147"));
    // The box is taken away by hand so that the next lookup cannot find this old one.
    messageBox(s)->removeFromParent();
    s->clickInventory(card(202));
    EXPECT_EQ(s->getMaterialSequence(), 202);
    EXPECT_EQ(s->getPriceLabel()->getString(), std::to_string(kPrice));
    EXPECT_GT(s->getThirdSlotImage()->getNumberOfRunningActions(), 0u);
    // Gives the shake time to move the picture, so the position check further down proves that it
    // was put back.
    h.frames(3);
    // A tap on the slot's card puts everything back.
    s->callbackEmpty(s->getMaterialSlot()->getChildren().front());
    EXPECT_EQ(s->getMaterialSequence(), -1);
    EXPECT_EQ(s->getPriceLabel()->getString(), "0");
    EXPECT_EQ(s->getThirdSlotImage()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getThirdSlotImage()->getPosition(), engine::Point(280, 549));
    s->clickInventory(card(203));
    const struct {
        int gold;
        const char* text;
    } golds[] = {{kPrice - 1, "T5148 300"}, {kPrice, "T5149 300"}};
    // Both sides of the limit: 299 gold gives the shortage text, 300 is just enough and gives the
    // question.
    for (const auto& g : golds) {
        gd()->m_nGold = g.gold;
        s->clickBtnUnLock(nullptr);
        h.frames(1);
        EXPECT_TRUE(shows(g.text)) << g.gold;
        messageBox(s)->removeFromParent();
        h.frames(1);
    }
    // The question was shown but not answered, so nothing may have been sent.
    EXPECT_EQ(server.count("unlockslot"), 0u);
}

TEST_F(UnlockKit, AnUnlockReturnsToTheHeroTabWhosePopupPlaysTheEffectOnce) {
    serveJson("unlockslot", R"({"returncode":1,"gold":4700})");
    // The refreshed inventory shows the result of the unlock: 201 has its third slot open, and
    // returning false for 202 drops the used material.
    serveInventory([](ServedHero& h) {
        if (h.seq == 201) h.equip3 = 0;
        return h.seq != 202;
    });
    UI_UnlockSlot* s = open(201);
    ASSERT_NE(s, nullptr);
    s->clickInventory(card(202));
    unlock(s);
    ASSERT_TRUE(stepUntil([&] { return lobby()->getCurrTab() == 3; }));
    EXPECT_TRUE(bodyHas(lastBody("unlockslot"), "\"maincard\": 201|\"subcard\": 202"))
        << lastBody("unlockslot");
    h.frames(2);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getHeroSequence(), 201);
    EXPECT_FALSE(gd()->getAccesoryFx());  // the popup took it
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(201)->equip.slot[2].nTableID, 0);
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(202), nullptr);
}

TEST_F(UnlockKit, ARefusalEndsTheWaitAndALaterRefreshLeavesTheScreen) {
    serveJson("unlockslot", R"({"returncode":-2})");
    serveInventory();
    UI_UnlockSlot* s = open(201);
    ASSERT_NE(s, nullptr);
    s->clickInventory(card(202));
    unlock(s);
    ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
    // This refresh belongs to nobody's unlock. After the refusal the screen must not take it for
    // the one it was waiting for.
    HttpMgr::getInstance()->CSInventoryUpdate();
    ASSERT_TRUE(replyOf("inventoryupdate"));
    h.frames(5);
    EXPECT_EQ(lobby()->getCurrTab(), 31);
    EXPECT_EQ(screen(), s);
    EXPECT_FALSE(gd()->getAccesoryFx());
    EXPECT_EQ(server.count("unlockslot"), 1u);
}

TEST_F(UnlockKit, AnotherRepliesSuccessFlagAndARebuiltGridDoNotFoolTheScreen) {
    // The delay leaves a gap in which another request's reply can arrive first.
    serve("unlockslot", Reply::json(R"({"returncode":1})").after(std::chrono::milliseconds(300)));
    serveInventory();
    UI_UnlockSlot* s = open(201);
    ASSERT_NE(s, nullptr);
    s->clickInventory(card(202));
    // The grid is rebuilt under the chosen card; a tap on a new card still works.
    InventoryMgr::getInstance()->reloadInventory();
    // The card tapped before belonged to the old grid, so the screen must not depend on it when
    // the choice changes.
    s->clickInventory(card(203));
    EXPECT_EQ(s->getMaterialSequence(), 203);
    s->clickInventory(card(202));
    unlock(s);
    // Handed straight to processReply, this reply raises the shared success flag while the
    // unlock's own reply is still pending.
    const std::string other = server.encrypt(R"({"returncode":1,"inventorydata":[]})");
    ASSERT_TRUE(HttpMgr::getInstance()->processReply("inventoryupdate", other.data(), other.size()));
    ASSERT_TRUE(HttpMgr::getInstance()->getIsSuccess());
    h.frames(3);
    EXPECT_TRUE(s->isWaiting());
    EXPECT_EQ(lobby()->getCurrTab(), 31);
    ASSERT_TRUE(stepUntil([&] { return lobby()->getCurrTab() == 3; }));
}

}  // namespace
