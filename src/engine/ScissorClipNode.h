#pragma once
// A node that clips its subtree with the view's scissor rectangle: while its children are drawn,
// GLView's scissor is its clip rectangle ((0, 0) to the clip size in its own space, as an
// axis-aligned box in world points), intersected with a scissor already on; afterwards the
// previous scissor state (on or off, and its rectangle) is restored. Without a view nothing is set
// but the rectangle is still recorded.

#include "engine/Node.h"

namespace engine {

class ScissorClipNode : public Node {
public:
    // Returned autoreleased; negative sizes count as 0.
    static ScissorClipNode* create(const Size& clipSize);
    const char* getTypeName() const override { return "ScissorClipNode"; }

    void setClipSize(const Size& size);
    const Size& getClipSize() const { return clipSize_; }

    void visit() override;

    // The scissor its children were drawn with in the last draw pass (world points).
    bool wasDrawn() const { return drawn_; }
    const Rect& getLastScissorRect() const { return lastScissor_; }

private:
    Size clipSize_;
    bool drawn_ = false;
    Rect lastScissor_;
};

}  // namespace engine
