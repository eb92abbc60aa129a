// Hero messages: "inventoryupdate", "growthspecial", "cardsell", "partyplace", "inventoryextend",
// "skillchange", "enchant", "specialenchant", "rebirth", "evolution", "unlockslot", the reply of
// "booklist", and "growthnormal".

#include <vector>

#include "core/GameDataMgr.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"
#include "shop/UIGotcha.h"

using namespace engine;
using namespace replykit;

namespace {

// Sends the player's hero actions to the server and applies the answers to the stored game state.
// A CS method writes the account id and the action's fields and hands them to SendRequest under a
// message name. The SC method of that name checks the return code, stores the new balances and
// heroes in GameDataMgr and refreshes the lobby when there is one. Enchants, growths and sales
// then ask for the full inventory and the quest list, so the hero patched from their reply is
// provisional until SCInventoryUpdate rebuilds the list.
constexpr int kHeroTab = 3;
constexpr int kBookTab = 11;
constexpr int kRebirthShow = 100;

// Gold := "gold", shown on the lobby's bar.
void takeGold(const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGold = json::getInt(doc, "gold");
    if (UITopStatus* bar = statusBar(lobby())) bar->SetGold(static_cast<unsigned>(gd->m_nGold));
}

// Replaces the stored hero with the record made from the object `name` of the reply.
void patchHero(HttpMgr* http, const json::Document& doc, const char* name) {
    stInvenCharacterInfo* rec = http->makeInventoryDataWithString(doc, name, -1);
    if (!rec) return;
    GameDataMgr::getInstance()->changeCreatureDataInventory(rec);
    // The record stays with this function, unlike the one keepRebornHero gives to the inventory,
    // so it is freed here.
    delete rec;
}

// The hero a rebirth or an evolution made: kept, shown by the draw show, new and for the book.
void keepRebornHero(HttpMgr* http, const json::Document& doc, const char* name, LobbyLayer* lobby) {
    stInvenCharacterInfo* rec = http->makeInventoryDataWithString(doc, name, -1);
    if (!rec) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->setCreatureDataInventory(rec, true);
    // The inventory keeps the record; the show reads it without owning it.
    if (lobby) lobby->SetNewHeroDataForUI(rec);
    // The record may still be read after the handover because the inventory holds this same
    // object.
    gd->push_NewCreatureInventory(rec->nSequenceID);
    gd->pushBookShowCreatureID(rec->nTableID);
}

// The hero change is done: the full inventory, then the quests with the change's last-action code.
void resyncAndQuests(HttpMgr* http, int lastAction) {
    http->CSInventoryUpdate();
    // The codes used here are 4 for normal growth, 5 for special growth, 6 for a sale and 8 for
    // enchant, rebirth and evolution. The code is stored before the quest list is asked for.
    GameDataMgr::getInstance()->m_nLastServerAction = lastAction;
    http->CSQuestList();
}

// Must run after keepRebornHero, which gives the lobby the hero that the show presents. Without a
// lobby nothing opens, but the hero is already stored.
void showRebornHero(LobbyLayer* lobby) {
    if (UIGotcha* gotcha = lobby ? lobby->GetGotchaUI() : nullptr) {
        // The type is set before ShowGotcha so that the show opens as a rebirth and not as
        // whatever was drawn last.
        gotcha->setGotchaType(kRebirthShow);
        gotcha->ShowGotcha(nullptr, 0);
    }
}

}  // namespace

// ---- Builders ----

uint64_t HttpMgr::CSInventoryUpdate() {
    // The body holds the account id alone. The reply replaces the whole stored list, which is why
    // refused growths and sales also call this to get back to the server's state.
    return SendRequest(net::PacketWriter(m_nAccountID).finish(), "inventoryupdate");
}

uint64_t HttpMgr::CSGrowthSpecial(int main1, int main2, int gem) {
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("maincardid1", main1)
                           .number("maincardid2", main2)
                           .number("gem", gem)
                           .finish(),
                       "growthspecial");
}

// The array is read as 10 places, so a caller with fewer heroes to sell still has to pass that
// many. The list sent has its own size, which can be smaller.
uint64_t HttpMgr::CSCardSell(const int* ids) {
    const std::vector<int> sold = nonZero(ids, 10);
    return SendRequest(
        net::PacketWriter(m_nAccountID).numbers("sellcardid", sold.data(), sold.size()).finish(), "cardsell");
}

// The leader travels as "readerid", and SCPartyPlace reads the same five keys back. The spelling
// is part of the protocol and must match on both sides.
uint64_t HttpMgr::CSPartyPlace(int leader, int m1, int m2, int m3, int m4) {
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("readerid", leader)
                           .number("team1id", m1)
                           .number("team2id", m2)
                           .number("team3id", m3)
                           .number("team4id", m4)
                           .finish(),
                       "partyplace");
}

