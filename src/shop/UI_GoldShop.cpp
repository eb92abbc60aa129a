/*
 * Builds a popup that lists four fixed exchange offers and records the gold worked out for each.
 * sceneinit must attach the layer first, because OpenGoldShop builds nothing without a parent;
 * ShowGoldShop then empties the offer list and opens the panel. From there setGoldContentsView
 * walks kOffers, getGold works out the amount, getGoldContetns picks a row builder by type, and
 * m_vecOffers collects the results. Closing removes the children but leaves the layer attached, so
 * it can be opened again.
 */
#include "shop/UI_GoldShop.h"

#include "core/Common.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// bonus is a percentage on top of the base gold; type is an eEventType value that picks both the
// gold formula and the row layout.
struct Offer {
    int premium, bonus, type;
};
constexpr Offer kOffers[] = {{10, 0, 0}, {30, 5, 1}, {50, 10, 0}, {100, 15, 0}};

Point windowCentre() {
    const Size win = Director::getInstance()->getWinSize();
    return Point(win.width / 2.f, win.height / 2.f);
}
// Null parents and children are skipped, so callers can pass a fresh create result straight in and
// a missing picture just leaves a gap.
void place(Node* parent, Node* child, const Point& anchor, const Point& at, int z = 0) {
    if (!parent || !child) return;
    child->setAnchorPoint(anchor);
    child->setPosition(at);
    parent->addChild(child, z);
}
// '+' is the first character of the font strip, which puts '0' at the sixth glyph; a strip drawn
// in another order would show wrong digits.
LabelAtlas* digits(int n, const char* font, unsigned w, unsigned h) {
    return LabelAtlas::create(formatText("%d", n), font, w, h, '+');
}

}  // namespace

