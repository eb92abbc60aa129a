// Every picture name the code composes from a pattern is listed in the asset manifest, for every
// value the pattern takes. A screen that composes picture names adds its patterns to the table.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/AssetManifest.h"
#include "ui/WidgetKit.h"

namespace {

struct Pattern {
    const char* pattern;                      // one "%d", or none for a fixed name
    std::vector<std::pair<int, int>> ranges;  // inclusive; empty for a fixed name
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
};

std::vector<std::string> namesOf(const Pattern& p) {
    if (p.ranges.empty()) return {p.pattern};
    std::vector<std::string> names;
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
            EXPECT_TRUE(entry->isKind("image")) << name;
        }
    }
}
