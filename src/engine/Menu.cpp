#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (m->initWithArray(items)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

Menu::~Menu() {
    if (selectedItem_) selectedItem_->release();
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    // The origin sits at the window's centre, so items placed at (0, 0) are centred on screen.
    Node::setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(Point(win.width / 2.f, win.height / 2.f));
    touchPriority_ = kDefaultTouchPriority;
    touchEnabled_ = true;
    cascadeOpacity_ = true;
    cascadeColor_ = true;
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        static_cast<TargetedTouchDelegate*>(this), this, touchPriority_, true);
}

void Menu::onExit() {
    stopTracking();
    Layer::onExit();
}

bool Menu::isAnswering() const {
    if (!enabled_ || !running_ || !isVisibleInTree()) return false;
    const Node* root = this;
    while (root->getParent()) root = root->getParent();
    return root == Director::getInstance()->getRunningScene();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Point world = touch->getLocation();
    for (Node* child : children_) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Size s = item->getContentSize();
        if (Rect(0.f, 0.f, s.width, s.height).containsPoint(item->convertToNodeSpace(world))) return item;
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) {
    if (item == selectedItem_) return;
    MenuItem* old = selectedItem_;
    selectedItem_ = item;
    if (item) {
        item->retain();
        item->selected();
    }
    if (old) {
        old->unselected();
        old->release();
    }
}

void Menu::stopTracking() {
    tracking_ = false;
    setSelectedItem(nullptr);
}

bool Menu::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (tracking_ || !isAnswering()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    setSelectedItem(item);
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!tracking_) return;
    setSelectedItem(itemForTouch(touch));
}

void Menu::ccTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (!tracking_) return;
    tracking_ = false;
    MenuItem* item = selectedItem_;
    if (!item) return;
    // Take over the menu's reference: the handler may tear down the menu and the item with it.
    selectedItem_ = nullptr;
    item->unselected();
    // The release point may differ from the last move; only a release on the item activates it, and
    // only while the menu still answers (it may have been hidden or disabled during the press).
    if (isAnswering() && itemForTouch(touch) == item) {
        // A handler given as a function object has no target to hold, and the screen it closes is
        // an ancestor of this menu: hold the whole chain for the length of the call.
        std::vector<Node*> ancestors;
        for (Node* n = parent_; n; n = n->getParent()) {
            n->retain();
            ancestors.push_back(n);
        }
        item->activate();
        for (Node* n : ancestors) n->release();
    }
    item->release();
}

void Menu::ccTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    stopTracking();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* c : children_) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Point(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* c : children_) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Point(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

}  // namespace engine
