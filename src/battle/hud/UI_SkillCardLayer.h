#pragma once
// The strip of skill cards above the stage battle's board: one card per party hero (slots 0..4)
// and, while the friend's helper fights, slot 5. Every 0.5 s the cards charge; a ready card is cast
// by a touch (down and up on it), by the auto mode or the tutorial, first running the skill-name
// banner across the screen. The battle layer adds the strip at z 4 and keeps it for the battle.
// Slots outside 0..5 are ignored by every slot operation.

#include "core/IBattleLayer.h"
#include "engine/Layer.h"

class UISkillCard;
struct TB_CREATURE;
struct TB_SKILL;
class InGameAutoModeLayer;
namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class UI_SkillCardLayer : public engine::Layer {
public:
    static constexpr int kSlots = 6;
    static constexpr int kHelperSlot = 5;
    static constexpr float kTick = 0.5f;

    // The frame of each attribute (1 blue, 2 red, 3 yellow, 4 green); 0 is empty.
    static const char* const szImg_SkillCardLcard[5];
    // The banner strip of each attribute; 0 is empty.
    static const char* const szImg_SkillCard_SkillPopup[5];

    // The empty strip, or null. Returned autoreleased.
    static UI_SkillCardLayer* createSkillUI();
    ~UI_SkillCardLayer() override;
    const char* getTypeName() const override { return "UI_SkillCardLayer"; }

    // Builds the party's cards and the banner parts and starts the tick; once, after creation.
    void setContentsUI();
    // Touch down (screen points): flags the ready card under the point; true when one was hit.
    bool MoveGemStart(const engine::Point& p);
    // True when the point lies in the strip.
    bool MoveGem(const engine::Point& p);
    // Touch up or cancel: casts the pressed ready card under the point; true when a cast started.
    bool MoveGemEnded(const engine::Point& p);
    // Casts the card of the slot without a touch; 1 when the card was taken (a unit that cannot
    // act takes it without casting), 0 otherwise.
    int autoSkill(int slot);
    bool isCardCoolTime(int slot) const;
    bool isActiveSkillCard(int slot) const;
    int getSkillCardSeqID(int slot) const;
    engine::Point getCardCenterPos(int slot) const;
    void deathSkillCard(int slot);
    void reviveSkillCard(int slot);
    void addHelperSkillCard(int creatureId, int skillId, int seq);
    void removeHelperSkillCard();
    void addAllCoolTime(float t);
    void setCardHPProgressbar(int seq, float percent);
    void setNoSkillImage(const NoSkillImageInfo& info);
    void reSetAutoModeCoolTime(int slot);
    void useSkill(int skillId, int seq);

    void updateCoolTime(float dt);
    void actionSkillName(int slot, int colour, int skillId);

    UISkillCard* getCard(int slot) const { return validSlot(slot) ? m_pSkillCard[slot] : nullptr; }
    int getSkillID(int slot) const { return validSlot(slot) ? m_nSkillID[slot] : 0; }
    int getColor(int slot) const { return validSlot(slot) ? m_nColor[slot] : 0; }
    const engine::Rect& getSkillUIRect() const { return m_rtSkillUI; }
    bool isBannerRunning() const { return m_bBannerRunning; }
    engine::Sprite* getBannerBackdrop() const { return m_pBannerBack; }
    engine::Sprite* getBannerStrip() const { return m_pBanner; }
    // The banner picture of attribute 1..4, or null.
    engine::Texture2D* getBannerTexture(int colour) const {
        return colour >= 1 && colour <= 4 ? m_pBannerTexture[colour - 1] : nullptr;
    }

    void onExit() override;

private:
    UI_SkillCardLayer() = default;
    static bool validSlot(int slot) { return slot >= 0 && slot < kSlots; }
    static InGameAutoModeLayer* autoModeLayer();
    // Makes, places and starts the card of a slot; false when a row or the frame is missing.
    bool placeCard(int slot, const TB_CREATURE* creature, const TB_SKILL* skill, int seq,
                   const engine::Point& at);
    void clearSlot(int slot);
    void castCard(int slot);
    void playSpellFlash(int slot);
    void finishSkillName(engine::Node* label, int skillId, int seq);
    void releaseBanner();

    UISkillCard* m_pSkillCard[kSlots] = {};
    int m_nSeqID[kSlots] = {};
    engine::Point m_ptCardCenter[kSlots];
    int m_nColor[kSlots] = {};
    int m_nSkillID[kSlots] = {};
    engine::Rect m_rtSkillUI;
    bool m_bBannerRunning = false;
    engine::Sprite* m_pBannerBack = nullptr;
    engine::Texture2D* m_pBannerTexture[4] = {};  // retained
    engine::Sprite* m_pBanner = nullptr;
    engine::Point m_ptBase;
};
