// The end of a stage battle: the bonus count-up, the continue offer and its request, the end
// request, the victory and defeat popups and the way back to the lobby. Replies are judged by the
// reply record of their own tag, never by the shared success flag another request may have set.
#include <algorithm>
#include <string>

#include "battle/board/NewGemBoard.h"
#include "battle/combat/RewardMgr.h"
#include "battle/combat/SkillMgr.h"
#include "battle/scene/GameMainLayer.h"
#include "battle/scene/UI_GameFail.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "platform/JniHelper.h"
#include "platform/JniTypes.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {
constexpr const char* kContinueTag = "gamecontinue";
// Lets callbackMoveScore find the caption that timeBonusEffect attached to the bonus label.
constexpr int kBonusCaptionTag = 5;
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
Point origin() { return Director::getInstance()->getVisibleOrigin(); }
Size visible() { return Director::getInstance()->getVisibleSize(); }
}  // namespace

// Fixes the result first and then branches on it. A mode 0 defeat gets no count-up and goes to the
// board's CallbackDoContinue, while a tower defeat runs through the count-up like a victory.
void GameMainLayer::initGameEnd() {
    if (m_pBattleBoard) m_pBattleBoard->initGameEnd();
    turnTimeOver(false);
    // Has to come before the next two steps, since both the defeat test and the bonus are taken
    // from the record it stores.
    fixBattleOutcome();
    const bool defeated = !gd()->getBattleOutcome().bWin;
    timeBonusEffect(defeated);
    if (defeated && gd()->m_nGameMode == 0 && m_pGemBoard) m_pGemBoard->CallbackDoContinue(nullptr);
    setVivration();
}

// The outcome as it stands now; the count-up, the popups and the end request only read it.
void GameMainLayer::fixBattleOutcome() {
    stBattleOutcome o;
    const int mode = gd()->m_nGameMode;
    o.bWin = !gd()->m_bDefeat;
    o.nScore = gd()->getGameScore();
    o.nPlaySeconds = static_cast<int>(gd()->getPlayTime());
    if (mode == 1) {
        // The tower's floor bonus counts after a defeat too.
        const TB_INFINITE* row =
            findInIntMap(TableMgr::getInstance()->m_mapInfinite, gd()->getCurrentStageNumber());
        // A floor without a table row gives no bonus, but its drops are still summed.
        o.nBonus = row ? row->nClearBonus : 0;
        RewardMgr::getInstance()->sumDrops(&o);
    } else if (mode == 0 && o.bWin) {
        // Without the stage row there is no bonus and no grade.
        if (findInIntMap(TableMgr::getInstance()->m_mapStage, gd()->m_nSelectStage)) {
            gd()->CalcTimeScore();
            o.nBonus = gd()->getTimeScore();
            o.nGrade = gd()->getTotalGrade();
        }
        // Outside the row check on purpose: a won stage keeps its drops even when its row is
        // missing.
        RewardMgr::getInstance()->sumDrops(&o);
    }
    // A score of 12000 with a bonus of 3000 is stored as 15000. The count-up later runs between
    // the score and this total.
    o.nTotal = o.nScore + o.nBonus;
    gd()->setInfTotalScore(o.nTotal);
    gd()->fixBattleOutcome(o);
}

void GameMainLayer::setVivration() {
    // Entry 1 of the player's setup decides whether the phone vibrates.
    if (!gd()->getGameSetupData(1)) return;
    // The method is looked up by name at run time, so this spelling and the signature, no
    // arguments and no result, have to match the Java side exactly.
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, "startVivration", "()V");
}

void GameMainLayer::stopTimeProgress() {
    // The tower has no time bar, as initTimeProgress builds none there; its running gauge is the
    // berserker one.
    if (gd()->m_nGameMode == 1) {
        if (m_pBerserkerGauge) m_pBerserkerGauge->stopAllActions();
    } else if (m_pTimeBar) {
        m_pTimeBar->stopAllActions();
    }
}

// ---- Bonus and count-up ----

