#pragma once
// The enchant screen of lobby tab 9: one hero (the base) grows by using up a second one (the
// material) picked from the shared hero grid, in one of three modes: strengthen ("enchant"),
// compose ("growthspecial") and special upgrade ("specialenchant"). The screen checks the obvious
// preconditions, confirms, sends and then waits for its own request's reply record before it plays
// the fusion effect and the result popup (UI_EnchantResult.cpp). It also carries the enchant
// lesson of tutorial step 5.
//
// Heroes are held by sequence id and looked up again at each use; the chosen grid card is found
// again by its hero, since inventory replies rebuild the grid.

#include <cstdint>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "net/ReplyWait.h"

class BlockLayer;
class SpriteBigHeroCard;
class SpriteHeroCard;
struct stInvenCharacterInfo;
namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Sprite;
}  // namespace engine

enum eENCHANT_TYPE : int {
    eENCHANT_TYPE_STRENGTHEN = 0,
    eENCHANT_TYPE_COMPOSE = 1,
    eENCHANT_TYPE_SPECIAL = 2,
};

class UI_Enchant : public engine::Layer {
public:
    static constexpr int kPanelTag = 1;
    static constexpr int kFingerTag = 100004;
    static constexpr int kGuideLabelTag = 100003;
    static constexpr int kGuideTag = 100006;  // apart from the lobby's own lesson text (100005)
    static constexpr int kMaxGrade = 10;
    static constexpr float kEffectTime = 3.8f;

    // Never null: a mode outside 0..2 (or a missing panel picture) gives an empty screen. Writes
    // the base into the game state's hero argument, so the hero tab reopens its popup.
    static UI_Enchant* create(int base, int mode);
    ~UI_Enchant() override;
    const char* getTypeName() const override { return "UI_Enchant"; }

    // ---- Panels ----
    void createUIEnchantStrengthen(int base);
    void createUIEnchantCompose(int base);
    void createUISpecialUpgrade(int base);
    // Adds a dimming layer to `layer` at the middle of the visible area.
    void setBackGround(engine::Node* layer);

    // ---- Picking the material ----
    // The grid's card callback; null (the lobby's lesson) brings up the guide without a pick.
    void clickInventory(engine::Ref* sender);
    void callbackEmpty(engine::Ref* sender);
    void setStringStrengthen();
    void setStringCompose();
    void setStringSpecialStrengthen();

    // ---- Action buttons and confirmations ----
    void clickBtnStrengthen(engine::Ref* sender);
    void clickBtnCompose(engine::Ref* sender);
    void clickBtnSpecialStrengthen(engine::Ref* sender);
    void clickBtnStrengthenOnPopup(engine::Ref* sender);
    void clickBtnComposeOnPopup(engine::Ref* sender);
    void clickBtnSpecialStrengthenOnPopup(engine::Ref* sender);
    void waring_HighCostCard(engine::Ref* sender);
    void clickBtnCloseOnPopup(engine::Ref* sender);
    void clickBtnExit(engine::Ref* sender);
    // Bound to nothing: removes the screen from its parent.
    void clickBtnStrengthenOK(engine::Ref* sender);

    // ---- Sort controls (strengthen and special) ----
    void callbackBtnSort(engine::Ref* sender);
    void callbackBtnDetailSort(engine::Ref* sender);
    void callbackBtnUpDown(engine::Ref* sender);

    // ---- Results (UI_EnchantResult.cpp) ----
    // Polls the reply once the request is no longer pending and the overlay has gone.
    void update(float dt) override;
    void createUIStrengthenFx();
    void createUIComposeFx();
    void CallbackStrengthenFxSound(engine::Node* node);
    void callbackStrengthenFx(engine::Node* node);
    void callbackComposeFx(engine::Node* node);
    void createUIStrengthenSuccess(bool success);
    void createUIComposeSuccess();
    static engine::Node* createUpgradeStatimage(int oldAtt, int oldDef, int oldHp, int newAtt, int newDef,
                                                int newHp);
    static void twinkleEffect(engine::Sprite* sprite, const engine::Point& point, float hold, float wait);

    // ---- The lesson of tutorial step 5 ----
    void addTutorialFinger(bool show, float x, float y);
    void callbackClickTutorialText(engine::Ref* sender);

