/*
 * Assembles the popup from two layers, the animated emblem above and the message panel with its
 * buttons below. createUI runs the whole build and gives up the object if a layer fails;
 * lvMasterSetting may then swap the first button. The two jump buttons end in leaveTo, which turns
 * the lobby to another tab and removes the popup, while the close button only removes it.
 */
#include "lobby/UI_QuestEffect.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "social/UI_MailBox.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

std::string questImage(const char* name) { return std::string("Images/lobby_ui/quest/") + name; }

// Puts the picture's centre on the parent's origin. Null when the picture does not load, so
// callers test the result before animating or filling it.
Sprite* centred(Node* parent, const std::string& path, int z = 0) {
    Sprite* s = Sprite::create(path);
    if (!s) return nullptr;
    s->setAnchorPoint(Point(0.5f, 0.5f));
    s->setPosition(Point(0, 0));
    parent->addChild(s, z);
    return s;
}

TextStyle buttonText() {
    TextStyle style;
    style.fontSize = 22;
    style.box = Size(400, 32);
    return style;
}

}  // namespace

UI_QuestEffect* UI_QuestEffect::createUI(int questId) {
    auto* popup = new UI_QuestEffect();
    // The order matters: the base class is set up before initUI adds children to it.
    if (!popup->init() || !popup->initUI(questId)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool UI_QuestEffect::initUI(int questId) {
    setAnchorPoint(Point(0, 0));
    if (!create_CompleteUI() || !create_MessageUI(questId)) return false;
    // Reached only once both layers stand, so a failed popup leaves the remembered tab alone. A
    // quest without a row leaves it alone too, and the popup still opens.
    if (const TB_QUEST* row = findInIntMap(TableMgr::getInstance()->m_mapQuest, questId))
        GameDataMgr::getInstance()->m_nArgQuestTab = row->nGoal[1];
    return true;
}

// Fails only without its layer; a picture that does not load is skipped along with its animation.
bool UI_QuestEffect::create_CompleteUI() {
    Layer* emblem = Layer::create();
    if (!emblem) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    emblem->setContentSize(Size(500, 500));
    // Measured from the top edge: on a view 1136 high the emblem's origin lies at 786.
    emblem->setPosition(Point(visible.width / 2, visible.height - 350));
    addChild(emblem, 1);
    m_pEffectLayer = emblem;
    // One pulse takes two seconds, down to 0.75 and back to full size.
    if (Sprite* pulse = centred(emblem, questImage("result_frame01.png")))
        pulse->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(1.f, 0.75f), ScaleTo::create(1.f, 1.f))));
    // A full turn in four seconds, 90 degrees a second, added to the current angle each time, so
    // it runs on without a jump.
    if (Sprite* turn = centred(emblem, questImage("result_frame02.png")))
        turn->runAction(RepeatForever::create(RotateBy::create(4.f, 360.f)));
    // A loop of 0.8 seconds: 2% wider, back, 10% taller, back. At z 3 the text stays above both
    // frames.
    if (Sprite* text = centred(emblem, Common::GetPath(questImage("result_txt_complete.png")), 3))
        text->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.2f, 1.02f, 1.f), ScaleTo::create(0.2f, 1.f),
                             ScaleTo::create(0.2f, 1.f, 1.1f), ScaleTo::create(0.2f, 1.f))));
    return true;
}

// Needs m_pPanel. The item's parent is returned, the menu holding it, so that removing the result
// takes button and text away together.
Menu* UI_QuestEffect::makeButton(const char* normal, const char* selected, SEL_MenuHandler handler, int text,
                                 const Point& at) {
    MenuItemImage* item = lobbykit_ui::addButton(m_pPanel, questImage(normal), questImage(selected), this,
                                                 handler, at, Point(0, 0), 3);
    if (!item) return nullptr;
    const Size s = item->getContentSize();
    lobbykit_ui::addText(item, Common::GetStr(text), buttonText(), Point(0.5f, 0.5f),
                         Point(s.width / 2, s.height / 2), 5);
    return dynamic_cast<Menu*>(item->getParent());
}

