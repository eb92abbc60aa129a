#pragma once
// The splash scene's layer (tag 10001). Only what lower layers call so far; the boot fills it (see
// docs/pending.md).

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class LogoLayer : public engine::Layer {
public:
    static constexpr int kTag = 10001;

    // A new scene holding the splash layer; null until the splash is built.
    static engine::Scene* scene();
};
