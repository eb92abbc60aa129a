#include "heroes/UI_SelectionSell.h"

UI_SelectionSell* UI_SelectionSell::create() { return nullptr; }
