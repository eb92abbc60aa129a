// The shop and purchase replies through the dispatch: balances by currency kind, draws of one and of
// many, the store's confirmation, gift cards, and the return codes that end the app.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "net/MessageRunner.h"
#include "platform/JniHelper.h"

using msgkit::Case;
using msgkit::gd;
using msgkit::hero;
using msgkit::item;
using msgkit::Runner;

namespace {

// Builds a JSON array of n heroes with consecutive sequence ids from firstSeq and table ids
// alternating 100, 200. heroes(2, 600) joins hero(600, 100) and hero(601, 200) with a comma; n of
// 0 gives "[]".
std::string heroes(int n, int firstSeq) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + hero(firstSeq + i, i % 2 ? 200 : 100);
    return "[" + s + "]";
}

// Counts every recorded call of the method so far, so callers compare the count before and after a
// step.
size_t javaCalls(const char* method) { return platform::JniHelper::getInstance()->callsOf(method).size(); }

// Reads the first argument of the newest onCompletePurchase call. False therefore means either
// that the purchase was turned down or that no such call was recorded.
bool lastPurchaseConfirmed() {
    const auto calls = platform::JniHelper::getInstance()->callsOf("onCompletePurchase");
    return !calls.empty() && calls.back().args.at(0).b;
}

}  // namespace