    // ---- Read by tests ----
    int getMode() const { return m_nMode; }
    int getBaseSequence() const { return m_nBaseSeq; }
    int getMaterialSequence() const { return m_nMaterialSeq; }
    int getCost() const { return m_nCost; }
    bool isWaiting() const { return m_bWaiting; }
    int getTutorialPage() const { return m_nTutorialPage; }
    engine::Sprite* getPanel() const { return m_pPanel; }
    engine::Node* getPopupLayer() const { return m_pPopupLayer; }
    engine::Sprite* getMaterialSlot() const { return m_pMaterialSlot; }
    SpriteBigHeroCard* getBaseCard() const { return m_pBaseCard; }
    engine::LabelTTF* getRateLabel() const { return m_pRateLabel; }
    engine::LabelTTF* getSecondRateLabel() const { return m_pSecondRateLabel; }
    engine::LabelTTF* getPointLabel() const { return m_pPointLabel; }
    engine::LabelAtlas* getCostNumber() const { return m_pCostNumber; }
    engine::MenuItem* getPopupOkItem() const { return m_pPopupOk; }
    engine::MenuItem* getPopupCancelItem() const { return m_pPopupCancel; }
    engine::Node* getSortPopup() const;
    // The grid card carrying the choice mark, found again by its hero (null when none).
    SpriteHeroCard* getChosenCard() const;

private:
    UI_Enchant();

    // Builds the shared part of a panel; false when the panel picture is missing.
    bool beginPanel(int base, int titleText, const engine::Point& baseFrameAt);
    void addPanelElements(const engine::Point& closeAt, const engine::Point& plusAt, const char* slotImage,
                          const engine::Point& slotAt, bool coinPlate, const engine::Point& actionAt,
                          engine::SEL_MenuHandler action, int titleText);
    void addSortControls(bool localisedToggle);
    void addCostLabels();
    void createGrid(bool sortFirst);
    void giveFilter();
    // The material's card in the slot, scaled to it (small or animated large).
    void showMaterialInSlot(stInvenCharacterInfo* material, bool large);
    // The large animated card of a hero fitted into `frame` (the fit sets the card scale).
    SpriteBigHeroCard* fitLargeCard(stInvenCharacterInfo* hero, engine::Node* frame);
    SpriteBigHeroCard* popupLargeCard(stInvenCharacterInfo* hero, const engine::Point& at);
    void setCost(int cost);
    void clearChoiceMark();
    // Replaces any open popup layer with a new empty one.
    void newPopupLayer();
    // The mode's confirmation in the popup layer.
    void buildConfirmation(stInvenCharacterInfo* base, stInvenCharacterInfo* material);
    // The send of every mode: both popup buttons off, the base's stats kept for the result (not in
    // compose), the analytics event, the request, and the material cleared.
    void sendRequest();
    // The mode's refresher.
    void refreshLabels();
    void startWaiting(const char* tag, uint64_t serial);
    // The guide of the lesson on the lobby's content layer, and its removal.
    void showTutorialGuide();
    void removeTutorialGuide();
    void addStatRow(engine::Node* panel, int row, int oldValue, int newValue) const;
    engine::Sprite* newResultPopup(int titleText);

    int m_nMode = -1;
    float m_fCardScaleX = 1.f;
    float m_fCardScaleY = 1.f;
    engine::Size m_sizeVisible;
    engine::Point m_pointOrigin;
    int m_nBaseSeq = 0;
    engine::Sprite* m_pMaterialSlot = nullptr;
    int m_nMaterialSeq = 0;
    SpriteBigHeroCard* m_pBaseCard = nullptr;
    int m_nChosenSeq = 0;  // the hero whose grid card carries the choice mark; 0 none
    engine::LabelTTF* m_pPointLabel = nullptr;
    engine::LabelTTF* m_pRateLabel = nullptr;
    engine::LabelTTF* m_pSecondRateLabel = nullptr;
    engine::LabelTTF* m_pCostCaption = nullptr;
    engine::LabelAtlas* m_pCostNumber = nullptr;
    int m_nCost = 0;  // the shown cost as a number; 0 when none is shown
    engine::Node* m_pPopupLayer = nullptr;
    engine::Sprite* m_pPopupBg = nullptr;
    SpriteHeroCard* m_pPopupSmallCard = nullptr;
    SpriteBigHeroCard* m_pPopupMaterialCard = nullptr;
    SpriteBigHeroCard* m_pPopupBaseCard = nullptr;
    engine::MenuItem* m_pPopupOk = nullptr;
    engine::MenuItem* m_pPopupCancel = nullptr;
    bool m_bWaiting = false;
    net::ReplyWait m_wait;  // the growth request and the refresh its reply or its end asks
    engine::Sprite* m_pPanel = nullptr;
    int m_nTutorialPage = 0;
    engine::Menu* m_pGuide = nullptr;  // retained while shown
    int m_nOldATT = 0;
    int m_nOldDEF = 0;
    int m_nOldHP = 0;
    engine::MenuItemToggle* m_pDirection = nullptr;
    bool m_bAscending = true;
    engine::MenuItemSprite* m_pSortBtn = nullptr;
    BlockLayer* m_pSortPopup = nullptr;
};
