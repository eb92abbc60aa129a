#pragma once
// A node of simple shapes (dots, segments, polygons), recorded rather than drawn. Used as a
// rectangle stencil for clipping nodes; its drawn bounds are what it covers.

#include <vector>

#include "engine/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    struct Shape {
        enum class Kind { Dot, Segment, Polygon };
        Kind kind = Kind::Polygon;
        std::vector<Point> points;
        float radius = 0.f;  // dots and segments
        Color4F fill;
        float borderWidth = 0.f;
        Color4F border;
    };

    // Returned autoreleased.
    static DrawNode* create();
    const char* getTypeName() const override { return "DrawNode"; }

    void drawDot(const Point& position, float radius, const Color4F& color);
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    // Fewer than 3 points, or null, is ignored.
    void drawPolygon(const Point* vertices, unsigned count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const std::vector<Point>& vertices, const Color4F& fill, float borderWidth,
                     const Color4F& border) {
        drawPolygon(vertices.data(), static_cast<unsigned>(vertices.size()), fill, borderWidth, border);
    }
    // A filled axis-aligned rectangle between two corners.
    void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
    void clear() { shapes_.clear(); }

    const std::vector<Shape>& getShapes() const { return shapes_; }
    // The union of the shapes' boxes (radii and borders included) in the node's space; an empty
    // rectangle at the origin when nothing is drawn.
    Rect getDrawnBounds() const;

private:
    std::vector<Shape> shapes_;
};

}  // namespace engine
