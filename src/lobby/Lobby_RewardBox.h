#pragma once
// The star reward box in the top-left corner of the adventure tab. The stars earned on stages add
// up to a total that TB_STARSTORE cuts into numbered steps; the box shows how far the current step
// is filled, blinks once it is reached, claims it with "starreward" when tapped, and describes the
// coming reward while it is still filling. A new box per visit of the tab, released with the tab.

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class LabelAtlas;
class ProgressTimer;
class Sprite;
}  // namespace engine

class Lobby_RewardBox : public engine::Layer {
public:
    static constexpr int kInfoBubbleTag = 11;
    static constexpr float kBlinkInterval = 0.5f;
    static constexpr float kGaugeTime = 0.5f;
    static constexpr float kBubbleTime = 5.f;

    // Null on failure; the caller owns it through the parent it is added to.
    static Lobby_RewardBox* createBox();
    bool init() override;
    const char* getTypeName() const override { return "Lobby_RewardBox"; }

    // Builds the gauges, faces and tap items; ends filling.
    void showUI();
    // Shows the progress of `step` for the star total `stars`; nothing without a row for `step`.
    void setRewardCount(int stars, int step);
    void setClearBox(bool reached);
    void Animation_ClearRewardBox(float dt);
    void clickReward(engine::Ref* sender);
    void clickInfo(engine::Ref* sender);
    void removeSprite(engine::Node* node);

    // The progress of a step: `progress` of `need` stars, and the gauge's target in percent
    // (floating point, capped at 100; full for a step that spans no stars).
    struct Progress {
        int progress;
        int need;
        float percent;
    };
    static Progress progressOf(int stars, int threshold, int stepStars);

    bool isReached() const { return m_bReached; }
    engine::LabelAtlas* getProgressLabel() const { return m_pLabel; }
    engine::ProgressTimer* getStepGauge() const { return m_pStepGauge; }
    engine::ProgressTimer* getStarGauge() const { return m_pStarGauge; }
    engine::Sprite* getReachedA() const { return m_pReachedA; }
    engine::Sprite* getReachedB() const { return m_pReachedB; }

private:
    Lobby_RewardBox() = default;
    engine::Sprite* makeReachedFace(const char* image);

    engine::LabelAtlas* m_pLabel = nullptr;
    engine::ProgressTimer* m_pStepGauge = nullptr;
    engine::Sprite* m_pReachedA = nullptr;
    engine::Sprite* m_pReachedB = nullptr;
    engine::ProgressTimer* m_pStarGauge = nullptr;
    bool m_bReached = false;
};
