#include "battle/combat/TurnMgr.h"

#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/SkillMgr.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/TableMgr.h"
#include "engine/Lifetime.h"
#include "engine/Node.h"

namespace {

constexpr int kPlayState = 3;
constexpr float kTick = 0.1f;

// The turn's 0.1 s tick, scheduled on a child of the battle layer's node: the layer's cleanup ends
// it, so a battle left mid-turn never ticks into a freed layer.
class TurnTicker : public engine::Node {
public:
    static TurnTicker* create() {
        auto* t = new TurnTicker();
        t->autorelease();
        return t;
    }
    const char* getTypeName() const override { return "TurnTicker"; }
    void start() { schedule(schedule_selector(TurnTicker::tick), kTick); }

private:
    void tick(float dt) {
        // A layer freed without cleanup leaves the ticker an orphan: its layer is gone.
        if (!getParent()) {
            unscheduleAllSelectors();
            return;
        }
        TurnMgr::getInstance()->runnigTurn(dt);
    }
};

}  // namespace

TurnMgr* TurnMgr::getInstance() {
    static TurnMgr* instance = nullptr;
    // The reset lets go of the tick node the instance holds, then of the instance.
    return engine::lifetime::single(instance, [] { return new TurnMgr(); },
                                    [](TurnMgr* gone) {
                                        gone->dropTicker();
                                        delete gone;
                                    });
}

void TurnMgr::dropTicker() {
    if (!m_pTicker) return;
    m_pTicker->unscheduleAllSelectors();
    m_pTicker->removeFromParent();
    m_pTicker->release();
    m_pTicker = nullptr;
}

void TurnMgr::InitData(IBattleLayer* layer) {
    dropTicker();
    m_pLayer = layer;
    m_fTurnTime = 60.f;
    m_fElapsed = 0.f;
    m_bRunning = false;
}

void TurnMgr::turnStart() {
    if (!m_pLayer || m_pLayer->getGameState() != kPlayState || m_bRunning) return;
    engine::Node* node = m_pLayer->getBattleLayerNode();
    if (!node) return;
    dropTicker();
    TurnTicker* ticker = TurnTicker::create();
    ticker->retain();  // ours, so that the pointer outlives a layer freed under it
    m_pTicker = ticker;
    node->addChild(ticker);
    ticker->start();
    m_bRunning = true;
    m_bTimeOver = false;
    m_fElapsed = 0.f;
    m_pLayer->turnStart(m_fTurnTime);
}

void TurnMgr::turnEnd() {
    if (!m_bRunning) return;
    m_bRunning = false;
    dropTicker();
    m_fElapsed = 0.f;
    if (m_pLayer) m_pLayer->turnEnd();
}

void TurnMgr::runnigTurn(float dt) {
    m_fElapsed += dt;
    // The tick runs on until the move's combos end the turn; the move is ended only once.
    if (!m_bTimeOver && m_fTurnTime - m_fElapsed < 0.01f) {
        m_bTimeOver = true;
        timeOver();
    }
}

void TurnMgr::timeOver() {
    if (m_pLayer) m_pLayer->turnTimeOver(false);
}

void TurnMgr::creatureTurn() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A cast may append units (a summon); positions stay valid as the list only grows.
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        stCreature* r = c ? c->getStCreature() : nullptr;
        if (!r || r->nTeam == 1 || r->nTurnInterval == 0 || r->nState == eSTATE_CREATURE_DIE) continue;
        if (c->checkSubState(eSUB_STATE_STUN) || c->checkSubState(eSUB_STATE_PANIC)) continue;
        if (--r->nTurnCount <= 0) {
            r->nTurnCount = r->nTurnInterval;
            if (!c->checkSubState(eSUB_STATE_SILENCE)) {
                const int skillId = r->nSkillID[0];
                if (const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId))
                    CreatureAI::setSkillData(r->nSequenceID, 2, skillId, static_cast<eSKILL_TYPE>(row->nKind),
                                             1.0f);
            }
        }
        c->setSkillTurnFont(r->nTurnCount);
    }
}
