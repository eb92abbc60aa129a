/*
 * Answers a request for this layer's scene with null.
 */
#include "modes/GameGraveLayer.h"

engine::Scene* GameGraveLayer::scene() { return nullptr; }
