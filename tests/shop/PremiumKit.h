#pragma once
// Shared set-up of the real-money tests: the shop kit (ShopKit.h) with premium packs, their texts,
// the store stand-in answering "onPurchaseGem" through the purchase native, and helpers to reach
// the premium rows, the friend picker and the friend ranking it lists.

#include <string>
#include <vector>

#include "core/ReplyRecords.h"
#include "core/TableMgr.h"
#include "platform/NativeEntry.h"
#include "shop/SelectFriend.h"
#include "shop/ShopKit.h"

namespace shopkit {

// Premium packs: own packs 1..7 and 9 (amount id x 10, bonus id), 12 (own, outside the store's
// range), gift packs 21, 22 and 31. Pack 9 costs 1100 won / 99 US cents, the others 1200 won,
// 120 yen, 4990 cents.
struct CashRow {
    int id;
    bool gift;
};
inline constexpr CashRow kCash[] = {{1, false}, {2, false}, {3, false},  {4, false}, {5, false}, {6, false},
                                    {7, false}, {9, false}, {12, false}, {21, true}, {22, true}, {31, true}};

inline void putPremiumRows() {
    for (const CashRow& c : kCash) {
        TB_CASHCHANGE* r = uikit::putRow(TableMgr::getInstance()->m_mapCashChange, c.id);
        r->bGift = c.gift;
        r->nValue[UI_Shop_2::kPriceWon] = c.id == 9 ? 1100 : 1200;
        r->nValue[UI_Shop_2::kPriceYen] = 120;
        r->nValue[UI_Shop_2::kPriceCents] = c.id == 9 ? 99 : 4990;
        r->nPackNumber = c.id * 10;
        r->nValue9 = c.id;
    }
    static std::vector<std::string> keep;
    keep.reserve(16);
    for (int n : {5236, 5246}) {
        keep.push_back("T" + std::to_string(n) + " %d");
        uikit::putString(n, keep.back().c_str());
    }
    for (int n : {5044, 5045, 166, 2, 167}) {
        keep.push_back("T" + std::to_string(n));
        uikit::putString(n, keep.back().c_str());
    }
    uikit::putString(5221, "T5221 %s %d");
}

class PremiumKit : public ShopKit {
protected:
    void serverSetUp() override {
        server.on("cashbuy",
                  [this](const lobbykit::GameServer::Request&) { return lobbykit::Reply::json(cashReply); });
    }
    void beforeLobby() override {
        ShopKit::beforeLobby();
        putPremiumRows();
    }
    void TearDown() override {
        jni()->setHook("onPurchaseGem", nullptr);
        ShopKit::TearDown();
    }

    static platform::JniHelper* jni() { return platform::JniHelper::getInstance(); }
    static void setLists(const std::vector<int>& cash, const std::vector<int>& gifts,
                         const std::vector<int>& firstCharge) {
        gd()->initShopBuyCash();
        gd()->initShopBuyGift();
        gd()->initFirstCharge();
        for (int id : cash) gd()->setShopBuyCash(id);
        for (int id : gifts) gd()->setShopBuyGift(id);
        for (int v : firstCharge) gd()->setFirstCharge(v);
    }
    // The pack ids of the listed premium rows, in order.
    static std::vector<int> rowIds() {
        std::vector<int> ids;
        for (size_t i = 0; i < shop()->getRowCount(); ++i) {
            engine::Node* bg = shop()->getRow(i)->getChildByTag(UI_Shop_2::kLockedRowTag);
            engine::Node* menu = bg ? bg->getChildByTag(UI_Shop_2::kLockedMenuTag) : nullptr;
            ids.push_back(menu && !menu->getChildren().empty() ? menu->getChildren().front()->getTag() : -1);
        }
        return ids;
    }
    static std::vector<int> badgedRows() {
        std::vector<int> out;
        for (size_t i = 0; i < shop()->getRowCount(); ++i)
            if (spriteShows(shop()->getRow(i), "shop_icon02")) out.push_back(static_cast<int>(i));
        return out;
    }
    // The store stand-in: with `answer`, a purchase handed over is reported at once through the
    // purchase native; without, the store gives it up silently.
    static void answerStoreWith(bool answer) {
        if (!answer) return jni()->setHook("onPurchaseGem", nullptr);
        jni()->setHook("onPurchaseGem", [](const platform::JavaCall& call) {
            BuyGemData(call.args.at(0).i, "sig", "data", "third", 1700000000000LL);
        });
    }
    // A friend-ranking entry of user `userId`, name `name`.
    static void addRankedFriend(const std::string& userId, const std::string& name, unsigned account = 500) {
        auto* r = new stFriendRank();
        copyText(r->szUserID, userId.c_str());
        copyText(r->szName, name.c_str());
        r->nAccountID = account;
        gd()->setFriendRank(r);
    }
    // The picker the shop opened for gift pack `pack` (as a row tap would).
    SelectFriend* openPicker(int pack) {
        engine::MenuItem* sender = engine::MenuItem::create();
        sender->setTag(pack);
        shop()->clickBuyZorel(sender);
        h.frames(1);
        return picker();
    }
    static SelectFriend* picker() {
        engine::Sprite* bg = shop()->getBackground();
        return bg ? dynamic_cast<SelectFriend*>(bg->getChildByTag(UI_Shop_2::kFriendPickerTag)) : nullptr;
    }
    // The send button of the picker's row `i`.
    static engine::MenuItem* sendButton(SelectFriend* p, size_t i) {
        return i < p->getRowCount() ? findItem(p->getRow(i), SelectFriend::kSendButtonTag) : nullptr;
    }
    // A guest picker for gift pack `pack`, friend `userId` chosen and the confirm's OK tapped.
    void giftThroughPicker(int pack, const std::string& userId) {
        gd()->initFriendRank();
        addRankedFriend(userId, "Aki");
        gd()->SetGuestMode(true);
        SelectFriend* p = openPicker(pack);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->getRowCount(), 1u);
        sendButton(p, 0)->activate();
        CustomPopup* confirm = popupWith("T5221 Aki " + std::to_string(pack * 10));
        if (!confirm) {  // a pack without a table row: the friend is stored, nothing asked
            p->sendPresent(nullptr);
            return;
        }
        tapOk(confirm);
    }

    std::string cashReply = R"({"returncode":1})";
};

}  // namespace shopkit
