// The selection-sell screen: the price rule as a table, ticks and unticks, the selection limit, the
// high-grade warning, the sale and its reset, sorting with ticks, and a wait that only its own
// request and refresh end.

#include <chrono>

#include "engine/LabelAtlas.h"
#include "heroes/ServedKit.h"
#include "heroes/UI_SelectionSell.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// Sells heroes through the selection screen and checks that the ticked list in the game data, the
// screen's total and the total's label stay in step. A tap on a card ticks or unticks it; the sell
// button opens a confirmation, whose OK sends "cardsell", after a warning if a high-grade hero is
// ticked. The screen then waits for the sale and the inventory refresh before it resets. Tests
// script the server's answers first, because the wait ends on what those replies bring. The
// constant is the price set for the mage and the archer, so totals are multiples of 50.
constexpr int kPrice = 50;

// Adds a sellable inventory and tap helpers to the scripted server. The numbered heroes from 1000
// on are ordinary stock, 101 is in the party and 102 is the high-grade one.
class SellKit : public ServedHeroKit {
protected:
    void heroSetUp() override {
        // Gives the texts the tests look for a known value, so text 5089 shows as "T5089".
        for (int t : {105, 129, 5213, 5214, 5089}) uikit::putString(t, ("T" + std::to_string(t)).c_str());
        TableMgr* tables = TableMgr::getInstance();
        for (int id : {kMage, kArcher}) tables->m_mapCreature.at(id)->nSalePrice = kPrice;
        std::vector<HeroSpec> heroes = manyHeroes(11);
        heroes.push_back({101, kKnight});
        heroes.push_back({102, kDragon, 30, 0, 6});
        setHeroes(heroes, {101});
        // Marks the party in the inventory after setHeroes has filled it. The price test relies on
        // this when it expects 101 to have no card.
        gd()->setPartyMemberFlag();
    }
    // Enters the screen through the lobby's tab change and finds it by type, so the result is null
    // when the tab did not build it.
    UI_SelectionSell* open() {
        lobby()->changeContentLayerWithMenuIndex(25, -1);
        h.frames(2);
        auto all = h.byType("UI_SelectionSell");
        return all.empty() ? nullptr : dynamic_cast<UI_SelectionSell*>(all.front());
    }
    // The same call ticks and unticks, depending on the card's state. The card is looked up at
    // each call because sorting and refreshing replace the grid. The assertion leaves this helper,
    // not the calling test.
    void tick(int seq) {
        SpriteHeroCard* c = card(seq);
        ASSERT_NE(c, nullptr) << seq;
        h.tapNode(c);
        h.frames(1);
    }
    // Counts the ticked list in the game data, which is kept apart from the total on the screen;
    // tests compare the two to catch one changing without the other.
    static int ticked() { return gd()->getToggleInvenCreatureSize(); }
    static std::string total(UI_SelectionSell* s) { return s->getTotalLabel()->getString(); }
};

// A sale price above 0 is used as it stands. Otherwise the price comes from the row of the hero's
// level, in the column for its grade. Where no such value exists the hero can still be ticked, and
// the total stays 0.
TEST_F(SellKit, ThePriceOfATickAndItsUntick) {
    const struct {
        const char* name;
        int salePrice, grade, level, price;
    } cases[] = {
        {"SalePriceWinsOverTheLevelRow", 700, 3, 12, 700},
        {"LevelRowAtTheGrade", 0, 3, 12, 120},
        {"GradeZeroLeavesTheTotal", 0, 0, 12, 0},
        {"GradeElevenLeavesTheTotal", 0, 11, 12, 0},
        {"NoLevelRow", 0, 3, 13, 0},
    };
    // Columns count from 0 and grades from 1, so index 2 is grade 3: a level 12 hero of grade 3
    // sells for 120. Grades 0 and 11 fall outside the columns.
    uikit::putRow(TableMgr::getInstance()->m_mapLevelGold, 12)->nGold[2] = 120;
    TB_CREATURE* row = TableMgr::getInstance()->m_mapCreature.at(kArcher);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->nSalePrice = c.salePrice;
        row->nGrade = c.grade;
        gd()->getCreatureDataInventorybySequenceID(1000)->nLevel = c.level;  // an archer
        // Leaves for tab 3 first, so each case enters the sell screen anew with its total at 0 and
        // the changed creature row in place.
        lobby()->changeContentLayerWithMenuIndex(3, -1);
        UI_SelectionSell* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(total(s), "0");
        tick(1000);
        EXPECT_EQ(s->getTotal(), c.price);
        EXPECT_EQ(total(s), std::to_string(c.price));
        tick(1000);
        EXPECT_EQ(s->getTotal(), 0);
        EXPECT_EQ(ticked(), 0);
    }
    // Neither a party member nor a hero of the Ext3 team is offered.
    EXPECT_EQ(card(101), nullptr);
}

