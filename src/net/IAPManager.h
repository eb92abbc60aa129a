#pragma once
// The receipt-based purchase confirmation: the store hands over a receipt, its purchase time as a
// text and an order id, and the report goes to the server as "cashbuyios" or "cashgiftios", whose
// replies run the cash-buy and cash-gift handlers. Nothing in the game creates it. A singleton,
// created on first use and never destroyed; main thread only.

#include <string>

class IAPManager {
public:
    static IAPManager* getInstance();
    virtual ~IAPManager() = default;
    virtual bool Init() { return true; }

    // Shows the loading overlay for the store's purchase and remembers the index.
    void payForProduct(const std::string& productId, int index);
    int getPurchaseIdx() const { return m_nPurchaseIdx; }
    // Releases one show of the overlay.
    void HideLoading();
    // Reports a receipt: index up to 10 buys for the player, a larger one is a gift pack. The
    // receipt is passed on unchanged and never logged.
    void RequestAuth(int index, const std::string& receipt, const std::string& purchaseTime,
                     const std::string& orderId);

private:
    IAPManager() = default;
    int m_nPurchaseIdx = 0;
};
