#pragma once
// The 60 s puzzle turn: started by the first new cell of a drag in the play state, it ends the
// move when the time runs out, and at the turn's end lets enemies with a turn interval count the
// player's turns and cast their first skill. Singleton, never destroyed; each battle layer binds it
// anew with InitData. Its tick is a 0.1 s selector of the engine's scheduler on this object.

#include "engine/Ref.h"

class IBattleLayer;

class TurnMgr : public engine::Ref {
public:
    static TurnMgr* getInstance();

    void InitData(IBattleLayer* layer);
    void turnStart();
    void turnEnd();
    bool IsRunnigTime() const { return m_bRunning; }
    void creatureTurn();

    void runnigTurn(float dt);
    void timeOver();

    float getElapsedTime() const { return m_fElapsed; }

private:
    TurnMgr() = default;

    IBattleLayer* m_pLayer = nullptr;  // not owned
    float m_fTurnTime = 60.f;
    float m_fElapsed = 0.f;
    bool m_bRunning = false;
    bool m_bTimeOver = false;  // the time-out of this turn was handed to the layer
};
