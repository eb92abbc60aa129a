/*
 * Keeps a ratio and an offset beside each child and works out the child's position from them and
 * the node's own position. An entry is made after the base class has added the child and dropped
 * before the base class removes it. Placement overwrites the child's position, so a value set on
 * the child directly lasts only until the next one.
 */
#include "engine/ParallaxNode.h"

#include <algorithm>

namespace engine {

ParallaxNode* ParallaxNode::create() {
    auto* n = new ParallaxNode();
    n->autorelease();
    return n;
}

void ParallaxNode::addChild(Node* child, int zOrder, const Point& ratio, const Point& offset) {
    if (!child || child == this || child->getParent()) return;
    // The qualified call bypasses this class's own override, which would add a second entry.
    Node::addChild(child, zOrder, child->getTag());
    // An enter hook may have removed the child again.
    if (child->getParent() != this) return;
    entries_.push_back(Entry{child, ratio, offset});
    place(entries_.back());
}

void ParallaxNode::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this || child->getParent()) return;
    const Point offset = child->getPosition();
    Node::addChild(child, zOrder, tag);
    if (child->getParent() != this) return;
    entries_.push_back(Entry{child, Point(1.f, 1.f), offset});
    place(entries_.back());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.child == child; }),
        entries_.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Cleared here because the base loop calls detachChild(), not removeChild().
    entries_.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void ParallaxNode::setPosition(const Point& p) {
    Node::setPosition(p);
    placeAll();
}

void ParallaxNode::visit() {
    placeAll();
    Node::visit();
}

void ParallaxNode::place(const Entry& e) const {
    // In an unscaled node at x 100, ratio 0.5 and offset 20 give -30, which is 70 in the parent's
    // space.
    e.child->setPosition(Point(e.offset.x + getPosition().x * (e.ratio.x - 1.f),
                               e.offset.y + getPosition().y * (e.ratio.y - 1.f)));
}

void ParallaxNode::placeAll() {
    // Entries only ever name current children: removal paths drop them first.
    for (const Entry& e : entries_) place(e);
}

// A null `ratio` merely tests for membership.
bool ParallaxNode::getParallaxRatio(const Node* child, Point* ratio) const {
    for (const Entry& e : entries_)
        if (e.child == child) {
            if (ratio) *ratio = e.ratio;
            return true;
        }
    return false;
}

bool ParallaxNode::getPositionOffset(const Node* child, Point* offset) const {
    for (const Entry& e : entries_)
        if (e.child == child) {
            if (offset) *offset = e.offset;
            return true;
        }
    return false;
}

}  // namespace engine
