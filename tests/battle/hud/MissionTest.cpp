// Combo missions on a fake battle layer: the panel's course, a met mission paying its reward
// skill, the draw's preference for plight missions with their cool-downs and single use, the
// wave-start rule and the rows that count as no mission.

#include <gtest/gtest.h>

#include <cstdio>

#include "HudKit.h"
#include "battle/hud/UI_BattleMission.h"
#include "core/Rand48.h"
#include "engine/Menu.h"

using namespace engine;
using battletest::addUnit;
using battletest::hp;
using hudtest::HudFixture;

namespace {

constexpr const char* kPanelManifest = "Images/mission/panel_test.png\timage\t468x237\n";

TB_MISSION* addMission(int id, int type, int gem, int count, int step = 1, int threshold = 0, int weight = 0,
                       int coolDown = 0) {
    TB_MISSION* row = uikit::putRow(TableMgr::getInstance()->m_mapMission, id);
    row->nID = id;
    row->nType = type;
    row->nGem[0][0] = gem;
    row->nGem[0][1] = count;
    row->nStageStep = step;
    row->nThreshold = threshold;
    row->nWeight = weight;
    row->nCoolTime = coolDown;
    row->fSuccessDelay = 1.f;
    std::snprintf(row->szImage, sizeof(row->szImage), "Images/mission/panel_test.png");
    std::snprintf(row->szDesc, sizeof(row->szDesc), "Break %d", count);
    std::snprintf(row->szGoal, sizeof(row->szGoal), "goal %d", id);
    stMissionInfo info;
    info.nMissionID = id;
    info.nThreshold = threshold;
    info.nWeight = weight;
    info.nStageStep = step;
    info.nMissionType = type;
    GameDataMgr::getInstance()->pushMissionInfo(type, info);
    return row;
}

struct MissionFixture : HudFixture {
    UI_BattleMission* m = UI_BattleMission::getInstance();
    MissionFixture() : HudFixture(kPanelManifest) { m->init(); }
    static void setPlayTime(float t) { GameDataMgr::getInstance()->m_fPlayTime = t; }
    const TB_MISSION* current() const { return m->getCurrentMission(); }
};

}  // namespace

