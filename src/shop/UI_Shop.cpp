/*
 * Builds the main shop panel with its hero and zorel tabs and turns taps into requests. The class
 * keeps no state: what is showing lives in the node tree, where children of the background are
 * found again by tag, and each tap runs on a temporary UI_Shop. setShopContent adds the title and
 * close buttons, then contentSprite builds both row lists and shows one of them. Tab taps only
 * switch visibility, while hero rows go to HttpMgr and zorel packs to StorePurchase.
 */
#include "shop/UI_Shop.h"

#include <functional>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "shop/StorePurchase.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

using ShopAction = void (UI_Shop::*)(Ref*);

// The class keeps no state, so each callback runs on a copy of its own.
MenuItem::Callback call(ShopAction action) {
    // The member pointer is captured by value and the object lives for just this one call, so an
    // action must not store anything in the object for later.
    return [action](Ref* sender) {
        UI_Shop shop;
        (shop.*action)(sender);
    };
}

// The background that holds the pressed item's menu.
Node* backgroundOf(Ref* sender) {
    // Climbs exactly two levels, item to menu to background. It works because buttonMenu and
    // addRows results are added directly to the background; an extra node in between would break
    // the tab buttons and the popups.
    auto* item = dynamic_cast<Node*>(sender);
    Node* menu = item ? item->getParent() : nullptr;
    return menu ? menu->getParent() : nullptr;
}

void place(Node* parent, Node* child, const Point& anchor, const Point& at, int z = 0, int tag = -1) {
    if (!parent || !child) return;
    child->setAnchorPoint(anchor);
    child->setPosition(at);
    // A negative tag means the child is not looked up later and is added without one.
    if (tag >= 0)
        parent->addChild(child, z, tag);
    else
        parent->addChild(child, z);
}

// One picture serves both normal and pressed states. The item is anchored at its lower left
// corner, so the position later given to the menu is where that corner lands.
Menu* buttonMenu(const char* path, ShopAction action) {
    MenuItemImage* item = MenuItemImage::create(path, path, "", call(action));
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0.f, 0.f));
    Menu* menu = Menu::createWithItem(item);
    if (menu) menu->setAnchorPoint(Point(0.f, 0.f));
    return menu;
}

// A row item of the row picture; null without it.
MenuItemSprite* rowItem(ShopAction action) {
    Sprite* normal = Sprite::create("Images/lobby_ui/friend/friend_list.png");
    Sprite* pressed = Sprite::create("Images/lobby_ui/friend/friend_list.png");
    if (!normal || !pressed) return nullptr;
    return MenuItemSprite::create(normal, pressed, nullptr, call(action));
}

void addRows(Sprite* background, const std::vector<MenuItem*>& items, int tag) {
    Menu* menu = Menu::createWithArray(items);
    if (!menu) return;
    // Stacks the rows around the menu's own origin, so the position set next is the middle of the
    // whole list: 54 below the background's centre, which leaves room for the tabs.
    menu->alignItemsVerticallyWithPadding(8.f);
    const Size s = background->getContentSize();
    menu->setPosition(Point(s.width / 2.f, s.height / 2.f - 54.f));
    background->addChild(menu, 4, tag);
}

void popup(Node* parent, int text) {
    CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", Common::GetStr(text), "", nullptr);
}

// One free place is enough for a single draw: with a limit of 100, holding 99 passes and holding
// 100 does not.
bool heroRoom() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->getCreatureDataInventorySize() < gd->m_nHeroInvenMax;
}

}  // namespace

// Without a layer or the background picture nothing is added. The later steps take the background
// as given and do not test it again.
void UI_Shop::setShopContent(Layer* layer, const Point& point, bool zorelFirst) {
    Sprite* background = Sprite::create("Images/lobby_ui/friend/friend_bg.png");
    if (!layer || !background) return;
    place(layer, background, Point(0.5f, 0.5f), point);
    titleContents(background, layer);
    contentSprite(background, layer, zorelFirst);
}

