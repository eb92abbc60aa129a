// The boot as a player meets it, against the loopback game server and a loopback document server:
// terms, account creation, login and its follow-ups, the saved login, patches, notices.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
#include "platform/Browser.h"
#include "platform/JniHelper.h"
#include "platform/SavedLogin.h"
#include "support/GameServer.h"
#include "support/LoginReplies.h"
#include "support/LoopbackServer.h"
#include "support/TableFixture.h"
#include "support/ZipWriter.h"

using namespace std::chrono_literals;
using vqtest::GameServer;
using Reply = GameServer::Reply;
using vqtest::kLoginOk;

namespace {

// Boots the game against the loopback game server. Tests set the replies and documents, start the
// boot and step frames until a condition holds, then compare what was requested, shown and stored.
class BootFlow : public bootkit::BootKit {
protected:
    void SetUp() override {
        BootKit::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no boot runs without its
        // server.
        ASSERT_TRUE(server.start());
    }

    // Calling this again within a test plays the next launch: a new loading scene over the files
    // and settings that the previous one left.
    void startBoot() { f.h.runScene(LoadingLayer::scene()); }
    // Lists the tags of the requests in the order the server recorded them, so a test can compare
    // the whole conversation at once.
    std::vector<std::string> tags() const {
        std::vector<std::string> v;
        for (const auto& r : server.requests()) v.push_back(r.tag);
        return v;
    }
    std::string writable(const char* name) const {
        return engine::FileUtils::getInstance()->getWritablePath() + name;
    }
};

}  // namespace

