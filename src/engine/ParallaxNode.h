#pragma once
// A node whose children move by their own ratio of its movement: a child added with ratio r and
// offset o sits, in the parallax node's parent space, at o + P x r, P being the parallax node's
// position. (Its position inside the node is o + P x (r - 1), so ratio (1, 1) moves with the
// node and ratio (0, 0) stays put.) Positions follow at once when the node moves through
// setPosition, and in every draw pass otherwise. Children added with the plain addChild forms get
// ratio (1, 1) and their current position as offset.

#include <vector>

#include "engine/Node.h"

namespace engine {

class ParallaxNode : public Node {
public:
    // Returned autoreleased.
    static ParallaxNode* create();
    const char* getTypeName() const override { return "ParallaxNode"; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, const Point& ratio, const Point& offset);
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setPosition(const Point& p) override;
    using Node::setPosition;
    void visit() override;

    // False when `child` was not added here.
    bool getParallaxRatio(const Node* child, Point* ratio) const;
    bool getPositionOffset(const Node* child, Point* offset) const;

private:
    struct Entry {
        Node* child;
        Point ratio;
        Point offset;
    };
    void place(const Entry& e) const;
    void placeAll();

    std::vector<Entry> entries_;
};

}  // namespace engine
