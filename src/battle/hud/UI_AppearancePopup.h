#pragma once
// The banner announcing an arrival on the battlefield, a boss wave (style 0) or the friend's
// helper (style 1): a text picture between two endlessly scrolling strips over a dark backdrop.
// The battlefield adds it to the battle layer (z 17, tag 135) and starts it; when the text has run
// its course the backdrop and the strips go with it, and the empty banner waits for its parent.

#include <string>

#include "engine/Layer.h"

class ScrollLayer;
namespace engine {
class Sprite;
}

enum eAPPEARANCEPOPUP : int {
    eAPPEARANCEPOPUP_BOSS = 0,
    eAPPEARANCEPOPUP_HELP = 1,
};

class UI_AppearancePopup : public engine::Layer {
public:
    static constexpr int kShowSound = 66;

    // `baseName` is a picture path without its extension ("_01.png" text, "_02.png" strip); null
    // when a picture is missing or the name is not a plain path inside the assets. `unused` has no
    // effect. Returned autoreleased, hidden.
    static UI_AppearancePopup* createAppearancePopup(const std::string& baseName, int unused,
                                                     const engine::Point& textPos,
                                                     const engine::Point& backPos);
    ~UI_AppearancePopup() override;
    const char* getTypeName() const override { return "UI_AppearancePopup"; }

    void Animationstart(int style, float delay);
    void ani_BossType(float cycle, float delay);
    void ani_HelpType(float cycle, float delay);

    engine::Sprite* getTextSprite() const { return m_pTextSprite; }
    ScrollLayer* getUpperStrip() const { return m_pUpScroll; }
    ScrollLayer* getLowerStrip() const { return m_pDownScroll; }
    engine::Sprite* getBackdrop() const { return m_pBackdrop; }

private:
    UI_AppearancePopup() = default;
    bool createUI(const std::string& baseName, const engine::Point& textPos, const engine::Point& backPos);
    void showBanner();
    void textFinished();

    engine::Sprite* m_pTextSprite = nullptr;
    ScrollLayer* m_pUpScroll = nullptr;
    ScrollLayer* m_pDownScroll = nullptr;
    engine::Sprite* m_pBackdrop = nullptr;
};
