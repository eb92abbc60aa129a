// The Google-link and account-transfer messages: the bodies the server receives, and what each reply
// does with its return codes on the boot scene and on the lobby.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "boot/LoadingLayer.h"
#include "core/GameDataMgr.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "platform/SavedLogin.h"
#include "support/GameServer.h"
#include "support/RecordingTransport.h"

using namespace std::chrono_literals;
using netkit::Fixture;
using vqtest::GameServer;
using vqtest::RecordingTransport;

namespace {

constexpr int kBoot = 10000;
constexpr int kSplash = 10001;
// The lobby cases use the fixture's own screen tag, so the fixture's screen stands in for the
// lobby.
constexpr int kLobby = netkit::kScreenTag;

// Gives each message its own wording so that a popup can be recognised by its text. Strings that
// begin with a space follow a name or code: "AB12" and 5411 make "AB12 is your code".
void putTexts() {
    uikit::putString(5408, "No such code");
    uikit::putString(5409, "Account moved");
    uikit::putString(5410, " will move here. OK?");
    uikit::putString(5411, " is your code");
    uikit::putString(5412, "Unlinked");
    uikit::putString(5413, "Linked");
    uikit::putString(5414, "Linked to another account");
    uikit::putString(5415, " owns this Google account. Link?");
}

// The state every case starts from: a linked device-id account with a transfer code.
void putAccount(HttpMgr* http) {
    // The game data is a singleton and outlives each case, so every field that a reply may change
    // is set back here, including the reset mode that a restart leaves on.
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_strUserID = "me";
    gd->m_strSocialID = "g-1";
    gd->m_strMoveCode = "OLD";
    gd->m_bLinked = true;
    gd->setResetMode(false);
    http->m_nAccountID = 42;
}

// Looks at direct children only and keeps the last match in child order. The result is null when
// there is no popup, which the table test uses to prove that none opened.
CustomPopup* newestPopup(engine::Node* parent) {
    CustomPopup* found = nullptr;
    for (engine::Node* child : parent->getChildren())
        if (child->getTag() == CustomPopup::kTag) found = dynamic_cast<CustomPopup*>(child);
    return found;
}

// The text search covers the whole scene, so each hit is followed up through its parents until p
// is met. Text on another popup does not count, and a null p gives false.
bool shows(const Fixture& f, const CustomPopup* p, const std::string& text) {
    for (engine::Node* n : f.h.byText(text))
        for (engine::Node* up = n; up; up = up->getParent())
            if (up == p) return true;
    return false;
}

}  // namespace

