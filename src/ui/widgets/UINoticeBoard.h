#pragma once
// A one-line text ticker: texts shown one at a time, each scrolling 2 points a frame from the
// right edge of a clipped strip to the left until it has left the strip, then the next one (in list
// order, or a random entry of the list). The random order draws from the board's own generator,
// seeded from an injectable clock when the ticker starts, so it never touches the battle's
// generator and tests can fix the order.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Random.h"

namespace engine {
class LabelTTF;
}
class ClippingLayer;

class UINoticeBoard : public engine::Layer {
public:
    static constexpr float kScrollPerFrame = 2.f;
    static constexpr float kFontSize = 20.f;

    // Seconds of the clock that seeds the random order; the wall clock by default.
    using ClockFunc = int64_t (*)();
    // Null puts the wall clock back.
    static void setClock(ClockFunc clock);

    static UINoticeBoard* create();
    bool init() override;

    const char* getTypeName() const override { return "UINoticeBoard"; }

    void setRandom(bool random) { m_bRandom = random; }
    // The strip width, applied to the clip at once when it exists.
    void setMaskWidth(float width);
    // Appends a text; the first text becomes the current one.
    void PushString(const std::string& text);
    // Shows a text now from the strip's right edge (pushing it first when the list is empty) and
    // starts the scroll tick.
    void setString(const std::string& text);

    size_t getCurrentIndex() const { return m_nCurrent; }
    bool isPlaying() const { return m_bPlaying; }
    float getMaskWidth() const { return m_fMaskWidth; }
    float getMaskHeight() const { return m_fMaskHeight; }
    engine::LabelTTF* getLabel() const { return m_pLabel; }
    ClippingLayer* getClippingLayer() const { return m_pClip; }

private:
    UINoticeBoard() = default;
    void scrollTick(float dt);

    std::vector<std::string> m_vecTexts;
    size_t m_nCurrent = 0;
    bool m_bRandom = false;
    bool m_bPlaying = false;
    float m_fMaskWidth = 0.f;
    float m_fMaskHeight = 0.f;
    float m_fTextWidth = 0.f;
    ClippingLayer* m_pClip = nullptr;      // a child
    engine::LabelTTF* m_pLabel = nullptr;  // a child of the clip
    engine::Random m_random;
};
