// The 2x overlay's creature panels and the battlefield's wave build on a running stage battle.
#include <gtest/gtest.h>

#include "battle/combat/AddCreature.h"
#include "battle/scene/InGameAutoModeLayer.h"
#include "battle/scene/PvpCreatureInfo.h"
#include "battle/scene/StageKit.h"
#include "battle/scene/ViewBattleboard.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace stagetest;

namespace {

// Starts the stage battle and steps it until game state 3, for at most 10 seconds, so each test
// here begins on a running battle. A constructor cannot use gtest's fatal ASSERT macros, so a
// failed start is recorded and the test body still runs.
struct OverlayFixture : StageFixture {
    GameMainLayer* l = nullptr;
    OverlayFixture() {
        l = start();
        EXPECT_NE(l, nullptr);
        // The lambda checks the pointer again because the expectation above does not stop the
        // constructor.
        EXPECT_TRUE(runUntil([&] { return l && l->getGameState() == 3; }, 10.f));
    }
    // Counts the filled panel slots of one side. An empty slot is null, and each comparison adds 0
    // or 1 to the sum.
    static int panels(InGameAutoModeLayer* o, bool ally) {
        int n = 0;
        for (int i = 0; i < InGameAutoModeLayer::kPanels; ++i)
            n += (ally ? o->getAllyPanel(i) : o->getEnemyPanel(i)) != nullptr;
        return n;
    }
};

}  // namespace

// Follows one battle through the overlay's life: on, mirrored events, off, and on again with a
// notice still running.
TEST(StageOverlay, TheTwoTimesModeShowsBothSidesAndMirrorsHitsDeathsAndCards) {
    vqtest::Served<OverlayFixture> s;
    ASSERT_NE(s.l->get2xSwitch(), nullptr);
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 0u);
    // The tap moves the switch from index 0 to 1 and the overlay exists at once. What takes time
    // is its slide, during which the switch is disabled.
    s.h.tapNode(s.l->get2xSwitch());
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 1u);
    InGameAutoModeLayer* o = s.l->getInGameAutoModeLayer();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(s.gd()->m_bNonePuzzleActive);
    EXPECT_FALSE(s.l->get2xSwitch()->isEnabled()) << "the switch waits for the slide";
    // One second outlasts the slide, so the switch accepts taps again and the panels can be
    // counted.
    s.h.advance(1.f);
    EXPECT_TRUE(s.l->get2xSwitch()->isEnabled());
    EXPECT_EQ(OverlayFixture::panels(o, true), 3);
    EXPECT_EQ(OverlayFixture::panels(o, false), 1);

    PvpCreatureInfo* hero = o->getAllyPanel(0);
    // The sequence id is the key for all the calls below: the battle layer and the overlay use it
    // to find this hero's panel.
    const int seq = hero->getSequenceID();
    // A hit of 0 still rewrites the text.
    s.l->updateHpUI(seq, 1000, 1000, 0, 1, nullptr, false);
    EXPECT_EQ(hero->getHpText()->getString(), "1000/1000");
    // The change is signed, so damage is negative: 1000 - 250 gives the text 750/1000.
    s.l->updateHpUI(seq, 1000, 1000, -250, 1, nullptr, false);
    EXPECT_EQ(hero->getHpText()->getString(), "750/1000");
    // The ready frame follows the cool time: filling it shows the frame, restarting it hides the
    // frame and sets the dial to 99.9.
    o->maxCoolTime(seq);
    EXPECT_TRUE(hero->getReadyFrame()->isVisible());
    o->initCoolTime(seq);
    EXPECT_FALSE(hero->getReadyFrame()->isVisible());
    EXPECT_FLOAT_EQ(hero->getDial()->getPercentage(), 99.9f);
    // The cool time is filled again so that the frame is visible before the death. Otherwise
    // finding it hidden afterwards would prove nothing.
    o->maxCoolTime(seq);
    s.l->updateDieCreature(seq);
    EXPECT_TRUE(hero->getDeadImage()->isVisible());
    EXPECT_FALSE(hero->getReadyFrame()->isVisible()) << "a dead hero's portrait casts nothing";
    // Death leaves the dial at exactly 100, unlike the 99.9 of a restarted cool time.
    EXPECT_FLOAT_EQ(hero->getDial()->getPercentage(), 100.f);
    s.l->updateReviveCreature(seq);
    EXPECT_FALSE(hero->getDeadImage()->isVisible());

    // A can't-act notice still running when the overlay comes back is shown again.
    Creature* unit = Creature::findBySequenceID(seq);
    // The 30 seconds must outlast the half second off and the second back on below, or no notice
    // would be left to restore.
    s.l->setNoSkillImage({seq, 30.f, 1});
    EXPECT_GT(unit->getStCreature()->fNoSkillEndTime, s.gd()->getPlayTime());

    // Off: the overlay slides away and goes; the switch blinks.
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 1u);
    s.h.tapNode(s.l->get2xSwitch());
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 0u);
    s.h.advance(0.5f);
    // Half a second after the tap the overlay is gone, so the pointer held in o must not be used
    // from here until it is fetched again.
    EXPECT_EQ(s.l->getInGameAutoModeLayer(), nullptr);
    EXPECT_FALSE(s.gd()->m_bNonePuzzleActive);
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 0u);
    s.h.tapNode(s.l->get2xSwitch());
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 1u);
    s.h.advance(1.f);
    // Turning the mode on again calls for a new lookup, since the first overlay has already left
    // the battle layer.
    o = s.l->getInGameAutoModeLayer();
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->getAllyPanel(0), nullptr);
    // The notice hangs on the dial as a tagged child. Nothing sent it again, so the new panel must
    // have taken it from the unit's stored end time.
    EXPECT_NE(o->getAllyPanel(0)->getDial()->getChildByTag(PvpCreatureInfo::kEmoticonTag), nullptr);
}