// Sends each message to a local server through the real transport and compares what arrives, so
// the JSON layout is covered as well as the values.
TEST(SocialLinkMessages, BodiesAsTheServerReadsThemWithoutOverlayForTheGoogleTags) {
    Fixture f;
    GameServer server;
    ASSERT_TRUE(server.start());
    putAccount(f.http);
    struct Case {
        const char* tag;
        std::function<void()> send;
        const char* body;
        bool overlay;
    };
    // The lambdas capture this local by reference; it outlives the table and the loop that calls
    // them.
    HttpMgr* http = f.http;
    const Case cases[] = {
        {"checkconnection", [&] { http->CSCheckConnection("me"); }, "{\n    \"userid\": \"me\"\n}", false},
        {"checksocial", [&] { http->CSCheckSocial("g-1"); }, "{\n    \"socialid\": \"g-1\"\n}", false},
        {"connect", [&] { http->CSConnectSocial("g-1"); },
         "{\n    \"accountid\": 42,\n    \"socialid\": \"g-1\"\n}", false},
        {"disconnect", [&] { http->CSDisconnectSocial(); }, "{\n    \"accountid\": 42\n}", false},
        {"createmove", [&] { http->CSCreateMove(); }, "{\n    \"accountid\": 42\n}", true},
        {"checkmove", [&] { http->CSCheckMove("AB-12"); }, "{\n    \"factorial\": \"AB-12\"\n}", true},
        {"usemove", [&] { http->CSUseMove("AB-12", "me"); },
         "{\n    \"factorial\": \"AB-12\",\n    \"userid\": \"me\"\n}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        c.send();
        // Checked before the loop is stepped, because handling the answer takes the overlay away
        // again.
        EXPECT_EQ(Fixture::overlay() > 0, c.overlay);
        // Waits until the server has the request and the client has nothing outstanding; the first
        // alone would leave the reply unhandled. Stepping lets the client process it. The limit of
        // 1500 rounds of 2 ms, about three seconds, turns a lost request into a failure instead of
        // a hang.
        for (int i = 0; i < 1500 && (server.count(c.tag) == 0 || http->getOutstandingCount() > 0); ++i) {
            std::this_thread::sleep_for(2ms);
            f.h.step();
        }
        const auto got = server.requestsOf(c.tag);
        ASSERT_EQ(got.size(), 1u);
        // An exact match: key order, the four-space indent and the unquoted account id 42 all
        // matter.
        EXPECT_EQ(got[0].body, c.body);
        EXPECT_EQ(Fixture::overlay(), 0);
    }
    // One request for each of the seven cases, so a reply that set off another request which
    // reached the server would show up here.
    EXPECT_EQ(server.total(), 7u);
}

// Each row feeds one reply to a fresh fixture, presses OK if a popup opened, then checks
// everything the reply could have touched. Rows that should change nothing are as important as the
// others, since they catch side effects.
TEST(SocialLinkMessages, RepliesByReturnCodeAndScreen) {
    // None also covers popups whose OK merely closes them. Restart means that OK switches the
    // reset mode on, Send that OK sends the request named in next.
    enum class Ok { None, Restart, Send };
    struct Case {
        const char* name;
        const char* tag;
        int screen;  // running-layer tag
        bool boot;   // a boot layer exists (and is the popup's parent)
        const char* reply;
        const char* popup;    // nullptr: no popup
        Ok ok;                // what the popup's OK does
        const char* next;     // tag sent by the reply or by OK ("" none)
        // Searched for as a part of the body, so the other fields of the follow-up request are not
        // checked.
        const char* nextHas;  // a line of its body
        // The type changes with the link: a successful connect stores 2, while disconnect and
        // usemove store 1. Without a usable password or user id the old login stays.
        const char* saved;    // the saved login afterwards, "user,password,type"
        // Starts out true, so only the disconnect and usemove rows that succeed expect false.
        bool linked;
        bool signIn;       // Java "SignIn" was asked
        // Only a createmove reply with a text code replaces the starting "OLD"; the number 1234 is
        // ignored.
        const char* code;  // the transfer code afterwards
    };
    // The login written before each case, in the format of the saved column.
    const char* kOld = "me,old,1";
    // Several rows send a field with the wrong JSON type. It is treated as absent, not converted:
    // "connected":"0" links nothing, and a numeric user id of 7 falls back to the stored "me".
    // Values 1 and 2 of "connected" both mean a known account.
    const Case cases[] = {
        {"connection 0 starts the sign-in", "checkconnection", kBoot, true,
         R"({"returncode":1,"connection":0})", nullptr, Ok::None, "", "", kOld, true, true, "OLD"},
        {"connection as text", "checkconnection", kBoot, true, R"({"returncode":1,"connection":"1"})",
         nullptr, Ok::None, "", "", kOld, true, false, "OLD"},
        {"connection code 0", "checkconnection", kBoot, true, R"({"returncode":0,"connection":1})", nullptr,
         Ok::None, "", "", kOld, true, false, "OLD"},
        {"connection without boot", "checkconnection", kLobby, false, R"({"returncode":1,"connection":1})",
         nullptr, Ok::None, "", "", kOld, true, false, "OLD"},
        {"boot: known account takes its user id", "checksocial", kBoot, true,
         R"({"returncode":1,"connected":1,"userid":"g-7"})", nullptr, Ok::None, "accountcreate",
         "\"userid\": \"g-7\"", kOld, true, false, "OLD"},
        {"splash: known account without user id", "checksocial", kSplash, true,
         R"({"returncode":1,"connected":2,"userid":7})", nullptr, Ok::None, "accountcreate",
         "\"userid\": \"me\"", kOld, true, false, "OLD"},
        {"boot: unknown account is checked", "checksocial", kBoot, true, R"({"returncode":1,"connected":0})",
         nullptr, Ok::None, "checkaccount", "\"userid\": \"me\"", kOld, true, false, "OLD"},
        {"lobby: free Google account links at once", "checksocial", kLobby, false,
         R"({"returncode":1,"connected":0})", nullptr, Ok::None, "connect", "\"socialid\": \"g-1\"", kOld,
         true, false, "OLD"},
        {"lobby: already this account", "checksocial", kLobby, false,
         R"({"returncode":1,"connected":1,"userid":"me","username":"Me"})", nullptr, Ok::None, "", "", kOld,
         true, false, "OLD"},
        {"lobby: another account asks first", "checksocial", kLobby, false,
         R"({"returncode":1,"connected":1,"userid":"u2","username":"Ann"})",
         "Ann owns this Google account. Link?", Ok::Send, "connect", "\"accountid\": 42", kOld, true, false,
         "OLD"},
        {"connected as text", "checksocial", kLobby, false, R"({"returncode":1,"connected":"0"})", nullptr,
         Ok::None, "", "", kOld, true, false, "OLD"},
        {"checksocial code 2", "checksocial", kBoot, true, R"({"returncode":2,"connected":0})", nullptr,
         Ok::None, "", "", kOld, true, false, "OLD"},
        {"connect: same account", "connect", kLobby, false,
         R"({"returncode":1,"userid":"me","password":"pw2"})", "Linked", Ok::None, "", "", "me,pw2,2", true,
         false, "OLD"},
        {"connect: other account restarts", "connect", kLobby, false,
         R"({"returncode":1,"userid":"u3","password":"pw3"})", "Linked to another account", Ok::Restart, "",
         "", "u3,pw3,2", true, false, "OLD"},
        {"connect: no password keeps the login", "connect", kLobby, false,
         R"({"returncode":1,"userid":"u3","password":3})", "Linked to another account", Ok::Restart, "", "",
         kOld, true, false, "OLD"},
        {"connect code 0", "connect", kLobby, false, R"({"returncode":0,"userid":"me","password":"x"})",
         nullptr, Ok::None, "", "", kOld, true, false, "OLD"},
        {"disconnect", "disconnect", kLobby, false, R"({"returncode":1,"password":"pw4"})", "Unlinked",
         Ok::None, "", "", "me,pw4,1", false, false, "OLD"},
        {"disconnect without password", "disconnect", kLobby, false, R"({"returncode":1})", "Unlinked",
         Ok::None, "", "", kOld, false, false, "OLD"},
        {"disconnect code 3", "disconnect", kLobby, false, R"({"returncode":3,"password":"pw4"})", nullptr,
         Ok::None, "", "", kOld, true, false, "OLD"},
        {"createmove", "createmove", kLobby, false, R"({"returncode":1,"factorial":"AB12"})",
         "AB12 is your code", Ok::None, "", "", kOld, true, false, "AB12"},
        {"createmove number code", "createmove", kLobby, false, R"({"returncode":1,"factorial":1234})",
         nullptr, Ok::None, "", "", kOld, true, false, "OLD"},
        {"checkmove on the lobby", "checkmove", kLobby, false, R"({"returncode":1,"username":"Bo"})",
         "Bo will move here. OK?", Ok::Send, "usemove", "\"factorial\": \"OLD\"", kOld, true, false, "OLD"},
        {"checkmove on the boot", "checkmove", kBoot, true, R"({"returncode":1,"username":"Bo"})",
         "Bo will move here. OK?", Ok::Send, "usemove", "\"userid\": \"me\"", kOld, true, false, "OLD"},
        {"checkmove unknown code", "checkmove", kLobby, false, R"({"returncode":0})", "No such code",
         Ok::None, "", "", kOld, true, false, "OLD"},
        {"checkmove number name", "checkmove", kLobby, false, R"({"returncode":1,"username":5})", nullptr,
         Ok::None, "", "", kOld, true, false, "OLD"},
        {"usemove", "usemove", kLobby, false, R"({"returncode":1,"userid":"u9","password":"p9"})",
         "Account moved", Ok::Restart, "", "", "u9,p9,1", false, false, "OLD"},
        {"usemove without user id", "usemove", kBoot, true, R"({"returncode":1,"password":"p9"})",
         "Account moved", Ok::Restart, "", "", kOld, true, false, "OLD"},
        {"usemove unknown code", "usemove", kBoot, true, R"({"returncode":0})", "No such code", Ok::None, "",
         "", kOld, true, false, "OLD"},
        {"usemove code 2", "usemove", kLobby, false, R"({"returncode":2,"userid":"u9","password":"p9"})",
         nullptr, Ok::None, "", "", kOld, true, false, "OLD"},
    };
    platform::registerJavaSurface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so popups and recorded requests cannot carry over.
        Fixture f;
        RecordingTransport t;
        putTexts();
        // Must come before the login is written, so that the file lands in the temporary folder
        // and is read back from there.
        engine::FileUtils::getInstance()->setWritablePath(f.h.tempDir());
        ASSERT_TRUE(platform::writeSavedLogin("me", "old", 1));
        putAccount(f.http);
        // Recorded Java calls outlive the fixture, so they are cleared to let the SignIn count
        // below belong to this row.
        platform::JniHelper::getInstance()->clearCalls();
        engine::Node* parent = f.screen;
        // With a boot layer present, popups become its children instead of the screen's, so the
        // search has to start there.
        if (c.boot) {
            LoadingLayer* boot = LoadingLayer::create();
            ASSERT_NE(boot, nullptr);
            f.screen->addChild(boot);
            parent = boot;
        }
        GameDataMgr* gd = GameDataMgr::getInstance();
        // Picks the screen whose behaviour is tested: for an unknown account the boot sends
        // checkaccount, while the lobby goes straight to connect.
        gd->setRunningLayerTag(c.screen);

        // A boot layer on a running screen asks for the version itself: count from here.
        const size_t base = t.size();
        // The body does not matter here; the tag decides which handler gets the reply. The request
        // takes index base, which the next line answers.
        f.http->SendRequest("{}", c.tag);
        t.reply(base, c.reply);
        CustomPopup* p = newestPopup(parent);
        if (c.popup) {
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(shows(f, p, c.popup));
            // The fixture does not count popups that hang on the boot layer, hence 0 there even
            // though one is open.
            EXPECT_EQ(f.popupCount(), c.boot ? 0 : 1);
            // A restart must wait for OK, so the mode is tested both before and after the press.
            EXPECT_FALSE(gd->IsResetMode());
            p->getOkItem()->activate();
        } else {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(f.popupCount(), 0);
        }
        EXPECT_EQ(gd->IsResetMode(), c.ok == Ok::Restart);
        // An empty tag begins with the terminating zero, which makes the condition false.
        if (*c.next) {
            // The request under test and exactly one follow-up. The assertion also guards the
            // index used below.
            ASSERT_EQ(t.size(), base + 2);
            EXPECT_EQ(t.tagAt(base + 1), c.next);
            EXPECT_NE(t.plainBodyAt(base + 1).find(c.nextHas), std::string::npos) << t.plainBodyAt(base + 1);
        } else {
            EXPECT_EQ(t.size(), base + 1);
        }
        platform::SavedLogin s;
        // Read back from storage, so this covers what the next start of the app would find.
        ASSERT_TRUE(platform::readSavedLogin(s));
        EXPECT_EQ(s.userId + "," + s.password + "," + std::to_string(s.loginType), c.saved);
        EXPECT_EQ(gd->m_bLinked, c.linked);
        EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("SignIn").size(), c.signIn ? 1u : 0u);
        EXPECT_EQ(gd->m_strMoveCode, c.code);
    }
}

// Both confirmations must leave the account alone when refused. One reply serves both tags:
// checksocial asks because "u2" is not the stored "me", and checkmove needs only the name.
TEST(SocialLinkMessages, CancellingTheConfirmSendsNothing) {
    Fixture f;
    RecordingTransport t;
    putTexts();
    putAccount(f.http);
    for (const char* tag : {"checksocial", "checkmove"}) {
        SCOPED_TRACE(tag);
        // The transport is shared by both rounds, so requests are counted from here.
        const size_t before = t.size();
        f.http->SendRequest("{}", tag);
        t.reply(before, R"({"returncode":1,"connected":1,"userid":"u2","username":"Ann"})");
        CustomPopup* p = f.popup();
        ASSERT_NE(p, nullptr);
        // Proves that the popup is a real question with a way to decline, and protects the call
        // below from a null pointer.
        ASSERT_NE(p->getCancelItem(), nullptr);
        p->getCancelItem()->activate();
        // Only the original request is there; a connect or usemove would make it before + 2.
        EXPECT_EQ(t.size(), before + 1);
    }
}
