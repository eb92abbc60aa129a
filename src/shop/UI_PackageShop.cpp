#include "shop/UI_PackageShop.h"

UI_PackageShop* UI_PackageShop::createUI() { return nullptr; }
int UI_PackageShop::showUI(int) { return 0; }