// Six units are added, one more than the five panels expected, so the result of 5 comes from the
// limit and not from the number of units.
TEST(StageOverlay, ANewWaveRebuildsAtMostFiveEnemyPanels) {
    vqtest::Served<OverlayFixture> s;
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 0u);
    s.h.tapNode(s.l->get2xSwitch());
    ASSERT_EQ(s.l->get2xSwitch()->getSelectedIndex(), 1u);
    InGameAutoModeLayer* o = s.l->getInGameAutoModeLayer();
    ASSERT_NE(o, nullptr);
    for (int i = 0; i < 6; ++i) battletest::addUnit(2, 2000 + i);
    // The rebuild works from the units now in the battle. The ally side keeps its three panels.
    s.l->resetStageInfo_NonPuzzleMode();
    EXPECT_EQ(OverlayFixture::panels(o, false), 5);
    EXPECT_EQ(OverlayFixture::panels(o, true), 3);
}

TEST(StageOverlay, AWavesEnemiesTakeTheirSlotsAndSequenceIds) {
    vqtest::Served<OverlayFixture> s;
    ViewBattleboard* view = s.l->getRefBattleBoard();
    ASSERT_NE(view, nullptr);
    // The row is copied by value, so filling all seven enemy places below leaves the shared table
    // as it was.
    TB_STAGESTEP row = *s.tables()->m_mapStageStep[kSteps[0]];
    for (int i = 0; i < 7; ++i) row.nEnemy[i] = kEnemy;
    const int before = s.gd()->getCreatureDataSize();
    view->createEnemyCreature(view->getBattleLayer(), &row);
    // This is fatal on a mismatch because the loop below indexes the new units from before up to
    // before + 6.
    ASSERT_EQ(s.gd()->getCreatureDataSize(), before + 7);
    const TB_BATTLEFORMATION* slots = s.tables()->m_mapBattleFormation[row.nFormation];
    for (int i = 0; i < 7; ++i) {
        const stCreature* r = static_cast<Creature*>(s.gd()->getCreatureData(before + i))->getStCreature();
        EXPECT_EQ(r->nSequenceID, 1000000 + i);
        // The formation supplies places for the first five enemies. The sixth and seventh stand
        // 100 tiles left of the base on its own row: with a base x of 40 that is -60.
        const int x = row.nBaseX + (i < 5 ? slots->nSlot[i][0] : -100);
        const int y = row.nBaseY + (i < 5 ? slots->nSlot[i][1] : 0);
        EXPECT_EQ(r->nTileX, x) << "enemy " << i;
        EXPECT_EQ(r->nTileY, y) << "enemy " << i;
        ASSERT_NE(r->pSprite, nullptr);
        EXPECT_EQ(r->pSprite->getParent(), view->getBattleLayer());
    }
}

