#pragma once
// The native entry points the Java side calls: purchase reports, the Google sign-in result, the
// rewarded-video result and the closed offer wall. The plain functions run on the main thread; the
// JNI-named exports copy their texts and hand the call to the main thread, since the Java side may
// call from any thread. Each returns 0.
//
// The purchase texts (signature, purchase data, payload) are passed to the server unchanged and are
// never logged.

#include <string>

// A finished store purchase, reported at once: index 1..10 (or below) buys premium currency (or the
// package on offer), a larger index is a gift pack for the chosen friend.
int BuyGemData(int index, const std::string& signature, const std::string& purchaseData,
               const std::string& thirdText, long long purchaseTime);
// A finished store purchase kept as the pending purchase until the lobby reports it.
int ClearGemData(int index, const std::string& signature, const std::string& purchaseData,
                 const std::string& thirdText, long long purchaseTime);
// The signed-in Google account id.
int StartGoogleSignIn(const std::string& googleId);
// A rewarded video ended; completed videos pay out the reward re-pick.
int UnityAdsComplete(bool completed);
int ClosedOfferWall();

// The exports under the Java class's native names. On the phone the JNI layer turns the Java texts
// into UTF-8 copies for the length of the call before it hands them here; `env` and `clazz` are not
// used.
extern "C" {
int Java_com_vexlo_velquarion_jbt7_BuyGemData(void* env, void* clazz, int index, const char* signature,
                                              const char* purchaseData, const char* thirdText,
                                              long long purchaseTime);
int Java_com_vexlo_velquarion_jbt7_ClearGemData(void* env, void* clazz, int index, const char* signature,
                                                const char* purchaseData, const char* thirdText,
                                                long long purchaseTime);
int Java_com_vexlo_velquarion_jbt7_StartGoogleSignIn(void* env, void* clazz, const char* googleId);
int Java_com_vexlo_velquarion_jbt7_UnityAdsComplete(void* env, void* clazz, bool completed);
int Java_com_vexlo_velquarion_jbt7_ClosedOfferWall(void* env, void* clazz);
}
