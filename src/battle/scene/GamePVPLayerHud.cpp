// The PvP scene's HUD and its reports: pause button, two-sided HP gauge, clock, skill message
// boxes, element chart, the panel of ten creature widgets with the name plates, and the result
// popups with their result lines.
#include <string>
#include <vector>

#include "battle/combat/Creature.h"
#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/GamePVPLayer.h"
#include "battle/scene/PvpCreatureInfo.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_PvpDefeat.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/ReplyRecords.h"
#include "core/TextFormat.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyScreenKit.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {
// Folder of the win images. winImage() returns the bare path; callers wrap it in Common::GetPath
// for some images and use it as it is for others, so keep that choice per image when adding one.
constexpr const char* kWinFolder = "Images/play_pvp/fight_result/win/";
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
bool friendFight() { return gd()->m_nFriendFight != 0; }
std::string winImage(const char* name) { return std::string(kWinFolder) + name; }

// Lays out the items with the defeat popup's own line builder and then moves the finished line to
// y, so a line is placed as a whole and its items keep their layout relative to each other.
Node* resultLine(Node* parent, const std::vector<Node*>& items, float y) {
    Node* line = UI_PvpDefeat::addResultLine(parent, items, 3);
    if (line) line->setPositionY(y);
    return line;
}

Node* number(const std::string& text) { return UI_PvpDefeat::resultNumber(text); }

// y is set before the picture joins a line; the heart icon uses it with 5, the others stay at 0.
Node* picture(const std::string& path, float y = 0) {
    Sprite* s = Sprite::create(path);
    if (s) s->setPositionY(y);
    return s;
}
}  // namespace

// Builds the HUD once. Pause button, gauge, ally message box and chart share kHudZ (8) and so draw
// below the panel at 10; the clock at 15 and the enemy message box at 100 draw above it. Creature
// widgets and name plates are children of the panel, so they are built only when its image loads.
void GamePVPLayer::setMainContents() {
    Director* d = Director::getInstance();
    const Point o = d->getVisibleOrigin();
    const Size v = d->getVisibleSize();
    if (MenuItemImage* pause =
            MenuItemImage::create("Images/play/btn_pause_01.png", "Images/play/btn_pause_02.png", this,
                                  menu_selector(GamePVPLayer::visibleUIPlayPopup))) {
        if (Menu* menu = Menu::createWithItem(pause)) {
            menu->setPosition(Point(o.x + 25.f, o.y + v.height - 25.f));
            addChild(menu, kHudZ);
        }
    }
    m_pHpGageBar = NewHpGageBar::createHpGageBar(
        "Images/play/in_bar_bg_01.png", "Images/play/in_bar_hp_01.png", "Images/play/in_bar_hp_02.png");
    if (m_pHpGageBar) {
        m_pHpGageBar->setPosition(Point(o.x + v.width / 2.f, o.y + 651.f));
        addChild(m_pHpGageBar, kHudZ);
    }
    // The glyph sheet starts at '+', so it reaches the '.' and the digits that clockText() writes.
    // The start text "5.00" is five minutes and no seconds, which equals kFightSeconds (300).
    m_pClockLabel = LabelAtlas::create("5.00", "fonts/font_user_gold_002.png", 16, 23, '+');
    if (m_pClockLabel) {
        m_pClockLabel->setAnchorPoint(Point(0.5f, 0.f));
        m_pClockLabel->setScale(1.2f);
        m_pClockLabel->setPosition(Point(o.x + v.width / 2.f, o.y + v.height - 30.f));
        addChild(m_pClockLabel, 15);
    }
    initSkillMessage(Point(o.x, o.y + 700.f), Point(o.x + v.width - 480.f, o.y + v.height - 90.f));
    initElementDiagram(Point(o.x + v.width - 40.f, o.y + v.height - 100.f));
    m_pPanel = Sprite::create("Images/play_pvp/fight_inui/in_fight_bg.png");
    if (m_pPanel) {
        // With the corner anchor at the visible origin, the fixed coordinates of the widgets and
        // plates count from the panel's lower left corner.
        m_pPanel->setAnchorPoint(Point(0, 0));
        m_pPanel->setPosition(o);
        addChild(m_pPanel, 10);
        initCreaturePanels();
        initNamePlates();
    }
}