TEST(ComboMission, AMetMissionPopsItsBadgePaysItsRewardAndDrawsTheNext) {
    MissionFixture f;
    Creature* foe = addUnit(2, 50, {.hp = 1000});
    TB_SKILL* reward = battletest::addSkill(700, eSKILL_TYPE_ATTACK);
    reward->nValue = -300;
    addMission(1, eMISSIONTYPE_NORMAL, 2, 4)->nRewardSkill = 700;
    GameDataMgr::getInstance()->pushStageStepMission(1);

    for (int gem = 1; gem <= 6; ++gem) EXPECT_NE(f.m->getGemIcon(gem), nullptr) << gem;
    f.m->initClickMenu(&f.battle);
    f.m->resetMission(true);
    ASSERT_NE(f.current(), nullptr);
    Sprite* panel = f.m->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), f.root);
    EXPECT_EQ(panel->getZOrder(), UI_BattleMission::kPanelZ);
    EXPECT_EQ(panel->getPosition(), Point(360.f, 687.f));
    Node* frame = panel->getChildByTag(UI_BattleMission::kFrameTag);
    ASSERT_NE(frame, nullptr);
    Node* goal = frame->getChildByTag(UI_BattleMission::kGoalNodeTag);
    ASSERT_TRUE(goal && frame->getChildByTag(UI_BattleMission::kDescTag) &&
                frame->getChildByTag(UI_BattleMission::kGoalTextTag));
    EXPECT_EQ(goal->getChildrenCount(), 3u) << "the sign, the gem icon and the count";
    ASSERT_NE(panel->getChildByTag(UI_BattleMission::kClearTag), nullptr);
    EXPECT_EQ(HudFixture::played(69), 1);
    EXPECT_EQ(HudFixture::played(65), 1);
    EXPECT_EQ(f.m->getMissionState(), 1);
    f.h.advance(1.f);
    EXPECT_EQ(f.m->getMissionState(), 2);
    f.h.advance(1.2f);
    EXPECT_EQ(f.m->getMissionState(), 3);
    EXPECT_EQ(panel->getPosition(), Point(58.f, 592.f));
    EXPECT_FLOAT_EQ(panel->getScale(), 0.2f);

    // A tap on the corner enlarges the panel for 3 s.
    std::vector<Node*> menus = f.h.byType("Menu");
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0]->getChildrenCount(), 1u);
    f.h.tapNode(menus[0]->getChildren()[0]);
    EXPECT_EQ(f.m->getMissionState(), 4);
    f.h.advance(0.2f);
    EXPECT_EQ(panel->getPosition(), Point(360.f, 807.f));
    f.h.advance(3.1f);
    EXPECT_EQ(f.m->getMissionState(), 3);

    // The sequence's groups: a wrong colour and a short group do not count, four reds on combo 3 do.
    f.m->resetComboCheckData();
    f.m->checkCombo(1, 6, 1);
    f.m->checkCombo(2, 3, 2);
    EXPECT_FALSE(f.m->isDone());
    AudioEngine::getInstance()->clearCalls();
    f.m->checkCombo(2, 4, 3);
    EXPECT_TRUE(f.m->isDone());
    EXPECT_EQ(f.m->getMissionState(), UI_BattleMission::kMet);
    f.m->setMissionState(2);
    EXPECT_EQ(f.m->getMissionState(), UI_BattleMission::kMet) << "a met mission ignores state changes";
    f.h.advance(0.35f);
    EXPECT_EQ(panel->getPosition(), Point(58.f, 592.f)) << "the panel waits 0.4 s";
    f.h.advance(0.2f);
    EXPECT_EQ(panel->getPosition(), Point(360.f, 687.f));
    EXPECT_EQ(HudFixture::played(70), 0);
    f.h.advance(0.1f);
    EXPECT_EQ(HudFixture::played(70), 1) << "the badge pops 0.6 s after the check";
    EXPECT_EQ(HudFixture::played(22), 1);
    f.h.advance(0.75f);
    EXPECT_EQ(hp(foe), 1000);
    f.h.advance(0.1f);
    EXPECT_EQ(hp(foe), 700) << "the reward skill";
    EXPECT_FALSE(panel->isVisible());
    f.h.advance(1.05f);
    EXPECT_NE(f.m->getPanel(), panel) << "the next mission after the success delay";
    EXPECT_NE(f.m->getPanel(), nullptr);
    EXPECT_FALSE(f.m->isDone());
    f.m->resetComboCheckData();
    f.m->checkCombo(2, 9, 1);
    EXPECT_TRUE(f.m->isDone()) << "a normal mission may come again";
}

TEST(ComboMission, TheDrawPrefersPlightMissionsOncePerBattleAndCoolsThemDown) {
    MissionFixture f;
    GameDataMgr* gd = GameDataMgr::getInstance();
    addUnit(1, 1, {.hp = 1000});
    gd->setAddCurrentTeamHp(-700, 1);  // the team at 30 %
    addMission(10, eMISSIONTYPE_NORMAL, 1, 4);
    // Weight 0: taken on any roll above 0 (the walk takes the first mission whose running sum of
    // weights is below the roll).
    addMission(20, eMISSIONTYPE_TEAM_LOW_HP, 3, 4, 1, 50, 0, 20);
    gd->pushStageStepMission(1);
    gd->pushStageStepMission(1);  // two copies of each in the active lists
    Rand48::srand48(7);

    f.m->resetMission(false);
    ASSERT_NE(f.current(), nullptr);
    EXPECT_EQ(f.current()->nID, 20) << "the plight first";
    EXPECT_TRUE(f.m->checkUsedMissionIndex(20));
    EXPECT_FLOAT_EQ(f.m->getCoolTimeEnd(eMISSIONTYPE_TEAM_LOW_HP), 20.f);
    EXPECT_EQ(gd->getMissionSize(eMISSIONTYPE_TEAM_LOW_HP), 1) << "the pick left the list";

    f.setPlayTime(5.f);
    EXPECT_EQ(f.m->getMissionIndex(), 10) << "cooling: the normal list";
    EXPECT_EQ(gd->getMissionSize(eMISSIONTYPE_TEAM_LOW_HP), 1);
    // Cooled down, the second copy comes up, is dropped as given, and the normal mission follows.
    f.setPlayTime(30.f);
    EXPECT_EQ(f.m->getMissionIndex(), 10);
    EXPECT_EQ(gd->getMissionSize(eMISSIONTYPE_TEAM_LOW_HP), 0);

    // A team without maximum HP measures as healthy: no low-HP mission, nothing divides by 0.
    f.m->init();
    gd->pushStageStepMission(1);
    gd->initCreatureTeamHp(1);
    EXPECT_EQ(f.m->getMissionIndex(), 10);
    EXPECT_EQ(gd->getMissionSize(eMISSIONTYPE_TEAM_LOW_HP), 1);
}

