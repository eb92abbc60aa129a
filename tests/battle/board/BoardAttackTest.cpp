// Combos turned into battle effects through their trails: colour attacks shared over the living
// enemies, the party heal, the skill cards' cool-down cut, and trails whose target is gone.

#include <gtest/gtest.h>

#include "BoardKit.h"
#include "battle/board/CustomParticle.h"
#include "battle/board/ParticleMgr.h"
#include "battle/board/PuzzleComboAttack.h"
#include "battle/hud/HudKit.h"
#include "battle/hud/UISkillCard.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "core/GameEnums.h"
#include "engine/TextureCache.h"

using namespace boardtest;
using namespace engine;

namespace {

// A snapshot of the trails now in the scene. The pointers are not retained and a trail leaves when
// it lands, so call this again after each run of the clock.
std::vector<CustomParticle*> trails(const BoardScenario& f) {
    std::vector<CustomParticle*> out;
    for (Node* n : f.h.byType("CustomParticle")) out.push_back(static_cast<CustomParticle*>(n));
    return out;
}

// Slides the gem at (0, 0) one cell up and lets go, which completes the group of four in kFourRed
// and its recoloured copies. The drag leaves the finger down, so the touchUp here is what ends the
// move.
float releaseColumn0(BoardFixture& f) {
    f.dragCells({{0, 0}, {0, 1}}, false);
    f.run(0.1f);
    f.h.touchUp(f.cell(0, 1));
    return f.now;
}

// The party heroes 100 and 101 with skill cards, as the battle scene builds them.
struct CardFixture : BoardFixture {
    // A plain pointer: the root node owns the strip once it is added below.
    UI_SkillCardLayer* strip = nullptr;
    std::vector<Creature*> heroes;
    CardFixture() : BoardFixture(hudtest::kIconManifest) {
        hudtest::addCardSkill(500, eSKILL_TYPE_ATTACK, 30.f);
        for (int i = 0; i < 2; ++i) {
            // The party record and the battle unit get the same number, 100 + i, which ties a card
            // to its fighter.
            hudtest::addPartyHero(i, 100 + i, 11 + i, 1 + i, 500);
            heroes.push_back(battletest::addUnit(1, 100 + i, {.hp = 1000}));
            // Hero 100 is blue (1) and hero 101 red (2); neither is purple, which matters to the
            // heal test.
            heroes.back()->getStCreature()->nAttribute = 1 + i;
        }
        // Added after both heroes, so it sits at index 2 of the creature data, where the card-cast
        // test fetches it.
        battletest::addUnit(2, 900, {.hp = 10000});
        strip = UI_SkillCardLayer::createSkillUI();
        root->addChild(strip, 4);
        strip->setContentsUI();
        board->setRefSkillCard(strip);
    }
};

}  // namespace

// Checks the damage formula by direct calls, without a board move, then removes its ingredients
// one at a time: the colour, the living hero and the living enemies.
TEST(ComboAttack, TheDamageIsTheHeroesOfTheColourSharedOverTheLivingEnemies) {
    BoardFixture f;
    Creature* red = battletest::addUnit(1, 1, {.att = 900});
    red->getStCreature()->nAttribute = 2;
    battletest::addUnit(1, 2, {.att = 5000})->getStCreature()->nAttribute = 1;  // another colour
    for (int i = 0; i < 3; ++i) battletest::addUnit(2, 0);
    struct Case {
        int n, k, damage;
    };
    // t = (n - 3) x (A / 3) x n, each hero gives -(t + 1.1 A) x (1 + 0.5 (k - 1)).
    const Case cases[] = {{4, 1, -730}, {4, 3, -1460}, {5, 1, -1330}, {3, 1, -330}, {7, 2, -4695}};
    for (const Case& c : cases)
        EXPECT_EQ(PuzzleComboAttack::getAttackDamage(2, c.n, c.k), c.damage) << c.n << " " << c.k;
    EXPECT_EQ(PuzzleComboAttack::getAttackDamage(3, 4, 1), 0) << "no hero of the colour";
    red->getStCreature()->nState = eSTATE_CREATURE_DIE;
    EXPECT_EQ(PuzzleComboAttack::getAttackDamage(2, 4, 1), 0) << "a dead hero adds nothing";
    // The hero is revived so that the last check can come out zero through the enemies alone.
    red->getStCreature()->nState = 0;
    // With no enemy alive there is nobody to share the damage over, and the answer has to be 0
    // instead of a division by zero.
    for (int i = 0; i < GameDataMgr::getInstance()->getCreatureDataSize(); ++i) {
        stCreature* r = GameDataMgr::getInstance()->getCreatureData(i)->getStCreature();
        if (r->nTeam == 2) r->nState = eSTATE_CREATURE_DIE;
    }
    EXPECT_EQ(PuzzleComboAttack::getAttackDamage(2, 4, 1), 0) << "no living enemy";
}