void UI_Shop::titleContents(Sprite* background, Layer*) {
    const Size s = background->getContentSize();
    place(background, Sprite::create("Images/lobby_ui/shop/store_title.png"), Point(0.5f, 0.5f),
          Point(s.width / 2.f, s.height * 0.93f));
    // Two close pictures lie almost on top of each other, and both run clickCloseBtn.
    place(background, buttonMenu("Images/lobby_ui/common/common_btn_close_01.png", &UI_Shop::clickCloseBtn),
          Point(0.f, 0.f), Point(605.f, 762.f));
    place(background, buttonMenu("Images/lobby_ui/common/closebtn.png", &UI_Shop::clickCloseBtn),
          Point(0.f, 0.f), Point(590.f, 752.f));
}

void UI_Shop::contentSprite(Sprite* background, Layer*, bool zorelFirst) {
    // Each tab consists of a plain picture and a button at the same spot. The picture stands for
    // the open tab and the button for the one that can be opened, so exactly one of each pair
    // should be visible.
    place(background, Sprite::create("Images/lobby_ui/shop/store_tab_warrior_01.png"), Point(0.f, 0.f),
          Point(39.f, 648.f), 3, kHeroTab);
    place(background, Sprite::create("Images/lobby_ui/shop/store_tab_zerul_01.png"), Point(0.f, 0.f),
          Point(347.f, 648.f), 3, kZorelTab);
    place(background, buttonMenu("Images/lobby_ui/shop/store_tab_warrior_02.png", &UI_Shop::clickActiveHero),
          Point(0.f, 0.f), Point(39.f, 648.f), 0, kHeroButton);
    place(background, buttonMenu("Images/lobby_ui/shop/store_tab_zerul_02.png", &UI_Shop::clickActiveZorel),
          Point(0.f, 0.f), Point(347.f, 648.f), 0, kZorelButton);
    // Both lists must exist before the choice below: showTab skips tags it cannot find, so a list
    // added afterwards would stay visible over the other.
    contentActiveHero(background);
    contentActiveZorel(background);
    if (zorelFirst)
        showZorelContents(background);
    else
        showHeroContents(background);
}

void UI_Shop::contentActiveHero(Sprite* background) {
    struct Row {
        const char* caption;
        const char* icon;
        float iconX;
        ShopAction action;
    };
    const Row rows[] = {
        {"Images/lobby_ui/shop/store_text_zerul.png", "Images/lobby_ui/shop/store_icon_dia.png", 25.f,
         &UI_Shop::BuyHero_Zorel},
        {"Images/lobby_ui/shop/store_text_gold.png", "Images/lobby_ui/shop/store_icon_gold.png", 25.f,
         &UI_Shop::BuyHero_Gold},
        {"Images/lobby_ui/shop/store_text_coupon.png", "Images/lobby_ui/shop/store_icon_coupon.png", 25.f,
         &UI_Shop::BuyHero_coupon},
        {"Images/lobby_ui/shop/store_text_other.png", "Images/lobby_ui/shop/store_icon_warrior.png", 30.f,
         &UI_Shop::BuyHero_etc},
    };
    std::vector<MenuItem*> items;
    for (size_t i = 0; i < std::size(rows); ++i) {
        MenuItemSprite* item = rowItem(rows[i].action);
        if (!item) continue;
        // Tags follow the place in the table, 1 to 4, even if an earlier row could not be made.
        item->setTag(static_cast<int>(i) + 1);
        const float mid = item->getContentSize().height / 2.f;
        place(item, Sprite::create(rows[i].caption), Point(0.5f, 0.5f), Point(i == 3 ? 350.f : 354.f, mid));
        place(item, Sprite::create(rows[i].icon), Point(0.f, 0.5f), Point(rows[i].iconX, mid));
        items.push_back(item);
    }
    addRows(background, items, kHeroRows);
}

