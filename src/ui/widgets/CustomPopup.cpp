/*
 * Builds a popup out of a background picture, text, icon and buttons, puts it on a parent node and
 * handles its touches until it closes. Create_Popup assembles the parts in one container; create
 * and initWithTarget then centre that container, switch touches on and register with the back key.
 * The buttons are not driven by a menu: the popup's touch callbacks find the item under the
 * finger, keep it as the selection and activate it when the touch ends. Closing goes through
 * close, which m_bReady limits to one run. In mode 4 an entry field is added, whose text passes
 * through m_strEdit to GameDataMgr.
 */
#include "ui/widgets/CustomPopup.h"

#include <algorithm>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "ui/widgets/BackKeyStack.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr const char* kDefaultBackground = "Images/popup/popup_bg.png";
constexpr const char* kNoticeBackground = "Images/popup/popup_notice.png";
constexpr const char* kButtonImage = "Images/popup/button_ok_001.png";
constexpr const char* kCodeBoxImage = "Images/name_input2.png";
// Text numbers for Common::GetStr, not the captions themselves.
constexpr int kTitleText = 41;
constexpr int kOkText = 1;
constexpr int kCancelText = 2;

// A popup button with its caption (size 38, white) just above its middle.
MenuItemImage* makeButton(Ref* target, SEL_MenuHandler selector, int captionText) {
    MenuItemImage* item = MenuItemImage::create(kButtonImage, kButtonImage, target, selector);
    if (!item) return nullptr;
    const Size s = item->getContentSize();
    if (LabelTTF* caption = CommonUI::makeLabel(Common::GetStr(captionText), 38.f, Size(400.f, 50.f),
                                                kTextAlignmentCenter, Color3B::WHITE)) {
        caption->setPosition(Point(s.width / 2.f, s.height / 2.f + 5.f));
        item->addChild(caption, 5);
    }
    return item;
}

// True when `world` lies on the item (in its own space, origin at its lower-left corner).
bool hits(const MenuItem* item, const Point& world) {
    // A hidden or disabled button counts as not hit, so a touch on it is handled like one beside
    // the buttons.
    if (!item || !item->isVisible() || !item->isEnabled()) return false;
    const Size s = item->getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(item->convertToNodeSpace(world));
}

}  // namespace

// Type 1 has OK alone, 2 has OK and Cancel, 3 is a notice with a title and a lower OK button, 4 is
// OK with an entry field. Other types and a null parent give null. The popup returned is already
// on the parent, so the caller must not add it again.
CustomPopup* CustomPopup::Create_Popup(Node* parent, SEL_MenuHandler okSelector,
                                       SEL_MenuHandler cancelSelector, void* userData, int type,
                                       const std::string& background, const std::string& text,
                                       const std::string& icon, Ref* target) {
    if (!parent || type < 1 || type > 4) return nullptr;
    Ref* callee = target ? target : parent;
    Node* container = Node::create();
    if (!container) return nullptr;

    // A background given by the caller wins for every type; with an empty one, type 3 gets the
    // notice picture and types 1, 2 and 4 the default one.
    const std::string backPath =
        !background.empty() ? background : (type == 3 ? kNoticeBackground : kDefaultBackground);
    Sprite* back = Sprite::create(backPath);
    if (back) {
        back->setPosition(Point(0.f, 0.f));
        container->addChild(back, 0);
        // Without its background the notice has nowhere to put its title.
        if (type == 3) {
            const Size bs = back->getContentSize();
            if (LabelTTF* title = CommonUI::makeLabel(Common::GetStr(kTitleText), 40.f, Size(400.f, 50.f),
                                                      kTextAlignmentCenter, Color3B(255, 255, 0))) {
                title->setPosition(Point(bs.width / 2.f, bs.height - 40.f));
                back->addChild(title, 5);
                CommonUI::addStroke(title, 3.f, Color3B::BLACK);
            }
        }
    }
    if (!text.empty()) {
        const Size box(650.f, type == 3 ? 310.f : 150.f);
        if (LabelTTF* body =
                CommonUI::makeLabel(text, 28.f, box, kTextAlignmentCenter, Color3B(239, 232, 199))) {
            // Positions count from the container's origin, which lands on the screen centre. The
            // entry field of type 4 is 80 high and centred at y -10, so it takes y -50 to 30; the
            // text is centred 30 points higher there.
            body->setPosition(Point(0.f, type == 4 ? 65.f : 35.f));
            container->addChild(body, 2);
        }
    }
    if (!icon.empty()) {
        if (Sprite* picture = Sprite::create(icon)) {
            picture->setPosition(Point(0.f, 50.f));
            container->addChild(picture, 2);
        }
    }

    MenuItemImage* ok = makeButton(callee, okSelector, kOkText);
    if (ok) {
        // The data travels on the OK item alone; the Cancel item carries none.
        if (userData) ok->setUserData(userData);
        container->addChild(ok, 3);
    }
    MenuItemImage* cancel = nullptr;
    switch (type) {
        case 1:
        case 4:
            if (ok) ok->setPosition(Point(0.f, -130.f));
            break;
        case 3:
            if (ok) ok->setPosition(Point(0.f, -200.f));
            break;
        case 2:
            cancel = makeButton(callee, cancelSelector, kCancelText);
            // Nothing has been added to the parent yet, so giving up here leaves the screen
            // unchanged.
            if (!cancel) return nullptr;
            container->addChild(cancel, 3);
            if (ok) ok->setPosition(Point(-130.f, -130.f));
            cancel->setPosition(Point(130.f, -130.f));
            break;
    }
    CustomPopup* popup = create(parent, container, ok, cancel, type == 4 ? 4 : 0);
    // Remembered so that closeAllOf can find the popup by the object its buttons call, even when
    // it hangs on a different parent.
    if (popup) popup->m_pCallee = callee;
    return popup;
}

