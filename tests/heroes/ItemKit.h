#pragma once
// Shared set-up of the equipment screen tests: on the hero kit's lobby, item rows of every kind, the
// enchant gold and experience tables, a held item inventory, and the loopback server answering the
// resyncs ("updateitem", "inventoryupdate") with the state the test says the server holds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/HeroRecords.h"
#include "heroes/HeroKit.h"
#include "lobby/ScreenKit.h"

namespace itemkit {

using lobbykit::Reply;

// Item table ids.
constexpr int kSword = 1;     // weapon, grade 3, ATT 30, one description line
constexpr int kAxe = 2;       // weapon, grade 4, ATT 50, two lines
constexpr int kMail = 3;      // armour, grade 3, DEF 20
constexpr int kRing = 4;      // accessory, grade 2, HP 100 and ATT 5
constexpr int kBand = 5;      // accessory, ATT 7 only
constexpr int kCharm = 6;     // accessory, DEF 9 only
constexpr int kBead = 7;      // accessory without stats
constexpr int kBlade = 8;     // weapon, grade 6
constexpr int kOdd = 9;       // kind 4
constexpr int kDagger = 10;   // weapon, grade 1
constexpr int kSpear = 11;    // weapon, grade 2
constexpr int kGrade0 = 12;   // weapon, grade 0
constexpr int kGrade11 = 13;  // weapon, grade 11

inline void putEquip(int id, int kind, int grade, int hp, int att, int def, const char* name,
                     const char* line1, const char* line2) {
    TB_EQUIP* row = uikit::putRow(TableMgr::getInstance()->m_mapEquip, id);
    row->nID = id;
    row->nKind = kind;
    row->nGrade = grade;
    row->nHP = hp;
    row->nATT = att;
    row->nDEF = def;
    uikit::setText(row->szText1, name);
    uikit::setText(row->szText2, "Images/lobby_ui/equip/item_star.png");
    uikit::setText(row->szText18, line1);
    uikit::setText(row->szText19, line2);
}

// Gold of enchant level L at grade g: 100 L + 10 g; the stat bonus of level L: 10 L %.
inline int goldOf(int level, int grade) { return 100 * level + 10 * grade; }

inline void putItemRows() {
    putEquip(kSword, 1, 3, 0, 30, 0, "Sword", "Sharp", "null");
    putEquip(kAxe, 1, 4, 0, 50, 0, "Axe", "Heavy", "Slow");
    putEquip(kMail, 2, 3, 0, 0, 20, "Mail", "null", "null");
    putEquip(kRing, 3, 2, 100, 5, 0, "Ring", "Shiny", "null");
    putEquip(kBand, 3, 2, 0, 7, 0, "Band", "Tight", "null");
    putEquip(kCharm, 3, 2, 0, 0, 9, "Charm", "Odd", "null");
    putEquip(kBead, 3, 2, 0, 0, 0, "Bead", "Plain", "null");
    putEquip(kBlade, 1, 6, 0, 80, 0, "Blade", "Rare", "null");
    putEquip(kOdd, 4, 1, 0, 0, 0, "Odd", "What", "null");
    putEquip(kDagger, 1, 1, 0, 10, 0, "Dagger", "Small", "null");
    putEquip(kSpear, 1, 2, 0, 20, 0, "Spear", "Long", "null");
    putEquip(kGrade0, 1, 0, 0, 5, 0, "Stick", "Bare", "null");
    putEquip(kGrade11, 1, 11, 0, 5, 0, "Relic", "Old", "null");
    for (int level = 1; level <= 10; ++level) {
        TB_ITEMENCHANTGOLD* gold = uikit::putRow(TableMgr::getInstance()->m_mapItemEnchantGold, level);
        for (int g = 1; g <= 10; ++g) gold->nGold[g - 1] = goldOf(level, g);
        for (int& bonus : gold->nBonus) bonus = 10 * level;
    }
    // Experience a material adds to a grade-3 base: grade 1 gives 30, grade 2 250, grade 3 100.
    TB_ITEMENCHANT* gain = uikit::putRow(TableMgr::getInstance()->m_mapItemEnchant, 3);
    gain->nValue[0] = 30;
    gain->nValue[1] = 250;
    gain->nValue[2] = 100;
    for (int t : {105, 114, 115,  116,  117,  120,  121,  122,  123,  125,  127,  129,  133,  134,  179,
                  180, 181, 5145, 5146, 5150, 5151, 5152, 5153, 5154, 5157, 5158, 5159, 5160, 5161, 5162})
        uikit::putString(t, ("T" + std::to_string(t)).c_str());
    uikit::putString(5155, "T5155 %d");
    uikit::putString(5156, "T5156 %d");
}

struct ItemSpec {
    int seq;
    int table;
    int enchant = 0;
    int exp = 0;
};

inline std::string itemsJson(const std::vector<ItemSpec>& items) {
    std::string out = R"({"returncode":1,"iteminven":[)";
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemSpec& s = items[i];
        out += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(s.seq) + R"(,"tableid":)" +
               std::to_string(s.table) + R"(,"enchant":)" + std::to_string(s.enchant) + R"(,"enchantexp":)" +
               std::to_string(s.exp) + "}";
    }
    return out + "]}";
}