TEST_F(SellKit, TenTicksTheEleventhRefusedAGradeFiveWarningOnceAndAllTenSent) {
    UI_SelectionSell* s = open();
    ASSERT_NE(s, nullptr);
    tick(102);  // grade 6
    // Nine more ticks after 102 make ten, the limit. The next one must change neither the list nor
    // the total.
    for (int seq = 1000; seq < 1009; ++seq) tick(seq);
    EXPECT_EQ(ticked(), 10);
    const int ten = s->getTotal();
    tick(1009);
    EXPECT_EQ(ticked(), 10);
    EXPECT_EQ(s->getTotal(), ten);
    EXPECT_TRUE(shows("T5089"));
    // The refusal's box may hang on the lobby or on the screen, so both are cleared before the
    // test goes on to the sale.
    if (CustomPopup* box = messageBox(lobby())) box->removeFromParent();
    if (CustomPopup* box = messageBox(s)) box->removeFromParent();
    h.frames(1);
    EXPECT_FALSE(card(1009)->getToggleState());

    // Set before the sale is sent, so the refresh that follows already lacks the ten sold heroes
    // and keeps 101 and those from 1009 on.
    serveInventory([](ServedHero& h) { return h.seq == 101 || h.seq >= 1009; });
    s->callbackBtnItemSell(nullptr);
    ASSERT_NE(s->getPopup(), nullptr);
    EXPECT_TRUE(shows("T5213"));
    // OK closes the confirmation, but with 102 ticked it opens the warning instead of sending. The
    // request count of 0 below shows that nothing has left yet.
    s->callbackBtnOk(nullptr);
    h.frames(1);
    EXPECT_EQ(s->getPopup(), nullptr);
    CustomPopup* warning = messageBox(s);
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(shows("T5214"));
    EXPECT_EQ(server.count("cardsell"), 0u);
    h.tapNode(warning->getOkItem());
    h.frames(1);
    EXPECT_EQ(messageBox(s), nullptr);  // once
    ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
    EXPECT_EQ(server.count("cardsell"), 1u);
    EXPECT_EQ(sellIds(lastBody("cardsell")), "102,1000,1001,1002,1003,1004,1005,1006,1007,1008");
    // The event counts sales, not heroes: ten sold heroes still make one call.
    EXPECT_EQ(javaCalls("adbrixretention", "SellHero"), 1);
    EXPECT_EQ(s->getTotal(), 0);
    EXPECT_EQ(total(s), "0");
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(card(1000), nullptr);  // the refreshed grid
    EXPECT_NE(card(1009), nullptr);
}

TEST_F(SellKit, NothingTickedSellsNothingAndCancelKeepsTheTicks) {
    UI_SelectionSell* s = open();
    ASSERT_NE(s, nullptr);
    // With nothing ticked the sell button opens no confirmation, so there is no way to send an
    // empty sale.
    s->callbackBtnItemSell(nullptr);
    EXPECT_EQ(s->getPopup(), nullptr);
    tick(1000);
    s->callbackBtnItemSell(nullptr);
    ASSERT_NE(s->getPopup(), nullptr);
    // Cancel closes the confirmation and leaves the selection as it was. Leaving the screen below
    // is what clears the ticks.
    s->callbackBtnCancel(nullptr);
    EXPECT_EQ(s->getPopup(), nullptr);
    EXPECT_EQ(ticked(), 1);
    EXPECT_EQ(s->getTotal(), kPrice);
    s->callbackBtnExit(nullptr);
    h.frames(1);
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
}