// Creates one message box per team. The two differ in position, in draw order and in
// setPushMoveDirect(false), which only the enemy box receives.
void GamePVPLayer::initSkillMessage(const Point& ally, const Point& enemy) {
    m_pAllyMessage = skillMessage::create();
    if (m_pAllyMessage) {
        m_pAllyMessage->setAnchorPoint(Point(0, 0));
        m_pAllyMessage->setScale(1.2f);
        m_pAllyMessage->setPosition(ally);
        addChild(m_pAllyMessage, kHudZ);
    }
    m_pEnemyMessage = skillMessage::create();
    if (m_pEnemyMessage) {
        m_pEnemyMessage->setPushMoveDirect(false);
        m_pEnemyMessage->setAnchorPoint(Point(0, 0));
        m_pEnemyMessage->setScale(1.2f);
        m_pEnemyMessage->setPosition(enemy);
        addChild(m_pEnemyMessage, 100);
    }
    // Applies the player's option to the new boxes; without this call they would ignore it until
    // the options are next refreshed.
    viewSkillMessage();
}

// Setup entry 3 switches both boxes together. Each pointer is tested by itself because either box
// may have failed to be created.
void GamePVPLayer::viewSkillMessage() {
    const bool on = gd()->getGameSetupData(3);
    if (m_pAllyMessage) m_pAllyMessage->setVisible(on);
    if (m_pEnemyMessage) m_pEnemyMessage->setVisible(on);
}

void GamePVPLayer::initElementDiagram(const Point& at) {
    m_pElementChart = Sprite::create("Images/play/blocktable.png");
    if (!m_pElementChart) return;
    m_pElementChart->setScale(0.85f);
    m_pElementChart->setPosition(at);
    addChild(m_pElementChart, kHudZ);
    viewElementDiagram();
}

// Setup entry 6 decides whether the chart shows. The sprite is kept while hidden, so switching it
// back on needs no reload.
void GamePVPLayer::viewElementDiagram() {
    if (m_pElementChart) m_pElementChart->setVisible(gd()->getGameSetupData(6));
}

// Reads both setup entries again and only changes visibility, so it can be called repeatedly
// during the fight.
void GamePVPLayer::refreshOptionWidgets() {
    viewSkillMessage();
    viewElementDiagram();
}

// Gives each creature in the battle list a widget, up to kWidgets. Needs m_pPanel and a filled
// creature list, so both parties have to be set up first. The array slot follows the list index
// and may have gaps, which is why the loops over m_pCreatureInfo test for null.
void GamePVPLayer::initCreaturePanels() {
    int allies = 0, enemies = 0;
    for (int i = 0; i < kWidgets && i < gd()->getCreatureDataSize(); ++i) {
        auto* unit = static_cast<Creature*>(gd()->getCreatureData(i));
        if (!unit || !unit->getStCreature()) continue;
        PvpCreatureInfo* widget = PvpCreatureInfo::createUI(unit, true);
        if (!widget) continue;
        widget->setAnchorPoint(Point(0, 0));
        const bool ally = unit->getStCreature()->nTeam == 1;
        // The row comes from a counter per team, not from the list index, and advances only once a
        // widget exists, so skipped entries leave no hole in the column. A team's third widget has
        // k = 2 and y = 445 - 208 = 237.
        int& k = ally ? allies : enemies;
        widget->setPosition(Point(ally ? 38.f : 393.f, 445.f - 104.f * static_cast<float>(k++)));
        m_pPanel->addChild(widget);
        // The panel owns the widget as its parent; the array only borrows the pointer, which must
        // not be used after the panel has gone.
        m_pCreatureInfo[i] = widget;
    }
}

