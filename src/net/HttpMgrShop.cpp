// Shop and purchase messages: "staminabuy", "goldbuy", "cardbuy", "itembuy", "itemBuy", the replies
// of "cashbuy" and "cashgift", "reviewreward" and "realgiftgamble".

#include <optional>
#include <string>

#include "core/Bounded.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"
#include "shop/UIGotcha.h"
#include "shop/UI_Shop_2.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;
using namespace replykit;

namespace {

// Sends purchase requests as small packets that carry the account id, and applies the server's
// answers to the shared game state. The builders change nothing locally; balances, heroes and
// items move only when a reply arrives. Each reply handler reads the return code first, stores
// what the server reports, and then refreshes the lobby if one is there. The stamina, gold, hero
// and item draw replies end by setting m_nLastServerAction and asking for the quest list again.
constexpr int kGroupSize = 11;
// Tab opened after a draw of two or more, for heroes and items alike. The second argument of
// setGroupGotcha tells them apart: 6 for heroes, 7 for items.
constexpr int kGroupDrawTab = 29;
// Tab for a single item. A single hero has no tab here and is shown through the lobby's gotcha UI
// instead.
constexpr int kItemDrawTab = 30;

}  // namespace

// ---- Builders ----

void HttpMgr::CSStaminaBuy(int id) {
    SendRequest(net::PacketWriter(m_nAccountID).number("id", id).finish(), "staminabuy");
}

void HttpMgr::CSGoldBuy(int id) {
    SendRequest(net::PacketWriter(m_nAccountID).number("id", id).finish(), "goldbuy");
}

void HttpMgr::CSCardBuy(int type, int count) {
    SendRequest(net::PacketWriter(m_nAccountID).number("type", type).number("count", count).finish(),
                "cardbuy");
}

// The message name "itembuy" differs from the "itemBuy" of CSItemBuy only in the case of one
// letter, and the two carry different fields: a type here, an id there. Keep the case exactly as
// it is.
void HttpMgr::CSItemBuy2(int type, int count) {
    SendRequest(net::PacketWriter(m_nAccountID).number("type", type).number("count", count).finish(),
                "itembuy");
}

void HttpMgr::CSItemBuy(int id, int count) {
    SendRequest(net::PacketWriter(m_nAccountID).number("id", id).number("count", count).finish(), "itemBuy");
}

void HttpMgr::CSReviewRewaed() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "reviewreward"); }
void HttpMgr::CSRealGiftgamble() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "realgiftgamble"); }

// ---- Shared ----

void HttpMgr::addGiftCardBarcode(const std::string& pin, int index) {
    // A pin of "123" gives the image name "123.png". The record is pushed in every case, so a pin
    // whose name is refused still keeps its text and index, with an empty image name.
    BarcodeInfo info;
    info.strPin = pin;
    info.nGiftIdx = index;
    info.strImage = pin + ".png";
    // The pin names a file: only a plain name is looked up or drawn.
    if (FileUtils::isSafeRelativePath(info.strImage, true)) {
        // An image that already exists is reused, so adding the same pin again does not draw it a
        // second time.
        if (!FileUtils::getInstance()->isFileExist(info.strImage)) getInstance()->createBarcode(pin);
    } else {
        info.strImage.clear();
    }
    GameDataMgr::getInstance()->pushGiftCardBarcodeInfo(info);
}

// ---- Replies ----

void HttpMgr::SCStaminaBuy(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Stamina and balance are stored before the lobby is looked up, so a reply that arrives on
    // another screen still counts.
    keepCount(&doc, "stamina", gd->m_nStamina);
    setBalanceFromObject(doc, "cost");
    if (LobbyLayer* l = lobby()) {
        popup(l, 5045);
        l->setCurrentStamina(gd->m_nStamina);
        if (UITopStatus* bar = statusBar(l)) {
            bar->SetStar(static_cast<unsigned>(gd->m_nStamina));
            showBalances(bar);
        }
    }
    // The action number is set before the quest list is requested, so it is in place by the time
    // that answer is handled. Stamina uses 2, gold 7, and both kinds of draw 3.
    gd->m_nLastServerAction = 2;
    CSQuestList();
}

void HttpMgr::SCGoldBuy(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    // Buying gold touches two balances, the one paid from and the one bought. Both come from the
    // reply; nothing is added or subtracted here.
    setBalanceFromObject(doc, "cost");
    setBalanceFromObject(doc, "buy");
    if (LobbyLayer* l = lobby()) {
        popup(l, 5045);
        showBalances(statusBar(l));
    }
    GameDataMgr::getInstance()->m_nLastServerAction = 7;
    CSQuestList();
}

