// The lobby's 1 s refill tick and the entry points through which replies and other screens change
// what the lobby shows. Each entry point acts on the open tab's screen only.

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/UI_NewHero.h"
#include "lobby/LobbyLayer.h"
#include "lobby/Lobby_RewardBox.h"
#include "lobby/UI_Alarm.h"
#include "lobby/UI_Quest.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt1Ready.h"
#include "modes/UIExt2Rank.h"
#include "modes/UIExt2Ready.h"
#include "modes/UI_Ext3Ready.h"
#include "modes/UI_InfStageShop.h"
#include "net/HttpMgr.h"
#include "platform/JniHelper.h"
#include "shop/UIGotcha.h"
#include "shop/UI_StageShop.h"
#include "social/UI_VisitFriend.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

// Keeps the lobby's counters current and applies outside events to the open screen. Once per tick
// refillStaminaTimer lowers the countdowns held in GameDataMgr, redraws whatever shows them, and
// turns to the server when one has run out. The remaining methods are called from elsewhere and
// work on screen pointers that the tab switch sets and nulls. A null pointer therefore means that
// the screen is not up, and the call does nothing. The web view pair at the end keeps its own
// state: a flag and the bar drawn under the page.
constexpr int kMaxStamina = 10;
constexpr int kMaxKeys = 5;
// Text id whose format takes minutes and then seconds.
constexpr int kRefillText = 5272;
constexpr int kSoulPartyText = 5304;
constexpr int kWebViewCloseText = 42;
// Lobby height in layout units; displayWebView uses it to convert the bar's height to frame
// pixels.
constexpr float kDesignHeight = 1280.f;

}  // namespace

// ---- The refill tick ----

void LobbyLayer::requestOnce(const std::string& tag, bool& sentThisTick) {
    // sentThisTick covers several counters that run out in the same tick, while the pending check
    // covers requests still out from earlier ticks.
    if (sentThisTick || HttpMgr::getInstance()->getTagReply(tag).pending) return;
    sentThisTick = true;
    if (tag == "gettime")
        HttpMgr::getInstance()->CSGetTime();
    else
        HttpMgr::getInstance()->CSStaminaRequest();
}

// Runs once a second, so each countdown is a number of seconds. A countdown at 1 drops to 0 and is
// shown as 0; only the next tick finds it at 0 and asks the server.
void LobbyLayer::refillStaminaTimer(float) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The client never adds a point: a countdown at 0 asks the server, once a tick and never while
    // the last request of its tag is out.
    bool staminaSent = false;
    // At full stamina the countdown stands still, but the label is still rewritten so that it
    // changes to MAX after a refill.
    if (gd->m_nStamina >= kMaxStamina) {
        showRefillCountdown();
    } else if (gd->m_nStaminaRefillTime > 0) {
        --gd->m_nStaminaRefillTime;
        showRefillCountdown();
    } else {
        requestOnce("staminarequest", staminaSent);
    }

    // Stamina and both key counters share staminaSent, since one staminarequest serves all three:
    // if all run out together, a single request goes out. At five keys the countdown stops and
    // these screens are no longer redrawn from here.
    if (gd->m_nExt1Key < kMaxKeys) {
        if (gd->m_nExt1RefillTime > 0) {
            --gd->m_nExt1RefillTime;
            refreshStamina_Ext1Rank();
            refreshStamina_Ext1Ready();
            refreshStamina_Ext1Shop();
        } else {
            requestOnce("staminarequest", staminaSent);
        }
    }
    if (gd->m_nExt2Key < kMaxKeys) {
        if (gd->m_nExt2RefillTime > 0) {
            --gd->m_nExt2RefillTime;
            refreshStamina_Ext2Rank();
            refreshStamina_Ext2Ready();
        } else {
            requestOnce("staminarequest", staminaSent);
        }
    }

    // The server time count goes out under its own tag, so an unanswered stamina request does not
    // hold it back.
    bool timeSent = false;
    if (gd->m_nServerTimeCount > 0)
        --gd->m_nServerTimeCount;
    else
        requestOnce("gettime", timeSent);
}

// The label exists only while the main tab is up, yet the tick runs on every tab, hence the null
// check. A count of 125 is passed to the text as 2 and 5.
void LobbyLayer::showRefillCountdown() {
    if (!m_pRefillLabel) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int s = gd->m_nStaminaRefillTime;
    if (gd->m_nStamina >= kMaxStamina)
        m_pRefillLabel->setString("MAX");
    else
        m_pRefillLabel->setString(Common::GetStrFormat(kRefillText, s / 60, s % 60));
}

// The labels are borrowed, not owned: clearScreenRefs nulls both on every switch, so they have to
// be handed over again each time the main tab is built.
void LobbyLayer::setMainTabLabels(LabelTTF* stamina, LabelTTF* countdown) {
    m_pStaminaLabel = stamina;
    m_pRefillLabel = countdown;
}