// Walks a new player from the terms to the lobby, then launches again to show that the saved login
// replaces those steps.
TEST_F(BootFlow, FirstLaunchGoesTermsAccountLoginFollowUpsStartLabel) {
    // The device id is fixed because it becomes the user id, which the request bodies below
    // repeat.
    platform::JniHelper::getInstance()->setAnswer("getDeviceId", platform::JavaValue::ofString("dev-1"));
    // The reply 0 leads to account creation. The password in the creation reply is the one that
    // the login must send and the device must save.
    server.on("checkaccount", [](const GameServer::Request&) { return Reply::json(R"({"returncode":0})"); });
    server.on("accountcreate", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"password":"s3cret"})");
    });
    server.on("login", [](const GameServer::Request&) { return Reply::json(kLoginOk); });
    startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot() && boot()->getAgreement(); }));
    AgreementLayer* terms = boot()->getAgreement();
    EXPECT_FALSE(terms->getOkMenu()->isVisible());
    // The check item is a toggle and the OK menu's visibility follows it. It is switched on, off
    // and on again because OK has to be refused in the unchecked state too.
    terms->clickActive(terms->getCheckItem());
    EXPECT_TRUE(terms->getOkMenu()->isVisible());
    terms->clickActive(terms->getCheckItem());
    EXPECT_FALSE(terms->getOkMenu()->isVisible());
    terms->clickOkBtn(nullptr);  // hidden OK does nothing
    EXPECT_EQ(boot()->getUUIDMenu(), nullptr);
    terms->clickActive(terms->getCheckItem());
    terms->clickOkBtn(nullptr);
    ASSERT_NE(boot()->getUUIDMenu(), nullptr);
    EXPECT_EQ(GameDataMgr::getInstance()->m_strUserID, "dev-1");

    boot()->CallbackUUIDLogin(nullptr);
    ASSERT_TRUE(stepUntil([&] { return boot()->getEditBox() != nullptr; }));
    boot()->editBoxTextChanged(boot()->getEditBox(), "Mika");
    // This OK must send nothing: the name counts once editBoxReturn has run. The single
    // accountcreate in the list below confirms it.
    boot()->callbackNameOk(nullptr);  // not confirmed by the return key yet
    boot()->editBoxReturn(boot()->getEditBox());
    boot()->callbackNameOk(nullptr);
    ASSERT_TRUE(stepUntil([&] { return boot()->getChildByTag(LoadingLayer::kStartLabelTag) != nullptr; }));
    // The book list is the last follow-up. Waiting for its reply as well means that no request is
    // still under way when the list is compared.
    ASSERT_TRUE(
        stepUntil([&] { return server.count("booklist") == 1 && f.http->getOutstandingCount() == 0; }));

    // The comparison covers order and number. The time is asked for twice, once before the login
    // and once after it.
    EXPECT_EQ(tags(),
              (std::vector<std::string>{"checkversion", "checkaccount", "accountcreate", "gettime", "login",
                                        "gettime", "totalrank", "questlist", "updateitem", "booklist"}));
    // Bodies are compared as exact text, so field order, indentation and line breaks are part of
    // the expectation.
    EXPECT_EQ(server.requestsOf("accountcreate").at(0).body,
              "{\n    \"userid\": \"dev-1\",\n    \"username\": \"Mika\",\n    \"authcode\": 1,\n"
              "    \"socialid\": \"\"\n}");
    EXPECT_EQ(server.requestsOf("login").at(0).body,
              "{\n    \"userid\": \"dev-1\",\n    \"password\": \"s3cret\",\n    \"version\": 1,\n"
              "    \"kafriends\": []\n}");
    EXPECT_EQ(server.requestsOf("booklist").at(0).body, "{\n    \"accountid\": 77\n}");
    EXPECT_EQ(GameDataMgr::getInstance()->m_nGold, 500);

    // The saved login: readable by the user alone, the legacy file never written.
    struct stat st {};
    ASSERT_EQ(::stat(writable(platform::kProtectedLoginFile).c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Here stat has to fail, which shows that the file does not exist.
    EXPECT_NE(::stat(writable(platform::kLegacyLoginFile).c_str(), &st), 0);
    platform::SavedLogin saved;
    ASSERT_TRUE(platform::readSavedLogin(saved));
    EXPECT_EQ(saved.userId, "dev-1");
    EXPECT_EQ(saved.password, "s3cret");
    EXPECT_EQ(saved.loginType, 1);
    EXPECT_EQ(netkit::Fixture::overlay(), 0);

    // The notice page turned the touches on: a touch enters the lobby.
    EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("displayWebView").size(), 1u);
    f.h.tap(engine::Point(360, 640));
    bool entered = false;
    // Several events may go through this call, so all of them are searched. The check for empty
    // arguments guards the access to the first one.
    for (const auto& c : platform::JniHelper::getInstance()->callsOf("adbrixfirst"))
        entered = entered || (!c.args.empty() && c.args[0].s == "EnterLobby");
    EXPECT_TRUE(entered);
    EXPECT_EQ(boot()->getChildByTag(LoadingLayer::kStartLabelTag), nullptr);

    // The second launch logs in from the saved login: no terms, no account check.
    startBoot();
    // The server keeps its counts across both launches, so the second login is number 2 and the
    // account check stays at 1.
    ASSERT_TRUE(stepUntil([&] { return server.count("login") == 2; }));
    EXPECT_EQ(boot()->getAgreement(), nullptr);
    // An identical body shows that the user id and password came back from the saved login
    // unchanged.
    EXPECT_EQ(server.requestsOf("login").at(1).body, server.requestsOf("login").at(0).body);
    EXPECT_EQ(server.count("checkaccount"), 1u);
}

