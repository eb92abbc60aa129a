#pragma once
// The 60 s puzzle turn: started by the first new cell of a drag in the play state, it ends the
// move when the time runs out, and at the turn's end lets enemies with a turn interval count the
// player's turns and cast their first skill. Singleton, never destroyed; each battle layer binds it
// anew with InitData and unbinds it with InitData(nullptr) when it goes. Its 0.1 s tick runs on a
// child node of the layer's node (IBattleLayer::getBattleLayerNode) and ends with that node's
// cleanup; a layer without a node starts no turn.

class IBattleLayer;
namespace engine {
class Node;
}

class TurnMgr {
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
    void dropTicker();

    IBattleLayer* m_pLayer = nullptr;   // not owned
    engine::Node* m_pTicker = nullptr;  // the running turn's tick node, retained
    float m_fTurnTime = 60.f;
    float m_fElapsed = 0.f;
    bool m_bRunning = false;
    bool m_bTimeOver = false;  // the time-out of this turn was handed to the layer
};