void GameMainLayer::timeBonusEffect(bool defeated) {
    const int mode = gd()->m_nGameMode;
    // In these cases the chain that ends in showSuccessUI is not started from here at all.
    if (mode == 2 || (mode == 0 && defeated)) return;
    // The bonus shown is the one the outcome record holds and the end request sends.
    const int bonus = gd()->getBattleOutcome().nBonus;
    // The atlas picture starts at '+', code 43, and each cell is 40 by 53. '0' has code 48, so it
    // is the sixth cell, and a plus sign can stand before the digits.
    LabelAtlas* label = LabelAtlas::create("+" + std::to_string(bonus), "fonts/time_bonus1.png", 40, 53, '+');
    if (!label) {
        // Without the label the count-up is skipped, but the chain still has to reach
        // showSuccessUI, which a null node makes callbackMoveScore do directly.
        callbackMoveScore(nullptr);
        return;
    }
    const Point scoreAt = m_pScoreLabel ? m_pScoreLabel->getPosition() - Point(0.f, 350.f) : Point();
    label->setScale(0.9f);
    label->setAnchorPoint(Point(0.5f, 0.f));
    label->setVisible(false);
    addChild(label, 101);
    auto* moveScore = CallFuncN::create(this, callfuncN_selector(GameMainLayer::callbackMoveScore));
    if (mode == 1) {
        label->setPosition(scoreAt);
        // The bonus appears after 0.4 seconds, grows for 0.2 and stands for 1, so the count-up
        // starts 1.6 seconds in. The floor label moves to the same place meanwhile and shrinks
        // away.
        label->runAction(Sequence::create(DelayTime::create(0.4f), Show::create(), ScaleTo::create(0.2f, 2.f),
                                          DelayTime::create(1.f), moveScore));
        if (m_pFloorLabel)
            m_pFloorLabel->runAction(Sequence::create(
                MoveTo::create(0.3f, scoreAt),
                Spawn::create(ScaleTo::create(0.2f, 0.1f), FadeOut::create(0.2f)), Hide::create()));
        return;
    }
    label->setPosition(m_pPlayTimeLabel ? m_pPlayTimeLabel->getPosition() : scoreAt);
    if (Sprite* caption = Sprite::create("Images/play/in_txt_timebonus.png")) {
        caption->setScale(0.75f);
        caption->setAnchorPoint(Point(0.5f, 0.f));
        const Size s = label->getContentSize();
        caption->setPosition(Point(s.width / 2.f, s.height + 5.f));
        // As a child of the bonus label the caption moves and scales along with it.
        label->addChild(caption, 0, kBonusCaptionTag);
    }
    // Starting from the clock, the bonus flies to its place under the score while growing. With
    // 0.3, 0.2 and 1 seconds the count-up begins after 1.5.
    label->runAction(
        Sequence::create(DelayTime::create(0.3f), Show::create(),
                         Spawn::create(ScaleTo::create(0.2f, 2.f), MoveTo::create(0.2f, scoreAt)),
                         DelayTime::create(1.f), moveScore));
    if (m_pPlayTimeLabel) m_pPlayTimeLabel->runAction(FadeOut::create(0.5f));
}

void GameMainLayer::callbackMoveScore(Node* node) {
    auto* bonus = dynamic_cast<LabelAtlas*>(node);
    // Reached with null when the bonus label could not be made; the battle's end must not hang on
    // a missing picture.
    if (!bonus) {
        showSuccessUI();
        return;
    }
    auto* finish = CallFunc::create(this, callfunc_selector(GameMainLayer::callbackFinishTimeBonus));
    if (!m_pScoreLabel) {
        // With no score label there is nothing to count on, so after a short wait the chain goes
        // on by itself.
        bonus->runAction(Sequence::create(DelayTime::create(0.3f), finish));
        return;
    }
    bonus->setAnchorPoint(Point(0.5f, 0.f));
    const stBattleOutcome& o = gd()->getBattleOutcome();
    // The finish action is handed to the count-up, which makes the score's counting, not the bonus
    // label's flight, lead on to the popup.
    CommonUI::atlas_animationNumberCount(m_pScoreLabel, 0.5f, o.nScore, o.nTotal, finish);
    bonus->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, m_pScoreLabel->getPosition()),
                                                    ScaleTo::create(0.3f, 0.5f), FadeOut::create(0.3f)),
                                      RemoveSelf::create()));
    if (Node* caption = bonus->getChildByTag(kBonusCaptionTag))
        caption->runAction(Sequence::create(DelayTime::create(0.03f), FadeOut::create(0.4f)));
}

