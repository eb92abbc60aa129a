#pragma once
// The hand-over of a real-money product number to the phone's store ("onPurchaseGem"). The store
// answers later through the purchase natives (platform/NativeEntry.h), which report the purchase to
// the server; nothing here waits. Product numbers: 1..10 a pack (or the package on offer) for the
// player, 11 and up a gift pack for the friend chosen in the picker.

class StorePurchase {
public:
    static constexpr int kLastOwnProduct = 10;

    // A pack or a gift: clears the package-purchase flag first, so that a package given up in the
    // store is not reported with this purchase. False when the Java method is missing.
    static bool purchaseGem(int product);
    // The package on offer: sets the package-purchase flag (its report carries the package index)
    // and hands `product` over; only products 1..10, anything else hands nothing over and leaves the
    // flag alone.
    static bool purchasePackage(int product);
};
