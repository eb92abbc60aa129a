#pragma once
// The stage battle's 2x (no-puzzle) overlay: it slides up over the gem board and lists the party's
// panels on the left and the enemies' on the right while the battle plays itself. The dials mirror
// the skill cards; a tap on a ready portrait casts that hero's card. Made by the battle layer when
// the mode is switched on, slid away and removed when it is switched off.

#include <functional>

#include "engine/Layer.h"

class PvpCreatureInfo;
struct NoSkillImageInfo;
namespace engine {
class Sprite;
}

class InGameAutoModeLayer : public engine::Layer {
public:
    static constexpr int kPanels = 5;
    static constexpr float kHiddenY = -600.f;

    // Null when the layer cannot be made.
    static InGameAutoModeLayer* createUI();
    const char* getTypeName() const override { return "InGameAutoModeLayer"; }
    void onExit() override;

    // Builds the background and the panels of the battle's creatures.
    void showUI();
    // Slides in from below (then shakes), or out; `done` runs at the end (may be empty).
    void showAnimation(std::function<void()> done);
    void hideAnimation(std::function<void()> done);

    // The ally panel of that unit tweens its dial to `percent` over `duration`.
    void updateCoolTime(int seq, float duration, float percent);
    // The ally panel of that unit shows its ready frame.
    void maxCoolTime(int seq);
    // The ally panel's dial is full again and its ready frame hidden (the card was spent).
    void initCoolTime(int seq);
    void updateHpProgress(int seq, int hp, int maxHp, int change);
    void updateDieCreature(int seq);
    void updateReviveCreature(int seq);
    void setNoSkillImage(const NoSkillImageInfo& info);
    void reSetNoSkillImage(float playTime);
    // A new wave: the enemy panels are rebuilt from the battle's current enemies.
    void resetEnemyTeam();

    PvpCreatureInfo* getAllyPanel(int i) const { return i >= 0 && i < kPanels ? m_pAlly[i] : nullptr; }
    PvpCreatureInfo* getEnemyPanel(int i) const { return i >= 0 && i < kPanels ? m_pEnemy[i] : nullptr; }
    engine::Sprite* getBackground() const { return m_pBackground; }

private:
    InGameAutoModeLayer() = default;
    PvpCreatureInfo* allyPanel(int seq) const;
    void blinkTick(float dt);
    void tutorialTouch(engine::Ref* sender);
    template <typename F>
    void eachPanel(F f) const;

    PvpCreatureInfo* m_pAlly[kPanels] = {};   // children of the background
    PvpCreatureInfo* m_pEnemy[kPanels] = {};  // children of the background
    engine::Sprite* m_pBackground = nullptr;
    int m_nBlinkPhase = 0;
};