bool UI_QuestEffect::create_MessageUI(int questId) {
    Layer* message = Layer::create();
    if (!message) return false;
    message->setContentSize(Size(500, 500));
    message->setPosition(Point(Director::getInstance()->getVisibleSize().width / 2, 377));
    addChild(message, 1);
    m_pEffectLayer = message;
    m_pPanel = centred(message, "Images/tutorial_guide.png");
    if (!m_pPanel) return true;  // built, but empty

    std::string title;
    // Without a row the title stays empty and the rest of the message is still built.
    if (const TB_QUEST* row = findInIntMap(TableMgr::getInstance()->m_mapQuest, questId)) {
        const TB_QUEST_TEXT* local = Common::QuestText(questId);
        title = local ? local->szText1 : row->szTitle;
    }
    TextStyle style;
    style.fontSize = 30;
    style.box = Size(600, 40);
    style.hAlign = kTextAlignmentLeft;
    style.vAlign = kVerticalTextAlignmentBottom;
    style.colour = Color3B(66, 202, 178);
    if (LabelTTF* label = lobbykit_ui::addText(m_pPanel, title, style, Point(0, 0), Point(90, 145)))
        CommonUI::addStroke(label, 2, Color3B(0, 0, 0));
    style.fontSize = 28;
    style.box = Size(600, 38);
    style.colour = Color3B(69, 30, 4);
    lobbykit_ui::addText(m_pPanel, Common::GetStr(kLineText), style, Point(0, 0), Point(130, 102));

    // This menu is kept because lvMasterSetting replaces it; the close button stays in both forms,
    // so its menu is not.
    m_pButtonMenu = makeButton("result_btn_reward02_01.png", "result_btn_reward02_02.png",
                               menu_selector(UI_QuestEffect::clickQuestUI), kQuestButtonText, Point(320, 20));
    if (m_pButtonMenu) m_pButtonMenu->setAnchorPoint(Point(0, 0));
    makeButton("result_btn_close_01.png", "result_btn_close_02.png", menu_selector(UI_QuestEffect::clickExit),
               kCloseText, Point(480, 20));
    return true;
}

// Call it after createUI, since it works on the finished panel. The mail button takes the old
// one's place at (320, 20); without a panel there is no button to swap.
void UI_QuestEffect::lvMasterSetting() {
    if (m_pButtonMenu) m_pButtonMenu->removeFromParentAndCleanup(true);
    m_pButtonMenu = nullptr;
    if (!m_pPanel) return;
    m_pButtonMenu = makeButton("result_btn_mail_01.png", "result_btn_mail_02.png",
                               menu_selector(UI_QuestEffect::clickMailBoxUI), kMailText, Point(320, 20));
}

void UI_QuestEffect::leaveTo(int tab) {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) {
        lobby->changeContentLayerWithMenuIndex(tab, -1);
        if (GameDataMgr::getInstance()->m_nLastServerAction == kDrawAction) lobby->close_GotchaUI();
    }
    // Comes last, as removal can free this popup; no member may be used after it.
    removeFromParentAndCleanup(true);
}

void UI_QuestEffect::clickQuestUI(Ref*) { leaveTo(kQuestTab); }

void UI_QuestEffect::clickMailBoxUI(Ref*) {
    // The mailbox's tab is chosen before leaveTo, so it is already set when the lobby turns to the
    // mailbox.
    if (lobbykit_ui::runningLobby())
        if (UI_MailBox* mail = UI_MailBox::getInstance()) mail->setExtRunnigTab(kMailPresentsTab);
    leaveTo(kMailTab);
}

// The lobby stays where it is, but the quest tab remembered by initUI is kept.
void UI_QuestEffect::clickExit(Ref*) { removeFromParentAndCleanup(true); }
