/*
 * Works out this node's clip box in world space on each visible visit and makes it the view's
 * scissor while Node::visit runs, then puts back the state it found, so nested clip nodes unwind
 * like a stack.
 */
#include "engine/ScissorClipNode.h"

#include <algorithm>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/GLView.h"

namespace engine {

ScissorClipNode* ScissorClipNode::create(const Size& clipSize) {
    auto* n = new ScissorClipNode();
    n->setClipSize(clipSize);
    n->autorelease();
    return n;
}

void ScissorClipNode::setClipSize(const Size& size) {
    clipSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
}

void ScissorClipNode::visit() {
    // Leaves drawn_ and lastScissor_ as the last visible visit set them.
    if (!visible_) return;
    const AffineTransform world =
        parent_ ? parent_->getLastWorldTransform().concat(nodeToParentTransform()) : nodeToParentTransform();
    Rect clip = world.applyRect(Rect(0, 0, clipSize_.width, clipSize_.height));
    GLView* view = Director::getInstance()->getOpenGLView();
    const bool wasOn = view && view->isScissorEnabled();
    const Rect previous = view ? view->getScissorRect() : Rect();
    // With 0 to 100 already on, a clip of 50 to 200 narrows to 50 to 100.
    if (wasOn) clip = ClippingNode::intersect(previous, clip);
    drawn_ = true;
    lastScissor_ = clip;
    if (view) view->setScissorInPoints(clip);
    Node::visit();
    if (!view) return;
    if (wasOn)
        view->setScissorInPoints(previous);
    else
        view->disableScissor();
}

}  // namespace engine
