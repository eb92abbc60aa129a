/*
 * Carries a battle scene through countdown, play and end. The finished scene transition sets the
 * READY state; update then polls the current state, starts play once the countdown is through and,
 * at the end, holds the result back until this battle's own end request is answered, if it has
 * one. setGameState runs a state's one-time setup. The destructor, onExit and leaveToLobby share
 * releaseBattleBindings, which detaches the singletons from this scene.
 */
#include "battle/scene/EventBattleLayer.h"

#include "battle/combat/AddCreature.h"
#include "battle/hud/ParallaxScrollMgr.h"
#include "battle/hud/PlayReadyAni.h"
#include "battle/hud/UI_BattleMission.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameOption.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "engine/Director.h"
#include "engine/Transition.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "platform/JniHelper.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
Point origin() { return Director::getInstance()->getVisibleOrigin(); }
Size visible() { return Director::getInstance()->getVisibleSize(); }
}  // namespace

Scene* EventBattleLayer::wrapInScene(EventBattleLayer* layer) {
    Scene* scene = Scene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer, 0, kTag);
    gd()->setRunningLayerTag(kTag);
    return scene;
}

EventBattleLayer::~EventBattleLayer() { releaseBattleBindings(); }

void EventBattleLayer::releaseBattleBindings() {
    // Several exits lead here, so the flag is set before anything else and the release runs once.
    if (m_bReleased) return;
    m_bReleased = true;
    unscheduleAllSelectors();
    // Clears the slot only while this layer still holds it; otherwise a late exit would wipe out a
    // layer registered since.
    if (gd()->getRefGamemainLayer() == this) gd()->setRefGamemainLayer(nullptr);
    // The countdown and the scroll keep nodes of this scene.
    PlayReadyAni::getInstance()->createReady(nullptr, Point());
    ParallaxScrollMgr::getInstance()->initData();
    AddCreature::getInstance()->initAddCreature();
    UI_BattleMission::getInstance()->init();
}

void EventBattleLayer::onExit() {
    releaseBattleBindings();
    Layer::onExit();
}

void EventBattleLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Started here, not on entering, so that the countdown does not run during the transition.
    setGameState(eGAMESTATE_READY);
}

// ---- States ----

void EventBattleLayer::setGameState(int state) {
    // Setting the current state again does nothing, so its setup is not repeated.
    if (state == m_nGameState) return;
    m_nGameState = state;
    switch (state) {
        case eGAMESTATE_READY:
            initGameReady();
            break;
        case eGAMESTATE_PLAY:
            initBattlePlay();
            break;
        case eGAMESTATE_END:
            initGameEnd();
            break;
        default:
            break;
    }
    // Copied from the member, not the argument: if a setup handler switches the state itself, both
    // fields end on the newer one.
    m_nPrevState = m_nGameState;
}

void EventBattleLayer::update(float dt) {
    Layer::update(dt);
    switch (m_nGameState) {
        case eGAMESTATE_READY:
            onGameReady();
            break;
        case eGAMESTATE_PLAY:
            onPlayFrame(dt);
            break;
        case eGAMESTATE_END:
            onGameEnd();
            break;
        default:
            break;
    }
}

void EventBattleLayer::initGameReady() {
    // Centres the countdown in the space above y = 700: with a visible height of 1280 and origin
    // 0, y is 990.
    const Point o = origin();
    const Size v = visible();
    PlayReadyAni::getInstance()->createReady(
        this, Point((v.width - o.x) / 2.f, 700.f + (v.height - o.y - 700.f) / 2.f));
    schedule(schedule_selector(EventBattleLayer::ReadyTime), kReadyTick);
}

void EventBattleLayer::ReadyTime(float dt) {
    (void)dt;
    PlayReadyAni::getInstance()->playAnimation();
}

void EventBattleLayer::onGameReady() {
    // ReadyTime advances the animation and this polls its step number; the keypad stays untouched
    // until the last step is reached.
    if (PlayReadyAni::getInstance()->getAniNumber() < kReadySteps) return;
    setKeypadEnabled(true);
    unschedule(schedule_selector(EventBattleLayer::ReadyTime));
    setGameState(eGAMESTATE_PLAY);
}

void EventBattleLayer::startAiTick() { schedule(schedule_selector(EventBattleLayer::aiTick), kAiTick); }

// ---- End ----

void EventBattleLayer::initGameEnd() {
    // Runs before the outcome is read, so a score or defeat flag it changes still counts.
    onEndBegins();
    // The outcome is fixed here: the request and the popup read it, whatever later writes the flag.
    stBattleOutcome outcome;
    outcome.bWin = !gd()->m_bDefeat;
    outcome.nScore = outcome.nTotal = gd()->getGameScore();
    outcome.nPlaySeconds = static_cast<int>(gd()->getPlayTime());
    gd()->fixBattleOutcome(outcome);
    m_bEndDefeat = !gd()->getBattleOutcome().bWin;
    m_bEndWait = true;
    const std::string tag = endRequestTag();
    if (!tag.empty()) {
        sendEndRequest(!m_bEndDefeat);
        // Read after sending, so it identifies this battle's request; onGameEnd and mayReportLoss
        // take 0 to mean that none went out.
        m_nEndSerial = HttpMgr::getInstance()->getTagReply(tag).serial;
    }
    setVivration();
}