uint64_t HttpMgr::CSInventoryExtend() {
    return SendRequest(net::PacketWriter(m_nAccountID).finish(), "inventoryextend");
}

uint64_t HttpMgr::CSSkillChange(int hero, int slot) {
    return SendRequest(net::PacketWriter(m_nAccountID).number("changeid", hero).number("type", slot).finish(),
                       "skillchange");
}

// The body is the same as that of CSSpecialEnchant; the message name alone tells the server which
// enchant is meant. Both replies carry the changed hero under "enchant".
uint64_t HttpMgr::CSEnchant(int main, int sub) {
    return SendRequest(
        net::PacketWriter(m_nAccountID).number("maincard", main).number("subcard", sub).finish(), "enchant");
}

uint64_t HttpMgr::CSSpecialEnchant(int main, int sub) {
    return SendRequest(
        net::PacketWriter(m_nAccountID).number("maincard", main).number("subcard", sub).finish(),
        "specialenchant");
}

// Names just the hero to be reborn. The hero that results comes back under "rebirth" and is added
// by keepRebornHero.
uint64_t HttpMgr::CSRebirth(int main) {
    return SendRequest(net::PacketWriter(m_nAccountID).number("maincard", main).finish(), "rebirth");
}

uint64_t HttpMgr::CSEvolution(int main) {
    return SendRequest(net::PacketWriter(m_nAccountID).number("maincard", main).finish(), "evolution");
}

// The reply is used for its gold alone; the opened slot becomes visible through the inventory
// request that SCUnlockSlot sends.
uint64_t HttpMgr::CSUnlockSlot(int main, int sub) {
    return SendRequest(
        net::PacketWriter(m_nAccountID).number("maincard", main).number("subcard", sub).finish(),
        "unlockslot");
}

// The material array is read as 5 places, so it must have that length even when fewer heroes are
// used up.
uint64_t HttpMgr::CSGrowthNormal(int main, const int* subs) {
    const std::vector<int> material = nonZero(subs, 5);
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("maincardid", main)
                           .numbers("subcardid", material.data(), material.size())
                           .finish(),
                       "growthnormal");
}

// ---- Replies ----

void HttpMgr::SCInventoryUpdate(const json::Document& doc) {
    // A refused request leaves the stored inventory as it was and just reports the failure through
    // the success flag.
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The reply is the complete inventory, so the store is reset before the loop fills it. Without
    // the reset, heroes sold or used up would stay beside the new records.
    gd->initInventoryData();
    const json::Value* heroes = json::arrayMember(doc, "inventorydata");
    for (size_t i = 0; i < json::arraySize(heroes); ++i)
        gd->setCreatureDataInventory(makeInventoryData(doc, static_cast<int>(i)), false);
    // Sorting and flagging need the filled list, and the grid reload comes after both so that it
    // draws heroes in the player's chosen order with their party marks.
    gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(gd->m_nHeroSortType), gd->m_bHeroSortAsc);
    gd->setPartyMemberFlag();
    gd->setExt3MemberFlag();
    if (InventoryMgr* grid = InventoryMgr::getInstance()) grid->reloadInventory();
    // SCCardSell raises this flag when a sale succeeds; it drops once the full list has been
    // rebuilt.
    m_bInventoryUpdate = false;
    // The hero count and the party row belong to the hero tab, so they are refreshed just while
    // that tab is open.
    if (LobbyLayer* l = lobby(); l && l->getCurrTab() == kHeroTab) {
        l->updateHeroSize();
        l->partyReload();
    }
    setIsSuccess(true);
}

