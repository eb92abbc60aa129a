// The lobby's build, its entry and entry completion, the deferred purchase report and the exits
// into the battle scenes.

#include "lobby/LobbyLayer.h"

#include <algorithm>

#include "battle/combat/RewardMgr.h"
#include "battle/scene/GameGraveLayer.h"
#include "battle/scene/GameMainLayer.h"
#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "heroes/UI_ItemSell.h"
#include "lobby/ScrollWorldMap.h"
#include "lobby/UITopStatus.h"
#include "lobby/UI_Alarm.h"
#include "lobby/UI_Attendance.h"
#include "lobby/UI_QuestEffect.h"
#include "net/HttpMgr.h"
#include "platform/Browser.h"
#include "platform/JniHelper.h"
#include "shop/UIGotcha.h"
#include "shop/UI_StageShop.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {

constexpr int kLastOwnPurchase = 10;  // product indexes above are gift packs
constexpr int kReviewText = 5270;
constexpr int kLobbyMusic = 1;
constexpr float kBattleFade = 2.0f;
constexpr int kLastStage = 2119;  // the last stage that has a next one
// A stage number is difficulty * 1000 plus its place from 1 to 120, so 1015 is the 15th stage of
// difficulty 1. The page and next-stage sums below rest on this.
constexpr int kStagesPerDifficulty = 120;
constexpr int kStagesPerPage = 10;

// The numbers changeContentLayerWithMenuIndex takes for the tabs opened from here; they must stay
// in step with that switch.
enum eTAB : int {
    kTabMain = 1,
    kTabHero = 3,
    kTabStageShop = 6,
    kTabRankUp = 13,
    kTabExt1Rank = 15,
    kTabExt1Ready = 16,
    kTabExt2Rank = 18,
    kTabExt2Ready = 19,
    kTabExt3Ready = 22,
};

void closeMessageBox(Node* parent) {
    if (parent && parent->getChildByTag(LobbyLayer::kMessageBoxTag))
        parent->removeChildByTag(LobbyLayer::kMessageBoxTag, true);
}

int worldMapPageCount() { return static_cast<int>(TableMgr::getInstance()->m_mapWorldMap.size()); }

// The world-map page the lobby opens on.
int entryPage() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Any stage index but 1 decides the page directly. Taking off 1 first keeps the tenth stage on
    // its own page: 1010 in difficulty 1 gives 9 / 10 + 1 = 1, and 1011 gives 2.
    if (gd->getStageIndex() != 1)
        return (gd->getStageIndex() - gd->m_nDifficulty * 1000 - 1) / kStagesPerPage + 1;
    UserDefault* settings = UserDefault::getInstance();
    const int stage = settings->getIntegerForKey("last_play_stage", 0);
    int page = 0;
    if (stage != 0) {
        const int mode = settings->getIntegerForKey("last_play_mode", 0);
        // Not only a lookup: resuming from the saved stage also makes its difficulty the current
        // one.
        gd->m_nDifficulty = mode;
        page = (stage - mode * 1000) / kStagesPerPage + 1;
    } else {
        page = (gd->m_nBestStage - gd->m_nOpenDifficulty * 1000) / kStagesPerPage + 1;
    }
    // The two sums above take no 1 off, so a stage ending a page opens the following one (20 gives
    // page 3). The minimum keeps the last stage from pointing past the world-map table.
    return std::min(page, worldMapPageCount());
}

}  // namespace

// ---- Creation ----

Scene* LobbyLayer::scene() {
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, "forceRemoveWebView",
                                                             "()V");
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    LobbyLayer* lobby = LobbyLayer::create();
    if (!lobby) return nullptr;
    lobby->setTag(kTag);
    scene->addChild(lobby);
    // Stored only once the lobby exists, so init() still runs under the previous layer's tag and a
    // failed creation leaves that tag alone.
    GameDataMgr::getInstance()->setRunningLayerTag(kTag);
    return scene;
}

