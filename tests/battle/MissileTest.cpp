// Projectiles: arrow images by angle, flight times, the aim correction and hits whose units left
// the battle during the flight.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "BattleFixture.h"
#include "battle/combat/DamageMgr.h"
#include "battle/combat/MissileMgr.h"
#include "battle/combat/SkillMgr.h"
#include "core/SpriteAnim.h"
#include "engine/Layer.h"
#include "support/EngineHarness.h"

using battletest::addSkill;
using battletest::addUnit;
using battletest::hp;

namespace {

// A unit whose sprite stands on `layer` at a tile.
Creature* placedUnit(engine::Layer* layer, int team, int seq, int x, int y, int attackType = 0) {
    Creature* c = addUnit(team, seq, {.att = 100});
    stCreature* r = c->getStCreature();
    r->pSprite = SpriteAnim::create();
    r->pSprite->retain();  // the record's own reference, released with the record
    r->pSprite->retain();  // the battle list's, which the unit was registered without
    layer->addChild(r->pSprite);
    r->nAttackType = attackType;
    c->setPosition(engine::Point(static_cast<float>(x), static_cast<float>(y)));
    return c;
}

float distance(const engine::Point& a, const engine::Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

}  // namespace

TEST(Missile, ArrowImageByAngle) {
    struct {
        int angle, image;
    } cases[] = {{-14, 3},  {15, 3},   {16, 2},   {60, 2},   {61, 1},   {79, 1},   {80, 12},
                 {100, 12}, {101, 11}, {119, 11}, {120, 10}, {159, 10}, {162, 10}, {165, 9},
                 {179, 9},  {180, 9},  {-180, 9}, {-166, 9}, {-165, 8}, {-121, 8}, {-120, 7},
                 {-101, 7}, {-100, 6}, {-80, 6},  {-79, 5},  {-60, 5},  {-59, 4},  {-15, 4}};
    for (auto c : cases) EXPECT_EQ(MissileMgr::getInstance()->getDirectIndex(c.angle), c.image) << c.angle;
}

TEST(Missile, FlightTimeAndAimCorrection) {
    EXPECT_FLOAT_EQ(MissileMgr::arrowFlightTime(250.f), 0.5f);
    // A target walking at 10 tiles per second straight to the right: 5 points to the left.
    const engine::Point shift = MissileMgr::getInstance()->getTagetMoveCorrection(0.f, 0.5f * 10.f);
    EXPECT_NEAR(shift.x, -5.f, 1e-4f);
    EXPECT_EQ(shift.y, 0.f);
}

TEST(Missile, ArrowLandsAfterItsFlight) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    auto* layer = engine::Layer::create();
    h.runLayer(layer);
    Creature* archer = placedUnit(layer, 1, 1, 10, 10, 3);
    Creature* target = placedUnit(layer, 2, 2, 40, 10);
    target->getStCreature()->fMoveSpeed = 0.f;
    archer->getStCreature()->pTarget = target;
    const float flight = distance(Common::convertTileToPoint(10, 10), Common::convertTileToPoint(40, 10)) /
                         MissileMgr::kArrowSpeed;
    DamageMgr::getInstance()->calcDamageStart(archer, 0, {target}, 0, 1.f);
    h.advance(flight - 0.05f);
    EXPECT_EQ(hp(target), 1000);
    h.advance(0.1f);
    EXPECT_EQ(hp(target), 900);
}

TEST(Missile, HitsWhoseUnitsLeftDuringTheFlight) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto* layer = engine::Layer::create();
    h.runLayer(layer);
    Creature* archer = placedUnit(layer, 1, 1, 10, 10, 4);
    Creature* first = placedUnit(layer, 2, 2, 60, 10);
    Creature* second = placedUnit(layer, 2, 3, 20, 10);

    // The target dies and leaves the battle: the arrow lands on the archer's new target.
    archer->getStCreature()->pTarget = first;
    DamageMgr::getInstance()->calcDamageStart(archer, 0, {first}, 0, 1.f);
    gd->removeCreatureData(first, true);
    gd->clearReleaseCreaturePool();
    archer->getStCreature()->pTarget = second;
    h.advance(2.f);
    EXPECT_EQ(hp(second), 900);

    // No target at arrival: nobody is hit.
    DamageMgr::getInstance()->calcDamageStart(archer, 0, {second}, 0, 1.f);
    archer->getStCreature()->pTarget = nullptr;
    h.advance(2.f);
    EXPECT_EQ(hp(second), 900);

    // The archer itself leaves the battle during the flight.
    archer->getStCreature()->pTarget = second;
    DamageMgr::getInstance()->calcDamageStart(archer, 0, {second}, 0, 1.f);
    gd->removeCreatureData(archer, true);
    gd->clearReleaseCreaturePool();
    h.advance(2.f);
    EXPECT_EQ(hp(second), 900);
}

TEST(Missile, SkillProjectileWithoutAnAnimationHitsAtOnce) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    auto* layer = engine::Layer::create();
    h.runLayer(layer);
    auto* fx = new TB_FX{};
    fx->nID = 5;
    for (TB_FX_ENTRY& e : fx->entry) std::snprintf(e.szSheet, sizeof(e.szSheet), "NULL");
    fx->entry[1].fPlayTime = 1.f;
    TableMgr::getInstance()->m_mapFx[5] = fx;
    TB_SKILL* s = addSkill(160, 1);
    s->nMissile = 1;
    s->nEffect = 5;
    s->nValue = -70;
    Creature* caster = placedUnit(layer, 1, 1, 10, 10);
    Creature* target = placedUnit(layer, 2, 2, 50, 10);
    caster->getStCreature()->pTarget = target;
    caster->getStCreature()->nPendingSkillID = 160;
    SkillMgr::getInstance()->receiveCreatueData(caster, 1.f);
    EXPECT_EQ(hp(target), 930);
}
