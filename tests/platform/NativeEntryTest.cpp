// The native entry points and the server client's Java wrappers: what a purchase report posts, what
// a stored purchase keeps, the rewarded-video result, and the Java calls with and without their
// methods.

#include <gtest/gtest.h>

#include <string>

#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/UserDefault.h"
#include "net/HttpMgr.h"
#include "platform/JniHelper.h"
#include "platform/NativeEntry.h"
#include "support/EngineHarness.h"
#include "support/RecordingTransport.h"
#include "support/Vectors.h"
#include "ui/widgets/LoadingMgr.h"

using platform::JavaValue;
using platform::JniHelper;
using vqtest::RecordingTransport;

namespace {

// Calls the native entry functions and HttpMgr's Java wrappers and checks the posted requests, the
// stored purchase or the log of Java calls. The plain functions act at once, while the Java_
// exports copy their arguments and leave the work for the next frame. NativeFixture sets the salt,
// account, gift id and friend that purchase reports read, so it has to be built before any report
// is sent. Requests are numbered in sending order, so each index in a test depends on all the
// sends before it.
struct NativeFixture {
    vqtest::EngineHarness h;
    RecordingTransport t;
    NativeFixture() {
        AppConfig::set(AppConfig::kCipherKey, "TestKey-16-bytes");
        AppConfig::set(AppConfig::kCipherIv, "TestIV--16-bytes");
        // The vector row in the cashbuy test is picked by this exact salt, so changing it here
        // alone leaves that test without a row.
        AppConfig::set(AppConfig::kPurchaseSalt, "TestSalt1234");
        platform::registerJavaSurface();
        HttpMgr::getInstance()->m_nAccountID = 42;
        GameDataMgr* data = GameDataMgr::getInstance();
        data->initShopBuyGift();
        // Gift offers count up from this id: store index 11 reports 3001 and index 20 reports
        // 3010.
        data->setShopBuyGift(3001);
        data->setGiftFriendID("friend-7");
    }
    // A body that does not parse marks the test as failed but does not stop it; the caller then
    // gets an empty object, whose members read as defaults.
    json::Document body(size_t i) const {
        json::Document doc;
        EXPECT_TRUE(json::parse(doc, t.plainBodyAt(i)));
        return doc;
    }
};

}  // namespace

TEST(NativeEntry, OwnPurchasesReportCashbuyWithTheSaltedPayload) {
    NativeFixture f;
    // The fourth argument must have no effect: the body below holds a payload computed from the
    // index, the time and the salt, and java-third-text appears nowhere.
    BuyGemData(10, "sig", "data", "java-third-text", 0);
    ASSERT_EQ(f.t.size(), 1u);
    EXPECT_EQ(f.t.tagAt(0), "cashbuy");
    // The payload matches the independent vector of index 10, time 0 and this salt.
    std::string vectorPayload;
    for (const auto& row : vqtest::readVectors("purchase_payload.tsv"))
        if (row.size() >= 4 && row[0] == "10" && row[1] == "0" && row[2] == "TestSalt1234")
            vectorPayload = row[3];
    // Stops the test when no row matches, so the body is never compared against an empty payload.
    ASSERT_FALSE(vectorPayload.empty());
    EXPECT_EQ(f.t.plainBodyAt(0),
              "{\n    \"accountid\": 42,\n    \"cashid\": 10,\n    \"signature\": \"sig\",\n"
              "    \"purchasedata\": \"data\",\n    \"payload\": \"" +
                  vectorPayload + "\",\n    \"packageidx\": 0\n}");
    // A purchase outside a package posts packageidx 0 and leaves no stored index behind.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("packageBuy_Index"));

    // A package purchase sends (and stores) the package index.
    GameDataMgr::getInstance()->m_bPackageBuy = true;
    GameDataMgr::getInstance()->setPackageShopIndex(3);
    // The time does not fit in 32 bits, so cutting it short anywhere on the way would change the
    // payload.
    BuyGemData(2, "s", "d", "", 1766836800123LL);
    const json::Document doc = f.body(1);
    EXPECT_EQ(json::getInt(doc, "packageidx"), 3);
    // Comparing with the function itself is enough here, because the vector above already fixes
    // its result independently.
    EXPECT_EQ(json::getString(doc, "payload"), Common::MakePurchasePayload(2, 1766836800123LL));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("packageBuy_Index"), 3);
}