LobbyLayer* LobbyLayer::create() {
    auto* lobby = new LobbyLayer();
    // A failed init deletes the object directly, as it has not been handed to the autorelease pool
    // yet; the destructor therefore has to cope with parts that were never made.
    if (!lobby->init()) {
        delete lobby;
        return nullptr;
    }
    lobby->autorelease();
    return lobby;
}

LobbyLayer::~LobbyLayer() {
    // The client gets this pointer at the end of init() and does not keep the lobby alive, so it
    // must be dropped before the object goes.
    HttpMgr::getInstance()->clearLobbyLayer(this);
    if (m_pGotcha) m_pGotcha->release();
    if (m_pItemSell) m_pItemSell->release();
}

// Builds the bars and the content layer first, then opens the entry tab into them, then lays
// tutorial, attendance, quest effect and review popup on top. The game-state flags that choose
// among these are cleared only after their last reader here, so the order of the blocks matters.
bool LobbyLayer::init() {
    if (!Layer::init()) return false;
    GameDataMgr* gd = GameDataMgr::getInstance();
    setKeypadEnabled(true);
    schedule(schedule_selector(LobbyLayer::refillStaminaTimer), 1.0f);
    // Cleared before any tab opens: a ranking tab opened further down reserves its requests
    // afresh, and onEnterTransitionDidFinish sends them.
    gd->setReserveCallFunc(0);

    Director* director = Director::getInstance();
    m_sizeVisible = director->getVisibleSize();
    m_pointOrigin = director->getVisibleOrigin();
    setPosition(m_pointOrigin);
    const Point middle(m_sizeVisible.width / 2, m_sizeVisible.height / 2);

    if (Sprite* bg = Sprite::create("Images/lobby_ui/bg.png")) {
        bg->setPosition(middle);
        addChild(bg, 0);
    }
    m_pDimSprite = Sprite::create("Images/popup/back.png");
    if (m_pDimSprite) {
        m_pDimSprite->setPosition(middle);
        addChild(m_pDimSprite, 1);
    }

    m_pTopStatus = UITopStatus::create();
    if (m_pTopStatus) {
        m_pTopStatus->setAnchorPoint(Point(0, 0));
        m_pTopStatus->setPosition(Point(0, m_sizeVisible.height - kTopBarHeight));
        m_pTopStatus->setScale(1.f);
        addChild(m_pTopStatus, 4);
        refreshTopStatus();
    }

    m_pBottomMenu = Layer::create();
    m_pBottomMenu->setPosition(Point(0, 0));
    addChild(m_pBottomMenu, 2);
    makeBottomMenu();

    m_pContentLayer = Layer::create();
    m_pContentLayer->setAnchorPoint(Point(0, 0));
    m_pContentLayer->setPosition(Point(0, kContentY));
    addChild(m_pContentLayer, 3);

    // The kept list screens are singletons that outlive the lobby; the draw show and the equipment
    // sell screen live as long as the lobby.
    m_pGotcha = UIGotcha::create();
    if (m_pGotcha) {
        // This reference and the one from the new below are both given back in the destructor;
        // onExit removes the children but leaves these two alone.
        m_pGotcha->retain();
        m_pGotcha->sceneinit(this);
    }
    m_pItemSell = new UI_ItemSell();

    setTouchEnabled(true);
    gd->initFriendWorldMapData();
    gd->setFriendWorldMapData();
    m_pWorldMap = ScrollWorldMap::create();
    if (m_pWorldMap) {
        m_pWorldMap->setContent(entryPage());
        const Size map = m_pWorldMap->getWorldMapContentSize();
        // Fits the map to the screen width: a map 1440 wide on a 720 wide screen is scaled by 0.5.
        // The check avoids dividing by zero when the map has no size.
        if (map.width > 0) m_pWorldMap->setScale(m_sizeVisible.width / map.width);
        addChild(m_pWorldMap, 0);
    }

    openEntryTab();

    HttpMgr::getInstance()->setLobbyLayer(this);
    SndMgr::getInstance()->PlayBGM(kLobbyMusic);

    if (gd->m_nTutorialStep != 0) {
        // The tutorial has to start from the main tab, so this overrides a rank-up screen that
        // openEntryTab may just have opened.
        changeContentLayerWithMenuIndex(kTabMain, -1);
        showTutorialTextBox();
        if (gd->m_nTutorialStep == 1) initPromote_Adventure(true);
    }

    gd->m_bRankRefresh = false;

    // The attendance sheet takes the place of the quest effect on a new day. The flag is cleared
    // at once, so the next lobby build does not show the sheet again.
    if (gd->m_bNewDay) {
        gd->m_bNewDay = false;
        if (UI_Attendance* sheet = UI_Attendance::createUI()) {
            sheet->showUI(gd->m_nAttendanceGroup, gd->m_nAttendanceNum);
            sheet->setAnchorPoint(Point(0.5f, 0.5f));
            sheet->setPosition(middle);
            addChild(sheet, kTopZ);
        }
        closeMessageBox(this);
    } else if (!gd->m_bRankUpShow) {
        showQuestEffect();
    }

    // openEntryTab and the quest effect check have both read the flag by now; clearing it earlier
    // would lose the rank-up tab.
    gd->m_bRankUpShow = false;
    initPromote_BuyCreature(true);
    initPromote_Party(true);
    if (gd->getView_PromoteAdv()) initPromote_Adventure(true);
    gd->setView_PromoteAdv(false);

    if (gd->m_bReviewShow) {
        UserDefault* settings = UserDefault::getInstance();
        if (!settings->getBoolForKey("gamereview_reward", false)) {
            // Stored when the popup is offered, not when it is accepted, so a player who declines
            // is not asked again.
            settings->setBoolForKey("gamereview_reward", true);
            CustomPopup::Create_Popup(this, menu_selector(LobbyLayer::openReviewURL), nullptr, nullptr, 2, "",
                                      Common::GetStr(kReviewText), "", this);
        }
        gd->m_bReviewShow = false;
    }
    return true;
}

