#include "shop/StorePurchase.h"

// Waiting for the real-money purchases.
void StorePurchase::purchaseGem(int) {}
