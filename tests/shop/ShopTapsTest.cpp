// Taps on the rows of the draws, stamina and gold tabs: the balance and room checks with their
// refusal or confirm texts, and on OK the analytics events in order and the request's body.

#include <functional>

#include "shop/ShopKit.h"

using shopkit::ShopKit;

namespace {

// Runs taps on shop rows from tables: each entry sets balances and counts, names the row to tap,
// and says which popup must appear and what its OK must report and send. ShopTaps::run plays one
// entry from opening the tab to reading the request body, and leaves early for a refusal, which
// sends nothing. Entries share one game state, so some rely on what earlier ones left there. The
// remaining tests cover what a table cannot: two confirms at once, the look of the rows, and a
// confirm still open when the shop is left.
struct TapCase {
    const char* name;
    int tab;
    int id;
    std::function<void(GameDataMgr*)> state;  // balances and counts
    std::string text;                         // the popup's text
    bool confirm;                             // a confirm (OK sends) or a refusal
    std::vector<std::string> events = {};     // analytics on OK, in order
    // Stays null for refusals; run leaves before it would wait for a reply to it.
    const char* tag = nullptr;                // the request OK sends
    std::vector<std::string> body = {};       // lines of its body
};

// Sets premium only; the other balances keep what earlier cases gave them.
void gems(GameDataMgr* gd, int n) { gd->m_nGem = n; }

class ShopTaps : public ShopKit {
protected:
    // Opens the tab, applies the state, taps the buy button and compares the popup, then presses
    // OK and compares analytics and request. A fatal assertion leaves only this function, so the
    // caller's loop goes on with the next case, and the trace names the one that failed.
    void run(const TapCase& c) {
        SCOPED_TRACE(c.name);
        openShop(c.tab);
        // Applied after the shop is open, so the check has to read the balances at the moment of
        // the tap.
        c.state(gd());
        // Drops the calls recorded while the shop opened, so that analytics() below holds only
        // what this tap and its OK caused.
        platform::JniHelper::getInstance()->clearCalls();
        const size_t before = popups().size();
        engine::MenuItem* button = buyButton(c.id);
        ASSERT_NE(button, nullptr);
        // Calls the item's handler directly, so the row need not be scrolled into view.
        button->activate();
        ASSERT_EQ(popups().size(), before + 1);
        CustomPopup* popup = popupWith(c.text);
        ASSERT_NE(popup, nullptr) << "no popup shows " << c.text;
        // A confirm hangs on the shop, a refusal on the lobby.
        EXPECT_EQ(popup->getParent(), c.confirm ? static_cast<engine::Node*>(shop()) : lobby());
        EXPECT_EQ(popup->getCancelItem() != nullptr, c.confirm);
        const size_t sent = c.tag ? server.count(c.tag) : 0;
        tapOk(popup);
        // Compared as a whole list, so order counts and an extra event fails. For a refusal the
        // list is empty: its OK must report nothing.
        EXPECT_EQ(analytics(), c.events);
        if (!c.confirm) return;
        ASSERT_TRUE(replyOf(c.tag));
        // Exactly one more request than before the OK, so a double send fails too.
        ASSERT_EQ(server.count(c.tag), sent + 1);
        const std::string body = server.requestsOf(c.tag).back().body;
        // Each line is looked for as a substring, so the spacing after the colon has to match
        // while other fields of the body are ignored.
        for (const std::string& line : c.body) EXPECT_NE(body.find(line), std::string::npos) << body;
        HttpMgr::getInstance()->clearReplyHooks();
    }
};

}  // namespace

