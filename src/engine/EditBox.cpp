/*
 * Holds editable text and drives a label, backgrounds and a delegate from a few state fields. A
 * touch claimed in ccTouchBegan is followed by pointer until it ends, and a release inside opens
 * the keyboard; typing and deleting work only while it is open. Edits change text_ first, then
 * rebuild the label, then call the delegate, so a callback sees a box that is already up to date.
 * The return key, a dismissal and disabling all close through finishEditing, while onExit drops
 * the state directly.
 */
#include "engine/EditBox.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"
#include "engine/Utf8.h"

namespace engine {

namespace {
// Bytes of the code point starting at text[i], as the engine's one decoder splits the text.
size_t sequenceLength(const std::string& text, size_t i) {
    char32_t cp = 0;
    return utf8::decode(text, i, &cp);
}

// Judges single bytes. The UTF-8 bytes of a non-ASCII character match none of the listed
// characters, so the digit modes drop it whole and the single-line modes keep it whole.
bool keptByMode(char c, EditBoxInputMode mode) {
    const bool digit = c >= '0' && c <= '9';
    switch (mode) {
        case kEditBoxInputModeAny:
            return true;
        case kEditBoxInputModeNumeric:
            return digit;
        case kEditBoxInputModeDecimal:
            return digit || c == '.';
        case kEditBoxInputModePhoneNumber:
            return digit || c == '+' || c == '*' || c == '#' || c == '-' || c == '(' || c == ')' || c == ' ';
        case kEditBoxInputModeEmailAddr:
        case kEditBoxInputModeUrl:
        case kEditBoxInputModeSingleLine:
            return c != '\n' && c != '\r';
    }
    // Reached when the mode holds a number outside the enumerators; nothing is filtered then.
    return true;
}

bool usableFontSize(float size) { return std::isfinite(size) && size > 0.f; }
}  // namespace

size_t EditBox::codePointCount(const std::string& text) { return utf8::count(text); }

std::string EditBox::firstCodePoints(const std::string& text, size_t count) {
    size_t i = 0;
    // Steps by whole sequences so the cut can't split a character: for "añb" and count 2, i goes
    // 0, 1, 3 and three bytes are kept. A count past the end returns the whole text.
    for (size_t n = 0; n < count && i < text.size(); ++n) i += sequenceLength(text, i);
    return text.substr(0, i);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                         Scale9Sprite* disabled) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normal)) {
        delete box;
        return nullptr;
    }
    // A node has one parent at a time, so a picture already placed elsewhere is left out and the
    // normal background serves for that state.
    if (pressed && !pressed->getParent()) {
        box->pressedBg_ = pressed;
        box->addChild(pressed, -1);
    }
    if (disabled && !disabled->getParent()) {
        box->disabledBg_ = disabled;
        box->addChild(disabled, -1);
    }
    // The init call sized the box before these two pictures were attached; setting the same size
    // again stretches and centres them.
    box->setContentSize(box->getContentSize());
    box->refreshBackgrounds();
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal) {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    Node::setAnchorPoint(Point(0.5f, 0.5f));
    label_ = LabelTTF::create("", fontName_, fontSize_);
    // Both failure exits come before any background is attached, so create can delete the box
    // without involving the caller's sprites.
    if (!label_) return false;
    label_->setAnchorPoint(Point(0.f, 0.5f));
    addChild(label_, 1);
    if (normal && !normal->getParent()) {
        normal_ = normal;
        addChild(normal_, -1);
    }
    setContentSize(size);
    setTouchPriority(kControlTouchPriority);
    setTouchEnabled(true);
    refreshLabel();
    refreshBackgrounds();
    return true;
}

void EditBox::setContentSize(const Size& size) {
    const Size s(std::isfinite(size.width) ? std::max(0.f, size.width) : 0.f,
                 std::isfinite(size.height) ? std::max(0.f, size.height) : 0.f);
    Node::setContentSize(s);
    for (Scale9Sprite* bg : {normal_, pressedBg_, disabledBg_}) {
        if (!bg) continue;
        bg->setPreferredSize(s);
        bg->setPosition(s.width / 2.f, s.height / 2.f);
    }
    if (label_) label_->setPosition(kTextInset, s.height / 2.f);
}

