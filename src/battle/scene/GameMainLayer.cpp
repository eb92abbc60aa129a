#include "battle/scene/GameMainLayer.h"

engine::Scene* GameMainLayer::scene() { return nullptr; }