TEST_F(ShopTaps, DrawRowsCheckBalanceAndRoomThenSend) {
    // 25 premium pays for exactly one single draw, so only the room decides. With three heroes
    // owned, a maximum of 3 is full and 4 leaves one place. The inner lambda copies n because the
    // outer call has ended by the time run uses it.
    const auto heroMax = [](int n) {
        return [n](GameDataMgr* gd) {
            gems(gd, 25);
            gd->m_nHeroInvenMax = n;
        };
    };
    const TapCase cases[] = {
        {"single premium draw, exactly the price",
         0,
         11,
         [](GameDataMgr* gd) { gems(gd, 25); },
         "T5242 25",
         true,
         {"BuyHero1", "Shop_HeroBuy_Zerul_250"},
         "cardbuy",
         {"\"type\": 11", "\"count\": 1"}},
        {"single premium draw, one short", 0, 11, [](GameDataMgr* gd) { gems(gd, 24); }, "T5386 25", false},
        {"friendship draw",
         0,
         12,
         [](GameDataMgr* gd) { gd->m_nFriendPoint = 30; },
         "T5241 30",
         true,
         {"FriendHero"},
         "cardbuy",
         {"\"type\": 12", "\"count\": 1"}},
        {"friendship draw, one short", 0, 12, [](GameDataMgr* gd) { gd->m_nFriendPoint = 29; }, "T5385 30",
         false},
        {"gold draw reports nothing",
         0,
         13,
         [](GameDataMgr* gd) { gd->m_nGold = 100; },
         "T5240 100",
         true,
         {},
         "cardbuy",
         {"\"type\": 13"}},
        {"gold draw, short", 0, 13, [](GameDataMgr* gd) { gd->m_nGold = 99; }, "T5239 100", false},
        {"single draw with the inventory full", 0, 11, heroMax(3), "T5222", false},
        {"single draw with one place left",
         0,
         11,
         heroMax(4),
         "T5242 25",
         true,
         {"BuyHero1", "Shop_HeroBuy_Zerul_250"},
         "cardbuy",
         {"\"type\": 11"}},
        {"eleven heroes priced in gold measured against premium", 0, 14,
         [](GameDataMgr* gd) {
             // Premium is one short of 250 while gold is plentiful, so the refusal can come only
             // from the premium balance.
             gems(gd, 249);
             gd->m_nGold = 5000;
         },
         "T5225 250", false},
        {"eleven heroes at the maximum minus ten", 0, 14,
         [](GameDataMgr* gd) {
             // The premium suffices, but 13 places less three heroes leaves 10, one too few for
             // eleven.
             gems(gd, 250);
             gd->m_nHeroInvenMax = 13;
         },
         "T5222", false},
        {"eleven heroes with eleven places",
         0,
         14,
         [](GameDataMgr* gd) {
             // One place more than the case before: 14 less 3 is 11, which just fits.
             gems(gd, 250);
             gd->m_nHeroInvenMax = 14;
         },
         "T5242 250",
         true,
         {"BuyHero10", "Shop_HeroBuy_Zerul_250"},
         "cardbuy",
         {"\"type\": 14", "\"count\": 11"}},
        {"gold equipment draw with 49 items",
         0,
         21,
         [](GameDataMgr* gd) {
             // ownItems adds to what is already owned. The next case adds a single item to these
             // 49 to reach the limit of 50, so the two must stay in this order.
             gd->m_nGold = 100;
             ownItems(49);
         },
         "T5389 100",
         true,
         {},
         "itembuy",
         {"\"type\": 21", "\"count\": 1"}},
        {"gold equipment draw with 50 items", 0, 21, [](GameDataMgr*) { ownItems(1); }, "T5184", false},
        {"friendship equipment draw, short", 0, 22, [](GameDataMgr* gd) { gd->m_nFriendPoint = 0; },
         "T5387 30", false},
        {"premium equipment draw, short", 0, 23, [](GameDataMgr* gd) { gems(gd, 0); }, "T5388 25", false},
        {"eleven equipment draws with 40 items", 0, 24,
         [](GameDataMgr* gd) {
             // Empties the inventory of the earlier cases first, so that exactly 40 are owned: 40
             // + 11 = 51 goes past the limit of 50.
             gd->initItemInvenData();
             ownItems(40);
             gems(gd, 250);
         },
         "T5184", false},
        {"eleven equipment draws with 39 items",
         0,
         24,
         [](GameDataMgr* gd) {
             // 39 + 11 = 50 just fits. Premium is not set here: the 250 from the case before is
             // still there, since a refusal spends nothing.
             gd->initItemInvenData();
             ownItems(39);
         },
         "T5391 250",
         true,
         {"BuyEquip10", "Shop_ItemBuy_Zerul_250"},
         "itembuy",
         {"\"type\": 24", "\"count\": 11"}},
        {"premium equipment draw",
         0,
         23,
         [](GameDataMgr* gd) { gems(gd, 25); },
         "T5391 25",
         true,
         {"BuyEquip1", "Shop_ItemBuy_Zerul_250"},
         "itembuy",
         {"\"type\": 23", "\"count\": 1"}},
        {"friendship equipment draw",
         0,
         22,
         [](GameDataMgr* gd) { gd->m_nFriendPoint = 30; },
         "T5390 30",
         true,
         {"FriendEquip"},
         "itembuy",
         {"\"type\": 22"}},
        {"inventory extension, short", 0, 200, [](GameDataMgr* gd) { gems(gd, 29); }, "T5193 30", false},
        {"inventory extension",
         0,
         200,
         [](GameDataMgr* gd) { gems(gd, 30); },
         "T5194 30",
         true,
         {"ExtendInven", "Shop_ExtendInven_Zerul_30"},
         "inventoryextend",
         {"\"accountid\": 77"}},
    };
    for (const TapCase& c : cases) run(c);
}

