// The native entry points. They call the server client's request builders, the one place where
// the platform layer reaches up into the game: the Java side has no other door into it.

#include "platform/NativeEntry.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "net/HttpMgr.h"
#include "net/PurchaseReport.h"

namespace {

constexpr int kLastOwnPurchase = purchase::kLastOwnPurchase;

std::string copyOf(JNIEnv* env, jstring text) { return platform::javaText(env, text); }

// Native calls may come from a Java thread: the game runs on the main thread only.
void onMainThread(std::function<void()> task) {
    engine::Director::getInstance()->performOnMainThread(std::move(task));
}

}  // namespace

int BuyGemData(int index, const std::string& signature, const std::string& purchaseData, const std::string&,
               long long purchaseTime) {
    // The Java side's third text is never sent: the payload proves the report to the server.
    if (index <= kLastOwnPurchase) {
        const std::string payload = Common::MakePurchasePayload(index, purchaseTime);
        HttpMgr::getInstance()->CSCashBuy(index, signature, purchaseData, payload, purchase::packageIndex());
    } else {
        const int giftId = purchase::giftId(index);
        const std::string payload = Common::MakePurchasePayload(giftId, purchaseTime);
        const std::string friendId = purchase::giftFriend();
        HttpMgr::getInstance()->CSCashGift(giftId, signature, purchaseData, friendId, payload);
    }
    return 0;
}

int ClearGemData(int index, const std::string& signature, const std::string& purchaseData,
                 const std::string& thirdText, long long purchaseTime) {
    GameDataMgr* data = GameDataMgr::getInstance();
    data->m_nPendingProduct = index;
    data->m_strPending1 = signature;
    data->m_strPending2 = purchaseData;
    // A gift keeps the Java side's third text: the lobby's report makes the gift payload itself.
    data->m_strPending3 =
        index <= kLastOwnPurchase ? Common::MakePurchasePayload(index, purchaseTime) : thirdText;
    data->m_llPendingValue = purchaseTime;
    // The package and the gift's friend of this purchase: what the shop has chosen by the time the
    // lobby reports it may be another purchase's.
    data->m_nPendingPackageIndex =
        index <= kLastOwnPurchase && data->m_bPackageBuy ? data->getPackageShopIndex() : 0;
    data->m_strPendingGiftFriend = index > kLastOwnPurchase ? data->getGiftFriendID() : std::string();
    data->m_bPendingPurchase = true;
    return 0;
}

int StartGoogleSignIn(const std::string& googleId) {
    GameDataMgr::getInstance()->m_strSocialID = googleId;
    HttpMgr::getInstance()->StartGoogleLogin();
    return 0;
}

int UnityAdsComplete(bool completed) {
    // Only a video the result screen's re-pick is waiting for earns a draw, and only once.
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (!completed || !gd->m_bRewardVideoPending) return 0;
    gd->m_bRewardVideoPending = false;
    HttpMgr::getInstance()->CSSelectReward(true);
    return 0;
}

int ClosedOfferWall() { return 0; }

extern "C" {

jint Java_com_vexlo_velquarion_jbt7_BuyGemData(JNIEnv* env, jclass, jint index, jstring signature,
                                               jstring purchaseData, jstring thirdText, jlong purchaseTime) {
    onMainThread([index, s = copyOf(env, signature), d = copyOf(env, purchaseData),
                  t = copyOf(env, thirdText),
                  time = static_cast<long long>(purchaseTime)] { BuyGemData(index, s, d, t, time); });
    return 0;
}

jint Java_com_vexlo_velquarion_jbt7_ClearGemData(JNIEnv* env, jclass, jint index, jstring signature,
                                                 jstring purchaseData, jstring thirdText,
                                                 jlong purchaseTime) {
    onMainThread([index, s = copyOf(env, signature), d = copyOf(env, purchaseData),
                  t = copyOf(env, thirdText),
                  time = static_cast<long long>(purchaseTime)] { ClearGemData(index, s, d, t, time); });
    return 0;
}

jint Java_com_vexlo_velquarion_jbt7_StartGoogleSignIn(JNIEnv* env, jclass, jstring googleId) {
    onMainThread([id = copyOf(env, googleId)] { StartGoogleSignIn(id); });
    return 0;
}

jint Java_com_vexlo_velquarion_jbt7_UnityAdsComplete(JNIEnv*, jclass, jboolean completed) {
    onMainThread([done = completed != 0] { UnityAdsComplete(done); });
    return 0;
}

jint Java_com_vexlo_velquarion_jbt7_ClosedOfferWall(JNIEnv*, jclass) { return ClosedOfferWall(); }

}  // extern "C"