// A failed init gives up the reference from new. On success the popup is autoreleased, so the
// caller has to attach or retain it to keep it.
UI_GoldShop* UI_GoldShop::create() {
    auto* popup = new UI_GoldShop();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void UI_GoldShop::onExit() {
    m_vecOffers.clear();
    Layer::onExit();
}

void UI_GoldShop::sceneinit(Node* parent) {
    if (!parent) return;
    setAnchorPoint(Point(0.f, 0.f));
    setPosition(Point(0.f, 0.f));
    // kZOrder is three below the largest 32-bit int, which puts the popup over siblings with
    // ordinary z values.
    parent->addChild(this, kZOrder);
}

void UI_GoldShop::ShowGoldShop() {
    m_vecOffers.clear();
    OpenGoldShop();
}

void UI_GoldShop::OpenGoldShop() {
    if (!getParent()) return;
    // This item has neither target nor handler, so a tap on it starts nothing. At z 0 it lies
    // beneath the panel, which is added at z 2.
    if (MenuItemImage* blocker = MenuItemImage::create("Images/popup/back.png", "Images/popup/back.png")) {
        blocker->setAnchorPoint(Point(0.5f, 0.5f));
        if (Menu* menu = Menu::createWithItem(blocker)) {
            menu->setPosition(windowCentre());
            addChild(menu);
        }
    }
    Sprite* panel = Sprite::create("Images/lobby_ui/friend/friend_bg.png");
    if (!panel) return;
    place(this, panel, Point(0.5f, 0.5f), windowCentre(), 2);
    const Size size = panel->getContentSize();
    place(panel, Sprite::create("Images/lobby_ui/goldshop/gswap_title.png"), Point(0.5f, 0.5f),
          Point(size.width / 2.f, size.height - 60.f));
    MenuItemImage* close = MenuItemImage::create("Images/lobby_ui/common/common_btn_close_01.png",
                                                 "Images/lobby_ui/common/common_btn_close_01.png", this,
                                                 menu_selector(UI_GoldShop::clickCloseBtn));
    Menu* closeMenu = close ? Menu::createWithItem(close) : nullptr;
    // Without this close button the half-built popup is torn down again, before a row is made or
    // an offer recorded.
    if (!closeMenu) {
        closeGoldShop();
        return;
    }
    close->setAnchorPoint(Point(0.f, 0.f));
    closeMenu->setPosition(Point(605.f, 762.f));
    panel->addChild(closeMenu, 3);
    // An optional second close picture, slightly offset and at a lower z than the first, with the
    // same handler.
    if (MenuItemImage* second = MenuItemImage::create("Images/lobby_ui/common/closebtn.png",
                                                      "Images/lobby_ui/common/closebtn.png", this,
                                                      menu_selector(UI_GoldShop::clickCloseBtn))) {
        second->setAnchorPoint(Point(0.f, 0.f));
        if (Menu* menu = Menu::createWithItem(second)) {
            menu->setPosition(Point(590.f, 752.f));
            panel->addChild(menu);
        }
    }
    setGoldContentsView(panel);
}

void UI_GoldShop::setGoldContentsView(Node* panel) {
    for (int i = 0; i < static_cast<int>(std::size(kOffers)); ++i) {
        const Offer& o = kOffers[i];
        const int gold = getGold(o.premium, o.bonus, o.type);
        // Rows step down by 135 from y 570, giving 570, 435, 300 and 165. The index i also becomes
        // the row's tag.
        if (Menu* row = getGoldContetns(o.type, o.premium, o.bonus, gold, i))
            place(panel, row, Point(0.f, 0.f), Point(60.f, 570.f - static_cast<float>(i) * 135.f), 2);
        // Stored even when the row could not be built, so entry i stays in step with kOffers[i]
        // and with tag i.
        m_vecOffers.emplace_back(o.premium, gold);
    }
}

// A type with no layout, such as kGoldEventNoGold, gives null, and the caller then places no row.
Menu* UI_GoldShop::getGoldContetns(int type, int premium, int bonus, int gold, int tag) {
    if (type == kGoldEventPlain) return setGoldContents(premium, bonus, gold, tag);
    if (type == kGoldEventOnePlusOne) return setGoldContents_OnePlusOne(premium, bonus, gold, tag);
    return nullptr;
}

// One premium unit is worth 500 gold before the bonus, and the cast cuts off the fraction. For 50
// with bonus 10 that is 25000 * 1.1 = 27500. For 30 with bonus 5, 1.05f lies just under 1.05, so
// 15000 * 1.05f lands just below 15750 and is cut to 15749; one-plus-one doubles it after the cut,
// giving 31498.
int UI_GoldShop::getGold(int premium, int bonus, int type) {
    const float factor = static_cast<float>(bonus) / 100.f + 1.f;
    const int g = static_cast<int>(static_cast<float>(premium * 500) * factor);
    if (type == kGoldEventOnePlusOne) return 2 * g;
    if (type == kGoldEventNoGold) return 0;
    return g;
}

Sprite* UI_GoldShop::makeRowPicture(int premium, int bonus) {
    Sprite* row = Sprite::create("Images/lobby_ui/friend/friend_list.png");
    if (!row) return nullptr;
    place(row, Sprite::create("Images/lobby_ui/goldshop/gswap_icon_dia.png"), Point(0.5f, 0.5f),
          Point(45.f, 65.f));
    place(row, digits(premium, "fonts/stor_num_ge.png", 37, 57), Point(1.f, 0.f), Point(145.f, 25.f), 2);
    place(row, Sprite::create("Images/lobby_ui/shop/store_text_ge.png"), Point(0.f, 0.f), Point(148.f, 25.f),
          2);
    if (bonus != 0) {
        place(row, LabelAtlas::create(formatText("+%d", bonus), "fonts/friend_num_score.png", 24, 36, '+'),
              Point(1.f, 0.f), Point(260.f, 25.f), 2);
        place(row, Sprite::create("Images/lobby_ui/goldshop/gswap_icon_up.png"), Point(0.f, 0.f),
              Point(235.f, 40.f), 1);
        place(row, Sprite::create("Images/lobby_ui/goldshop/gswap_text_per.png"), Point(0.f, 0.f),
              Point(265.f, 25.f), 2);
    }
    return row;
}

namespace {

// The gold figure (anchored at `anchor` at (x, 24)) with the currency caption right after it.
void addGoldFigure(Sprite* button, int gold, const Point& anchor, float x) {
    LabelAtlas* figure = digits(gold, "fonts/stor_num_buy.png", 21, 28);
    place(button, figure, anchor, Point(x, 24.f));
    if (!figure) return;
    // The figure's right edge depends on its anchor: with anchor.x 0.5 half the width lies right
    // of x, with 0 the whole width does. A centred figure 84 wide therefore puts the caption at x
    // + 42.
    const float right = x + figure->getContentSize().width * (1.f - anchor.x);
    place(button, Sprite::create("Images/lobby_ui/shop/store_text_krw.png"), Point(0.f, 0.f),
          Point(right, 24.f));
}

Menu* asRowMenu(Sprite* row, Ref* target, SEL_MenuHandler handler, int tag) {
    MenuItemSprite* item = MenuItemSprite::create(row, nullptr, target, handler);
    if (!item) return nullptr;
    item->setTag(tag);
    item->setAnchorPoint(Point(0.f, 0.f));
    return Menu::createWithItem(item);
}

}  // namespace

Menu* UI_GoldShop::setGoldContents(int premium, int bonus, int gold, int tag) {
    Sprite* row = makeRowPicture(premium, bonus);
    if (!row) return nullptr;
    if (Sprite* button = Sprite::create("Images/lobby_ui/goldshop/gswap_btn_swap.png")) {
        place(row, button, Point(0.f, 0.f), Point(295.f, 5.f), 2);
        addGoldFigure(button, gold, Point(0.5f, 0.f), button->getContentSize().width / 2.f);
    }
    return asRowMenu(row, this, menu_selector(UI_GoldShop::clickGoldContents), tag);
}

Menu* UI_GoldShop::setGoldContents_OnePlusOne(int premium, int bonus, int gold, int tag) {
    Sprite* row = makeRowPicture(premium, bonus);
    if (!row) return nullptr;
    place(row, Sprite::create("Images/lobby_ui/shop/store_icon_1+1.png"), Point(0.5f, 0.5f),
          Point(45.f, 85.f), 2);
    if (Sprite* button = Sprite::create("Images/lobby_ui/goldshop/gswap_btn_swap.png")) {
        place(row, button, Point(0.f, 0.f), Point(295.f, 5.f), 2);
        const float half = button->getContentSize().width / 2.f;
        // gold arrives already doubled by getGold, so halving it restores the amount before the
        // event exactly: 31498 shows 15749 under the slash and 31498 after the arrow.
        if (LabelAtlas* before = digits(gold / 2, "fonts/stor_num_buy.png", 21, 28)) {
            before->setScale(0.8f);
            place(button, before, Point(0.f, 0.f), Point(10.f, 28.f));
        }
        place(button, Sprite::create("Images/lobby_ui/goldshop/gswap_icon_slash.png"), Point(0.f, 0.f),
              Point(5.f, 12.f), 2);
        place(button, Sprite::create("Images/lobby_ui/goldshop/gswap_icon_arrow.png"), Point(1.f, 0.f),
              Point(half - 5.f, 28.f), 2);
        addGoldFigure(button, gold, Point(0.f, 0.f), half);
    }
    return asRowMenu(row, this, menu_selector(UI_GoldShop::clickGoldContents), tag);
}

void UI_GoldShop::closeGoldShop() { removeAllChildrenWithCleanup(true); }

void UI_GoldShop::clickCloseBtn(Ref*) { closeGoldShop(); }

// The offers have no buying action: the tap reads the row and stops.
void UI_GoldShop::clickGoldContents(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    [[maybe_unused]] const int row = node ? node->getTag() : -1;
}