// Each price is tried exactly and one short, for example 10 and 9 premium for stamina pack 1.
// Where two events are expected, the one starting with "Shop_" comes first here, unlike in the
// draws; packs without such an event report just the other one.
TEST_F(ShopTaps, StaminaAndGoldRowsCheckBalanceThenSend) {
    const TapCase cases[] = {
        {"stamina for premium",
         2,
         1,
         [](GameDataMgr* gd) { gems(gd, 10); },
         "T5397 10",
         true,
         {"Shop_StaminaBuy_Zerul_10", "BuyStar5"},
         "staminabuy",
         {"\"id\": 1"}},
        {"stamina for premium, short", 2, 1, [](GameDataMgr* gd) { gems(gd, 9); }, "T5394 10", false},
        {"stamina for friendship points",
         2,
         2,
         [](GameDataMgr* gd) { gd->m_nFriendPoint = 20; },
         "T5396 20",
         true,
         {"Shop_StaminaBuy_Zerul_20", "BuyStar10"},
         "staminabuy",
         {"\"id\": 2"}},
        {"stamina for friendship points, short", 2, 2, [](GameDataMgr* gd) { gd->m_nFriendPoint = 19; },
         "T5393 20", false},
        {"stamina for gold, short", 2, 3, [](GameDataMgr* gd) { gd->m_nGold = 999; }, "T5392 1000", false},
        {"stamina of no listed amount",
         2,
         3,
         [](GameDataMgr* gd) { gd->m_nGold = 1000; },
         "T5395 1000",
         true,
         {"BuyStar8"},
         "staminabuy",
         {"\"id\": 3"}},
        {"5000 gold",
         3,
         1,
         [](GameDataMgr* gd) { gems(gd, 5); },
         "T5403 5",
         true,
         {"Shop_GoldBuy_Zerul_5", "BuyGold500k"},
         "goldbuy",
         {"\"id\": 1"}},
        {"7000 gold: the general event only",
         3,
         2,
         [](GameDataMgr* gd) { gems(gd, 10); },
         "T5403 10",
         true,
         {"BuyGold700k"},
         "goldbuy",
         {"\"id\": 2"}},
        {"gold, short", 3, 2, [](GameDataMgr* gd) { gems(gd, 9); }, "T5400 10", false},
    };
    for (const TapCase& c : cases) run(c);
}

TEST_F(ShopTaps, ASecondConfirmReplacesThePendingId) {
    openShop(0);
    // Enough for both rows, 25 premium for 11 and 100 gold for 13, so both taps end in a confirm.
    gd()->m_nGold = 1000;
    gems(gd(), 100);
    buyButton(11)->activate();
    buyButton(13)->activate();
    // The shop keeps a single pending id, and the second tap overwrote the first. The OK pressed
    // below belongs to the second confirm, so the text agreed to and the id sent match.
    EXPECT_EQ(shop()->getPendingId(), 13);
    tapOk(popupWith("T5240 100"));
    ASSERT_TRUE(replyOf("cardbuy"));
    EXPECT_NE(server.requestsOf("cardbuy").back().body.find("\"type\": 13"), std::string::npos);
}

