/*
 * Keeps a stencil node in step with its clipping node and works out, during the draw pass, the
 * world rectangle that the stencil covers. Since the stencil is not a child, the enter, exit and
 * cleanup hooks forward to it by hand. visit() stores the rectangle, and clipRectForNode() later
 * combines the stored ones up a node's parent chain.
 */
#include "engine/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/DrawNode.h"
#include "engine/ScissorClipNode.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* n = new ClippingNode();
    n->setStencil(stencil);
    n->autorelease();
    return n;
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // The new stencil is retained before the old one is let go, in case the old one holds the last
    // other reference to it.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (running_) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->release();
    }
    stencil_ = stencil;
    // A stencil set while the node is running has missed the node's own enter hooks, so it gets
    // both here.
    if (stencil_ && running_) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // clamp would let NaN through, because its comparisons with NaN are false.
    alphaThreshold_ = std::isnan(threshold) ? 1.f : std::clamp(threshold, 0.f, 1.f);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // On the way out the stencil goes before the node, the reverse of the enter order.
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) {
        stencil_->cleanup();
        stencil_->dropRegistrationsRecursive();
    }
    Node::cleanup();
}

void ClippingNode::visit() {
    if (!visible_) return;
    drawn_ = true;
    // Past this check stencil_ is known to be non-null, which the code below relies on.
    clipValid_ = stencil_ && stencil_->isVisible();
    if (!clipValid_) {
        clipWorld_ = Rect();
        if (inverted_) Node::visit();
        return;
    }
    // The same world transform Node::visit is about to compute, needed for the stencil first.
    const AffineTransform world =
        parent_ ? parent_->getLastWorldTransform().concat(nodeToParentTransform()) : nodeToParentTransform();
    const auto* shapes = dynamic_cast<const DrawNode*>(stencil_);
    const Size& cs = stencil_->getContentSize();
    // A DrawNode is measured by what it has drawn, other stencils by their content size.
    const Rect local = shapes ? shapes->getDrawnBounds() : Rect(0, 0, cs.width, cs.height);
    clipWorld_ = world.concat(stencil_->nodeToParentTransform()).applyRect(local);
    Node::visit();
}

Rect ClippingNode::intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // For spans 0 to 10 and 20 to 30, x0 is 20 and x1 is 10; the width of -10 becomes 0.
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

bool ClippingNode::clipRectForNode(const Node* node, Rect* out) {
    bool any = false;
    Rect r;
    // The walk starts at the parent, so a clipping node is not cut by its own stencil.
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        Rect clip;
        if (const auto* c = dynamic_cast<const ClippingNode*>(p)) {
            if (!c->wasDrawn() || !c->hadStencil() || c->isInverted()) continue;
            clip = c->getClipRectInWorld();
        } else if (const auto* s = dynamic_cast<const ScissorClipNode*>(p)) {
            if (!s->wasDrawn()) continue;
            clip = s->getLastScissorRect();
        } else {
            continue;
        }
        // The first clip is taken as it is; intersecting it with the empty starting rectangle
        // would lose it.
        r = any ? intersect(r, clip) : clip;
        any = true;
    }
    if (any && out) *out = r;
    return any;
}

}  // namespace engine
