// The 60 s puzzle turn and the enemies' turn count-down, on the harness's manual clock.

#include <gtest/gtest.h>

#include "AiFixture.h"

using aitest::RecordingLayer;

TEST(TurnTimer, TimesOutOnTick600OncePerTurn) {
    vqtest::EngineHarness h;
    RecordingLayer layer;
    TurnMgr* turn = TurnMgr::getInstance();
    turn->InitData(&layer);

    // A layer without a node to tick on starts no turn; nor does one outside the play state.
    turn->turnStart();
    EXPECT_FALSE(turn->IsRunnigTime());
    layer.node = aitest::battleNode(h);
    layer.state = 2;
    turn->turnStart();
    EXPECT_FALSE(turn->IsRunnigTime());
    layer.state = 3;

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        turn->turnStart();
        ASSERT_TRUE(turn->IsRunnigTime());
        turn->turnStart();  // a second start changes nothing
        aitest::tick(h, 599);
        EXPECT_EQ(layer.timeOvers, round - 1);
        aitest::tick(h);
        EXPECT_EQ(layer.timeOvers, round);
        // The tick goes on until the combos end the turn, but the move is ended only once.
        aitest::tick(h, 50);
        EXPECT_EQ(layer.timeOvers, round);
        EXPECT_TRUE(turn->IsRunnigTime());
        turn->turnEnd();
        EXPECT_FALSE(turn->IsRunnigTime());
        EXPECT_EQ(turn->getElapsedTime(), 0.f);
        turn->turnEnd();  // ending while stopped does nothing
        EXPECT_EQ(layer.turnEnds, round);
        aitest::tick(h, 700);
        EXPECT_EQ(layer.timeOvers, round);
    }
    // A time-out that ends the turn at once, from within the tick.
    layer.endTurnOnTimeOver = true;
    turn->turnStart();
    aitest::tick(h, 600);
    EXPECT_EQ(layer.timeOvers, 3);
    EXPECT_EQ(layer.turnEnds, 3);
    EXPECT_FALSE(turn->IsRunnigTime());
    aitest::tick(h, 10);
    EXPECT_EQ(layer.timeOvers, 3);
}

TEST(TurnTimer, EnemiesCountPlayerTurns) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    RecordingLayer layer;
    layer.node = aitest::battleNode(h);
    TurnMgr* turn = TurnMgr::getInstance();
    turn->InitData(&layer);
    battletest::addSkill(50, 4)->fDuration = 9.f;
    battletest::addSkill(60, 3)->fDuration = 100.f;  // holds a condition for the whole test

    struct Case {
        const char* name;
        int team, interval;
        eSUB_STATE_CREATURE condition;
        std::vector<int> counts;  // after each of six turns
        std::vector<int> castAt;  // turns that leave the skill pending
    };
    const std::vector<Case> cases = {
        {"every third turn", 2, 3, eSUB_STATE_NONE, {2, 1, 3, 2, 1, 3}, {3, 6}},
        {"every turn", 2, 1, eSUB_STATE_NONE, {1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6}},
        {"no interval", 2, 0, eSUB_STATE_NONE, {0, 0, 0, 0, 0, 0}, {}},
        {"player side", 1, 2, eSUB_STATE_NONE, {2, 2, 2, 2, 2, 2}, {}},
        {"stunned", 2, 3, eSUB_STATE_STUN, {3, 3, 3, 3, 3, 3}, {}},
        {"panicked", 2, 3, eSUB_STATE_PANIC, {3, 3, 3, 3, 3, 3}, {}},
        {"silenced", 2, 2, eSUB_STATE_SILENCE, {1, 2, 1, 2, 1, 2}, {}},
    };
    std::vector<Creature*> units;
    for (size_t i = 0; i < cases.size(); ++i) {
        Creature* c = battletest::addUnit(cases[i].team, 100 + static_cast<int>(i));
        stCreature* r = c->getStCreature();
        r->nTurnInterval = r->nTurnCount = cases[i].interval;
        r->nSkillID[0] = 50;
        if (cases[i].condition != eSUB_STATE_NONE) c->setSubState(cases[i].condition, 60, 0.f);
        units.push_back(c);
    }
    for (int t = 1; t <= 6; ++t) {
        turn->turnStart();
        aitest::tick(h, 5);
        turn->turnEnd();
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << cases[i].name << " turn " << t);
            stCreature* r = units[i]->getStCreature();
            EXPECT_EQ(r->nTurnCount, cases[i].counts[t - 1]);
            const bool cast =
                std::find(cases[i].castAt.begin(), cases[i].castAt.end(), t) != cases[i].castAt.end();
            EXPECT_EQ(r->nNextState == eSTATE_CREATURE_SKILL, cast);
            if (cast) {
                EXPECT_EQ(r->nPendingSkillID, 50);
            }
            r->nNextState = 0;
            r->nPendingSkillID = 0;
        }
    }
}

namespace {

// A battle layer that is its own node, as the battle scenes are; it counts what reaches it in a
// record that outlives it.
struct Heard {
    int calls = 0;
    bool freed = false;
};

class NodeLayer : public engine::Layer, public IBattleLayer {
public:
    static NodeLayer* create(Heard* heard) {
        auto* l = new NodeLayer();
        l->heard_ = heard;
        l->autorelease();
        return l;
    }
    ~NodeLayer() override { heard_->freed = true; }
    ViewBattleboard* getRefBattleBoard() override { return nullptr; }
    engine::Node* getBattleLayerNode() override { return this; }
    int getGameState() const override { return 3; }
    void turnStart(float) override { ++heard_->calls; }
    void turnEnd() override { ++heard_->calls; }
    void turnTimeOver(bool) override { ++heard_->calls; }

private:
    Heard* heard_ = nullptr;
};

}  // namespace

TEST(TurnTimer, LayerRemovedMidTurnHearsNothingMore) {
    vqtest::EngineHarness h;
    TurnMgr* turn = TurnMgr::getInstance();
    for (const bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "removed with cleanup" : "removed without cleanup");
        Heard heard;
        NodeLayer* layer = NodeLayer::create(&heard);
        h.runLayer(layer);
        turn->InitData(layer);
        turn->turnStart();
        ASSERT_TRUE(turn->IsRunnigTime());
        EXPECT_EQ(heard.calls, 1);
        h.advance(10.f);
        layer->removeFromParentAndCleanup(cleanup);
        h.step();
        ASSERT_TRUE(heard.freed);
        heard.calls = 0;
        h.advance(61.f);  // past the turn's time-out
        EXPECT_EQ(heard.calls, 0);
        // As the battle layer does when it goes; the next battle binds afresh.
        turn->InitData(nullptr);
        EXPECT_FALSE(turn->IsRunnigTime());
        turn->turnStart();
        EXPECT_FALSE(turn->IsRunnigTime());
    }
}
