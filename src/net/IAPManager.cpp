/*
 * Reports a store receipt to the server through HttpMgr, choosing the buy or the gift request by
 * the purchase index. RequestAuth works from its own index argument and does not read the one
 * payForProduct stored, and it leaves the loading overlay up until HideLoading is called.
 */
#include "net/IAPManager.h"

#include "core/Common.h"
#include "engine/Lifetime.h"
#include "net/HttpMgr.h"
#include "net/PurchaseReport.h"
#include "ui/widgets/LoadingMgr.h"

IAPManager* IAPManager::getInstance() {
    static IAPManager* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new IAPManager(); });
}

void IAPManager::payForProduct(const std::string&, int index) {
    LoadingMgr::getInstance()->ShowLoading(0, nullptr);
    m_nPurchaseIdx = index;
}

void IAPManager::HideLoading() { LoadingMgr::getInstance()->HideLoading(); }

void IAPManager::RequestAuth(int index, const std::string& receipt, const std::string& purchaseTime,
                             const std::string& orderId) {
    HttpMgr* http = HttpMgr::getInstance();
    if (index <= purchase::kLastOwnPurchase) {
        const std::string payload = Common::MakePurchasePayload(index, purchaseTime);
        http->CSCashBuyIAP(index, receipt, purchaseTime, payload, purchase::packageIndex(), orderId);
        return;
    }
    const int giftId = purchase::giftId(index);
    // The payload is built from the gift id, not the purchase index, so it matches the id the gift
    // request carries.
    const std::string payload = Common::MakePurchasePayload(giftId, purchaseTime);
    http->CSCashGiftIAP(giftId, receipt, purchaseTime, purchase::giftFriend(), payload, orderId);
}