TEST_F(SellKit, SortingKeepsTheTicksAndTheTotalAndARebuiltGridTakesTaps) {
    UI_SelectionSell* s = open();
    ASSERT_NE(s, nullptr);
    for (int seq : {1000, 1001, 1002}) tick(seq);
    // Stands in for the pressed entry of the sort menu; its tag carries the chosen sort to the
    // callback.
    engine::MenuItem* level = engine::MenuItem::create();
    level->setTag(3);
    s->callbackBtnSort(nullptr);
    ASSERT_NE(s->getPopup(), nullptr);
    s->callbackBtnDetailSort(level);
    h.frames(1);
    EXPECT_EQ(s->getPopup(), nullptr);
    s->callbackBtnUpDown(nullptr);
    EXPECT_FALSE(s->isAscending());
    h.frames(1);
    // The ticks belong to the heroes, not to the card objects, so they survive both rebuilds:
    // three ticks and 150 before and after.
    EXPECT_EQ(ticked(), 3);
    EXPECT_EQ(s->getTotal(), 3 * kPrice);
    for (int seq : {1000, 1001, 1002}) EXPECT_TRUE(card(seq)->getToggleState()) << seq;
    // The grid was rebuilt under the ticked cards: a tap on the new card unticks it.
    tick(1001);
    EXPECT_EQ(ticked(), 2);
    EXPECT_EQ(s->getTotal(), 2 * kPrice);
}

