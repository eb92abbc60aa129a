#pragma once
// The lobby hub, the running scene's child with tag 10002: the top status bar, the bottom menu, the
// world map and one content tab at a time. It counts the refills down on a 1 s tick, opens the tab
// the last battle names, reports a purchase the platform finished while it was not shown and leaves
// for the battle scenes. Made per lobby scene by scene(); the server client keeps a pointer to the
// live lobby, which the destructor clears.
//
// Split by concern:
//   LobbyLayer.cpp         build, entry, entry completion, the pending purchase, battle exits
//   LobbyLayerTabs.cpp     the tab switch and the builder of every tab
//   LobbyLayerReplies.cpp  the refill tick and the entry points of replies and screens
//   LobbyLayerExit.cpp     the exit popup
//   LobbyLayerMenu.cpp     the bottom menu, its hints, the back key and the lobby tutorial
//   LobbyLayerMain.cpp     the main tab and its buttons

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

class UITopStatus;
class ScrollWorldMap;
class UIGotcha;
class UI_ItemSell;
class UI_StageShop;
class UI_InfStageShop;
class UI_Enchant;
class UIExt1Rank;
class UIExt1Ready;
class UIExt2Rank;
class UIExt2Ready;
class UIExt2Load;
class UI_NewHero;
class UI_SelectionSell;
class UI_Ext3Ready;
class Lobby_RewardBox;
class UI_GiftCard;
struct stInvenCharacterInfo;

namespace engine {
class LabelTTF;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class LobbyLayer : public engine::Layer {
public:
    static constexpr int kTag = 10002;
    static constexpr int kContentY = 145;  // the content layer sits above the bottom menu
    static constexpr int kTopBarHeight = 79;
    static constexpr int kVisitPopupTag = 401;
    static constexpr int kRankUpTag = 305;
    static constexpr int kMessageBoxTag = 9999;
    static constexpr int kTutorialTextTag = 100005;
    static constexpr int kTutorialFingerTag = 100004;
    static constexpr int kFriendNewTag = 100001;
    static constexpr int kTopZ = 2147483645;
    // Bits of the reserved ranking requests (GameDataMgr::setReserveCallFunc).
    static constexpr unsigned kReserveExt1Rank = 1;
    static constexpr unsigned kReserveExt2Rank = 2;

    // Closes any web view, then a new scene holding a new lobby (tag 10002), stored as the running
    // layer. Returned autoreleased; null when the lobby cannot be made.
    static engine::Scene* scene();
    static LobbyLayer* create();
    bool init() override;
    ~LobbyLayer() override;
    const char* getTypeName() const override { return "LobbyLayer"; }

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- Battles and the entry tab ----
    // Sends "gamestart" for the selected stage with the stored helper and items. A start the guard
    // refuses, or one the server refuses or never answers, gives the held item prices back and
    // shows the stamina again (gameStartRefused).
    void gameStartCallback(engine::Ref* sender);
    void gameStartResponse(int mode);
    void gameStartRefused();
    // Follows the last start sent from here until its reply (every frame while one is out).
    void watchGameStart(float dt);
    void gotoExt3Game();
    void gotoLobbyinRankUI();
    void showQuestEffect();
    void openReviewURL(engine::Ref* sender);
    void call_Ext1RankPacket();
    void call_Ext2RankPacket();
    // The exit popup: shown unless the web view or the popup itself is up.
    void openExitPopup();
    void callbackExitBanner(engine::Ref* sender);
    void GameExit(engine::Ref* sender);
    void GameExitCancel(engine::Ref* sender);
    bool isExitPopupShown() const { return m_bExitPopup; }
    bool isEntered() const { return m_bEntered; }

    // ---- The tab switch (tabs 0..33, 0 the previous tab; sub -1 for none) ----
    void changeContentLayerWithMenuIndex(int tab, int sub);
    int getCurrTab() const { return m_nCurrTab; }
    int getPrevTab() const { return m_nPrevTab; }
    int getSubIndex() const { return m_nSubIndex; }
    bool isSwitchAllowed() const { return m_bSwitchAllowed; }
    void setSwitchAllowed(bool allowed) { m_bSwitchAllowed = allowed; }

