// The boot paths nothing in the game opens: the guest start, the messenger sign-in callbacks, the
// developer and close buttons, the package-picture document, the login-file reset, the terms text
// from a file, and the two Java values read at the start button.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "BootKit.h"
#include "battle/scene/DeveloperMode.h"
#include "boot/AgreementLayer.h"
#include "core/GameDataMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "platform/KakaoResponseHandler.h"
#include "platform/SavedLogin.h"
#include "support/RecordingTransport.h"
#include "ui/widgets/CustomPopup.h"

namespace {

// Calls entry points of the loading and terms layers directly and checks what they send, store or
// show. The fixture adds a LoadingLayer to the kit's screen instead of running its scene, so the
// tests choose the steps. Posted requests land in a recording transport: a test notes the current
// count, acts, and then looks at what was added, by tag and body. Messenger answers go into shared
// models first, and the layer's callback then reads them. Sign-in callbacks also depend on the
// running layer tag, which a test may change to stand for another screen.
class DormantBoot : public bootkit::BootKit {
protected:
    // The tag is set both on the child, so that boot() style lookups work, and as the running
    // layer tag, which the sign-in callbacks check before acting. The texts are fixed here so that
    // a test can compare what a label shows.
    void SetUp() override {
        BootKit::SetUp();
        layer = LoadingLayer::create();
        ASSERT_NE(layer, nullptr);
        f.screen->addChild(layer, 0, LoadingLayer::kTag);
        f.http->setLoadingLayer(layer);
        GameDataMgr::getInstance()->setRunningLayerTag(LoadingLayer::kTag);
        uikit::putString(5418, "Start as a guest?");
        uikit::putString(5085, "Signed in");
        uikit::putString(5086, "Friends loaded");
    }
    // The tags posted since `from`, among those the test is about.
    std::vector<std::string> sentSince(size_t from, const std::vector<std::string>& wanted) const {
        // Keeps the order of posting and repeats, so two logins give two entries. Other tags are
        // dropped, so unrelated requests cannot upset a comparison.
        std::vector<std::string> out;
        for (size_t i = from; i < t.size(); ++i)
            for (const std::string& w : wanted)
                if (t.tagAt(i) == w) out.push_back(w);
        return out;
    }
    // The body of the last request of `tag`.
    json::Document lastBody(const std::string& tag) const {
        json::Document doc;
        // Walks backwards and stops at the first match. The index is unsigned, so it is compared
        // before it is lowered: a size of 3 visits 2, 1, 0 and then ends. With no match the
        // document stays as it was made.
        for (size_t i = t.size(); i-- > 0;)
            if (t.tagAt(i) == tag) {
                json::parse(doc, t.plainBodyAt(i));
                break;
            }
        return doc;
    }
    static GameDataMgr* gd() { return GameDataMgr::getInstance(); }
    // Adds no separator of its own, so the name is joined straight to what getWritablePath()
    // returns.
    std::string writable(const std::string& name) const {
        return engine::FileUtils::getInstance()->getWritablePath() + name;
    }

    // As a member of the derived class it is made after the kit's fixture and destroyed before it.
    vqtest::RecordingTransport t;
    LoadingLayer* layer = nullptr;
};

// Feeds the messenger models as the bridge's answers would.
void answer(const std::string& text) {
    // The tests call the layer's callback themselves afterwards and take the transport's count in
    // between, so sentSince() sees just what the callback sent.
    platform::KakaoResponseHandler::getInstance()->onSuccessComplete(text);
}

}  // namespace

TEST(DormantBootValues, PhoneNumberDeviceIdAndTermsLines) {
    // An empty number gives the all-zero default and eight digits stay as they are. From longer
    // ones the last eight are kept behind 010: "123456789" loses its 1 and becomes 010-2345-6789.
    const std::pair<const char*, const char*> phones[] = {
        {"", "010-0000-0000"},
        {"12345678", "12345678"},
        {"821012345678", "010-1234-5678"},
        {"123456789", "010-2345-6789"},
    };
    for (const auto& [raw, kept] : phones) EXPECT_EQ(LoadingLayer::formatPhoneNumber(raw), kept) << raw;
    EXPECT_EQ(LoadingLayer::formatDeviceId(""), "00000000000");
    EXPECT_EQ(LoadingLayer::formatDeviceId("abc"), "abc");

    // A line holds 81 characters, and a line break always opens a new one, even at the end. So 164
    // letters take 81 + 81 + 2, three lines, and 82 letters with a line break take two lines plus
    // the empty one after it. Empty text still counts as one line.
    const std::pair<std::string, int> texts[] = {
        {"", 1},
        {std::string(81, 'a'), 1},
        {std::string(82, 'a'), 2},
        {std::string(164, 'a'), 3},
        {"a\nb\n", 3},
        {std::string(81, 'a') + "\n" + std::string(81, 'b'), 2},
        {std::string(82, 'a') + "\n", 3},
    };
    for (const auto& [text, lines] : texts)
        EXPECT_EQ(AgreementLayer::countTermsLines(text), lines) << text.size();
}

