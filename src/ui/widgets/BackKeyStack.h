#pragma once
// The back key acts on what is on top. Modal panels (message boxes, a screen's own confirm, the
// battle's options panel, screens placed over the lobby) put themselves here when they open; while
// one is in the running scene the newest takes the key before any screen rule. Panels are held
// weakly: one that is gone or off the running scene is skipped and forgotten.

#include <functional>

#include "engine/Node.h"

namespace engine {
class MenuItem;
}

namespace backkey {

// What the key does to a panel: an empty action takes the key and does nothing.
using Action = std::function<void()>;

// Puts `panel` on top (again, when it is there already, with the new action).
void push(engine::Node* panel, Action action);
// A panel whose back is its Cancel button: the key taps it when it is shown and enabled.
void pushCancel(engine::Node* panel, engine::MenuItem* cancel);
// A panel that ignores the key (it waits for its own buttons).
inline void pushIgnoring(engine::Node* panel) { push(panel, nullptr); }
// The newest live panel in the running scene takes the key; true when there was one.
bool dispatch();
// Whether a live panel is in the running scene (for tests and the lobby's own checks).
bool hasPanel();

}  // namespace backkey
