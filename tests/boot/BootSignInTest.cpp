// The Google sign-in of the boot against the loopback game server: the button asks Java to sign in,
// Java answers through the native entry point, and the boot goes on to the social check, the account
// fetch and the login.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "boot/AgreementLayer.h"
#include "boot/BootKit.h"
#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "platform/NativeEntry.h"
#include "platform/SavedLogin.h"
#include "support/GameServer.h"
#include "support/LoopbackServer.h"
#include "support/TableFixture.h"

using namespace std::chrono_literals;
using vqtest::GameServer;
using Reply = GameServer::Reply;

namespace {

// Drives the sign-in from the loading scene to the login and checks the requests in between, by
// tag order and exact body. The fixture scripts both outside parties: a Java hook that answers
// SignIn with "g-42", and server replies whose values turn up again in later requests. Replies are
// registered before the server starts, and the scene runs last. Frames have to be stepped for
// anything to move on, because answers and replies are taken up on the main thread.
constexpr const char* kLoginOk =
    R"({"returncode":1,"accountid":77,"userid":"srv-9","username":"Mika","stagedata":3,"today":"20260101",)"
    R"("inventorydata":[],"item":[{"id":1,"count":500}]})";

class BootSignIn : public bootkit::BootKit {
protected:
    // The base set-up comes first, because it registers the Java surface that the answer and the
    // hook below are set on.
    void SetUp() override {
        BootKit::SetUp();
        jni()->setAnswer("getDeviceId", platform::JavaValue::ofString("dev-1"));
        // Java answers the sign-in later and from a thread of its own, as on the phone.
        jni()->setHook("SignIn", [](const platform::JavaCall&) {
            // The join fixes the order: when the SignIn call returns, the other thread has already
            // handed over its answer, and a later frame acts on it.
            std::thread([] {
                Java_com_vexlo_velquarion_jbt7_StartGoogleSignIn(nullptr, nullptr, "g-42");
            }).join();
        });
        server.on("login", [](const GameServer::Request&) { return Reply::json(kLoginOk); });
        // No other reply carries this password, so pw9 in the login body and in the saved login
        // shows that it came from here.
        server.on("accountcreate", [](const GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"password":"pw9"})");
        });
    }

    // The server counts the login before the client has handled the reply, so the wait also needs
    // zero outstanding requests. A second login would make the count 2 and the wait would fail.
    bool loggedIn() {
        return stepUntil([&] { return server.count("login") == 1 && f.http->getOutstandingCount() == 0; });
    }
    // Cuts the list after the first login, so requests sent later cannot upset the comparison.
    // Without a login the whole list comes back.
    std::vector<std::string> tagsUpToLogin() const {
        std::vector<std::string> v;
        for (const auto& r : server.requests()) {
            v.push_back(r.tag);
            if (r.tag == "login") break;
        }
        return v;
    }
    // Reads the first request of the tag. An absent one gives an empty string, so the caller's
    // comparison fails instead of indexing an empty vector.
    std::string bodyOf(const char* tag) const {
        const auto r = server.requestsOf(tag);
        return r.empty() ? std::string() : r[0].body;
    }
};

}  // namespace

// The server already knows the Google account as srv-9, so the id from checksocial goes into
// accountcreate, login and the saved login, and the player is not asked for a name.
TEST_F(BootSignIn, GoogleButtonOfANewPlayerSignsInWithTheServersAccount) {
    server.on("checksocial", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"connected":1,"userid":"srv-9"})");
    });
    ASSERT_TRUE(server.start());
    f.h.runScene(LoadingLayer::scene());
    // boot() is null until the loading layer is in the running scene, so it is tested before the
    // panel is asked for.
    ASSERT_TRUE(stepUntil([&] { return boot() && boot()->getAgreement(); }));
    AgreementLayer* terms = boot()->getAgreement();
    terms->clickActive(terms->getCheckItem());
    terms->clickOkBtn(nullptr);
    ASSERT_NE(boot()->getGoogleMenu(), nullptr);
    // Accepting the terms must not start the sign-in by itself.
    EXPECT_TRUE(jni()->callsOf("SignIn").empty());

    auto* google = dynamic_cast<engine::MenuItem*>(boot()->getGoogleMenu()->getChildren().at(0));
    ASSERT_NE(google, nullptr);
    google->activate();
    const auto signIn = jni()->callsOf("SignIn");
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(signIn[0].className, platform::kJavaClass);
    EXPECT_EQ(signIn[0].signature, "()V");
    EXPECT_TRUE(signIn[0].found);
    // The answer waits for the main thread.
    EXPECT_EQ(GameDataMgr::getInstance()->m_strSocialID, "");
    // Nothing may be sent yet either, since the social check needs the id that is still waiting.
    EXPECT_EQ(f.http->getOutstandingCount(), 0u);
    f.h.step();
    EXPECT_EQ(GameDataMgr::getInstance()->m_strSocialID, "g-42");

    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(tagsUpToLogin(),
              (std::vector<std::string>{"checkversion", "checksocial", "accountcreate", "gettime", "login"}));
    EXPECT_EQ(bodyOf("checksocial"), "{\n    \"socialid\": \"g-42\"\n}");
    EXPECT_EQ(bodyOf("accountcreate"),
              "{\n    \"userid\": \"srv-9\",\n    \"username\": \"\",\n    \"authcode\": 1,\n"
              "    \"socialid\": \"g-42\"\n}");
    EXPECT_EQ(bodyOf("login"),
              "{\n    \"userid\": \"srv-9\",\n    \"password\": \"pw9\",\n    \"version\": 1,\n"
              "    \"kafriends\": []\n}");
    EXPECT_EQ(boot()->getEditBox(), nullptr);  // no name entry
    EXPECT_FALSE(boot()->getGoogleMenu()->isVisible());
    EXPECT_FALSE(boot()->getUUIDMenu()->isVisible());
    EXPECT_EQ(boot()->getLoginType(), 2);
    EXPECT_TRUE(GameDataMgr::getInstance()->m_bLinked);
    platform::SavedLogin saved;
    ASSERT_TRUE(platform::readSavedLogin(saved));
    EXPECT_EQ(saved.userId, "srv-9");
    EXPECT_EQ(saved.password, "pw9");
    EXPECT_EQ(saved.loginType, 2);
}