// The raw values pass through the same formatting as in the test above: the last eight digits
// 99998888 become 010-9999-8888, and an empty device id becomes eleven zeros.
TEST_F(DormantBoot, TheStartButtonReadsBothJavaValues) {
    jni()->setAnswer("getPhoneNumber", platform::JavaValue::ofString("821099998888"));
    jni()->setAnswer("getDeviceId", platform::JavaValue::ofString(""));
    layer->setStartBtn();
    EXPECT_EQ(gd()->m_strPhoneNumber, "010-9999-8888");
    EXPECT_EQ(gd()->m_strDeviceID, "00000000000");
    EXPECT_EQ(jni()->callsOf("getPhoneNumber").size(), 1u);
}

TEST_F(DormantBoot, PackagePicturesAreFetchedWhenMissingAndListed) {
    putFile("/pic/new.png", "png-bytes");
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(writable("have.png"), "old"));
    // Five rows, one for each case: a picture to fetch, one already in the folder and without a
    // version, an empty version, a url whose last part is "..", and a picture the document server
    // answers with 404. The third and fourth are neither fetched nor listed.
    const std::string doc =
        "<ROOT>"
        "<R><VERSION>dl_package3</VERSION><CONTENTS>" +
        docs.url("/pic/new.png") +
        "</CONTENTS><FLAG>0</FLAG></R>"
        "<R><CONTENTS>" +
        docs.url("/pic/have.png") +
        "</CONTENTS></R>"
        "<R><VERSION></VERSION><CONTENTS>" +
        docs.url("/pic/skipped.png") +
        "</CONTENTS></R>"
        "<R><VERSION>dl_package4</VERSION><CONTENTS>" +
        docs.url("/pic/..") +
        "</CONTENTS></R>"
        "<R><VERSION>dl_package5</VERSION><CONTENTS>" +
        docs.url("/pic/gone.png") +
        "</CONTENTS><FLAG>1</FLAG></R>"
        "</ROOT>";
    // Moves the mark for fetched(), so requests made before this point do not count.
    forgetFetched();
    gd()->initPackageImageVector();
    layer->parseXmlWithPackageData(doc);
    // Waits for both counts, because the server sees a request before the picture has arrived and
    // been listed.
    ASSERT_TRUE(
        stepUntil([&] { return fetched("/pic/").size() == 2 && gd()->m_vecPackageImage.size() == 2; }));
    for (int i = 0; i < 30; ++i) f.h.step();  // the failed fetch of the last one lists nothing
    EXPECT_EQ(fetched("/pic/"), (std::vector<std::string>{"/pic/new.png", "/pic/gone.png"}));
    const auto& listed = gd()->m_vecPackageImage;
    ASSERT_EQ(listed.size(), 2u);
    // In the document's order; the picture already there is not fetched again.
    EXPECT_EQ(listed[0].strFile, "new.png");
    // The index is the number at the end of the version, here dl_package3, and FLAG 0 turns the
    // entry off.
    EXPECT_EQ(listed[0].nIndex, 3);
    EXPECT_FALSE(listed[0].bEnable);
    EXPECT_EQ(listed[1].strFile, "have.png");
    // Without a VERSION element the index is 0, and without a FLAG the entry is enabled. An empty
    // VERSION is different: that row was skipped.
    EXPECT_EQ(listed[1].nIndex, 0);
    EXPECT_TRUE(listed[1].bEnable);
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(writable("new.png")), "png-bytes");
}

