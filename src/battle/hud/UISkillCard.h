#pragma once
// One skill card of the strip above the board: the hero's portrait in its attribute's frame, the
// skill icon and an HP bar. After a cast the card drops below its home and rises back as the
// cool-down runs out; a full card blinks and can be cast. The strip (UI_SkillCardLayer) owns the
// cards and drives them from its 0.5 s tick.

#include "engine/Sprite.h"

struct TB_CREATURE;
struct TB_SKILL;
namespace engine {
class LabelTTF;
class ProgressTimer;
}  // namespace engine
class ClippingLayer;

enum eSKILLCARD_STATE : int {
    eSKILLCARD_CHARGING = 1,
    eSKILLCARD_FULL = 2,
    eSKILLCARD_READY = 3,
    eSKILLCARD_USED = 4,
    eSKILLCARD_DEAD = 5,
};

class UISkillCard : public engine::Sprite {
public:
    static constexpr int kEmoticonTag = 12;
    static constexpr int kCoolTimeStrokeTag = 11;
    static constexpr float kDefaultCoolTime = 60.f;

    // Null when the frame picture cannot be had. Returned autoreleased.
    static UISkillCard* createUISkillCard(const char* frameImage);
    ~UISkillCard() override = default;
    const char* getTypeName() const override { return "UISkillCard"; }

    // Nothing when either row is missing.
    void setContents(const TB_CREATURE* creature, const TB_SKILL* skill);
    void startCard();
    void updateCoolTime(float t);
    void moveCard(float remain, float max);
    void setMaxCoolUI();
    // Spends a ready card (any card with `force`).
    void clickedCard(bool force);
    void deathCard();
    void reviveCard();
    // The turn-gem bonus on a charging card.
    void addCoolTime(float t);
    void actCoolTimeFont(float t);
    float getCurCoolTimePercenatage() const;
    // The point (world space) lies on the card.
    bool isInCard(const engine::Point& p) const;
    void setBlink(bool on);
    void setDarkCardUI(bool on);
    void setDeathCardUI(bool on);
    // Replaces the can't-act emoticon; null only removes it.
    void addNoSkillImage(engine::Node* node);

    engine::Sprite* m_pDarkCard = nullptr;
    engine::Sprite* m_pDeathCard = nullptr;
    ClippingLayer* m_pPortraitClip = nullptr;
    engine::LabelTTF* m_pCoolTimeFont = nullptr;
    engine::Sprite* m_pReadyFrame = nullptr;
    engine::ProgressTimer* m_pHpBar = nullptr;
    int m_nState = eSKILLCARD_DEAD;
    engine::Point m_ptHome;
    float m_fDropHeight = 100.f;
    float m_fCurCoolTime = kDefaultCoolTime;
    float m_fMaxCoolTime = kDefaultCoolTime;
    bool m_bPressed = false;
    float m_fSaveCoolTime = kDefaultCoolTime;

private:
    UISkillCard() = default;
};