// The cases run in table order on shared game data, and several lean on what an earlier one left:
// the refused stamina buy expects the 33 of the case before it. Moving or removing a case can
// break later ones.
TEST(ShopMessages, BalancesDrawsAndPurchasesOnTheLobby) {
    Runner r(true);
    // Replies that succeed at spending a balance are expected to ask for the quest list again;
    // cases that list no tag expect no follow-up request.
    const std::vector<std::string> quest{"questlist"};
    r.run({
        {"stamina bought for premium currency", "staminabuy",
         R"({"returncode":1,"stamina":33,"cost":{"id":3,"count":40}})", quest, "T5045", nullptr,
         [] {
             EXPECT_EQ(gd()->m_nStamina, 33);
             // Cost kind 3 is the gem balance, and the count is the new total, not an amount to
             // subtract.
             EXPECT_EQ(gd()->m_nGem, 40);
             // Each kind of purchase leaves its own number here: 2 for stamina, 7 for gold, 3 for
             // a hero draw.
             EXPECT_EQ(gd()->m_nLastServerAction, 2);
         }},
        {"a refused stamina buy",
         "staminabuy",
         R"({"returncode":-5,"stamina":99})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nStamina, 33); }},
        {"gold bought; a cost kind of 4 changes no balance", "goldbuy",
         R"({"returncode":1,"cost":{"id":4,"count":7},"buy":{"id":1,"count":900}})", quest, "T5045",
         [] { gd()->m_nGem = 12; },
         [] {
             // Kind 1 under "buy" writes gold, again as a total: later cases bring this 900 down
             // to 70, 10 and 5.
             EXPECT_EQ(gd()->m_nGold, 900);
             // The setup stored 12, so an unhandled cost kind that wrote its count of 7 here would
             // show.
             EXPECT_EQ(gd()->m_nGem, 12);
             EXPECT_EQ(gd()->m_nLastServerAction, 7);
         }},
        {"one drawn hero", "cardbuy",
         R"({"returncode":1,"item":2,"value":55,"buycard":[)" + hero(501, 100) + "]}", quest, "",
         [] {
             // Emptied first so that the exact comparisons below see this draw alone.
             gd()->initInventoryData();
             gd()->m_vecNewHero.clear();
             gd()->m_vecBookShow.clear();
         },
         [] {
             EXPECT_EQ(gd()->m_nFriendPoint, 55);
             ASSERT_NE(gd()->getCreatureDataInventorybySequenceID(501), nullptr);
             // The new-hero list holds sequence ids, while the book list below holds table ids;
             // the two must not be swapped.
             EXPECT_EQ(gd()->m_vecNewHero, std::vector<int>{501});
             EXPECT_EQ(gd()->m_vecBookShow, std::vector<int>{100});
             EXPECT_EQ(gd()->m_nLastServerAction, 3);
         }},
        {"twelve drawn heroes: all kept, the first eleven shown", "cardbuy",
         R"({"returncode":1,"item":3,"value":1,"buycard":)" + heroes(12, 600) + "}", quest, "",
         [] { gd()->initInventoryData(); },
         [] {
             // Sequence ids run from 600 to 611. All twelve enter the inventory, but the group
             // shown stops at index 10, so 611 is owned without being displayed.
             EXPECT_EQ(gd()->getCreatureDataInventorySize(), 12);
             // Heroes and items share the group array, and this type tells them apart: 6 here, 7
             // for the item group further down.
             EXPECT_EQ(gd()->getGroupGotchaType(), 6);
             EXPECT_EQ(gd()->getGroupGotcha()[0], 600);
             EXPECT_EQ(gd()->getGroupGotcha()[10], 610);
             // Sorted by grade, best first.
             EXPECT_EQ(gd()->getCreatureDataInventory(0)->nTableID, 200);
         }},
        {"maintenance during a draw", "cardbuy", R"({"returncode":-28})", {}, "Under maintenance"},
        {"one drawn item without an integer id: its currency only", "itembuy",
         R"({"returncode":1,"item":1,"value":70,"buyitem":[{"id":"9","tableid":1}]})", quest, "",
         [] {
             gd()->initItemInvenData();
             gd()->setItemGotchaID(0);
         },
         [] {
             // The id is the text "9", so the item is skipped, yet the currency kind and its
             // balance are still taken from the reply.
             EXPECT_EQ(gd()->m_nItemDrawCurrency, 1);
             EXPECT_EQ(gd()->m_nGold, 70);
             EXPECT_EQ(gd()->getItemInvenSize(), 0);
             EXPECT_EQ(gd()->getItemGotchaID(), 0);
         }},
        {"one drawn item", "itembuy",
         R"({"returncode":1,"item":3,"value":5,"buyitem":[)" + item(71, 2) + "]}", quest, "", nullptr,
         [] {
             EXPECT_EQ(gd()->getItemGotchaID(), 71);
             EXPECT_NE(gd()->getItemInvenDataWithSequenceID(71), nullptr);
         }},
        {"a group of drawn items keeps those with a table row", "itembuy",
         R"({"returncode":1,"item":3,"value":5,"buyitem":[)" + item(81, 1) + "," + item(82, 99) + "," +
             item(83, 3) + "]}",
         quest, "", [] { gd()->initItemInvenData(); },
         [] {
             // Table id 99 has no row, so item 82 is not stored. Item 83 still sits at index 2 of
             // the group, its position in the reply.
             EXPECT_EQ(gd()->getItemInvenSize(), 2);
             EXPECT_EQ(gd()->getGroupGotchaType(), 7);
             EXPECT_EQ(gd()->getGroupGotcha()[0], 81);
             EXPECT_EQ(gd()->getGroupGotcha()[2], 83);
         }},
        {"battle items bought",
         "itemBuy",
         R"({"returncode":1,"gold":10,"gem":20,"id":7,"count":3})",
         {},
         "",
         nullptr,
         [] {
             // The tag differs from "itembuy" only by a capital letter and has its own reply
             // format, with both balances as plain fields.
             EXPECT_EQ(gd()->m_nGold, 10);
             EXPECT_EQ(gd()->m_nGem, 20);
             EXPECT_EQ(gd()->getStageItemCount(7), 3);
         }},
        {"a purchase: first charges refilled",
         "cashbuy",
         R"({"returncode":1,"cost":{"id":3,"count":300},"buy":{"id":1,"count":5},"packageidx":-1,)"
         R"("firstcharge":[3,"x",5]})",
         {},
         "T5044",
         [] { gd()->setFirstCharge(9); },
         [] {
             EXPECT_TRUE(lastPurchaseConfirmed());
             // The list is replaced, not extended: the 9 from the setup is gone, and the text
             // entry "x" is passed over.
             EXPECT_EQ(gd()->m_vecFirstCharge, (std::vector<int>{3, 5}));
             EXPECT_EQ(gd()->m_nGem, 300);
             EXPECT_EQ(gd()->m_nGold, 5);
             // The tracking name is put together from the kind and count of the cost, here 3 and
             // 300.
             EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("adbrixbuy").back().args.at(0).s,
                       "Buy_3_300");
         }},
        {"a package purchase goes back to the package shop",
         "cashbuyios",
         R"({"returncode":1,"packageidx":2})",
         {},
         "T5044",
         [] { gd()->m_bPackageBuy = true; },
         [] {
             // The package index in the reply is raised by one, so 2 becomes 3. The purchase above
             // carries -1, which stands for no package.
             EXPECT_EQ(gd()->getPackageShopIndex(), 3);
             EXPECT_FALSE(gd()->m_bPackageBuy);
             EXPECT_TRUE(gd()->m_bNewMail);
         }},
        {"a refused purchase is not confirmed",
         "cashbuy",
         R"({"returncode":-2,"buy":{"id":1,"count":1}})",
         {},
         "",
         nullptr,
         [] {
             // The store must not be told that the purchase succeeded, and gold keeps the 5 of the
             // earlier purchase although this reply offers 1.
             EXPECT_FALSE(lastPurchaseConfirmed());
             EXPECT_EQ(gd()->m_nGold, 5);
         }},
        {"a gift bought",
         "cashgift",
         R"({"returncode":1})",
         {},
         "T5045",
         [] { engine::UserDefault::getInstance()->setStringForKey("gift_friend", "u9"); },
         [] {
             // Code 1 confirms, and so does -1 in the next case, since that gift was already
             // given; -4 does not.
             EXPECT_TRUE(lastPurchaseConfirmed());
             EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("gift_friend", "?"), "");
         }},
        {"a gift already given is still confirmed",
         "cashgiftios",
         R"({"returncode":-1})",
         {},
         "T5046",
         nullptr,
         [] { EXPECT_TRUE(lastPurchaseConfirmed()); }},
        {"a gift refused",
         "cashgift",
         R"({"returncode":-4})",
         {},
         "T5047",
         nullptr,
         [] { EXPECT_FALSE(lastPurchaseConfirmed()); }},
        {"the review reward", "reviewreward", R"({"returncode":1})", {}, "T5068 "},
    });
}

