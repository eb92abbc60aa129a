// Members of the server client nothing in the game calls: the receipt-based purchase reports and
// their replies, the token check, the mobile event report, and the earlier messenger callbacks.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/UserDefault.h"
#include "net/HttpMgr.h"
#include "net/IAPManager.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "platform/MessageBox.h"
#include "platform/SavedLogin.h"
#include "support/LoopbackServer.h"
#include "support/RecordingTransport.h"
#include "support/Vectors.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

// Each test calls one group of HttpMgr or IAPManager methods directly and checks what left the
// client or what changed locally. Where a RecordingTransport is declared, requests are kept in
// sending order, and the same index reads a body back and feeds a reply to it. The inputs live in
// shared state such as GameDataMgr and AppConfig, so a test sets them before the call that reads
// them. The mobile event test instead talks to a loopback HTTP server and has to step frames until
// its request arrives.
GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// A vector row: index, time, salt, payload.
std::vector<std::string> vectorRow(const std::string& index) {
    for (const auto& row : vqtest::readVectors("purchase_payload.tsv"))
        if (row.size() == 4 && row[0] == index) return row;
    return {};
}

}  // namespace

TEST(UnreachedPaths, ReceiptPurchasesReportLikeTheStoreAndRunTheCashHandlers) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    platform::registerJavaSurface();
    f.http->m_nAccountID = 42;
    IAPManager* iap = IAPManager::getInstance();
    EXPECT_TRUE(iap->Init());

    // Salt, time and expected payload must come from the same row: own[2] goes into the config,
    // own[1] is passed as the purchase time and own[3] is what the body must contain.
    const auto own = vectorRow("1");
    ASSERT_EQ(own.size(), 4u);
    AppConfig::set(AppConfig::kPurchaseSalt, own[2]);
    gd()->m_bPackageBuy = true;
    gd()->setPackageShopIndex(3);
    // The quote inside the receipt checks escaping: rcpt"1 has to appear in the JSON body as
    // rcpt\"1.
    iap->RequestAuth(1, "rcpt\"1", own[1], "ord-1");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.tagAt(0), "cashbuyios");
    EXPECT_EQ(t.plainBodyAt(0),
              "{\n    \"accountid\": 42,\n    \"cashid\": 1,\n    \"receipt\": \"rcpt\\\"1\",\n"
              "    \"purchasetime\": \"" +
                  own[1] + "\",\n    \"payload\": \"" + own[3] +
                  "\",\n    \"packageidx\": 3,\n    \"orderid\": \"ord-1\"\n}");
    // The package index is also stored locally, not only posted.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("packageBuy_Index", 0), 3);

    // A gift pack: the eleventh index is the first gift offer's id.
    const auto gift = vectorRow("11");
    ASSERT_EQ(gift.size(), 4u);
    AppConfig::set(AppConfig::kPurchaseSalt, gift[2]);
    // The first gift id is set to 11 so that the reported cashid is 11 too, the id this vector row
    // was computed for.
    gd()->setShopBuyGift(11);
    gd()->setGiftFriendID("friend-7");
    // m_bPackageBuy is still true here, yet the gift body has no packageidx; it carries the
    // friend's id instead.
    iap->RequestAuth(11, "r", gift[1], "ord-2");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.tagAt(1), "cashgiftios");
    EXPECT_EQ(t.plainBodyAt(1),
              "{\n    \"accountid\": 42,\n    \"cashid\": 11,\n    \"receipt\": \"r\",\n"
              "    \"purchasetime\": \"" +
                  gift[1] + "\",\n    \"friendid\": \"friend-7\",\n    \"payload\": \"" + gift[3] +
                  "\",\n    \"orderid\": \"ord-2\"\n}");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("gift_friend", ""), "friend-7");

    // Their replies are the cash handlers': the store hears the outcome.
    platform::JniHelper::getInstance()->clearCalls();
    t.reply(0, R"({"returncode":-1})");
    t.reply(1, R"({"returncode":-9})");
    const auto told = platform::JniHelper::getInstance()->callsOf("onCompletePurchase");
    // One call per reply: both refusal codes, -1 for the purchase and -9 for the gift, reach the
    // store.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].args, std::vector{platform::JavaValue::ofBool(false)});
    EXPECT_EQ(f.overlay(), 0);
}

