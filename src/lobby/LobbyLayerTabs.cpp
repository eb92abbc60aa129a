// The lobby's tab switch, the one way between screens, and the builder of every tab. Values the
// next screen needs are read from the game state, where the caller stored them.

#include <string>

#include "core/GameDataMgr.h"
#include "core/SpineSprite.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "heroes/InventoryMgr.h"
#include "heroes/UICollection.h"
#include "heroes/UIEquipManager.h"
#include "heroes/UIEquipUpgrade.h"
#include "heroes/UISoulEvolution.h"
#include "heroes/UI_Enchant.h"
#include "heroes/UI_ItemSell.h"
#include "heroes/UI_NewHero.h"
#include "heroes/UI_SelectionSell.h"
#include "heroes/UI_UnlockSlot.h"
#include "lobby/LobbyLayer.h"
#include "lobby/Lobby_RewardBox.h"
#include "lobby/ScrollWorldMap.h"
#include "lobby/UI_Option.h"
#include "modes/UIBattleLobby.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt1Ready.h"
#include "modes/UIExt2Load.h"
#include "modes/UIExt2Rank.h"
#include "modes/UIExt2Ready.h"
#include "modes/UI_Ext3AddHero.h"
#include "modes/UI_Ext3Ready.h"
#include "modes/UI_Ext3Select.h"
#include "modes/UI_InfStageShop.h"
#include "net/HttpMgr.h"
#include "shop/UIGotchaItem.h"
#include "shop/UI_GroupGotcha.h"
#include "shop/UI_PackageShop.h"
#include "shop/UI_Shop_2.h"
#include "shop/UI_StageShop.h"
#include "social/UISelectHelper.h"
#include "social/UI_Friend.h"
#include "social/UI_MailBox.h"
#include "social/UI_RankUp.h"
#include "ui/widgets/BackKeyStack.h"

using namespace engine;

namespace {

// Moves the lobby from one screen to the next. changeContentLayerWithMenuIndex settles the target
// and the back history, tears down the old content, runs one builder and then updates the bottom
// menu. Builders take their arguments from GameDataMgr and place their screen in m_pContentLayer,
// or on the lobby itself when it must lie over everything. The screen pointers they store hold
// only until the next switch, which nulls them. A builder that lacks its data may start another
// switch from inside the first, and a serial number tells the outer call to stop.
constexpr int kHeroPopupAgain = 5;  // the hero popup type the hero tab reopens
// Cards in one group draw. showGroupGotcha reads this many ids, so the array behind getGroupGotcha
// must hold at least 11.
constexpr int kGroupDrawCards = 11;
// This and the next are values of getGroupGotchaType; they decide whether the drawn ids are looked
// up among the heroes or the items.
constexpr int kGroupDrawHeroes = 6;
constexpr int kGroupDrawItems = 7;
constexpr int kOverLobbyZ = 10;
constexpr int kVersusZ = 9;

// Tabs reached only through another screen: the back key does not return to them. The helper
// choice opens only from the stage item shop's OK; returning to it from the shop would make the
// back key go round between the two.
bool isPassThroughTab(int tab) { return tab == 7 || tab == 9 || tab == 13 || (tab >= 25 && tab <= 32); }

// Enough for any path through the screens; the oldest entries go first.
constexpr size_t kTabHistoryMax = 16;

// Tabs on which the lobby's shared dim sprite is hidden. Of these, 10, 11, 12 and 24 add a dim of
// their own to the content layer instead.
bool hidesDim(int tab) {
    switch (tab) {
        case 2:
        case 6:
        case 7:
        case 8:
        case 10:
        case 11:
        case 12:
        case 13:
        case 24:
            return true;
        default:
            return false;
    }
}

// A kept list screen: no update, a fresh table view for its next visit.
template <class T>
void resetKept(T* screen) {
    if (!screen) return;
    screen->unscheduleUpdate();
    screen->initTableView();
}

// An event screen made, built and placed at `at`; null when it cannot be made.
template <class Screen>
Screen* makeShown(const Point& at) {
    Screen* screen = Screen::create();
    if (!screen) return nullptr;
    screen->ShowUI();
    screen->setPosition(at);
    return screen;
}

}  // namespace