// Follows a red combo from the move to the hit: the trails appear when the combo breaks, carry the
// damage and skill in their data, and cast when they arrive.
TEST(ComboAttack, AColourComboFliesOneTrailPerEnemyThatCastsItsSkillOnArrival) {
    BoardFixture f;
    battletest::addUnit(1, 1, {.att = 900})->getStCreature()->nAttribute = 2;
    std::vector<Creature*> enemies;
    for (int i = 0; i < 3; ++i) {
        enemies.push_back(battletest::addUnit(2, 0, {.hp = 10000}));
        // Spread 150 apart at the same height, so the flights differ in length and the last
        // landing can be told from the others.
        aitest::giveSprite(enemies.back())->setPosition(Point(200.f + 150.f * i, 1000.f));
        f.root->addChild(enemies.back()->getStCreature()->pSprite);
    }
    f.loadBoard(kFourRed);
    releaseColumn0(f);
    const float flown = f.until([&] { return !trails(f).empty(); });
    ASSERT_EQ(trails(f).size(), 3u);
    float longest = 0.f;
    for (CustomParticle* p : trails(f)) {
        TrailData* data = p->getTrailData();
        ASSERT_TRUE(data);
        // The first case of the formula test: four gems, first combo, 900 attack and three
        // enemies.
        EXPECT_EQ(data->nValue, -730);
        EXPECT_EQ(data->nSkillID, 102);
        EXPECT_FLOAT_EQ(data->fRate, 1.f);
        EXPECT_EQ(p->getStartColor().r, 255.f) << "colour bytes taken as they are";
        EXPECT_EQ(p->getZOrder(), ParticleMgr::kZOrder);
        // This shows that a trail aims at one of the three enemies; that none of them was left out
        // shows at the end, where each has lost hit points.
        bool aimed = false;
        for (Creature* e : enemies) aimed = aimed || e->getBattleID() == data->nBattleID;
        EXPECT_TRUE(aimed);
    }
    // The three trails start together from the combo's centre; the farthest lands last.
    for (Creature* e : enemies) {
        const Point to = e->getStCreature()->pSprite->getPosition();
        // Any trail's position will do as the start, since they leave from one point and the clock
        // has not moved since they appeared.
        longest = std::max(longest, ParticleMgr::attackDuration(trails(f)[0]->getPosition(), to));
    }
    const float landed = f.until([&] { return trails(f).empty(); });
    // The flight is seen to begin and end on whole frames, hence the extra frame of tolerance.
    EXPECT_NEAR(landed - flown, longest, kTol + kFrame);
    EXPECT_EQ(played(60), 3) << "each arrival casts";
    for (Creature* e : enemies) EXPECT_LT(battletest::hp(e), 10000);
}

TEST(ComboAttack, NoTrailOutsideThePlayStateAndNoneWithoutAHeroOfTheColour) {
    BoardFixture f;
    battletest::addUnit(1, 1, {.att = 900})->getStCreature()->nAttribute = 1;  // blue only
    battletest::addUnit(2, 0);
    f.loadBoard(kFourRed);
    releaseColumn0(f);
    f.settle();
    EXPECT_TRUE(trails(f).empty()) << "no red hero";
    // The second half recolours the group to match the blue hero, so the game state is the one
    // thing left that can hold the trail back.
    f.battle.state = eGAMESTATE_SCENE_MOVE;
    f.loadBoard(swapped(kFourRed, '2', '1'));
    releaseColumn0(f);
    f.settle();
    // The first combo of each move was heard, so the missing trails are not due to a move that
    // broke nothing.
    EXPECT_EQ(played(45), 2);
    EXPECT_TRUE(trails(f).empty()) << "a blue combo outside the play state";
}

