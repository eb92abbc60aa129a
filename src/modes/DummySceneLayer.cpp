#include "modes/DummySceneLayer.h"

engine::Scene* DummySceneLayer::scene() { return nullptr; }
