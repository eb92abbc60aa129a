// The splash scene (waiting for the boot; see docs/pending.md).

#include "boot/LogoLayer.h"

engine::Scene* LogoLayer::scene() { return nullptr; }
