// The tower's item shop (tab 17): its tiles, key display and ranking row; the hold of the chosen
// items' prices through choosing, the start and leaving; the start requests and their events.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "modes/Infiteminfo_StageShop.h"
#include "modes/ModesKit.h"
#include "modes/UI_InfStageShop.h"
#include "platform/JniHelper.h"
#include "social/UIRankViewRow.h"
#include "support/StageRoad.h"

namespace {

using modeskit::first;

// Drives the shop through real tab switches: 17 opens it, 16 or another tab leaves it. The price
// of a chosen item is taken from the balances at once and held, so the tests read the gold and
// gems to see where the hold is.
class InfShop : public modeskit::ModesKit {
public:
    // The cases of the hold table drive the fixture.
    using LobbyKit::gd;
    using LobbyKit::replyOf;
    void modeSetUp() override {
        uikit::installManifest(h, roadkit::manifestLines());
        roadkit::putRoadTexts();
        uikit::putString(5169, "Start for 5?");
        uikit::putString(5170, "Not enough to start");
        // The code and the delay are read for each request, so a test can set them at any time
        // before it presses the start.
        server.on("ext1gamestart", [this](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json("{\"returncode\":" + std::to_string(startCode.load()) + "}")
                .after(std::chrono::milliseconds(startDelayMs.load()));
        });
    }
    // The shop open with no request out (the loading overlay would take the taps).
    UI_InfStageShop* open() {
        openTab(17);
        // Null also stands for requests that did not finish in time, not just for a shop that did
        // not open.
        if (!settle()) return nullptr;
        return first<UI_InfStageShop>(h, "UI_InfStageShop");
    }
    // Looked up anew on each call, because a tab switch takes the screen away; null while another
    // tab is showing.
    UI_InfStageShop* shop() { return first<UI_InfStageShop>(h, "UI_InfStageShop"); }
    void tap(int slot) {
        // A failed ASSERT leaves this helper only, and the test that called it runs on.
        ASSERT_NE(shop(), nullptr);
        ASSERT_NE(shop()->getTile(slot), nullptr);
        h.tapNode(shop()->getTile(slot));
    }
    void leave() { openTab(16); }
    std::vector<int> towerList() {
        int ids[10] = {};
        // The list has ten places and zero marks an unused one; those are left out, and the rest
        // keep their stored order.
        gd()->getInfStageItem(ids);
        std::vector<int> out;
        for (int id : ids)
            if (id) out.push_back(id);
        return out;
    }
    std::vector<int> chosenSlots() {
        std::vector<int> out;
        // Gives the slots in rising order, whatever the order of the taps, and an empty list when
        // the shop is not open.
        for (int s = 0; s < UI_InfStageShop::kSlots; ++s)
            if (shop() && shop()->getTile(s) && shop()->getTile(s)->isChosen()) out.push_back(s);
        return out;
    }
    void balances(int gold, int gem, int keys) {
        gd()->m_nGold = gold;
        gd()->m_nGem = gem;
        gd()->m_nExt1Key = keys;
    }
    roadkit::Road road{h};
    // 1 lets the start go through; the refusal tests set other codes.
    std::atomic<int> startCode{1};
    std::atomic<int> startDelayMs{0};
};

}  // namespace

TEST_F(InfShop, TwelveStoreRowsFillTheTenTilesSixLeaveFourLocks) {
    for (int rows : {12, 6}) {
        SCOPED_TRACE(rows);
        auto& store = TableMgr::getInstance()->m_mapInfiniteStore;
        // The map holds plain pointers and clear() would not free the rows, so they are deleted
        // first.
        for (auto& [id, row] : store) delete row;
        store.clear();
        roadkit::putInfStoreRows(std::vector<std::pair<int, int>>(static_cast<size_t>(rows), {1, 10}));
        UI_InfStageShop* s = open();
        ASSERT_NE(s, nullptr);
        for (int slot = 0; slot < UI_InfStageShop::kSlots; ++slot) {
            Infiteminfo_StageShop* tile = s->getTile(slot);
            ASSERT_NE(tile, nullptr);
            // Ids run from 101, so slot 5 sells 106. With six rows, slots 6 to 9 are locked and
            // have id 0; with twelve, the last two rows get no tile.
            const bool sold = slot < rows;
            EXPECT_EQ(tile->isLocked(), !sold) << slot;
            EXPECT_EQ(tile->getStoreID(), sold ? 101 + slot : 0) << slot;
        }
        // Leaves the shop, so that the next round opens it afresh with its own rows.
        openTab(1);
    }
}

