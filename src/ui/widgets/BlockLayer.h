#pragma once
// A full-screen dimming layer: its back picture ("Images/popup/back.png") is the one item of an
// ordinary menu (priority -128) at z -1, so it swallows the touches that land on it. The picture
// stays fixed on the screen wherever the layer is moved or added. Base class of the modal result
// and event screens; a tap on the picture calls click_BackImage().

#include <string>

#include "engine/Layer.h"

namespace engine {
class Menu;
}

class BlockLayer : public engine::Layer {
public:
    static constexpr const char* kBackImage = "Images/popup/back.png";

    // Returned autoreleased; null when initialisation fails. A missing picture leaves the layer
    // without its menu (it then blocks nothing).
    static BlockLayer* create();
    bool init() override;

    const char* getTypeName() const override { return "BlockLayer"; }

    // Replaces the back picture (placed at the layer's origin).
    void changeBackMenu(const std::string& imagePath);
    void clickBackImage(engine::Ref* sender);
    // Called when the back picture is tapped; nothing here.
    virtual void click_BackImage() {}

    // The back picture keeps its lower-left corner at the world origin.
    void setPosition(const engine::Point& p) override;
    using engine::Node::setPosition;
    void setParent(engine::Node* parent) override;

    engine::Menu* getBackMenu() const { return m_pBackMenu; }

private:
    engine::Menu* makeBackMenu(const std::string& imagePath);

    engine::Menu* m_pBackMenu = nullptr;  // a child, not retained separately
};

// A BlockLayer whose back-picture tap calls a stored selector on a stored target, with the layer
// as sender.
class clickBlockLayer : public BlockLayer {
public:
    static clickBlockLayer* createUI();

    const char* getTypeName() const override { return "clickBlockLayer"; }

    // The target is not retained; it must outlive the layer or be cleared.
    void setClickFunc(engine::Ref* target, engine::SEL_MenuHandler selector);
    void click_BackImage() override;

private:
    engine::WeakRef<> m_pTarget;  // nothing once it is gone
    engine::SEL_MenuHandler m_pSelector = nullptr;
};
