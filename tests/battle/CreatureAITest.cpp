// The side-view fight's tick: deaths and their hiding, the end of a fight, occupancy and pushes,
// targeting by aggro and distance, and a whole seeded fight of a party against two waves.

#include <gtest/gtest.h>

#include "AiFixture.h"
#include "battle/combat/RewardMgr.h"

using aitest::placeUnit;

TEST(CreatureAI, DeadUnitHiddenOnSeventhTickAndQueuedOnce) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    aitest::RecordingLayer layer;
    gd->setRefGamemainLayer(&layer);
    gd->m_bNonePuzzleOffered = true;  // story battles then get a notice per dead tick
    Creature* hero = placeUnit(1, 7, 10, 10);
    placeUnit(2, 8, 90, 40, {}, 0.f, 0);  // far away, never reaches anyone
    SpriteAnim* sprite = aitest::giveSprite(hero);
    hero->getStCreature()->setCurHP(0);
    aitest::runCreatureAI(h);

    for (int t = 1; t <= 6; ++t) {
        aitest::tick(h);
        SCOPED_TRACE(t);
        EXPECT_EQ(hero->getStCreature()->nState, eSTATE_CREATURE_DIE);
        EXPECT_TRUE(sprite->isVisible());
    }
    EXPECT_EQ(gd->getDeathCreatureInfo(1), 1);
    aitest::tick(h);
    EXPECT_FALSE(sprite->isVisible());
    aitest::tick(h, 20);
    EXPECT_EQ(gd->popDeathMyCreatureSequenceID(), 7);
    EXPECT_EQ(gd->popDeathMyCreatureSequenceID(), 0);
    EXPECT_EQ(gd->getDeathCreatureInfo(1), 1);
    EXPECT_EQ(layer.dieNotices.size(), 27u);
    // The enemy, searching and finding nobody, ends the fight as the party's defeat.
    EXPECT_TRUE(gd->m_bFightFinish);
    EXPECT_TRUE(gd->m_bDefeat);
    gd->setRefGamemainLayer(nullptr);
}

