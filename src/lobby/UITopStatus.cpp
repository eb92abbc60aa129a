/*
 * Lays out the bar once during init and afterwards only rewrites the text of its four labels.
 * Other code pushes each balance in through a setter, which caps the printed number; the bar keeps
 * no copy of the value. The two setters for premium currency and friendship points also call into
 * the running lobby. Taps go the other way: each button handler names a tab and passes it to
 * openLobbyTab, which decides whether the lobby may switch at all. The lobby is looked up afresh
 * on each use, so the bar holds no pointer to it.
 */
#include "lobby/UITopStatus.h"

#include <algorithm>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpineSprite.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {

// The tab numbers are the lobby's menu indexes; the kShop values are the second argument, which
// selects the page within the shop.
constexpr int kShopTab = 4;
constexpr int kOptionTab = 12;
constexpr int kRankUpTab = 13;
constexpr int kShopPremium = 1;
constexpr int kShopStamina = 2;
constexpr int kShopGold = 3;

// Null when no scene runs, or when the scene has no child with the lobby's tag or that child is of
// another type. Callers must check it.
LobbyLayer* runningLobby() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
}

// Lowers only the printed number: 12000 stamina reads 9999 with a cap of 9999. A label that could
// not be made is skipped.
void showCapped(LabelTTF* label, unsigned value, unsigned cap) {
    if (label) label->setString(std::to_string(std::min(value, cap)));
}

}  // namespace

const char* const UITopStatus::szImgPath[7] = {
    "Images/lobby_ui/top/common_top_bg.png",      "Images/lobby_ui/top/common_icon_star.png",
    "Images/lobby_ui/top/common_icon_dia.png",    "Images/lobby_ui/top/common_icon_gold.png",
    "Images/lobby_ui/top/common_btn_plus_01.png", "Images/lobby_ui/top/common_btn_message_01.png",
    "Images/lobby_ui/top/common_btn_chat_01.png",
};

