// A stage whose table rows are missing ends as a data error, never as a clear: the popup stops the
// battle under it, the back key leaves it standing, and its OK goes back to the lobby unreported.
#include <gtest/gtest.h>

#include "battle/end/EndKit.h"
#include "core/GameEnums.h"

using namespace endtest;

namespace {

struct BrokenCase {
    const char* name;
    void (*breakTables)(TableMgr* t);
    int wave;  // the wave the error shows in; -1 where the stage has no waves
};

template <typename Map>
void eraseRow(Map& map, int key) {
    delete map[key];
    map.erase(key);
}

class BrokenStage : public ::testing::TestWithParam<BrokenCase> {};

}  // namespace

TEST_P(BrokenStage, EndsAsADataErrorAndItsOkLeavesUnreported) {
    const BrokenCase& c = GetParam();
    vqtest::Served<EndFixture> s;
    uikit::putString(GameMainLayer::kDataErrorText, "The stage data is broken");
    c.breakTables(stagetest::StageScenario::tables());
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(s.playWaves(
        l, [&] { return s.popupWith("The stage data is broken") != nullptr; }, 60.f));
    if (c.wave >= 0) EXPECT_EQ(s.gd()->getCurrentStageNumber(), c.wave);
    EXPECT_TRUE(s.h.director()->isPaused());
    // Nothing runs under the popup: no clear, no end, the clock stands; the back key leaves it up.
    const float clock = s.gd()->getPlayTime();
    s.h.advance(5.f);
    s.h.backKey();
    s.h.step();
    EXPECT_FLOAT_EQ(s.gd()->getPlayTime(), clock);
    EXPECT_NE(l->getGameState(), 6);
    EXPECT_TRUE(s.gd()->m_strBattleEndTag.empty());
    CustomPopup* popup = s.popupWith("The stage data is broken");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(l->getChildByTag(GameMainLayer::kTagPausePopup), nullptr);

    s.h.tapNode(popup->getOkItem());
    EXPECT_FALSE(s.h.director()->isPaused());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    EXPECT_TRUE(s.atLobby());
    s.pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
    EXPECT_EQ(s.server->count("gameend"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    StageEnd, BrokenStage,
    ::testing::Values(
        BrokenCase{"MissingStageRow", [](TableMgr* t) { eraseRow(t->m_mapStage, stagetest::kStage); }, -1},
        BrokenCase{"MissingSecondWaveRow",
                   [](TableMgr* t) { eraseRow(t->m_mapStageStep, stagetest::kSteps[1]); }, 1},
        BrokenCase{"FirstWaveOfUnknownEnemies",
                   [](TableMgr* t) { t->m_mapStageStep[stagetest::kSteps[0]]->nEnemy[0] = 999; }, 0}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

// A tower floor none of whose enemies can be built: the data error, and its OK ends the run as
// the tower's exit does.
TEST(BrokenTower, AFloorOfUnknownEnemiesEndsTheRunThroughTheLobbyExit) {
    vqtest::Served<EndFixture> s;
    uikit::putString(GameMainLayer::kDataErrorText, "The stage data is broken");
    stagetest::StageScenario::putTowerFloors(1, 999);  // no creature row
    s.gd()->m_nGameMode = 1;
    engine::Director::getInstance()->replaceScene(GameMainLayer::scene());
    s.h.step();
    GameMainLayer* l = stagetest::StageScenario::layer();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(s.runUntil([&] { return s.popupWith("The stage data is broken") != nullptr; }, 30.f))
        << l->getGameState() << " " << s.h.tree();
    EXPECT_TRUE(s.h.director()->isPaused());
    s.h.advance(3.f);
    EXPECT_TRUE(s.gd()->m_strBattleEndTag.empty()) << "no clear while the popup stands";
    s.h.tapNode(s.popupWith("The stage data is broken")->getOkItem());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_EXT1);
    ASSERT_TRUE(s.pump([&] { return s.server->count("ext1gameend") == 1; }));
    EXPECT_TRUE(s.atLobby());
}
