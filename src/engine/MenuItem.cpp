/*
 * Builds menu buttons and runs their handlers. The create functions pass through one helper that
 * constructs an item, runs its init function and hands back either an autoreleased item or null. A
 * press arrives as selected() or unselected(), which the sprite and toggle kinds turn into a
 * change of picture, and a completed tap arrives as activate(), which ends in invokeCallback().
 * Enabled and selected flags live in the base class, so overrides that redraw from them update the
 * base first. Images and labels are kept as raw pointers to children, while toggles hold
 * references to their sub-items.
 */
#include "engine/MenuItem.h"

#include <utility>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
// Runs `init` once on a fresh item, which is why the callers' lambdas may move their callback out.
// The item joins the autorelease pool only after init succeeds; on failure nothing else holds it,
// so it is deleted directly and the caller gets null.
template <typename T, typename F>
T* make(F&& init) {
    auto* item = new T();
    if (init(item)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}
}  // namespace

// --- MenuItem ---

MenuItem* MenuItem::create() {
    return make<MenuItem>([](MenuItem* i) { return i->init(); });
}
MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    return make<MenuItem>([&](MenuItem* i) { return i->initWithTarget(target, selector); });
}
MenuItem* MenuItem::create(Callback callback) {
    return make<MenuItem>([&](MenuItem* i) { return i->initWithCallback(std::move(callback)); });
}

MenuItem::MenuItem() {
    // With a centred anchor, setPosition places the middle of the item. Menu's align methods and
    // the toggle's placement of its sub-item both compute centre points and depend on this.
    Node::setAnchorPoint(Point(0.5f, 0.5f));
    // Images and labels inside an item follow the item's (and so the menu's) opacity and colour.
    cascadeOpacity_ = true;
    cascadeColor_ = true;
}

bool MenuItem::init() { return true; }

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    setTarget(target, selector);
    return true;
}

bool MenuItem::initWithCallback(Callback callback) {
    setCallback(std::move(callback));
    return true;
}

// An item has either a target with selector or a function object, so each setter clears the other
// kind.
void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    callback_ = nullptr;
    target_ = target;
    selector_ = selector;
}

// The selector has to be cleared here, because invokeCallback tests it first and would never reach
// the new function object.
void MenuItem::setCallback(Callback callback) {
    target_ = nullptr;
    selector_ = nullptr;
    callback_ = std::move(callback);
}

void MenuItem::activate() {
    if (enabled_) invokeCallback();
}

void MenuItem::invokeCallback() {
    // The handler may remove the screen holding this item (and the target with it): both stay alive
    // until the call returns.
    RefGuard holdSelf(this);
    // The test is on the selector, not the target, so an item whose target has died stays in this
    // branch and does nothing.
    if (selector_) {
        callHandler(target_, selector_, this);  // nothing once its screen is gone
    } else if (callback_) {
        Callback cb = callback_;  // the handler may replace the item's callback
        cb(this);
    }
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}
MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}
MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    return make<MenuItemSprite>([&](MenuItemSprite* i) {
        return i->initWithNormalSprite(normal, selected, disabled, target, selector);
    });
}
MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return make<MenuItemSprite>([&](MenuItemSprite* i) {
        return i->initWithNormalSprite(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    // Tested before anything is set up, so a null normal node makes the create functions return
    // null.
    if (!normal) return false;
    initWithTarget(target, selector);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) return false;
    initWithCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the child kept in one of the three image slots; `slot` is a reference so that the member
// itself changes. A null image just empties the slot. A node that already has a parent is turned
// down before the old image is removed, so the slot keeps what it had. For example, passing one
// node as both normal and selected leaves the selected slot null, and the normal image stands in.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (image && image->getParent()) return;  // a node can only be shown in one place
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // The image covers the item's rectangle from its bottom-left corner.
        image->setAnchorPoint(Point(0.f, 0.f));
        image->setPosition(Point(0.f, 0.f));
        addChild(image);
    }
    // Must follow the slot change, since the choice of visible image reads the slots.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;  // an item always has a normal image
    replaceImage(normal_, image);
    // Only the normal image sets the size, and so the touch area; a larger selected image does not
    // widen it. Setting the current image again just rereads its size.
    setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

// Disabled wins over selected: an item disabled during a press shows its disabled image, or the
// normal one if there is none.
Node* MenuItemSprite::getVisibleImage() const {
    if (!enabled_) return disabled_ ? disabled_ : normal_;
    if (selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getVisibleImage();
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

// Disabling leaves the selected flag alone, so an item enabled again while still selected goes
// back to its selected image.
void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
    return create(normal, selected, std::string(), nullptr, nullptr);
}
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normal, selected, std::string(), target, selector);
}
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    return make<MenuItemImage>([&](MenuItemImage* i) {
        return i->initWithNormalImage(normal, selected, disabled, target, selector);
    });
}
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return make<MenuItemImage>([&](MenuItemImage* i) {
        return i->initWithNormalImage(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemImage::loadImages(const std::string& normal, const std::string& selected,
                               const std::string& disabled) {
    Sprite* n = Sprite::create(normal);
    if (!n) return false;
    setNormalImage(n);
    // An empty name skips the load. A failed load passes null on, which leaves the slot empty.
    if (!selected.empty()) setSelectedImage(Sprite::create(selected));
    if (!disabled.empty()) setDisabledImage(Sprite::create(disabled));
    return true;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    initWithTarget(target, selector);
    return loadImages(normal, selected, disabled);
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Callback callback) {
    initWithCallback(std::move(callback));
    return loadImages(normal, selected, disabled);
}

// --- MenuItemLabel ---

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, nullptr, nullptr); }
MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    return make<MenuItemLabel>([&](MenuItemLabel* i) { return i->initWithLabel(label, target, selector); });
}
MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    return make<MenuItemLabel>(
        [&](MenuItemLabel* i) { return i->initWithLabel(label, std::move(callback)); });
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector) {
    // setLabel ignores a label that already has a parent, so it is refused here and create returns
    // null instead of an item without a label.
    if (!label || label->getParent()) return false;
    initWithTarget(target, selector);
    setLabel(label);
    return true;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label || label->getParent()) return false;
    initWithCallback(std::move(callback));
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label || label == label_ || label->getParent()) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    label->setAnchorPoint(Point(0.f, 0.f));
    label->setPosition(Point(0.f, 0.f));
    addChild(label);
    // A label given to a disabled item has its own colour saved before it is greyed, so enabling
    // the item later restores this label's colour and not the previous one's.
    if (!enabled_) {
        enabledColor_ = label->getColor();
        label->setColor(disabledColor_);
    }
    fitToLabel();
}

