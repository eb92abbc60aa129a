/*
 * Defines the named colours and the longer transform operations: undoing a transform and bounding
 * a transformed rectangle.
 */
#include "engine/Types.h"

#include <algorithm>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};

AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane, such as a zero scale on one axis, has no inverse; the
    // caller gets identity and no other sign of it.
    if (det == 0.f) return identity();
    const float inv = 1.f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // With a = 2, d = 4, tx = 10 and b = c = 0, det is 8 and this gives -40 / 8 = -5, so x = 0.5 *
    // x' - 5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::applyRect(const Rect& r) const {
    // All four corners are needed, as a rotation can make any of them the extreme: a quarter turn
    // anticlockwise takes (0,0,2,1) to (-1,0,1,2).
    const Point p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                        apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
