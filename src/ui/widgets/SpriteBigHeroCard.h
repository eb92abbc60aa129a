#pragma once
// The large hero card: attribute frame, a still or walking portrait, level, grade stars and
// enchant, for an owned hero, a table row or a battle unit. A tap (a press that stays within 20
// points) runs the click handler when one is set. Standard touch handler at priority 0, not
// swallowing. Like the small card it never owns its record and looks an inventory record up again
// by its sequence id.

#include "engine/Layer.h"
#include "ui/widgets/TapPress.h"

namespace engine {
class LabelAtlas;
class Sprite;
}  // namespace engine
struct stCreature;
struct stInvenCharacterInfo;
struct TB_CREATURE;

enum eBIGHEROCARD_TYPE : int {
    eBIGHEROCARD_TYPE_NORMAL = 0,
    eBIGHEROCARD_TYPE_ANIMATION = 1,  // the walking creature
};

class SpriteBigHeroCard : public engine::Layer {
public:
    static constexpr float kCancelDistance = 20.f;
    static constexpr int kTagFrame = 5;
    static constexpr int kTagPortrait = 6;
    static constexpr int kTagLevel = 8;
    static constexpr int kTagStar = 9;

    // Null when the card cannot be made.
    static SpriteBigHeroCard* createHerocard(stInvenCharacterInfo* record, eBIGHEROCARD_TYPE type,
                                             bool popup);
    static SpriteBigHeroCard* createHerocard_Image(const TB_CREATURE* row, int level, int enchant);
    // Null for a null unit.
    static SpriteBigHeroCard* createHerocard_PvpImage(const stCreature* unit, bool showLevel);

    const char* getTypeName() const override { return "SpriteBigHeroCard"; }

    void changeCardInfo(stInvenCharacterInfo* record, eBIGHEROCARD_TYPE type);
    void setcardinfo(stInvenCharacterInfo* record);
    void setPopupCardinfo(stInvenCharacterInfo* record);
    void setclickHandler(engine::Ref* target, engine::SEL_MenuHandler selector);
    // Enables the card's touches; the flag has no effect.
    void setPopupFunc(bool on);
    // The level and star groups at 1.5 times their size, moved to the enlarged layout.
    void SetBigScaleMode();
    // Shows a new level (at most 30) and moves the "Lv" caption next to it.
    void setlvFont(int level);
    stInvenCharacterInfo* getCharacterInfo() const;

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Sprite* getFrame() const { return m_pFrame; }
    engine::Node* getLevelGroup() const { return m_pLevelGroup; }
    engine::Node* getStarGroup() const { return m_pStarGroup; }
    engine::Node* getEnchantGroup() const { return m_pEnchantGroup; }
    bool isPressed() const { return m_press.pressed; }

    void clickEnd(const engine::Point& point);
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::Event* event) override;

private:
    SpriteBigHeroCard() = default;
    static SpriteBigHeroCard* make();
    void clear();
    void bindRecord(stInvenCharacterInfo* record);
    // Frame and background; false when the background is missing.
    bool buildBase(int attribute, int kind);
    void addPortrait(const TB_CREATURE* creature, bool walking);
    void addLv(int level, const engine::Point& position, float scale);
    void addGrade(int grade, int kind);
    void addEnchant(int enchant, float scale);
    void fill(const TB_CREATURE* creature, int level, int enchant, bool walking);
    bool hitTest(const engine::Point& world) const;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pFrame = nullptr;
    stInvenCharacterInfo* m_pInfo = nullptr;
    int m_nInfoSequence = 0;
    bool m_bInventoryRecord = false;
    TapPress m_press;
    engine::WeakRef<> m_pTarget;  // nothing once it is gone; held during the call
    engine::SEL_MenuHandler m_pSelector = nullptr;
    engine::Node* m_pLevelGroup = nullptr;
    engine::LabelAtlas* m_pLevelNumber = nullptr;
    engine::Node* m_pLevelCaption = nullptr;
    float m_fLevelScale = 1.f;
    engine::Node* m_pStarGroup = nullptr;
    engine::Node* m_pEnchantGroup = nullptr;
};