TEST_F(BootFlow, SavedLoginLogsInAtOnceAndLoginMinusOneErasesItAfterOk) {
    // A legacy file of an earlier version is read when the protected store is empty.
    { std::ofstream(writable(platform::kLegacyLoginFile)) << "old-7,pw7,2x"; }
    // A third field that is not a plain number, here 2x, does not make the file unreadable. The
    // result goes into a temporary, as just the return value matters. The braces around each
    // ofstream close it, so the text is on disk before it is read.
    EXPECT_TRUE(platform::readSavedLogin(*std::make_unique<platform::SavedLogin>()));
    { std::ofstream(writable(platform::kLegacyLoginFile)) << "old-7,pw7"; }
    // The reply -1 refuses the login. The saved login has to survive until the player presses OK.
    server.on("login", [](const GameServer::Request&) { return Reply::json(R"({"returncode":-1})"); });
    startBoot();
    ASSERT_TRUE(stepUntil([&] { return server.count("login") == 1; }));
    EXPECT_EQ(server.requestsOf("login").at(0).body,
              "{\n    \"userid\": \"old-7\",\n    \"password\": \"pw7\",\n    \"version\": 1,\n"
              "    \"kafriends\": []\n}");
    EXPECT_EQ(boot()->getLoginType(), 1);  // two fields: a device-id login
    ASSERT_TRUE(stepUntil([&] { return f.popup(boot()) != nullptr; }));
    EXPECT_EQ(f.ended, 0);  // the app ends only after OK
    f.h.advance(1.f);
    // OK does both things at once: it erases the saved login and ends the app.
    f.popup(boot())->getOkItem()->activate();
    EXPECT_EQ(f.ended, 1);
    platform::SavedLogin none;
    EXPECT_FALSE(platform::readSavedLogin(none));
    struct stat st {};
    // The legacy file is emptied rather than removed, so stat succeeds and reports a size of 0.
    ASSERT_EQ(::stat(writable(platform::kLegacyLoginFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    // The next launch is a first launch again.
    startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot() && boot()->getAgreement(); }));
    // The count stays at 1 because the erased login leaves the second launch nothing to log in
    // with.
    EXPECT_EQ(server.count("login"), 1u);
}

TEST_F(BootFlow, PatchPackageIsAppliedAndFoundFirstAndAnEscapingPackageIsRefused) {
    // The space and the line break around the number must be ignored: the version is stored as a
    // plain 6 further down.
    putFile("/down/velquarion/velquarion/patch/dlversion", " 6\n");
    const std::string zip = f.h.tempDir() + "/p.zip";
    ASSERT_TRUE(vqtest::writeZip(zip, {{"Images/patched.txt", "new"}}));
    std::ifstream in(zip, std::ios::binary);
    // The package name is built from the version, so version 6 is looked for as dl6.zip.
    putFile("/down/velquarion/velquarion/patch/dl6.zip", std::string(std::istreambuf_iterator<char>(in), {}));
    startBoot();
    // Either a login or the terms shows that the boot got past the patch, and the sum is above 0
    // as soon as one of them happens.
    ASSERT_TRUE(
        stepUntil([&] { return server.count("login") + (boot() && boot()->getAgreement() ? 1 : 0) > 0; }));
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("current-version-code"), "6");
    // The lookup gives the path in the writable folder, which is where the package was unpacked.
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("Images/patched.txt"),
              writable("Images/patched.txt"));

    // Package 7 names a path outside the folder: nothing is written and the check is offered again.
    ASSERT_TRUE(vqtest::writeZip(zip, {{"../escaped.txt", "bad"}}));
    std::ifstream in2(zip, std::ios::binary);
    putFile("/down/velquarion/velquarion/patch/dl7.zip",
            std::string(std::istreambuf_iterator<char>(in2), {}));
    // The new version number is published after its package is in place, so a boot that reads 7
    // can also fetch dl7.zip.
    putFile("/down/velquarion/velquarion/patch/dlversion", "7");
    f.h.runLayer(engine::Layer::create());
    startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot() && f.popup(boot()) != nullptr; }));
    // The stored version must stay at 6. Had it moved to 7, the next launch would take the refused
    // package as applied.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("current-version-code"), "6");
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(f.h.tempDir() + "/escaped.txt"));
    // The count covers both boots: the first stopped at the terms and the second at the popup, so
    // neither logged in.
    EXPECT_EQ(server.count("login"), 0u);
}

