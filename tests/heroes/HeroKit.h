/*
 * Fills the table and game data singletons with a fixed set of rows, heroes and party, and gives
 * the tests ways to read back what the screens did with them. HeroKit hooks into the lobby set-up
 * through beforeLobby(), which puts the table rows first, then the heroes, party and money, and
 * calls heroSetUp() last so that a derived kit can add to or change any of it. After that a test
 * acts on the lobby and checks captions, the bodies the loopback server received, and the recorded
 * Java calls. The tables and game data are shared singletons, so a test that changes a row changes
 * it for everything that reads it.
 */
#pragma once
// Shared set-up of the hero tab tests: a logged-in lobby (loopback server) whose hero inventory
// and party are replaced by a small fixture, with the creature, skill, group, evolution, level
// and price rows the hero screens read, and every refusal text as "T<number>".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HeroRecords.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "heroes/HeroPopup.h"
#include "heroes/InventoryMgr.h"
#include "lobby/LobbyKit.h"

namespace herokit {

using lobbykit::Reply;

// Creature table ids of the fixture, with their families.
constexpr int kKnight = 10;   // family 1, class 1, grade 3, groups 1 and 2, evolves to 11
constexpr int kMage = 11;     // family 2, class 3
constexpr int kArcher = 12;   // family 3, class 7
constexpr int kKnight2 = 13;  // family 1 again
constexpr int kDragon = 20;   // family 4, class 9, grade 6
constexpr int kRebirthPrice = 1000;
constexpr int kExtendPrice = 30;

// The name is built from the id, so kArcher is shown as "Hero12", which the sale confirmation test
// compares. Each creature gets skill groups 1 and 2, so putRows() also has to supply those groups
// and their six skills.
inline void putCreature(int id, int family, int cls, int grade, int evolveTo) {
    TB_CREATURE* row = uikit::putRow(TableMgr::getInstance()->m_mapCreature, id);
    row->nID = id;
    uikit::setText(row->szSubTitle, "Sir");
    uikit::setText(row->szName, ("Hero" + std::to_string(id)).c_str());
    row->nFamily = family;
    row->nClass = cls;
    row->nGrade = grade;
    row->nEvolveTo = evolveTo;
    row->nAttribute = 1;
    row->nCardKind = 1;
    row->nSkillGroup[0] = 1;
    row->nSkillGroup[1] = 2;
    row->fAttackSpeed = 75.f;
}

inline void putSkill(int id) {
    TB_SKILL* row = uikit::putRow(TableMgr::getInstance()->m_mapSkill, id);
    row->nID = id;
    uikit::setText(row->szName, ("Skill" + std::to_string(id)).c_str());
    uikit::setText(row->szIcon, "Images/lobby_ui/hero/mask01.png");
    uikit::setText(row->szDesc, "desc");
}

inline void putGroup(int id, int a, int b, int c) {
    TB_SKILLGROUP* row = uikit::putRow(TableMgr::getInstance()->m_mapSkillGroup, id);
    row->nSkillA[0] = a;
    row->nSkillA[1] = b;
    row->nSkillA[2] = c;
}

// Prices are read from m_mapRandom by row id, so a price exists for a test only once its row is
// put here.
inline void putPrice(int id, int price) {
    uikit::putRow(TableMgr::getInstance()->m_mapRandom, id)->nPrice = price;
}

inline void putTexts() {
    for (int t : {97,   98,   99,   100,  101,  102,  103,  104,  106,  107,  108,  146,  147,
                  5010, 5011, 5012, 5013, 5016, 5017, 5018, 5019, 5020, 5021, 5022, 5023, 5024,
                  5025, 5026, 5027, 5028, 5031, 5032, 5033, 5042, 5043, 5208, 5209, 5210, 5212})
        uikit::putString(t, ("T" + std::to_string(t)).c_str());
    // These four carry a number, so a test sees the text with the price filled in: "T5014 %d" with
    // 1000 is shown as "T5014 1000".
    uikit::putString(5014, "T5014 %d");
    uikit::putString(5015, "T5015 %d");
    uikit::putString(5193, "T5193 %d");
    uikit::putString(5194, "T5194 %d");
}

inline void putRows() {
    putCreature(kKnight, 1, 1, 3, kMage);
    putCreature(kMage, 2, 3, 3, 0);
    putCreature(kArcher, 3, 7, 3, 0);
    putCreature(kKnight2, 1, 1, 3, 0);
    putCreature(kDragon, 4, 9, 6, 0);
    for (int s = 1001; s <= 1006; ++s) putSkill(s);
    putGroup(1, 1001, 1002, 1003);
    putGroup(2, 1004, 1005, 1006);
    TB_EVOLUTION* evo = uikit::putRow(TableMgr::getInstance()->m_mapEvolution, 3);
    evo->nSoulStone[0] = 10;
    evo->nSoulStone[1] = 20;
    evo->nSoulStone[2] = 0;
    evo->nSoulStone[3] = 40;
    // Experience grows by 100 a level, from 100 at level 1 to 3000 at level 30, the highest level
    // the hero tests give a hero.
    for (int level = 1; level <= 30; ++level)
        uikit::putRow(TableMgr::getInstance()->m_mapExp, level)->nExp[0] = level * 100;
    putPrice(HeroPopup::kRebirthPriceRow, kRebirthPrice);
    putPrice(200, kExtendPrice);
    putTexts();
}

// The defaults let a test write only the two ids: {101, kKnight} is a level 5, grade 3 hero
// without enchant. The grade here belongs to the record and is separate from the creature row, so
// {105, kDragon} has grade 3 in its record although its row says 6.
struct HeroSpec {
    int seq;
    int table;
    int level = 5;
    int enchant = 0;
    int grade = 3;
};

// The inventory and current party, replaced (party ids by slot, 0 empty).
inline void setHeroes(const std::vector<HeroSpec>& heroes, std::vector<int> party) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Emptying the inventory first means a test can call this again in a loop and keep no hero of
    // the round before. Pointers to earlier records should be looked up again afterwards.
    gd->initInventoryData();
    for (const HeroSpec& s : heroes) {
        auto* h = new stInvenCharacterInfo();
        h->nSequenceID = s.seq;
        h->nTableID = s.table;
        h->nLevel = s.level;
        h->nEnchant = s.enchant;
        h->nGrade = s.grade;
        h->nCardKind = 1;
        h->spell1 = 1001;
        h->spell2 = 1004;
        // A table id of -1 marks the third equipment slot as locked, while 0 means unlocked and
        // empty.
        h->equip.slot[2].nTableID = -1;
        gd->setCreatureDataInventory(h);
    }
    gd->initPartyData();
    // The party is taken by value so that it can be padded here: {101, 102} becomes {101, 102, 0,
    // 0, 0}, and all five slots are then written.
    party.resize(5, 0);
    for (int slot = 0; slot < 5; ++slot) gd->setPartyMemberID(0, party[slot], slot);
}

