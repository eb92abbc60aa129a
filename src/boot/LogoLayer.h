#pragma once
// The splash scene's layer (tag 10001): the platform splash for 3 s, the maker's logo for 3 s, then
// the boot scene. Its tag is not stored as the running-layer tag.

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class LogoLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 10001;

    // A new scene holding the splash layer; cannot fail short of memory.
    static engine::Scene* scene();
    const char* getTypeName() const override { return "LogoLayer"; }

    void showKakaoLogo();
    void showVexloLogo();
    void loadNextLayer();
};
