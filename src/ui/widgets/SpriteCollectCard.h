#pragma once
// The collection-book card of one creature, shown as a sample level-30 hero that the card makes
// and keeps: greyed when never owned, with a medal when mastered. A tap (a press that stays within
// 15 points) opens the collection popup, unless a collection popup is open (the game state's
// collection-touch flag). Standard touch handler at priority 0, not swallowing.

#include "core/HeroRecords.h"
#include "engine/Layer.h"
#include "ui/widgets/TapPress.h"

namespace engine {
class Sprite;
}

class SpriteCollectCard : public engine::Layer {
public:
    static constexpr float kCancelDistance = 15.f;
    static constexpr int kTagFrame = 5;
    static constexpr int kTagPortrait = 6;
    static constexpr int kTagStar = 9;
    static constexpr int kTagDark = 10;
    static constexpr int kTagMedal = 11;

    // Null when the creature is not in TB_CREATURE.
    static SpriteCollectCard* createCollectHerocard(int creatureId, bool owned, bool mastered);

    const char* getTypeName() const override { return "SpriteCollectCard"; }

    // The sample record and the pictures; false for a creature missing from TB_CREATURE.
    bool setCollectCardInfo(int creatureId);
    void setGrayColorImage(bool on);
    void addMasterImage(bool on);
    // Enables the card's touches; the flag has no effect.
    void setPopupFunc(bool on);

    stInvenCharacterInfo* getCharacterInfo() { return &m_info; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Sprite* getFrame() const { return m_pFrame; }
    bool isPressed() const { return m_press.pressed; }
    // How many times a tap asked for the collection popup.
    int getPopupRequests() const { return m_nPopupRequests; }

    void clickEnd(const engine::Point& point);
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::Event* event) override;

private:
    SpriteCollectCard() = default;
    bool hitTest(const engine::Point& world) const;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pFrame = nullptr;
    stInvenCharacterInfo m_info;  // the sample record, kept for the card's life
    TapPress m_press;
    bool m_bPopupOnTap = false;
    int m_nPopupRequests = 0;
};