TEST(NativeEntry, GiftPurchasesReportCashgiftForTheChosenFriend) {
    NativeFixture f;
    struct Case {
        int index;
        int giftId;
    };
    // The id is 3001 plus the index minus 11, so 15 gives 3005 and 20 gives 3010. Index 21 lies
    // past the ten offers and gets the first id, 3001, instead of 3011.
    const Case cases[] = {{11, 3001}, {20, 3010}, {21, 3001}, {15, 3005}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].index);
        BuyGemData(cases[i].index, "sig", "data", "java-third-text", 99);
        ASSERT_EQ(f.t.size(), i + 1);
        EXPECT_EQ(f.t.tagAt(i), "cashgift");
        const json::Document doc = f.body(i);
        EXPECT_EQ(json::getInt(doc, "cashid"), cases[i].giftId);
        EXPECT_EQ(json::getString(doc, "friendid"), "friend-7");
        // The payload is computed from the gift id, not from the store index: for index 20 it
        // covers 3010.
        EXPECT_EQ(json::getString(doc, "payload"), Common::MakePurchasePayload(cases[i].giftId, 99));
        EXPECT_EQ(f.t.plainBodyAt(i).find("java-third-text"), std::string::npos);
    }
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("gift_friend"), "friend-7");
}

TEST(NativeEntry, StoredPurchasesWaitForTheLobbyAndHideTheOverlay) {
    NativeFixture f;
    GameDataMgr* data = GameDataMgr::getInstance();
    // Only stores the purchase; the request count checked further down stays at 0.
    ClearGemData(4, "sig", "data", "third", 555);
    EXPECT_TRUE(data->m_bPendingPurchase);
    EXPECT_EQ(data->m_nPendingProduct, 4);
    EXPECT_EQ(data->m_strPending1, "sig");
    EXPECT_EQ(data->m_strPending2, "data");
    // For an own purchase the text passed in is replaced by the computed payload.
    EXPECT_EQ(data->m_strPending3, Common::MakePurchasePayload(4, 555));
    EXPECT_EQ(data->m_llPendingValue, 555);
    // There is one slot for a stored purchase, so this call overwrites the one before.
    ClearGemData(12, "sig", "data", "third", 556);
    EXPECT_EQ(data->m_strPending3, "third");  // a gift keeps the Java side's text
    EXPECT_EQ(f.t.size(), 0u);

    f.h.runLayer(engine::Layer::create());
    HttpMgr::getInstance()->SendRequest("{}", "questlist");
    // The purchase is still pending at this point, and the request leaves the overlay count at 0
    // although a layer is running.
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
}

TEST(NativeEntry, RewardedVideoSignInAndOfferWall) {
    NativeFixture f;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A finished video earns a re-pick only while the result screen waits for one.
    UnityAdsComplete(false);
    ClosedOfferWall();
    UnityAdsComplete(true);
    EXPECT_EQ(f.t.size(), 0u);
    gd->m_bRewardVideoPending = true;
    // A video that was not finished sends nothing and leaves the flag set, so a later finished one
    // still earns the re-pick.
    UnityAdsComplete(false);
    EXPECT_EQ(f.t.size(), 0u);
    EXPECT_TRUE(gd->m_bRewardVideoPending);
    UnityAdsComplete(true);
    ASSERT_EQ(f.t.size(), 1u);
    EXPECT_EQ(f.t.tagAt(0), "selectreward");
    EXPECT_EQ(f.t.plainBodyAt(0), "{\n    \"accountid\": 42,\n    \"ads\": 1\n}");
    // Once: a second report of the same video sends nothing.
    EXPECT_FALSE(gd->m_bRewardVideoPending);
    UnityAdsComplete(true);
    EXPECT_EQ(f.t.size(), 1u);
    StartGoogleSignIn("google-123");
    EXPECT_EQ(GameDataMgr::getInstance()->m_strSocialID, "google-123");
    ASSERT_EQ(f.t.size(), 2u);

    // The exported names take the JNI arguments, copy the texts (released before they return) and
    // hand the call to the main thread: nothing happens before the next frame.
    gd->m_bRewardVideoPending = true;
    JNIEnv* env = platform::desktopJniEnv();
    // The signature contains a three-byte UTF-8 character, which must arrive unchanged in the
    // posted body.
    platform::JavaString sig("s-\xe2\x82\xac"), data("d"), google("google-456");
    EXPECT_EQ(Java_com_vexlo_velquarion_jbt7_UnityAdsComplete(env, nullptr, 1), 0);
    // The third text is null, and the purchase is still reported.
    EXPECT_EQ(Java_com_vexlo_velquarion_jbt7_BuyGemData(env, nullptr, 1, sig.get(), data.get(), nullptr, 5),
              0);
    EXPECT_EQ(Java_com_vexlo_velquarion_jbt7_StartGoogleSignIn(env, nullptr, google.get()), 0);
    // The null environment affects the texts only: the index 12 and the value 7 still arrive, as
    // the last checks show.
    EXPECT_EQ(
        Java_com_vexlo_velquarion_jbt7_ClearGemData(nullptr, nullptr, 12, sig.get(), data.get(), nullptr, 7),
        0);
    EXPECT_EQ(Java_com_vexlo_velquarion_jbt7_ClosedOfferWall(env, nullptr), 0);
    // Checked before the frame runs, so the copies are released by the exports themselves and the
    // queued work does not depend on the Java strings.
    EXPECT_EQ(platform::openUtfCopies(), 0);
    EXPECT_EQ(f.t.size(), 2u);
    // One frame runs all five queued calls in the order they were made. ClearGemData and
    // ClosedOfferWall post nothing, so only three tags are added to the two already there.
    f.h.step();
    // Off the boot scene a Google sign-in asks the server which account it belongs to.
    EXPECT_EQ(f.t.tags(), (std::vector<std::string>{"selectreward", "checksocial", "selectreward", "cashbuy",
                                                    "checksocial"}));
    EXPECT_EQ(GameDataMgr::getInstance()->m_strSocialID, "google-456");
    // Index 3 is the cashbuy request in the tag list above.
    const json::Document buy = f.body(3);
    EXPECT_EQ(json::getString(buy, "signature"), "s-\xe2\x82\xac");
    EXPECT_EQ(json::getString(buy, "purchasedata"), "d");
    // Without an environment the texts read as empty.
    EXPECT_TRUE(gd->m_bPendingPurchase);
    EXPECT_EQ(gd->m_nPendingProduct, 12);
    EXPECT_EQ(gd->m_strPending1, "");
    EXPECT_EQ(gd->m_llPendingValue, 7);
}

