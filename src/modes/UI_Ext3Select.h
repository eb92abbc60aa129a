#pragma once
// The soul dungeon's level select (lobby tab 21): three level panels; a tap stores the level (0, 1
// or 2) in the game state and opens the ready screen (tab 22). Sends nothing.

#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class UI_Ext3Select : public engine::Layer {
public:
    static constexpr int kTagLevelBase = 100;

    static UI_Ext3Select* create();
    const char* getTypeName() const override { return "UI_Ext3Select"; }

    void ShowUI();
    void ClickCloseBtn(engine::Ref* sender);
    void clickExt3Level(engine::Ref* sender);

    engine::Sprite* getBackground() const { return m_pBackground; }

private:
    UI_Ext3Select() = default;
    void setContents();
    void addPanel(int level);

    engine::Sprite* m_pBackground = nullptr;
};