// Packs are listed from product 4 at the top down to product 1. The tag repeats the product
// number, but the purchase itself takes its number from the BuyZorel handler, so the two columns
// have to be changed together.
void UI_Shop::contentActiveZorel(Sprite* background) {
    struct Row {
        const char* icon;
        int product;
        ShopAction action;
    };
    const Row rows[] = {{"Images/lobby_ui/shop/store_icon_zerul_01.png", 4, &UI_Shop::BuyZorel4},
                        {"Images/lobby_ui/shop/store_icon_zerul_02.png", 3, &UI_Shop::BuyZorel3},
                        {"Images/lobby_ui/shop/store_icon_zerul_03.png", 2, &UI_Shop::BuyZorel2},
                        {"Images/lobby_ui/shop/store_icon_zerul_04.png", 1, &UI_Shop::BuyZorel1}};
    std::vector<MenuItem*> items;
    for (const Row& r : rows) {
        MenuItemSprite* item = rowItem(r.action);
        if (!item) continue;
        item->setTag(r.product);
        const Size s = item->getContentSize();
        place(item, Sprite::create("Images/lobby_ui/shop/stor_btn_buy_01.png"), Point(1.f, 0.5f),
              Point(s.width - 15.f, s.height / 2.f - 3.f));
        place(item, Sprite::create(r.icon), Point(0.f, 0.5f), Point(15.f, s.height / 2.f));
        items.push_back(item);
    }
    addRows(background, items, kZorelRows);
}

namespace {

// For the hero tab this shows the hero picture, the hero rows and the zorel button, and hides the
// other three; the zorel tab is the exact reverse. A null background is ignored, so a sender with
// no such ancestor changes nothing.
void showTab(Node* background, bool hero) {
    if (!background) return;
    for (int tag : {UI_Shop::kHeroTab, UI_Shop::kZorelButton, UI_Shop::kHeroRows})
        if (Node* n = background->getChildByTag(tag)) n->setVisible(hero);
    for (int tag : {UI_Shop::kZorelTab, UI_Shop::kHeroButton, UI_Shop::kZorelRows})
        if (Node* n = background->getChildByTag(tag)) n->setVisible(!hero);
}

}  // namespace

void UI_Shop::showHeroContents(Node* background) { showTab(background, true); }
void UI_Shop::showZorelContents(Node* background) { showTab(background, false); }
void UI_Shop::clickActiveHero(Ref* sender) { showHeroContents(backgroundOf(sender)); }
void UI_Shop::clickActiveZorel(Ref* sender) { showZorelContents(backgroundOf(sender)); }

void UI_Shop::clickCloseBtn(Ref* sender) {
    // Searches upward from the pressed item, since this class holds no pointer to the lobby. It
    // returns straight after the switch because that may remove the very nodes the loop is
    // walking. With no lobby above the item, the tap does nothing.
    for (Node* n = dynamic_cast<Node*>(sender); n; n = n->getParent())
        if (auto* lobby = dynamic_cast<LobbyLayer*>(n)) {
            lobby->changeContentLayerWithMenuIndex(1, -1);
            return;
        }
}

void UI_Shop::clickBackBtn(Ref*) {}

// Gems are tested before room, so a player short of both sees just the gem message. Holding
// exactly kDrawPrice is enough. The request names draw 1 and a count of one card.
void UI_Shop::BuyHero_Zorel(Ref* sender) {
    Node* background = backgroundOf(sender);
    if (GameDataMgr::getInstance()->m_nGem < kDrawPrice)
        popup(background, 5227);
    else if (!heroRoom())
        popup(background, 5229);
    else
        HttpMgr::getInstance()->CSCardBuy(1, 1);
}

// Kept as the game has it: the gold row does nothing.
void UI_Shop::BuyHero_Gold(Ref*) {}

// Tests for room alone before asking for draw 3, again for one card; gems play no part in this
// row.
void UI_Shop::BuyHero_coupon(Ref* sender) {
    if (!heroRoom())
        popup(backgroundOf(sender), 5229);
    else
        HttpMgr::getInstance()->CSCardBuy(3, 1);
}

// Sends the request to extend the inventory straight away, with no test of gems or room on this
// side.
void UI_Shop::BuyHero_etc(Ref*) { HttpMgr::getInstance()->CSInventoryExtend(); }

// The hand-over clears the package-purchase flag: a package given up in the store does not ride
// along with this pack's report.
void UI_Shop::buyZorel(int product) { StorePurchase::purchaseGem(product); }

// One handler per pack, because a ShopAction receives just the sender and so cannot be given a
// product number.
void UI_Shop::BuyZorel1(Ref*) { buyZorel(1); }
void UI_Shop::BuyZorel2(Ref*) { buyZorel(2); }
void UI_Shop::BuyZorel3(Ref*) { buyZorel(3); }
void UI_Shop::BuyZorel4(Ref*) { buyZorel(4); }