// Tab 0 means back, and 1 to 33 name a screen. sub picks a page inside the screen for those that
// use it, the shop and the mailbox; -1 stands for no choice.
void LobbyLayer::changeContentLayerWithMenuIndex(int tab, int sub) {
    if (!m_bSwitchAllowed) return;
    // The same tab with another sub goes through and rebuilds the screen, but adds nothing to the
    // history.
    if (tab == m_nCurrTab && sub == m_nSubIndex) return;
    const bool back = tab == 0;
    // Going 1, 2, 6 leaves the history as 1, 2, so back opens 2 and then 1. Entries equal to the
    // current tab are dropped first: going 6, 7, 6 records 6 but not the pass-through 7, and back
    // from 6 would otherwise reopen 6.
    if (back) {
        while (!m_vecTabHistory.empty() && m_vecTabHistory.back() == m_nCurrTab) m_vecTabHistory.pop_back();
        tab = m_vecTabHistory.empty() ? 1 : m_vecTabHistory.back();
        if (!m_vecTabHistory.empty()) m_vecTabHistory.pop_back();
    }
    // A tab out of range is refused here, before the current tab, the serial or the content has
    // been touched.
    if (tab < 1 || tab > 33) return;
    if (tab == 1) {
        m_vecTabHistory.clear();  // back from the main tab is the exit popup
    } else if (!back && m_nCurrTab >= 1 && m_nCurrTab != tab && !isPassThroughTab(m_nCurrTab)) {
        if (m_vecTabHistory.size() == kTabHistoryMax) m_vecTabHistory.erase(m_vecTabHistory.begin());
        m_vecTabHistory.push_back(m_nCurrTab);
    }
    // Taken after all the early returns, so only a switch that really happens gets a number. A
    // nested switch raises it again, which is how the outer call notices.
    const unsigned serial = ++m_nSwitchSerial;

    const int leaving = m_nCurrTab;
    // Leaving the stage road any way but its own buttons forward gives the held item prices back
    // (entering the shop gives back and holds again itself). The start just sent keeps its hold
    // until its reply.
    const bool onRoad = leaving == 6 || leaving == 7;
    if (onRoad && tab != 6 && tab != 7 && !m_bRoadStarted) GameDataMgr::getInstance()->giveBackUseStageItem();
    // The exemption holds for one switch only; the next time the player leaves the stage road the
    // prices are handed back as usual.
    m_bRoadStarted = false;
    // These three are set before any builder runs: the hero tab reads m_nPrevTab, the mailbox
    // reads m_nSubIndex, and a nested switch must see the new tab as the current one.
    m_nPrevTab = m_nCurrTab;
    m_nCurrTab = tab;
    m_nSubIndex = sub;
    // Counterpart of the calls with false that end setHeroContent and setShopContent.
    if (leaving == 3) initPromote_Party(true);
    if (leaving == 4) initPromote_BuyCreature(true);

    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep != 0 && m_pBottomMenu && m_pBottomMenu->getChildByTag(kTutorialFingerTag))
        m_pBottomMenu->removeChildByTag(kTutorialFingerTag, true);
    // The map is not rebuilt with the tabs, so it has to be told which one is open.
    if (m_pWorldMap) m_pWorldMap->setLobbyLayerTabState(tab);

    // Must come before the builder: clearScreenRefs would wipe the pointers the builder has just
    // stored, and the new screen would be removed with the old content.
    tearDownContent();
    if (m_pDimSprite) m_pDimSprite->setVisible(!hidesDim(tab));

    switch (tab) {
        case 1:
            setMainContent();
            break;
        case 2:
            setAdventureContent();
            break;
        case 3:
            setHeroContent();
            break;
        case 4:
            setShopContent(sub);
            break;
        case 5:
            setFriendContent();
            break;
        case 6:
            setStageShopContent();
            break;
        case 7:
            setSelectHelperContent();
            break;
        case 9:
            setEnchantContent();
            break;
        case 10:
            setMailBoxContent();
            break;
        case 11:
            setCollectionContent();
            break;
        case 12:
            setOptionContent();
            break;
        case 13:
            setRankUpContent();
            break;
        case 14:
            setBattleContent();
            break;
        case 15:
            setInfinityContent();
            break;
        case 16:
            setInfinityReadyContent();
            break;
        case 17:
            setInfiniteShopContent();
            break;
        case 18:
            setPVPRankContent();
            break;
        case 19:
            setPVPReadyContent();
            break;
        case 20:
            setPVPLoadContent();
            break;
        case 21:
            setSoulDungeonSelectContent();
            break;
        case 22:
            setSoulDungeonReady();
            break;
        case 23:
            setSoulDungeonAddHero();
            break;
        case 24:
            setQuestContent();
            break;
        case 25:
            setSelectionSellContent();
            break;
        case 26:
            showEquipManager();
            break;
        case 27:
            showEquipUpgrade();
            break;
        case 28:
            setItemSelectionSellContent();
            break;
        case 29:
            showGroupGotcha(gd->getGroupGotcha());
            break;
        case 30:
            showItemGotcha(gd->getItemGotchaID());
            break;
        case 31:
            setUnlockSlot();
            break;
        case 32:
            setEvolutionContent();
            break;
        default:
            break;  // 8 and 33: an empty content layer
    }
    // A builder that fell back to another tab has finished that switch; this one stops here.
    if (serial != m_nSwitchSerial) return;
    // Example of the check above: tab 31 starts as switch 8, finds no hero and opens the main tab
    // as switch 9. The outer call then sees 8 against 9 and leaves the buttons as the main tab set
    // them.
    setBottomMenuAnimations(tab);
    if (tab == 1) showQuestEffect();
}

