/*
 * Shows the pending quest update as a banner that fades in, holds, fades out and then removes
 * itself. createUI attaches the alarm through setType, and showQuestUI builds the banner and uses
 * up the pending update. From there actions on the banner drive the steps: appear_Alpha,
 * showAlpha, selectDisappear, disappear_Alpha, clearData. Each timed step returns through a
 * UI_AlarmFunc node, a child of the banner, which gets the alarm as a plain pointer and calls the
 * next method on it.
 */
#include "lobby/UI_Alarm.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "lobby/LobbyScreenKit.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kBannerImage = "Images/lobby_ui/quest/quest_back.png";
// Seconds. With both alpha modes the banner lasts 0.2 + 0.5 + 4.5 + 0.5 = 5.7 in all.
constexpr float kAppearDelay = 0.2f;
constexpr float kFade = 0.5f;
constexpr float kHold = 4.5f;
constexpr int kQuestKindSpecial = 7;
constexpr int kQuestTypeOnce = 9;

}  // namespace

UI_Alarm* UI_Alarm::createUI(Node* parent, int type, int appear, int disappear) {
    if (!parent) return nullptr;
    auto* alarm = new UI_Alarm();
    if (!alarm->init()) {
        delete alarm;
        return nullptr;
    }
    alarm->autorelease();
    // No delete here: the alarm is already autoreleased, so the pool lets go of it.
    if (!alarm->setType(parent, type, appear, disappear)) return nullptr;
    return alarm;
}

bool UI_Alarm::setType(Node* parent, int type, int appear, int disappear) {
    if (type != UIALARMTYPE_QUEST) return false;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Checked before the alarm is attached, so an unknown quest leaves the parent untouched.
    if (!findInIntMap(TableMgr::getInstance()->m_mapQuest, gd->getUpdateQuestInfo().nQuestID)) return false;
    parent->addChild(this, kZOrder);
    m_nType = type;
    m_nAppear = appear;
    m_nDisappear = disappear;
    showQuestUI();
    if (!m_pBanner) {
        // No picture: nothing to show, so no empty layer is left on the parent.
        removeFromParentAndCleanup(true);
        return false;
    }
    m_pAlarmFunc = UI_AlarmFunc::create();
    m_pBanner->addChild(m_pAlarmFunc);
    if (m_nAppear == UIALARMT_APPEAR_ALPHA) appear_Alpha();
    return true;
}

bool UI_Alarm::showQuestUI() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stQuestInfo quest = gd->getUpdateQuestInfo();
    const TB_QUEST* row = findInIntMap(TableMgr::getInstance()->m_mapQuest, quest.nQuestID);
    if (!row) return false;
    // The update is spent once its row is found, so the next alarm does not show it again. `quest`
    // is a copy and stays usable below.
    gd->clearUpdateQuestInfo();
    const TB_QUEST_TEXT* local = Common::QuestText(quest.nQuestID);
    const std::string title = local ? local->szText1 : row->szTitle;
    const std::string desc = local ? local->szText2 : row->szDesc;

    m_pBanner = Sprite::create(kBannerImage);
    // True only says that the quest was found; setType tests m_pBanner itself to learn whether
    // there is a picture.
    if (!m_pBanner) return true;
    const Size visible = Director::getInstance()->getVisibleSize();
    m_pBanner->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBanner->setPosition(Point(visible.width / 2, visible.height - 180));
    addChild(m_pBanner);

    const float width = m_pBanner->getContentSize().width;
    TextStyle style;
    style.fontSize = 36;
    style.box = Size(width - 20, 46);
    style.vAlign = kVerticalTextAlignmentBottom;
    // The three lines share one style, and only the colour changes from call to call.
    auto line = [&](const std::string& text, float y, Color3B colour) {
        style.colour = colour;
        lobbykit_ui::addText(m_pBanner, text, style, Point(0.5f, 0), Point(width / 2, y));
    };
    // A one-time quest prints a fixed 0/1 in place of its counters; others print their progress,
    // such as 3/10.
    const bool once = row->nKind == kQuestKindSpecial || quest.nType == kQuestTypeOnce;
    line(title, 150, Color3B(255, 240, 0));
    line(desc, 80, Color3B(255, 255, 255));
    line(once ? std::string("0/1") : formatText("%d/%d", quest.nCurrentValue, quest.nMaxValue), 25,
         Color3B(254, 164, 6));
    return true;
}

