#pragma once
// The native entry points the Java side calls: purchase reports, the Google sign-in result, the
// rewarded-video result and the closed offer wall. The plain functions run on the main thread; the
// JNI-named exports copy their texts and hand the call to the main thread, since the Java side may
// call from any thread. Each returns 0.
//
// The purchase texts (signature, purchase data, payload) are passed to the server unchanged and are
// never logged.

#include <string>

#include "platform/JniTypes.h"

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

// The exports under the Java class's native names, with the JNI signatures: each takes UTF-8 copies
// of the Java texts for the length of the call (a null environment or text reads as empty) and
// hands the call to the main thread. `clazz` is not used.
extern "C" {
JNIEXPORT jint JNICALL Java_com_vexlo_velquarion_jbt7_BuyGemData(JNIEnv* env, jclass clazz, jint index,
                                                                 jstring signature, jstring purchaseData,
                                                                 jstring thirdText, jlong purchaseTime);
JNIEXPORT jint JNICALL Java_com_vexlo_velquarion_jbt7_ClearGemData(JNIEnv* env, jclass clazz, jint index,
                                                                   jstring signature, jstring purchaseData,
                                                                   jstring thirdText, jlong purchaseTime);
JNIEXPORT jint JNICALL Java_com_vexlo_velquarion_jbt7_StartGoogleSignIn(JNIEnv* env, jclass clazz,
                                                                        jstring googleId);
JNIEXPORT jint JNICALL Java_com_vexlo_velquarion_jbt7_UnityAdsComplete(JNIEnv* env, jclass clazz,
                                                                       jboolean completed);
JNIEXPORT jint JNICALL Java_com_vexlo_velquarion_jbt7_ClosedOfferWall(JNIEnv* env, jclass clazz);
}