Point LobbyLayer::contentCentre() const {
    // 224 is kContentY (145) plus kTopBarHeight (79). On a screen 1280 high this gives y = 528
    // inside the layer, 673 on screen, halfway between the bottom menu and the top bar.
    return Point(m_sizeVisible.width / 2, (m_sizeVisible.height - 224) / 2);
}

void LobbyLayer::refreshTopStatus() {
    // onExit sets the bar to null when it clears the children, so a later call does nothing.
    if (!m_pTopStatus) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_pTopStatus->SetStar(static_cast<unsigned>(gd->m_nStamina));
    m_pTopStatus->SetGem(static_cast<unsigned>(gd->m_nGem));
    m_pTopStatus->SetGold(static_cast<unsigned>(gd->m_nGold));
    m_pTopStatus->setFriendShip(static_cast<unsigned>(gd->m_nFriendPoint));
}

// ---- The entry tab ----

void LobbyLayer::openEntryTab() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The last battle's result counts only with a stage index of at least 1, no tutorial and no
    // pending rank-up. With a rank-up pending, gotoLobbyinRankUI opens the result tab later.
    if (gd->getStageIndex() < 1 || gd->m_nTutorialStep != 0 || gd->m_bRankUpShow) {
        changeContentLayerWithMenuIndex(gd->m_bRankUpShow ? kTabRankUp : kTabMain, -1);
        return;
    }
    openTabOfGameResult();
}

