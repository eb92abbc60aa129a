#pragma once
// A press on a card or row: it stays a tap only while the finger stays within the widget's cancel
// distance of where it went down, so lists scroll under their cards.

#include "engine/Types.h"

struct TapPress {
    bool pressed = false;
    engine::Point start;
    engine::Point last;

    void down(const engine::Point& p) {
        pressed = true;
        start = last = p;
    }
    // Follows the finger; lets go once it is `cancelDistance` or more from the start.
    void moveTo(const engine::Point& p, float cancelDistance) {
        if (!pressed) return;
        const engine::Point d = p - start;
        if (d.x * d.x + d.y * d.y >= cancelDistance * cancelDistance) {
            pressed = false;
            return;
        }
        last = p;
    }
    void release() { pressed = false; }
};