TEST_F(ShopTaps, RowLooksByKindPositionAndCurrency) {
    openShop(0);
    // Every listed draw row is built; the unknown kind shows its background only.
    EXPECT_EQ(shop()->getRowCount(), std::size(shopkit::kDraws));
    engine::Node* unknown = shop()->getRow(std::size(shopkit::kDraws) - 1);
    EXPECT_EQ(buyButton(31), nullptr);
    EXPECT_EQ(countType(unknown, "Sprite"), 1);
    EXPECT_TRUE(spriteShows(shop()->getRow(1), "store_btn_use_01"));  // friendship points: the use button
    EXPECT_TRUE(spriteShows(shop()->getRow(0), "stor_btn_buy_01"));

    // Stamina: the badge by position, the caption shows the rest of the pack.
    gd()->initShopBuyStamina();
    // Ids may repeat, and each call adds a row: five calls, five rows.
    for (int id : {1, 2, 3, 3, 3}) gd()->setShopBuyStamina(id);
    // Switching to the tab again rebuilds the rows from the changed list.
    shop()->clickActiveBuyStamina(nullptr);
    ASSERT_EQ(shop()->getRowCount(), 5u);
    // Caption and badge number by position, null meaning no badge. Pack 3 holds 8, and caption and
    // badge add up to it: 7 + 1, 5 + 3 and 3 + 5.
    const std::pair<const char*, const char*> shown[] = {
        {"T5237 5", nullptr}, {"T5237 10", nullptr}, {"T5237 7", "1"}, {"T5237 5", "3"}, {"T5237 3", "5"}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spriteShows(shop()->getRow(i), "shop_icon01"), shown[i].second != nullptr);
    }
    EXPECT_TRUE(spriteShows(shop()->getRow(1), "store_btn_use_01"));
    EXPECT_FALSE(h.byText("T5237 3").empty());
    EXPECT_FALSE(h.byText("T5237 7").empty());

    // Gold: a fifth pack has its button and price but no picture and no caption.
    gd()->initShopBuyGold();
    // Two ids fill five rows. The picture follows the position and not the id: row 3 holds pack 2
    // but shows the fourth picture, and row 4 has none although pack 1 is a known one.
    for (int id : {1, 2, 1, 2, 1}) gd()->setShopBuyGold(id);
    shop()->clickActiveBuyGold(nullptr);
    ASSERT_EQ(shop()->getRowCount(), 5u);
    EXPECT_TRUE(spriteShows(shop()->getRow(3), "store_icon_gold_04"));
    EXPECT_FALSE(spriteShows(shop()->getRow(4), "store_icon_gold"));
    // The button carries the pack's id as its tag, so the last row answers to 1.
    EXPECT_NE(findItem(shop()->getRow(4), 1), nullptr);
}

// A confirm left up when the kept shop went (a switch while it was open) is gone on the next
// visit: its OK can send nothing later.
TEST_F(ShopTaps, AConfirmNeverOutlivesItsVisit) {
    struct Case {
        const char* name;
        int tab, id;
        const char* tag;
    };
    const Case cases[] = {
        {"eleven draw", 0, 14, "cardbuy"}, {"stamina", 2, 1, "staminabuy"}, {"gold", 3, 2, "goldbuy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openShop(c.tab);
        gd()->m_nGold = 5000;
        gems(gd(), 100);
        ASSERT_NE(buyButton(c.id), nullptr);
        h.tapNode(buyButton(c.id));
        h.frames(1);
        ASSERT_EQ(popups().size(), 1u);
        // Taken while the popup still exists; the tap further down aims at this spot after it is
        // gone.
        const engine::Point okAt = vqtest::EngineHarness::worldCenter(popups().front()->getOkItem());
        const size_t sent = server.count(c.tag);
        lobby()->changeContentLayerWithMenuIndex(1, -1);  // as a reply's switch would
        h.frames(1);
        openShop(3);  // the top bar's gold "+"
        EXPECT_TRUE(popups().empty());
        // A real touch at the old place, so a leftover button would be hit if there were one.
        h.tap(okAt);
        ASSERT_TRUE(settle());
        // Read only after settle, so that a request started by the tap would already be counted.
        EXPECT_EQ(server.count(c.tag), sent);
        // The old OK's place may now lie over a buy button of the gold tab. Its popup has to go,
        // because the next round expects exactly one popup after its own tap.
        for (CustomPopup* p : popups()) p->destroyPopup();  // what the tap itself opened
        h.frames(1);
    }
}
