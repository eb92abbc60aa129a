/*
 * Both calls write the package flag before the product number goes to Java, because the store
 * answers later and the purchase is then reported by that flag; a refused package number changes
 * nothing.
 */
#include "shop/StorePurchase.h"

#include "core/GameDataMgr.h"
#include "platform/JniHelper.h"

namespace {

bool handOver(int product) {
    return platform::JniHelper::getInstance()->callStaticVoidMethod(
        platform::kJavaClass, "onPurchaseGem", "(I)V", {platform::JavaValue::ofInt(product)});
}

}  // namespace

bool StorePurchase::purchaseGem(int product) {
    GameDataMgr::getInstance()->m_bPackageBuy = false;
    return handOver(product);
}

bool StorePurchase::purchasePackage(int product) {
    // Above 10 the report would take it for a gift.
    if (product < 1 || product > kLastOwnProduct) return false;
    GameDataMgr::getInstance()->m_bPackageBuy = true;
    return handOver(product);
}