// The saved login takes the place of the terms and the button. Connection 0 leads to a new Google
// sign-in, and connected 0 names no user, so the saved id old-g is the one used in checkaccount
// and accountcreate.
TEST_F(BootSignIn, SavedGoogleLoginChecksTheConnectionThenTheAccountOfTheDevice) {
    ASSERT_TRUE(platform::writeSavedLogin("old-g", "pw", 2));
    server.on("checkconnection",
              [](const GameServer::Request&) { return Reply::json(R"({"returncode":1,"connection":0})"); });
    server.on("checksocial",
              [](const GameServer::Request&) { return Reply::json(R"({"returncode":1,"connected":0})"); });
    server.on("checkaccount", [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    ASSERT_TRUE(server.start());
    f.h.runScene(LoadingLayer::scene());
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(tagsUpToLogin(),
              (std::vector<std::string>{"checkversion", "checkconnection", "checksocial", "checkaccount",
                                        "accountcreate", "gettime", "login"}));
    // Java was asked once although the test tapped nothing.
    EXPECT_EQ(jni()->callsOf("SignIn").size(), 1u);
    EXPECT_EQ(bodyOf("checkconnection"), "{\n    \"userid\": \"old-g\"\n}");
    EXPECT_EQ(bodyOf("checksocial"), "{\n    \"socialid\": \"g-42\"\n}");
    EXPECT_EQ(bodyOf("checkaccount"), "{\n    \"userid\": \"old-g\"\n}");
    EXPECT_EQ(bodyOf("accountcreate"),
              "{\n    \"userid\": \"old-g\",\n    \"username\": \"\",\n    \"authcode\": 1,\n"
              "    \"socialid\": \"g-42\"\n}");
    EXPECT_EQ(boot()->getLoginType(), 2);
}

TEST_F(BootSignIn, UnansweredSignInKeepsTheButtonsAndANativeAnswerOffTheBootChecksTheSocialId) {
    // Takes away the fixture's hook, so the SignIn call below gets no answer.
    jni()->setHook("SignIn", nullptr);
    ASSERT_TRUE(server.start());
    f.h.runScene(LoadingLayer::scene());
    ASSERT_TRUE(stepUntil([&] { return boot() && boot()->getAgreement(); }));
    boot()->getAgreement()->clickActive(boot()->getAgreement()->getCheckItem());
    boot()->getAgreement()->clickOkBtn(nullptr);
    boot()->CallbackGoogleLogin(nullptr);
    // Half a second of frames gives a wrongly sent request the time to show up.
    f.h.advance(0.5f);
    EXPECT_EQ(server.count("checksocial"), 0u);
    EXPECT_TRUE(boot()->getGoogleMenu()->isVisible());
    EXPECT_TRUE(boot()->getUUIDMenu()->isVisible());

    // On another screen the server client checks the Google account itself.
    GameDataMgr::getInstance()->setRunningLayerTag(netkit::kScreenTag);
    // Called directly on the test's thread, past the JNI entry point the hook uses.
    StartGoogleSignIn("g-77");
    ASSERT_TRUE(stepUntil([&] { return server.count("checksocial") == 1; }));
    EXPECT_EQ(bodyOf("checksocial"), "{\n    \"socialid\": \"g-77\"\n}");
    // The type is still 0, so the boot did not take this answer as its own sign-in.
    EXPECT_EQ(boot()->getLoginType(), 0);
}
