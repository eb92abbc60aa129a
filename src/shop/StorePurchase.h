#pragma once
// The hand-over of a real-money product number to the phone's store. Only the member the two-tab
// shop calls, with an empty body; see docs/pending.md.

class StorePurchase {
public:
    // Starts the store purchase of `product`; callers clear the package-purchase flag first.
    static void purchaseGem(int product);
};
