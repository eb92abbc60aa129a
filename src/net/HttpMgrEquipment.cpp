// Equipment messages: the reply of "updateitem", "equipitem", "itemsell", "enchantitem" and
// "upgradeitem". The equipment screens clear the item reply flag before sending and wait for it.

#include <vector>

#include "core/GameDataMgr.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"

using namespace replykit;

namespace {

// Gold := "gold" when it is an integer, shown on the lobby's bar.
void takeGoldIfInteger(const json::Document& doc) {
    // A reply without an integer "gold" leaves both the stored balance and the bar as they were.
    if (!json::hasInteger(doc, "gold")) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGold = json::getInt(doc, "gold");
    // The balance is stored first, so with no bar to draw on only the display is skipped.
    if (UITopStatus* bar = statusBar(lobby())) bar->SetGold(static_cast<unsigned>(gd->m_nGold));
}

}  // namespace

// ---- Builders ----

uint64_t HttpMgr::CSEquipItem(int hero, int slot, int item) {
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("creatureid", hero)
                           .number("slotnum", slot)
                           .number("itemid", item)
                           .finish(),
                       "equipitem");
}

uint64_t HttpMgr::CSItemSell(const int* ids) {
    // The packet takes its count from the vector that nonZero returns, not from the limit of 10.
    const std::vector<int> sold = nonZero(ids, 10);
    return SendRequest(net::PacketWriter(m_nAccountID).numbers("itemid", sold.data(), sold.size()).finish(),
                       "itemsell");
}

uint64_t HttpMgr::CSEnchantItem(int hero, int slot, int base, int material) {
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("creatureid", hero)
                           .number("slotnum", slot)
                           .number("baseid", base)
                           .number("subid", material)
                           .finish(),
                       "enchantitem");
}

uint64_t HttpMgr::CSUpgradeItem(int hero, int slot, int base) {
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("creatureid", hero)
                           .number("slotnum", slot)
                           .number("baseid", base)
                           .finish(),
                       "upgradeitem");
}

// ---- Replies ----

void HttpMgr::SCUpdateItem(const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (returnCode(doc) == 1) {
        // This runs before the loop adds the rows and only for code 1, so a refused request leaves
        // the old inventory in place.
        gd->initItemInvenData();
        const json::Value* items = json::arrayMember(doc, "iteminven");
        for (size_t i = 0; i < json::arraySize(items); ++i)
            gd->setItemInvenData(makeItemInventoryData(doc, "iteminven", static_cast<int>(i)));
        // Sorting waits until every row is in, and uses the stored type and direction so that a
        // reload keeps the order the player had.
        gd->sortItemInvenData(static_cast<eTAG_ITEM_TYPE>(gd->m_nItemSortType), gd->m_bItemSortAsc);
        setIsSuccess(true);
    } else {
        setIsSuccess(false);
    }
    // Raised for both outcomes, because it only says that a reply came; setIsSuccess carries
    // whether it was good.
    gd->m_bEquipReply = true;
}

void HttpMgr::SCEquipItem(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        // Nothing follows a refusal: end the screen's wait on the unchanged inventory.
        GameDataMgr::getInstance()->m_bEquipReply = true;
        return;
    }
    // The wait flag is not raised here. It comes up in SCUpdateItem once the list requested below
    // arrives, so the screen wakes on the new inventory.
    CSInventoryUpdate();
    CSUpdateItem();
}

void HttpMgr::SCItemSell(const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (returnCode(doc) != 1) {
        gd->m_bEquipReply = true;  // as for a refused equip
        return;
    }
    gd->m_nGold = json::getInt(doc, "gold");
    if (UITopStatus* bar = statusBar(lobby())) bar->SetGold(static_cast<unsigned>(gd->m_nGold));
    // As after an equip, the reply to this request ends the screen's wait.
    CSUpdateItem();
}

void HttpMgr::SCEnchantItem(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        GameDataMgr::getInstance()->m_bEquipReply = true;
        m_bEnchantResult = false;
        return;
    }
    // Stored before the inventory requests go out, so the result is already known when
    // SCUpdateItem raises the wait flag.
    m_bEnchantResult = true;
    takeGoldIfInteger(doc);
    CSInventoryUpdate();
    CSUpdateItem();
}

void HttpMgr::SCUpgradeItem(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        // A refused upgrade also ends its wait through SCUpdateItem, which raises the flag for any
        // code. The promoted id and the gold stay untouched.
        CSUpdateItem();
        return;
    }
    // The promoted id changes only when "item" is an object with an integer "tableid"; otherwise
    // the earlier id remains.
    const json::Value* item = json::member(doc, "item");
    if (isObject(item) && hasInt(item, "tableid"))
        GameDataMgr::getInstance()->m_nPromotedItemID = json::getInt(*item, "tableid");
    takeGoldIfInteger(doc);
    CSInventoryUpdate();
    CSUpdateItem();
}
