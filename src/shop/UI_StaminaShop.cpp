/*
 * Builds and runs a popup of star sprites, two text lines, close buttons and a buy button.
 * sceneinit adds the popup to a parent once, hidden and without widgets; ShowStaminaShop makes it
 * visible and builds the widgets; closeStaminaShop hides it and destroys them, leaving the popup
 * itself ready for another opening. The star and time setters return early while the popup is
 * hidden, so visibility has to be set before anything is filled in. A purchase passes through a
 * confirmation popup before the request goes to HttpMgr.
 */
#include "shop/UI_StaminaShop.h"

#include "core/Common.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

// Star centres in the panel's own coordinates, 105 apart: 90 + 5 * 105 = 615 for the last one.
constexpr float kStarX[UI_StaminaShop::kStars] = {90.f, 195.f, 300.f, 405.f, 510.f, 615.f};
constexpr const char* kConfirm = " 5제룰를 사용해서 스테미나 충전을 하시겠습니까?";

Point windowCentre() {
    const Size win = Director::getInstance()->getWinSize();
    return Point(win.width / 2.f, win.height / 2.f);
}
// Accepts a null parent or child, so the result of a failed create can be passed straight in and
// that piece is simply left out.
void place(Node* parent, Node* child, const Point& anchor, const Point& at, int z = 0) {
    if (!parent || !child) return;
    child->setAnchorPoint(anchor);
    child->setPosition(at);
    parent->addChild(child, z);
}
Menu* closeMenu(const char* path, Ref* target, SEL_MenuHandler handler) {
    MenuItemImage* item = MenuItemImage::create(path, path, target, handler);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0.f, 0.f));
    return Menu::createWithItem(item);
}

}  // namespace

