/*
 * Reads the game state and the lobby's screen before and after a request, so that a test can
 * compare the two. GameSnapshot and ShopBalances copy values out of GameDataMgr, and a test can
 * edit a snapshot's rows into the expected outcome before comparing it with a fresh one. The bar
 * checks write the state's values into the top bar and look for labels that change, so they touch
 * the screen they inspect. EnabledButtons must be built before the tap, because disabledNow()
 * looks only at the items collected then.
 */
#include "support/RequestSweep.h"

#include <algorithm>
#include <functional>

#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"

namespace vqtest {

const char* sweepEndName(SweepEnd end) {
    switch (end) {
        case SweepEnd::Accepted:
            return "Accepted";
        case SweepEnd::Refused:
            return "Refused";
        case SweepEnd::Dropped:
            return "Dropped";
        case SweepEnd::Unreadable:
            return "Unreadable";
        case SweepEnd::FollowUpFailed:
            return "FollowUpFailed";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "?";
}

GameSnapshot GameSnapshot::take() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    GameSnapshot s;
    s.gold = gd->m_nGold;
    s.gem = gd->m_nGem;
    for (int i = 0; i < gd->getCreatureDataInventorySize(); ++i) {
        const stInvenCharacterInfo* h = gd->getCreatureDataInventory(i);
        // The column order is a contract: hero() and dropHero() find a row by column 0, and a test
        // editing a row counts on the rest, for example column 2 for the level.
        s.heroes.push_back({h->nSequenceID, h->nTableID, h->nLevel, h->nEnchant, h->spell1, h->bParty ? 1 : 0,
                            h->equip.slot[0].nTableID, h->equip.slot[1].nTableID, h->equip.slot[2].nTableID});
    }
    for (int i = 0; i < gd->getItemInvenSize(); ++i) {
        const stInvenItemInfo* it = gd->getItemInvenData(i);
        s.items.push_back({it->nSequenceID, it->nTableID, it->nEnchant, it->nEnchantExp});
    }
    // Arrays compare column by column, so rows sort by sequence id first and a reordered inventory
    // still compares equal.
    std::sort(s.heroes.begin(), s.heroes.end());
    std::sort(s.items.begin(), s.items.end());
    // The party stays in slot order, so two heroes trading slots make the snapshots differ.
    for (int slot = 0; slot < 5; ++slot) s.party[slot] = gd->getPartyMemberID(0, slot);
    return s;
}

// The pointer leads into the vector, so edits through it change this snapshot; dropHero() can
// invalidate it.
std::array<int, 9>* GameSnapshot::hero(int seq) {
    for (auto& h : heroes)
        if (h[0] == seq) return &h;
    return nullptr;
}

std::array<int, 4>* GameSnapshot::item(int seq) {
    for (auto& it : items)
        if (it[0] == seq) return &it;
    return nullptr;
}

// The remaining rows keep their sorted order, and an id that is not held changes nothing.
void GameSnapshot::dropHero(int seq) {
    std::erase_if(heroes, [seq](const auto& h) { return h[0] == seq; });
}

void GameSnapshot::dropItem(int seq) {
    std::erase_if(items, [seq](const auto& it) { return it[0] == seq; });
}

std::ostream& operator<<(std::ostream& os, const GameSnapshot& s) {
    os << "gold " << s.gold << ", gem " << s.gem << ", party";
    for (int id : s.party) os << ' ' << id;
    os << "\nheroes:";
    for (const auto& h : s.heroes) {
        os << " [";
        for (int v : h) os << v << ' ';
        os << ']';
    }
    os << "\nitems:";
    for (const auto& it : s.items) os << " [" << it[0] << ' ' << it[1] << ' ' << it[2] << ' ' << it[3] << ']';
    return os;
}

bool barShowsGold() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* lobby = scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
    UITopStatus* bar = lobby ? lobby->getTopStatus() : nullptr;
    if (!bar || !bar->getGoldLabel()) return true;
    // Showing the state's value again changes nothing when the bar already shows it.
    const std::string shown = bar->getGoldLabel()->getString();
    bar->SetGold(static_cast<unsigned>(GameDataMgr::getInstance()->m_nGold));
    return bar->getGoldLabel()->getString() == shown;
}

namespace {

void collectItems(engine::Node* node, std::vector<engine::MenuItem*>& out) {
    // A hidden node ends the descent, so enabled items beneath it are left out too. A disabled
    // item is skipped itself, but its children are still searched.
    if (!node || !node->isVisible()) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node))
        if (item->isEnabled()) out.push_back(item);
    for (engine::Node* child : node->getChildren()) collectItems(child, out);
}

// Climbs the parent chain; with no running scene no node matches and the result is false.
bool inRunningScene(const engine::Node* node) {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    for (const engine::Node* n = node; n; n = n->getParent())
        if (n == scene) return true;
    return false;
}

}  // namespace

EnabledButtons::EnabledButtons(engine::Node* root) {
    collectItems(root, items_);
    // The references keep the pointers valid even if the tap's outcome tears down the screen that
    // owned the items.
    for (engine::MenuItem* item : items_) item->retain();
}

EnabledButtons::~EnabledButtons() {
    for (engine::MenuItem* item : items_) item->release();
}

std::vector<engine::MenuItem*> EnabledButtons::disabledNow() const {
    std::vector<engine::MenuItem*> out;
    // Items whose screen has left the running scene are passed over, since the player can no
    // longer reach them.
    for (engine::MenuItem* item : items_)
        if (inRunningScene(item) && !item->isEnabled()) out.push_back(item);
    return out;
}

}  // namespace vqtest

namespace vqtest {

ShopBalances ShopBalances::take() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    // The values follow the member order of ShopBalances; swapping two would still compile.
    return {gd->m_nStamina, gd->m_nFriendPoint, gd->m_nHeroInvenMax};
}

std::ostream& operator<<(std::ostream& os, const ShopBalances& b) {
    return os << "stamina " << b.stamina << ", friendship " << b.friendPoint << ", hero room " << b.heroRoom;
}

bool barShowsBalances() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* lobby = scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
    UITopStatus* bar = lobby ? lobby->getTopStatus() : nullptr;
    if (!bar) return true;
    const GameDataMgr* gd = GameDataMgr::getInstance();
    // Each label is shown again from the state: one that changes did not show it.
    const auto same = [](engine::LabelTTF* label, const std::function<void()>& show) {
        if (!label) return true;
        // Copied before show() runs, so the old text survives the label's update.
        const std::string shown = label->getString();
        show();
        return label->getString() == shown;
    };
    // The chain stops at the first label that changes, leaving the later ones unrefreshed; a
    // missing label counts as matching.
    return same(bar->getGoldLabel(), [&] { bar->SetGold(static_cast<unsigned>(gd->m_nGold)); }) &&
           same(bar->getGemLabel(), [&] { bar->SetGem(static_cast<unsigned>(gd->m_nGem)); }) &&
           same(bar->getStarLabel(), [&] { bar->SetStar(static_cast<unsigned>(gd->m_nStamina)); }) &&
           same(bar->getFriendShipLabel(),
                [&] { bar->setFriendShip(static_cast<unsigned>(gd->m_nFriendPoint)); });
}

}  // namespace vqtest
