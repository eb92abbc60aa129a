// The team HP gauge fed by the damage rules through the battle layer: bars following hits and
// heals, team-wide heals summed into one number, queued numbers, shakes and the empty team.

#include <gtest/gtest.h>

#include "HudKit.h"
#include "battle/combat/SkillMgr.h"
#include "battle/hud/NewHpGageBar.h"
#include "engine/LabelAtlas.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace engine;
using battletest::addSkill;
using battletest::addUnit;
using hudtest::HudFixture;

namespace {

// Sends skill uses through the damage rules and reads the result back from the gauge's bars, icons
// and heal numbers. The fixture hands its gauge to the battle layer, which is how useSkillDirect
// reaches it; some cases call the gauge directly instead. Teams are numbered 1 and 2, while their
// bars and heal labels are 0 and 1. initBars takes the HP totals from GameDataMgr, so units have
// to be added before it. If creation fails the gauge stays null, hence the check that opens each
// test.
struct GaugeFixture : HudFixture {
    NewHpGageBar* gauge = nullptr;
    GaugeFixture() {
        gauge = NewHpGageBar::createHpGageBar("Images/play/in_bar_bg_01.png", "Images/play/in_bar_hp_01.png",
                                              "Images/play/in_bar_hp_02.png");
        if (!gauge) return;
        gauge->setPosition(Point(360.f, 646.f));
        root->addChild(gauge, 15);
        battle.gauge = gauge;
    }
    void initBars() {
        GameDataMgr* gd = GameDataMgr::getInstance();
        for (int team : {1, 2})
            gauge->initHpGageBar(team, gd->getMaxTeamHp(team), gd->getCurrentTeamHp(team));
    }
    float bar(int index) const { return gauge->getBar(index)->getPercentage(); }
    LabelAtlas* healFont() const { return gauge->getHealFont(0); }
};

}  // namespace

TEST(HpGauge, FollowsTheHitsAndHealsOfEachTeam) {
    GaugeFixture f;
    ASSERT_NE(f.gauge, nullptr);
    ASSERT_TRUE(f.gauge->getBar(0) && f.gauge->getBar(1) && f.healFont() && f.gauge->getHealFont(1));
    Node* allyIcon = f.gauge->getFrame()->getChildByTag(NewHpGageBar::kAllyIconTag);
    Node* enemyIcon = f.gauge->getFrame()->getChildByTag(NewHpGageBar::kEnemyIconTag);
    ASSERT_TRUE(allyIcon && enemyIcon);
    EXPECT_FALSE(allyIcon->isVisible());

    Creature* hero = addUnit(1, 1, {.hp = 1000, .att = 200});
    Creature* foe = addUnit(2, 2, {.hp = 2000, .att = 100});
    (void)hero;
    (void)foe;
    f.initBars();
    // Bars glide to a new value, and 0.15 s is long enough for that, so the percentage checks
    // below wait this long after a change.
    f.h.advance(0.15f);
    EXPECT_FLOAT_EQ(f.bar(0), 100.f);
    EXPECT_FLOAT_EQ(f.bar(1), 100.f);
    EXPECT_NE(f.gauge->getProgressbarPos(), Point(0.f, 0.f));

    TB_SKILL* hit = addSkill(600, eSKILL_TYPE_ATTACK);
    hit->nValue = -500;
    SkillMgr::getInstance()->useSkillDirect(1, 600, 0, 1.f);  // the party hits the enemy for 500
    EXPECT_TRUE(enemyIcon->isVisible()) << "the hit team's icon flashes";
    EXPECT_TRUE(f.gauge->isShaking());
    f.h.advance(0.15f);
    // 2000 - 500 leaves 1500, and 1500 / 2000 is 75 %. The party's bar must not follow the enemy's
    // loss.
    EXPECT_FLOAT_EQ(f.bar(1), 75.f);
    EXPECT_FLOAT_EQ(f.bar(0), 100.f);

    // The same skill from the other side takes the same 500 although the attack values differ: 500
    // of 1000 is 50 %.
    SkillMgr::getInstance()->useSkillDirect(2, 600, 0, 1.f);  // the enemy hits the hero for 500
    f.h.advance(0.15f);
    EXPECT_FLOAT_EQ(f.bar(0), 50.f);

    TB_SKILL* heal = addSkill(601, eSKILL_TYPE_HEAL);
    heal->nValue = 200;
    SkillMgr::getInstance()->useSkillDirect(1, 601, 0, 1.f);
    f.h.advance(0.15f);
    // 500 + 200 = 700 of 1000.
    EXPECT_FLOAT_EQ(f.bar(0), 70.f);
    EXPECT_TRUE(f.healFont()->isVisible()) << "the party's heal shows its number";
    f.h.advance(2.f);
    // The label keeps its last text after it is hidden, so the final number can still be read.
    EXPECT_EQ(f.healFont()->getString(), "+200");
    EXPECT_FALSE(f.healFont()->isVisible());

    SkillMgr::getInstance()->useSkillDirect(2, 601, 0, 1.f);  // the enemy heals
    f.h.advance(0.15f);
    // 1500 + 200 = 1700 of 2000.
    EXPECT_FLOAT_EQ(f.bar(1), 85.f);
    EXPECT_FALSE(f.gauge->getHealFont(1)->isVisible()) << "no number for the enemy side";

    // No change, no flash.
    allyIcon->setVisible(false);
    // The icon was hidden by hand just before, so only this change of 0 could bring it back.
    f.gauge->subtractHp(1, 0, heal, false);
    EXPECT_FALSE(allyIcon->isVisible());
}