// The kept screens outlive the switch, so they are reset while still in place and then taken off
// the layer with everything else. The pointers are cleared last, once the nodes behind them are
// off the layer.
void LobbyLayer::tearDownContent() {
    resetKept(UI_Friend::getInstance());
    resetKept(UI_Shop_2::getInstance());
    resetKept(UI_MailBox::getInstance());
    resetKept(UICollection::getInstance());
    resetKept(UISelectHelper::getInstance());
    resetKept(m_pItemSell);
    if (InventoryMgr* grid = InventoryMgr::getInstance()) grid->initInventory(false);
    if (m_pContentLayer) m_pContentLayer->removeAllChildrenWithCleanup(true);
    clearScreenRefs();
}

// The refill tick and the reply entry points test these pointers to see whether a screen is up. A
// new screen pointer set by a builder needs its line here, or those calls would reach a screen
// that has been removed.
void LobbyLayer::clearScreenRefs() {
    m_pStageShop = nullptr;
    m_pInfStageShop = nullptr;
    m_pEnchant = nullptr;
    m_pExt1Rank = nullptr;
    m_pExt1Ready = nullptr;
    m_pExt2Rank = nullptr;
    m_pExt2Ready = nullptr;
    m_pExt2Load = nullptr;
    m_pNewHero = nullptr;
    m_pSelectionSell = nullptr;
    m_pExt3Ready = nullptr;
    m_pRewardBox = nullptr;
    m_pMainBg = nullptr;
    m_pBonusItem = nullptr;
    m_pStaminaLabel = nullptr;
    m_pRefillLabel = nullptr;
}

