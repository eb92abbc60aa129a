#pragma once
// The one modal message box: 1 OK, 2 OK and Cancel, 3 notice, 4 code entry. Added to the given
// parent at z INT_MAX - 2 with tag 9999 and a targeted touch handler at INT_MIN that swallows every
// touch, so it takes touches before the loading overlay and every menu. The box is centred on the
// screen wherever the parent sits. Its buttons are hit-tested by the popup itself; a release over a
// button runs that button's selector and then closes the popup (effect 20). The back key (while the
// popup is the newest panel on top) runs the Cancel of a two-button popup and closes it, closes a
// code entry without its OK, and does nothing to the other types.

#include <climits>
#include <string>

#include "engine/EditBox.h"
#include "engine/Layer.h"

namespace engine {
class LabelTTF;
class MenuItem;
class MenuItemImage;
}  // namespace engine

class CustomPopup : public engine::Layer, public engine::EditBoxDelegate {
public:
    static constexpr int kTag = 9999;
    static constexpr int kZOrder = INT_MAX - 2;
    static constexpr int kTouchPriority = INT_MIN;
    static constexpr int kCloseEffect = 20;
    static constexpr int kCodeMaxLength = 25;

    // Shows a popup on `parent` (nothing for a null parent or a type outside 1..4). Empty texts
    // mean: the default background, no body text, no icon. `userData` goes on the OK item when
    // non-null; `target` defaults to the parent. Returns the popup (owned by its parent) or null.
    static CustomPopup* Create_Popup(engine::Node* parent, engine::SEL_MenuHandler okSelector,
                                     engine::SEL_MenuHandler cancelSelector, void* userData, int type,
                                     const std::string& background, const std::string& text,
                                     const std::string& icon, engine::Ref* target);

    // The internal factory: `container` holds the box's pictures and buttons; mode 4 adds the
    // code-entry box. Returned autoreleased, already on `parent`; null on failure.
    static CustomPopup* create(engine::Node* parent, engine::Node* container, engine::MenuItem* okItem,
                               engine::MenuItem* cancelItem, int mode);
    bool initWithTarget(engine::Node* parent, engine::Node* container, engine::MenuItem* okItem,
                        engine::MenuItem* cancelItem, int mode);

    const char* getTypeName() const override { return "CustomPopup"; }

    // Closes the popup (effect 20), once.
    void destroyPopup();
    // Closes, without calling them, every popup inside `screen` and every popup of the running
    // scene whose buttons call it: a screen's exit takes its questions with it, and a kept screen
    // starts its next visit without the last one's.
    static void closeAllOf(engine::Node* screen);
    // Back on this popup leaves it open and does nothing (a question that must be answered).
    void ignoreBackKey();
    engine::EditBox* MakeEditBox(const engine::Point& position, const engine::Size& size,
                                 engine::Node* container);
    // Stores the entered text and shows it in the box's label.
    void SetStrEditName(const std::string& text);

    engine::EditBox* getEditBox() const { return m_pEditBox; }
    const std::string& getEnteredText() const { return m_strEdit; }
    engine::MenuItem* getOkItem() const { return m_pOkItem; }
    engine::MenuItem* getCancelItem() const { return m_pCancelItem; }
    bool isReady() const { return m_bReady; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    ~CustomPopup() override;

private:
    CustomPopup() = default;
    engine::MenuItem* itemAt(const engine::Point& world) const;
    void onBackKey();
    void close(bool withEffect);
    void select(engine::MenuItem* item);

    engine::EditBox* m_pEditBox = nullptr;  // a descendant, null unless mode 4
    std::string m_strEdit;
    engine::LabelTTF* m_pEditLabel = nullptr;  // shows the entered text inside the box
    engine::MenuItem* m_pOkItem = nullptr;     // descendants; either may be null
    engine::MenuItem* m_pCancelItem = nullptr;
    engine::MenuItem* m_pSelectedItem = nullptr;  // retained while a finger is on it
    bool m_bReady = false;
    engine::WeakRef<> m_pCallee;  // whom the buttons call
};
