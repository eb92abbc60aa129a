/*
 * Adds a travel check to the base menu: ccTouchBegan records where the press started, and
 * ccTouchEnded compares that with the release point to choose between the base menu's end and its
 * cancel.
 */
#include "ui/widgets/SingleTouchMenu.h"

#include "engine/Director.h"

using namespace engine;

SingleTouchMenu* SingleTouchMenu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new SingleTouchMenu();
    if (m->initWithArray(items)) {
        m->touchPriority_ = 0;
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

void SingleTouchMenu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        static_cast<TargetedTouchDelegate*>(this), this, 0, false);
}

void SingleTouchMenu::setTouchPriority(int priority) { (void)priority; }

bool SingleTouchMenu::ccTouchBegan(Touch* touch, Event* event) {
    m_ptStart = touch->getLocation();
    return Menu::ccTouchBegan(touch, event);
}

void SingleTouchMenu::ccTouchEnded(Touch* touch, Event* event) {
    m_ptEnd = touch->getLocation();
    const Point d = m_ptEnd - m_ptStart;
    // The axes are tested separately and exactly 20 still fires: a release (20, 20) away runs the
    // button, one (0, 21) away cancels it.
    if (d.x > kCancelDistance || d.y > kCancelDistance || d.x < -kCancelDistance || d.y < -kCancelDistance) {
        Menu::ccTouchCancelled(touch, event);
        return;
    }
    Menu::ccTouchEnded(touch, event);
}
