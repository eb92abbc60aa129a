/*
 * Creates labels and menu buttons in single calls and finds the lobby in the running scene.
 * addPopupTitle is addText with a fixed style and addCloseButtons is two addButton calls, so a
 * change to either base function also reaches these helpers. Both base functions accept a null
 * parent and then return the result unattached.
 */
#include "lobby/LobbyScreenKit.h"

#include "core/Common.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "lobby/LobbyLayer.h"

using namespace engine;

namespace lobbykit_ui {

LabelTTF* addText(Node* parent, const std::string& text, const TextStyle& style, const Point& anchor,
                  const Point& at, int z) {
    LabelTTF* label =
        LabelTTF::create(text, Common::GetStr(1000), style.fontSize, style.box, style.hAlign, style.vAlign);
    if (!label) return nullptr;
    label->setColor(style.colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    if (parent) parent->addChild(label, z);
    return label;
}

MenuItemImage* addButton(Node* parent, const std::string& normal, const std::string& selected, Ref* target,
                         SEL_MenuHandler selector, const Point& at, const Point& itemAnchor, int z) {
    MenuItemImage* item = MenuItemImage::create(normal, selected, target, selector);
    if (!item) return nullptr;
    item->setAnchorPoint(itemAnchor);
    // The item sits on the menu's origin and the menu carries the position, so `at` is where the
    // item's anchor lands.
    item->setPosition(Point(0, 0));
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return nullptr;
    menu->setPosition(at);
    if (parent) parent->addChild(menu, z);
    return item;
}

LabelTTF* addPopupTitle(Node* background, const std::string& text) {
    if (!background) return nullptr;
    TextStyle title;
    title.fontSize = 50;
    title.box = Size(400, 80);
    title.colour = Color3B(84, 25, 3);
    const Size bg = background->getContentSize();
    // A background 800 high puts the title's centre at 744, its box reaching from 704 to 784.
    return addText(background, text, title, Point(0.5f, 0.5f), Point(bg.width / 2, bg.height - 56));
}

void addCloseButtons(Node* parent, Ref* target, SEL_MenuHandler selector, const Point& big,
                     const Point& small, const Point& itemAnchor) {
    const std::string bigImage = "Images/lobby_ui/common/common_btn_close_01.png";
    const std::string smallImage = "Images/lobby_ui/common/closebtn.png";
    addButton(parent, bigImage, bigImage, target, selector, big, itemAnchor);
    addButton(parent, smallImage, smallImage, target, selector, small, itemAnchor);
}

LobbyLayer* runningLobby() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The cast turns a child of another type under the same tag into null.
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
}

}  // namespace lobbykit_ui
