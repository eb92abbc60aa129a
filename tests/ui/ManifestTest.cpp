// Every picture name the code composes from a pattern is listed in the asset manifest, for every
// value the pattern takes. A screen that composes picture names adds its patterns to the table.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/AssetManifest.h"
#include "engine/PropertyList.h"
#include "ui/WidgetKit.h"

namespace {

struct Pattern {
    const char* pattern;                      // one "%d" or "%s", or none for a fixed name
    std::vector<std::pair<int, int>> ranges;  // inclusive; empty for a fixed name or a word list
    std::vector<const char*> words = {};      // the values of a "%s"
    const char* kind = "image";
};

const Pattern kPatterns[] = {
    // Grade badges of the hero cards (grades 1..10; kind 2 has its own picture).
    {"Images/lobby_ui/lobby/main_star%d.png", {{1, 10}}},
    {"Images/lobby_ui/lobby/main_star6_kelvor.png", {}},
    // Extra-slot badges of the equipment slot.
    {"Images/lobby_ui/equip/item_slot_%d.png", {{1, 10}}},
    // The currency caption by language.
    {"Images/lobby_ui/shop/store_text_krw.png", {}},
    {"Images/lobby_ui/shop/store_text_yen.png", {}},
    {"Images/lobby_ui/shop/store_text_usd.png", {}},
    // Battle HUD: card frames and skill-name backdrops by attribute, mission gem icons, emoticon and
    // spell sheets.
    {"Images/play/skillframe/gem_%s_1.png", {}, {"b", "r", "y", "g"}},
    {"Images/skill_name/play_skillpopup_%sbg.png", {}, {"blue", "red", "yellow", "green"}},
    {"Images/mission/%s.png", {}, {"blue", "red", "yellow", "green", "purple", "turn"}},
    {"Images/emotion/emoticon_%d.plist", {{2, 2}, {8, 9}}, {}, "frames"},
    {"Images/fx/spell/activespell.plist", {}, {}, "frames"},
    {"Images/fx/hpbar/hpbar.plist", {}, {}, "frames"},
    // The friends popup's and the visit popup's localised buttons, tabs and stamps.
    {"Images/lobby_ui/friend/%s_jp.png",
     {},
     {"friend_tab01_01", "friend_tab01_02", "friend_tab02_01", "friend_tab02_02", "friend_tab03_01",
      "friend_tab03_02", "friend_tab04_01", "friend_tab04_02", "friend_btn_visit_01", "friend_btn_visit_02",
      "friend_btn_del_01", "friend_itemslot_01", "icon_take", "main_btn_friend_01", "main_btn_friend_02"}},
    // The stamped letters of a top-kind hero's draw show, by language.
    {"Images/lobby_ui/shop/in_txt_kelvor%02d.png", {{2, 10}}},
    {"Images/lobby_ui/shop/in_txt_kelvor%02d_jp.png", {{2, 10}}},
    {"Images/fx/ui_fx/summonhero_%s.plist", {}, {"gold", "silver", "cardglow"}, "frames"},
    // The enchant result's stat marks and the sort direction of the growth screens, by language.
    {"Images/lobby_ui/enchant/grow_%s.png", {}, {"atk", "def", "hp", "atk_jp", "def_jp", "hp_jp"}},
    {"Images/lobby_ui/hero/select_sell/warrior_btn_%s_01.png", {}, {"ascend", "descend"}},
    {"Images/lobby_ui/hero/select_sell/warrior_btn_%s_01_jp.png", {}, {"ascend", "descend"}},
    // The soul-dungeon roster's card animations.
    {"Images/lobby_ui/grave/loser_icon_standby%02d.png", {{1, 4}}},
    {"Images/lobby_ui/grave/loser_icon_battle%02d.png", {{1, 6}}},
    // The tower ready screen's grade badges, by language.
    {"Images/lobby_ui/battle/ready/eternal_ready_level0%d.png", {{1, 9}}},
    {"Images/lobby_ui/battle/ready/eternal_ready_level0%d_jp.png", {{1, 9}}},
    // The PvP ready screen's grade badges, by language.
    {"Images/lobby_ui/battle/pvp/fight_ready_level0%d.png", {{1, 9}}},
    {"Images/lobby_ui/battle/pvp/fight_ready_level0%d_jp.png", {{1, 9}}},
};

std::vector<std::string> namesOf(const Pattern& p) {
    std::vector<std::string> names;
    for (const char* word : p.words) {
        char name[256];
        std::snprintf(name, sizeof name, p.pattern, word);
        names.emplace_back(name);
    }
    if (!p.words.empty()) return names;
    if (p.ranges.empty()) return {p.pattern};
    for (const auto& [first, last] : p.ranges) {
        for (int v = first; v <= last; ++v) {
            char name[256];
            std::snprintf(name, sizeof name, p.pattern, v);
            names.emplace_back(name);
        }
    }
    return names;
}

}  // namespace

TEST(ProjectManifest, ListsEveryComposedPictureName) {
    engine::AssetManifest* manifest = engine::AssetManifest::getInstance();
    manifest->loadFromString(uikit::projectManifest());
    ASSERT_GT(manifest->size(), 0u);
    for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.pattern);
        for (const std::string& name : namesOf(p)) {
            const engine::AssetEntry* entry = manifest->find(name);
            ASSERT_NE(entry, nullptr) << name << " is not in assets/manifest.tsv";
            EXPECT_TRUE(entry->isKind(p.kind)) << name;
        }
    }
}

// Screens built apart list their own assets; one asset listed twice could carry two shapes.
TEST(ProjectManifest, ListsEachAssetOnce) {
    std::istringstream lines(uikit::projectManifest());
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string name = line.substr(0, line.find('\t'));
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
    }
    EXPECT_GT(seen.size(), 0u);
}

// A creature's action names one file as both its frame sheet and its animation list (the sheet
// column plus ".plist" is the list column), so that file must give the frames and the four facings
// of the action, or the unit stands still.
TEST(ProjectManifest, GivesEveryTableCreatureItsAnimations) {
    engine::AssetManifest* manifest = engine::AssetManifest::getInstance();
    manifest->loadFromString(uikit::projectManifest());
    std::ifstream in(std::string(VQ_SOURCE_DIR) + "/data/tb_animation.csv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);  // header
    // Action name, list column, sheet column (columns after id, name, portrait).
    const struct {
        const char* action;
        size_t list, sheet;
    } kActions[] = {{"idle", 3, 4}, {"walk", 5, 6}, {"attack", 7, 8}, {"hurt", 9, 10}, {"magi", 11, 12}};
    int checked = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> cols = engine::AssetManifest::split(line, ",");
        ASSERT_EQ(cols.size(), 13u) << line;
        for (const auto& a : kActions) {
            if (cols[a.sheet] == "NULL") continue;
            const std::string plist = cols[a.sheet] + ".plist";
            SCOPED_TRACE(plist);
            ASSERT_EQ(cols[a.list], plist);
            engine::PlistValue root;
            ASSERT_TRUE(engine::PropertyList::loadFile(plist, &root)) << "not in assets/manifest.tsv";
            const engine::PlistValue& frames = root["frames"];
            ASSERT_TRUE(frames.isDict());
            for (const char* facing : {"_sw", "_wn", "_ne", "_es"}) {
                const engine::PlistValue& anim = root["animations"][std::string(a.action) + facing];
                ASSERT_GT(anim["frames"].size(), 0u) << a.action << facing;
                for (size_t i = 0; i < anim["frames"].size(); ++i)
                    EXPECT_TRUE(frames.has(anim["frames"].at(i)["spriteframe"].asString()));
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
