#pragma once
// The small card of one owned hero: attribute frame, clipped portrait, name, level, enchant, grade
// stars and badges, everything carried by the background sprite. A tap (a press that stays within
// 15 points) runs the screen's click handler, toggles the card in a multi-select grid (up to the
// selection limit), or opens the hero popup. Standard touch handler at priority 0, not swallowing,
// so lists scroll under it.
//
// The card does not own its record. A record of the hero inventory is looked up again by its
// sequence id on every use, so a record replaced by a later reply is never read through a stale
// pointer; a record from elsewhere (a friend's party) must outlive the card, or be handed over with
// createHerocardWithCopy.

#include <memory>

#include "engine/Layer.h"
#include "ui/widgets/TapPress.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine
struct stInvenCharacterInfo;

// How a multi-select grid uses its cards.
enum eHEROCARD_TOGGLESTATE : int {
    eHEROCARD_TOGGLESTATE_NONE = 0,
    eHEROCARD_TOGGLESTATE_SELL = 1,   // hero multi-sell
    eHEROCARD_TOGGLESTATE_GRAVE = 2,  // soul-dungeon add-hero
};

class SpriteHeroCard : public engine::Layer {
public:
    static constexpr float kCancelDistance = 15.f;
    static constexpr float kGlowInterval = 7.6f;
    static constexpr int kDefaultSelectLimit = 10;
    enum Tag {
        kTagFrame = 5,
        kTagPortrait = 6,
        kTagName = 7,
        kTagLevel = 8,
        kTagStar = 9,
        kTagEnchant = 10,
        kTagMaster = 11,
        kTagNew = 12,
        kTagUse = 13,
        kTagParty = 14,
        kTagExternal = 15,
    };

    static SpriteHeroCard* create();
    // A card filled for `record` (attribute 0), with the click handler (both may be null).
    static SpriteHeroCard* createHerocard(stInvenCharacterInfo* record, bool toggleMode, engine::Ref* target,
                                          engine::SEL_MenuHandler selector);
    // The same for a record the card keeps a copy of for its whole life.
    static SpriteHeroCard* createHerocardWithCopy(const stInvenCharacterInfo& record, bool toggleMode,
                                                  engine::Ref* target, engine::SEL_MenuHandler selector);
    bool init() override;

    const char* getTypeName() const override { return "SpriteHeroCard"; }

    void setcardinfo(stInvenCharacterInfo* record, bool toggleMode, int attribute);
    // Rebuilds the card for another record, keeping its toggle mode.
    void changeCardInfo(stInvenCharacterInfo* record, int attribute);
    void setclickHandler(engine::Ref* target, engine::SEL_MenuHandler selector);
    stInvenCharacterInfo* getCharacterInfo() const;
    bool getToggleState() const { return m_bToggled; }
    // Selects or deselects from code, without the limit check.
    void setToggleImage(bool on);
    // Stores the flag in the record and shows its badge; `slot` has no effect.
    void setOnParty(bool inParty, int slot);
    void setOnUse(bool inUse);
    void addNewImage(bool on);
    void addMasterImage(bool on);
    void addExternalImage(engine::Sprite* sprite);
    void deleteExternalImage();
    void setAddNode(engine::Node* node, int tag, int z);
    void setFrameColor(const engine::Color3B& colour);
    void setOpacity(uint8_t opacity) override;
    void changeTexture(engine::Texture2D* texture);
    void setAnchorPoint(const engine::Point& p) override;
    // Marks kept for the screens that show them.
    void setNotToggle(bool on) { m_bNotToggle = on; }
    bool isNotToggle() const { return m_bNotToggle; }
    void setLeaderMark(bool on) { m_bLeaderMark = on; }
    bool isLeaderMark() const { return m_bLeaderMark; }

    // The click routine of a tap released at `point` (world).
    void clickEnd(const engine::Point& point);

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Sprite* getFrame() const { return m_pFrame; }
    engine::Sprite* getCheckMark() const { return m_pCheck; }
    engine::Sprite* getGlow() const { return m_pGlow; }
    bool isPressed() const { return m_press.pressed; }
    bool isToggleMode() const { return m_bToggleMode; }

    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::Event* event) override;

    // Set directly by the hero grid.
    int m_nSelectLimit = kDefaultSelectLimit;
    eHEROCARD_TOGGLESTATE m_eToggleKind = eHEROCARD_TOGGLESTATE_NONE;
    // Free for the soul-dungeon roster's own card state.
    int m_nCardState = 0;

    ~SpriteHeroCard() override;

private:
    SpriteHeroCard() = default;
    void bindRecord(stInvenCharacterInfo* record);
    void buildBase(int attribute, int kind);
    void buildHero();
    void showSelected(bool on);
    void refreshBadges();
    void glowTick(float dt);
    bool hitTest(const engine::Point& world) const;

    engine::Sprite* m_pBackground = nullptr;  // the card's only direct child
    engine::Sprite* m_pFrame = nullptr;       // children of the background
    engine::Sprite* m_pCheck = nullptr;
    engine::Sprite* m_pGlow = nullptr;  // the one glow effect sprite, made on the first glow
    stInvenCharacterInfo* m_pInfo = nullptr;
    int m_nInfoSequence = 0;
    bool m_bInventoryRecord = false;  // the record was in the hero inventory when bound
    std::unique_ptr<stInvenCharacterInfo> m_pOwnedInfo;
    TapPress m_press;
    bool m_bToggleMode = false;
    bool m_bToggled = false;
    engine::WeakRef<> m_pTarget;  // nothing once it is gone; held during the call
    engine::SEL_MenuHandler m_pSelector = nullptr;
    bool m_bNotToggle = false;
    bool m_bLeaderMark = false;
};
