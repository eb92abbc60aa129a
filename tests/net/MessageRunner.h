#pragma once
// A table-driven runner of the game messages: each case answers one request of its tag through the
// client's own dispatch (a recorded transport, no network) with a reply fixture, then checks the
// popup it opened, the game state it changed and the tags its handler sent next, in order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "net/NetKit.h"
#include "support/RecordingTransport.h"

namespace msgkit {

struct Case {
    const char* name;
    const char* tag;
    std::string reply;
    std::vector<std::string> sent;      // tags the handler posted, in order
    std::string popup = {};             // text of the one new popup on the screen; empty: none
    std::function<void()> before = {};  // the state the case starts from (may be empty)
    std::function<void()> check = {};   // the expected changes (may be empty)
};

// A reply refused with `code`: {"returncode":code` + `members` + `}, the popup it shows and the checks
// that nothing it carries was taken.
inline Case refusal(const char* name, const char* tag, int code, const std::string& members,
                    std::string popup, std::function<void()> check, std::function<void()> before = {}) {
    return {name,
            tag,
            R"({"returncode":)" + std::to_string(code) + members + "}",
            {},
            std::move(popup),
            std::move(before),
            std::move(check)};
}

// Texts of the handlers' popups and grants: "T<n>", the grant texts "T<n> %d".
inline void putTexts() {
    for (int n : {5014, 5018, 5041, 5042, 5043, 5044, 5045, 5046, 5047, 5049, 5050,
                  5051, 5052, 5053, 5054, 5055, 5056, 5057, 5058, 5069, 5070, 5346}) {
        static std::vector<std::string> keep;
        keep.push_back("T" + std::to_string(n));
        uikit::putString(n, keep.back().c_str());
    }
    static const char* grants[] = {"T5059 %d", "T5060 %d", "T5061 %d", "T5062 %d", "T5063 %d",
                                   "T5064 %d", "T5065 %d", "T5066 %d", "T5067 %d", "T5068 %d"};
    for (int i = 0; i < 10; ++i) uikit::putString(5059 + i, grants[i]);
}

// Creature 100 (grade 3) and 200 (grade 5); equipment 1 weapon, 2 armour, 3 accessory.
inline void putTables() {
    TableMgr* t = TableMgr::getInstance();
    for (const auto& [id, grade] : {std::pair{100, 3}, std::pair{200, 5}}) {
        TB_CREATURE* c = uikit::putRow(t->m_mapCreature, id);
        c->nID = id;
        c->nCardKind = 1;
        c->nGrade = grade;
    }
    for (int id = 1; id <= 3; ++id) {
        TB_EQUIP* e = uikit::putRow(t->m_mapEquip, id);
        e->nID = id;
        e->nKind = id;
        e->nGrade = 1;
        e->nATT = id == 1 ? 10 : 0;
        e->nDEF = id == 2 ? 10 : 0;
    }
}

inline std::string hero(int seq, int table) {
    return R"({"id":)" + std::to_string(seq) + R"(,"tableid":)" + std::to_string(table) + R"(,"level":2})";
}
inline std::string item(int seq, int table) {
    return R"({"id":)" + std::to_string(seq) + R"(,"tableid":)" + std::to_string(table) + "}";
}

struct Runner {
    netkit::Fixture f;
    vqtest::RecordingTransport t;

    explicit Runner(bool lobby = false) : f(lobby) {
        putTexts();
        putTables();
    }

    // Sends a request of `tag`, answers it with `reply` and gives the tags posted meanwhile.
    std::vector<std::string> answer(const std::string& tag, const std::string& reply) {
        const size_t first = t.size();
        f.http->SendRequest("{}", tag);
        t.reply(first, reply);
        const std::vector<std::string> all = t.tags();
        return std::vector<std::string>(all.begin() + static_cast<long>(first) + 1, all.end());
    }

    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.before) c.before();
            const int popups = f.popupCount();
            EXPECT_EQ(answer(c.tag, c.reply), c.sent);
            if (c.popup.empty()) {
                EXPECT_EQ(f.popupCount(), popups);
            } else {
                EXPECT_EQ(f.popupCount(), popups + 1);
                EXPECT_TRUE(f.popupShows(c.popup));
            }
            if (c.check) c.check();
        }
    }
};

inline GameDataMgr* gd() { return GameDataMgr::getInstance(); }

}  // namespace msgkit
