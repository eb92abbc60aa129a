#pragma once
// The creature viewer of the development builds: a scene of its own holding this layer under the
// lobby's tag 10002. Only the boot scene's dormant developer button opens it; it shows nothing yet.
// Lookups of the lobby by that tag check the type, so the viewer is never taken for the lobby.

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class DeveloperMode : public engine::Layer {
public:
    static constexpr int kTag = 10002;

    // A new scene holding the viewer layer.
    static engine::Scene* scene();
    static DeveloperMode* create();
    const char* getTypeName() const override { return "DeveloperMode"; }
};
