/*
 * Builds the pause popup and its touch shield and routes the button taps. createPopup only makes
 * the popup with its shield; createUI must follow, as it stores the battle layer, attaches the
 * popup, adds the buttons and pauses the director last. Continue undoes the pause and the
 * attachment itself, while the lobby and options handlers leave the director paused and pass the
 * tap to the stored layer, reached through a cast to IBattleLayer.
 */
#include "battle/scene/UIPlayPopup.h"

#include "core/Common.h"
#include "core/IBattleLayer.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using namespace engine;

// ---- The shield ----

PauseTouchShield* PauseTouchShield::create() {
    auto* l = new PauseTouchShield();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool PauseTouchShield::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kPriority);
    setTouchEnabled(true);
    return true;
}

void PauseTouchShield::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        static_cast<TargetedTouchDelegate*>(this), this, kPriority, true);
}

bool PauseTouchShield::ccTouchBegan(Touch* touch, Event* event) {
    (void)touch, (void)event;
    // Claiming each touch wherever it lands makes the shield cover the whole screen; returning
    // false would let the touch reach the menus behind it.
    return true;
}

// ---- The popup ----

UIPlayPopup* UIPlayPopup::createPopup() {
    auto* p = new UIPlayPopup();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool UIPlayPopup::init() {
    if (!Layer::init()) return false;
    // Depth -1 only puts the shield behind the buttons in drawing order; who gets a touch first is
    // decided by the priorities.
    if (PauseTouchShield* shield = PauseTouchShield::create()) addChild(shield, -1);
    return true;
}

UIPlayPopup::~UIPlayPopup() = default;

Menu* UIPlayPopup::addButton(Node* parent, int text, float x, float y, SEL_MenuHandler handler) {
    MenuItemImage* item = MenuItemImage::create("Images/play/play_popup/pa_btn_01.png",
                                                "Images/play/play_popup/pa_btn_02.png", this, handler);
    if (!item) return nullptr;
    const Size s = item->getContentSize();
    if (LabelTTF* label =
            LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 45.f, Size(400.f, 55.f),
                             kTextAlignmentCenter, kVerticalTextAlignmentCenter)) {
        label->setColor(Color3B(255, 255, 255));
        label->setPosition(Point(s.width * 0.5f, s.height * 0.5f + 5.f));
        item->addChild(label, 5);
    }
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return nullptr;
    // Lower numbers are asked first: the shield sits at the menu default minus 2, the buttons at
    // minus 3. At the default priority the shield would take the tap before the button.
    menu->setTouchPriority(PauseTouchShield::kButtonPriority);
    // With this anchor, x is the button's middle and y its bottom edge.
    item->setAnchorPoint(Point(0.5f, 0.f));
    item->setPosition(Point(0.f, 0.f));
    menu->setPosition(Point(x, y));
    parent->addChild(menu, 1);
    return menu;
}

void UIPlayPopup::createUI(Node* layer, const Point& centre) {
    if (!layer) return;
    m_pLayer = layer;
    setPosition(Point(0.f, 0.f));
    layer->addChild(this, kZ);
    m_pBackground = Sprite::create("Images/play/play_popup/pa_bg.png");
    if (m_pBackground) {
        m_pBackground->setPosition(centre);
        addChild(m_pBackground, kZ, kTagBackground);
        // The buttons are children of the background, so they are placed from its lower left
        // corner.
        const float w = m_pBackground->getContentSize().width;
        addButton(m_pBackground, 28, w * 0.5f, 400.f, menu_selector(UIPlayPopup::exitMenu));
        addButton(m_pBackground, 27, w * 0.5f, 260.f, menu_selector(UIPlayPopup::clickLobby));
        addButton(m_pBackground, 11, w * 0.5f, 120.f, menu_selector(UIPlayPopup::clickOption));
    } else {
        // No picture: the continue button alone, where the popup would stand.
        addButton(this, 28, centre.x, centre.y, menu_selector(UIPlayPopup::exitMenu));
    }
    Director::getInstance()->pause();
}

void UIPlayPopup::exitMenu(Ref* sender) {
    (void)sender;
    // Resume comes before the removal, which may drop the last reference to this popup.
    Director::getInstance()->resume();
    removeFromParentAndCleanup(true);
}

void UIPlayPopup::clickLobby(Ref* sender) {
    auto* battle = dynamic_cast<IBattleLayer*>(m_pLayer);
    if (!battle) return;
    retain();  // the layer may remove us
    battle->enterMainLobby(sender);
    release();
}

void UIPlayPopup::clickOption(Ref* sender) {
    auto* battle = dynamic_cast<IBattleLayer*>(m_pLayer);
    if (!battle) return;
    // UI_GameOption::openFromPause removes the pause popup, so the extra reference keeps this
    // object alive until the handler is done.
    retain();
    battle->option(sender);
    release();
}
