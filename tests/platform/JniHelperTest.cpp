/*
 * Checks how JniHelper resolves, answers and logs Java calls. A call is looked up by class, name
 * and signature and is logged whether or not it is found; the return value tells if it was found,
 * while the answer goes to the out parameter. Methods, answers, hooks and the log all belong to
 * one shared instance, and the second test needs it to start with nothing registered.
 */
#include <gtest/gtest.h>

#include "platform/JniHelper.h"

using platform::JavaValue;
using platform::JniHelper;

TEST(JniHelper, RecordsCallsAndAnswersFromTheScript) {
    platform::registerJavaSurface();
    JniHelper* j = JniHelper::getInstance();
    // Starts as true so that the false checked below must have been written by the call.
    bool ready = true;
    EXPECT_TRUE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_FALSE(ready);  // the surface's default answer
    // Answers are set by method name alone and replace the default given at registration.
    j->setAnswer("CheckUnityAds", JavaValue::ofBool(true));
    EXPECT_TRUE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_TRUE(ready);

    j->setAnswer("getDeviceId", JavaValue::ofString("dev-1"));
    std::string id;
    EXPECT_TRUE(j->callStaticStringMethod(platform::kJavaClass, "getDeviceId", "()Ljava/lang/String;", &id));
    EXPECT_EQ(id, "dev-1");

    EXPECT_TRUE(j->callStaticVoidMethod(platform::kJavaClass, "adbrixfirst", "(Ljava/lang/String;)V",
                                        {JavaValue::ofString("LoginComplete")}));
    const auto calls = j->callsOf("adbrixfirst");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_TRUE(calls[0].found);
    EXPECT_EQ(calls[0].args, (std::vector<JavaValue>{JavaValue::ofString("LoginComplete")}));
}

TEST(JniHelper, MethodsExistOnlyWithTheirRegisteredSignature) {
    JniHelper* j = JniHelper::getInstance();
    bool ready = true;
    // Nothing registered yet: not found, default answer, but still recorded.
    EXPECT_FALSE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_FALSE(ready);
    ASSERT_EQ(j->callsOf("CheckUnityAds").size(), 1u);
    EXPECT_FALSE(j->callsOf("CheckUnityAds")[0].found);

    // The last argument is the default answer, so this method returns true without a setAnswer
    // call.
    j->registerStaticMethod(platform::kJavaClass, "CheckUnityAds", "()Z", JavaValue::ofBool(true));
    EXPECT_TRUE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_TRUE(ready);
    // Same name, other signature or other class: a different method.
    EXPECT_FALSE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()I", &ready));
    EXPECT_FALSE(j->callStaticBooleanMethod("some/other/Class", "CheckUnityAds", "()Z", &ready));
    // The last successful call left true here, so a call that finds no method overwrites the out
    // value with false.
    EXPECT_FALSE(ready);

    int hooked = 0;
    j->setHook("CheckUnityAds", [&](const platform::JavaCall&) { ++hooked; });
    // Removal takes no signature. The hook set just before outlives it: it stays silent while the
    // method is gone and runs once after registerJavaSurface brings the method back.
    j->unregisterStaticMethod(platform::kJavaClass, "CheckUnityAds");
    EXPECT_FALSE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_EQ(hooked, 0);  // hooks run only for methods that exist
    platform::registerJavaSurface();
    EXPECT_TRUE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_EQ(hooked, 1);
}