UI_StaminaShop* UI_StaminaShop::create() {
    auto* popup = new UI_StaminaShop();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Clears the pointers without releasing them: the widgets belong to the node tree. It has to
// accompany their removal, or the setters would write to destroyed nodes.
void UI_StaminaShop::forget() {
    m_nLastShown = -1;
    for (Sprite*& star : m_pStars) star = nullptr;
    m_pPointsLabel = nullptr;
    m_pTimeLabel = nullptr;
}

void UI_StaminaShop::sceneinit(Node* parent) {
    if (!parent) return;
    setAnchorPoint(Point(0.f, 0.f));
    setPosition(Point(0.f, 0.f));
    parent->addChild(this, kZOrder);
    forget();
    setVisible(false);
}

// Passes kStars (6) as the points, so all six stars light up, the text says 60 points, and the
// time line stays blank because 6 > 5, whatever `seconds` holds.
void UI_StaminaShop::ShowStaminaShop(int, int seconds) {
    setVisible(true);
    OpenStaminaShop(kStars, seconds);
}

// Adds a fresh panel without removing an earlier one, so closeStaminaShop belongs between two
// openings.
void UI_StaminaShop::OpenStaminaShop(int points, int seconds) {
    Sprite* panel = Sprite::create("Images/popup/popup_bg.png");
    if (panel) place(this, panel, Point(0.5f, 0.5f), windowCentre(), 2);
    // Added after the panel but at order 0 against the panel's 2, so it lies underneath. It has no
    // handler.
    if (MenuItemImage* blocker = MenuItemImage::create("Images/popup/back.png", "Images/popup/back.png")) {
        if (Menu* menu = Menu::createWithItem(blocker)) {
            menu->setPosition(windowCentre());
            addChild(menu);
        }
    }
    if (!panel) return;
    const Size size = panel->getContentSize();
    for (int i = 0; i < kStars; ++i) {
        const Point at(kStarX[i], 280.f);
        // Two sprites share each position. Only the upper one is remembered and toggled; hiding it
        // uncovers the lower one.
        place(panel, Sprite::create("Images/lobby_ui/staminar/stamina_star_01.png"), Point(0.5f, 0.5f), at);
        m_pStars[i] = Sprite::create("Images/lobby_ui/staminar/stamina_star_02.png");
        place(panel, m_pStars[i], Point(0.5f, 0.5f), at, 2);
    }
    place(panel, Sprite::create("Images/lobby_ui/staminar/stamina_title.png"), Point(0.5f, 0.5f),
          Point(size.width / 2.f, 332.f), 3);
    Menu* first = closeMenu("Images/lobby_ui/common/common_btn_close_01.png", this,
                            menu_selector(UI_StaminaShop::clickCloseBtn));
    // The first close button is required: without it the half-built popup is taken down again. The
    // second one is optional.
    if (!first) {
        closeStaminaShop();
        return;
    }
    first->setPosition(Point(615.f, 332.f));
    panel->addChild(first, 3);
    if (Menu* second = closeMenu("Images/lobby_ui/common/closebtn.png", this,
                                 menu_selector(UI_StaminaShop::clickCloseBtn))) {
        second->setPosition(Point(600.f, 322.f));
        panel->addChild(second);
    }
    if (MenuItemImage* buy = MenuItemImage::create("Images/lobby_ui/staminar/stamina_btn_dia.png",
                                                   "Images/lobby_ui/staminar/stamina_btn_dia.png", this,
                                                   menu_selector(UI_StaminaShop::clickBuyStamina))) {
        const Size b = buy->getContentSize();
        place(buy, Sprite::create("Images/lobby_ui/staminar/stamina_icon_dia.png"), Point(0.5f, 0.5f),
              Point(b.width / 2.f - 15.f, b.height / 2.f));
        place(buy, LabelAtlas::create("5", "fonts/friend_num_score.png", 24, 36, '+'), Point(0.5f, 0.5f),
              Point(b.width / 2.f + 20.f, b.height / 2.f - 25.f));
        if (Menu* menu = Menu::createWithItem(buy)) {
            menu->setPosition(Point(size.width / 2.f, 75.f));
            panel->addChild(menu, 3);
        }
    }
    m_pPointsLabel =
        CommonUI::makeLabel("", 28.f, Size(size.width - 30.f, 30.f), kTextAlignmentCenter, Color3B::WHITE);
    place(panel, m_pPointsLabel, Point(0.5f, 0.5f), Point(size.width / 2.f, 205.f));
    m_pTimeLabel =
        CommonUI::makeLabel("", 20.f, Size(size.width - 30.f, 22.f), kTextAlignmentCenter, Color3B::WHITE);
    place(panel, m_pTimeLabel, Point(0.5f, 0.5f), Point(size.width / 2.f, 165.f));
    // The time label is new and empty, so a remembered number must not make
    // setRemainTimeInfoString skip the first write.
    m_nLastShown = -1;
    setPointStarUI(points);
    setRemainTimeInfoString(seconds, points > 5);
}

void UI_StaminaShop::setPointStarUI(int points) {
    if (!isVisible()) return;
    // Star i is lit when i < points: 3 points light stars 0 to 2, 0 lights none, and anything from
    // 6 up lights all.
    for (int i = 0; i < kStars; ++i)
        if (m_pStars[i]) m_pStars[i]->setVisible(i < points);
    setSavePointInfoString(points);
}

// One star stands for ten points in the text, so 4 stars read as 40.
void UI_StaminaShop::setSavePointInfoString(int points) {
    if (m_pPointsLabel)
        m_pPointsLabel->setString(formatText("현재 총 %d포인트 누적 되었습니다 ", points * 10));
}

void UI_StaminaShop::setRemainTimeInfoString(int seconds, bool full) {
    if (!isVisible() || !m_pTimeLabel) return;
    if (full) {
        m_pTimeLabel->setString(" ");
        return;
    }
    int number = 0;
    const char* format = nullptr;
    // Division rounds down: 7199 seconds show as 1 hour. The limits themselves fall to the smaller
    // unit, so 3600 shows as 60 minutes and 60 as 60 seconds, while 61 shows as 1 minute.
    if (seconds > 3600) {
        number = seconds / 3600;
        format = "다음 포인트 누적까지 %d 시간 남음  ";
    } else if (seconds < 61) {
        number = seconds;
        format = "다음 포인트 누적까지 %d초 남음  ";
    } else {
        number = seconds / 60;
        format = "다음 포인트 누적까지 %d 분 남음  ";
    }
    // Saves rewriting an unchanged text. Only the number is compared, not the unit; in a
    // second-by-second countdown a change of unit goes from 1 to 60 and is therefore noticed.
    if (number == m_nLastShown) return;
    m_pTimeLabel->setString(formatText(format, number));
    m_nLastShown = number;
}

// Kept as the game has it: no balance check before the request.
void UI_StaminaShop::clickBuyStamina(Ref*) {
    // Sends nothing itself: sendStaminaBuy is handed to the confirmation as its handler.
    CustomPopup::Create_Popup(this, menu_selector(UI_StaminaShop::sendStaminaBuy), nullptr, nullptr, 2, "",
                              kConfirm, "", this);
}

void UI_StaminaShop::sendStaminaBuy(Ref*) { HttpMgr::getInstance()->CSStaminaBuy(1); }

void UI_StaminaShop::closeStaminaShop() {
    setVisible(false);
    removeAllChildrenWithCleanup(true);
    forget();
}

void UI_StaminaShop::clickCloseBtn(Ref*) { closeStaminaShop(); }