// Puts the player's plate at the left edge, the opponent's at the right, and "vs" between them.
// Both labels share one TextStyle, so alignment and colour have to be set again before each
// addText call.
void GamePVPLayer::initNamePlates() {
    const Size panel = m_pPanel->getContentSize();
    TextStyle name;
    name.fontSize = 30;
    name.box = Size(400, 40);
    name.vAlign = kVerticalTextAlignmentBottom;
    const stExt2Rank* mine = gd()->m_pMyExt2Rank;
    const stPVPInfo* enemy = gd()->m_pPVPEnemy;
    if (Sprite* plate = Sprite::create("Images/play_pvp/fight_inui/in_fight_frame01.png")) {
        plate->setAnchorPoint(Point(0, 0));
        plate->setPosition(Point(0, panel.height * 0.89f));
        m_pPanel->addChild(plate);
        std::string text;
        // A friend fight shows the plain name. A ranked fight adds the score on the outer side of
        // each plate: with a score of 1200 the left one reads "(1200) name" and the right one
        // "name (1200)".
        if (friendFight())
            text = gd()->m_strUserName;
        else if (mine)
            text = formatText("(%d) %s", {mine->nScore, std::string(mine->szName)});
        name.hAlign = kTextAlignmentLeft;
        name.colour = Color3B(255, 252, 221);
        // A ranked fight without an own rank record has neither name nor score to show, so the
        // plate stays without a label.
        if (friendFight() || mine)
            if (LabelTTF* label = lobbykit_ui::addText(plate, text, name, Point(0, 0),
                                                       Point(11, plate->getContentSize().height / 2 - 10)))
                CommonUI::addStroke(label, 2, Color3B(96, 14, 0));
    }
    if (Sprite* plate = Sprite::create("Images/play_pvp/fight_inui/in_fight_frame02.png")) {
        // The anchor on the right side lets the plate end exactly at the panel's right edge,
        // whatever its image width; its label is anchored the same way, 11 units further in.
        plate->setAnchorPoint(Point(1, 0));
        plate->setPosition(Point(panel.width, panel.height * 0.89f));
        m_pPanel->addChild(plate);
        const Size s = plate->getContentSize();
        std::string text;
        if (enemy)
            text = friendFight() ? std::string(enemy->szName)
                                 : formatText("%s (%d)", {std::string(enemy->szName), enemy->nPVPScore});
        name.hAlign = kTextAlignmentRight;
        name.colour = Color3B(255, 252, 211);
        if (LabelTTF* label =
                lobbykit_ui::addText(plate, text, name, Point(1, 0), Point(s.width - 11, s.height / 2 - 10)))
            CommonUI::addStroke(label, 2, Color3B(1, 13, 60));
    }
    if (Sprite* vs = Sprite::create("Images/play_pvp/fight_inui/in_fight_txt_vs.png")) {
        vs->setAnchorPoint(Point(0.5f, 0));
        vs->setPosition(Point(panel.width / 2, panel.height * 0.88f));
        m_pPanel->addChild(vs);
    }
}

// ---- Reports of the combat rules ----

bool GamePVPLayer::hasCreatureInfoUI() const {
    // One widget is enough for true; empty slots do not count against it.
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w) return true;
    return false;
}

// Hands the change to each existing widget without filtering; matching seq to a creature is left
// to the widget.
void GamePVPLayer::updateHPProgress(int seq, int hp, int maxHp, int change) {
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w) w->updateHPProgressbar(seq, hp, maxHp, change);
}

void GamePVPLayer::updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL* skill,
                              bool critical) {
    // The widget's hp argument is the value before the change, with the change passed beside it,
    // not the resulting HP.
    updateHPProgress(seq, before, maxHp, change);
    // The gauge works per team and takes no sequence number, so the same change is reported twice:
    // once for the creature, once for its side.
    if (m_pHpGageBar) m_pHpGageBar->subtractHp(team, change, skill, critical);
}

void GamePVPLayer::updateSkillProgress(int seq, int skillId) {
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w) w->resetSkillProgress(seq, skillId);
}

// Stops at the first widget that reports the name as taken, unlike the other reports, which go to
// all widgets.
void GamePVPLayer::updateSkillName(int seq, int skillId) {
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w && w->updateSkillName(seq, skillId)) return;
}

