// The two lesson battles of a new player, set up as the lobby's stage start leaves them (the
// tutorial step in the game state, the start reply, the fade into the battle), played by taps.
#include <gtest/gtest.h>

#include "battle/end/EndKit.h"
#include "battle/hud/UISkillCard.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/scene/Tutorial_Battle.h"
#include "battle/scene/UIPlayPopup.h"
#include "engine/MenuItem.h"
#include "platform/JniHelper.h"

using namespace endtest;

namespace {

struct LessonFixture : EndFixture {
    explicit LessonFixture(int step) {
        gd()->m_nTutorialStep = step;
        for (int text = 5126; text <= 5140; ++text)
            uikit::putString(text, ("Lesson " + std::to_string(text)).c_str());
        platform::JniHelper::getInstance()->clearCalls();
    }
    static Tutorial_Battle* lesson() { return Tutorial_Battle::getInstance(); }
    static int state() { return lesson()->getTutorialState(); }
    bool shows(int text) const { return !h.byText("Lesson " + std::to_string(text)).empty(); }
    // A tap in the middle of the board.
    void tapBoard() {
        h.tap(cell(3, 2));
        h.step();
    }
    static size_t events(const std::string& name) {
        size_t n = 0;
        for (const auto& c : platform::JniHelper::getInstance()->callsOf("adbrixfirst"))
            n += !c.args.empty() && c.args[0].s == name;
        return n;
    }
};

}  // namespace

TEST(LessonBattle, StepSevenTeachesTheSkillCardAndThenLetsTheBattleRun) {
    vqtest::Served<LessonFixture> s(7);
    // The party leader's skill card.
    stInvenCharacterInfo* leader = s.gd()->getMyTeamPartyInfo(0);
    ASSERT_NE(leader, nullptr);
    leader->spell1 = 106;
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(LessonFixture::lesson()->isActive());
    EXPECT_EQ(LessonFixture::state(), 36);
    EXPECT_TRUE(s.shows(5126));
    // The party does not walk in before the first tap.
    s.h.advance(2.f);
    EXPECT_EQ(l->getGameState(), 1);
    s.tapBoard();
    EXPECT_EQ(LessonFixture::state(), 37);
    EXPECT_FALSE(s.shows(5126));
    // Until the wave starts every tap is swallowed.
    ASSERT_TRUE(s.runUntil([] { return LessonFixture::state() == 38; }, 30.f));
    EXPECT_TRUE(s.shows(5127));
    // The back key during a lesson opens no pause popup.
    s.h.backKey();
    EXPECT_EQ(l->getChildByTag(UIPlayPopup::kTag), nullptr);
    EXPECT_TRUE(LessonFixture::lesson()->isBusy());
    s.tapBoard();  // dismissed before the freeze; it comes anyway
    EXPECT_EQ(LessonFixture::state(), 39);
    s.h.advance(2.1f);
    EXPECT_FALSE(LessonFixture::lesson()->isBusy());
    s.tapBoard();
    s.tapBoard();
    ASSERT_EQ(LessonFixture::state(), 41);
    EXPECT_TRUE(s.shows(5130));
    // The first tap only dismisses; a tap on the filled first card passes the step, once.
    s.tapBoard();
    EXPECT_FALSE(s.shows(5130));
    UISkillCard* card = l->getSkillCardLayer() ? l->getSkillCardLayer()->getCard(0) : nullptr;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_nState, eSKILLCARD_READY);
    const engine::Point at = card->convertToWorldSpace(
        engine::Point(card->getContentSize().width / 2.f, card->getContentSize().height / 2.f));
    s.h.tap(at);
    s.h.tap(at);
    EXPECT_EQ(LessonFixture::events("Tutorial_5_OK"), 1u);
    EXPECT_EQ(LessonFixture::state(), 41);
    s.h.advance(2.1f);
    EXPECT_EQ(LessonFixture::state(), 42);
    s.tapBoard();
    s.tapBoard();
    s.tapBoard();
    EXPECT_EQ(LessonFixture::state(), 44);
    EXPECT_EQ(l->getChildByTag(GameMainLayer::kTagPuzzleDisable), nullptr);
    // The rest of the battle is free: the board takes the player's slide.
    EXPECT_FALSE(LessonFixture::lesson()->tutorial_Block());
}

