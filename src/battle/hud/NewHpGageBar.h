#pragma once
// The pair of team HP bars at the top of the battle screen: the player's team (1) on the left, the
// enemy team (2) on the right, in one frame. Every HP change tweens its team's bar, flashes its
// icon, shakes the bar for hits and shows a counting heal number for the player's heals; heals of
// one skill that hit the whole side are summed over 0.2 s into one number. Created by the stage
// and PvP battle layers, it lives as long as they do.

#include <deque>
#include <vector>

#include "engine/Layer.h"

struct TB_SKILL;
namespace engine {
class LabelAtlas;
class ProgressTimer;
class Sprite;
}  // namespace engine

struct stHealFont {
    const TB_SKILL* pSkill = nullptr;  // owned by TableMgr
    int nAmount = 0;
};

class NewHpGageBar : public engine::Layer {
public:
    static constexpr int kAllyIconTag = 100;
    static constexpr int kEnemyIconTag = 101;
    static constexpr int kBarEffectTag = 10001;
    static constexpr float kTeamHealWindow = 0.2f;

    // Null when the frame picture cannot be had. Returned autoreleased.
    static NewHpGageBar* createHpGageBar(const char* frameImage, const char* allyImage,
                                         const char* enemyImage);
    ~NewHpGageBar() override = default;
    const char* getTypeName() const override { return "NewHpGageBar"; }

    // Team 1 or 2; a maximum of 0 shows an empty bar.
    void initHpGageBar(int team, int maxHp, int curHp);
    // One HP change of a team (negative damage, positive heal), before the game state's totals
    // take it; `skill` may be null.
    void subtractHp(int team, int change, const TB_SKILL* skill, bool critical);
    void updateHpProgress(int index, int maxHp, int curHp, int change);
    void shakeGageBar(int index);
    void checkGageEffect(int index, int change, const TB_SKILL* skill, bool critical);
    void actionHealFont(int index, int amount, const TB_SKILL* skill);
    // World position of the ally bar's centre; (0, 0) without it.
    engine::Point getProgressbarPos() const;

    engine::Sprite* getFrame() const { return m_pFrame; }
    engine::ProgressTimer* getBar(int index) const {
        return index == 0 || index == 1 ? m_pProgress[index] : nullptr;
    }
    engine::LabelAtlas* getHealFont(int index) const {
        return index == 0 || index == 1 ? m_pHealFont[index] : nullptr;
    }
    bool isShaking() const { return m_bShake; }

    void scheduleTeamHealAlly(float dt);
    void scheduleTeamHealEnemy(float dt);

private:
    NewHpGageBar() = default;
    bool initGageBar(const char* frameImage, const char* allyImage, const char* enemyImage);
    void addBar(int index, const char* image, const engine::Point& corner);
    void showHealFont(int index, const stHealFont& heal);
    void finishHealFont(int index);
    void playBarEffect();
    void flushTeamHeal(int index);

    engine::Sprite* m_pFrame = nullptr;
    engine::LabelAtlas* m_pHealFont[2] = {};
    engine::ProgressTimer* m_pProgress[2] = {};
    std::deque<stHealFont> m_quePendingHeal[2];
    std::vector<stHealFont> m_vecShowingHeal[2];
    bool m_bShake = false;
    bool m_bTeamHealScheduled[2] = {};
    int m_nTeamHealSum[2] = {};
    const TB_SKILL* m_pTeamHealSkill[2] = {};
};
