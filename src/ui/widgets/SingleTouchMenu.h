#pragma once
// A menu for buttons inside scrolling lists: a targeted handler at priority 0 that does not
// swallow, so the list under it still gets the touch, and a press released more than 20 points
// from where it began (on either axis) is cancelled instead of firing.

#include <vector>

#include "engine/Menu.h"

class SingleTouchMenu : public engine::Menu {
public:
    static constexpr float kCancelDistance = 20.f;

    // Returned autoreleased; null when the menu cannot be initialised. Null items are skipped.
    static SingleTouchMenu* createWithArray(const std::vector<engine::MenuItem*>& items);
    static SingleTouchMenu* createWithItems(const std::vector<engine::MenuItem*>& items) {
        return createWithArray(items);
    }
    template <typename... Items>
    static SingleTouchMenu* create(engine::MenuItem* first, Items... rest) {
        return createWithArray(std::vector<engine::MenuItem*>{first, rest...});
    }

    const char* getTypeName() const override { return "SingleTouchMenu"; }

    void registerWithTouchDispatcher() override;
    // The priority stays 0 whatever is asked.
    void setTouchPriority(int priority) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Point m_ptStart;
    engine::Point m_ptEnd;
};
