#include "battle/scene/InGameAutoModeLayer.h"

void InGameAutoModeLayer::updateCoolTime(int seq, float duration, float percent) {
    (void)seq, (void)duration, (void)percent;
}

void InGameAutoModeLayer::maxCoolTime(int seq) { (void)seq; }

void InGameAutoModeLayer::initCoolTime(int seq) { (void)seq; }