TEST_F(InfShop, ShowsTheTowerKeysAndTheLeadersWithTheirHighScores) {
    roadkit::putInfStoreRows({{1, 10}});
    modeskit::fillExt1(false, modeskit::entries(4));
    UI_InfStageShop* s = open();
    ASSERT_NE(s, nullptr);
    const EventKeyDisplay& keys = s->getKeyDisplay();
    ASSERT_NE(keys.getNode(), nullptr);
    EXPECT_EQ(keys.getNode()->getPosition(), engine::Point(22, 752));
    // The expected text is made by the same function from the game's key count and refill time, so
    // this checks which values the shop passes on and not the wording.
    EXPECT_EQ(keys.getCountdown()->getString(), eventKeyCountdown(gd()->m_nExt1Key, gd()->m_nExt1RefillTime));
    UIRankViewRow* row = s->getRankRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPosition(), engine::Point(70, 180));
    EXPECT_FLOAT_EQ(row->getScale(), 1.2f);
    EXPECT_EQ(row->getDeckAccountID(0), 1001u);
    // 77 is the player's own account, the id that the start request carries, here in the fourth
    // place.
    EXPECT_EQ(row->getDeckAccountID(3), 77u);
    EXPECT_TRUE(screenkit::hasText(row, "1999"));  // the leader's high score
    EXPECT_TRUE(screenkit::hasText(row, "900"));   // the player's own
    // The lobby's timer redraws the shop too.
    const int before = gd()->m_nExt1RefillTime;
    // One second of lobby time lowers the refill time by one, and the shop's text must follow
    // without being opened again.
    h.advance(1.f);
    EXPECT_EQ(keys.getCountdown()->getString(), eventKeyCountdown(gd()->m_nExt1Key, before - 1));
}