// Stamina may exceed the refill limit, and then the limit is left out: 7 reads "7 / 10", 10 reads
// "10 / 10" and 12 reads just "12".
void LobbyLayer::setCurrentStamina(int stamina) {
    if (!m_pStaminaLabel) return;
    m_pStaminaLabel->setString(stamina <= kMaxStamina ? formatText("%d / %d", stamina, kMaxStamina)
                                                      : std::to_string(stamina));
}

// The rank, ready and shop screens of this mode show the same key counter. The tick calls all
// three refreshes without looking at the tab, because a switch leaves at most one of the pointers
// set.
void LobbyLayer::refreshStamina_Ext1Rank() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pExt1Rank) m_pExt1Rank->showStaminaKeyUI(gd->m_nExt1Key, gd->m_nExt1RefillTime);
}

void LobbyLayer::refreshStamina_Ext1Ready() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pExt1Ready) m_pExt1Ready->showStaminaKeyUI(gd->m_nExt1Key, gd->m_nExt1RefillTime);
}

void LobbyLayer::refreshStamina_Ext1Shop() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pInfStageShop) m_pInfStageShop->showStaminaKeyUI(gd->m_nExt1Key, gd->m_nExt1RefillTime);
}

void LobbyLayer::refreshStamina_Ext2Rank() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pExt2Rank) m_pExt2Rank->showStaminaKeyUI(gd->m_nExt2Key, gd->m_nExt2RefillTime);
}

void LobbyLayer::refreshStamina_Ext2Ready() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pExt2Ready) m_pExt2Ready->showStaminaKeyUI(gd->m_nExt2Key, gd->m_nExt2RefillTime);
}

// ---- Entry points ----

void LobbyLayer::receiveSoulPartyPacket() {
    // The ready screen takes the change in place. From the add-hero tab the lobby first returns to
    // the ready tab, which builds a new screen, and then shows the notice over it.
    if (m_nCurrTab == 22) {
        if (m_pExt3Ready) m_pExt3Ready->receiveSoulMemberPacket();
    } else if (m_nCurrTab == 23) {
        changeContentLayerWithMenuIndex(22, -1);
        CustomPopup::Create_Popup(this, nullptr, nullptr, nullptr, 1, "", Common::GetStr(kSoulPartyText), "",
                                  this);
    }
}

// Second half of opening tab 24, whose builder only requests the quest list. If the player has
// moved to another tab by now, just the alarm is updated.
void LobbyLayer::createQuestUI() {
    if (m_nCurrTab != 24) {
        UI_Alarm::createUI(this, 1, 1, 1);
        return;
    }
    if (!m_pContentLayer) return;
    // Clearing first lets a repeated call replace the quest screen instead of stacking a second
    // one. The dim lives in the same layer and goes with it, so it is added again.
    m_pContentLayer->removeAllChildrenWithCleanup(true);
    addContentDim();
    if (UI_Quest* quests = UI_Quest::create()) {
        quests->ShowUI();
        quests->selectTab(GameDataMgr::getInstance()->m_nArgQuestTab);
        quests->setPosition(contentCentre());
        placeContent(quests);
    }
}

// The two rank screens reload their lists, while the two ready screens redraw only the player's
// own rank. The pointers are checked too, since a screen that could not be created leaves its tab
// open with a null pointer.
void LobbyLayer::refreshRankData() {
    switch (m_nCurrTab) {
        case 15:
            if (m_pExt1Rank) m_pExt1Rank->refreshRank();
            break;
        case 16:
            if (m_pExt1Ready) m_pExt1Ready->showMyRankData();
            break;
        case 18:
            if (m_pExt2Rank) m_pExt2Rank->refreshRank();
            break;
        case 19:
            if (m_pExt2Ready) m_pExt2Ready->showMyRankData();
            break;
        default:
            break;
    }
}

void LobbyLayer::partyReload() {
    if (m_pNewHero) m_pNewHero->reloadPartyInfo();
}

void LobbyLayer::updateHeroSize() {
    if (m_pNewHero) m_pNewHero->updateInvenSize();
}

void LobbyLayer::reloadStageShop() {
    if (m_pStageShop) m_pStageShop->reloadUI();
}

// The box exists only on the adventure tab, whose builder sets the same two values, so a change
// made while another tab is open is picked up on the next visit.
void LobbyLayer::resetRewardBox() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pRewardBox) m_pRewardBox->setRewardCount(gd->m_nTotalStar, gd->m_nStarRewardStep);
}

// m_pGotcha is not among the pointers clearScreenRefs drops, so a tab switch does not null it.
void LobbyLayer::SetNewHeroDataForUI(stInvenCharacterInfo* hero) {
    if (hero && m_pGotcha) m_pGotcha->AddNewHeroInfo(hero);
}

