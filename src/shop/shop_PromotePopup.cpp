/*
 * Shows a promotion picture with two buttons above a blocking layer. The caller adds the popup to
 * the scene and calls showUI once, since each call adds another set of children. Both buttons end
 * by removing the popup; the buy button first tells the main shop to show its premium purchase.
 */
#include "shop/shop_PromotePopup.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "shop/UI_Shop_2.h"
#include "ui/widgets/BlockLayer.h"

using namespace engine;

shop_PromotePopup* shop_PromotePopup::createPopup() {
    auto* popup = new shop_PromotePopup();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void shop_PromotePopup::showUI(const Point& point) {
    if (BlockLayer* block = BlockLayer::create()) {
        block->setAnchorPoint(Point(0.f, 0.f));
        block->setPosition(Point(0.f, 0.f));
        // Order -1 keeps the block layer behind the picture.
        addChild(block, -1);
    }
    Sprite* picture = Sprite::create("Images/lobby_ui/shop/promotepopup/zerul_popup.png");
    // The buttons are children of the picture, so without it there is nothing to attach them to.
    if (!picture) return;
    picture->setPosition(point);
    addChild(picture);
    const auto button = [&](const char* normal, const char* pressed, SEL_MenuHandler handler,
                            const Point& at) {
        MenuItemImage* item = MenuItemImage::create(normal, pressed, this, handler);
        Menu* menu = item ? Menu::createWithItem(item) : nullptr;
        if (!menu) return;
        item->setAnchorPoint(Point(0.f, 0.f));
        menu->setAnchorPoint(Point(0.f, 0.f));
        // Position is measured from the picture's lower left corner, so the buttons move with it.
        menu->setPosition(at);
        picture->addChild(menu);
    };
    button("Images/lobby_ui/shop/promotepopup/zerul_btn02_01.png",
           "Images/lobby_ui/shop/promotepopup/zerul_btn02_02.png",
           menu_selector(shop_PromotePopup::clickBuyzerul), Point(30.f, 25.f));
    button("Images/lobby_ui/shop/promotepopup/zerul_btn01_01.png",
           "Images/lobby_ui/shop/promotepopup/zerul_btn01_02.png",
           menu_selector(shop_PromotePopup::closePopup), Point(300.f, 25.f));
}

void shop_PromotePopup::clickBuyzerul(Ref*) {
    UI_Shop_2::getInstance()->showBuyZerul();
    // Removal comes last because it may drop the final reference to this popup; no member may be
    // used after it.
    removeFromParentAndCleanup(true);
}

void shop_PromotePopup::closePopup(Ref*) { removeFromParentAndCleanup(true); }
