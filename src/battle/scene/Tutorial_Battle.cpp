#include "battle/scene/Tutorial_Battle.h"

Tutorial_Battle* Tutorial_Battle::getInstance() {
    static Tutorial_Battle* instance = new Tutorial_Battle();
    return instance;
}

bool Tutorial_Battle::isActive() const { return false; }