// Launches a trail directly and takes its target out of the battle during the flight. The trail
// must still land and leave the scene, or it would stay in flight for good.
TEST(ComboAttack, ATrailWhoseTargetLeftTheBattleLandsWithoutCastingAndGoes) {
    BoardFixture f;
    Creature* enemy = battletest::addUnit(2, 0, {.hp = 10000});
    const Point far(700.f, 1200.f);
    ParticleMgr* mgr = ParticleMgr::getInstance();
    ASSERT_TRUE(mgr->SetMoveAttackSprite(
        Point(0.f, 0.f), far, callfuncN_selector(ParticleMgr::callBackFinish_MoveSprite), "Images/fire.png",
        true, Color3B(255, 0, 0), 102, -500, 1.f, enemy, "Images/play/comboAttack/red.png"));
    EXPECT_EQ(mgr->SetMoveAttackSprite(
                  Point(0.f, 0.f), far, callfuncN_selector(ParticleMgr::callBackFinish_MoveSprite),
                  "Images/fire.png", true, Color3B(255, 0, 0), 102, -500, 1.f, nullptr, ""),
              nullptr)
        << "a trail without a unit would never land";
    // The trail's data names its target by battle id, so on landing the lookup finds nobody and
    // the removed unit is not touched.
    GameDataMgr::getInstance()->removeCreatureData(enemy, true);
    const float start = f.now;
    const float landed = f.until([&] { return trails(f).empty(); });
    // From (0, 0) to (700, 1200) is about 1389 points.
    EXPECT_NEAR(landed - start, 0.8f, kTol) << "over 1000 points: the longest flight";
    // Sound 60 goes with a cast, as in the colour-combo test.
    EXPECT_EQ(played(60), 0);
}

TEST(ComboAttack, APurpleComboHealsFromTheFirstLivingCardHero) {
    CardFixture f;
    f.heroes[0]->getStCreature()->nState = eSTATE_CREATURE_DIE;  // the first card's hero is down
    // The red group turned purple. No hero here has that colour, so the heal does not depend on
    // one as an attack does.
    f.loadBoard(swapped(kFourRed, '2', '5'));
    releaseColumn0(f);
    f.until([&] { return !trails(f).empty(); });
    ASSERT_EQ(trails(f).size(), 1u) << "one heal trail";
    TrailData* data = trails(f)[0]->getTrailData();
    EXPECT_EQ(data->nSkillID, 100);
    // The strength of the heal travels in the rate, 2 for four gems, and the value stays 0.
    EXPECT_EQ(data->nValue, 0);
    EXPECT_FLOAT_EQ(data->fRate, 2.f);
    // The dead hero's card is passed over and the second hero is chosen.
    EXPECT_EQ(data->nBattleID, f.heroes[1]->getBattleID());
    f.until([&] { return trails(f).empty(); });
    EXPECT_EQ(played(60), 1);
    const std::pair<int, int> rates[] = {{4, 2}, {5, 4}, {6, 7}, {7, 10}};
    for (auto [n, rate] : rates) EXPECT_EQ(PuzzleComboAttack::getHealRate(n), rate) << n;
}

