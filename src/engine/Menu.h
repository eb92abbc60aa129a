#pragma once
// A menu: a layer of MenuItem children with a targeted, swallowing touch handler (priority −128 by
// default). It answers a touch only while it and every ancestor are visible, it is enabled, and it is
// running in the running scene; otherwise the touch passes on. Items are hit-tested in child order;
// the first visible, enabled item under the finger wins. Press selects; moving off unselects, onto
// another item selects that one; release on the selected item activates it; a cancelled touch
// unselects. During the item's handler the menu, the item, the handler's target and every ancestor
// of the menu are held, so a screen may remove itself in its own button handler. The menu's origin starts at
// the centre of the window and it cascades opacity and colour to its items.

#include <cstddef>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;
    static constexpr float kDefaultPadding = 5.f;

    // All returned autoreleased. Null items are skipped.
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    template <typename... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }

    Menu() = default;
    ~Menu() override;
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    const char* getTypeName() const override { return "Menu"; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // Whether the menu takes touches now: enabled, running, visible with every ancestor, and in the
    // running scene. Tools that play the client pick their taps by it.
    bool isAnswering() const;
    // The item a finger is on now (null when none).
    MenuItem* getSelectedItem() const { return selectedItem_; }

    // Stacks the items top to bottom (or left to right) centred on the menu's origin, counting their
    // scaled sizes; the padding goes between items.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    void registerWithTouchDispatcher() override;
    void onExit() override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

private:
    MenuItem* itemForTouch(const Touch* touch) const;
    void setSelectedItem(MenuItem* item);
    void stopTracking();

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;  // retained while a finger is on it
    bool tracking_ = false;
};

}  // namespace engine