void LobbyLayer::setBottomMenuAnimations(int tab) {
    // Which button plays its own animation; the others stop. Tabs not listed leave them alone.
    int active = 0;
    // Tabs 9 and 25 count as part of the hero button and tab 12 as part of the shop button.
    switch (tab) {
        case 1:
            active = 1;
            break;
        case 2:
            active = 2;
            break;
        case 3:
        case 9:
        case 25:
            active = 3;
            break;
        case 4:
        case 12:
            active = 4;
            break;
        case 5:
            active = 5;
            break;
        case 11:
        case 13:
            // Matches no button number, so the loop below sends all five to the stop animation.
            active = -1;
            break;  // every button stops
        default:
            return;
    }
    // Indexed by the button's tag, 1 to 5; entry 0 only fills the gap.
    static const char* const kAnimations[6] = {
        "", "main_animation", "adven_animation", "warrior_animation", "store_animation", "friend_animation"};
    if (!m_pBottomMenu) return;
    for (int button = 1; button <= 5; ++button) {
        auto* sprite = dynamic_cast<SpineSprite*>(m_pBottomMenu->getChildByTag(button));
        if (!sprite) continue;
        // The stop animation's second argument is false in a single case, the main button when tab
        // 2 opens.
        if (button == active)
            sprite->setAnimation(kAnimations[button], true, 0);
        else
            sprite->setAnimation("stop_animation", !(tab == 2 && button == 1), 0);
    }
}

// This dim belongs to the content layer and so vanishes with the next switch, unlike m_pDimSprite,
// which is only hidden and shown. At z -1 it lies behind the screen, whether it is added before or
// after it.
void LobbyLayer::addContentDim() {
    if (!m_pContentLayer) return;
    if (Sprite* dim = Sprite::create("Images/popup/back.png")) {
        dim->setAnchorPoint(Point(0.5f, 0.5f));
        dim->setPosition(Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2 - kContentY));
        m_pContentLayer->addChild(dim, -1);
    }
}

// Accepts null, so builders can pass on a failed create directly. A screen that already has a
// parent is left where it is, as a kept screen may have been attached by its own setUIContents.
void LobbyLayer::placeContent(Node* screen, int z) {
    if (!screen || !m_pContentLayer || screen->getParent()) return;
    m_pContentLayer->addChild(screen, z);
}

// For shows that cover the whole lobby. They are not in the content layer, so tearDownContent does
// not remove them, and they are entered on the back key stack here.
void LobbyLayer::placeOverLobby(Node* screen, int z) {
    if (!screen) return;
    addChild(screen, z);
    backkey::pushIgnoring(screen);
}

// ---- The builders ----

void LobbyLayer::setAdventureContent() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->setWorldMapBlocK(false);
    // The map is already there, so this tab only adds the reward box, just below the top bar.
    // kContentY is subtracted because positions in the content layer are offset by that much from
    // the lobby's.
    m_pRewardBox = Lobby_RewardBox::createBox();
    if (m_pRewardBox) {
        m_pRewardBox->setPosition(Point(0, m_sizeVisible.height - kTopBarHeight - kContentY));
        placeContent(m_pRewardBox);
        m_pRewardBox->showUI();
        m_pRewardBox->setRewardCount(gd->m_nTotalStar, gd->m_nStarRewardStep);
    }
    initPromote_Adventure(false);
}

void LobbyLayer::setHeroContent() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_pNewHero = UI_NewHero::create();
    if (m_pNewHero) {
        placeContent(m_pNewHero);
        m_pNewHero->setBackPosition(contentCentre());
        m_pNewHero->reloadPartyInfo();
    }
    // Reopens a hero's popup on return to this tab. A stored sequence wins over the equip
    // manager's hero, which counts only when tab 26 was the screen just left.
    if (gd->m_nArgHeroSeq != 0) {
        HeroPopup::Create_Popup(this, gd->getCreatureDataInventorybySequenceID(gd->m_nArgHeroSeq), nullptr,
                                nullptr, kHeroPopupAgain);
        // Cleared so that a later plain visit does not open the popup again. Tab 31 reads the same
        // field without clearing it, so going from there to this tab brings that hero's popup
        // back.
        gd->m_nArgHeroSeq = 0;
    } else if (m_nPrevTab == 26 && gd->m_nArgEquipHero != 0) {
        HeroPopup::Create_Popup(this, gd->getCreatureDataInventorybySequenceID(gd->m_nArgEquipHero), nullptr,
                                nullptr, kHeroPopupAgain);
    }
    showTutorialTextBox();
    initPromote_Party(false);
}