TEST(ComboAttack, ATurnComboCutsEveryChargingCardsCoolDownOnce) {
    CardFixture f;
    UISkillCard* a = f.strip->getCard(0);
    UISkillCard* b = f.strip->getCard(1);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->m_nState, eSKILLCARD_CHARGING);
    // Equal and far from either end of the charge, so neither card becomes ready during the flight
    // and hides the size of the cut.
    a->m_fCurCoolTime = b->m_fCurCoolTime = 20.f;  // both well into their charge
    f.loadBoard(swapped(kFourRed, '2', '6'));
    releaseColumn0(f);
    f.until([&] { return !trails(f).empty(); });
    ASSERT_EQ(trails(f).size(), 2u) << "one trail per active card";
    // Read once the trails are up, because the cards went on charging while the move was played.
    const float before = a->m_fCurCoolTime, beforeB = b->m_fCurCoolTime;
    const float start = f.now;
    const Point from = trails(f)[0]->getPosition();
    // The two cards lie at different distances, and the scene is free of trails when the longer
    // flight ends.
    const float flight = std::max(ParticleMgr::moveDuration(from, f.strip->getCardCenterPos(0)),
                                  ParticleMgr::moveDuration(from, f.strip->getCardCenterPos(1)));
    const float landed = f.until([&] { return trails(f).empty(); });
    EXPECT_NEAR(landed - start, flight, kTol);
    // Four turn gems advance by 1 s, once; the cards' own charging runs on meanwhile.
    const float elapsed = landed - start;
    // The remaining time falls by the 1 s cut plus the charging during the flight.
    EXPECT_NEAR(before - a->m_fCurCoolTime, 1.f + elapsed, 0.55f);
    EXPECT_NEAR(beforeB - b->m_fCurCoolTime, 1.f + elapsed, 0.55f);
    // A flight lasts at most 0.6 s, so one cut stays near 1.6 s at the most, whereas a cut for
    // each of the two trails would take off at least 2 s.
    EXPECT_LT(before - a->m_fCurCoolTime, 2.f) << "not once per trail";
    // Three gems still give a tenth of a second, not zero; beyond that four give 1 s and six give
    // 3 s.
    EXPECT_FLOAT_EQ(PuzzleComboAttack::calc_CoolTime(3), 0.1f);
    EXPECT_FLOAT_EQ(PuzzleComboAttack::calc_CoolTime(6), 3.f);
}

TEST(ComboAttack, TrailDurationsGrowWithDistanceUpToTheirCaps) {
    EXPECT_FLOAT_EQ(ParticleMgr::attackDuration(Point(0, 0), Point(400, 0)), 0.5f);
    // 600 across and 800 up make 1000 points, already at the 0.8 s cap, and the diagonal shows
    // that the straight-line distance counts. Twice as far takes no longer.
    EXPECT_FLOAT_EQ(ParticleMgr::attackDuration(Point(0, 0), Point(600, 800)), 0.8f);
    EXPECT_FLOAT_EQ(ParticleMgr::attackDuration(Point(0, 0), Point(0, 2000)), 0.8f);
    // 300 and 400 make 500 points for 0.5 s; this kind of flight is capped lower, at 0.6 s.
    EXPECT_FLOAT_EQ(ParticleMgr::moveDuration(Point(0, 0), Point(300, 400)), 0.5f);
    EXPECT_FLOAT_EQ(ParticleMgr::moveDuration(Point(0, 0), Point(0, 1000)), 0.6f);
}

TEST(ComboAttack, AMovedDragThatEndsAsACardCastWithNothingBrokenEndsTheTurn) {
    CardFixture f;
    // The board raised under the card strip, so that cell (0, 4) lies on the first card.
    f.board->setPosition(Point(0.f, 200.f));
    f.loadBoard(kFourRed);
    // Long enough for the first card to charge, which the next line confirms.
    f.run(1.1f);
    ASSERT_EQ(f.strip->getCard(0)->m_nState, eSKILLCARD_READY);
    f.heroes[0]->getStCreature()->pTarget = GameDataMgr::getInstance()->getCreatureData(2);  // the enemy
    // Guards the layout: if the raised cell missed the card, the release below would be an
    // ordinary drop.
    ASSERT_TRUE(f.strip->getCard(0)->isInCard(f.cell(0, 4)));
    // Down on the card's gem, one cell down and back: the turn has started, the board is as it was.
    f.dragCells({{0, 4}, {0, 3}}, false);
    f.run(0.1f);
    // The second step undoes the first. The turn began with the first step, although the board
    // ends up as it started.
    f.h.touchMove(f.cell(0, 4));
    f.run(0.1f);
    ASSERT_EQ(f.battle.turnStarts, 1);
    EXPECT_EQ(BoardScenario::spriteText(), kFourRed);
    f.h.touchUp(f.cell(0, 4));
    EXPECT_NE(f.strip->getCard(0)->m_nState, eSKILLCARD_READY) << "the card was cast";
    // No combo will follow to end this turn, so the card drop has to end it, or the timer would
    // tick on to its time-out.
    EXPECT_EQ(f.battle.turnEnds, 1) << "the turn timer does not run on";
    EXPECT_FALSE(TurnMgr::getInstance()->IsRunnigTime());
    EXPECT_EQ(f.battle.discounts, 0) << "a card drop counts no move";
    // The board must be open for the next drag.
    EXPECT_FALSE(f.board->getComboPuzzle()->isBlocking());
}