TEST_F(SellKit, OnlyItsOwnReplyAndRefreshEndTheWaitAndARefusalResets) {
    UI_SelectionSell* s = open();
    ASSERT_NE(s, nullptr);
    tick(1000);
    // The delay of 300 ms keeps the sale unanswered while the unrelated refresh below is handled.
    serve("cardsell", Reply::json(R"({"returncode":1,"gold":100})").after(std::chrono::milliseconds(300)));
    serveInventory([](ServedHero& h) { return h.seq != 1000; });
    s->callbackBtnItemSell(nullptr);
    s->callbackBtnOk(nullptr);
    ASSERT_TRUE(s->isWaiting());
    // A refresh that answers another request sets the shared success flag first.
    const std::string other = server.encrypt(R"({"returncode":1,"inventorydata":[]})");
    // Hands the encrypted reply straight to the HTTP manager, as if another request's refresh had
    // come in. A screen that looked at the success flag alone would end its wait here.
    ASSERT_TRUE(HttpMgr::getInstance()->processReply("inventoryupdate", other.data(), other.size()));
    ASSERT_TRUE(HttpMgr::getInstance()->getIsSuccess());
    h.frames(2);
    // Two frames give the screen the chance to react to the foreign success, and it must go on
    // waiting with its confirmation open.
    EXPECT_TRUE(s->isWaiting());
    EXPECT_NE(s->getPopup(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
    EXPECT_EQ(s->getPopup(), nullptr);
    EXPECT_EQ(ticked(), 0);

    // A refused sale resets as well, with no message.
    serveJson("cardsell", R"({"returncode":-5})");
    // Uses 1001 because the served refresh has taken 1000 out of the grid.
    tick(1001);
    s->callbackBtnItemSell(nullptr);
    s->callbackBtnOk(nullptr);
    ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(s->getTotal(), 0);
    EXPECT_EQ(messageBox(s), nullptr);
}

}  // namespace

namespace {

using Ending = vqtest::GameServer::Ending;

// Makes the sale by taps on the real buttons, so the whole route from touch to request takes part
// and a button left disabled or covered would show.
class SellByTaps : public SellKit {
protected:
    // The sell button, then the confirmation's sell button.
    void sellByTaps(UI_SelectionSell* s) {
        h.tapNode(itemWithCaption("T105"));
        h.frames(1);
        ASSERT_NE(s->getPopup(), nullptr);
        engine::MenuItem* confirm = nullptr;
        // The screen's button and the confirmation's carry the same caption. Each label's parents
        // are walked upwards, and the label found under the popup gives the item to tap, its
        // direct parent.
        for (engine::Node* label : h.byText("T105"))
            for (engine::Node* n = label; n; n = n->getParent())
                if (n == s->getPopup()) confirm = dynamic_cast<engine::MenuItem*>(label->getParent());
        ASSERT_NE(confirm, nullptr);
        h.tapNode(confirm);
        h.frames(1);
        ASSERT_TRUE(s->isWaiting());
    }
};

// However the sale ends, the list, the total and the grid's ticks agree, and the next tick counts
// from there.
TEST_F(SellByTaps, ASaleNotTakenLeavesNoTickBehindAndTheNextTickCountsFromZero) {
    // One row per way the sale can fail to be taken. Gold, ticks, total and popup must end alike
    // in each; the rows differ in how many refreshes follow.
    const struct {
        const char* name;
        Ending ending;
        size_t refreshes;  // "inventoryupdate" requests the sale brings
    } cases[] = {
        {"Refused", Ending::Refused, 1},  // the refusal's handler asks for the refresh
        {"Dropped", Ending::Dropped, 0},
        {"Unreadable", Ending::Unreadable, 1},  // the server may have sold: asked again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_SelectionSell* s = open();
        ASSERT_NE(s, nullptr);
        tick(1000);
        tick(1001);
        ASSERT_EQ(s->getTotal(), 2 * kPrice);
        serveInventory();  // the refresh finds the inventory as it was
        const int gold = gd()->m_nGold;
        // The server counts requests over the whole test, so each case compares with the count
        // taken just before its sale.
        const size_t refreshes = server.count("inventoryupdate");
        // Set before the taps, since it decides how the next "cardsell" request ends.
        server.endNext("cardsell", c.ending);
        sellByTaps(s);
        ASSERT_TRUE(finishEnding("cardsell", c.ending));
        ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
        ASSERT_TRUE(settle());
        h.frames(1);
        EXPECT_EQ(server.count("inventoryupdate"), refreshes + c.refreshes);
        EXPECT_EQ(ticked(), 0);
        EXPECT_EQ(s->getTotal(), 0);
        EXPECT_EQ(total(s), "0");
        EXPECT_EQ(s->getPopup(), nullptr);
        ASSERT_NE(card(1000), nullptr);
        EXPECT_FALSE(card(1000)->getToggleState());
        EXPECT_EQ(gd()->m_nGold, gold);
        EXPECT_EQ(overlay(), 0);
        // A leftover in the total or in the list would show here: the new tick must give 50 and a
        // count of 1, not 150 and 3.
        tick(1000);
        EXPECT_EQ(s->getTotal(), kPrice);
        EXPECT_EQ(ticked(), 1);
        lobby()->changeContentLayerWithMenuIndex(3, -1);
        h.frames(2);
    }
}

// The sale stands when its refresh fails: the screen asks the inventory again and the sold heroes
// leave the grid.
TEST_F(SellByTaps, AnAcceptedSaleWhoseRefreshFailsAsksAgainAndDropsTheSoldHeroes) {
    UI_SelectionSell* s = open();
    ASSERT_NE(s, nullptr);
    tick(1000);
    serveJson("cardsell", R"({"returncode":1,"gold":5050})");
    serveInventory([](ServedHero& h) { return h.seq != 1000; });
    // Applies to the next refresh alone. The one after it gets the served inventory without 1000.
    server.endNext("inventoryupdate", Ending::Refused);
    const size_t refreshes = server.count("inventoryupdate");
    sellByTaps(s);
    ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
    ASSERT_TRUE(settle());
    h.frames(1);
    // Two requests: the refused refresh and the screen's repeat of it.
    EXPECT_EQ(server.count("inventoryupdate"), refreshes + 2);
    // The gold comes from the sale's own reply, so the failed refresh must not undo it.
    EXPECT_EQ(gd()->m_nGold, 5050);
    EXPECT_EQ(card(1000), nullptr);
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(1000), nullptr);
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(total(s), "0");
    EXPECT_EQ(overlay(), 0);
}

}  // namespace