void HttpMgr::SCGrowthSpecial(const json::Document& doc) {
    const int code = returnCode(doc);
    // This check comes first: when it has put up its popup, neither the result flag nor the
    // inventory is touched.
    if (showAppEndPopup(this, lobby(), code)) return;
    if (code != 1) {
        m_bEnchantResult = false;
        // Nothing of a refused growth is applied; the inventory is fetched again so the screen can
        // return to what the server holds.
        CSInventoryUpdate();
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_bEnchantResult = true;
    gd->m_nGold = json::getInt(doc, "gold");
    gd->m_nGem = json::getInt(doc, "gem");
    if (UITopStatus* bar = statusBar(lobby())) {
        bar->SetGold(static_cast<unsigned>(gd->m_nGold));
        bar->SetGem(static_cast<unsigned>(gd->m_nGem));
    }
    // The object is checked first because the record maker builds a blank record from a missing
    // member. Without the check a hero with id 0 would be listed as new.
    if (isObject(json::member(doc, "growth"))) {
        // Only the ids are used; the resync below brings the hero itself.
        if (stInvenCharacterInfo* rec = makeInventoryDataWithString(doc, "growth", -1)) {
            gd->m_nGrowthHeroID = rec->nSequenceID;
            gd->push_NewCreatureInventory(rec->nSequenceID);
            gd->pushBookShowCreatureID(rec->nTableID);
            delete rec;
        }
    }
    resyncAndQuests(this, 5);
}

void HttpMgr::SCCardSell(const json::Document& doc) {
    const int code = returnCode(doc);
    if (showAppEndPopup(this, lobby(), code)) return;
    if (code != 1) {
        CSInventoryUpdate();
        return;
    }
    takeGold(doc);
    // Marks the stored inventory as outdated, since the sold heroes are still in it until
    // SCInventoryUpdate has run.
    m_bInventoryUpdate = true;
    resyncAndQuests(this, 6);
}

void HttpMgr::SCPartyPlace(const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (returnCode(doc) != 1) {
        // The hero screen marked its change at once: put it back to the stored party.
        heroui::showStoredParty();
        return;
    }
    // The position in this array is the party slot: the leader is slot 0 and the team members are
    // 1 to 4, so the order must not change.
    const char* keys[5] = {"readerid", "team1id", "team2id", "team3id", "team4id"};
    // A key the reply leaves out keeps its slot. With just "team2id" set to 57, slot 2 becomes 57
    // and the other four stay. A value of 0 counts as present and is stored.
    for (int slot = 0; slot < 5; ++slot)
        if (json::hasInteger(doc, keys[slot])) gd->setPartyMemberID(0, json::getInt(doc, keys[slot]), slot);
    gd->initTeamColorData();
    const json::Value* colours = json::arrayMember(doc, "partytype");
    // Entries that read as 0 are passed over, so [2, 0, 3] sets 2 and then 3.
    for (size_t i = 0; i < json::arraySize(colours); ++i)
        if (const int c = json::asInt(json::at(colours, i))) gd->setTeamColorData(c);
}

void HttpMgr::SCInventoryExtend(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    // This is the one refusal with a message of its own; other codes except 1 end without a popup.
    if (code == -33) {
        popup(l, 5043);
        return;
    }
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A balance missing or out of range keeps the stored one (and the bar shows what is stored).
    keepCount(&doc, "gem", gd->m_nGem);
    keepCount(&doc, "gold", gd->m_nGold);
    keepCount(&doc, "size", gd->m_nHeroInvenMax);
    if (l) {
        if (UITopStatus* bar = statusBar(l)) {
            bar->SetGem(static_cast<unsigned>(gd->m_nGem));
            bar->SetGold(static_cast<unsigned>(gd->m_nGold));
        }
        popup(l, 5042);
    }
    // The new limit has been stored above, so the hero tab's counter is drawn with it.
    if (l && l->getCurrTab() == kHeroTab) l->updateHeroSize();
}

void HttpMgr::SCSkillChange(const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The popup may be gone by the time the reply arrives, so the state is updated in either case
    // and the popup is touched just when it is there.
    HeroPopup* heroPopup = gd->getCurrentHeroPopup();
    if (returnCode(doc) != 1) {
        if (heroPopup) heroPopup->destroySkillPopup(nullptr);
        return;
    }
    const unsigned gem = json::getUInt(doc, "gem");
    if (UITopStatus* bar = statusBar(lobby())) bar->SetGem(gem);
    gd->m_nGem = json::getInt(doc, "gem");
    stInvenCharacterInfo* rec = makeInventoryDataWithString(doc, "change", -1);
    if (!rec) return;
    gd->m_nChangedSkillID = rec->spell1;
    gd->setChangedHero(rec);  // the game state owns it from here
    // The record maker does not fill the party mark, so it is set here before the stored hero is
    // changed. The enchants can leave it to the inventory resync, where setPartyMemberFlag marks
    // the list; this reply asks for no resync.
    rec->bParty = gd->IsPartyMember(rec->nSequenceID) != 0;
    gd->changeCreatureDataInventory(rec);
    if (heroPopup) {
        heroPopup->changeSkillPopupEffect();
        // The party row is reloaded just when the popup sits directly on the lobby; on another
        // screen, or detached, there is no such row.
        Node* parent = heroPopup->getParent();
        if (parent && parent->getTag() == kLobbyTag)
            if (auto* l = dynamic_cast<LobbyLayer*>(parent)) l->partyReload();
    }
}

void HttpMgr::SCEnchant(const json::Document& doc) {
    const int code = returnCode(doc);
    if (showAppEndPopup(this, lobby(), code)) return;
    if (code != 1) {
        m_bEnchantResult = false;
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A code of 1 says that the request was carried out, not that the enchant took: "result" tells
    // that separately. With code 1 and result 0 this flag is true and the enchant success is
    // false.
    m_bEnchantResult = true;
    if (json::hasInteger(doc, "result")) gd->setEnchantSuccess(json::getInt(doc, "result") != 0);
    takeGold(doc);
    // The hero is patched at once so that the screen need not wait for the full inventory
    // requested next.
    patchHero(this, doc, "enchant");
    resyncAndQuests(this, 8);
}

void HttpMgr::SCSpecialEnchant(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    if (showAppEndPopup(this, l, code)) return;
    // The enchant screen reads the outcome once the overlay has gone.
    m_bEnchantResult = code == 1;
    if (code == -9) popup(l, 5018);
    if (code == -13) popup(l, 5346);
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // No "result" is read here: for a special enchant the code 1 is itself the success.
    gd->setEnchantSuccess(true);
    // takeGold stores what it reads, and a missing member reads as 0, so the check keeps the
    // stored gold when the reply brings none.
    if (json::hasInteger(doc, "gold")) takeGold(doc);
    patchHero(this, doc, "enchant");
    resyncAndQuests(this, 8);
}

void HttpMgr::SCRebirth(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    if (showAppEndPopup(this, l, code)) return;
    if (code == -13) popup(l, 5014);
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const json::Value* gold = json::member(doc, "gold");
    // Gold comes as an object with "id" and "count" here, not as the plain number takeGold
    // expects, so takeGold cannot be used.
    if (isObject(gold) && hasInt(gold, "id") && hasInt(gold, "count")) {
        gd->m_nGold = json::getInt(*gold, "count");
        if (UITopStatus* bar = statusBar(l)) bar->SetGold(static_cast<unsigned>(gd->m_nGold));
    }
    keepRebornHero(this, doc, "rebirth", l);
    // The list is put in order of grade here, not in the player's stored sort order that
    // SCInventoryUpdate uses.
    gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, false);
    showRebornHero(l);
    gd->m_nLastServerAction = 8;
    CSQuestList();
}

void HttpMgr::SCEvolution(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    if (code == -31) popup(l, 5069);
    if (code == -13) popup(l, 5070);
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The costs of an evolution come as a list of cost type and count, which can hold gold and
    // soul stones together. The counts are new balances that replace the stored ones, not amounts
    // to subtract.
    const json::Value* balances = json::arrayMember(doc, "gold");
    for (size_t i = 0; i < json::arraySize(balances); ++i) {
        const json::Value* e = json::at(balances, i);
        if (!hasInt(e, "id") || !hasInt(e, "count")) continue;
        const int id = json::getInt(*e, "id");
        const int count = json::getInt(*e, "count");
        if (id == eCOST_TYPE_GOLD) {
            gd->m_nGold = count;
            if (UITopStatus* bar = statusBar(l)) bar->SetGold(static_cast<unsigned>(count));
        } else if (id >= eCOST_TYPE_SOULSTONE_BLUE && id <= eCOST_TYPE_SOULSTONE_GREEN) {
            // The soul stone index is the cost type less 11, so renumbering those enum values
            // would shift the indexes too.
            gd->setSoulStone(id - 11, count);
        }
    }
    keepRebornHero(this, doc, "evolution", l);
    showRebornHero(l);
    gd->m_nLastServerAction = 8;
    CSQuestList();
}

void HttpMgr::SCUnlockSlot(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    takeGold(doc);
    CSInventoryUpdate();
}

void HttpMgr::SCBooklist(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (const json::Value* book = json::arrayMember(doc, "book")) {
        // The old book is cleared just when the reply brings a new one; without the array the
        // stored book and the current tab stay.
        gd->initCollectionCreatureInfo();
        gd->initMasterCreature();
        for (size_t i = 0; i < json::arraySize(book); ++i) {
            const json::Value* e = json::at(book, i);
            const int id = json::asInt(json::member(e, "id"));
            const bool master = json::asInt(json::member(e, "master")) != 0;
            gd->chageCollectionCreatureInfo(id, master);
            if (master) gd->pushMasterCreature(id);
        }
        // The tab is opened after the loop so that the book screen is built from the new entries.
        if (LobbyLayer* l = lobby()) l->changeContentLayerWithMenuIndex(kBookTab, -1);
    }
    gd->checkShowBookCreture();
}

// Unlike special growth, this leaves m_bEnchantResult alone and patches the grown hero from
// "growth" before the resync.
void HttpMgr::SCGrowthNormal(const json::Document& doc) {
    const int code = returnCode(doc);
    if (showAppEndPopup(this, lobby(), code)) return;
    if (code != 1) {
        CSInventoryUpdate();
        return;
    }
    takeGold(doc);
    patchHero(this, doc, "growth");
    resyncAndQuests(this, 4);
}