namespace {

// What a flight shows: the trail's position, its particles' positions and colours, and its
// children, after each frame until it lands.
struct Flight {
    // One entry per frame in each of the three lists, so two flights can be compared frame by
    // frame.
    std::vector<Point> positions;
    std::vector<std::vector<Point>> particles;
    // The alpha of the first particle, or -1 on a frame with no particles.
    std::vector<float> alphas;
    // Counted at launch, before the first frame.
    size_t children = 0;
};

// Steps the clock until the trail has lost its parent, which is how landing shows. A trail that is
// not in the scene gives an empty flight. The readings of the last frame are taken after its
// removal, so the object has to outlive its landing.
Flight fly(BoardFixture& f, CustomParticle* trail) {
    Flight out;
    out.children = trail->getChildrenCount();
    while (trail->getParent()) {
        f.tick();
        out.positions.push_back(trail->getPosition());
        std::vector<Point> at;
        for (size_t i = 0; i < trail->getParticleCount(); ++i) at.push_back(trail->getParticlePosition(i));
        out.particles.push_back(at);
        out.alphas.push_back(trail->getParticleCount() ? trail->getParticles().front().color.a : -1.f);
    }
    return out;
}

}  // namespace

TEST(ComboAttack, ALandedTrailFliesAgainAsANewOneWouldAndOneStillHeldIsLeftAlone) {
    BoardFixture f;
    ParticleMgr* mgr = ParticleMgr::getInstance();
    const Point from(100.f, 300.f), to(600.f, 1100.f);
    // Data and picture vary between launches; path, particle texture and colour stay fixed, or the
    // recorded flights could not be compared.
    auto launch = [&](TrailData* data, const char* image) {
        return mgr->SetMoveSprite(nullptr, from, to, nullptr, data, "Images/fire.png", true, Color3B(0, 255, 0),
                                  image);
    };
    // Given both data and a picture, the two things a reused trail could wrongly carry over.
    CustomParticle* first = launch(TrailData::create(0, 7, 0, 0.f), "Images/play/comboAttack/green.png");
    ASSERT_TRUE(first);
    const Flight fresh = fly(f, first);
    // Without this, two empty flights would pass as equal.
    ASSERT_GT(fresh.positions.size(), 10u);
    EXPECT_EQ(fresh.children, 1u) << "the spinning picture";

    // Flown again without data or picture: the same path, particles and colours, nothing left over.
    CustomParticle* again = launch(nullptr, "");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getTrailData(), nullptr);
    EXPECT_EQ(again->getChildrenCount(), 0u);
    EXPECT_EQ(again->getTexture(), TextureCache::getInstance()->addImage("Images/fire.png"));
    const Flight second = fly(f, again);
    // Compared exactly, without a tolerance: both flights run over the same frame steps, so a
    // leftover particle, age or emission count would show as a difference.
    EXPECT_EQ(second.positions, fresh.positions);
    EXPECT_EQ(second.particles, fresh.particles);
    EXPECT_EQ(second.alphas, fresh.alphas);

    // A landed trail that someone still holds is not flown again.
    CustomParticle* held = launch(nullptr, "");
    // The extra reference stands for a holder outside the manager, and it keeps the trail in use
    // after it lands.
    held->retain();
    fly(f, held);
    const unsigned count = held->getParticleCount();
    CustomParticle* other = launch(nullptr, "");
    EXPECT_NE(other, held);
    // An unchanged particle count and no parent show that the new launch neither reset the held
    // trail nor put it back in the scene.
    EXPECT_EQ(held->getParticleCount(), count);
    EXPECT_EQ(held->getParent(), nullptr);
    // Gives back the reference taken above.
    held->release();
}
