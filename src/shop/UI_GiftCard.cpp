/*
 * Turns the coupon count into a tappable picture and opens the list beneath itself in the node
 * tree. showUI builds the menu and keeps the count label; resetCouponCount later copies the count
 * held by GameDataMgr into that label and into an open list, which it finds by kListTag.
 */
#include "shop/UI_GiftCard.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "shop/UI_GiftCardList.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

UI_GiftCard* UI_GiftCard::createUI() {
    auto* button = new UI_GiftCard();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

void UI_GiftCard::showUI(const Point& point) {
    setPosition(Point(0.f, 0.f));
    Sprite* picture = Sprite::create("Images/lobby_ui/eventbox/event_btn.png");
    Sprite* pressed = Sprite::create("Images/lobby_ui/eventbox/event_btn.png");
    if (!picture || !pressed) return;
    // The label hangs on the normal picture, so it moves with the button. Its "999" stands until
    // the first setCouponCount call.
    m_pCountLabel = LabelTTF::create("999", Common::GetStr(1000), 36.f, Size(86.f, 46.f),
                                     kTextAlignmentCenter, kVerticalTextAlignmentBottom);
    if (m_pCountLabel) {
        m_pCountLabel->setColor(Color3B(112, 252, 249));
        m_pCountLabel->setAnchorPoint(Point(0.f, 0.f));
        m_pCountLabel->setPosition(Point(45.f, 32.f));
        picture->addChild(m_pCountLabel);
    }
    MenuItemSprite* item =
        MenuItemSprite::create(picture, pressed, this, menu_selector(UI_GiftCard::clickEvent));
    Menu* menu = item ? Menu::createWithItem(item) : nullptr;
    if (!menu) return;
    item->setAnchorPoint(Point(0.f, 1.f));
    menu->setAnchorPoint(Point(0.f, 1.f));
    menu->setPosition(point);
    addChild(menu);
}

// Does nothing while showUI has not made the label.
void UI_GiftCard::setCouponCount(int n) {
    if (m_pCountLabel) m_pCountLabel->setString(formatText("%d", n));
}

void UI_GiftCard::resetCouponCount() {
    const int count = GameDataMgr::getInstance()->m_nCouponCount;
    setCouponCount(count);
    if (auto* list = dynamic_cast<UI_GiftCardList*>(getChildByTag(kListTag))) {
        list->setCouponCount(count);
        list->refreshList();
    }
}

void UI_GiftCard::clickEvent(Ref*) {
    SndMgr::getInstance()->PlayEffect(20);
    UI_GiftCardList* list = UI_GiftCardList::createUI();
    if (!list) return;
    // The list is attached and tagged before it builds. A false result takes it off again, so no
    // empty layer stays under kListTag for resetCouponCount to find.
    addChild(list, 0, kListTag);
    if (!list->showUI(this)) list->removeFromParentAndCleanup(true);
}