TEST(UnreachedPaths, ThePurchaseOverlayIsReleasedByHideLoading) {
    netkit::Fixture f;
    // The call both remembers the index and raises the overlay count to 1. No purchase answer
    // arrives in this test, so HideLoading alone brings the count back to 0.
    IAPManager::getInstance()->payForProduct("gem_1", 4);
    EXPECT_EQ(IAPManager::getInstance()->getPurchaseIdx(), 4);
    EXPECT_EQ(f.overlay(), 1);
    IAPManager::getInstance()->HideLoading();
    EXPECT_EQ(f.overlay(), 0);
}

TEST(UnreachedPaths, TheTokenCheckPassesOnStatusZeroOnly) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    f.http->CSTokenCheck("tok", "user-1", "1.2.9");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.plainBodyAt(0),
              "{\n    \"token\": \"tok\",\n    \"userid\": \"user-1\",\n    \"sdkver\": \"1.2.9\"\n}");

    // Without a boot scene the reply touches nothing.
    t.reply(0, R"({"status":3})");
    EXPECT_EQ(f.popupCount(), 0);

    // The failure popup is added to the boot layer, so the layer has to be in the scene and handed
    // to HttpMgr before the next replies.
    LoadingLayer* boot = LoadingLayer::create();
    ASSERT_NE(boot, nullptr);
    f.screen->addChild(boot);
    f.http->setLoadingLayer(boot);
    auto popups = [&] {
        int n = 0;
        // The comparison yields 0 or 1, so n counts the direct children that carry the popup tag.
        for (engine::Node* c : boot->getChildren()) n += c->getTag() == CustomPopup::kTag;
        return n;
    };
    // Each call sends a new request and answers that newest one. Request 0 was answered above, so
    // the first use replies to index 1.
    auto answer = [&](const std::string& reply) {
        f.http->CSTokenCheck("tok", "user-1", "1.2.9");
        t.reply(t.size() - 1, reply);
    };
    answer(R"({"status":0})");
    EXPECT_EQ(popups(), 0);
    // A missing status is no pass.
    answer(R"({"returncode":1})");
    EXPECT_EQ(popups(), 1);
    answer(R"({"status":-1})");
    // The popup from the previous answer is still on the layer, so the count goes from 1 to 2. The
    // assertion is fatal because the next lines use a popup pointer.
    ASSERT_EQ(popups(), 2);
    EXPECT_TRUE(f.h.showsText(f.popup(boot), "카카오계정 인증실패"));
    f.h.tapNode(f.popup(boot)->getOkItem());
    EXPECT_EQ(f.ended, 1);
}

