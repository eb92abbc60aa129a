#include "heroes/UI_Enchant.h"

UI_Enchant* UI_Enchant::create(int, int) { return nullptr; }
