#pragma once
// A node whose children are drawn only where its stencil is (or only where it is not, inverted).
// The stencil is a node held by the clipping node (retained, not a child) and placed in the
// clipping node's space: a Sprite (its rectangle; pixels under the alpha threshold would be cut
// away, which is recorded but not applied headless) or a DrawNode (the box of its shapes). The
// stencil follows the clipping node's enter and exit, so actions on it run.
//
// Headless, the draw pass records the stencil's rectangle in world space; clipRectForNode() tells
// what rectangle clips a node as of the last draw pass. Without a visible stencil the children are
// not drawn at all (all of them drawn when inverted).

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    // Returned autoreleased.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    const char* getTypeName() const override { return "ClippingNode"; }

    // Retains the new stencil and releases the old one; null for none.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    // Clamped to [0, 1]; 1 (the default) keeps the whole stencil rectangle.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit() override;

    // --- as of the last draw pass ---
    bool wasDrawn() const { return drawn_; }
    // False when there was no visible stencil.
    bool hadStencil() const { return clipValid_; }
    // The stencil's rectangle in world space (axis-aligned box of it).
    const Rect& getClipRectInWorld() const { return clipWorld_; }

    // The rectangle, in world space, that clipping ancestors of `node` (non-inverted clipping nodes
    // and scissor clip nodes) cut it to as of the last draw pass: the intersection of theirs, with
    // a zero size when they do not overlap. False when no such ancestor was drawn.
    static bool clipRectForNode(const Node* node, Rect* out);
    // Intersection of two rectangles; zero size at the overlap's corner when they do not overlap.
    static Rect intersect(const Rect& a, const Rect& b);

private:
    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
    bool drawn_ = false;
    bool clipValid_ = false;
    Rect clipWorld_;
};

}  // namespace engine
