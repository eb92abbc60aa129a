#pragma once
// The event keys of a mode (its entry tickets, at most five) with the clock to the next refill:
// five empty-key icons with full-key icons over them and a countdown label, on one node of a
// screen's background. Each screen that shows the keys owns one display as a member; the nodes
// belong to the background, so the display lives no longer than the screen that owns both.

#include <string>

#include "engine/Types.h"

namespace engine {
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine

// The pictures and the countdown place of one mode's keys.
struct EventKeyStyle {
    const char* fullIcon;
    const char* emptyIcon;
    engine::Point countdownAt;  // on the display's node
};

// The tower's keys and the PvP mode's swords.
extern const EventKeyStyle kExt1KeyStyle;
extern const EventKeyStyle kExt2KeyStyle;

// The countdown text: "MAX" from five keys, else minutes and seconds as "%02d:%02d" (minutes not
// capped at 99). A negative time reads as 00:00.
std::string eventKeyCountdown(int keys, int seconds);

class EventKeyDisplay {
public:
    static constexpr int kMaxKeys = 5;

    // Builds the display on `background` with its node at `origin`, then shows keys and seconds.
    // Nothing for a null background. A later build replaces what the display pointed at (the
    // screen rebuilt its background).
    void build(engine::Node* background, const engine::Point& origin, const EventKeyStyle& style, int keys,
               int seconds);
    // Full icons for min(keys, 5) (none for a negative count), redrawn only when the count changed;
    // the countdown every time.
    void show(int keys, int seconds);

    engine::Node* getNode() const { return m_pNode; }
    engine::LabelTTF* getCountdown() const { return m_pCountdown; }
    engine::Sprite* getFullIcon(int i) const { return i >= 0 && i < kMaxKeys ? m_pFull[i] : nullptr; }
    int getShownKeys() const { return m_nShownKeys; }

private:
    engine::Node* m_pNode = nullptr;
    engine::Sprite* m_pFull[kMaxKeys] = {};
    engine::LabelTTF* m_pCountdown = nullptr;
    int m_nShownKeys = 0;
};