void LobbyLayer::setShopContent(int sub) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    HttpMgr::getInstance()->AdbrixRetention("OpenShop");
    bool shown = false;
    // A pending package offer takes the place of the normal shop. If it cannot be created or its
    // showUI returns 0, it is taken off the layer and the normal shop opens with the requested
    // page.
    if (gd->getViewPackageShop()) {
        if (UI_PackageShop* offer = UI_PackageShop::createUI()) {
            offer->setPosition(contentCentre());
            placeContent(offer);
            shown = offer->showUI(gd->getPackageShopIndex()) != 0;
            if (!shown) offer->removeFromParentAndCleanup(true);
        }
    }
    if (!shown) {
        if (UI_Shop_2* shop = UI_Shop_2::getInstance())
            placeContent(shop->setUIContents(contentCentre(), sub));
    }
    initPromote_BuyCreature(false);
}

void LobbyLayer::setFriendContent() {
    if (UI_Friend* friends = UI_Friend::getInstance()) placeContent(friends->setUIContents(contentCentre()));
}

void LobbyLayer::setStageShopContent() {
    // The stage must be stored before switching to this tab; both the title and the reward
    // creatures are built from it.
    const int stage = GameDataMgr::getInstance()->m_nSelectStage;
    m_pStageShop = UI_StageShop::create();
    if (!m_pStageShop) return;
    placeContent(m_pStageShop);
    m_pStageShop->setBGPosition(contentCentre());
    m_pStageShop->setTitleNmae(stage);
    m_pStageShop->initRewardCreatureUI(stage);
}

void LobbyLayer::setSelectHelperContent() {
    // This screen is handed the content layer itself and may attach to it on its own, a case the
    // parent check in placeContent allows for.
    if (UISelectHelper* helper = UISelectHelper::getInstance())
        placeContent(helper->setUIContents(m_pContentLayer, contentCentre()));
}

void LobbyLayer::setEnchantContent() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    addContentDim();
    m_pEnchant = UI_Enchant::create(gd->m_nArgEnchant1, gd->m_nArgEnchant2);
    if (m_pEnchant) {
        m_pEnchant->setPosition(contentCentre());
        placeContent(m_pEnchant);
    }
    showTutorialTextBox();
}

void LobbyLayer::setMailBoxContent() {
    UI_MailBox* mail = UI_MailBox::getInstance();
    // Has to precede setUIContents, which builds the page. With -1 the mailbox is not told which
    // page to open.
    if (mail && m_nSubIndex != -1) mail->setExtRunnigTab(m_nSubIndex);
    addContentDim();
    if (mail) placeContent(mail->setUIContents(contentCentre()));
}

void LobbyLayer::setCollectionContent() {
    addContentDim();
    if (UICollection* book = UICollection::getInstance()) placeContent(book->setUIContents(contentCentre()));
}

void LobbyLayer::setOptionContent() {
    // Made before the dim, so that a failure leaves the layer empty instead of darkened with
    // nothing on it.
    Node* options = UI_Option::setUIContents(contentCentre());
    if (!options) return;
    addContentDim();
    placeContent(options);
}

void LobbyLayer::setRankUpContent() {
    // The screen is handed a copy of its own: a later reply may replace the game state's record.
    auto* record = new stRankUp(GameDataMgr::getInstance()->m_RankUp);
    // The screen lies over the lobby, not in the content layer. If it cannot be made, the player
    // is sent back to the lobby instead of staying on an empty tab.
    UI_RankUp* screen = UI_RankUp::createUI_Rankup(Point(0, 0), record);
    if (!screen) {
        gotoLobbyinRankUI();
        return;
    }
    screen->setTag(kRankUpTag);
    placeOverLobby(screen, kTopZ);
}

void LobbyLayer::setBattleContent() { placeContent(makeShown<UIBattleLobby>(contentCentre())); }

// Before the lobby has been entered the request is only noted as a bit. The bits are combined with
// OR, so noting one ranking does not erase the other. After entry the packet goes out at once, and
// any bit other than kReserveExt1Rank means the second ranking.
void LobbyLayer::rankingRequests(unsigned bit) {
    if (!m_bEntered) {
        GameDataMgr::getInstance()->setReserveCallFunc(GameDataMgr::getInstance()->getReserveCallFunc() |
                                                       bit);
        return;
    }
    if (bit == kReserveExt1Rank)
        call_Ext1RankPacket();
    else
        call_Ext2RankPacket();
}