void GameMainLayer::callbackFinishTimeBonus() {
    // Writes the exact total, whatever figure the count-up showed last.
    if (m_pScoreLabel) m_pScoreLabel->setString(std::to_string(gd()->getBattleOutcome().nTotal));
    showSuccessUI();
}

// ---- Popups and end requests ----

void GameMainLayer::showSuccessUI() {
    if (m_bEndRequestSent) return;  // one end request per battle
    // Besides blocking a second request, this flag opens the part of onGameEnd that looks at
    // replies.
    m_bEndRequestSent = true;
    RewardMgr::getInstance()->sendRewardData();
    clearEnemyCreatureInfo();
    const Point at(origin().x + visible().width / 2.f, origin().y + 700.f);
    const int mode = gd()->m_nGameMode;
    if (mode == 2) return;
    UI_GameSuccess* popup = nullptr;
    if (mode == 1) {
        popup = UI_GameSuccess::createUI(1, 1);
        if (!popup) return;
        popup->changeMessageImage(Common::GetPath("Images/lobby_ui/battle/end/eternal_end_txt.png").c_str());
        popup->changeFrameImage("Images/lobby_ui/battle/end/eternal_end_frame.png");
        popup->chageFont(nullptr);
        popup->addMessage(makeFloorNumber(gd()->getInf_ClearStage(), 0.f, -5.f));
    } else {
        // Turns the running stage index into a group of ten and a place within it: 20 gives 2 and
        // 10, 21 gives 3 and 1. Taking one off first keeps each tenth stage in its own group.
        const int index = gd()->getStageIndex();
        popup = UI_GameSuccess::createUI((index - 1) / 10 + 1, (index - 1) % 10 + 1);
        if (!popup) return;
    }
    popup->setPosition(at);
    addChild(popup, kResultZ);
}

void GameMainLayer::showDefeatUI() {
    // A pending continue also sets the end flag, so that flag alone does not mean an end was sent.
    // Only an end request without a continue blocks the defeat here.
    if (m_bEndRequestSent && !m_bContinueRequestSent) return;
    m_bEndRequestSent = true;
    m_bContinueRequestSent = false;
    clearEnemyCreatureInfo();
    if (UI_GameFail* popup = UI_GameFail::createUI()) {
        popup->setPosition(Point(origin().x + visible().width / 2.f, origin().y + 700.f));
        addChild(popup, kResultZ);
    }
    // Names the reply that onGameEnd will look up, and is set before the request goes out. The
    // defeat itself is sent with zeros and the play key only.
    gd()->m_strBattleEndTag = "gameend";
    HttpMgr::getInstance()->CSGameEnd(nullptr, 0, 0, 0, gd()->m_nPlayAuthKey, 0, 0, 0);
}

void GameMainLayer::CallbackGotoResultBtn(Ref* sender) {
    // Disables the pressed button so that a second tap does not run this again. A sender that is
    // not a menu item is accepted as well.
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    const int mode = gd()->m_nGameMode;
    if (mode == 1)
        showSuccessUI();
    else if (mode != 2)
        showDefeatUI();
}

void GameMainLayer::CallbackGotoContinue(Ref* sender) {
    (void)sender;
    // Both flags are needed: the first lets onGameEnd go on to the replies, the second makes it
    // wait for the continue reply instead of the end reply.
    m_bEndRequestSent = m_bContinueRequestSent = true;
    HttpMgr::getInstance()->CSGameContinue(gd()->m_nPlayAuthKey);
}