TEST(HpGauge, TeamWideHealsWithinTheWindowShowOneSum) {
    GaugeFixture f;
    ASSERT_NE(f.gauge, nullptr);
    for (int seq : {1, 2, 3}) addUnit(1, seq, {.hp = 1000});
    addUnit(2, 9, {.hp = 1000, .att = 300});
    TB_SKILL* hit = addSkill(610, eSKILL_TYPE_ATTACK);
    hit->nValue = -400;
    // With range 2 one use reaches all three heroes; the heal below uses the same value for its
    // own side.
    hit->nTargetRange = 2;
    SkillMgr::getInstance()->useSkillDirect(2, 610, 0, 1.f);  // every hero down to 600
    f.h.advance(1.f);
    TB_SKILL* heal = addSkill(611, eSKILL_TYPE_HEAL);
    // Each hero lacks 400 HP, so a heal of 150 fits in full and the sum is 3 x 150 = 450.
    heal->nValue = 150;
    heal->nTargetRange = 2;
    // Drops the sounds recorded so far, so the count for sound 63 covers this heal alone.
    AudioEngine::getInstance()->clearCalls();

    SkillMgr::getInstance()->useSkillDirect(1, 611, 0, 1.f);  // three heals of 150 at once
    f.gauge->checkGageEffect(0, 999, hit, false);             // another skill's change in the window
    EXPECT_FALSE(f.healFont()->isVisible()) << "summed first";
    f.h.advance(0.15f);
    EXPECT_FALSE(f.healFont()->isVisible());
    // Crosses the 0.2 s mark: hidden at 0.15 s, shown at 0.25 s.
    f.h.advance(0.1f);
    EXPECT_TRUE(f.healFont()->isVisible()) << "one number 0.2 s after the first heal";
    EXPECT_NE(f.gauge->getFrame()->getChildByTag(NewHpGageBar::kBarEffectTag), nullptr) << "the bar's flash";
    EXPECT_EQ(HudFixture::played(63), 1);
    f.h.advance(1.f);
    EXPECT_EQ(f.healFont()->getString(), "+450");

    // A heal arriving while a number counts waits for it.
    TB_SKILL* single = addSkill(612, eSKILL_TYPE_HEAL);
    single->nValue = 60;
    // The +450 has been up for about 2 s after this, longer than the 1.66 s a number holds the
    // label, so the next one starts on a free label.
    f.h.advance(1.f);
    f.gauge->actionHealFont(0, 30, single);
    f.h.advance(0.3f);
    f.gauge->actionHealFont(0, 60, single);
    // 0.3 + 1.3 puts this 1.6 s after the +30 began, just before the waiting number takes over;
    // the next step reaches 1.7 s.
    f.h.advance(1.3f);
    EXPECT_EQ(f.healFont()->getString(), "+30") << "the first still shows";
    f.h.advance(0.1f);
    EXPECT_TRUE(f.healFont()->isVisible());
    EXPECT_NE(f.healFont()->getString(), "+30") << "the second counts from 1.66 s on";
    f.h.advance(1.f);
    EXPECT_EQ(f.healFont()->getString(), "+60");
}