void LobbyLayer::openTabOfGameResult() {
    switch (GameDataMgr::getInstance()->getGameResult()) {
        case eGAMERESULTSTATE_RETRY:
            changeContentLayerWithMenuIndex(kTabStageShop, -1);
            break;
        case eGAMERESULTSTATE_TEAM:
            changeContentLayerWithMenuIndex(kTabHero, -1);
            initPromote_Adventure(true);
            break;
        case eGAMERESULTSTATE_NEXTSTAGE:
            openNextStage();
            break;
        case eGAMERESULTSTATE_EXT1:
            // The ranking tab is opened first so that it becomes the previous tab, the one tab
            // index 0 leads back to from the ready screen.
            changeContentLayerWithMenuIndex(kTabExt1Rank, -1);
            changeContentLayerWithMenuIndex(kTabExt1Ready, -1);
            break;
        case eGAMERESULTSTATE_EXT2:
            changeContentLayerWithMenuIndex(kTabExt2Rank, -1);
            changeContentLayerWithMenuIndex(kTabExt2Ready, -1);
            break;
        case eGAMERESULTSTATE_EXT3:
            changeContentLayerWithMenuIndex(kTabExt3Ready, -1);
            break;
        case eGAMERESULTSTATE_LOBBY:
            changeContentLayerWithMenuIndex(kTabMain, -1);
            initPromote_Adventure(true);
            break;
        default:
            changeContentLayerWithMenuIndex(kTabMain, -1);
            break;
    }
}

void LobbyLayer::openNextStage() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    int stage = gd->m_nSelectStage;
    // Stage 2120 ends the last difficulty and has no successor, so it falls back to the main tab.
    if (stage > kLastStage) {
        changeContentLayerWithMenuIndex(kTabMain, -1);
        return;
    }
    // The end of a difficulty leads to the first stage of the next: 120 sets difficulty 1 and
    // stage 1000, which selects 1001; 1120 leads to 2001 in the same way.
    if (stage % 1000 == kStagesPerDifficulty) {
        if (stage >= -999 && stage <= 999)
            gd->m_nDifficulty = 1;
        else if (stage >= 1000 && stage <= 1999)
            gd->m_nDifficulty = 2;
        stage = gd->m_nDifficulty * 1000;
    }
    gd->m_nSelectStage = stage + 1;
    changeContentLayerWithMenuIndex(kTabStageShop, -1);
    // Here stage is still one below the selected stage, so it serves as a count from zero: after
    // stage 10 the sum is 10 / 10 + 1 = 2, the page of stage 11.
    if (m_pWorldMap) m_pWorldMap->reloadContent((stage - gd->m_nDifficulty * 1000) / kStagesPerPage + 1);
}

void LobbyLayer::gotoLobbyinRankUI() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Catches up on what init() skipped for the rank-up screen: the tab of the battle result and
    // the quest effect. It relies on init() having cleared m_bRankUpShow, as showQuestEffect
    // returns early while that is set.
    if (gd->getStageIndex() > 0 && gd->m_nTutorialStep == 0) openTabOfGameResult();
    showQuestEffect();
}

void LobbyLayer::showQuestEffect() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_bNewDay || gd->m_bRankUpShow || gd->m_nTutorialStep != 0) return;
    // One effect at a time, the master level first; a waiting quest effect is left for a later
    // call.
    if (gd->getlvMasterEffect()) {
        if (UI_QuestEffect* effect = UI_QuestEffect::createUI(1)) {
            closeMessageBox(this);
            effect->lvMasterSetting();
            // Cleared only once the effect has been made, so a failed creation leaves it due for
            // the next call.
            gd->setlvMasterEffect(false);
            addChild(effect, kTopZ);
            gd->clearUpdateQuestInfo();
        }
    } else if (gd->isQuestEffect()) {
        const stQuestInfo quest = gd->popEffectQuestData();
        if (UI_QuestEffect* effect = UI_QuestEffect::createUI(quest.nQuestID)) {
            closeMessageBox(this);
            addChild(effect, kTopZ + 1);
            gd->clearUpdateQuestInfo();
        }
    }
    // Reached with or without an effect, but not past the early return above.
    UI_Alarm::createUI(this, 1, 1, 1);
}

// ---- Entry completion ----