    void setMainContent();
    void setHeroContent();
    void setShopContent(int sub);
    void setFriendContent();
    void setStageShopContent();
    void setSelectHelperContent();
    void setEnchantContent();
    void setMailBoxContent();
    void setCollectionContent();
    void setOptionContent();
    void setRankUpContent();
    void setBattleContent();
    void setInfinityContent();
    void setInfinityReadyContent();
    void setInfiniteShopContent();
    void setPVPRankContent();
    void setPVPReadyContent();
    void setPVPLoadContent();
    void setSoulDungeonSelectContent();
    void setSoulDungeonReady();
    void setSoulDungeonAddHero();
    void setQuestContent();
    void setSelectionSellContent();
    void showEquipManager();
    void showEquipUpgrade();
    void setItemSelectionSellContent();
    void showGroupGotcha(const int* ids);
    void showItemGotcha(int id);
    void setUnlockSlot();
    void setEvolutionContent();
    void setAdventureContent();

    // ---- The refill tick and its displays ----
    void refillStaminaTimer(float dt);
    void setCurrentStamina(int stamina);
    void refreshStamina_Ext1Rank();
    void refreshStamina_Ext1Ready();
    void refreshStamina_Ext1Shop();
    void refreshStamina_Ext2Rank();
    void refreshStamina_Ext2Ready();
    // The main tab's labels (set by the main tab, cleared on every switch).
    void setMainTabLabels(engine::LabelTTF* stamina, engine::LabelTTF* countdown);
    // The countdown label from the game state as it stands, without a tick.
    void showRefillCountdown();

    // ---- Entry points of replies and screens: each acts on the open tab's screen only ----
    void receiveSoulPartyPacket();
    void createQuestUI();
    void refreshRankData();
    void partyReload();
    void updateHeroSize();
    void reloadStageShop();
    void resetRewardBox();
    void SetNewHeroDataForUI(stInvenCharacterInfo* hero);
    UIGotcha* GetGotchaUI() const { return m_pGotcha; }
    void close_GotchaUI();
    void setVisitFriendUI();
    void removeNewImageOnFriendBtn();
    // Gift-card results of "realgiftgamble" (empty until the gift-card screens exist).
    void showGiftCardResult(bool won, int value);
    void resetGiftCardCount();
    // Where the equipment draw show returns: 2 star reward box, 10 mailbox, -1 the shop.
    int m_nItemGotchaReturnTab = -1;
    void displayWebView(const char* url);
    void callbackWebViewCloseBtn(engine::Ref* sender);
    bool isWebViewShown() const { return m_bWebView; }

    // ---- Bottom menu, hints and the lobby tutorial ----
    void makeBottomMenu();
    void showTutorialTextBox();
    void removeTutorialTextBox();
    void addNewHeroTutorialFinger(bool show, float x, float y);
    void addEnchantTutorialFinger(bool show, float x, float y);
    void initPromote_BuyCreature(bool show);
    void initPromote_Party(bool show);
    void initPromote_Adventure(bool show);
    void callbackMenuBtn(engine::Ref* sender);
    void callbackClickTutorialText(engine::Ref* sender);
    void keyBackClicked() override;
    int getTutorialPhase() const { return m_nTutorialPhase; }

    // ---- The main tab's buttons ----
    void callbackArena(engine::Ref* sender);
    void callbackMailBoxBtn(engine::Ref* sender);
    void callbackQuestBtn(engine::Ref* sender);
    void callbackCollection(engine::Ref* sender);
    void callbackParty(engine::Ref* sender);
    void callbackTeamDeck(engine::Ref* sender);
    void callbackCloseStatBG(engine::Ref* sender);
    void callbackAchievement(engine::Ref* sender);
    void callbackLeaderboard(engine::Ref* sender);
    engine::Sprite* getMainBackground() const { return m_pMainBg; }
    engine::MenuItem* getBonusPopup() const { return m_pBonusItem; }