// The hero inventory as an "inventoryupdate" reply, after `edit` on copies of the records.
inline std::string heroesJson(const std::function<void(stInvenCharacterInfo&)>& edit = {}) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    std::string out = R"({"returncode":1,"inventorydata":[)";
    for (int i = 0; i < gd->getCreatureDataInventorySize(); ++i) {
        stInvenCharacterInfo h = *gd->getCreatureDataInventory(i);
        if (edit) edit(h);
        out += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(h.nSequenceID) + R"(,"tableid":)" +
               std::to_string(h.nTableID) + R"(,"level":)" + std::to_string(h.nLevel) + R"(,"spell1":)" +
               std::to_string(h.spell1) + R"(,"spell2":)" + std::to_string(h.spell2);
        for (int s = 0; s < 3; ++s)
            out += ",\"equipid" + std::to_string(s + 1) + "\":" + std::to_string(h.equip.slot[s].nTableID) +
                   ",\"equipenchant" + std::to_string(s + 1) +
                   "\":" + std::to_string(h.equip.slot[s].nEnchant) + ",\"equipenchantexp" +
                   std::to_string(s + 1) + "\":" + std::to_string(h.equip.slot[s].nEnchantExp);
        out += "}";
    }
    return out + "]}";
}

class ItemKit : public herokit::HeroKit {
protected:
    void serverSetUp() override {
        // The server's threads may still answer while the fixture goes: they hold the state themselves.
        std::shared_ptr<Served> served = m_served;
        server.on("updateitem", [served](const vqtest::GameServer::Request&) {
            std::lock_guard<std::mutex> lock(served->lock);
            return Reply::json(served->items).after(served->itemsDelay);
        });
        server.on("inventoryupdate", [served](const vqtest::GameServer::Request&) {
            std::lock_guard<std::mutex> lock(served->lock);
            return Reply::json(served->heroes).after(served->heroesDelay);
        });
        itemServerSetUp();
    }
    virtual void itemServerSetUp() {}
    void heroSetUp() override {
        putItemRows();
        uikit::putSound(22, "sound/fx_22.ogg");
        uikit::putSound(25, "sound/fx_25.ogg");
        for (int t = 5000; t <= 5009; ++t) uikit::putString(t, ("T" + std::to_string(t)).c_str());
        itemSetUp();
    }
    virtual void itemSetUp() {}

    // The held items, and what the server's "updateitem" answers from now on.
    void setItems(const std::vector<ItemSpec>& items) {
        GameDataMgr* gd = gd_();
        gd->initItemInvenData();
        for (const ItemSpec& s : items) {
            auto* item = new stInvenItemInfo();
            item->nSequenceID = s.seq;
            item->nTableID = s.table;
            item->nEnchant = s.enchant;
            item->nEnchantExp = s.exp;
            if (const TB_EQUIP* row = findInIntMap(TableMgr::getInstance()->m_mapEquip, s.table)) {
                item->nKind = row->nKind;
                item->nGrade = row->nGrade;
            }
            gd->setItemInvenData(item);
        }
        serveItems(items);
    }
    void serveItems(const std::vector<ItemSpec>& items, std::chrono::milliseconds delay = {}) {
        std::lock_guard<std::mutex> lock(m_served->lock);
        m_served->items = itemsJson(items);
        m_served->itemsDelay = delay;
    }
    void serveHeroes(const std::function<void(stInvenCharacterInfo&)>& edit = {},
                     std::chrono::milliseconds delay = {}) {
        const std::string reply = heroesJson(edit);
        std::lock_guard<std::mutex> lock(m_served->lock);
        m_served->heroes = reply;
        m_served->heroesDelay = delay;
    }
    static GameDataMgr* gd_() { return GameDataMgr::getInstance(); }
    static stInvenCharacterInfo* hero(int seq) { return gd_()->getCreatureDataInventorybySequenceID(seq); }
    static void wear(int seq, int slot, int table, int enchant = 0, int exp = 0) {
        if (stInvenCharacterInfo* h = hero(seq)) h->equip.slot[slot - 1] = {table, enchant, exp};
    }

    // The screen of type T in the lobby's content, after switching to `tab`.
    template <class T>
    T* openTab(int tab, const char* type) {
        // The main tab between two visits: a switch to the tab already shown changes nothing.
        if (lobby()->getCurrTab() == tab) {
            lobby()->changeContentLayerWithMenuIndex(1, -1);
            h.frames(2);
        }
        lobby()->changeContentLayerWithMenuIndex(tab, -1);
        h.frames(2);
        return screen<T>(type);
    }
    template <class T>
    T* screen(const char* type) const {
        for (engine::Node* n : h.byType(type)) return dynamic_cast<T*>(n);
        return nullptr;
    }
    // Every label text under a node, for containment checks.
    static bool has(engine::Node* root, const std::string& text) { return screenkit::hasText(root, text); }
    size_t countOf(const std::string& tag) const { return server.count(tag); }

    // What the server answers the resyncs with.
    struct Served {
        std::mutex lock;
        std::string items = itemsJson({});
        std::string heroes = R"({"returncode":0})";
        std::chrono::milliseconds itemsDelay{0};
        std::chrono::milliseconds heroesDelay{0};
    };
    std::shared_ptr<Served> m_served = std::make_shared<Served>();
};

}  // namespace itemkit