TEST_F(InfShop, TheHoldComesBackOnceAndOnlyWhenNoStartHasThePrices) {
    // 101: 100 gold, 102: 2 premium, 103..110: 10 gold each.
    struct Case {
        const char* name;
        // The balances before the shop is opened, with nothing held yet.
        int gold, gem, keys;
        std::vector<int> stored;            // the tower list before the visit
        std::function<void(InfShop&)> act;  // on the open shop
        // Read straight after leaving, before any reply still out is waited for.
        int goldAfterLeave, gemAfterLeave;
        std::vector<int> listAfter;  // the tower list after leaving
        // Opening the shop again chooses the items of the stored list and takes their prices once
        // more, so these can be lower than the balances after leaving.
        int goldOnReturn, gemOnReturn;
        std::vector<int> chosenOnReturn;
        int goldSettled = -1, gemSettled = -1;  // once every reply is in, when not as after leaving
    };
    auto choose = [](std::vector<int> slots) {
        // The slots are captured by value, because the returned function runs long after choose()
        // has ended.
        return [slots](InfShop& t) {
            for (int s : slots) t.tap(s);
        };
    };
    auto chooseThenStart = [](int code, int delayMs) {
        return [code, delayMs](InfShop& t) {
            t.tap(0);
            t.tap(1);
            // The code and the delay must be in place before the press, which sends the request.
            t.startCode = code;
            t.startDelayMs = delayMs;
            t.shop()->ClickNextBtn(nullptr);
            // With a delay the reply is left out on purpose, so that the shop is closed while the
            // start is on its way.
            if (delayMs == 0) {
                ASSERT_TRUE(t.replyOf("ext1gamestart"));
            }
            EXPECT_TRUE(t.shop()->isStartSent());
        };
    };
    // Items 101 and 102 turn 500 gold and 40 gems into 400 and 38. Closing without a start gives
    // both back and stores no list. Once the start is pressed the list stays, so the items are
    // chosen again on return. If the start is still out at leaving, the prices stay with it until
    // the refusal brings back 500 and 40.
    const Case cases[] = {
        {"two chosen then close", 500, 40, 3, {}, choose({0, 1}), 500, 40, {}, 500, 40, {}},
        {"start still out at leaving, refused after",
         500,
         40,
         3,
         {},
         chooseThenStart(-7, 400),
         400,
         38,
         {101, 102},
         400,
         38,
         {0, 1},
         500,
         40},
        {"refused with -7", 500, 40, 3, {}, chooseThenStart(-7, 0), 500, 40, {101, 102}, 400, 38, {0, 1}},
        {"refused with -3", 500, 40, 3, {}, chooseThenStart(-3, 0), 500, 40, {101, 102}, 400, 38, {0, 1}},
        {"refused with -28", 500, 40, 3, {}, chooseThenStart(-28, 0), 500, 40, {101, 102}, 400, 38, {0, 1}},
        {"refused with 0", 500, 40, 3, {}, chooseThenStart(0, 0), 500, 40, {101, 102}, 400, 38, {0, 1}},
        {"refused with 2", 500, 40, 3, {}, chooseThenStart(2, 0), 500, 40, {101, 102}, 400, 38, {0, 1}},
        {"no key, the pay question cancelled",
         500,
         40,
         0,
         {},
         [](InfShop& t) {
             // Without a key the press only asks the question, yet the list is already written by
             // then: both items are chosen again on return although no start was sent.
             t.tap(0);
             t.tap(1);
             t.shop()->ClickNextBtn(nullptr);
             EXPECT_NE(t.road.popupWith("Start for 5?"), nullptr);
             t.road.closePopups();
             EXPECT_FALSE(t.shop()->isStartSent());
         },
         500,
         40,
         {101, 102},
         400,
         38,
         {0, 1}},
        {"an earlier choice no longer paid",
         50,
         40,
         3,
         {101, 102},
         [](InfShop& t) {
             EXPECT_NE(t.road.popupWith("T5346"), nullptr);
             // The stored items cost 100 gold and 2 gems and there are just 50 gold. The choice is
             // dropped as a whole: 102 is not chosen either, though the gems would cover it.
             EXPECT_TRUE(t.chosenSlots().empty());
             t.road.closePopups();
         },
         50,
         40,
         {101, 102},
         50,
         40,
         {}},
        {"a ninth choice",
         500,
         40,
         3,
         {},
         [](InfShop& t) {
             for (int s = 2; s < 10; ++s) t.tap(s);
             t.tap(0);  // the ninth
             EXPECT_NE(t.road.popupWith("At most 8 items"), nullptr);
             EXPECT_EQ(t.chosenSlots().size(), 8u);
             // Eight items at 10 gold each take 80 from 500. The refused ninth would have cost 100
             // and must take nothing.
             EXPECT_EQ(t.gd()->m_nGold, 420);
             t.road.closePopups();
         },
         500,
         40,
         {},
         500,
         40,
         {}},
    };
    // Each pair is a currency and a price: 1 is gold and 3 is premium. With the eight rows added
    // below there is one for each of the ten tiles.
    std::vector<std::pair<int, int>> prices = {{1, 100}, {3, 2}};
    for (int i = 0; i < 8; ++i) prices.push_back({1, 10});
    roadkit::putInfStoreRows(prices);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settle());
        // Leaves the shop of the case before while the old balances still stand; a hold given back
        // later would be added to the new ones.
        openTab(1);
        balances(c.gold, c.gem, c.keys);
        gd()->initInfStageItem();
        for (int id : c.stored) gd()->pushInfStageItem(id);
        ASSERT_NE(open(), nullptr);
        c.act(*this);
        leave();
        // These checks come before settle(), since a late refusal would change the balances and
        // hide what leaving alone does.
        EXPECT_EQ(gd()->m_nGold, c.goldAfterLeave);
        EXPECT_EQ(gd()->m_nGem, c.gemAfterLeave);
        EXPECT_EQ(towerList(), c.listAfter);
        ASSERT_TRUE(settle());
        h.frames(2);
        openTab(1);  // a second switch gives nothing more
        EXPECT_EQ(gd()->m_nGold, c.goldSettled < 0 ? c.goldAfterLeave : c.goldSettled);
        EXPECT_EQ(gd()->m_nGem, c.gemSettled < 0 ? c.gemAfterLeave : c.gemSettled);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(gd()->m_nGold, c.goldOnReturn);
        EXPECT_EQ(gd()->m_nGem, c.gemOnReturn);
        EXPECT_EQ(chosenSlots(), c.chosenOnReturn);
        road.closePopups();
    }
}

