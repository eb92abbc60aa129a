#pragma once
// The battle's pause popup: continue, back to the lobby, options. It freezes the whole game (the
// director is paused) and sits on a full-screen layer that swallows every touch, so while it is up
// only its own buttons (a menu ahead of the shield) react. The lobby and options buttons go to the
// battle layer it was shown on (stage, PvP or soul dungeon) through IBattleLayer. Without its
// background the popup still offers continue, so the game is never left paused without a way out.

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Types.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

// A full-screen layer that takes every touch at a priority ahead of the ordinary menus; the
// popups built on it put their own buttons one step further ahead.
class PauseTouchShield : public engine::Layer {
public:
    static constexpr int kPriority = engine::Menu::kDefaultTouchPriority - 2;
    static constexpr int kButtonPriority = kPriority - 1;

    static PauseTouchShield* create();
    bool init() override;
    const char* getTypeName() const override { return "PauseTouchShield"; }
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
};

class UIPlayPopup : public engine::Layer {
public:
    static constexpr int kTag = 138;
    static constexpr int kTagBackground = 11;
    static constexpr int kZ = 102;

    // Returned autoreleased; null when the layer cannot be made.
    static UIPlayPopup* createPopup();
    bool init() override;
    ~UIPlayPopup() override;
    const char* getTypeName() const override { return "UIPlayPopup"; }

    // Puts the popup on `layer` (a battle layer) around `centre` and pauses the director.
    void createUI(engine::Node* layer, const engine::Point& centre);
    // Continue: resumes the director and removes the popup.
    void exitMenu(engine::Ref* sender);
    void clickLobby(engine::Ref* sender);
    void clickOption(engine::Ref* sender);

    engine::Sprite* getBackground() const { return m_pBackground; }

private:
    UIPlayPopup() = default;
    engine::Menu* addButton(engine::Node* parent, int text, float x, float y,
                            engine::SEL_MenuHandler handler);

    engine::Sprite* m_pBackground = nullptr;  // child, tag 11
    engine::Node* m_pLayer = nullptr;         // the battle layer, our parent
};