void LobbyLayer::close_GotchaUI() {
    if (m_pGotcha) m_pGotcha->CloseGotchaUI();
}

void LobbyLayer::setVisitFriendUI() {
    stFriendBasicInfo* record = GameDataMgr::getInstance()->getvisitFriendData();
    // The popup sits on the lobby itself, where a tab switch does not remove it, so an earlier one
    // is taken down here.
    if (getChildByTag(kVisitPopupTag)) removeChildByTag(kVisitPopupTag, true);
    UI_VisitFriend* visit = UI_VisitFriend::create();
    if (!visit) return;
    visit->setTag(kVisitPopupTag);
    Node* shown = visit->setUIContents(Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2 + 30), record);
    // setUIContents may return a node that already has a parent; adding it a second time must be
    // avoided.
    if (shown && !shown->getParent()) addChild(shown, 20);
}

// Tag 5 is the friend button, the same number setBottomMenuAnimations uses for it.
void LobbyLayer::removeNewImageOnFriendBtn() {
    Node* button = m_pBottomMenu ? m_pBottomMenu->getChildByTag(5) : nullptr;
    if (button && button->getChildByTag(kFriendNewTag)) button->removeChildByTag(kFriendNewTag, true);
}

void LobbyLayer::displayWebView(const char* url) {
    m_bWebView = true;
    // A second call without a close in between would otherwise leave the old bar on the lobby with
    // nothing pointing to it.
    if (m_pWebViewBar) {
        m_pWebViewBar->removeFromParentAndCleanup(true);
        m_pWebViewBar = nullptr;
    }
    m_pWebViewBar = Sprite::create("Images/webview/nottoday_frame.png");
    float barHeight = 0;
    if (m_pWebViewBar) {
        m_pWebViewBar->setScale(1.5f);
        m_pWebViewBar->setAnchorPoint(Point(0, 0));
        m_pWebViewBar->setPosition(Point(0, 0));
        addChild(m_pWebViewBar, 10);
        // The content size does not include the 1.5 scale set above, so the height formula below
        // applies it again.
        barHeight = m_pWebViewBar->getContentSize().height;
        MenuItemImage* close = MenuItemImage::create("Images/webview/nottoday_btn_close_01.png",
                                                     "Images/webview/nottoday_btn_close_02.png", this,
                                                     menu_selector(LobbyLayer::callbackWebViewCloseBtn));
        if (close) {
            close->setAnchorPoint(Point(0, 0));
            close->setPosition(Point(0, 0));
            if (LabelTTF* caption =
                    LabelTTF::create(Common::GetStr(kWebViewCloseText), Common::GetStr(1000), 20,
                                     Size(400, 30), kTextAlignmentCenter, kVerticalTextAlignmentCenter)) {
                const Size size = close->getContentSize();
                caption->setPosition(Point(size.width / 2, size.height / 2));
                caption->setColor(Color3B(255, 255, 255));
                close->addChild(caption, 5);
            }
            Menu* menu = Menu::createWithItem(close);
            menu->setPosition(Point(380, 3));
            m_pWebViewBar->addChild(menu);
        }
    }
    const Size frame = GameDataMgr::getInstance()->m_sizeFrame;
    // Shortens the page by the scaled bar, less one unit so that the two overlap slightly. With a
    // bar 60 high and a frame of 1920, 60 * 1.5 - 1 = 89 units become 133.5 pixels, which leaves
    // 1786 after the cast.
    const float h = frame.height - (barHeight * 1.5f - 1.f) * frame.height / kDesignHeight;
    platform::JniHelper* jni = platform::JniHelper::getInstance();
    // The address is passed in a call of its own, ahead of the one that opens the page, because
    // that one takes only numbers and a flag. A null url becomes an empty string.
    jni->callStaticVoidMethod(platform::kJavaClass, "setWebViewUrlParam", "(Ljava/lang/String;)V",
                              {platform::JavaValue::ofString(url ? url : "")});
    jni->callStaticVoidMethod(platform::kJavaClass, "displayWebView", "(IIIIIZ)V",
                              {platform::JavaValue::ofInt(0), platform::JavaValue::ofInt(0),
                               platform::JavaValue::ofInt(static_cast<int>(frame.width)),
                               platform::JavaValue::ofInt(static_cast<int>(h)), platform::JavaValue::ofInt(1),
                               platform::JavaValue::ofBool(true)});
}

void LobbyLayer::callbackWebViewCloseBtn(Ref*) {
    m_bWebView = false;
    bool removed = false;
    platform::JniHelper::getInstance()->callStaticBooleanMethod(platform::kJavaClass, "removeWebView", "()Z",
                                                                &removed);
    // Nulling the pointer matters as much as the removal: displayWebView would otherwise try to
    // remove a bar that is already gone.
    if (m_pWebViewBar) {
        m_pWebViewBar->removeFromParentAndCleanup(true);
        m_pWebViewBar = nullptr;
    }
}
