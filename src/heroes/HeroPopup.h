#pragma once
// The hero detail popup opened from hero cards everywhere: added to its parent at z INT_MAX - 2
// with tag 8888 and touch priority INT_MIN, like the message box. Modal: it swallows every touch
// and hands it to its own menus (and those of the skill change's sub-popup), topmost first. The
// party buttons call the opener back with the popup (its tag the pressed button's tag), the growth
// buttons switch the lobby to the enchant, evolution, equipment and slot-unlock tabs.
//
// The popup keeps the hero's sequence id and looks the record up in the hero inventory at each
// use; a record not in the inventory (a friend's hero) is copied for the popup's life, and its
// equipment presses do nothing.

#include <memory>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "net/ReplyWait.h"

struct stInvenCharacterInfo;
namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

// The kinds of hero popup.
enum ePOPUP_TYPE : int {
    ePOPUP_INFO = 1,          // information only
    ePOPUP_NOT_IN_PARTY = 2,  // the hero tab's grid
    ePOPUP_MEMBER = 3,        // a party member other than the leader
    ePOPUP_LEADER = 4,        // the party leader
    ePOPUP_HERO_TAB = 5,      // the hero tab reopening a hero
    ePOPUP_FRIEND = 6,        // a visited friend's hero
};

class HeroPopup : public engine::Layer {
public:
    static constexpr int kTag = 8888;
    static constexpr int kCardTag = 110;
    static constexpr int kFingerTag = 100004;
    static constexpr int kExplainIconTag = 10001;
    static constexpr int kExplainNameTag = 10002;
    static constexpr int kExplainDescTag = 10003;
    static constexpr int kRebirthPriceRow = 500;
    static constexpr int kSkillChangePrice = 5;

    static const char* const strAttackSPD[5];
    static const char* const strImgLClassIcon[11];
    static const int nTxtLClass[11];

    // Null, showing nothing, for a null parent or a record that cannot be shown.
    static HeroPopup* Create_Popup(engine::Node* parent, stInvenCharacterInfo* info, engine::Ref* target,
                                   engine::SEL_MenuHandler selector, int type);
    ~HeroPopup() override;
    const char* getTypeName() const override { return "HeroPopup"; }

    // Unregisters the touches, removes the children and the popup from its parent.
    void destroyHeroPopup();

    // The shown hero: looked up again by sequence id (or the popup's own copy).
    stInvenCharacterInfo* getHero() const;
    int getHeroSequence() const { return m_nHeroSeq; }
    int getPopupType() const { return m_nPopupType; }
    engine::Sprite* getBackground() const { return m_pBackground; }

    // Menu handlers.
    void clickOkBtn(engine::Ref* sender);
    void clickPartyBtn(engine::Ref* sender);
    void clickOnEnchant(engine::Ref* sender);
    void clickOnSpecialEnchant(engine::Ref* sender);
    void clickOnUpGrade(engine::Ref* sender);
    void clickOnRebirth(engine::Ref* sender);
    void popup_QuestionRebirth(engine::Ref* sender);
    void popup_SendRebirth(engine::Ref* sender);
    void clickOnEvolution(engine::Ref* sender);
    void clickOnEquipManager(engine::Ref* sender);
    void clickOnEquipSlot(engine::Ref* sender);
    void clickOnEquipLockSlot(engine::Ref* sender);
    void onShowUnLockUI(engine::Ref* sender);
    void click_skill(engine::Ref* sender);
    void callback_RemoveFx(engine::Node* node);

    // The sell path (HeroPopupSell.cpp): no button of the popup calls it.
    void clickOnSell(engine::Ref* sender);
    void sellHero(engine::Ref* sender);
    void clickCancelBtn(engine::Ref* sender);
    // The gold one hero sells for: the row's sale price, else the TB_LEVELGOLD value of the hero's
    // level at the row's grade (1..10); 0 without rows or outside the grades.
    static int getSellgold(const stInvenCharacterInfo* hero);

    // The skill change (HeroPopupSkill.cpp).
    void clickchangeSkill(engine::Ref* sender);
    void clickSpell(engine::Ref* sender);
    void destorySkillExplain(engine::Ref* sender);
    void changeSkill(engine::Ref* sender);
    // Closes the sub-popup (Cancel, the skill-change reply's refusal, the end of the blink).
    void destroySkillPopup(engine::Ref* sender);
    // Starts the roulette once the new skill is stored.
    void changeSkillPopupEffect();
    void updateSkillChange(float dt);
    // Until the skill change's reply: a request that was not accepted closes the sub-popup.
    void waitSkillChange(float dt);
    void updateSkillBlinkEffect(float dt);
    void changeSkillInfo(int slot, stInvenCharacterInfo* hero);
    void ChangeSpellIcon(engine::Node* node, void* slot);
    void setSkillInfo(int skill);
    engine::Node* getSkillPopup() const { return m_pSkillPopup; }
    engine::MenuItem* getSkillSlotItem(int k) const {
        return k >= 1 && k <= 3 ? m_pSlotItem[k - 1] : nullptr;
    }
    engine::MenuItem* getSkillOkItem() const { return m_pSkillOk; }
    int getChosenSlot() const { return m_nChosenSlot; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;

private:
    HeroPopup() = default;
    bool settingPopup(engine::Node* parent, stInvenCharacterInfo* info, engine::Ref* target,
                      engine::SEL_MenuHandler selector, int type);
    bool initSprite(engine::Node* parent);
    void initbutton();
    void addGrowthButtons();
    void initEvolutionGauge(engine::MenuItem* evolution);
    void initherocard();
    void initEquip();
    void initName();
    void initstat();
    void initskillInfo();
    void setExpProgress();
    bool isClickChangeBtn(const stInvenCharacterInfo* hero, int skill) const;
    engine::Node* makeSkillSlot(int skill, bool button);
    // A refusal above the popup.
    void refuse(int text);
    // Looks up the lobby, closes the popup and switches the tab; false without a lobby.
    bool navigate(int tab);
    bool inParty(int seq) const;
    engine::Menu* commandMenu(engine::MenuItem* item, const char* caption, float size,
                              const engine::Size& box);
    void releaseTracking();

    engine::Sprite* m_pBackground = nullptr;
    int m_nHeroSeq = 0;
    std::unique_ptr<stInvenCharacterInfo> m_pOwnedHero;  // a record not in the inventory
    engine::Ref* m_pTarget = nullptr;                    // not retained
    engine::SEL_MenuHandler m_pSelector = nullptr;
    engine::LabelTTF* m_pSkillName = nullptr;
    engine::LabelTTF* m_pSkillDesc = nullptr;
    engine::Node* m_pSkillIcon = nullptr;
    engine::Node* m_pParent = nullptr;
    engine::Menu* m_pChangeMenu = nullptr;
    int m_nPopupType = ePOPUP_INFO;
    int m_nShownSkill = 0;
    bool m_bClosed = false;
    engine::Menu* m_pTracking = nullptr;  // retained while a finger is on one of its items

    // The skill change.
    engine::Node* m_pSkillPopup = nullptr;
    engine::MenuItem* m_pSlotItem[3] = {};
    engine::MenuItem* m_pSkillOk = nullptr;
    net::ReplyWait m_skillWait;
    engine::MenuItem* m_pSkillCancel = nullptr;
    engine::MenuItem* m_pSkillExplain = nullptr;
    float m_fSkillTimer = 0.f;
    int m_nChosenSlot = 0;
};