// The wave's data error itself is the battle's (the end tests play it to its exit); here the
// builder's count it is judged by.
TEST(StageOverlay, AMissingWaveRowBuildsNothingAndUnknownEnemiesAreSkipped) {
    vqtest::Served<OverlayFixture> s;
    ViewBattleboard* view = s.l->getRefBattleBoard();
    const int before = s.gd()->getCreatureDataSize();
    // A null row is a valid argument: the builder returns 0 and the creature list keeps its size.
    EXPECT_EQ(view->createEnemyCreature(view->getBattleLayer(), nullptr), 0);
    EXPECT_EQ(s.gd()->getCreatureDataSize(), before);
    TB_STAGESTEP row = *s.tables()->m_mapStageStep[kSteps[0]];
    row.nEnemy[0] = kEnemy;
    row.nEnemy[1] = 999;  // no creature row
    row.nEnemy[2] = kEnemy;
    // The return value counts creatures built, not places filled in the row: three are set here
    // and the unknown id 999 drops out.
    EXPECT_EQ(view->createEnemyCreature(view->getBattleLayer(), &row), 2);
    ASSERT_EQ(s.gd()->getCreatureDataSize(), before + 2);
    // Ids follow the place in the row, not the order of creation. The second creature built comes
    // from place 2, so it gets 1000000 + 2 and the skipped place leaves a gap.
    EXPECT_EQ(static_cast<Creature*>(s.gd()->getCreatureData(before + 1))->getStCreature()->nSequenceID,
              1000002);
}

TEST(StageOverlay, AHelperWalkingOutWhenTheBattleEndsIsFreedWithTheView) {
    vqtest::Served<OverlayFixture> s;
    ViewBattleboard* view = s.l->getRefBattleBoard();
    // A third step brings the friend's helper.
    s.gd()->pushStagestepIndex(kSteps[1]);
    auto* card = new stInvenCharacterInfo();
    card->nSequenceID = 900;
    card->nTableID = kHeroes[0];
    card->nLevel = 3;
    s.gd()->setHelperInfo(card, 42);
    view->createHelpHeroData();
    // Building the helper's data uses up the pending info, so the same card cannot bring a second
    // helper.
    EXPECT_EQ(s.gd()->m_pHelperInfo, nullptr);
    ASSERT_EQ(view->getHelperStep(), kSteps[1]);
    ASSERT_NE(view->getHelperCreature(), nullptr);
    // The helper comes in when the step passed here is the one recorded as its own, which the
    // assertion above has confirmed.
    view->checkHelper(s.tables()->m_mapStageStep[kSteps[1]], kSteps[1]);
    EXPECT_TRUE(s.gd()->m_bHelperShown);
    // It walks in within 5 s, then on for 2 s, and joins the battle.
    ASSERT_TRUE(s.runUntil([] { return AddCreature::getInstance()->getUsedAllyCreatureSize() == 1; }, 8.f));
    EXPECT_NE(Creature::findBySequenceID(900), nullptr);
    view->removeHepler();
    // Removal has two stages: the battle list drops the helper immediately, while the view still
    // holds it for the walk out.
    EXPECT_EQ(view->getLeavingHelperCount(), 1u);
    EXPECT_EQ(Creature::findBySequenceID(900), nullptr) << "it leaves the battle list at once";
    // The battle goes before its 4 s walk out ends: the view frees it (the sanitizer run checks).
    s.h.advance(1.f);
    // An empty layer takes the battle's place while the helper is still walking, and the step lets
    // the old scene go.
    s.h.runLayer(engine::Layer::create());
    s.h.step();
    EXPECT_EQ(s.gd()->getRefGamemainLayer(), nullptr);
}
