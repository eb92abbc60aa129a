#pragma once
// Moves the battlefield's background strip between waves: a scene move shifts the parallax node
// down and to the left by some tile steps and recycles the tiles that leave the screen to the far
// end of the strip. The end of a move is state 7, on which the stage battle starts the next wave.
// Singleton, never destroyed; the battle scene calls initData when it sets up. The node it holds
// is retained while held, so a battlefield that went away without telling it leaves nothing
// dangling.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class Node;
class ParallaxNode;
}  // namespace engine

enum eBATTLEBACKSTAGE_STATE : int {
    eBATTLEBACKSTAGE_RESET = 0,
    eBATTLEBACKSTAGE_REMOVE = 1,
    eBATTLEBACKSTAGE_IDLE = 2,
    eBATTLEBACKSTAGE_SCROLL = 3,
    eBATTLEBACKSTAGE_SCROLL_EASEIN = 4,
    eBATTLEBACKSTAGE_SCROLL_EASEOUT = 5,
    eBATTLEBACKSTAGE_SCROLL_EASEINOUT = 6,
    eBATTLEBACKSTAGE_FINISH = 7,
};

enum eSCROLLMOVETYPE : int {
    eSCROLLMOVETYPE_LINEAR = 0,
    eSCROLLMOVETYPE_EASEIN = 1,
    eSCROLLMOVETYPE_EASEOUT = 2,
    eSCROLLMOVETYPE_EASEINOUT = 3,
};

class ParallaxScrollMgr : public engine::Ref {
public:
    // Tiles with this tag have left the screen and are being replaced.
    static constexpr int kRecycledTag = 2;
    static constexpr float kEaseRate = 2.5f;

    static ParallaxScrollMgr* getInstance();

    void initData();
    void setparallaxScroll(engine::ParallaxNode* node);
    engine::ParallaxNode* getParallaxNode() const { return m_pParallaxNode; }
    void initMoveVariable(float t, const engine::Point& step);
    // A scroll of `steps` tile steps over `time`; 0 steps moves nothing and checks once at the end.
    void setMoveTime(float time, float steps);
    void setMaxImageNumber(int n) { m_nMaxImage = n; }
    int getMaxImageNumber() const { return m_nMaxImage; }
    engine::Point getTextureSize() const { return m_ptTileStep; }
    void setStageState(int state);
    int getStageState() const { return m_eStageState; }

    void MoveParallaxScroll(int type);
    void schedule_CheckSprite(float dt);
    void callBackscrollMovefinish();
    void moveFinish();

    // The picture of the first tile of the current Ext1 floor (the battlefield compares it when it
    // rebuilds the strip). Copied bounded.
    void setFirstImageName(const char* name);
    const char* getFirstImageName() const { return m_szFirstImage; }

    float getMoveTime() const { return m_fMoveTime; }
    float getCheckInterval() const { return m_fCheckInterval; }
    engine::Point getMoveDistance() const { return m_ptMoveDistance; }

private:
    ParallaxScrollMgr() = default;
    void dropNode();
    void recycleTiles();

    int m_eStageState = eBATTLEBACKSTAGE_RESET;
    int m_nPrevState = eBATTLEBACKSTAGE_RESET;
    engine::ParallaxNode* m_pParallaxNode = nullptr;  // retained while held
    float m_fMoveTime = 1.f;
    float m_fCheckInterval = 1.f;
    engine::Point m_ptTileStep{10.f, 3.f};
    engine::Point m_ptMoveDistance{10.f, 3.f};
    int m_nMaxImage = 1;
    char m_szFirstImage[256] = {};
};
