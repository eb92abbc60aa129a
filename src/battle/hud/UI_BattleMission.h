#pragma once
// The stage battle's combo missions: one mission at a time (break one group of at least N gems of
// a colour), drawn from the stage's active mission lists, special missions that fit the party's
// plight first. Every broken group is tested against it; a met mission pops its clear badge, casts
// its reward skill for the player's side and, after its delay, the next one is drawn. Singleton,
// never destroyed; init at every battle start. The panel it puts on the battle layer is retained
// while held, so a battle layer that went away leaves nothing dangling.

#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

class IBattleLayer;
struct TB_MISSION;
namespace engine {
class Node;
class Sprite;
class Texture2D;
}  // namespace engine

enum eMISSIONTYPE : int {
    eMISSIONTYPE_NORMAL = 1,
    eMISSIONTYPE_ONE_LOW_HP = 2,
    eMISSIONTYPE_TEAM_LOW_HP = 3,
    eMISSIONTYPE_DEAD = 4,
};

class UI_BattleMission : public engine::Ref {
public:
    static constexpr int kPanelZ = 16;
    static constexpr int kMenuZ = 12;
    static constexpr int kFrameTag = 1;
    static constexpr int kDescTag = 11;
    static constexpr int kGoalNodeTag = 21;
    static constexpr int kGoalTextTag = 22;
    static constexpr int kClearTag = 31;
    static constexpr int kMet = 5;

    static UI_BattleMission* getInstance();

    void init();
    // Adds the tap target of the shrunk panel to the battle layer's node.
    void initClickMenu(IBattleLayer* battleLayer);
    void resetMission(bool waveStart);
    void resetComboCheckData();
    // A broken group of `gemType` (unmasked) of `size` gems, the `combo`-th of the sequence.
    void checkCombo(int gemType, int size, int combo);
    void missionVisible(bool visible);
    int getMissionState() const { return m_nMissionState; }
    void setMissionState(int state);
    int getMissionIndex();
    bool checkUsedMissionIndex(int id) const;

    void clickMission(engine::Ref* sender);

    const TB_MISSION* getCurrentMission() const { return m_pMission; }
    engine::Sprite* getPanel() const { return m_pPanel; }
    bool isDone() const { return m_bDone; }
    float getCoolTimeEnd(int category) const {
        return category >= 0 && category < 5 ? m_fCoolTime[category] : 0.f;
    }
    const std::vector<int>& getUsedMissions() const { return m_vecUsedMission; }
    // The goal icon of gem type 1..6 (null outside, or when its picture is missing).
    engine::Texture2D* getGemIcon(int gemType) const {
        return gemType >= 1 && gemType <= 6 ? m_pIcon[gemType - 1] : nullptr;
    }

private:
    UI_BattleMission() = default;
    void dropPanel();
    void setContentUI();
    void applyState(int state);
    void successMission(const TB_MISSION* row);
    // The goal (gem, sign and count) at its place in the frame, with its text.
    void showGoal();
    engine::Point centrePos() const;
    engine::Point cornerPos() const;

    engine::Sprite* m_pPanel = nullptr;  // retained while held
    engine::Sprite* m_pFrame = nullptr;
    engine::Node* m_pGoalNode = nullptr;
    engine::Sprite* m_pClear = nullptr;
    const TB_MISSION* m_pMission = nullptr;  // owned by TableMgr
    engine::Texture2D* m_pIcon[6] = {};      // retained
    bool m_bDone = false;
    bool m_bCondition[3] = {};
    int m_nCondition[3][2] = {};  // gem type, minimum count
    float m_fCoolTime[5] = {};
    float m_fLastChange = 0.f;
    int m_nMissionState = 0;
    std::vector<int> m_vecUsedMission;
};
