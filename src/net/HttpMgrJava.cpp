// The server client's wrappers of the Java side's static methods. Each method is looked up at every
// call; a missing one does nothing (and the answer reads false or 0).

#include "net/HttpMgr.h"
#include "platform/JniHelper.h"

using platform::JavaValue;
using platform::JniHelper;
using platform::kJavaClass;

namespace {

constexpr const char* kTextArg = "(Ljava/lang/String;)V";

bool callVoid(const char* method, const char* signature, std::vector<JavaValue> args = {}) {
    return JniHelper::getInstance()->callStaticVoidMethod(kJavaClass, method, signature, std::move(args));
}

}  // namespace

int HttpMgr::AdbrixFirst(const std::string& eventName) {
    return callVoid("adbrixfirst", kTextArg, {JavaValue::ofString(eventName)}) ? 1 : 0;
}

void HttpMgr::AdbrixRetention(const std::string& eventName) {
    callVoid("adbrixretention", kTextArg, {JavaValue::ofString(eventName)});
}

void HttpMgr::AdbrixBuy(const std::string& eventName) {
    callVoid("adbrixbuy", kTextArg, {JavaValue::ofString(eventName)});
}

void HttpMgr::UnlockAchieve(int achievement) {
    callVoid("UnlockAchieve", "(I)V", {JavaValue::ofInt(achievement)});
}

void HttpMgr::UpdateScore(unsigned score) {
    // Widened with a zero high half: a score above 2^31 stays positive on the Java side.
    callVoid("UpdateScore", "(J)V", {JavaValue::ofLong(static_cast<int64_t>(static_cast<uint64_t>(score)))});
}

void HttpMgr::ShowLeaderBoard() { callVoid("DisplayLeader", "()V"); }

void HttpMgr::ShowAchievement() { callVoid("DisplayAchieve", "()V"); }

void HttpMgr::ShowOfferWall() { callVoid("ShowOfferWall", "()V"); }

bool HttpMgr::CheckUnityAds() {
    bool ready = false;
    JniHelper::getInstance()->callStaticBooleanMethod(kJavaClass, "CheckUnityAds", "()Z", &ready);
    return ready;
}

void HttpMgr::ShowUnityAds() { callVoid("ShowUnityAds", "()V"); }

void HttpMgr::completePurchase(bool confirmed) {
    callVoid("onCompletePurchase", "(Z)V", {JavaValue::ofBool(confirmed)});
}

void HttpMgr::createBarcode(const std::string& pin) {
    callVoid("create_barcode", kTextArg, {JavaValue::ofString(pin)});
}
