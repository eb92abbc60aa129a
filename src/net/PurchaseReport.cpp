/*
 * Derives the package, gift and friend values of a purchase report from GameDataMgr, writing the
 * package index and the friend to UserDefault on the way.
 */
#include "net/PurchaseReport.h"

#include "core/GameDataMgr.h"
#include "engine/UserDefault.h"

namespace purchase {

int packageIndex() {
    GameDataMgr* data = GameDataMgr::getInstance();
    // Returning here leaves an earlier "packageBuy_Index" setting as it was.
    if (!data->m_bPackageBuy) return 0;
    const int index = data->getPackageShopIndex();
    engine::UserDefault::getInstance()->setIntegerForKey("packageBuy_Index", index);
    return index;
}

// Index 11 adds 0 to the first offer's id, 20 adds 9, and 21 wraps round to 0.
int giftId(int index) { return (index - 1) % 10 + GameDataMgr::getInstance()->getShopBuyGift(0); }

std::string giftFriend() {
    const std::string friendId = GameDataMgr::getInstance()->getGiftFriendID();
    engine::UserDefault::getInstance()->setStringForKey("gift_friend", friendId);
    return friendId;
}

}  // namespace purchase