TEST(CreatureAI, FightEndsByFlags) {
    struct Case {
        const char* name;
        int heroHp, enemyHp;
        bool finish, defeat;
        int heroState, enemyState;
    };
    const Case cases[] = {
        // The enemy dies: the party searches, finds nobody and takes the winning pose.
        {"win", 1000, 0, true, false, eSTATE_CREATURE_WIN, eSTATE_CREATURE_DIE},
        // The party dies: the enemy side takes its pose and the battle is lost.
        {"loss", 0, 1000, true, true, eSTATE_CREATURE_DIE, eSTATE_CREATURE_LOSE},
        // Both die in one tick: a defeat.
        {"both", 0, 0, true, true, eSTATE_CREATURE_DIE, eSTATE_CREATURE_DIE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::EngineHarness h;
        GameDataMgr* gd = GameDataMgr::getInstance();
        gd->initGameDataMgr();
        battletest::seedBattle(1700000000);
        Creature* hero = placeUnit(1, 1, 10, 10);
        Creature* enemy = placeUnit(2, 2, 60, 10);
        hero->getStCreature()->setCurHP(c.heroHp);
        enemy->getStCreature()->setCurHP(c.enemyHp);
        aitest::runCreatureAI(h);
        aitest::tick(h, 5);
        EXPECT_EQ(gd->m_bFightFinish, c.finish);
        EXPECT_EQ(gd->m_bDefeat, c.defeat);
        EXPECT_EQ(hero->getStCreature()->nState, c.heroState);
        EXPECT_EQ(enemy->getStCreature()->nState, c.enemyState);
        // The end pose is held while its flag stays set and left when it is cleared.
        gd->m_bFightFinish = gd->m_bDefeat = false;
        aitest::tick(h);
        if (c.heroState == eSTATE_CREATURE_WIN) {
            EXPECT_NE(hero->getStCreature()->nState, eSTATE_CREATURE_WIN);
        }
        if (c.enemyState == eSTATE_CREATURE_LOSE) {
            EXPECT_NE(enemy->getStCreature()->nState, eSTATE_CREATURE_LOSE);
        }
        RewardMgr::getInstance()->initReward();
    }
}

TEST(CreatureAI, OccupancyDecidesWhoIsPushed) {
    struct Case {
        const char* name;
        int ax, ay, bx, by;  // two team-1 units in one cell
        int pushA, pushB;
        bool aStays;
    };
    const Case cases[] = {
        {"further right stays", 21, 12, 20, 12, 0, 0, true},
        {"further right stays, listed second", 20, 12, 21, 12, 0, 0, false},
        {"equal x, the lower one stays", 20, 10, 20, 12, 0, 0, true},
        {"three pushes beat one", 20, 12, 21, 12, 3, 1, true},
        {"equal counts above two keep the occupant", 21, 12, 20, 12, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDataMgr* gd = GameDataMgr::getInstance();
        gd->initGameDataMgr();
        battletest::seedBattle(1700000000);
        Creature* a = placeUnit(1, 1, c.ax, c.ay);
        Creature* b = placeUnit(1, 2, c.bx, c.by);
        placeUnit(2, 3, 90, 40, {}, 0.f, 0);
        a->m_nPushCount = c.pushA;
        b->m_nPushCount = c.pushB;
        CreatureAI::update(0.1f);
        Creature* stays = c.aStays ? a : b;
        Creature* pushed = c.aStays ? b : a;
        EXPECT_EQ(gd->getBattleBoard(2, 1), c.aStays ? 1 : 2);
        EXPECT_EQ(pushed->getStCreature()->nState, eSTATE_CREATURE_PUSHED);
        EXPECT_NE(stays->getStCreature()->nState, eSTATE_CREATURE_PUSHED);
        if (c.pushA > 2 || c.pushB > 2) {
            EXPECT_EQ(stays->m_nPushCount, 0);
        }
    }
}

TEST(CreatureAI, PushDestinationSearch) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    battletest::seedBattle(1700000000);
    placeUnit(1, 1, 20, 12);  // the blocker, cell origin (16, 8)
    gd->initBattleBoard();
    gd->setBattleBoard(2, 1, 1, true);
    // Seen under an angle of 30 degrees the blocker sends the unit to the cell on its left.
    const engine::Point from = Common::convertTileToPoint(20, 12);
    engine::Point start;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 12; ++y) {
            const int a =
                static_cast<int>(Common::GetAngleByTwoPoint(Common::convertTileToPoint(x, y), from));
            if (a >= 23 && a <= 45) start = engine::Point(static_cast<float>(x), static_cast<float>(y));
        }
    }
    const engine::Point dest = CreatureAI::startCollisionCheck(start, 1);
    EXPECT_EQ(dest.x, 8.f);
    EXPECT_EQ(dest.y, 8.f);
    // Outside the grid: the unit's own tile; a free cell at once: the origin.
    EXPECT_EQ(CreatureAI::startCollisionCheck(engine::Point(3, 4), -1).x, 3.f);
    EXPECT_EQ(CreatureAI::selectDestPos(3, 3, 20, 12, engine::Point()).x, 16.f);
    EXPECT_EQ(CreatureAI::selectDestPos(30, 30, 20, 12, engine::Point()).y, 15.f);
    // Every cell taken: at most ten passes, then the last cell tried. From the second pass on the
    // unit looks from the blocker's cell corner (16, 8) at the blocker under about 40 degrees, so
    // every pass tries the cell on the blocker's left again.
    for (int cx = 0; cx < 12; ++cx)
        for (int cy = 0; cy < 6; ++cy) gd->setBattleBoard(cx, cy, 1, true);
    const engine::Point full = CreatureAI::startCollisionCheck(start, 1);
    EXPECT_EQ(full.x, 8.f);
    EXPECT_EQ(full.y, 8.f);
}