// Walks through the guest start in both states of the saved login. The order matters, since the
// first half needs that no login has been saved yet.
TEST_F(DormantBoot, GuestStartWithAndWithoutASavedLogin) {
    // No saved login: the name entry opens, and the guest account is created as "guest".
    layer->CallbackGuestLogin(nullptr);
    ASSERT_NE(f.popup(layer), nullptr);
    f.h.tapNode(f.popup(layer)->getOkItem());
    EXPECT_TRUE(gd()->IsGuestMode());
    EXPECT_NE(layer->getEditBox(), nullptr);
    layer->SetStrEditName("Hero");
    layer->editBoxReturn(layer->getEditBox());
    // Counted after the name entry, so the request found below comes from callbackNameOk().
    const size_t before = t.size();
    layer->callbackNameOk(nullptr);
    ASSERT_EQ(sentSince(before, {"accountcreate"}).size(), 1u);
    const json::Document create = lastBody("accountcreate");
    EXPECT_EQ(json::getString(create, "userid"), "guest");
    EXPECT_EQ(json::getString(create, "username"), "Hero");

    // The reply names no guest account id: nothing is saved with an empty id, the old login stays.
    ASSERT_TRUE(platform::writeSavedLogin("old-user", "old-pw", 1));
    layer->saveAccountInfo("pw");
    platform::SavedLogin kept;
    ASSERT_TRUE(platform::readSavedLogin(kept));
    EXPECT_EQ(kept.userId, "old-user");

    // With a saved login the guest logs in with it.
    const size_t from = t.size();
    // Called directly, without the question popup that CallbackGuestLogin() opens. The login goes
    // out under old-user, not "guest".
    layer->GuestModeStart(nullptr);
    ASSERT_EQ(sentSince(from, {"login"}).size(), 1u);
    EXPECT_EQ(json::getString(lastBody("login"), "userid"), "old-user");

    // The messenger sign-in is no guest start.
    layer->CallbackKaKaoLogin(nullptr);
    // The guest mode set in the first half is cleared again by the messenger button.
    EXPECT_FALSE(gd()->IsGuestMode());
}

// The steps build on each other: the saved login, the local user and the running tag carry over
// from one to the next. The local user's id decides the request, tokenchk when it equals the saved
// id and checkaccount otherwise.
TEST_F(DormantBoot, MessengerSignInCallbacks) {
    answer(R"({"action":"LocalUser","result":{"user_id":1001,"nickname":"Me","message_blocked":true}})");
    // No saved login: the account is checked.
    size_t from = t.size();
    layer->onLocalUserComplete();
    EXPECT_TRUE(gd()->m_bBlockMessage);
    // The id comes as a number in the answer and is kept as text, which is how it is compared with
    // the saved login.
    EXPECT_EQ(gd()->m_strUserID, "1001");
    EXPECT_EQ(sentSince(from, {"checkaccount", "tokenchk"}), std::vector<std::string>{"checkaccount"});

    // The saved user: its token is checked.
    ASSERT_TRUE(platform::writeSavedLogin("1001", "pw", 1));
    // Has the layer read the login just written, so that the next callback finds 1001 on both
    // sides.
    ASSERT_TRUE(layer->checkAccountInfo());
    ASSERT_TRUE(platform::writeProtectedValue("access_token", "tok-1"));
    from = t.size();
    layer->onLocalUserComplete();
    ASSERT_EQ(sentSince(from, {"checkaccount", "tokenchk"}), std::vector<std::string>{"tokenchk"});
    const json::Document check = lastBody("tokenchk");
    EXPECT_EQ(json::getString(check, "token"), "tok-1");
    EXPECT_EQ(json::getString(check, "userid"), "1001");
    EXPECT_EQ(json::getString(check, "sdkver"), "1.2.9");

    // Another messenger user than the saved one.
    answer(R"({"action":"LocalUser","result":{"user_id":2002,"nickname":"Other"}})");
    from = t.size();
    layer->onLocalUserComplete();
    EXPECT_EQ(sentSince(from, {"checkaccount", "tokenchk"}), std::vector<std::string>{"checkaccount"});

    // Off the boot scene nothing is sent, but the block flag is kept.
    gd()->setRunningLayerTag(10002);
    answer(R"({"action":"LocalUser","result":{"user_id":2002,"message_blocked":false}})");
    from = t.size();
    layer->onLocalUserComplete();
    EXPECT_FALSE(gd()->m_bBlockMessage);
    EXPECT_TRUE(sentSince(from, {"checkaccount", "tokenchk"}).empty());
    // Back to the boot's tag before the friends step, which is expected to send a login.
    gd()->setRunningLayerTag(LoadingLayer::kTag);

    // The friends who play, then the local user last, log in.
    answer(
        R"({"action":"Friends","result":{"app_friends_info":[{"user_id":31,"nickname":"A","message_blocked":true},)"
        R"({"user_id":32,"nickname":"B","supported_device":true}]}})");
    // Empties the friend list first, so the positions checked below start from 0.
    gd()->initFriendKakao();
    from = t.size();
    layer->onAppFriendsComplete();
    ASSERT_EQ(sentSince(from, {"login"}).size(), 1u);
    const json::Document login = lastBody("login");
    EXPECT_EQ(json::getString(login, "userid"), "2002");
    EXPECT_EQ(json::getString(login, "password"), "pw");
    const json::Value* ids = json::arrayMember(login, "kafriends");
    // Two friends from the answer plus the local user make three, in the order 31, 32, 2002.
    ASSERT_EQ(json::arraySize(ids), 3u);
    EXPECT_EQ(json::asString(json::at(ids, 0)), "31");
    EXPECT_EQ(json::asString(json::at(ids, 2)), "2002");
    ASSERT_EQ(gd()->getFriendKakaoSize(), 3);
    EXPECT_TRUE(gd()->getFriendKakao(0)->bMessageBlocked);
    EXPECT_TRUE(gd()->getFriendKakao(1)->bSupportedDevice);
    EXPECT_EQ(gd()->getFriendKakao(2)->nIndex, 2);
    // The local user's own entry is marked as blocked although the latest LocalUser answer said
    // false, so this flag does not follow m_bBlockMessage.
    EXPECT_TRUE(gd()->getFriendKakao(2)->bMessageBlocked && gd()->getFriendKakao(2)->bAppUser);
}