TEST(ComboMission, OnlyAUsedPlightMissionLeftGivesNoMission) {
    MissionFixture f;
    GameDataMgr* gd = GameDataMgr::getInstance();
    Creature* a = addUnit(1, 1, {.hp = 1000});
    addUnit(1, 2, {.hp = 1000});
    a->getStCreature()->nState = eSTATE_CREATURE_DIE;
    addMission(30, eMISSIONTYPE_DEAD, 2, 4, 1, 1, 0);
    addMission(31, eMISSIONTYPE_DEAD, 2, 4, 1, 3, 0);  // needs three dead
    gd->pushStageStepMission(1);
    gd->pushStageStepMission(1);
    Rand48::srand48(7);
    f.m->resetMission(true);
    ASSERT_NE(f.current(), nullptr);
    EXPECT_EQ(f.current()->nID, 30);
    EXPECT_TRUE(f.m->checkUsedMissionIndex(30));
    f.setPlayTime(30.f);
    EXPECT_EQ(f.m->getMissionIndex(), 0) << "the second copy is dropped, not shown again";
    EXPECT_EQ(gd->getMissionSize(eMISSIONTYPE_DEAD), 2) << "only the three-dead missions are left";
}

TEST(ComboMission, WaveStartsKeepARecentMissionAndBadRowsAreNoMission) {
    MissionFixture f;
    GameDataMgr* gd = GameDataMgr::getInstance();
    addMission(40, eMISSIONTYPE_NORMAL, 4, 5);
    gd->pushStageStepMission(1);
    f.setPlayTime(12.f);
    f.m->resetMission(true);
    Sprite* first = f.m->getPanel();
    ASSERT_NE(first, nullptr);
    f.setPlayTime(17.f);
    f.m->resetMission(true);
    EXPECT_EQ(f.m->getPanel(), first) << "changed 5 s ago: kept";
    f.setPlayTime(27.f);
    f.m->resetMission(true);
    EXPECT_NE(f.m->getPanel(), first) << "changed 15 s ago: replaced";
    EXPECT_EQ(first->getParent(), nullptr);

    // Each goal gem from 0 to 6: 1..5 are the board's colours and make a mission its group meets;
    // the others are no mission.
    TB_MISSION* row = TableMgr::getInstance()->m_mapMission[40];
    const TB_MISSION good = *row;
    for (int gem = 0; gem <= 6; ++gem) {
        SCOPED_TRACE(gem);
        const bool colour = gem >= 1 && gem <= 5;
        f.m->init();
        row->nGem[0][0] = gem;
        f.m->resetMission(false);
        EXPECT_EQ(f.current() != nullptr, colour);
        f.m->resetComboCheckData();
        f.m->checkCombo(gem, 5, 1);
        EXPECT_EQ(f.m->isDone(), colour);
        *row = good;
    }
    // A panel name that leaves the assets: no mission, and no group completes anything.
    for (auto spoil :
         {+[](TB_MISSION* r) { std::snprintf(r->szImage, sizeof(r->szImage), "../panel.png"); }}) {
        f.m->init();
        spoil(row);
        f.m->resetMission(false);
        EXPECT_EQ(f.current(), nullptr);
        f.m->resetComboCheckData();
        f.m->checkCombo(6, 9, 1);
        f.m->checkCombo(0, 9, 1);
        EXPECT_FALSE(f.m->isDone());
        *row = good;
    }

    // Without a battle layer nothing is drawn.
    gd->setRefGamemainLayer(nullptr);
    f.m->resetMission(false);
    EXPECT_EQ(f.current(), nullptr);
}
