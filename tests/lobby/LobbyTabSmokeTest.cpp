// Every tab of the lobby opened headless from a fresh logged-in lobby: the tab it lands on, and
// that no tab leaves the director paused, the switch locked or the loading overlay up. A row whose
// screen is built also names the screen's root type and background picture.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "support/LobbyTabs.h"

namespace {

using lobbytabs::kRows;
using lobbytabs::TabRow;

// No tab may leave the lobby stuck.
// A sprite of the screen, or the screen's root itself when it is the background sprite.
bool hasBackground(const vqtest::EngineHarness& h, const char* rootType, const char* path) {
    std::vector<engine::Node*> sprites = h.byType("Sprite");
    for (engine::Node* n : h.byType(rootType)) sprites.push_back(n);
    for (engine::Node* n : sprites) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->getTexture() && s->getTexture()->getPath().find(path) != std::string::npos) return true;
    }
    return false;
}

// The quest tab's screen is built from the "questlist" reply.
class QuestListServed : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        server.on("questlist", [](const vqtest::GameServer::Request&) {
            return lobbykit::Reply::json(vqtest::kQuestList);
        });
    }
};
class LobbyTabSmoke : public QuestListServed, public ::testing::WithParamInterface<TabRow> {};
using LobbyTabSequence = QuestListServed;

}  // namespace

TEST_P(LobbyTabSmoke, OpensFromAFreshLobby) {
    const TabRow& row = GetParam();
    row.args(gd());
    lobby()->changeContentLayerWithMenuIndex(row.tab, row.sub);
    h.frames(3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(lobby()->getCurrTab(), row.expectedTab);
    expectFree(lobby(), row.name);
    if (row.built && row.rootType) {
        EXPECT_FALSE(h.byType(row.rootType).empty()) << row.rootType;
        if (row.background) {
            EXPECT_TRUE(hasBackground(h, row.rootType, row.background)) << row.background;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTab, LobbyTabSmoke, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TabRow>& info) {
                             return std::to_string(info.param.tab) + "_" + info.param.name;
                         });

// All tabs one after the other on one lobby, then the back key.
TEST_F(LobbyTabSequence, EveryTabInOneSequenceThenTheBackKey) {
    for (const TabRow& row : kRows) {
        row.args(gd());
        lobby()->changeContentLayerWithMenuIndex(row.tab, row.sub);
        h.frames(2);
        ASSERT_TRUE(settle()) << row.name;
        ASSERT_NE(lobby(), nullptr) << row.name;
        expectFree(lobby(), row.name);
    }
    EXPECT_EQ(lobby()->getCurrTab(), 33);
    h.backKey();
    h.frames(3);
    ASSERT_TRUE(settle());
    ASSERT_NE(lobby(), nullptr);
    expectFree(lobby(), "back key");
}
