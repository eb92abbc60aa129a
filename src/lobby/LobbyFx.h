#pragma once
// Small animated pieces the lobby screens share: the tutorial's pointing finger and the looping
// sheet animations it and the text box's touch icon play.

#include "engine/Types.h"

namespace engine {
class Sprite;
}

namespace lobbyfx {

// "Images/finger_click.png" at `scale`, anchor (0, 1), playing the 5-frame "finger_click_" sheet at
// 0.2 s a frame for ever. Null without the picture (the animation alone may be missing).
engine::Sprite* makeTutorialFinger(float scale);

// Runs the `count` frames `prefix` of `plist` on `sprite` at `delay` a frame for ever; nothing when
// the frames are missing.
void loopSheet(engine::Sprite* sprite, const char* plist, const char* prefix, int count, float delay);

}  // namespace lobbyfx
