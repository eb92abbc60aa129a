#include "lobby/UI_Option.h"

engine::Node* UI_Option::setUIContents(const engine::Point&) { return nullptr; }
