/*
 * Runs sheet animations in an endless loop; makeTutorialFinger builds its sprite first and hands
 * it to loopSheet, whose early returns leave the sprite untouched, so missing frames cost only the
 * motion.
 */
#include "lobby/LobbyFx.h"

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace lobbyfx {

void loopSheet(Sprite* sprite, const char* plist, const char* prefix, int count, float delay) {
    if (!sprite) return;
    Animation* animation = CommonUI::animatebyplist(plist, prefix, count);
    if (!animation) return;
    animation->setDelayPerUnit(delay);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
}

Sprite* makeTutorialFinger(float scale) {
    Sprite* finger = Sprite::create("Images/finger_click.png");
    if (!finger) return nullptr;
    finger->setAnchorPoint(Point(0, 1));
    finger->setScale(scale);
    // Five frames at 0.2 s make one round last 1 s.
    loopSheet(finger, "Images/fx/finger_click/finger_click.plist", "finger_click_", 5, 0.2f);
    return finger;
}

}  // namespace lobbyfx
