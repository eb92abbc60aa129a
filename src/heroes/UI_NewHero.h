#pragma once
// The hero screen (lobby tab 3): the party's five slot panels (slot 0 the leader) above the hero
// inventory panel, with a sort button and popup, the selection-sell and close buttons and a tip
// ticker. The player first chooses a hero (through a hero popup), then taps the slot it goes to;
// every change shows at once and is sent with "partyplace" while the leader slot is filled. No two
// heroes of one family may stand in the party. The screen also runs the party lesson.

#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "net/ReplyWait.h"

class UIHero_HeroInfo;
class UI_HeroInventory;
class BlockLayer;
namespace engine {
class Menu;
class MenuItem;
class Sprite;
class Texture2D;
}  // namespace engine

class UI_NewHero : public engine::Layer {
public:
    static constexpr int kInventoryTag = 10;
    static constexpr int kFingerTag = 100004;
    static constexpr int kTutorialTextTag = 100006;
    static constexpr int kTutorialLabelTag = 100003;

    static UI_NewHero* create();
    ~UI_NewHero() override;
    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    const char* getTypeName() const override { return "UI_NewHero"; }

    void setBackPosition(const engine::Point& point);
    void reloadPartyInfo();
    void updateInvenSize();
    void addTutorialFinger(bool show, float x, float y);

    void selectedCard(int seq);
    void cancelSelectedCard();
    void expelCard(int seq);

    // Handlers.
    void clickParty(engine::Ref* card);
    void clickPartyLeader(engine::Ref* popup);
    void clickPartyMember(engine::Ref* popup);
    void click_callSortPopupBtn(engine::Ref* sender);
    void click_SortBtn(engine::Ref* item);
    void change_Sort(int type);
    void callbackBtnSelectionSell(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickSpell(engine::Ref* item);
    void callbackTutorialText(engine::Ref* item);

    // State, for the inventory panel and tests.
    bool isTutorialGuideShown() const { return m_bTutorialGuide; }
    bool isSelecting() const { return m_bSelecting; }
    int getSelectedSequence() const { return m_nSelectedSeq; }
    bool isInputOpen() const { return m_bInputOpen; }
    UIHero_HeroInfo* getHeroInfo(int slot) const {
        return slot >= 0 && slot < 5 ? m_pHeroInfo[slot] : nullptr;
    }
    engine::Sprite* getArrow(int slot) const { return slot >= 0 && slot < 5 ? m_pArrow[slot] : nullptr; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Sprite* getSkillInfoPopup() const { return m_pSkillInfoPopup; }
    engine::Layer* getSortPopup() const;
    UI_HeroInventory* getInventoryPanel() const { return m_pInventory; }
    engine::Node* getTutorialText() const { return m_pTutorialText; }

private:
    void initUI();
    void initSortPopup();
    void showPartySelectArrow(bool show);
    void changeCard(int slotHero, int selected);
    void addPartyCard(int slot, int selected);
    bool checkPartyCreature(int tableId);
    void sendParty();
    void waitParty(float dt);
    int slotOf(int seq) const;
    // Marks a hero in or out of the party on its grid card, or on its record without one.
    void markParty(int seq, bool inParty, int slot);
    void showTutorialText(int text);
    void removeTutorialText();
    void stopArrows();

    engine::Sprite* m_pBackground = nullptr;
    UIHero_HeroInfo* m_pHeroInfo[5] = {};
    engine::Sprite* m_pArrow[5] = {};
    engine::Sprite* m_pSkillInfoPopup = nullptr;
    UI_HeroInventory* m_pInventory = nullptr;
    engine::Sprite* m_pSortBtn = nullptr;
    BlockLayer* m_pSortPopup = nullptr;
    engine::Sprite* m_pSortPopupBg = nullptr;
    engine::Texture2D* m_pSortTexture[5] = {};
    bool m_bSelecting = false;
    int m_nSelectedSeq = 0;
    net::ReplyWait m_partyWait;
    bool m_bInputOpen = true;
    bool m_bTutorialGuide = false;
    std::vector<int> m_vecFamily;
    engine::Node* m_pTutorialText = nullptr;  // on the parent layer while shown
};