TEST_F(BootFlow, AStoredNumberThatIsNoNumberBootsAsAFirstInstallation) {
    { std::ofstream(writable(platform::kLegacyLoginFile)) << "old-7,pw7"; }
    // With the login file above and this reply the boot can run through to the start label, so the
    // wait below covers the whole installation.
    server.on("login", [](const GameServer::Request&) { return Reply::json(kLoginOk); });
    // The text -5 reads as a number but is no valid version, so it has to be treated like a
    // missing one.
    engine::UserDefault::getInstance()->setStringForKey("current-version-code", "-5");
    const std::string zip = f.h.tempDir() + "/f1.zip";
    ASSERT_TRUE(vqtest::writeZip(zip, {{"Images/first.txt", "data"}}));
    std::ifstream in(zip, std::ios::binary);
    putFile("/down/velquarion/velquarion/full/fdl1.zip", std::string(std::istreambuf_iterator<char>(in), {}));
    // The text 1_40 has two parts: 1 selects the full package fdl1.zip and 40 is the version
    // stored after it. The published version is 40 too, so no patch has to follow.
    putFile("/down/velquarion/velquarion/patch/first_dl", "1_40");
    putFile("/down/velquarion/velquarion/patch/dlversion", "40");
    startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot() && boot()->getChildByTag(LoadingLayer::kStartLabelTag); }));
    EXPECT_EQ(fetched("/down/velquarion/velquarion/patch/first_dl").size(), 1u);
    // A boot that counted on from -5 would ask for a package whose name begins with dl and a minus
    // sign.
    EXPECT_TRUE(fetched("/down/velquarion/velquarion/patch/dl-").empty());
    EXPECT_EQ(fetched("/down/velquarion/velquarion/full/fdl1.zip").size(), 1u);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("current-version-code"), "40");
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable("Images/first.txt")));
}

TEST_F(BootFlow, NoticesAndVersionCodes) {
    // An indented two-record notice, its numbers padded too: the second record is the notice shown.
    putFile(bootkit::kNoticeDoc,
            "<?xml version=\"1.0\"?>\n<NOTICES>\n  <ITEM>\n    <FLAG>1</FLAG><TYPE>1</TYPE>\n"
            "    <MESSAGE>first</MESSAGE>\n  </ITEM>\n  <ITEM>\n    <FLAG>\n 2\n</FLAG><TYPE> 3 </TYPE>\n"
            "    <LINK>http://127.0.0.1/x</LINK><MESSAGE>second</MESSAGE>\n  </ITEM>\n</NOTICES>\n");
    // The reply is set up before the boot, but it comes into play after the notice has been
    // confirmed.
    server.on("checkversion", [](const GameServer::Request&) { return Reply::json(R"({"returncode":-3})"); });
    startBoot();
    ASSERT_TRUE(stepUntil([&] { return f.popup(boot()) != nullptr; }));
    // The notice holds the boot: while it is open, the version check has not been sent.
    EXPECT_EQ(server.count("checkversion"), 0u);
    EXPECT_NE(f.h.firstByText("second"), nullptr);
    EXPECT_EQ(f.h.firstByText("first"), nullptr);
    f.h.advance(1.f);
    f.popup(boot())->getOkItem()->activate();
    // This is fatal when the list is empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(platform::openedBrowserUrls().empty());
    EXPECT_EQ(platform::openedBrowserUrls().back(), "http://127.0.0.1/x");
    // -3: the store page, then the end, on OK.
    ASSERT_TRUE(stepUntil(
        [&] { return server.count("checkversion") == 1 && f.h.firstByText("Please update the game"); }));
    // Showing the update message does not end the app. The store page and the end both follow from
    // OK.
    EXPECT_EQ(f.ended, 0);
    f.popup(boot())->getOkItem()->activate();
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("OpenMarket").size(), 1u);
}

TEST_F(BootFlow, BadDocumentsAndMaintenance) {
    // Neither unreadable document may stop the boot: the notice is not XML and the version is not
    // a number, yet the version check is still reached.
    putFile(bootkit::kNoticeDoc, "this is <not xml");
    putFile("/down/velquarion/velquarion/patch/dlversion", "garbage\x01");
    server.on("checkversion",
              [](const GameServer::Request&) { return Reply::json(R"({"returncode":-28})"); });
    startBoot();
    // The wait asks for both conditions, so the popup found is one that is open once the version
    // check has been sent.
    ASSERT_TRUE(stepUntil([&] { return server.count("checkversion") == 1 && f.popup(boot()) != nullptr; }));
    f.h.advance(1.f);
    f.popup(boot())->getOkItem()->activate();
    EXPECT_EQ(f.ended, 1);
    // The overlay must be gone even though the boot ended early on an error reply.
    EXPECT_EQ(netkit::Fixture::overlay(), 0);
}