// Without the lobby the draws must still reach the balances and inventories, and the quest list is
// still requested.
TEST(ShopMessages, DrawsAreKeptWithoutALobby) {
    Runner r;
    r.run({
        {"a hero drawn while the lobby is away",
         "cardbuy",
         R"({"returncode":1,"item":3,"value":8,"buycard":[)" + hero(501, 100) + "]}",
         {"questlist"},
         "",
         nullptr,
         [] {
             EXPECT_EQ(gd()->m_nGem, 8);
             EXPECT_NE(gd()->getCreatureDataInventorybySequenceID(501), nullptr);
         }},
        {"items drawn while the lobby is away",
         "itembuy",
         R"({"returncode":1,"item":1,"value":9,"buyitem":[)" + item(5, 1) + "," + item(6, 2) + "]}",
         {"questlist"},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->getItemInvenSize(), 2); }},
    });
}

// The refusal only opens a popup; the app ends when OK is tapped, not when the reply arrives.
TEST(ShopMessages, ABattleItemRefusalEndsTheAppOnOk) {
    Runner r(true);
    r.run({{"itemBuy -44", "itemBuy", R"({"returncode":-44})", {}, "The game ends"}});
    EXPECT_EQ(r.f.ended, 0);
    r.f.tapOk();
    EXPECT_EQ(r.f.ended, 1);
}

TEST(ShopMessages, GiftCardPinsBecomePlainFileNamesOnly) {
    Runner r(true);
    // Gift card images are looked up under the writable path, so it points at a temporary folder.
    engine::FileUtils::getInstance()->setWritablePath(r.f.h.tempDir());
    struct Pin {
        const char* pin;
        const char* image;
        size_t barcodeCalls;
    };
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // pins are tried.
    std::ofstream(r.f.h.tempDir() + "/HAVE.png") << "png";
    // A plain pin without an image asks Java for a barcode, one whose image exists reuses it, and
    // pins with path separators get neither a file name nor a call.
    const Pin pins[] = {{"A1B2", "A1B2.png", 1}, {"HAVE", "HAVE.png", 0}, {"../../x", "", 0}, {"a/b", "", 0}};
    for (const Pin& p : pins) {
        SCOPED_TRACE(p.pin);
        const size_t before = javaCalls("create_barcode");
        // Cleared for each pin, so index 0 is the card from this reply.
        gd()->initGiftCardBarcode();
        r.answer(
            "realgiftgamble",
            std::string(R"({"returncode":1,"giftindex":0,"pinindex":4,"coupon":2,"pin":")") + p.pin + "\"}");
        ASSERT_EQ(gd()->getGiftCardBarcodeSize(), 1);
        EXPECT_EQ(gd()->getGiftCardBarcodeInfo(0).strImage, p.image);
        // The stored index comes from "pinindex", not from "giftindex", which is 0 here.
        EXPECT_EQ(gd()->getGiftCardBarcodeInfo(0).nGiftIdx, 4);
        EXPECT_EQ(javaCalls("create_barcode") - before, p.barcodeCalls);
        EXPECT_EQ(gd()->m_nCouponCount, 2);
    }
    // A prize other than a gift card adds no barcode but announces mail.
    gd()->m_bNewMail = false;
    r.answer("realgiftgamble", R"({"returncode":1,"giftindex":12,"coupon":1})");
    // The one card is left over from the last pin of the loop.
    EXPECT_EQ(gd()->getGiftCardBarcodeSize(), 1);
    EXPECT_TRUE(gd()->m_bNewMail);
}
