#pragma once
// What the two purchase reports (the store's BuyGemData and the receipt-based IAPManager) share:
// which purchase index is the player's own, the package on offer and the gift pack's mapping.

#include <string>

namespace purchase {

// Indexes up to this one buy premium currency (or the package on offer); above are gift packs.
inline constexpr int kLastOwnPurchase = 10;

// The package being bought (0 for none): while the package-purchase flag is set, the shop's package
// index, also kept under the setting "packageBuy_Index".
int packageIndex();
// The gift offer of a gift pack: the first gift offer's id plus the pack's place among the ten.
int giftId(int index);
// The friend who receives the gift, also kept under the setting "gift_friend".
std::string giftFriend();

}  // namespace purchase
