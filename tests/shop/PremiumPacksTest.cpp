// The shop's premium tab: which packs are listed, their badges, icons and prices, the product number
// each hands to the store, and the purchase's round trip through the store answer and "cashbuy".

#include <string>
#include <vector>

#include "engine/LabelTTF.h"
#include "shop/PremiumKit.h"

using shopkit::PremiumKit;

namespace {

// One row of the listing table: the three lists go to setLists, the language picks the currency of
// the price label. An empty `badged` demands that no row has a badge, while an empty `prices`
// leaves the labels unchecked.
struct ListCase {
    const char* name;
    std::vector<int> cash, gifts, firstCharge;
    int language;
    std::vector<int> rows;                 // pack ids listed, in order
    std::vector<int> badged = {};          // list positions with the first-purchase badge
    std::vector<std::string> prices = {};  // the price label of each listed row
};

// The price label of a row: the label of the row background at (545, 43).
std::string priceOf(engine::Node* row) {
    // A row without its background yields an empty string, so a price check fails on the
    // comparison instead of dereferencing null.
    engine::Node* bg = row->getChildByTag(UI_Shop_2::kLockedRowTag);
    if (!bg) return {};
    for (engine::Node* child : bg->getChildren()) {
        auto* label = dynamic_cast<engine::LabelTTF*>(child);
        if (label && label->getPosition().x == 545.f && label->getPosition().y == 43.f)
            return label->getString();
    }
    return {};
}

// Depth-first search that includes the root itself. It compares the whole label text, so "T5236 7"
// would not match a label reading "T5236 70".
bool showsText(const engine::Node* root, const std::string& text) {
    auto* label = dynamic_cast<const engine::LabelTTF*>(root);
    if (label && label->getString() == text) return true;
    for (const engine::Node* child : root->getChildren())
        if (showsText(child, text)) return true;
    return false;
}

class PremiumPacks : public PremiumKit {};

}  // namespace