void LobbyLayer::setInfinityContent() {
    m_pExt1Rank = makeShown<UIExt1Rank>(contentCentre());
    placeContent(m_pExt1Rank);
    // Asked for only after m_pExt1Rank is set, since refreshRankData reaches the screen through
    // that pointer.
    rankingRequests(kReserveExt1Rank);
}

void LobbyLayer::setInfinityReadyContent() {
    m_pExt1Ready = makeShown<UIExt1Ready>(contentCentre());
    placeContent(m_pExt1Ready);
}

void LobbyLayer::setInfiniteShopContent() {
    m_pInfStageShop = UI_InfStageShop::create();
    if (!m_pInfStageShop) return;
    placeContent(m_pInfStageShop);
    m_pInfStageShop->setBGPosition(contentCentre());
}

void LobbyLayer::setPVPRankContent() {
    m_pExt2Rank = makeShown<UIExt2Rank>(contentCentre());
    placeContent(m_pExt2Rank);
    rankingRequests(kReserveExt2Rank);
}

void LobbyLayer::setPVPReadyContent() {
    m_pExt2Ready = makeShown<UIExt2Ready>(contentCentre());
    placeContent(m_pExt2Ready);
}

void LobbyLayer::setPVPLoadContent() {
    m_pExt2Load = UIExt2Load::create();
    if (!m_pExt2Load) return;
    m_pExt2Load->ShowUI();
    // Added to the lobby itself, so the next switch nulls m_pExt2Load but does not remove the
    // node; that has to happen elsewhere.
    addChild(m_pExt2Load, kVersusZ);
}

void LobbyLayer::setSoulDungeonSelectContent() {
    if (UI_Ext3Select* select = UI_Ext3Select::create()) {
        select->ShowUI();
        select->setAnchorPoint(Point(0.5f, 0.5f));
        select->setPosition(contentCentre());
        placeContent(select);
    }
}

void LobbyLayer::setSoulDungeonReady() {
    UI_Ext3Ready* ready = UI_Ext3Ready::create();
    if (!ready || !ready->ShowUI()) return;
    ready->setAnchorPoint(Point(0.5f, 0.5f));
    ready->setPosition(contentCentre());
    placeContent(ready);
    // Stored only once ShowUI has succeeded and the screen is placed. Until then
    // receiveSoulPartyPacket finds null and skips it.
    m_pExt3Ready = ready;
}

void LobbyLayer::setSoulDungeonAddHero() {
    UI_Ext3AddHero* add = UI_Ext3AddHero::create();
    // The screen learns only whether the slot differs from -1, not which slot it is.
    if (!add || !add->ShowUI(GameDataMgr::getInstance()->getExt3AddSlot() != -1)) return;
    add->setAnchorPoint(Point(0.5f, 0.5f));
    add->setPosition(contentCentre());
    placeContent(add);
}

// Builds nothing: the layer stays empty until createQuestUI fills it, which also checks that this
// tab is still open.
void LobbyLayer::setQuestContent() { HttpMgr::getInstance()->CSQuestList(); }

void LobbyLayer::setSelectionSellContent() {
    m_pSelectionSell = UI_SelectionSell::create();
    if (!m_pSelectionSell) return;
    m_pSelectionSell->setPosition(contentCentre());
    placeContent(m_pSelectionSell, 11);
}

void LobbyLayer::showEquipManager() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    UIEquipManager* equip = UIEquipManager::create();
    // If showUI refuses the hero and slot, the content layer is left empty. m_nArgEquipHero is not
    // cleared, because the hero tab uses it to reopen that hero's popup afterwards.
    if (!equip ||
        !equip->showUI(gd->getCreatureDataInventorybySequenceID(gd->m_nArgEquipHero), gd->m_nArgEquipSlot))
        return;
    equip->setPosition(Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2 - kContentY));
    placeContent(equip, 10);
}

