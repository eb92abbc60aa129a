#pragma once
// The AI tests' set-up: a battle layer that records what the rules tell it, a node that runs the
// AI on its own 0.1 s schedule (so the harness's manual clock drives the fight), and units with a
// sprite where a test watches it.

#include <functional>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "FightScenario.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/GraveAI.h"
#include "battle/combat/TurnMgr.h"
#include "core/IBattleLayer.h"
#include "core/SpriteAnim.h"
#include "engine/Layer.h"
#include "support/EngineHarness.h"

namespace aitest {

struct RecordingLayer : IBattleLayer {
    int state = 3;
    int timeOvers = 0;
    int turnEnds = 0;
    int rewardsShown = 0;
    std::vector<int> died, revived, dieNotices;  // died: battle ids; the others sequence ids
    engine::Node* node = nullptr;                // the layer's node the turn timer ticks on; see battleNode
    ViewBattleboard* getRefBattleBoard() override { return nullptr; }
    engine::Node* getBattleLayerNode() override { return node; }
    int getGameState() const override { return state; }
    bool endTurnOnTimeOver = false;  // as a board whose timed-out drag had no combos
    void turnTimeOver(bool) override {
        ++timeOvers;
        if (endTurnOnTimeOver) TurnMgr::getInstance()->turnEnd();
    }
    // As the stage battle scene does: the turn's end lets the enemies count it.
    void turnEnd() override {
        ++turnEnds;
        TurnMgr::getInstance()->creatureTurn();
    }
    void viewReward() override { ++rewardsShown; }
    void startDieCreature(int battleId) override { died.push_back(battleId); }
    void startReviveCreature(int seq) override { revived.push_back(seq); }
    void updateDieCreature(int seq) override { dieNotices.push_back(seq); }
    // The leave and option calls of the end screens and the pause popup, by name, in order.
    std::vector<std::string> calls;
    void gotoPvpReady() override { calls.push_back("gotoPvpReady"); }
    void enterMainLobby(engine::Ref*) override { calls.push_back("enterMainLobby"); }
    void enterMainLobby_Result() override { calls.push_back("enterMainLobby_Result"); }
    void gotoExt3Game() override { calls.push_back("gotoExt3Game"); }
    void gotoTeamManager() override { calls.push_back("gotoTeamManager"); }
    void option(engine::Ref*) override { calls.push_back("option"); }
    void exitGameOption() override { calls.push_back("exitGameOption"); }
};

// A recording battle layer that is also a node, for screens that call their parent.
struct RecordingBattleLayer : engine::Layer, RecordingLayer {
    static RecordingBattleLayer* create() {
        auto* l = new RecordingBattleLayer();
        l->init();
        l->autorelease();
        return l;
    }
};

// Calls the given tick every 0.1 s of the scheduler.
class Ticker : public engine::Layer {
public:
    static Ticker* create(std::function<void(float)> tick) {
        auto* t = new Ticker();
        t->tick_ = std::move(tick);
        t->autorelease();
        return t;
    }
    // Scheduled once the layer runs, so that no part frame lengthens the first tick.
    void start() { schedule(schedule_selector(Ticker::onTick), 0.1f); }
    int ticks = 0;

private:
    void onTick(float dt) {
        ++ticks;
        tick_(dt);
    }
    std::function<void(float)> tick_;
};

// A bare layer in a running scene, to stand for a battle layer's node.
inline engine::Node* battleNode(vqtest::EngineHarness& h) {
    engine::Layer* l = engine::Layer::create();
    h.runLayer(l);
    return l;
}

// One tick of 0.1 s of the manual clock.
inline void tick(vqtest::EngineHarness& h, int n = 1) {
    for (int i = 0; i < n; ++i) h.step(0.1f);
}

inline Ticker* runCreatureAI(vqtest::EngineHarness& h) {
    Ticker* t = Ticker::create([](float dt) { CreatureAI::update(dt); });
    h.runLayer(t);
    t->start();
    return t;
}

inline Ticker* runGraveAI(vqtest::EngineHarness& h) {
    Ticker* t = Ticker::create([](float dt) { GraveAI::update(dt); });
    h.runLayer(t);
    t->start();
    return t;
}

// A unit standing on a tile with the given reach; sight and range wide unless given.
inline Creature* placeUnit(int team, int seq, int x, int y, const battletest::UnitStats& s = {},
                           float range = 100.f, int sight = 100) {
    Creature* c = battletest::addUnit(team, seq, s);
    stCreature* r = c->getStCreature();
    r->nTileX = x;
    r->nTileY = y;
    r->fAttackRange = r->fBasicAttackRange = range;
    r->nSight = r->nBasicSight = sight;
    return c;
}

using battletest::giveSprite;

}  // namespace aitest