UITopStatus* UITopStatus::create() {
    auto* bar = new UITopStatus();
    // init also runs init_ui, so the labels have been set up, where they could be made, before the
    // caller gets the bar.
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool UITopStatus::init() {
    if (!Layer::init()) return false;
    init_ui();
    return true;
}

void UITopStatus::init_ui() {
    if (Sprite* bg = Sprite::create(szImgPath[0])) {
        bg->setAnchorPoint(Point(0, 0));
        bg->setPosition(Point(0, 0));
        addChild(bg);
    }

    // The skeleton and its atlas share one base path and differ only in the extension. An icon
    // that fails to load is left out and the rest of the bar is still built.
    auto icon = [this](const char* name, float w, float h, Point at) {
        const std::string base = std::string("Images/lobby_ui/top/") + name;
        if (SpineSprite* s =
                SpineSprite::createWithSpine(base + ".json", base + ".atlas", 1.f, nullptr, nullptr, w, h)) {
            s->setAnchorPoint(Point(0, 0));
            s->setPosition(at);
            s->setAnimation("idle_animation", true, 0);
            addChild(s);
        }
    };
    // The anchor is the lower right corner and the text is right-aligned, so the last digit stays
    // in place while longer numbers grow to the left. The placeholder shows until the first setter
    // call.
    auto label = [this](const char* placeholder, float width, Point at) {
        LabelTTF* l = LabelTTF::create(placeholder, Common::GetStr(1000), 30, Size(width, 80),
                                       kTextAlignmentRight, kVerticalTextAlignmentCenter);
        // The null is stored in the member as it is; the setters test for it.
        if (!l) return l;
        l->setAnchorPoint(Point(1, 0));
        l->setPosition(at);
        l->setColor(Color3B(255, 227, 74));
        addChild(l);
        return l;
    };
    // Each button gets a menu of its own, with the item at its origin, so the menu's position
    // alone places the button.
    auto button = [this](const std::string& normal, const std::string& selected, SEL_MenuHandler handler,
                         Point at) {
        MenuItemImage* item = MenuItemImage::create(normal, selected, this, handler);
        if (!item) return;
        item->setAnchorPoint(Point(0, 0));
        item->setPosition(Point(0, 0));
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(at);
        addChild(menu);
    };
    const std::string plus = szImgPath[4];
    const std::string small = "Images/lobby_ui/top/testbtn.png";

    icon("common_icon_star", 54, 57, Point(0.5f, 15));
    m_pStarLabel = label("999", 120, Point(94, 5));
    // Each of the three balances sold in the shop has two buttons with the same handler: the plus
    // sign and a second one near its icon and number.
    button(plus, plus, menu_selector(UITopStatus::addKey), Point(98.5f, 27));
    button(small, small, menu_selector(UITopStatus::addKey), Point(0.5f, 12));

    icon("common_icon_dia", 49, 50, Point(139, 17));
    m_pGemLabel = label("999", 120, Point(253, 5));
    button(plus, plus, menu_selector(UITopStatus::addGem), Point(256.5f, 27));
    button(small, small, menu_selector(UITopStatus::addGem), Point(150.5f, 12));

    icon("common_icon_gold", 54, 57, Point(300, 15));
    m_pGoldLabel = label("999999", 320, Point(465, 5));
    button(plus, plus, menu_selector(UITopStatus::addGold), Point(468, 27));
    button("Images/lobby_ui/top/longbtn.png", "Images/lobby_ui/top/longbtn.png",
           menu_selector(UITopStatus::addGold), Point(303, 13));

    if (Sprite* heart = Sprite::create("Images/lobby_ui/top/common_icon_heart.png")) {
        heart->setPosition(Point(508, 20));
        addChild(heart);
    }
    // Friendship points have no button, only a picture and a number.
    m_pFriendShipLabel = label("999", 160, Point(615, 5));

    const std::string setting = "Images/option/common_btn_setting_01.png";
    button(setting, setting, menu_selector(UITopStatus::check_Option), Point(658, 22));
}

void UITopStatus::SetStar(unsigned stamina) { showCapped(m_pStarLabel, stamina, kMaxStar); }

void UITopStatus::SetGem(unsigned premium) {
    // Without the label the call ends here, so the lobby is not asked to update its hint either.
    if (!m_pGemLabel) return;
    showCapped(m_pGemLabel, premium, kMaxGem);
    if (LobbyLayer* lobby = runningLobby()) lobby->initPromote_BuyCreature(true);
}

void UITopStatus::SetGold(unsigned gold) { showCapped(m_pGoldLabel, gold, kMaxGold); }

void UITopStatus::setFriendShip(unsigned points) {
    if (!m_pFriendShipLabel) return;
    showCapped(m_pFriendShipLabel, points, kMaxFriendShip);
    if (LobbyLayer* lobby = runningLobby()) lobby->initPromote_BuyCreature(true);
}

void UITopStatus::openLobbyTab(int tab, int sub) {
    // Any tutorial step other than 0 blocks the shortcuts, so a tap on the bar cannot lead the
    // player away from the guided screen.
    if (GameDataMgr::getInstance()->m_nTutorialStep != 0) return;
    LobbyLayer* lobby = runningLobby();
    // The rank-up screen has to be left in its own way; switching tabs from the bar would replace
    // it.
    if (!lobby || lobby->getCurrTab() == kRankUpTab) return;
    lobby->changeContentLayerWithMenuIndex(tab, sub);
}

void UITopStatus::addKey(Ref*) { openLobbyTab(kShopTab, kShopStamina); }
void UITopStatus::addGem(Ref*) { openLobbyTab(kShopTab, kShopPremium); }
void UITopStatus::addGold(Ref*) { openLobbyTab(kShopTab, kShopGold); }
// The options have no page to choose, hence -1 for the second argument.
void UITopStatus::check_Option(Ref*) { openLobbyTab(kOptionTab, -1); }

void UITopStatus::checkMSG(engine::Ref*) {
    if (GameDataMgr::getInstance()->m_nTutorialStep == 0) LoadingMgr::getInstance()->ShowLoading(3, nullptr);
}

void UITopStatus::checkCHAT(engine::Ref*) {
    if (GameDataMgr::getInstance()->m_nTutorialStep == 0) LoadingMgr::getInstance()->ShowLoading(3, nullptr);
}