TEST(CreatureAI, TargetByAggroThenDistance) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    battletest::seedBattle(1700000000);
    Creature* hero = placeUnit(1, 1, 10, 10, {}, 5.f, 40);
    Creature* far = placeUnit(2, 2, 40, 10);     // distance 30, inside sight
    Creature* near = placeUnit(2, 3, 25, 10);    // distance 15
    Creature* beyond = placeUnit(2, 4, 70, 10);  // outside sight
    (void)gd;
    // Equal aggro: the nearer one.
    hero->setAggro(2, 5.f);
    hero->setAggro(3, 5.f);
    CreatureAI::findTargetCreature(hero);
    EXPECT_EQ(hero->getStCreature()->pTarget, near);
    EXPECT_EQ(hero->getStCreature()->fDestDistance, 15.f);
    // Higher aggro wins over distance.
    hero->setAggro(2, 6.f);
    CreatureAI::findTargetCreature(hero);
    EXPECT_EQ(hero->getStCreature()->pTarget, far);
    // Aggro outside sight is ignored; with no entry qualifying the nearest enemy on the field.
    hero->initAggro();
    hero->setAggro(4, 50.f);
    CreatureAI::findTargetCreature(hero);
    EXPECT_EQ(hero->getStCreature()->pTarget, near);
    near->getStCreature()->setCurHP(0);
    far->getStCreature()->setCurHP(0);
    CreatureAI::findTargetCreature(hero);
    EXPECT_EQ(hero->getStCreature()->pTarget, beyond);
    EXPECT_FALSE(CreatureAI::isAttack(hero));
    // Engagement: one engaged unit makes its whole side search.
    Creature* mate = placeUnit(1, 5, 10, 30, {}, 5.f, 1);
    EXPECT_TRUE(CreatureAI::isInSightEnemyCreature(mate));
    hero->getStCreature()->pTarget = nullptr;
    EXPECT_FALSE(CreatureAI::isInSightEnemyCreature(mate));
    // Equals at one distance: the earliest listed; a nearer one that is dead is passed over.
    Creature* first = placeUnit(2, 6, 10, 20);   // distance 10
    Creature* second = placeUnit(2, 7, 20, 10);  // distance 10
    placeUnit(2, 8, 12, 10)->getStCreature()->setCurHP(0);
    CreatureAI::findTargetCreature(hero);
    EXPECT_EQ(hero->getStCreature()->pTarget, first);
    EXPECT_EQ(hero->getStCreature()->fDestDistance, 10.f);
    first->getStCreature()->nState = eSTATE_CREATURE_DIE;
    CreatureAI::findTargetCreature(hero);
    EXPECT_EQ(hero->getStCreature()->pTarget, second);
}

namespace {

struct FightResult {
    bool defeat = false;
    int ticks = 0;
    std::vector<int> partyHp;
    bool operator==(const FightResult&) const = default;
};

// A party of three against a wave of three and then a wave of two, all within reach of each other
// (the units have no sprite to walk with), each in a cell of its own.
FightResult playFight(long long clock) {
    vqtest::EngineHarness h;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initGameDataMgr();
    battletest::seedBattle(clock);
    std::vector<Creature*> party = {
        placeUnit(1, 1, 10, 10, {.hp = 2600, .att = 140, .def = 60, .critical = 20, .guard = 10, .evade = 5}),
        placeUnit(1, 2, 10, 18, {.hp = 2200, .att = 170, .def = 40, .critical = 10, .guard = 5, .evade = 10}),
        placeUnit(1, 3, 10, 26, {.hp = 3000, .att = 110, .def = 90, .critical = 5, .guard = 20, .evade = 5}),
    };
    auto wave = [](int first, int count) {
        for (int i = 0; i < count; ++i)
            placeUnit(2, first + i, 40, 10 + 8 * i,
                      {.hp = 900, .att = 120, .def = 30, .critical = 10, .evade = 5});
    };
    wave(101, 3);
    aitest::Ticker* ticker = aitest::runCreatureAI(h);
    FightResult out;
    for (int w = 0; w < 2; ++w) {
        for (int t = 0; t < 5000 && !gd->m_bFightFinish; ++t) aitest::tick(h);
        EXPECT_TRUE(gd->m_bFightFinish);
        if (gd->m_bDefeat || w == 1) break;
        gd->m_bFightFinish = false;
        wave(201, 2);
    }
    out.defeat = gd->m_bDefeat;
    out.ticks = ticker->ticks;
    for (Creature* c : party) out.partyHp.push_back(battletest::hp(c));
    RewardMgr::getInstance()->initReward();
    return out;
}

}  // namespace

TEST(CreatureAI, SeededFightAgainstTwoWavesRepeats) {
    const FightResult first = playFight(1700000000);
    const FightResult second = playFight(1700000000);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.defeat);
    EXPECT_GT(first.ticks, 10);
    int alive = 0;
    for (int hp : first.partyHp) alive += hp > 0;
    EXPECT_GT(alive, 0);
    // The golden outcome of this seed, the same in every build type.
    EXPECT_EQ(first.ticks, 132);
    EXPECT_EQ(first.partyHp, (std::vector<int>{1470, 1223, 2505}));
}