void LobbyLayer::onEnterTransitionDidFinish() {
    // Also runs when a friendly fight's scene is popped and the kept lobby shows again, so
    // everything here must stand being repeated on the same object.
    Layer::onEnterTransitionDidFinish();
    GameDataMgr* gd = GameDataMgr::getInstance();
    LoadingMgr::getInstance()->initRefCount();
    gd->m_nGameMode = 0;
    gd->m_nFriendFight = 0;
    // Back from a friendly fight the running tag is still the fight's: the lobby's screens find
    // the lobby through it.
    gd->setRunningLayerTag(kTag);
    reportPendingPurchase();
    refreshTopStatus();
    // From here on ranking tabs send their requests themselves; those opened during init() could
    // only set bits, which are worked off next. A value of 3 sends both pairs.
    m_bEntered = true;
    const unsigned reserved = gd->getReserveCallFunc();
    if (reserved & kReserveExt1Rank) call_Ext1RankPacket();
    if (reserved & kReserveExt2Rank) call_Ext2RankPacket();
    // Without this a return from a friendly fight would send the same rankings again.
    gd->setReserveCallFunc(0);
}

void LobbyLayer::reportPendingPurchase() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A report dropped since the last entry goes again now.
    settlePurchaseReports();
    // Must follow the settling above, which is what marks reports as dropped; the other way round,
    // a drop noticed just now would wait for one more entry.
    for (stPendingPurchase& kept : gd->m_vecUnreported) kept.bDropped = false;
    if (gd->m_bPendingPurchase) {
        stPendingPurchase report;
        report.nIndex = gd->m_nPendingProduct;
        report.strSignature = gd->m_strPending1;
        report.strPurchaseData = gd->m_strPending2;
        report.strThird = gd->m_strPending3;
        report.llTime = gd->m_llPendingValue;
        report.nPackageIndex = gd->m_nPendingPackageIndex;
        report.strGiftFriend = gd->m_strPendingGiftFriend;
        // The tag names the request that carries the report and also the queue it waits in:
        // product 10 goes as "cashbuy", product 11 as "cashgift".
        report.strTag = report.nIndex <= kLastOwnPurchase ? "cashbuy" : "cashgift";
        gd->m_vecUnreported.push_back(report);

        // The purchase now lives in the list alone; leaving the flag set would queue it a second
        // time on the next entry.
        gd->m_bPendingPurchase = false;
        gd->m_nPendingProduct = 0;
        gd->m_strPending1.clear();
        gd->m_strPending2.clear();
        gd->m_strPending3.clear();
        gd->m_nPendingPackageIndex = 0;
        gd->m_strPendingGiftFriend.clear();
    }
    sendPurchaseReports(0.f);
}

void LobbyLayer::settlePurchaseReports() {
    HttpMgr* http = HttpMgr::getInstance();
    std::vector<stPendingPurchase>& kept = GameDataMgr::getInstance()->m_vecUnreported;
    for (auto it = kept.begin(); it != kept.end();) {
        // A report with serial 0 has no request out, so there is no outcome to ask for and it
        // simply stays in the list.
        const HttpMgr::Outcome outcome =
            it->nSerial ? http->getOutcome(it->strTag, it->nSerial) : HttpMgr::Outcome::kPending;
        if (outcome == HttpMgr::Outcome::kAccepted || outcome == HttpMgr::Outcome::kRefused) {
            it = kept.erase(it);  // answered, refused included: the server has seen it
            continue;
        }
        if (outcome == HttpMgr::Outcome::kDropped) {
            // Serial 0 makes the report unsent again, while the mark keeps the per-frame pass from
            // resending it at once and looping on a dead connection.
            it->nSerial = 0;
            it->bDropped = true;
        }
        ++it;
    }
}