void HttpMgr::SCCardBuy(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    // Tried before the plain code test, so a code that this popup handles ends the reply here with
    // its own message instead of being dropped silently.
    if (showAppEndPopup(this, l, code)) return;
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The server has spent and drawn: the balance and the heroes are kept whether or not a lobby
    // shows them.
    const int kind = json::getInt(doc, "item");
    setBalanceOfKind(kind, json::getInt(doc, "value"));
    showBalanceOfKind(statusBar(l), kind);
    const json::Value* cards = json::arrayMember(doc, "buycard");
    const size_t n = json::arraySize(cards);
    // The branch depends on how many elements the reply has, not on how many could be built. Two
    // elements of which one is unusable still open the group tab, with a single id filled in.
    if (n == 1) {
        if (stInvenCharacterInfo* hero = makeInventoryDataWithString(doc, "buycard", 0)) {
            keepNewHero(hero);  // the inventory owns it; the show only reads it
            if (l) {
                l->SetNewHeroDataForUI(hero);
                if (UIGotcha* gotcha = l->GetGotchaUI()) {
                    gotcha->setGotchaType(kind);
                    gotcha->ShowGotcha(nullptr, 0);
                }
            }
        }
    } else if (n >= 2) {
        // Zero-filled because setGroupGotcha is not given the number kept. With 10 usable heroes
        // the eleventh slot stays 0, which is the only sign of a shorter group.
        int ids[kGroupSize] = {};
        int kept = 0;
        for (size_t i = 0; i < n; ++i) {
            stInvenCharacterInfo* hero = makeInventoryDataWithString(doc, "buycard", static_cast<int>(i));
            if (!hero) continue;
            // The cap limits the show, not the purchase: with 12 heroes, 11 ids are listed and all
            // 12 go to the inventory. The id is read before the hero is handed over.
            if (kept < kGroupSize) ids[kept++] = hero->nSequenceID;
            keepNewHero(hero);
        }
        gd->setGroupGotcha(ids, 6);
        if (l) l->changeContentLayerWithMenuIndex(kGroupDrawTab, -1);
    }
    // Sorted once after all insertions, and also when no lobby is present, so the inventory is in
    // order whenever it is next opened.
    gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, false);
    gd->m_nLastServerAction = 3;
    CSQuestList();
}

void HttpMgr::SCItemBuy2(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    LobbyLayer* l = lobby();
    const int kind = json::getInt(doc, "item");
    setBalanceOfKind(kind, json::getInt(doc, "value"));
    showBalanceOfKind(statusBar(l), kind);
    const json::Value* items = json::arrayMember(doc, "buyitem");
    const size_t n = json::arraySize(items);
    // Adds element i when it has an integer id; its sequence id, else 0.
    auto keep = [&](size_t i) {
        const json::Value* e = json::at(items, i);
        // A return of 0 means there is nothing to show. An element whose id is literally 0 is
        // still stored, but callers treat it like a missing one.
        if (!hasInt(e, "id")) return 0;
        const int seq = json::getInt(*e, "id");
        gd->setItemInvenData(makeItemInventoryData(doc, "buyitem", static_cast<int>(i)));
        gd->push_NewItemInventory(seq);
        return seq;
    };
    if (n == 1) {
        if (const int seq = keep(0)) {
            gd->setItemGotchaID(seq);
            if (l) l->changeContentLayerWithMenuIndex(kItemDrawTab, -1);
        }
        // Remembered for a single draw only; a group draw leaves the earlier value in place.
        gd->m_nItemDrawCurrency = kind;
    } else if (n >= 2) {
        int ids[kGroupSize] = {};
        int kept = 0;
        for (size_t i = 0; i < n; ++i) {
            const int seq = keep(i);
            // Skipped elements leave no gap: sequence ids 5, none, 7 are listed as 5, 7 and then
            // zeros.
            if (seq && kept < kGroupSize) ids[kept++] = seq;
        }
        gd->setGroupGotcha(ids, 7);
        if (l) l->changeContentLayerWithMenuIndex(kGroupDrawTab, -1);
    }
    if (items) gd->sortItemInvenData(eTAG_ITEM_TYPE_ATT, false);
    gd->m_nLastServerAction = 3;
    CSQuestList();
}

void HttpMgr::SCItemBuy(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    if (showAppEndPopup(this, l, code)) return;
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    UITopStatus* bar = statusBar(l);
    keepCount(&doc, "gold", gd->m_nGold);
    // The bar is fed from the stored amount rather than from the reply, so screen and game state
    // show the same figure.
    if (bar) bar->SetGold(static_cast<unsigned>(gd->m_nGold));
    keepCount(&doc, "gem", gd->m_nGem);
    if (bar) bar->SetGem(static_cast<unsigned>(gd->m_nGem));
    // The optional separates a real count of 0, which is stored, from having no usable count,
    // which leaves the stage item untouched.
    if (const std::optional<int> count = intIn(&doc, "count", 0, bounded::kIntMax))
        gd->setStageItem(json::getInt(doc, "id"), *count);
    if (l) l->reloadStageShop();
}