void EventBattleLayer::onGameEnd() {
    // update calls this each frame; dropping the wait flag before a popup opens is what keeps it
    // from opening again.
    if (!m_bEndWait) return;
    const std::string tag = endRequestTag();
    if (tag.empty()) {
        m_bEndWait = false;
        m_bEndDefeat ? showDefeatUI() : showSuccessUI();
        return;
    }
    if (LoadingMgr::getInstance()->IsShow()) return;
    // The reply of this battle's own end request decides, never the shared success flag: a party
    // save before the battle may have left it set.
    const HttpMgr::TagReply reply = HttpMgr::getInstance()->getTagReply(tag);
    // With serial 7 recorded, a reply still carrying 6 is an older one and the wait goes on, as it
    // does while 7 is pending or has no return code.
    if (reply.serial != m_nEndSerial || m_nEndSerial == 0 || reply.pending || !reply.arrived ||
        !reply.hasReturnCode)
        return;
    if (reply.returnCode == 1) {
        m_bEndWait = false;
        m_bEndDefeat ? showDefeatUI() : showSuccessUI();
    } else if (reply.returnCode == -6) {
        showEndExpired();
    }
    // Any other refusal: the scene keeps waiting; the pause popup's give-up still leaves.
}

void EventBattleLayer::showEndExpired() {
    HttpMgr::getInstance()->setIsSuccess(false);
    m_bEndWait = false;
    gd()->m_bFightFinish = false;
    gd()->m_bDefeat = false;
    CustomPopup::Create_Popup(this, menu_selector(EventBattleLayer::enterMainLobby), nullptr, nullptr, 1, "",
                              Common::GetStr(kEndExpiredText), "", this);
}

void EventBattleLayer::gameErrorPopup() {
    // The flag is not reset here, so further errors neither stack popups nor pause again.
    if (m_bDataError) return;
    m_bDataError = true;
    Director::getInstance()->pause();
    CustomPopup::Create_Popup(this, menu_selector(EventBattleLayer::closeDataError), nullptr, nullptr, 1, "",
                              Common::GetStr(kDataErrorText), "", this);
}

void EventBattleLayer::closeDataError(Ref* sender) {
    (void)sender;
    // Undoes the pause from gameErrorPopup; without it the game would stay frozen after the popup
    // closes.
    Director::getInstance()->resume();
    leaveOnDataError();
}

// True while no end request has gone out. After that, a pending reply or return code 1 gives
// false, and only -6 gives true again.
bool EventBattleLayer::mayReportLoss() const {
    const std::string tag = endRequestTag();
    if (tag.empty() || m_nEndSerial == 0) return true;
    // Once the outcome's end request is out, a give-up sends nothing; only an expired play (the
    // OK of its popup) reports the loss once more.
    const HttpMgr::TagReply reply = HttpMgr::getInstance()->getTagReply(tag);
    if (reply.serial != m_nEndSerial || reply.pending) return false;
    return reply.arrived && reply.hasReturnCode && reply.returnCode == -6;
}

void EventBattleLayer::leaveToLobby(int result, bool teardown) {
    // The result is stored before the lobby scene is built, so the lobby can already read it.
    gd()->setGameResult(result);
    if (teardown) {
        removeAllChildrenWithCleanup(true);
        unregisterTouch();
    }
    // The battle stops here: nothing may end it (and report it) during the fade.
    releaseBattleBindings();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    if (Scene* lobby = LobbyLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(1.f, lobby, Color3B(255, 255, 255)));
}

// ---- Pause, options, vibration ----

void EventBattleLayer::visibleUIPlayPopup(Ref* sender) {
    (void)sender;
    // The tag set below is what this looks for, so a second press does not open another popup over
    // the first.
    if (getChildByTag(kTagPausePopup)) return;
    UIPlayPopup* popup = UIPlayPopup::createPopup();
    if (!popup) return;
    popup->setTag(kTagPausePopup);
    const Point o = origin();
    const Size v = visible();
    popup->createUI(this, Point(o.x + v.width / 2.f, o.y + v.height / 2.f));
}

void EventBattleLayer::option(Ref* sender) {
    (void)sender;
    UI_GameOption::openFromPause(this);
}

void EventBattleLayer::exitGameOption() {
    Director::getInstance()->resume();
    refreshOptionWidgets();
}

void EventBattleLayer::setVivration() {
    // Setup entry 1 switches vibration; when it is zero the Java side is not called.
    if (!gd()->getGameSetupData(1)) return;
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, "startVivration", "()V");
}

// ---- Touches ----

void EventBattleLayer::ccTouchesBegan(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
void EventBattleLayer::ccTouchesMoved(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
void EventBattleLayer::ccTouchesEnded(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