CustomPopup* CustomPopup::create(Node* parent, Node* container, MenuItem* okItem, MenuItem* cancelItem,
                                 int mode) {
    auto* popup = new CustomPopup();
    // Autoreleased first: once on the parent, the parent holds it.
    popup->autorelease();
    if (!popup->initWithTarget(parent, container, okItem, cancelItem, mode)) return nullptr;
    return popup;
}

bool CustomPopup::initWithTarget(Node* parent, Node* container, MenuItem* okItem, MenuItem* cancelItem,
                                 int mode) {
    if (!parent || !container || !Layer::init()) return false;
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    setAnchorPoint(Point(0.f, 0.f));
    setContentSize(win);
    setPosition(Point(0.f, 0.f));

    container->setAnchorPoint(Point(0.5f, 0.5f));
    // The popup sits at the parent's origin, so the parent's space and the popup's agree.
    // Converting the screen centre keeps the box centred when the parent is moved: with a 960 x
    // 640 window and an unscaled parent at (100, 0), the container goes to (380, 320).
    container->setPosition(parent->convertToNodeSpace(Point(win.width / 2.f, win.height / 2.f)));
    addChild(container);
    if (mode == 4) m_pEditBox = MakeEditBox(Point(0.f, -10.f), Size(450.f, 80.f), container);

    m_pOkItem = okItem;
    m_pCancelItem = cancelItem;
    select(nullptr);

    // registerWithTouchDispatcher passes on the priority as it stands at that moment, so it is set
    // before touches are enabled.
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    parent->addChild(this, kZOrder, kTag);
    m_bReady = true;
    // The callback holds the popup weakly: the entry does not keep it alive, and a key press after
    // it is gone does nothing.
    backkey::push(this, [self = WeakRef<CustomPopup>(this)] {
        if (CustomPopup* popup = self.get()) popup->onBackKey();
    });
    return true;
}

CustomPopup::~CustomPopup() {
    if (m_pSelectedItem) m_pSelectedItem->release();
    // The box may still be held elsewhere, and its delegate is this object.
    if (m_pEditBox) m_pEditBox->setDelegate(nullptr);
}

EditBox* CustomPopup::MakeEditBox(const Point& position, const Size& size, Node* container) {
    // A missing nine-patch gives a box without a background.
    Scale9Sprite* frame = Scale9Sprite::create(kCodeBoxImage);
    EditBox* box = EditBox::create(size, frame);
    if (!box || !container) return nullptr;
    box->setAnchorPoint(Point(0.5f, 0.5f));
    box->setPosition(position);
    box->setInputFlag(kEditBoxInputFlagSensitive);
    box->setPlaceholderFontColor(Color3B::WHITE);
    box->setMaxLength(kCodeMaxLength);
    box->setReturnType(kKeyboardReturnTypeDone);
    box->setDelegate(this);
    // The popup's own label shows the entered text; the box's label stays hidden.
    if (box->getLabel()) box->getLabel()->setVisible(false);
    m_pEditLabel =
        CommonUI::makeLabel("Enter Code", 30.f, Size(450.f, 80.f), kTextAlignmentCenter, Color3B::WHITE);
    if (m_pEditLabel) {
        m_pEditLabel->setAnchorPoint(Point(0.f, 0.f));
        m_pEditLabel->setPosition(Point(0.f, 0.f));
        box->addChild(m_pEditLabel);
    }
    container->addChild(box, 4);
    return box;
}

void CustomPopup::SetStrEditName(const std::string& text) {
    m_strEdit = text;
    if (m_pEditLabel) m_pEditLabel->setString(text);
}

void CustomPopup::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        static_cast<TargetedTouchDelegate*>(this), this, touchPriority_, true);
}

// OK is tested first and wins where the two buttons overlap.
MenuItem* CustomPopup::itemAt(const Point& world) const {
    if (hits(m_pOkItem, world)) return m_pOkItem;
    if (hits(m_pCancelItem, world)) return m_pCancelItem;
    return nullptr;
}

// Keeps at most one item highlighted and holds one reference to it. An unchanged item returns
// early, so a finger moving within a button does not retain it again. Null clears the selection.
void CustomPopup::select(MenuItem* item) {
    if (item == m_pSelectedItem) return;
    MenuItem* old = m_pSelectedItem;
    m_pSelectedItem = item;
    if (item) {
        item->retain();
        item->selected();
    }
    if (old) {
        old->unselected();
        old->release();
    }
}