TEST(NativeEntry, JavaWrappersCallTheirMethodsAndSurviveMissingOnes) {
    // Uses the bare harness because NativeFixture would register the Java methods, and the first
    // half needs them absent.
    vqtest::EngineHarness h;
    HttpMgr* http = HttpMgr::getInstance();
    JniHelper* jni = JniHelper::getInstance();
    int ended = 0;
    http->setAppEnd([&] { ++ended; });

    // Nothing registered: every wrapper does nothing, answers false or 0, and the app still ends.
    EXPECT_EQ(http->AdbrixFirst("LoginComplete"), 0);
    EXPECT_FALSE(http->CheckUnityAds());
    http->OpenMarketBrowser(nullptr);
    // The app ends even though the OpenMarket method could not be found.
    EXPECT_EQ(ended, 1);
    for (const auto& call : jni->calls()) EXPECT_FALSE(call.found) << call.method;

    platform::registerJavaSurface();
    // Removes the failed calls of the first half, so that entry i of the log lines up with row i
    // of the table below.
    jni->clearCalls();
    jni->setAnswer("CheckUnityAds", JavaValue::ofBool(true));
    EXPECT_EQ(http->AdbrixFirst("LoginComplete"), 1);
    http->AdbrixRetention("ComeBack");
    http->AdbrixBuy("Buy_3_40");
    http->UnlockAchieve(12);
    http->UpdateScore(4294967295u);
    http->ShowLeaderBoard();
    http->ShowAchievement();
    http->ShowOfferWall();
    EXPECT_TRUE(http->CheckUnityAds());
    http->ShowUnityAds();
    http->OpenMarketBrowser(nullptr);
    EXPECT_EQ(ended, 2);
    struct Expected {
        const char* method;
        const char* signature;
        std::vector<JavaValue> args;
    };
    const Expected expected[] = {
        {"adbrixfirst", "(Ljava/lang/String;)V", {JavaValue::ofString("LoginComplete")}},
        {"adbrixretention", "(Ljava/lang/String;)V", {JavaValue::ofString("ComeBack")}},
        {"adbrixbuy", "(Ljava/lang/String;)V", {JavaValue::ofString("Buy_3_40")}},
        {"UnlockAchieve", "(I)V", {JavaValue::ofInt(12)}},
        {"UpdateScore", "(J)V", {JavaValue::ofLong(4294967295LL)}},  // widened, not sign-extended
        {"DisplayLeader", "()V", {}},
        {"DisplayAchieve", "()V", {}},
        {"ShowOfferWall", "()V", {}},
        {"CheckUnityAds", "()Z", {}},
        {"ShowUnityAds", "()V", {}},
        {"OpenMarket", "()V", {}},
    };
    // The exact count also catches a wrapper that makes an extra Java call, and being fatal it
    // keeps the loop from reading past the end of the log.
    ASSERT_EQ(jni->calls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& call = jni->calls()[i];
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(call.className, platform::kJavaClass);
        EXPECT_EQ(call.method, expected[i].method);
        EXPECT_EQ(call.signature, expected[i].signature);
        EXPECT_EQ(call.args, expected[i].args);
        EXPECT_TRUE(call.found);
    }
}