// Sequence ids run from 1000 and the creatures alternate: three heroes are 1000 archer, 1001 mage,
// 1002 archer. Zero or a negative count gives an empty list.
inline std::vector<HeroSpec> manyHeroes(int n) {
    std::vector<HeroSpec> v;
    for (int i = 0; i < n; ++i) v.push_back({1000 + i, i % 2 ? kMage : kArcher});
    return v;
}

class HeroKit : public lobbykit::LobbyKit {
protected:
    void beforeLobby() override {
        putRows();
        // Heroes 101 and 104 share family 1, which the family clash cases rely on, and 103 to 105
        // stay outside the party.
        setHeroes({{101, kKnight}, {102, kMage}, {103, kArcher}, {104, kKnight2}, {105, kDragon}},
                  {101, 102});
        gd()->m_nGold = 5000;
        gd()->m_nGem = 100;
        gd()->m_nHeroInvenMax = 50;
        heroSetUp();
    }
    virtual void heroSetUp() {}

    HeroPopup* popup() const {
        // Only direct children of the lobby are searched. Null means no lobby or no open popup, so
        // tests also use this to check that a popup has closed.
        return lobby() ? dynamic_cast<HeroPopup*>(lobby()->getChildByTag(HeroPopup::kTag)) : nullptr;
    }
    // The menu item a caption text sits on.
    engine::MenuItem* itemWithCaption(const std::string& text) const {
        // The tap target is the label's parent. The result is null when the text is not shown or
        // sits on something other than a menu item, so callers can assert on it.
        engine::Node* label = h.firstByText(text);
        return label ? dynamic_cast<engine::MenuItem*>(label->getParent()) : nullptr;
    }
    bool shows(const std::string& text) const { return h.firstByText(text) != nullptr; }
    // The ids of a "sellcardid" array, comma-separated, whatever the layout.
    static std::string sellIds(const std::string& body) {
        const size_t at = body.find("\"sellcardid\"");
        // "absent" tells a missing key apart from an empty array, which gives an empty string.
        if (at == std::string::npos) return "absent";
        const size_t open = body.find('[', at), close = body.find(']', at);
        std::string ids;
        // Only digits and commas are kept, so [103, 104] with any spacing becomes "103,104".
        for (char ch : body.substr(open + 1, close - open - 1))
            if ((ch >= '0' && ch <= '9') || ch == ',') ids += ch;
        return ids;
    }
    // The body of the last request of `tag`.
    std::string lastBody(const std::string& tag) const {
        auto requests = server.requestsOf(tag);
        // With no request of this tag the body is empty, and bodyHas() then fails for any piece
        // that has text.
        return requests.empty() ? std::string() : requests.back().body;
    }
    // The first id is the leader's and the others follow in slot order. The bars are separators
    // for bodyHas() and are not expected in the body; the single space after each colon is.
    static std::string partyBody(int a, int b, int c, int d, int e) {
        return "\"readerid\": " + std::to_string(a) + "|\"team1id\": " + std::to_string(b) +
               "|\"team2id\": " + std::to_string(c) + "|\"team3id\": " + std::to_string(d) +
               "|\"team4id\": " + std::to_string(e);
    }
    // Whether every "|"-separated piece of `expected` is in `body`.
    static bool bodyHas(const std::string& body, const std::string& expected) {
        // Each piece is searched on its own, so the order of the fields in the body does not
        // matter. For "x|y" the first round looks for x and moves past the bar, and the second
        // finds no further bar, looks for y and stops.
        size_t from = 0;
        while (from <= expected.size()) {
            const size_t bar = expected.find('|', from);
            const std::string piece =
                expected.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            if (body.find(piece) == std::string::npos) return false;
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        return true;
    }
    // Counts the calls of one Java method by their first argument, usually an event name. Calls
    // without arguments are skipped before at(0) is reached.
    int javaCalls(const char* method, const std::string& arg) const {
        int n = 0;
        for (const auto& c : platform::JniHelper::getInstance()->callsOf(method))
            if (!c.args.empty() && c.args.at(0).s == arg) ++n;
        return n;
    }
};

}  // namespace herokit
