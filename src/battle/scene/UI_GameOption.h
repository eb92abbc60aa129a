#pragma once
// The battle's option panel: eight check boxes for the option flags and the two sound mutes, on a
// full-screen shield that swallows every other touch while the game is paused. Closing it hands
// the battle back to the battle layer in charge (by game mode) and removes the panel.

#include "engine/Sprite.h"

class UI_GameOption : public engine::Sprite {
public:
    static constexpr int kTagTick = 10;
    static constexpr int kBoxCount = 8;

    // Returned autoreleased; null when the panel image cannot be loaded.
    static UI_GameOption* createOption(const char* panelImage);
    // The battles' panel: the game picture, the eight captions (texts 13 to 20) and its controls.
    static UI_GameOption* createWithCaptions();
    // The pause popup's option button on a battle layer: the popup (tag 138) gives way to the
    // panel, centred at z 102; the director stays paused until the panel closes. Nothing without
    // the popup; the director resumes when the panel cannot be made.
    static void openFromPause(engine::Node* layer);
    // Whether the panel is open on `layer` (the back key then does nothing: the panel's close
    // button is the way out).
    static bool isOpenOn(const engine::Node* layer);
    ~UI_GameOption() override;
    const char* getTypeName() const override { return "UI_GameOption"; }

    // The close button and the eight check boxes.
    void setContentsUI();
    void initCheckBox(int box, const engine::Point& position);
    void clickCheck(engine::Ref* sender);
    void toggle_CheckBox(int box, engine::Node* tick);
    void clickCloseBtn(engine::Ref* sender);

    // The value a box shows: its option flag, or a mute for boxes 5 and 6.
    static bool boxValue(int box);

private:
    UI_GameOption() = default;
};