    // ---- Members no screen of the game reaches ----
    void callbackWorldmap(engine::Ref* sender);
    void callbackShop(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
    void callbackNotice(engine::Ref* sender);
    int CallbackClickSubPoint(engine::Ref* sender);
    void showGiftCardBarCodeInfo(int entry);

    // ---- Parts ----
    UITopStatus* getTopStatus() const { return m_pTopStatus; }
    engine::Node* getContentLayer() const { return m_pContentLayer; }
    engine::Node* getBottomMenuLayer() const { return m_pBottomMenu; }
    engine::Sprite* getDimSprite() const { return m_pDimSprite; }
    ScrollWorldMap* getWorldMap() const { return m_pWorldMap; }
    // The centre of a content screen, in the content layer.
    engine::Point contentCentre() const;

private:
    // Opens the tab the last battle names (or the rank-up screen, or tab 1).
    void openEntryTab();
    void openTabOfGameResult();
    void openNextStage();
    void reportPendingPurchase();
    // Forgets the reports a reply answered and sends the next unsent one of each tag while none of
    // that tag is out (one of a tag at a time: a second would take the first's record over).
    // Scheduled every frame while a report is kept.
    void sendPurchaseReports(float dt);
    // Forgets the kept reports a reply answered; marks the dropped ones for the next entry.
    void settlePurchaseReports();
    void refreshTopStatus();
    void tearDownContent();
    void setBottomMenuAnimations(int tab);
    void addContentDim();
    // Adds a built screen to the content layer at the content centre (nothing for null).
    void placeContent(engine::Node* screen, int z = 0);
    void clearScreenRefs();
    // The ranking requests of a ranking tab: sent at once once entered, else reserved (bit).
    void rankingRequests(unsigned bit);
    // The hero a tab is about (over a dim), or null after falling back to the main tab.
    stInvenCharacterInfo* heroOfTabOrMainTab(int sequence);
    // A request of a countdown at 0: one per tag per tick, none while one of the tag is out.
    void requestOnce(const std::string& tag, bool& sentThisTick);
    // The tutorial text box with `text`, in `phase`; switching stays off until it goes.
    void showTutorialText(int text, int phase);
    void setTutorialText(int text);
    void addBottomFinger(const engine::Point& at);
    void addPromoteBadge(int button, int tag, const char* image);

    engine::Size m_sizeVisible;
    engine::Point m_pointOrigin;
    UITopStatus* m_pTopStatus = nullptr;
    engine::Node* m_pBottomMenu = nullptr;
    engine::Node* m_pContentLayer = nullptr;
    engine::LabelTTF* m_pStaminaLabel = nullptr;
    engine::LabelTTF* m_pRefillLabel = nullptr;
    engine::Sprite* m_pDimSprite = nullptr;
    bool m_bSwitchAllowed = true;
    int m_nCurrTab = -1;
    int m_nPrevTab = -1;
    int m_nSubIndex = -1;
    ScrollWorldMap* m_pWorldMap = nullptr;
    UIGotcha* m_pGotcha = nullptr;       // retained for the lobby's life
    UI_ItemSell* m_pItemSell = nullptr;  // owned
    // The open tab's screens, cleared on every switch.
    UI_StageShop* m_pStageShop = nullptr;
    UI_InfStageShop* m_pInfStageShop = nullptr;
    UI_Enchant* m_pEnchant = nullptr;
    UIExt1Rank* m_pExt1Rank = nullptr;
    UIExt1Ready* m_pExt1Ready = nullptr;
    UIExt2Rank* m_pExt2Rank = nullptr;
    UIExt2Ready* m_pExt2Ready = nullptr;
    UIExt2Load* m_pExt2Load = nullptr;
    UI_NewHero* m_pNewHero = nullptr;
    UI_SelectionSell* m_pSelectionSell = nullptr;
    UI_Ext3Ready* m_pExt3Ready = nullptr;
    Lobby_RewardBox* m_pRewardBox = nullptr;
    int m_nTutorialPhase = 0;
    // The main tab's background and bonus pop-up, cleared on every switch.
    engine::Sprite* m_pMainBg = nullptr;
    engine::MenuItem* m_pBonusItem = nullptr;
    UI_GiftCard* m_pGiftCard = nullptr;  // never set: the gift-card list opens nowhere
    bool m_bExitPopup = false;
    engine::Node* m_pExitBlock = nullptr;  // the exit popup's block layer, a child while shown
    engine::Sprite* m_pWebViewBar = nullptr;
    bool m_bWebView = false;
    bool m_bEntered = false;
    // The stage road (tabs 6 and 7): the start just sent leaves it without giving the hold back.
    bool m_bRoadStarted = false;
    uint64_t m_nStartSerial = 0;       // the "gamestart" request sent from here, 0 none
    std::vector<int> m_vecStartItems;  // the items it carried
};