void HttpMgr::SCCashBuy(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        // A failed reply must be reported too, so that each reply makes exactly one
        // completePurchase call, with either false or true.
        completePurchase(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    completePurchase(true);
    const json::Value* cost = json::member(doc, "cost");
    // The cost is read by hand here as well because the tracking label needs both numbers: id 2
    // with count 500 gives "Buy_2_500".
    const int costKind = json::asInt(json::member(cost, "id"));
    const int costCount = json::asInt(json::member(cost, "count"));
    setBalanceFromObject(doc, "cost");
    AdbrixBuy("Buy_" + std::to_string(costKind) + "_" + std::to_string(costCount));
    setBalanceFromObject(doc, "buy");
    // Any negative index (even one past the int range) refills the first-charge offers.
    const json::Value* packageValue = json::member(doc, "packageidx");
    // Read as 64 bits, so -1 and -3000000000 both count as negative. A missing, fractional, zero
    // or positive index leaves the offers alone.
    const bool firstChargeRefill = packageValue && packageValue->IsInt64() && packageValue->GetInt64() < 0;
    if (firstChargeRefill) {
        if (const json::Value* first = json::arrayMember(doc, "firstcharge")) {
            // Emptied only once the reply is known to hold the new list, so a negative index
            // without "firstcharge" keeps the old offers. Elements that are not integers are
            // skipped.
            gd->initFirstCharge();
            for (size_t i = 0; i < json::arraySize(first); ++i)
                if (json::isInteger(json::at(first, i))) gd->setFirstCharge(json::asInt(json::at(first, i)));
        }
        if (UI_Shop_2* shop = UI_Shop_2::getInstance()) shop->changeContents();
    }
    if (LobbyLayer* l = lobby()) {
        // A package purchase gets its own popup, whose callback loads the package shop, and then
        // returns so that the ordinary popup does not appear on top. The flag is cleared so the
        // next purchase is not taken for a package.
        if (gd->m_bPackageBuy) {
            if (const std::optional<int> next = nextPackageIn(&doc, "packageidx"))
                gd->setPackageShopIndex(*next);
            gd->m_bPackageBuy = false;
            CustomPopup::Create_Popup(l, menu_selector(HttpMgr::loadPackageShop), nullptr, nullptr, 1, "",
                                      Common::GetStr(5044), "", this);
            gd->m_bNewMail = true;
            // The balances the reply set show at once, as after any other purchase.
            showBalances(statusBar(l));
            return;
        }
        popup(l, 5044);
        showBalances(statusBar(l));
    } else if (m_pLobbyLayer) {
        // Fallback for when lobby() finds nothing but the manager still holds a lobby layer.
        // Package handling is not part of this path.
        popup(m_pLobbyLayer, 5044);
        showBalances(statusBar(m_pLobbyLayer));
    }
}

void HttpMgr::SCCashGift(const json::Document& doc) {
    const int code = returnCode(doc);
    // Code -1 also closes the purchase as completed, but only code 1 clears the saved gift below.
    completePurchase(code == 1 || code == -1);
    if (code == 1) {
        // Done before the lobby check, so the saved friend and package index do not outlive a
        // finished gift when no lobby is showing.
        UserDefault* ud = UserDefault::getInstance();
        ud->setStringForKey("gift_friend", "");
        ud->setIntegerForKey("packageBuy_Index", 0);
    }
    LobbyLayer* l = lobby();
    if (!l) return;
    // Every code gets a message: 5045 for 1, 5046 for -1 and 5047 for the rest.
    popup(l, code == 1 ? 5045 : code == -1 ? 5046 : 5047);
    if (code == 1 || code == -1) showBalances(statusBar(l));
}

void HttpMgr::SCReviewRewaed(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    // The notice hangs on the running screen rather than on the lobby, so it does not need the
    // lobby to be open.
    if (Node* screen = runningScreen()) popupText(screen, Common::GetStrFormat(5068));
}

void HttpMgr::SCRealGiftGamble(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const std::string pin = json::getString(doc, "pin");
    const int pinIndex = json::getInt(doc, "pinindex");
    const int giftIndex = json::getInt(doc, "giftindex");
    // Stored before either branch, so the coupon count is current even if no lobby can show the
    // result.
    gd->m_nCouponCount = json::getInt(doc, "coupon");
    LobbyLayer* l = lobby();
    if (giftIndex != 0) {
        if (!l) return;
        l->showGiftCardResult(false, giftIndex);
        l->resetGiftCardCount();
        gd->m_bNewMail = true;
        return;
    }
    // A gift index of 0 means a card with a pin was won. It is stored before the result opens with
    // the same index, and also when there is no lobby.
    addGiftCardBarcode(pin, pinIndex);
    if (l) {
        l->showGiftCardResult(true, pinIndex);
        l->resetGiftCardCount();
    }
}
