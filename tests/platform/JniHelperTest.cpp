#include <gtest/gtest.h>

#include "platform/JniHelper.h"

using platform::JavaValue;
using platform::JniHelper;

TEST(JniHelper, RecordsCallsAndAnswersFromTheScript) {
    JniHelper* j = JniHelper::getInstance();
    bool ready = true;
    EXPECT_TRUE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_FALSE(ready);  // no scripted answer: false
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
    EXPECT_EQ(calls[0].args, (std::vector<JavaValue>{JavaValue::ofString("LoginComplete")}));
}

TEST(JniHelper, MissingMethodsAnswerNothing) {
    JniHelper* j = JniHelper::getInstance();
    j->setAnswer("CheckUnityAds", JavaValue::ofBool(true));
    j->setMissing("CheckUnityAds");
    bool ready = true;
    EXPECT_FALSE(j->callStaticBooleanMethod(platform::kJavaClass, "CheckUnityAds", "()Z", &ready));
    EXPECT_FALSE(ready);
    EXPECT_FALSE(j->callStaticVoidMethod("some/other/Class", "OpenMarket", "()V"));
    int hooked = 0;
    j->setHook("OpenMarket", [&](const platform::JavaCall&) { ++hooked; });
    EXPECT_TRUE(j->callStaticVoidMethod(platform::kJavaClass, "OpenMarket", "()V"));
    EXPECT_EQ(hooked, 1);
}