// Written to be called again and again: each call handles at most one dead creature, then checks
// whether the awaited reply has come and returns if it has not.
void GameMainLayer::onGameEnd() {
    if (const int dead = gd()->popDeathMyCreatureSequenceID()) DeathCreature(dead);
    if (m_pGemBoard) m_pGemBoard->onGameEnd();
    if (!m_bEndRequestSent) return;
    HttpMgr* http = HttpMgr::getInstance();
    if (!m_bContinueRequestSent) {
        // The victory and defeat popups handle their own replies; only an expired play key here.
        const std::string& tag = gd()->m_strBattleEndTag;
        if (tag.empty()) return;
        const HttpMgr::TagReply reply = http->getTagReply(tag);
        if (!reply.arrived || !reply.hasReturnCode || reply.returnCode != -6) return;
        showEndExpired();
        return;
    }
    // Still out (or waiting for the resend popup): wait. A transfer given up brought no grant.
    const HttpMgr::TagReply reply = http->getTagReply(kContinueTag);
    if (reply.pending) return;
    http->setIsSuccess(false);
    // Cleared before the reply is judged, because both outcomes need it: after a refusal the
    // player may ask again or accept the defeat, and after a grant the battle will end a second
    // time.
    m_bEndRequestSent = m_bContinueRequestSent = false;
    // A grant takes a reply that arrived, carries a return code, and has code 1. Everything else,
    // a failed transfer included, is treated as a refusal.
    if (!reply.arrived || !reply.hasReturnCode || reply.returnCode != 1) {
        showContinueRefused();
        return;
    }
    // Granted: the same wave goes on.
    http->AdbrixRetention(formatText("Game_ContinueBuy_Zerul_%d", {gd()->m_nContinueReply}));
    gd()->m_bFightFinish = false;
    gd()->m_bDefeat = false;
    // The record of the defeat no longer holds; the next end of the battle fixes a new one.
    gd()->discardBattleOutcome();
    SkillMgr::getInstance()->useSkillDirect(1, kContinueSkill, 6, 1.f);
    if (m_pGemBoard) m_pGemBoard->removeFinishMessage();
    m_nGameState = m_nPrevState = eGAMESTATE_PLAY;
}

void GameMainLayer::showEndExpired() {
    HttpMgr::getInstance()->setIsSuccess(false);
    // With the end flag down, onGameEnd returns before it looks at the reply, so the same expired
    // answer does not raise this popup again on the next call.
    m_bEndRequestSent = m_bContinueRequestSent = false;
    gd()->m_bFightFinish = false;
    gd()->m_bDefeat = false;
    CustomPopup::Create_Popup(this, menu_selector(GameMainLayer::enterMainLobby), nullptr, nullptr, 1, "",
                              Common::GetStr(kEndExpiredText), "", this);
}

void GameMainLayer::showContinueRefused() {
    // The first button repeats the continue request and the second goes on to the result. The back
    // key is ignored, so the player has to choose one of them.
    if (CustomPopup* popup =
            CustomPopup::Create_Popup(this, menu_selector(GameMainLayer::CallbackGotoContinue),
                                      menu_selector(GameMainLayer::CallbackGotoResultBtn), nullptr, 2, "",
                                      Common::GetStr(kContinueRefusedText), "", this))
        popup->ignoreBackKey();
}

// Broken data ends the battle here: nothing runs under the popup, and its OK leaves.
void GameMainLayer::gameErrorPopup() {
    if (m_bDataError) return;
    // Also keeps the pause popup from opening over this one, and stops further errors from
    // stacking more popups.
    m_bDataError = true;
    Director::getInstance()->pause();
    CustomPopup::Create_Popup(this, menu_selector(GameMainLayer::enterMainLobby), nullptr, nullptr, 1, "",
                              Common::GetStr(kDataErrorText), "", this);
}

void GameMainLayer::enterMainLobby(Ref* sender) {
    (void)sender;
    // gameErrorPopup leaves the director paused, and the way to the lobby needs it running again.
    Director::getInstance()->resume();
    // Touches and the back key are turned off so that no further input reaches this layer while it
    // is being left.
    setTouchEnabled(false);
    setKeypadEnabled(false);
    int result = eGAMERESULTSTATE_LOBBY;
    if (gd()->m_nGameMode == 1) {
        // The run's end goes once, whether the victory popup or this exit sends it.
        if (gd()->m_strBattleEndTag != "ext1gameend") {
            const int reached = gd()->getInf_ClearStage();
            // Set before sending, so a second pass through here finds the tag and does not send
            // the run's end again.
            gd()->m_strBattleEndTag = "ext1gameend";
            // The floor reached is sent reduced by one, but not below the first: 5 is sent as 4,
            // while 1 stays 1 and 0 stays 0.
            HttpMgr::getInstance()->CSExt1GameEnd(gd()->m_nPlayAuthKey, gd()->getGameScore(),
                                                  reached > 1 ? reached - 1 : reached,
                                                  gd()->getCurrentStageNumber());
        }
        result = eGAMERESULTSTATE_EXT1;
    }
    clearEnemyCreatureInfo();
    leaveToLobby(result, false);
}
