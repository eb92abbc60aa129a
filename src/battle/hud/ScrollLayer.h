#pragma once
// An endlessly scrolling decorative strip: three copies of one picture side by side, moved one
// picture width per cycle, the copy that ran off wrapped to the other end. Direction 0 runs to the
// left, 1 to the right.

#include <string>

#include "engine/Layer.h"

namespace engine {
class Sprite;
}

enum eSCROLL_DIRECTION : int {
    eSCROLL_DIRECTION_LEFT = 0,
    eSCROLL_DIRECTION_RIGHT = 1,
};

class ScrollLayer : public engine::Layer {
public:
    // Null when the picture cannot be had. Returned autoreleased.
    static ScrollLayer* createScollSprite(const std::string& image, int direction);
    ~ScrollLayer() override = default;
    const char* getTypeName() const override { return "ScrollLayer"; }

    void animateScroll(float cycle);
    float getStep() const { return m_fStep; }
    engine::Sprite* getSprite(int i) const { return i >= 0 && i < 3 ? m_pSprite[i] : nullptr; }

private:
    ScrollLayer() = default;
    bool createSprite(const std::string& image, int direction);
    void scrollStep();

    int m_nDirection = eSCROLL_DIRECTION_LEFT;
    engine::Sprite* m_pSprite[3] = {};
    float m_fStep = 0.f;
    float m_fDuration = 0.f;
};