// --- properties ---

void EditBox::setText(const std::string& text) {
    text_ = limited(text);
    refreshLabel();
}

void EditBox::setFont(const std::string& name, float size) {
    fontName_ = name;
    // An unusable size keeps the previous one, but the new name still takes effect.
    if (usableFontSize(size)) fontSize_ = size;
    refreshLabel();
}

void EditBox::setFontName(const std::string& name) { setFont(name, fontSize_); }
void EditBox::setFontSize(float size) { setFont(fontName_, size); }

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    placeholderFontName_ = name;
    if (usableFontSize(size)) placeholderFontSize_ = size;
    refreshLabel();
}

void EditBox::setPlaceholderFontName(const std::string& name) {
    setPlaceholderFont(name, placeholderFontSize_);
}
void EditBox::setPlaceholderFontSize(float size) { setPlaceholderFont(placeholderFontName_, size); }

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setMaxLength(int length) {
    maxLength_ = std::max(0, length);
    // Running the current text through setText applies the new limit. Raising the limit doesn't
    // bring back characters cut earlier.
    setText(text_);
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    inputFlag_ = flag;
    refreshLabel();
}

void EditBox::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!on) {
        // With the tracked touch forgotten, its later release no longer matches in ccTouchEnded
        // and can't open the keyboard.
        touch_ = nullptr;
        pressed_ = false;
        finishEditing(false);
    }
    refreshBackgrounds();
}

std::string EditBox::limited(const std::string& text) const {
    return maxLength_ > 0 ? firstCodePoints(text, static_cast<size_t>(maxLength_)) : text;
}

std::string EditBox::filterForMode(const std::string& text) const {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (keptByMode(c, inputMode_)) out.push_back(c);
    return out;
}

void EditBox::refreshLabel() {
    if (!label_) return;
    // Text and placeholder share one label, so font, size and colour are set again on every
    // refresh. The placeholder stays readable even with the password flag.
    if (text_.empty()) {
        label_->setFontName(placeholderFontName_);
        label_->setFontSize(placeholderFontSize_);
        label_->setColor(placeholderColor_);
        label_->setString(placeholder_);
        return;
    }
    label_->setFontName(fontName_);
    label_->setFontSize(fontSize_);
    label_->setColor(fontColor_);
    if (inputFlag_ == kEditBoxInputFlagPassword) {
        std::string dots;
        // One dot per code point, not per byte: "añ" is three bytes but shows two dots.
        for (size_t n = codePointCount(text_); n > 0; --n) dots += kPasswordDot;
        label_->setString(dots);
    } else {
        label_->setString(text_);
    }
}

void EditBox::refreshBackgrounds() {
    // A state without its own picture falls back to the normal one, so pressing such a box doesn't
    // blank it.
    const bool showPressed = enabled_ && pressed_ && pressedBg_;
    const bool showDisabled = !enabled_ && disabledBg_;
    if (normal_) normal_->setVisible(!showPressed && !showDisabled);
    if (pressedBg_) pressedBg_->setVisible(showPressed);
    if (disabledBg_) disabledBg_->setVisible(showDisabled);
}

// --- keyboard ---

void EditBox::openKeyboard() {
    if (!enabled_ || keyboardOpen_) return;
    // Set before the callback, so a delegate that calls openKeyboard again returns at the check
    // above instead of recursing.
    keyboardOpen_ = true;
    if (!delegate_) return;
    RefGuard self(this);
    RefGuard hold(dynamic_cast<Ref*>(delegate_));
    delegate_->editBoxEditingDidBegin(this);
}

void EditBox::touchDownAction(Ref* sender, unsigned controlEvent) {
    (void)sender;
    (void)controlEvent;
    openKeyboard();
}