TEST(HpGauge, ShakesOnceForHitsInItsShakeTimeAndBearsAnEmptyTeam) {
    GaugeFixture f;
    ASSERT_NE(f.gauge, nullptr);
    ProgressTimer* bar = f.gauge->getBar(1);
    // Taken before the first hit, because a shake has to bring the bar back to exactly this place.
    const Point home = bar->getPosition();
    f.gauge->subtractHp(2, -10, nullptr, true);
    f.gauge->subtractHp(2, -10, nullptr, true);
    EXPECT_TRUE(f.gauge->isShaking());
    // If each hit started its own pair there would be four actions here. The second hit adds no
    // shake and leaves a single tween.
    EXPECT_EQ(bar->getNumberOfRunningActions(), 2u) << "one shake and one tween";
    f.h.advance(0.6f);
    EXPECT_FALSE(f.gauge->isShaking());
    EXPECT_EQ(bar->getPosition(), home);

    // Nobody in either team: maximum HP 0 leaves the bars empty and nothing divides by it.
    f.initBars();
    f.gauge->subtractHp(1, -50, nullptr, false);
    f.gauge->updateHpProgress(0, 0, 0, 10);
    f.h.advance(0.2f);
    // A division 0 / 0 would give NaN, which fails this comparison, so the check also covers the
    // guard for an empty team.
    EXPECT_FLOAT_EQ(f.bar(0), 0.f);

    // Without the frame picture there is no gauge; without a bar picture the bar is left out.
    EXPECT_EQ(NewHpGageBar::createHpGageBar("Images/none.png", "Images/play/in_bar_hp_01.png", nullptr),
              nullptr);
    NewHpGageBar* partial = NewHpGageBar::createHpGageBar("Images/play/in_bar_bg_01.png", nullptr, nullptr);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getBar(0), nullptr);
    // Team 1 has no bar in this gauge and 7 is no team at all; both calls have to pass without
    // touching a missing bar.
    partial->subtractHp(1, -10, nullptr, true);
    partial->subtractHp(7, -10, nullptr, true);
    EXPECT_EQ(partial->getProgressbarPos(), Point(0.f, 0.f));
}

TEST(HpGauge, EveryWaitingHealShowsInItsTurn) {
    GaugeFixture f;
    ASSERT_NE(f.gauge, nullptr);
    addUnit(1, 1, {.hp = 1000});
    addUnit(2, 9, {.hp = 1000});
    f.initBars();
    TB_SKILL* hit = addSkill(620, eSKILL_TYPE_ATTACK);
    // Takes the hero to 200 HP. The three heals add 310 and end at 510, so none is cut by the
    // maximum of 1000.
    hit->nValue = -800;
    SkillMgr::getInstance()->useSkillDirect(2, 620, 0, 1.f);
    f.h.advance(0.5f);
    // Three heals at once: the first shows, two wait behind it.
    const int amounts[3] = {70, 110, 130};
    for (int i = 0; i < 3; ++i) {
        // Each heal has its own skill id and one target, so three separate numbers are expected
        // and not one sum of 310.
        TB_SKILL* heal = addSkill(621 + i, eSKILL_TYPE_HEAL);
        heal->nValue = amounts[i];
        SkillMgr::getInstance()->useSkillDirect(1, 621 + i, 0, 1.f);
    }
    std::vector<std::string> finals;
    // Three numbers of about 1.66 s each need about 5 s, which fits into these 360 steps if a step
    // is a sixtieth of a second.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        f.h.step();
        // A hidden label counts as empty text, since it would otherwise still report its old
        // number.
        const std::string shown = f.healFont()->isVisible() ? f.healFont()->getString() : "";
        // Only finished amounts are collected, not the values passed while counting up, and a
        // number that stays for many frames is entered once.
        for (int a : amounts)
            if (shown == "+" + std::to_string(a) && (finals.empty() || finals.back() != shown))
                finals.push_back(shown);
    }
    EXPECT_EQ(finals, (std::vector<std::string>{"+70", "+110", "+130"}));
    EXPECT_FALSE(f.healFont()->isVisible()) << "the queue is done";
}

TEST(HpGauge, EachTeamWideHealShowsItsOwnSum) {
    GaugeFixture f;
    ASSERT_NE(f.gauge, nullptr);
    for (int seq : {1, 2, 3}) addUnit(1, seq, {.hp = 1000});
    addUnit(2, 9, {.hp = 1000});
    TB_SKILL* hit = addSkill(620, eSKILL_TYPE_ATTACK);
    hit->nValue = -400;
    hit->nTargetRange = 2;
    SkillMgr::getInstance()->useSkillDirect(2, 620, 0, 1.f);  // every hero down to 600
    f.h.advance(1.f);
    TB_SKILL* heal = addSkill(621, eSKILL_TYPE_HEAL);
    heal->nValue = 100;
    heal->nTargetRange = 2;
    // The second round must start its sum from zero: 300 again, not 600. Two heals of 100 lift
    // each hero from 600 to 800, so both fit in full.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SkillMgr::getInstance()->useSkillDirect(1, 621, 0, 1.f);  // three heals of 100
        // Covers the 0.2 s of summing and the count up to 300.
        f.h.advance(1.2f);
        EXPECT_EQ(f.healFont()->getString(), "+300");
        // Now 3.2 s after the heal, past the 0.2 s wait and the 1.66 s of display, so the label is
        // free before the next round.
        f.h.advance(2.f);
        EXPECT_FALSE(f.healFont()->isVisible());
    }
}
