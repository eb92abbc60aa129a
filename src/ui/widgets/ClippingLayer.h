#pragma once
// A layer that draws its children cut to a rectangle with the view's scissor: from its own origin
// in world points, the clip size wide and high. The first draw after a clip size is set multiplies
// it by the scales of all ancestors (not the layer's own), once. Nested clipping layers draw only
// where both rectangles overlap; when they do not overlap the outer rectangle alone cuts. Rotation
// is not taken into account. The mask sprite it is made from only gives the size and is drawn like
// any other child.

#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class ClippingLayer : public engine::Layer {
public:
    // Clip size = the sprite's bounding box + 1 each way; the sprite is added anchored at (0, 0)
    // at (0, 0). Null for a null sprite. Returned autoreleased.
    static ClippingLayer* create(engine::Sprite* sprite);
    // The given clip size; the sprite, when given, is added as above.
    static ClippingLayer* create(const engine::Size& size, engine::Sprite* sprite);

    const char* getTypeName() const override { return "ClippingLayer"; }

    void setClipArea(float width, float height);
    const engine::Size& getClipArea() const { return m_clipSize; }
    void addSprite(engine::Sprite* sprite);
    engine::Sprite* getSprite() const { return m_pSprite; }

    void visit() override;

    // The scissor its children were drawn with in the last draw pass (world points).
    bool wasDrawn() const { return m_bDrawn; }
    const engine::Rect& getLastClipRect() const { return m_lastClip; }

private:
    ClippingLayer() = default;
    bool initLayer();

    engine::Size m_clipSize{10.f, 10.f};
    bool m_bPendingScale = false;
    engine::Sprite* m_pSprite = nullptr;  // a child, not retained separately
    bool m_bDrawn = false;
    engine::Rect m_lastClip;
};
