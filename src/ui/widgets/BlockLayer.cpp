/*
 * Makes a layer with a back picture that works as a menu item, and passes a tap on it to
 * click_BackImage, which the derived layer forwards to a stored handler. The picture hangs under
 * the layer but is moved against it, so it stays put on the screen when the layer moves.
 */
#include "ui/widgets/BlockLayer.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

using namespace engine;

BlockLayer* BlockLayer::create() {
    auto* l = new BlockLayer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool BlockLayer::init() {
    if (!Layer::init()) return false;
    m_pBackMenu = makeBackMenu(kBackImage);
    if (m_pBackMenu) {
        m_pBackMenu->setPosition(Director::getInstance()->getVisibleOrigin());
        addChild(m_pBackMenu, -1);
    }
    return true;
}

Menu* BlockLayer::makeBackMenu(const std::string& imagePath) {
    MenuItemImage* item =
        MenuItemImage::create(imagePath, imagePath, this, menu_selector(BlockLayer::clickBackImage));
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0.f, 0.f));
    item->setPosition(Point(0.f, 0.f));
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return nullptr;
    menu->setAnchorPoint(Point(0.f, 0.f));
    return menu;
}

// The old picture goes before the new one is made, so an image that cannot be loaded leaves the
// layer without a back menu.
void BlockLayer::changeBackMenu(const std::string& imagePath) {
    if (m_pBackMenu) {
        m_pBackMenu->removeFromParentAndCleanup(true);
        m_pBackMenu = nullptr;
    }
    m_pBackMenu = makeBackMenu(imagePath);
    if (!m_pBackMenu) return;
    m_pBackMenu->setPosition(Point(0.f, 0.f));
    addChild(m_pBackMenu, -1);
}

void BlockLayer::clickBackImage(Ref* sender) {
    (void)sender;
    click_BackImage();
}

void BlockLayer::setPosition(const Point& p) {
    Layer::setPosition(p);
    // The menu gets the negated world position: an unscaled layer whose origin lies at (100, 50)
    // puts it at (-100, -50), which is (0, 0) in the world.
    if (m_pBackMenu) m_pBackMenu->setPosition(-convertToWorldSpace(Point(0.f, 0.f)));
}

void BlockLayer::setParent(Node* parent) {
    Layer::setParent(parent);
    // The world position depends on the ancestors, so a new parent needs the correction worked out
    // again. A null parent means removal and needs none.
    if (parent) setPosition(getPosition());
}

clickBlockLayer* clickBlockLayer::createUI() {
    auto* l = new clickBlockLayer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

void clickBlockLayer::setClickFunc(Ref* target, SEL_MenuHandler selector) {
    m_pTarget = target;
    m_pSelector = selector;
}

void clickBlockLayer::click_BackImage() { callHandler(m_pTarget, m_pSelector, this); }