bool CustomPopup::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (!m_bReady || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    select(item);
    // With an entry field, a touch anywhere off the buttons opens the keyboard, not just one on
    // the field.
    if (!item && m_pEditBox) m_pEditBox->openKeyboard();
    // The touch is claimed even off the buttons, so a finger can still slide onto one.
    return true;
}

void CustomPopup::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    select(itemAt(touch->getLocation()));
}

void CustomPopup::ccTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    // The last selection decides, so sliding off a button before lifting the finger cancels the
    // press.
    MenuItem* item = m_pSelectedItem;
    if (!item) return;
    // Take over the selection's reference. The handler may tear down the popup's parent (and the
    // popup with it): hold the popup and its ancestors until the popup has closed.
    m_pSelectedItem = nullptr;
    item->unselected();
    RefGuard self(this);
    std::vector<Node*> ancestors;
    for (Node* n = parent_; n; n = n->getParent()) {
        n->retain();
        ancestors.push_back(n);
    }
    item->activate();
    item->release();
    // Does nothing if the handler has already closed the popup, since m_bReady is then false.
    destroyPopup();
    for (Node* n : ancestors) n->release();
}

// A popup with neither an entry field nor a Cancel button ignores the key and stays until its OK
// is used.
void CustomPopup::onBackKey() {
    if (!m_bReady) return;
    if (m_pEditBox) {
        destroyPopup();  // a code entry closes without its OK
    } else if (m_pCancelItem && m_pCancelItem->isEnabled()) {
        // As a tap on Cancel: its selector, then the popup closes.
        RefGuard self(this);
        MenuItem* cancel = m_pCancelItem;
        RefGuard hold(cancel);
        cancel->activate();
        destroyPopup();
    }
}

void CustomPopup::ignoreBackKey() { backkey::pushIgnoring(this); }

namespace {
void collectPopups(Node* node, std::vector<CustomPopup*>& out) {
    if (auto* popup = dynamic_cast<CustomPopup*>(node)) out.push_back(popup);
    for (Node* child : node->getChildren()) collectPopups(child, out);
}
}  // namespace

// Closes the popups below the screen and those elsewhere in the running scene whose buttons call
// it. The search through inside matters because a popup on the screen that also calls it turns up
// in both lists. No button handler runs.
void CustomPopup::closeAllOf(Node* screen) {
    if (!screen) return;
    std::vector<CustomPopup*> inside, shown;
    collectPopups(screen, inside);
    if (Scene* scene = Director::getInstance()->getRunningScene()) collectPopups(scene, shown);
    for (CustomPopup* popup : shown)
        if (popup->m_pCallee.get() == screen &&
            std::find(inside.begin(), inside.end(), popup) == inside.end())
            inside.push_back(popup);
    // All are retained before the first is closed, because closing one popup can free another
    // nested in it.
    for (CustomPopup* popup : inside) popup->retain();
    for (CustomPopup* popup : inside) popup->close(false);  // no tap closed it: no sound
    for (CustomPopup* popup : inside) popup->release();
}

void CustomPopup::ccTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    select(nullptr);
}

void CustomPopup::onExit() {
    select(nullptr);
    Layer::onExit();
}

void CustomPopup::destroyPopup() { close(true); }

void CustomPopup::close(bool withEffect) {
    if (!m_bReady) return;
    // Cleared first, so a nested or second call returns at once and the sound plays once.
    m_bReady = false;
    if (withEffect) SndMgr::getInstance()->PlayEffect(kCloseEffect);
    setTouchEnabled(false);
    unregisterTouch();
    // The highlighted item is let go while it is still a child, before the removal below.
    select(nullptr);
    m_pOkItem = nullptr;
    m_pCancelItem = nullptr;
    if (m_pEditBox) m_pEditBox->setDelegate(nullptr);
    m_pEditBox = nullptr;
    m_pEditLabel = nullptr;
    removeAllChildrenWithCleanup(true);
    // This may drop the last reference to the popup, so nothing may follow it here; callers that
    // go on using the popup hold their own reference.
    removeFromParentAndCleanup(true);
}

void CustomPopup::editBoxEditingDidBegin(EditBox* box) {
    (void)box;
    if (m_pEditLabel) m_pEditLabel->setString("");
}

void CustomPopup::editBoxEditingDidEnd(EditBox* box) {
    if (box) box->setText("");
}

void CustomPopup::editBoxTextChanged(EditBox* box, const std::string& text) {
    (void)box;
    SetStrEditName(text);
}

void CustomPopup::editBoxReturn(EditBox* box) {
    // The code is taken from m_strEdit rather than the box, because editBoxEditingDidEnd empties
    // the box. After close m_pEditBox is null, so a late call stores nothing.
    if (box && box == m_pEditBox) GameDataMgr::getInstance()->m_strMoveCode = m_strEdit;
}
