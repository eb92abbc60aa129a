#pragma once
// Menu items: the buttons of a Menu. An item calls a target's member selector or a function object
// when activated; the target is held through a weak handle (screens own their menus): an item whose
// target is gone does nothing, and a live target is held for the length of the call, so a handler
// may remove its own screen. An item with no callback still
// claims its touch. Anchor (0.5, 0.5).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class LabelTTF;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    // Returned autoreleased.
    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(Callback callback);

    MenuItem();
    bool init() override;
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    bool initWithCallback(Callback callback);

    const char* getTypeName() const override { return "MenuItem"; }

    // Replaces any callback.
    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(Callback callback);
    bool hasCallback() const { return (target_.get() && selector_) || static_cast<bool>(callback_); }

    // Calls the callback with this item as sender, when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }

protected:
    // Calls the handler without the enabled check (toggles advance first, then call).
    void invokeCallback();

    WeakRef<> target_;
    SEL_MenuHandler selector_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing one of three nodes: normal, selected (falls back to normal) and disabled (falls
// back to normal). The nodes are children of the item; its content size is the normal node's.
class MenuItemSprite : public MenuItem {
public:
    // Null when `normal` is null. `selected` and `disabled` may be null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                              SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    const char* getTypeName() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // The image shown now.
    Node* getVisibleImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A MenuItemSprite of image files. Null when the normal image cannot be loaded; a selected or
// disabled image that cannot be loaded is left out (the normal image stands in).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);

    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Ref* target, SEL_MenuHandler selector);
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Callback callback);

    const char* getTypeName() const override { return "MenuItemImage"; }

private:
    bool loadImages(const std::string& normal, const std::string& selected, const std::string& disabled);
};

// An item showing a label node (a LabelTTF, or any node of text). Its content size is the label's.
// Disabled, the label takes the disabled colour (grey by default).
class MenuItemLabel : public MenuItem {
public:
    // Null when `label` is null.
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    static MenuItemLabel* create(Node* label, Callback callback);

    bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);
    bool initWithLabel(Node* label, Callback callback);

    const char* getTypeName() const override { return "MenuItemLabel"; }

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    // Sets the text of a LabelTTF label and takes its new size; ignored for other nodes.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void setEnabled(bool on) override;

private:
    void fitToLabel();

    Node* label_ = nullptr;
    Color3B disabledColor_ = Color3B(126, 126, 126);
    Color3B enabledColor_ = Color3B::WHITE;
};

// Cycles through sub-items: only the selected one is shown (as the only child); activating advances
// the index (wrapping) and then calls the callback, which reads the new index.
class MenuItemToggle : public MenuItem {
public:
    // Null items are skipped.
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector,
                                            const std::vector<MenuItem*>& items);
    static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    template <typename... Items>
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* first,
                                            Items... rest) {
        return createWithTarget(target, selector, std::vector<MenuItem*>{first, rest...});
    }
    template <typename... Items>
    static MenuItemToggle* createWithCallback(Callback callback, MenuItem* first, Items... rest) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{first, rest...});
    }

    bool initWithItems(const std::vector<MenuItem*>& items);

    const char* getTypeName() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
    // Out of range is ignored.
    void setSelectedIndex(size_t index);
    size_t getSelectedIndex() const { return selectedIndex_; }
    // Null when there are no sub-items.
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

    ~MenuItemToggle() override;

private:
    std::vector<MenuItem*> subItems_;  // retained
    size_t selectedIndex_ = 0;
};

}  // namespace engine