TEST_F(DormantBoot, TheAuthorizationAnswerIsGatedToTheBootScene) {
    // Not signed in: the terms panel opens.
    layer->onAuthComplete(false);
    ASSERT_NE(layer->getAgreement(), nullptr);
    // Signed in: the status shows and the panel goes.
    layer->onAuthComplete(true);
    EXPECT_FALSE(layer->getAgreement()->isVisible());
    ASSERT_NE(layer->getStatusLabel(), nullptr);
    EXPECT_TRUE(layer->getStatusLabel()->isVisible());
    EXPECT_EQ(layer->getStatusLabel()->getString(), "Signed in");

    // A reset boot, or another screen, ignores it.
    gd()->setResetMode(true);
    layer->onAuthComplete(false);
    // The label staying visible is the sign that the call was ignored.
    EXPECT_TRUE(layer->getStatusLabel()->isVisible());
    // Reset mode goes off before the tag changes, so the last call tests the tag alone.
    gd()->setResetMode(false);
    gd()->setRunningLayerTag(10002);
    layer->onAuthComplete(false);
    EXPECT_TRUE(layer->getStatusLabel()->isVisible());
}

TEST_F(DormantBoot, CloseDeveloperAndLoginFileButtons) {
    layer->menuCloseCallback(nullptr);
    EXPECT_EQ(f.ended, 1);

    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(writable("librg.mdll"), "u,p,1"));
    layer->resetMdllFile("../librg.mdll");
    layer->resetMdllFile("librg.mdll");
    struct stat st {};
    // The file is emptied, not removed: stat still finds it, with size 0. A name with no file
    // behind it must not create one.
    ASSERT_EQ(::stat(writable("librg.mdll").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    layer->resetMdllFile("absent.mdll");
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writable("absent.mdll")));

    layer->callBackDevelopBtn(nullptr);
    // The layer drops its children at once, but the viewer's scene comes later: it is not there
    // after 0.5 s and is there after 1.1 s in all.
    EXPECT_TRUE(layer->getChildren().empty());
    f.h.advance(0.5f);
    EXPECT_EQ(f.h.runningScene()->getChildByTag(DeveloperMode::kTag), nullptr);
    f.h.advance(0.6f);
    // Asked for again, since the running scene has been replaced by now.
    engine::Scene* viewer = f.h.runningScene();
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<DeveloperMode*>(viewer->getChildByTag(DeveloperMode::kTag)), nullptr);
}

TEST_F(DormantBoot, TheTermsTextFromAFileScrollsFromItsTop) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "table";
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(dir));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(dir + "/terms.txt", "a\nb\nc"));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(dir + "/empty.txt", ""));
    // The terms are looked up as table/ plus the name on the search paths, so the writable folder
    // has to be one of them.
    engine::FileUtils::getInstance()->addSearchPath(engine::FileUtils::getInstance()->getWritablePath());
    AgreementLayer* terms = AgreementLayer::createAgreementLayer();
    ASSERT_NE(terms, nullptr);
    engine::Node* background = engine::Node::create();
    terms->addChild(background);
    // An empty file and a name that steps out of the folder both leave the background without a
    // view.
    terms->initTextScollLayer(background, "empty.txt", "", engine::Point(50, 300));
    terms->initTextScollLayer(background, "../terms.txt", "", engine::Point(50, 300));
    EXPECT_TRUE(background->getChildren().empty());
    // The text passed in gives way to the file's: the height of 54 below belongs to three lines of
    // 18, while "unused" would be one line.
    terms->initTextScollLayer(background, "terms.txt", "unused", engine::Point(50, 300));
    ASSERT_EQ(background->getChildren().size(), 1u);
    auto* view = dynamic_cast<engine::ScrollView*>(background->getChildren()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPosition(), engine::Point(50, 300));
    EXPECT_FLOAT_EQ(view->getViewSize().height, 220.f);
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 54.f);
    // The content is placed so that its top edge meets the top of the view: 220 - 54 puts its
    // lower edge at 166.
    EXPECT_FLOAT_EQ(view->getContainer()->getPosition().y, 220.f - 54.f);
}
