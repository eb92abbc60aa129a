// The world map's members of the fixed-layout map that nothing in the game calls.

#include <cmath>

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "lobby/ScrollWorldMap.h"

using namespace engine;

namespace {
constexpr const char* kRoadDot = "Images/lobby_ui/adv/road.png";
constexpr float kEaseTime = 0.5f;
}  // namespace

void ScrollWorldMap::makeWorldMapCloud() {}

void ScrollWorldMap::makeWorldMapRoad(Node* piece, const Point& point) {
    if (!piece) return;
    const float dx = point.x - m_ptRoadStart.x;
    const float dy = point.y - m_ptRoadStart.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The cast rounds down, so the last dot lands at or just short of `point`, not past it.
    const int dots = static_cast<int>(length / kRoadDotStep);
    // Less than two steps of distance draws no road. A zero length also leaves here, before the
    // loop would divide by it.
    if (dots < 2) return;
    for (int i = 1; i <= dots; ++i) {
        Sprite* dot = Sprite::create(kRoadDot);
        if (!dot) return;
        const float t = kRoadDotStep * static_cast<float>(i) / length;
        dot->setPosition(Point(m_ptRoadStart.x + dx * t, m_ptRoadStart.y + dy * t));
        piece->addChild(dot);
    }
}

void ScrollWorldMap::moveAccelerationScroll() {
    // A swipe without a duration has no speed.
    if (!(m_fTouchTime > 0.f)) return;
    // The pieces move against the sign of the stored swipe: 100 over 0.5 s gives -100 / 2.5 = -40.
    const float by = -m_ptSwipe.y / (m_fTouchTime * 5.f);
    // A tiny duration can push the quotient to infinity, which must not reach a node position.
    if (!std::isfinite(by)) return;
    for (Sprite* piece : m_pPiece)
        if (piece) piece->runAction(EaseOut::create(MoveBy::create(kEaseTime, Point(0, by)), 2.f));
}