void GamePVPLayer::updateDieCreature(int seq) {
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w) w->dieCreature(seq);
}

void GamePVPLayer::updateReviveCreature(int seq) {
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w) w->reviveCreature(seq);
}

void GamePVPLayer::setNoSkillImage(const NoSkillImageInfo& info) {
    Creature* unit = Creature::findBySequenceID(info.nSequenceID);
    // A unit gone from the battle list may still have its panel: the panels are tried all the same.
    const float end = m_fPlayTime + info.fDuration;
    // A new effect can only prolong the block, never shorten it. At play time 40 a duration of 5
    // ends at 45: a stored end of 48 stays, together with its sub-state, while a stored end of 43
    // is replaced.
    if (stCreature* r = unit ? unit->getStCreature() : nullptr; r && end > r->fNoSkillEndTime) {
        r->fNoSkillEndTime = end;
        r->nNoSkillSubState = info.nSubState;
    }
    // The emoticon is added even when the stored end time was kept, so the panel shows each
    // reported effect.
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w && w->isSequenceID(info.nSequenceID))
            if (Sprite* emoticon =
                    SkillUIManager::getInstance()->getState_NoSkillImage(w, info.nSubState, info.fDuration))
                w->addNoSkillImage(emoticon);
}

// ---- Results ----

void GamePVPLayer::showSuccessUI() {
    UI_GameSuccess* popup = UI_GameSuccess::createUI(1, 1);
    if (!popup) return;
    // The string returned by GetPath lives until the end of this statement, so its c_str() must
    // not be kept for later use.
    popup->changeMessageImage(Common::GetPath(winImage("fight_win_txt.png")).c_str());
    popup->changeFrameImage("Images/lobby_ui/battle/end/eternal_end_frame.png");
    popup->chageFont(nullptr);
    popup->changePosByPvp();
    // Only ranked fights have a streak and points to report. The labels are built from
    // GameDataMgr's values at this moment, so those must be set before the popup is shown.
    if (!friendFight())
        if (Node* message = Node::create()) {
            successiveWinsNode(message);
            winsScoreNode(message);
            popup->addMessage(message);
        }
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    popup->setPosition(Point(o.x + v.width / 2.f, o.y + 700.f));
    addChild(popup, kResultZ);
}

// Uses the same place and depth as the win popup, but adds no result lines from here.
void GamePVPLayer::showDefeatUI() {
    UI_PvpDefeat* popup = UI_PvpDefeat::createUI();
    if (!popup) return;
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    popup->setPosition(Point(o.x + v.width / 2.f, o.y + 700.f));
    addChild(popup, kResultZ);
}

// Upper line, at -35: the win streak, then the heart with the friend points gained. A streak of 3
// and a gain of 10 give "3" and "+10" between the text images.
void GamePVPLayer::successiveWinsNode(Node* node) {
    resultLine(
        node,
        {number(formatText("%d", {gd()->m_nExt2WinStreak})),
         picture(Common::GetPath(winImage("fight_win_txt2.png"))), picture(winImage("fight_win_txt4.png")),
         picture("Images/lobby_ui/shop/common_icon_heart.png", 5),
         number(formatText("+%d", {gd()->m_nExt2GetFriendPoint})), picture(winImage("fight_win_txt5.png"))},
        -35);
}

// Lower line, 70 units below the streak: the current score, then the points gained. A missing rank
// record shows as score 0.
void GamePVPLayer::winsScoreNode(Node* node) {
    const stExt2Rank* mine = gd()->m_pMyExt2Rank;
    resultLine(
        node,
        {number(formatText("%d", {mine ? mine->nScore : 0})),
         picture(Common::GetPath(winImage("fight_win_txt3.png"))), picture(winImage("fight_win_txt4.png")),
         number(formatText("+%d", {gd()->m_nExt2GetPoint})),
         picture(Common::GetPath(winImage("fight_win_txt3.png"))), picture(winImage("fight_win_txt5.png"))},
        -105);
}