void LobbyLayer::sendPurchaseReports(float) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    HttpMgr* http = HttpMgr::getInstance();
    // Settling first frees the tag of an answered report, so the next one with that tag can leave
    // in this same pass. It also does all the erasing before the loop takes references into the
    // list.
    settlePurchaseReports();
    std::vector<stPendingPurchase>& kept = gd->m_vecUnreported;
    for (stPendingPurchase& report : kept) {
        if (report.nSerial || report.bDropped) continue;
        bool out = false;
        // A serial given earlier in this loop counts too: of two unsent "cashbuy" reports only the
        // first goes out now, while a "cashgift" beside them is not held up.
        for (const stPendingPurchase& other : kept)
            out = out || (other.nSerial && other.strTag == report.strTag);
        if (out) continue;
        // The flag is set while the report posts, so the report shows no loading overlay.
        const bool pending = gd->m_bPendingPurchase;
        gd->m_bPendingPurchase = true;
        if (report.strTag == "cashbuy") {
            report.nSerial = http->CSCashBuy(report.nIndex, report.strSignature, report.strPurchaseData,
                                             report.strThird, report.nPackageIndex);
        } else {
            // Turns the product index into an offset from the first gift id: product 11 gives 0,
            // product 20 gives 9.
            const int giftId = gd->getShopBuyGift(0) + (report.nIndex - 1) % 10;
            report.nSerial =
                http->CSCashGift(giftId, report.strSignature, report.strPurchaseData, report.strGiftFriend,
                                 Common::MakePurchasePayload(giftId, report.llTime));
        }
        // Puts the previous value back, so a purchase that was really pending is not forgotten.
        gd->m_bPendingPurchase = pending;
    }
    bool out = false;
    // Polling goes on only while a request is out. Reports that are dropped or got no serial stay
    // in the list for the next entry.
    for (const stPendingPurchase& report : kept) out = out || report.nSerial;
    if (out)
        schedule(schedule_selector(LobbyLayer::sendPurchaseReports), 0.f);
    else
        unschedule(schedule_selector(LobbyLayer::sendPurchaseReports));
}

void LobbyLayer::onExit() {
    // A friendly fight pushes its scene over the lobby and comes back to it: keep everything then.
    if (GameDataMgr::getInstance()->m_nFriendFight == 0) {
        // The members below point at children or at parts of them, so they are set to null
        // together with the removal; otherwise late replies and ticks would reach freed nodes.
        removeAllChildrenWithCleanup(true);
        m_pTopStatus = nullptr;
        m_pBottomMenu = nullptr;
        m_pContentLayer = nullptr;
        m_pDimSprite = nullptr;
        m_pWorldMap = nullptr;
        m_pWebViewBar = nullptr;
        m_pExitBlock = nullptr;
        clearScreenRefs();
    }
    Layer::onExit();
}

// ---- Battles ----

void LobbyLayer::gameStartCallback(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int stage = gd->m_nSelectStage;
    // Stages 2 and 3 start their own tutorial step while the matching mode is still limited; the
    // step must be set before the battle is built.
    if (stage == 2 && !gd->get_LimitAutoSkillMode()) gd->m_nTutorialStep = 8;
    if (stage == 3 && !gd->get_LimitPuzzleMode()) gd->m_nTutorialStep = 9;
    RewardMgr::getInstance()->initReward();
    int items[10] = {};
    gd->getUseStageItem(items);
    HttpMgr* http = HttpMgr::getInstance();
    // False means no request went out, so no reply will come and the hold on the items has to be
    // undone right here.
    if (!http->CSGameStart(stage, gd->m_nHelperAccountID, items)) {
        gameStartRefused();
        return;
    }
    m_bRoadStarted = true;
    // The serial tells this request from any later "gamestart"; watchGameStart and
    // gameStartResponse compare against it.
    m_nStartSerial = http->getTagReply("gamestart").serial;
    m_vecStartItems.clear();
    // Empty slots are 0 and are skipped, so slots 5, 0, 7 are kept as the list 5, 7.
    for (int id : items)
        if (id != 0 && m_vecStartItems.size() < UI_StageShop::kMaxStartItems) m_vecStartItems.push_back(id);
    schedule(schedule_selector(LobbyLayer::watchGameStart), 0.f);
}

