/*
 * Keeps a list of shapes in call order and measures the area they cover, without rendering
 * anything. The draw calls append records with cleaned sizes, and the bounds are worked out from
 * the whole list on every query, so clearing the list needs no other reset.
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

DrawNode* DrawNode::create() {
    auto* n = new DrawNode();
    n->autorelease();
    return n;
}

namespace {
// NaN, infinite and negative sizes become 0, so they can't spread into the bounds.
float nonNegative(float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; }
}  // namespace

void DrawNode::drawDot(const Point& position, float radius, const Color4F& color) {
    Shape s;
    s.kind = Shape::Kind::Dot;
    s.points = {position};
    s.radius = nonNegative(radius);
    s.fill = color;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    Shape s;
    s.kind = Shape::Kind::Segment;
    s.points = {from, to};
    s.radius = nonNegative(radius);
    s.fill = color;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawPolygon(const Point* vertices, unsigned count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!vertices || count < 3) return;
    Shape s;
    s.kind = Shape::Kind::Polygon;
    // The vertices are copied, which lets drawSolidRect pass an array local to itself.
    s.points.assign(vertices, vertices + count);
    s.fill = fill;
    s.borderWidth = nonNegative(borderWidth);
    s.border = border;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    // Corners go round the perimeter: (0,0) to (4,3) gives (0,0), (4,0), (4,3), (0,3).
    const Point v[4] = {origin, Point(destination.x, origin.y), destination, Point(origin.x, destination.y)};
    drawPolygon(v, 4, color, 0.f, Color4F());
}

Rect DrawNode::getDrawnBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Shape& s : shapes_) {
        const float grow = s.kind == Shape::Kind::Polygon ? s.borderWidth : s.radius;
        for (const Point& p : s.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            // The first finite point sets the box; merging it with the zeros above would pull the
            // origin in. A dot at (10,5) with radius 2 gives Rect(8,3,4,4).
            if (!any) {
                minX = p.x - grow, maxX = p.x + grow, minY = p.y - grow, maxY = p.y + grow;
                any = true;
                continue;
            }
            minX = std::min(minX, p.x - grow);
            maxX = std::max(maxX, p.x + grow);
            minY = std::min(minY, p.y - grow);
            maxY = std::max(maxY, p.y + grow);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

}  // namespace engine