TEST(LessonBattle, StepNineTeachesTheTwoTimesSwitchAndTwoScriptedMoves) {
    vqtest::Served<LessonFixture> s(9);
    // The lesson battle starts in the 2x mode, its switch shown but not yet to be pressed.
    s.gd()->setNonePuzzleModeActive(true);
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(LessonFixture::state(), 45);
    ASSERT_TRUE(s.runUntil([] { return LessonFixture::state() == 46; }, 30.f));
    EXPECT_TRUE(s.shows(5133));
    ASSERT_NE(l->get2xMenu(), nullptr);
    EXPECT_FALSE(l->get2xMenu()->isEnabled());
    s.tapBoard();
    EXPECT_EQ(LessonFixture::state(), 47);
    EXPECT_TRUE(l->get2xMenu()->isEnabled());
    // Taps on the board do nothing now; the switch turned off passes the step.
    s.tapBoard();
    EXPECT_EQ(LessonFixture::state(), 47);
    ASSERT_EQ(l->get2xSwitch()->getSelectedIndex(), 1u);
    s.h.tapNode(l->get2xSwitch());
    ASSERT_EQ(LessonFixture::state(), 48);
    EXPECT_FALSE(l->get2xMenu()->isEnabled());
    EXPECT_TRUE(s.shows(5135));
    EXPECT_EQ(LessonFixture::lesson()->getMaxGoalPuzzle(), 6);
    s.h.advance(0.4f);
    s.tapBoard();  // dismisses and starts the finger
    EXPECT_FALSE(s.shows(5135));
    // A wrong move: the fail text and the scripted board again, no event.
    const std::vector<std::string> scripted = battletest::boardText();
    s.slideUp(6);
    s.h.advance(0.5f);
    EXPECT_TRUE(s.shows(Tutorial_Battle::kFailText));
    EXPECT_EQ(battletest::boardText(), scripted);
    EXPECT_EQ(LessonFixture::state(), 48);
    EXPECT_EQ(LessonFixture::events("Tutorial_11_OK"), 0u);
    s.tapBoard();
    // The move the finger shows, along its path: it passes once, and the state moves on only when
    // its combos end.
    for (int k = 0; k < LessonFixture::lesson()->getMaxPuzzlePath(); ++k) {
        const stTutorialPuzzle c = LessonFixture::lesson()->getTutorialPuzzlePath(k);
        const engine::Point p = s.cell(c.nColumn, c.nRow);
        if (k == 0)
            s.h.touchDown(p);
        else
            for (int i = 1; i <= 6; ++i) {
                const stTutorialPuzzle b = LessonFixture::lesson()->getTutorialPuzzlePath(k - 1);
                const engine::Point from = s.cell(b.nColumn, b.nRow);
                s.h.touchMove(from + (p - from) * (static_cast<float>(i) / 6.f));
                s.h.step();
            }
    }
    const stTutorialPuzzle last = LessonFixture::lesson()->getTutorialPuzzlePath(2);
    s.h.touchUp(s.cell(last.nColumn, last.nRow));
    s.h.step();
    EXPECT_EQ(LessonFixture::events("Tutorial_11_OK"), 1u);
    EXPECT_FALSE(s.shows(Tutorial_Battle::kFailText));
    EXPECT_EQ(LessonFixture::state(), 48);
    EXPECT_EQ(LessonFixture::lesson()->getBrightSpriteCount(), 0u);
    ASSERT_TRUE(s.runUntil([] { return LessonFixture::state() == 49; }, 20.f));
    EXPECT_EQ(LessonFixture::events("Tutorial_11_OK"), 1u);
    s.tapBoard();
    EXPECT_EQ(LessonFixture::state(), 50);
    EXPECT_EQ(LessonFixture::lesson()->getMaxPuzzlePath(), 2);
}

TEST(LessonBattle, LeavingDuringAScriptedMoveKeepsNoNodeOfThatBattle) {
    vqtest::Served<LessonFixture> s(9);
    s.gd()->setNonePuzzleModeActive(true);
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(s.runUntil([] { return LessonFixture::state() == 46; }, 30.f));
    s.tapBoard();
    s.h.tapNode(l->get2xSwitch());
    ASSERT_EQ(LessonFixture::state(), 48);
    EXPECT_EQ(LessonFixture::lesson()->getBrightSpriteCount(), 6u);
    l->enterMainLobby(nullptr);
    EXPECT_TRUE(s.atLobby());
    EXPECT_EQ(LessonFixture::lesson()->getBrightSpriteCount(), 0u);
}