void UI_Alarm::appear_Alpha() {
    if (!m_pBanner || !m_pAlarmFunc) return;
    // Hidden during the delay, or the banner would stand at full opacity before showAlpha starts
    // the fade.
    m_pBanner->setVisible(false);
    m_pBanner->runAction(Sequence::create(
        DelayTime::create(kAppearDelay),
        CallFuncND::create(m_pAlarmFunc, callfuncND_selector(UI_AlarmFunc::callback_Appearfunc), this)));
}

void UI_Alarm::showAlpha() {
    if (!m_pBanner || !m_pAlarmFunc) return;
    m_pBanner->setVisible(true);
    m_pBanner->setOpacity(0);
    // Each text is faded by its own action, alongside the banner's. The callback node is skipped,
    // as it has nothing to draw.
    for (Node* child : m_pBanner->getChildren()) {
        if (child == m_pAlarmFunc) continue;
        child->setOpacity(0);
        child->runAction(FadeIn::create(kFade));
    }
    // The banner's fade takes as long as the texts' fades, so the finish callback comes when they
    // are done too.
    m_pBanner->runAction(Sequence::create(
        FadeIn::create(kFade),
        CallFuncND::create(m_pAlarmFunc, callfuncND_selector(UI_AlarmFunc::callback_Appearfinish), this)));
}

void UI_Alarm::selectDisappear() {
    if (m_nDisappear == UIALARMT_DISAPPEAR_ALPHA) disappear_Alpha();
}

void UI_Alarm::disappear_Alpha() {
    // With no banner there is nothing to run the timer on, so the alarm is cleared at once instead
    // of waiting.
    if (!m_pBanner || !m_pAlarmFunc) {
        clearData();
        return;
    }
    for (Node* child : m_pBanner->getChildren()) {
        if (child == m_pAlarmFunc) continue;
        // The same hold and fade as the banner's below, so texts and picture vanish together.
        child->runAction(Sequence::create(DelayTime::create(kHold), FadeOut::create(kFade)));
    }
    m_pBanner->runAction(Sequence::create(
        DelayTime::create(kHold), FadeOut::create(kFade),
        CallFuncND::create(m_pAlarmFunc, callfuncND_selector(UI_AlarmFunc::callback_Disappearfinish), this)));
}

void UI_Alarm::clearData() {
    // The members are emptied before the banner is removed, so the other steps, which test
    // m_pBanner first, find nothing to work on afterwards.
    Sprite* banner = m_pBanner;
    m_pBanner = nullptr;
    m_pAlarmFunc = nullptr;
    m_nType = 0;
    m_nAppear = 0;
    m_nDisappear = 0;
    if (banner) banner->removeFromParentAndCleanup(true);
    // The alarm goes with its banner: one banner per alarm, so nothing is left to show. Last, as
    // the parent may hold the only reference.
    removeFromParentAndCleanup(true);
}

UI_AlarmFunc* UI_AlarmFunc::create() {
    auto* node = new UI_AlarmFunc();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The pointer is the `this` that UI_Alarm handed to CallFuncND, so the cast back must name exactly
// that class. A caller passing another type would break all three callbacks.
void UI_AlarmFunc::callback_Appearfunc(Node*, void* alarm) { static_cast<UI_Alarm*>(alarm)->showAlpha(); }
void UI_AlarmFunc::callback_Appearfinish(Node*, void* alarm) {
    static_cast<UI_Alarm*>(alarm)->selectDisappear();
}
void UI_AlarmFunc::callback_Disappearfinish(Node*, void* alarm) {
    static_cast<UI_Alarm*>(alarm)->clearData();
}