bool EditBox::typeText(const std::string& text) {
    if (!keyboardOpen_) return false;
    // Filtering comes before the limit, so rejected characters use up no room: with numeric mode,
    // limit 4 and "12" present, typing "a345" adds "345" and is cut to "1234". If nothing changes,
    // the input still counts as handled but no callback is made.
    const std::string next = limited(text_ + filterForMode(text));
    if (next == text_) return true;
    text_ = next;
    refreshLabel();
    if (delegate_) {
        RefGuard self(this);
        RefGuard hold(dynamic_cast<Ref*>(delegate_));
        const std::string copy = text_;  // the delegate may change the text while reading it
        delegate_->editBoxTextChanged(this, copy);
    }
    return true;
}

bool EditBox::deleteBackward() {
    if (!keyboardOpen_) return false;
    if (text_.empty()) return true;
    size_t last = 0;
    // Walks from the start to find where the last code point begins: in "añ" last ends at 1, and
    // erasing from there removes both bytes of "ñ".
    for (size_t i = 0; i < text_.size(); i += sequenceLength(text_, i)) last = i;
    text_.erase(last);
    refreshLabel();
    if (delegate_) {
        RefGuard self(this);
        RefGuard hold(dynamic_cast<Ref*>(delegate_));
        const std::string copy = text_;
        delegate_->editBoxTextChanged(this, copy);
    }
    return true;
}

bool EditBox::pressReturn() {
    if (!keyboardOpen_) return false;
    finishEditing(true);
    return true;
}

bool EditBox::closeKeyboard() {
    if (!keyboardOpen_) return false;
    finishEditing(false);
    return true;
}

void EditBox::finishEditing(bool returnKey) {
    if (!keyboardOpen_) return;
    // Cleared first, so a callback that closes the keyboard again finds it closed and ended isn't
    // sent twice.
    keyboardOpen_ = false;
    RefGuard self(this);
    if (delegate_) {
        RefGuard hold(dynamic_cast<Ref*>(delegate_));
        delegate_->editBoxEditingDidEnd(this);
    }
    // delegate_ is read again because the ended callback may have cleared or replaced it.
    if (returnKey && delegate_) {
        RefGuard hold(dynamic_cast<Ref*>(delegate_));
        delegate_->editBoxReturn(this);
    }
}

// --- touches ---

void EditBox::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, touchPriority_, true);
}

bool EditBox::isTouchInside(const Touch* touch) const {
    // The touch is converted to the box's own space, so the rectangle starts at (0, 0) wherever
    // the box is placed.
    return Rect(0, 0, getContentSize().width, getContentSize().height)
        .containsPoint(convertTouchToNodeSpace(touch));
}

void EditBox::setPressed(bool on) {
    pressed_ = on;
    refreshBackgrounds();
}

bool EditBox::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // A non-null touch_ turns away a second finger while the first is down.
    if (!touch || touch_ || !enabled_ || !running_ || !isVisibleInTree() || !isTouchInside(touch))
        return false;
    touch_ = touch;
    setPressed(true);
    return true;
}

void EditBox::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    // Sliding off the box ends the pressed look and sliding back restores it; the touch stays
    // tracked throughout.
    if (touch && touch == touch_) setPressed(isTouchInside(touch));
}

void EditBox::ccTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    // Tracking and the pressed look are cleared before openKeyboard, whose callback may change or
    // remove the box; nothing here uses the box afterwards.
    touch_ = nullptr;
    setPressed(false);
    if (isTouchInside(touch)) openKeyboard();
}

void EditBox::ccTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    touch_ = nullptr;
    setPressed(false);
}

void EditBox::onExit() {
    // The keyboard goes with the box. No callback: the delegate may be the parent that is going away.
    keyboardOpen_ = false;
    // Without these resets a box removed in mid-press would come back looking pressed and refuse
    // new touches, since ccTouchBegan needs touch_ to be null.
    touch_ = nullptr;
    pressed_ = false;
    refreshBackgrounds();
    Layer::onExit();
}

}  // namespace engine