void MenuItemLabel::fitToLabel() {
    if (label_) setContentSize(label_->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    // The cast also gives null when there is no label, so the call is then ignored.
    if (auto* ttf = dynamic_cast<LabelTTF*>(label_)) {
        ttf->setString(text);
        fitToLabel();
    }
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    if (!enabled_ && label_) label_->setColor(color);
}

void MenuItemLabel::setEnabled(bool on) {
    // Acts only on a real change. Disabling a white label saves white and paints it (126, 126,
    // 126); without this test a second disable would save that grey as the enabled colour. The
    // base flag is updated last because the comparison needs the old value.
    if (on != enabled_ && label_) {
        if (!on) {
            enabledColor_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(enabledColor_);
        }
    }
    MenuItem::setEnabled(on);
}

// --- MenuItemToggle ---

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return make<MenuItemToggle>([&](MenuItemToggle* t) { return t->initWithItems({item}); });
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector,
                                                 const std::vector<MenuItem*>& items) {
    return make<MenuItemToggle>([&](MenuItemToggle* t) {
        t->initWithTarget(target, selector);
        return t->initWithItems(items);
    });
}

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    return make<MenuItemToggle>([&](MenuItemToggle* t) {
        t->initWithCallback(std::move(callback));
        return t->initWithItems(items);
    });
}

// Sub-items that are not shown have no parent, so these references are what kept them alive.
MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* i : subItems_) i->release();
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items) {
    for (MenuItem* i : items) addSubItem(i);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item || item->getParent()) return;
    item->retain();
    subItems_.push_back(item);
    // The first sub-item is shown as soon as it is added, which also gives the toggle its size;
    // later ones wait without a parent.
    if (subItems_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

// Makes the chosen sub-item the only sub-item attached. The others are removed without cleanup and
// survive through the toggle's own references, ready to be shown again. The toggle takes the size
// of the new sub-item and centres it: one of 80 by 40 sits at (40, 20).
void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= subItems_.size()) return;
    selectedIndex_ = index;
    MenuItem* item = subItems_[index];
    if (item->getParent() == this) return;
    for (MenuItem* other : subItems_)
        if (other->getParent() == this) removeChild(other, false);
    addChild(item);
    const Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(Point(s.width / 2.f, s.height / 2.f));
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // With three sub-items, index 2 goes to (2 + 1) % 3 = 0. The empty test avoids a division by
    // zero, and the callback still runs for a toggle without sub-items.
    if (!subItems_.empty()) setSelectedIndex((selectedIndex_ + 1) % subItems_.size());
    invokeCallback();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = selectedItem()) i->selected();
}

// Reaches only the sub-item shown now. Menu calls this before activate(), so the pressed look is
// cleared from the outgoing sub-item before the index advances.
void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = selectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Hidden sub-items are updated too, so they already have the right look when their turn comes.
    for (MenuItem* i : subItems_) i->setEnabled(on);
}

}  // namespace engine