void LobbyLayer::gameStartRefused() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->giveBackUseStageItem();
    if (m_pTopStatus) m_pTopStatus->SetStar(static_cast<unsigned>(gd->m_nStamina));
}

void LobbyLayer::watchGameStart(float) {
    const HttpMgr::TagReply record = HttpMgr::getInstance()->getTagReply("gamestart");
    // Only this lobby's own request is waited for; a different serial falls through and ends the
    // watch.
    if (record.serial == m_nStartSerial && record.pending) return;
    unschedule(schedule_selector(LobbyLayer::watchGameStart));
    if (record.serial != m_nStartSerial) return;  // a start sent elsewhere took over
    m_nStartSerial = 0;
    // All three are needed: a lost reply, one without a return code and one with a code other than
    // 1 count as refusals and give the items back.
    const bool accepted = record.arrived && record.hasReturnCode && record.returnCode == 1;
    if (!accepted) gameStartRefused();
}

void LobbyLayer::gameStartResponse(int mode) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Only mode 0 settles the held items; other modes go straight on to the battle.
    if (mode == 0) {
        // The battle uses exactly what the accepted request carried; the server has their prices.
        if (m_nStartSerial != 0 && HttpMgr::getInstance()->getTagReply("gamestart").serial == m_nStartSerial)
            gd->storeUseStageItem(m_vecStartItems);
        gd->spendUseStageItem();
    }
    if (gd->m_nTutorialStep == 1) gd->m_nTutorialStep = 7;
    // The fade takes 2 s with the lobby still alive, so the refill tick, and below it touch and
    // keys, are switched off to keep it from acting meanwhile.
    unschedule(schedule_selector(LobbyLayer::refillStaminaTimer));
    // Mode 1 with no stage selected still needs a valid index, so 0 becomes 1; otherwise the
    // selected stage is taken as it is.
    gd->setStageIndex(mode == 1 && gd->m_nSelectStage == 0 ? 1 : gd->m_nSelectStage);
    UserDefault* settings = UserDefault::getInstance();
    // entryPage reads this pair back to choose the map page when the stage index is 1.
    settings->setIntegerForKey("last_play_stage", gd->m_nSelectStage);
    settings->setIntegerForKey("last_play_mode", gd->m_nDifficulty);
    setTouchEnabled(false);
    setKeypadEnabled(false);
    m_pExt1Rank = nullptr;
    m_pExt1Ready = nullptr;
    m_pExt2Rank = nullptr;
    m_pExt2Ready = nullptr;
    if (Scene* battle = GameMainLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(kBattleFade, battle, Color3B::WHITE));
}

void LobbyLayer::gotoExt3Game() {
    // Set before the scene is made, so the battle is built in this mode; the next completed lobby
    // entry resets it to 0.
    GameDataMgr::getInstance()->m_nGameMode = 3;
    if (Scene* battle = GameGraveLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(kBattleFade, battle, Color3B::WHITE));
}

void LobbyLayer::openReviewURL(Ref*) {
    HttpMgr::getInstance()->CSReviewRewaed();
    // The market scheme opens the package's page in the Android store app instead of a web page.
    platform::openBrowser("market://details?id=" + AppConfig::get(AppConfig::kAppPackageId));
}

// Sent either by a ranking tab or from the reserved bits on entry; friends and total are two
// separate requests.
void LobbyLayer::call_Ext1RankPacket() {
    HttpMgr::getInstance()->CSExt1FriendRank();
    HttpMgr::getInstance()->CSExt1TotalRank();
}

void LobbyLayer::call_Ext2RankPacket() {
    HttpMgr::getInstance()->CSExt2FriendRank();
    HttpMgr::getInstance()->CSExt2TotalRank();
}