// Each case stops the list for a different reason, and the ids after the stopping one show that it
// ends there rather than skipping: {1, 99, 2} lists only 1, since 99 has no table row. A badge
// needs a first-charge value of 0 at the row's position; with {0, 1} for three packs only row 0
// has one, because row 1 holds 1 and row 2 lies past the list.
TEST_F(PremiumPacks, ListsOwnPacksUntilAGiftOrAnIdOutsideTheStoreRange) {
    const ListCase cases[] = {
        {"five cash packs: the gift list is never reached",
         {1, 2, 3, 4, 5},
         {21, 22},
         {0, 0, 0, 0, 0},
         0,
         {1, 2, 3, 4, 5},
         {0, 1, 2, 3, 4}},
        {"six cash packs, then a non-gift pack from the gift list",
         {1, 2, 3, 4, 5, 6},
         {7, 21},
         {},
         0,
         {1, 2, 3, 4, 5, 6, 7}},
        {"a gift pack ends the list", {1, 2, 3, 4, 5, 6}, {21, 7}, {}, 0, {1, 2, 3, 4, 5, 6}},
        {"an own pack with an id above 10 ends the list", {1, 2, 12, 3}, {}, {}, 0, {1, 2}},
        {"a missing table row ends the list", {1, 99, 2}, {}, {}, 0, {1}},
        {"first-charge list shorter than the packs", {1, 2, 3}, {}, {0, 1}, 0, {1, 2, 3}, {0}},
        {"US price from cents", {9}, {}, {}, 0, {9}, {}, {"0.99"}},
        {"won price", {9, 1}, {}, {}, 8, {9, 1}, {}, {"1100", "1200"}},
        {"yen price", {1}, {}, {}, 9, {1}, {}, {"120"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lists and language are set before the visit. openShop goes through the main tab when the
        // shop is already open, so each case gets rows built from its own data.
        setLists(c.cash, c.gifts, c.firstCharge);
        gd()->m_nLanguage = c.language;
        openShop(UI_Shop_2::kTabPremium);
        // Fatal on a mismatch, because the price checks below index rows by position and rely on
        // this length.
        ASSERT_EQ(rowIds(), c.rows);
        std::vector<int> badged;
        for (size_t i = 0; i < shop()->getRowCount(); ++i)
            if (spriteShows(shop()->getRow(i), "shop_icon02")) badged.push_back(static_cast<int>(i));
        EXPECT_EQ(badged, c.badged);
        for (size_t i = 0; i < c.prices.size(); ++i) EXPECT_EQ(priceOf(shop()->getRow(i)), c.prices[i]) << i;
        // Every row is lockable by the picker's lock.
        for (size_t i = 0; i < shop()->getRowCount(); ++i) {
            engine::Node* bg = shop()->getRow(i)->getChildByTag(UI_Shop_2::kLockedRowTag);
            ASSERT_NE(bg, nullptr);
            EXPECT_NE(bg->getChildByTag(UI_Shop_2::kLockedMenuTag), nullptr);
        }
    }
}

TEST_F(PremiumPacks, IconsFollowThePositionThenTheAmount) {
    struct Icon {
        int position, amount, icon;
    };
    // Pairs on both sides of each threshold. Positions 1 to 5 get their icon even with amount 1;
    // from position 6 the amount decides: 100 against 99, 60 against 59, 30 against 29.
    const Icon cases[] = {{0, 500, 0}, {1, 1, 1},  {2, 1, 2},  {3, 1, 3},  {5, 1, 3},  {6, 100, 3},
                          {6, 99, 2},  {7, 60, 2}, {7, 59, 1}, {8, 30, 1}, {8, 29, 0}, {9, 0, 0}};
    for (const Icon& c : cases)
        EXPECT_EQ(UI_Shop_2::premiumIcon(c.position, c.amount), c.icon) << c.position << " " << c.amount;

    // On screen: pack 7 (amount 70) at position 6 shows icon 3 and its amount in the caption.
    setLists({1, 2, 3, 4, 5, 6}, {7}, {0, 0, 0, 0, 0, 0, 0});
    // Six own packs are needed for the gift list to be read at all, which puts pack 7 at position
    // 6.
    openShop(UI_Shop_2::kTabPremium);
    ASSERT_EQ(shop()->getRowCount(), 7u);
    // The number in the file name is the icon index plus one: position 0 has index 0 and shows 01,
    // while amount 70 at position 6 stays below 100, giving index 2 and file 03.
    EXPECT_TRUE(spriteShows(shop()->getRow(6), "store_icon_zerul_03.png"));
    EXPECT_TRUE(spriteShows(shop()->getRow(0), "store_icon_zerul_01.png"));
    EXPECT_TRUE(spriteShows(shop()->getRow(4), "store_icon_zerul_04.png"));
    EXPECT_TRUE(showsText(shop()->getRow(6), "T5236 70"));
}

// Own packs hand over their own id. A gift pack's product depends on its distance from the first
// id of the gift list: 22 with a list starting at 21 gives 12, while 31, ten away, and 22 with an
// empty list reach the store with nothing.
TEST_F(PremiumPacks, ProductNumbersHandedToTheStore) {
    struct Case {
        const char* name;
        std::vector<int> cash, gifts;
        int pack;  // the row tapped, or the gift pack handed to the picker
        bool viaPicker;
        std::vector<int> products;       // "onPurchaseGem" arguments
        // Null keeps the store silent, and the case then ends after the checks on the hand-over.
        const char* reported = nullptr;  // the report the store's answer sends
        std::string bodyLine = {};
    };
    const Case cases[] = {
        {"pack 3 with gifts from 21", {1, 2, 3}, {21, 22}, 3, false, {3}, "cashbuy", "\"cashid\": 3"},
        {"pack 3 without gifts", {1, 2, 3}, {}, 3, false, {3}},
        {"non-gift 7 at position 6", {1, 2, 3, 4, 5, 6}, {7, 21}, 7, false, {7}, "cashbuy", "\"cashid\": 7"},
        {"gift 22 from 21", {1}, {21, 22}, 22, true, {12}, "cashgift", "\"friendid\": \"kakao-9\""},
        {"gift offset 10", {1}, {21}, 31, true, {}},
        {"gift without a gift list", {1}, {}, 22, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLists(c.cash, c.gifts, {});
        openShop(UI_Shop_2::kTabPremium);
        // Cleared after the shop is open, so that the calls counted below belong to this case's
        // purchase alone.
        jni()->clearCalls();
        // Must come before the tap, since the hook answers from inside the "onPurchaseGem" call
        // itself.
        answerStoreWith(c.reported != nullptr);
        const size_t sent = c.reported ? server.count(c.reported) : 0;
        gd()->m_bPackageBuy = true;  // a package given up in the store earlier
        if (c.viaPicker) {
            // The picker is opened through the shop's click handler with the pack as tag, so gift
            // packs work here although they have no row in the list.
            giftThroughPicker(c.pack, "kakao-9");
        } else {
            engine::MenuItem* button = buyButton(c.pack);
            ASSERT_NE(button, nullptr);
            button->activate();
            tapOk(popupWith("T5246 " + std::to_string(c.pack * 10)));
        }
        std::vector<int> products;
        for (const auto& call : jni()->callsOf("onPurchaseGem")) products.push_back(call.args.at(0).i);
        // Compares the whole sequence, so a purchase handed over twice fails as well.
        EXPECT_EQ(products, c.products);
        // The stale package flag has to be cleared only when a product really went to the store;
        // the cases without one leave it unchecked.
        if (!products.empty()) {
            EXPECT_FALSE(gd()->m_bPackageBuy);
        }
        EXPECT_FALSE(shop()->isActiveSelectFriendUI());
        if (!c.reported) continue;
        // Waits for one report more than before the tap, as earlier cases have already sent some.
        // Being fatal, it also guarantees that back() below has a request to read.
        ASSERT_TRUE(stepUntil([&] { return server.count(c.reported) == sent + 1; }));
        const std::string body = server.requestsOf(c.reported).back().body;
        EXPECT_NE(body.find(c.bodyLine), std::string::npos) << body;
        if (!c.viaPicker) {
            EXPECT_NE(body.find("\"packageidx\": 0"), std::string::npos) << body;
        }
        ASSERT_TRUE(settle());
    }
}

// The reply's first-charge list {1, 0, 1} replaces the opening {0, 0, 0}, so the badges shrink
// from all three rows to row 1 without a new visit.
TEST_F(PremiumPacks, ReplyWithNegativePackageIndexRefillsTheBadgesAndConfirmsThePurchase) {
    setLists({1, 2, 3}, {}, {0, 0, 0});
    // The "cashbuy" handler reads cashReply when a request arrives, so setting it any time before
    // the purchase is enough.
    cashReply = R"({"returncode":1,"cost":{"id":3,"count":140},"buy":{"id":1,"count":500},)"
                R"("packageidx":-1,"firstcharge":[1,0,1]})";
    openShop(UI_Shop_2::kTabPremium);
    EXPECT_EQ(badgedRows(), (std::vector<int>{0, 1, 2}));
    answerStoreWith(true);
    buyButton(1)->activate();
    tapOk(popupWith("T5246 10"));
    ASSERT_TRUE(replyOf("cashbuy"));
    h.frames(1);
    EXPECT_EQ(badgedRows(), (std::vector<int>{1}));
    EXPECT_EQ(gd()->m_nGem, 140);
    EXPECT_NE(popupWith("T5044"), nullptr);
    const auto done = jni()->callsOf("onCompletePurchase");
    // Exactly one completion may reach the Java side; the fatal check also protects the index on
    // the next line.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].args.at(0).b);
    // The rebuild after the reply has to leave the player on the premium tab.
    EXPECT_EQ(shop()->getCurrentTab(), UI_Shop_2::kTabPremium);
}