// The benchmark's fights with sprites on a field, 8 and 16 a side: the units walk, meet and push;
// after a tick's order pass every sprite's order is 1 + the number of units higher up or as high and
// further right, also when something else changed a sprite's order since, and the field draws its
// children in that order.
TEST(CreatureAI, FightWithSpritesKeepsTheDrawingOrder) {
    vqtest::EngineHarness h;
    aitest::Ticker* field = aitest::runCreatureAI(h);
    for (int perSide : {8, 16}) {
        SCOPED_TRACE(perSide);
        field->removeAllChildren();
        const std::vector<Creature*> units =
            battletest::setUpMeleeFight({.perSide = perSide, .reach = 5.f, .stagger = 4, .field = field});
        std::vector<std::pair<int, int>> start;
        for (Creature* c : units) start.emplace_back(c->getStCreature()->nTileX, c->getStCreature()->nTileY);
        int orderChanges = 0;
        std::vector<int> lastZ(units.size(), 0);
        for (int t = 0; t < 200; ++t) {
            aitest::tick(h);
            // Another order given from outside is put right by the next pass.
            if (t % 25 == 0)
                units[static_cast<size_t>(t) % units.size()]->getStCreature()->pSprite->setZOrder(999);
            // The tick's last pass ran before the last unit's step, which may have moved it.
            CreatureAI::setZOrderAllCreature();
            for (size_t i = 0; i < units.size(); ++i) {
                const stCreature* r = units[i]->getStCreature();
                int above = 0;
                for (Creature* o : units) {
                    const stCreature* q = o->getStCreature();
                    above += o != units[i] &&
                             (q->nTileY > r->nTileY || (q->nTileY == r->nTileY && q->nTileX > r->nTileX));
                }
                ASSERT_EQ(r->pSprite->getZOrder(), 1 + above) << "tick " << t << " unit " << i;
                orderChanges += t > 0 && r->pSprite->getZOrder() != lastZ[i];
                lastZ[i] = r->pSprite->getZOrder();
            }
            const auto& drawn = field->getChildren();
            for (size_t k = 1; k < drawn.size(); ++k)
                ASSERT_LE(drawn[k - 1]->getZOrder(), drawn[k]->getZOrder());
        }
        int moved = 0;
        for (size_t i = 0; i < units.size(); ++i)
            moved += start[i] != std::pair<int, int>(units[i]->getStCreature()->nTileX,
                                                     units[i]->getStCreature()->nTileY);
        EXPECT_GT(moved, 0);
        EXPECT_GT(orderChanges, 0);
    }
}

namespace {

// Folds one fight's course, tick by tick, into a number: every unit's life, tile, state, target
// and, with sprites, drawing order.
struct Course {
    unsigned long long hash = 1469598103934665603ull;
    void add(long long v) {
        for (int b = 0; b < 8; ++b) {
            hash ^= static_cast<unsigned long long>(v >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
};

unsigned long long meleeCourse(int perSide, bool sprites, int ticks) {
    vqtest::EngineHarness h;
    aitest::Ticker* field = aitest::runCreatureAI(h);
    battletest::MeleeFight fight{.perSide = perSide};
    if (sprites) fight = {.perSide = perSide, .reach = 5.f, .stagger = 4, .field = field};
    const std::vector<Creature*> units = battletest::setUpMeleeFight(fight);
    Course course;
    for (int t = 0; t < ticks; ++t) {
        aitest::tick(h);
        for (Creature* c : units) {
            const stCreature* r = c->getStCreature();
            const auto* target = static_cast<const Creature*>(r->pTarget);
            course.add(r->getCurHP());
            course.add(r->nTileX * 1000 + r->nTileY);
            course.add(r->nState);
            course.add(target ? target->getStCreature()->nSequenceID : 0);
            course.add(r->pSprite ? r->pSprite->getZOrder() : -1);
        }
    }
    return course.hash;
}

}  // namespace

// The benchmark's fights, without and with sprites, take the course they took when first measured:
// the same targets, blows, pushes and drawing order on every tick.
TEST(CreatureAI, BenchmarkFightsKeepTheirCourse) {
    struct Case {
        int perSide;
        bool sprites;
        unsigned long long course;
    };
    const Case cases[] = {
        {8, false, 7977099328096744459ull},
        {16, false, 8007282417908195243ull},
        {8, true, 11015185918103781747ull},
        {16, true, 17311426793655996887ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perSide << (c.sprites ? " with sprites" : " without"));
        EXPECT_EQ(meleeCourse(c.perSide, c.sprites, 300), c.course);
    }
}
