#include "modes/UIExt2Load.h"

UIExt2Load* UIExt2Load::create() { return nullptr; }
void UIExt2Load::ShowUI() {}