TEST_F(InfShop, WithoutAKeyTheHeldItemsDecideWhetherPremiumCanPay) {
    roadkit::putInfStoreRows({{3, 2}});
    struct Case {
        int gem;
        const char* popup;
    };
    // The item takes 2 gems before the start asks for 5: from 7 there are 5 left, just enough, and
    // from 6 there are 4, too few.
    for (const Case& c : {Case{7, "Start for 5?"}, Case{6, "Not enough to start"}}) {
        SCOPED_TRACE(c.gem);
        openTab(1);
        balances(500, c.gem, 0);
        gd()->initInfStageItem();  // the press before wrote the list
        ASSERT_NE(open(), nullptr);
        tap(0);
        EXPECT_EQ(gd()->m_nGem, c.gem - 2);
        shop()->ClickNextBtn(nullptr);
        EXPECT_NE(road.popupWith(c.popup), nullptr);
        EXPECT_EQ(server.count("ext1gamestart"), 0u);
        road.closePopups();
    }
    // A negative balance stops the start before anything else.
    openTab(1);
    // Set after leaving the shop, so that no returned hold lifts the balance above zero again. The
    // three keys show that it is not a missing key that stops the start.
    balances(-1, 40, 3);
    ASSERT_NE(open(), nullptr);
    shop()->ClickNextBtn(nullptr);
    EXPECT_NE(road.popupWith("T5346"), nullptr);
    EXPECT_FALSE(shop()->isStartSent());
}

TEST_F(InfShop, BothStartsSendTheChosenItemsAndReportTheirEvents) {
    roadkit::putInfStoreRows({{1, 100}, {3, 2}, {1, 10}});
    auto* jni = platform::JniHelper::getInstance();
    struct Case {
        int keys;
        int zerul;
        std::vector<std::string> events;
    };
    // With a key the start goes out directly and reports one event; without one it goes out after
    // the pay question, with "zerulstart" 1 and a second event.
    const Case cases[] = {{2, 0, {"StartExt1"}}, {0, 1, {"StartExt1", "Ext1_StaminaBuy_Zerul_5"}}};
    startCode = -7;  // the shop stays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        openTab(1);
        balances(500, 40, c.keys);
        gd()->initInfStageItem();
        ASSERT_NE(open(), nullptr);
        // Slot 2 is tapped before slot 0, yet the request and the stored list have 101 before 103:
        // the items go by slot and not by the order of the taps.
        tap(2);
        tap(0);
        // Cleared right before the press, so that just the events of this start are compared.
        jni->clearCalls();
        shop()->ClickNextBtn(nullptr);
        if (c.zerul) {
            CustomPopup* question = road.popupWith("Start for 5?");
            ASSERT_NE(question, nullptr);
            h.tapNode(h.firstByText("OK")->getParent());
        }
        ASSERT_TRUE(replyOf("ext1gamestart"));
        const std::string body = server.requestsOf("ext1gamestart").back().body;
        // Compares the complete body, so the order of the fields and the layout count as well as
        // the values.
        EXPECT_EQ(body,
                  "{\n    \"accountid\": 77,\n    \"useitem\": [\n        101,\n        103\n    ],\n"
                  "    \"zerulstart\": " +
                      std::to_string(c.zerul) + "\n}");
        std::vector<std::string> events;
        for (const auto& call : jni->callsOf("adbrixretention")) events.push_back(call.args.at(0).s);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(towerList(), (std::vector<int>{101, 103}));
        road.closePopups();
    }
}

// Back answers the pay question (its Cancel) and the shop stays with its hold; the next back leaves
// the shop, and the hold comes back.
TEST_F(InfShop, BackAnswersThePayQuestionThenLeavesTheShop) {
    roadkit::putInfStoreRows({{1, 100}});
    // The tower's tab is opened first, as this is where back is expected to lead from the shop.
    openTab(16);
    balances(500, 40, 0);
    ASSERT_NE(open(), nullptr);
    tap(0);
    shop()->ClickNextBtn(nullptr);
    ASSERT_NE(road.popupWith("Start for 5?"), nullptr);
    // Waits for open requests before the back key is pressed, so that the key meets the question
    // and nothing else.
    ASSERT_TRUE(road.settle());
    h.backKey();
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 17);
    EXPECT_EQ(road.popupWith("Start for 5?"), nullptr);
    // The item's 100 gold is still held: cancelling the question is not leaving the shop.
    EXPECT_EQ(gd()->m_nGold, 400);
    EXPECT_TRUE(road.backTo(16));
    EXPECT_EQ(gd()->m_nGold, 500);  // left: the hold came back
    EXPECT_EQ(server.count("ext1gamestart"), 0u);
}
