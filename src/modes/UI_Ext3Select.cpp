/*
 * Builds three level panels from one table and turns a tap on a panel's button back into its
 * level. The table index runs through it all: it places the panel, picks its texts and picture,
 * and is added to the button's tag. clickExt3Level takes the level out of that tag, stores it in
 * GameDataMgr and only then switches tabs.
 */
#include "modes/UI_Ext3Select.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {
constexpr int kTabEventMenu = 14;
constexpr int kTabReady = 22;

struct Panel {
    const char* picture;
    int title;
    Color3B titleColour;
    int subtitle;
};
// The index is the level that gets stored, so the order matters. Titles 60 to 62 must stay in step
// with the ready screen, which shows text 60 + level.
const Panel kPanels[3] = {
    {"Images/lobby_ui/battle/eternal_lobby_img05.png", 60, Color3B(255, 255, 255), 63},
    {"Images/lobby_ui/battle/eternal_lobby_img06.png", 61, Color3B(255, 161, 161), 64},
    {"Images/lobby_ui/battle/eternal_lobby_img04.png", 62, Color3B(254, 58, 58), 65},
};

// A button image with its caption on it; null when the picture is missing.
Sprite* captioned(const char* image, float fontSize, const Color3B& colour) {
    Sprite* sprite = Sprite::create(image);
    if (!sprite) return nullptr;
    TextStyle caption;
    caption.fontSize = fontSize;
    caption.box = Size(400.f, 40.f);
    caption.colour = colour;
    const Size s = sprite->getContentSize();
    lobbykit_ui::addText(sprite, Common::GetStr(53), caption, Point(0.5f, 0.5f),
                         Point(s.width / 2.f, s.height / 2.f + 5.f), 5);
    return sprite;
}
}  // namespace

UI_Ext3Select* UI_Ext3Select::create() {
    auto* screen = new UI_Ext3Select();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void UI_Ext3Select::ShowUI() { setContents(); }

void UI_Ext3Select::setContents() {
    m_pBackground = Sprite::create("Images/lobby_ui/battle/eternal_lobby_bg.png");
    // Without the background there is nothing to attach the panels to, and the screen stays empty.
    if (!m_pBackground) return;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground);
    lobbykit_ui::addPopupTitle(m_pBackground, Common::GetStr(60));
    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UI_Ext3Select::ClickCloseBtn),
                                 Point(610.f, 762.f), Point(595.f, 752.f), Point(0.f, 0.f));
    for (int level = 0; level < 3; ++level) addPanel(level);
}

void UI_Ext3Select::addPanel(int level) {
    const Panel& p = kPanels[level];
    Sprite* panel = Sprite::create("Images/lobby_ui/battle/eternal_lobby_slot01.png");
    if (!panel) return;
    const Size bg = m_pBackground->getContentSize();
    // Level 0 is on top and each next level 175 lower: y = 640, 465 and 290.
    panel->setPosition(Point(bg.width / 2.f, 640.f - 175.f * static_cast<float>(level)));
    m_pBackground->addChild(panel);
    const Size s = panel->getContentSize();
    if (Sprite* picture = Sprite::create(p.picture)) {
        picture->setPosition(Point(105.f, s.height / 2.f));
        panel->addChild(picture);
    }
    TextStyle title;
    title.fontSize = 35.f;
    title.box = Size(400.f, 45.f);
    title.colour = p.titleColour;
    if (LabelTTF* label = lobbykit_ui::addText(panel, Common::GetStr(p.title), title, Point(0.5f, 0.5f),
                                               Point(15.f + s.width / 2.f, 0.62f * s.height)))
        CommonUI::addStroke(label, 3.f, Color3B(0, 0, 0));
    TextStyle subtitle;
    subtitle.fontSize = 25.f;
    subtitle.box = Size(400.f, 35.f);
    subtitle.colour = Color3B(84, 25, 3);
    lobbykit_ui::addText(panel, Common::GetStr(p.subtitle), subtitle, Point(0.5f, 0.5f),
                         Point(15.f + s.width / 2.f, 0.3f * s.height));
    // A menu item shows one of its pictures at a time, so each carries its own caption; the
    // pressed one is smaller and darker.
    Sprite* normal =
        captioned("Images/lobby_ui/battle/eternal_lobby_btn_enter_01.png", 25.f, Color3B(255, 255, 255));
    Sprite* pressed =
        captioned("Images/lobby_ui/battle/eternal_lobby_btn_enter_02.png", 22.f, Color3B(86, 22, 19));
    // If either picture is missing, the panel stays up without a button.
    if (!normal || !pressed) return;
    MenuItemSprite* enter =
        MenuItemSprite::create(normal, pressed, this, menu_selector(UI_Ext3Select::clickExt3Level));
    if (!enter) return;
    // Tags 100, 101 and 102 stand for levels 0, 1 and 2.
    enter->setTag(kTagLevelBase + level);
    if (Menu* menu = Menu::createWithItem(enter)) {
        // The item sits at the menu's origin, so the menu's position alone places the button.
        enter->setPosition(Point(0.f, 0.f));
        menu->setPosition(Point(532.f, 75.f));
        panel->addChild(menu);
    }
}

void UI_Ext3Select::ClickCloseBtn(Ref* sender) {
    (void)sender;
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabEventMenu, -1);
}

void UI_Ext3Select::clickExt3Level(Ref* sender) {
    // Only the tag is needed, so a plain Node will do as the sender.
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    // Stored before the switch, because the ready screen reads the level while it builds itself
    // and refuses values outside 0 to 2. Tag 102 gives 102 - 100 = 2.
    GameDataMgr::getInstance()->setExt3Level(item->getTag() - kTagLevelBase);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabReady, -1);
}
