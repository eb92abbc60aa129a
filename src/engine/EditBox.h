#pragma once
// A one-field text entry: a nine-patch background, a label showing the text (dots for passwords) or,
// when empty, the placeholder, and a keyboard. There is no real keyboard headless: the keyboard is
// opened by a tap on the box or from code, and tests type through typeText / deleteBackward /
// pressReturn / closeKeyboard, which behave as the device keyboard would (input-mode filtering, the
// length limit, the delegate's callbacks).
//
// Callbacks, in order: began when the keyboard opens; changed after each typed piece that changed the
// text; on the return key ended, then return; on a dismissal without the return key ended only.
// setText from code calls nothing. Anchor (0.5, 0.5).
//
// Touches: a targeted handler at the layer's touch priority (kControlTouchPriority by default) that
// claims and swallows a touch on the box while it is enabled and visible; a release on the box opens
// the keyboard.

#include <string>

#include "engine/Layer.h"

namespace engine {

class EditBox;
class LabelTTF;
class Scale9Sprite;

// Not retained: it must outlive the box or be cleared. The box is held during each callback.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {
        (void)box;
        (void)text;
    }
    virtual void editBoxReturn(EditBox* box) { (void)box; }
};

// Plain enums: the game names the values unqualified (and passes some as numbers).
enum EditBoxInputMode {
    kEditBoxInputModeAny = 0,  // any text, several lines
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,  // digits
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,  // digits and '.'
    kEditBoxInputModeSingleLine,
};
// Recorded for the platform keyboard; only the password flag changes what is shown.
enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,  // no suggestions or learning
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};
enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

class EditBox : public Layer {
public:
    // Controls take touches with the menus, above list rows and screens.
    static constexpr int kControlTouchPriority = -128;
    // Left inset of the label inside the box.
    static constexpr float kTextInset = 8.f;
    // What a password shows for each code point.
    static constexpr const char* kPasswordDot = "\xE2\x97\x8F";

    // Returned autoreleased; null when initialisation fails. The background is retained as a child
    // and stretched to `size`; a null background (a missing picture) gives a box without one.
    // The pressed and disabled pictures are kept hidden and shown while pressed or disabled.
    static EditBox* create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed = nullptr,
                           Scale9Sprite* disabled = nullptr);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal);

    const char* getTypeName() const override { return "EditBox"; }

    // Cut to the length limit at a code-point boundary.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontName(const std::string& name);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }

    // In UTF-8 code points; 0 or less means no limit. A shorter limit cuts the current text.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return inputFlag_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // A disabled box takes no touches and opens no keyboard (an open one is dismissed).
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Stretches the background and places the label.
    void setContentSize(const Size& size) override;

    // --- the keyboard ---
    // Opens the keyboard (began) unless it is open already or the box is disabled.
    void openKeyboard();
    // The control action the game calls to open the keyboard from its own touch handling.
    void touchDownAction(Ref* sender = nullptr, unsigned controlEvent = 0);
    bool isKeyboardOpen() const { return keyboardOpen_; }
    // Keys pressed on the open keyboard: appended, filtered by the input mode and cut at the length
    // limit; changed is called when the text changed. False when no keyboard is open.
    bool typeText(const std::string& text);
    // Removes the last code point.
    bool deleteBackward();
    // The return key: the keyboard closes, ended, then return.
    bool pressReturn();
    // The keyboard goes away without the return key: ended.
    bool closeKeyboard();

    // The label inside the box: placeholder, text or dots.
    LabelTTF* getLabel() const { return label_; }
    Scale9Sprite* getBackground() const { return normal_; }

    // UTF-8 helpers: each maximal invalid subpart counts as one code point (U+FFFD).
    static size_t codePointCount(const std::string& text);
    static std::string firstCodePoints(const std::string& text, size_t count);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

private:
    bool isTouchInside(const Touch* touch) const;
    void setPressed(bool on);
    void refreshLabel();
    void refreshBackgrounds();
    std::string filterForMode(const std::string& text) const;
    std::string limited(const std::string& text) const;
    void finishEditing(bool returnKey);

    std::string text_;
    std::string fontName_;
    float fontSize_ = 20.f;
    Color3B fontColor_ = Color3B::WHITE;
    std::string placeholder_;
    std::string placeholderFontName_;
    float placeholderFontSize_ = 20.f;
    Color3B placeholderColor_ = Color3B::GRAY;
    int maxLength_ = 0;
    EditBoxInputFlag inputFlag_ = kEditBoxInputFlagInitialCapsSentence;
    EditBoxInputMode inputMode_ = kEditBoxInputModeSingleLine;
    KeyboardReturnType returnType_ = kKeyboardReturnTypeDefault;
    EditBoxDelegate* delegate_ = nullptr;
    bool enabled_ = true;
    bool keyboardOpen_ = false;
    bool pressed_ = false;
    const Touch* touch_ = nullptr;
    LabelTTF* label_ = nullptr;
    Scale9Sprite* normal_ = nullptr;
    Scale9Sprite* pressedBg_ = nullptr;
    Scale9Sprite* disabledBg_ = nullptr;
};

}  // namespace engine