TEST(UnreachedPaths, TheMobileEventPostsItsFormOnlyWhenConfigured) {
    netkit::Fixture f;
    vqtest::LoopbackServer endpoint;
    endpoint.post("/event/2014/10/in.vexlo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<R><RESULT>0</RESULT></R>", "text/xml");
    });
    ASSERT_TRUE(endpoint.start());
    gd()->m_strUserID = "u&1";
    gd()->m_strPhoneNumber = "010-1234-5678";
    gd()->m_strDeviceID = "dev 9";
    gd()->m_strServerTime = "2026-12-27 10:00:00";

    // Unset: nothing goes out.
    f.http->sendMobileEvent();
    // Now the address is set but the salt is not, and the call must still send nothing.
    AppConfig::set(AppConfig::kEventUrl, endpoint.url(""));
    f.http->sendMobileEvent();
    // Clearing the address leaves the salt alone in place, the third combination. Only the fourth
    // call, with both set, may reach the server.
    AppConfig::set(AppConfig::kEventUrl, "");
    AppConfig::set(AppConfig::kEventSalt, "EventSalt-20-chars!!");
    f.http->sendMobileEvent();
    AppConfig::set(AppConfig::kEventUrl, endpoint.url(""));
    f.http->sendMobileEvent();
    // The request travels over a real socket, so the test polls every 5 ms and steps a frame each
    // time. The deadline turns a request that never arrives into a failed size check instead of a
    // hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (endpoint.requestCount() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        f.h.step();
    }
    for (int i = 0; i < 10; ++i) f.h.step();  // the completion reads the answer and changes nothing
    const auto seen = endpoint.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The key is made from the raw values joined by bars, with the salt appended straight after
    // the time. Form encoding applies to the body only: u&1 stays as it is here but is posted as
    // u%261, and the space in "dev 9" is posted as a plus sign.
    const std::string key =
        Common::MakePayload("kelvor|u&1|010-1234-5678|dev 9|2026-12-27 10:00:00EventSalt-20-chars!!");
    EXPECT_EQ(seen[0].body,
              "Gamecode=kelvor&Kakaono=u%261&Phoneno=010-1234-5678&Diviceno=dev+9&Ctkey=2026-12-27+"
              "10:00:00&Rtkey=" +
                  key);
    EXPECT_EQ(key.size(), 64u);
}

TEST(UnreachedPaths, EarlierMessengerCallbacks) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    engine::UserDefault* ud = engine::UserDefault::getInstance();

    // The argument decides whether a request goes out: true sends nothing, false posts
    // deleteaccount.
    f.http->onAuthComplete_UnRegister(true);
    EXPECT_EQ(t.size(), 0u);
    f.http->onAuthComplete_UnRegister(false);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.tagAt(0), "deleteaccount");

    // Both keys get values that differ from their reset state. The reads below pass the opposite
    // defaults, true and -1, so the test passes only if false and 0 were really written, not if
    // the keys were just removed.
    ud->setBoolForKey("tutorial_creature_strengthen", true);
    ud->setIntegerForKey("last_play_stage", 1005);
    ASSERT_TRUE(platform::writeSavedLogin("user", "pw", 1));
    f.http->onUnregisterComplete();
    EXPECT_FALSE(ud->getBoolForKey("tutorial_creature_strengthen", true));
    EXPECT_EQ(ud->getIntegerForKey("last_play_stage", -1), 0);
    platform::SavedLogin kept;
    EXPECT_FALSE(platform::readSavedLogin(kept));

    f.http->onUnregisterErrorComplete("-500", "unregister failed");
    f.http->onAuthErrorComplete("-1", "auth failed");
    const auto& boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "onUnregisterErrorComplete");
    EXPECT_EQ(boxes[0].text, "unregister failed");
    EXPECT_EQ(boxes[1].title, "onAuthErrorComplete");

    // The forced login saves the account through the boot scene, when there is one.
    f.http->m_strAccountPassword = "secret";
    // No boot layer is set yet, so the request count stays at 1.
    f.http->callbackForceLogin(nullptr);
    EXPECT_EQ(t.size(), 1u);
    LoadingLayer* boot = LoadingLayer::create();
    ASSERT_NE(boot, nullptr);
    f.screen->addChild(boot);
    f.http->setLoadingLayer(boot);
    // The saved login takes its id from here and its password from m_strAccountPassword, so both
    // must be set before the callback runs.
    gd()->m_strUserID = "user-9";
    f.http->callbackForceLogin(nullptr);
    f.http->callbackRejectLogin(nullptr);
    ASSERT_TRUE(platform::readSavedLogin(kept));
    EXPECT_EQ(kept.userId, "user-9");
    EXPECT_EQ(kept.password, "secret");
    // The first tag is left from the unregister step; once the boot layer exists exactly two more
    // requests follow, gettime before login.
    EXPECT_EQ(t.tags(), (std::vector<std::string>{"deleteaccount", "gettime", "login"}));
}