void LobbyLayer::showEquipUpgrade() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    UIEquipUpgrade* upgrade = UIEquipUpgrade::create();
    if (!upgrade) return;
    stInvenItemInfo* item = gd->getUpgradeItem();
    stInvenCharacterInfo* hero = gd->getUpgradeHero();
    bool shown = false;
    // With both an item and a hero, that item is upgraded; with a hero alone, the upgrade works on
    // the slot in m_nUpgradeSlot. Without a hero nothing is shown, even if an item is set.
    if (item && hero)
        shown = upgrade->showUI(item, hero);
    else if (hero)
        shown = upgrade->showUI(hero, gd->m_nUpgradeSlot);
    else
        return;
    // Falls back to the equip manager. This nested switch has already rebuilt the content layer,
    // so the upgrade screen must not be placed after it.
    if (!shown) {
        changeContentLayerWithMenuIndex(26, -1);
        return;
    }
    upgrade->setPosition(Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2 - kContentY));
    placeContent(upgrade, 10);
}

void LobbyLayer::setItemSelectionSellContent() {
    // m_pItemSell is kept across switches and reset by tearDownContent, so it is placed again
    // here, not created.
    if (m_pItemSell) placeContent(m_pItemSell->setUIContents(contentCentre()));
}

void LobbyLayer::showGroupGotcha(const int* ids) {
    UI_GroupGotcha* show = UI_GroupGotcha::create();
    if (!show) return;
    placeOverLobby(show, kOverLobbyZ);
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int kind = gd->getGroupGotchaType();
    // The ids are sequence numbers of owned heroes or items, while the cards need table ids. An
    // entry stays 0 if its id is not found, if the kind is neither 6 nor 7, or if ids is null, so
    // createCardUI still receives 11 values.
    int tableIds[kGroupDrawCards] = {};
    for (int i = 0; ids && i < kGroupDrawCards; ++i) {
        if (kind == kGroupDrawHeroes) {
            if (const stInvenCharacterInfo* hero = gd->getCreatureDataInventorybySequenceID(ids[i]))
                tableIds[i] = hero->nTableID;
        } else if (kind == kGroupDrawItems) {
            if (const stInvenItemInfo* item = gd->getItemInvenDataWithSequenceID(ids[i]))
                tableIds[i] = item->nTableID;
        }
    }
    show->createCardUI(tableIds);
}

void LobbyLayer::showItemGotcha(int id) {
    UIGotchaItem* show = UIGotchaItem::create();
    // On the lobby only once it shows something: a show that failed would leave its tap catcher
    // over the whole lobby.
    if (!show || !show->showUI(id)) return;
    placeOverLobby(show, kOverLobbyZ);
}

// Null means the lobby has already switched to the main tab. The caller must return at once, or it
// would add its screen on top of the main tab's content.
stInvenCharacterInfo* LobbyLayer::heroOfTabOrMainTab(int sequence) {
    stInvenCharacterInfo* hero = GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(sequence);
    if (!hero) {
        changeContentLayerWithMenuIndex(1, -1);
        return nullptr;
    }
    addContentDim();
    return hero;
}

void LobbyLayer::setUnlockSlot() {
    // The hero's sequence must be stored in m_nArgHeroSeq before the switch to this tab.
    stInvenCharacterInfo* hero = heroOfTabOrMainTab(GameDataMgr::getInstance()->m_nArgHeroSeq);
    if (!hero) return;
    if (UI_UnlockSlot* unlock = UI_UnlockSlot::create()) {
        placeContent(unlock);
        unlock->showUI(hero, contentCentre());
    }
}

void LobbyLayer::setEvolutionContent() {
    // Works like the unlock tab, but takes its hero from a field of its own, so the hero tab's
    // popup is not affected.
    stInvenCharacterInfo* hero = heroOfTabOrMainTab(GameDataMgr::getInstance()->m_nArgEvolution);
    if (!hero) return;
    if (UISoulEvolution* evolution = UISoulEvolution::create()) {
        placeContent(evolution);
        evolution->showUI(hero, contentCentre());
    }
}
