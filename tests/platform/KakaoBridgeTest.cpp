// The messenger bridge: every action's text as the Java side receives it, the answers' model updates
// and callbacks, and answers arriving on a thread of the Java side.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "platform/JniHelper.h"
#include "platform/JsonRead.h"
#include "platform/KakaoModels.h"
#include "platform/KakaoNativeExtension.h"
#include "platform/KakaoResponseHandler.h"
#include "platform/SavedLogin.h"
#include "support/EngineHarness.h"

using platform::KakaoNativeExtension;
using platform::KakaoResponseHandler;
using Action = KakaoResponseHandler::Action;

namespace {

// Drives the messenger bridge in both directions. A request stores its callbacks and sends JSON
// text to the bridge object's entry method; an answer enters through the exported
// sendMessageBridge, waits for the next h.step(), updates the platform models and then calls the
// callback stored for the action it names. The constructor has to run before any request that
// should reach Java, because it registers the Java methods and hands over the bridge object.
// Models and callbacks are shared, so answers within a test build on each other.
struct Bridge {
    // Declared first, so the harness is up before ext fetches its instance and is torn down after
    // the other members.
    vqtest::EngineHarness h;
    // Its address is handed to initJNIBridge, so it is a member and lives as long as the fixture.
    _jobject javaObject;
    KakaoNativeExtension* ext = KakaoNativeExtension::getInstance();
    std::vector<std::string> heard;  // what the callbacks were called with

    Bridge() {
        // Files written under the writable path land in the harness's temporary directory.
        engine::FileUtils::getInstance()->setWritablePath(h.tempDir() + "/");
        platform::registerJavaSurface();
        // Registering the Java methods is not enough: without this call a request is logged as not
        // found, as the test without the bridge object shows.
        Java_com_vexlo_velquarion_jbt7_initJNIBridge(platform::desktopJniEnv(), &javaObject);
    }
    // The texts handed to the bridge object's entry method, in order.
    static std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const auto& c : platform::JniHelper::getInstance()->callsOf(platform::kBridgeEntryMethod)) {
            // The instance flag sets a call on the bridge object apart from a static one. These
            // checks are not fatal, so all texts are still collected when one of them fails.
            EXPECT_TRUE(c.instance && c.found);
            EXPECT_EQ(c.signature, "(Ljava/lang/String;)V");
            out.push_back(c.args.at(0).s);
        }
        return out;
    }
    // The callback copies the name, since callers pass temporaries, but keeps a plain pointer to
    // this fixture. The Bridge must therefore outlive any answer that can still call it.
    KakaoResponseHandler::Success ok(const std::string& name) {
        return [this, name] { heard.push_back(name); };
    }
    // The status reaches the callback as text even when the answer holds a number: status -500
    // with message "no" is recorded as "link-error -500 no".
    KakaoResponseHandler::Error err(const std::string& name) {
        return [this, name](const std::string& status, const std::string& message) {
            heard.push_back(name + " " + status + " " + message);
        };
    }
    // An answer through the export, as the Java side gives it, then the frame that handles it.
    void answer(const std::string& kind, const std::string& text) {
        // These objects own the strings behind the three get() results, so they must live until
        // the export returns. The first argument is empty in all these tests; the kind and the
        // JSON text follow it.
        platform::JavaString first(""), k(kind), t(text);
        Java_com_vexlo_velquarion_jbt7_sendMessageBridge(platform::desktopJniEnv(), nullptr, first.get(),
                                                         k.get(), t.get());
        h.step();
    }
};

// Keep this spelling: it is the kind passed with successful answers, and the error kind used below
// is spelled the same way.
constexpr const char* kDone = "onKakaoResonseComplete";

}  // namespace

// The spacing is part of what is checked: Login has a space after the colon and LocalUser has
// none. Making the texts uniform in the extension would fail this test even though the JSON means
// the same.
TEST(KakaoBridge, EveryActionSendsItsTextByteForByte) {
    Bridge b;
    // No answers arrive in this test, so these callbacks are only stored and never run.
    auto s = b.ok("s");
    auto e = b.err("e");
    // The request is wrapped in a function so that the loop can clear the call log right before it
    // is sent.
    struct Case {
        std::function<void()> send;
        std::string text;
    };
    // This is already JSON and is inserted as an object, neither quoted nor escaped again, so its
    // inner \" must come through unchanged.
    const std::string meta = R"({"sender_name":"A\"B"})";
    // Order matters for the first two cases: Init is sent before any token is stored, and the
    // second case writes both tokens and expects them in the text. The quote and the backslash in
    // them must come out escaped, acc"1 as acc\"1 and ref\2 as ref\\2. Further down, the score
    // 5000000000 does not fit in 32 bits and would change if it were narrowed.
    const Case cases[] = {
        {[&] { b.ext->init(s, e); }, R"({"action":"Init"})"},
        {[&] {
             platform::writeProtectedValue("access_token", "acc\"1");
             platform::writeProtectedValue("refresh_token", "ref\\2");
             b.ext->init(s, e);
         },
         R"({"action":"Init", "access_token":"acc\"1", "refresh_token":"ref\\2"})"},
        {[&] { b.ext->auth(nullptr, e); }, R"({"action":"Authorized"})"},
        {[&] { b.ext->login(s, e); }, R"({"action": "Login"})"},
        {[&] { b.ext->logout(s, e); }, R"({"action": "Logout"})"},
        {[&] { b.ext->localUser(s, e); }, R"({"action":"LocalUser"})"},
        {[&] { b.ext->unregister(s, e); }, R"({"action": "Unregister"})"},
        {[&] { b.ext->friends(s, e); }, R"({"action": "Friends"})"},
        {[&] { b.ext->sendLinkMessage(s, e, "t1", "99", "http://i/p.png", "run=1", meta); },
         R"({"action":"SendLinkMessage", "templateId":"t1", "receiverId":"99", "imageURL":"http://i/p.png", )"
         R"("executeUrl":"run=1", "metaInfo":{"sender_name":"A\"B"}})"},
        {[&] { b.ext->showMessageBlockDialog(s, e); }, R"({"action":"ShowMessageBlockDialog"})"},
        {[&] { b.ext->postToKakaoStory(s, e, "line\nnext", "img", "exe"); },
         R"({"action":"PostToKakaoStory", "message":"line\nnext", "imageURL":"img", "executeUrl":"exe"})"},
        {[&] { b.ext->loadGameInfo(s, e); }, R"({"action":"LoadGameInfo"})"},
        {[&] { b.ext->loadGameUserInfo(s, e); }, R"({"action": "LoadGameUserInfo"})"},
        {[&] { b.ext->updateUser(s, e, 2, -1, "pub", "pri"); },
         R"({"action":"UpdateUser", "additionalHeart":2, "currentHeart":-1, "public_data":"pub", "private_data":"pri"})"},
        {[&] { b.ext->useHeart(s, e, 3); }, R"({"action":"UseHeart", "useHeart":3})"},
        {[&] { b.ext->updateResult(s, e, "lb", 5000000000L, 7, "p", "q"); },
         R"({"action":"UpdateResult", "leaderboardKey":"lb", "score":5000000000, "exp":7, "public_data":"p", )"
         R"("private_data":"q"})"},
        {[&] {
             // The scores are given as z, then a, but the text lists a first, so they are sent in
             // key order.
             b.ext->updateMultipleResults(s, e, {{"z", 1}, {"a", 2}}, 3, "p", "q");
         },
         R"({"action":"UpdateMultipleResults", "multipleLeaderboards":{"a":2,"z":1}, "exp":3, "public_data":"p", )"
         R"("private_data":"q"})"},
        {[&] { b.ext->loadLeaderBoard(s, e, "season"); },
         R"({"action":"LoadLeaderboard", "leaderboardKey":"season"})"},
        {[&] { b.ext->loadGameFriends(s, e); }, R"({"action": "LoadGameFriends"})"},
        {[&] { b.ext->sendLinkGameMessage(s, e, "t", "r", "m", 1, "i", "x", "d", "{}"); },
         R"({"action":"SendLinkGameMessage", "template_id":"t", "receiver_id":"r", "gameMessage":"m", "heart":"1", )"
         R"("imageURL":"i", "executeUrl":"x", "data":"d", "metaInfo":{}})"},
        {[&] { b.ext->sendInviteLinkGameMessage(s, e, "t", "r", "x", "{}"); },
         R"({"action":"SendInviteLinkGameMessage", "template_id":"t", "receiver_id":"r", "executeUrl":"x", "metaInfo":{}})"},
        {[&] { b.ext->loadGameMessages(s, e); }, R"({"action": "LoadGameMessages"})"},
        {[&] { b.ext->acceptGameMessage(s, e, "m7"); },
         R"({"action":"AcceptGameMessage", "message_id":"m7"})"},
        {[&] { b.ext->acceptAllGameMessages(s, e); }, R"({"action": "AcceptAllGameMessages"})"},
        {[&] { b.ext->blockGameMessage(s, e, true); }, R"({"action":"BlockMessage", "block":"false"})"},
        {[&] { b.ext->blockGameMessage(s, e, false); }, R"({"action":"BlockMessage", "block":"true"})"},
        {[&] { b.ext->deleteUserInfo(s, e); }, R"({"action": "DeleteUser"})"},
        {[&] { b.ext->invitationEvent(s, e); }, R"({"action": "InvitationEvent"})"},
        {[&] { b.ext->invitationStates(s, e); }, R"({"action": "InvitationStates"})"},
        {[&] { b.ext->invitationHost(s, e); }, R"({"action": "InvitationHost"})"},
    };
    for (const Case& c : cases) {
        // Clearing per case leaves just one text to find, which the fatal size check confirms
        // before texts[0] is read.
        platform::JniHelper::getInstance()->clearCalls();
        c.send();
        const auto texts = Bridge::sent();
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_EQ(texts[0], c.text);
        // Equal bytes alone would also accept an expected text with a typing error in it, so the
        // text must parse as JSON and name an action as well.
        json::Document doc;
        EXPECT_TRUE(json::parse(doc, texts[0]) && doc.HasMember("action")) << c.text;
    }
    // The token listener only stores its pair.
    platform::JniHelper::getInstance()->clearCalls();
    b.ext->tokenListener(s, e);
    EXPECT_TRUE(Bridge::sent().empty());
}

TEST(KakaoBridge, WithoutTheBridgeObjectNothingReachesJava) {
    // Uses the bare harness because the Bridge constructor would hand over the bridge object.
    vqtest::EngineHarness h;
    platform::registerJavaSurface();
    KakaoNativeExtension::getInstance()->friends(nullptr, nullptr);
    const auto calls = platform::JniHelper::getInstance()->callsOf(platform::kBridgeEntryMethod);
    // The attempt is still logged, with found false, and null callbacks are accepted when sending.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].found);
}

TEST(KakaoBridge, AnswersCallTheirActionsCallbacks) {
    Bridge b;
    // One request sets both callbacks, and the two answers below use one each. The error callback
    // still works after the success answer, so callbacks are kept rather than used up.
    b.ext->sendLinkMessage(b.ok("link"), b.err("link-error"), "t", "r", "i", "x", "{}");
    b.answer(kDone, R"({"action":"SendLinkMessage","result":{}})");
    b.answer("onKakaoResonseError", R"({"action":"SendLinkMessage","error":{"status":-500,"message":"no"}})");
    // Unknown actions and texts without one call nothing.
    b.answer(kDone, R"({"action":"Unknown"})");
    b.answer(kDone, "not json");
    b.answer("x", R"({"error":{"status":1}})");
    // The three answers in between added nothing: an unknown action, text that is not JSON, and an
    // error without an action.
    EXPECT_EQ(b.heard, (std::vector<std::string>{"link", "link-error -500 no"}));

    // A callback never set: the models still change, nothing is called.
    b.heard.clear();
    // No localUser request was made in this test, so no callback is stored for this action. The
    // numeric user_id 12 is kept as the text "12".
    b.answer(kDone, R"({"action":"LocalUser","result":{"user_id":12,"nickname":"Me","message_blocked":true,)"
                    R"("verified":"true"}})");
    EXPECT_TRUE(b.heard.empty());
    const platform::KakaoLocalUser* me = platform::KakaoLocalUser::getInstance();
    EXPECT_EQ(me->userId, "12");
    EXPECT_TRUE(me->messageBlocked);
    EXPECT_FALSE(me->verified);  // only JSON true is true

    // Authorized hands over whether the text says so.
    std::vector<bool> auth;
    b.ext->auth([&](bool yes) { auth.push_back(yes); }, nullptr);
    b.answer(kDone, R"({"action":"Authorized","result":{"authorized":"true"}})");
    b.answer(kDone, R"({"action":"Authorized","result":{"authorized":true}})");
    // Here only the string "true" counts as yes and JSON true gives false, the opposite of how
    // verified is read above.
    EXPECT_EQ(auth, (std::vector<bool>{true, false}));

    // Tokens are kept for the next Init, or both emptied.
    b.answer(kDone, R"({"action":"Token","result":{"access_token":"A","refresh_token":"R"}})");
    std::string value;
    EXPECT_TRUE(platform::readProtectedValue("access_token", value));
    EXPECT_EQ(value, "A");
    // With the refresh token absent the pair is incomplete, so even the access token that was
    // sent, A2, is not kept.
    b.answer(kDone, R"({"action":"Token","result":{"access_token":"A2"}})");
    // The variable still holds "A" from the previous read, so the empty text below must come from
    // this one.
    platform::readProtectedValue("access_token", value);
    EXPECT_EQ(value, "");
}

TEST(KakaoBridge, FriendsKeepTheirOrderAndFullIds) {
    Bridge b;
    // The first id is the largest unsigned 64-bit value. Reading it as a signed number or a double
    // would change its digits, so the exact key below proves the full range is kept.
    b.answer(kDone,
             R"({"action":"Friends","result":{"app_friends_info":[)"
             R"({"user_id":18446744073709551615,"nickname":"Big"},{"user_id":88,"nickname":"B"},)"
             R"({"user_id":7,"nickname":"C"}],"friends_info":[{"user_id":"text-id","nickname":"T"}]}})");
    // A second answer adds to the list instead of replacing it: three entries, one of them
    // updated, plus id 5 make four. Id 88 gets its new nickname but stays at position 1.
    b.answer(kDone, R"({"action":"Friends","result":{"app_friends_info":[{"user_id":88,"nickname":"B2",)"
                    R"("supported_device":true},{"user_id":5,"nickname":"D"}]}})");
    const auto& app = platform::KakaoFriends::getInstance()->appFriends;
    ASSERT_EQ(app.size(), 4u);
    EXPECT_EQ(app.keyAt(0), "18446744073709551615");
    EXPECT_EQ(app.keyAt(1), "88");  // replaced in place
    EXPECT_EQ(app.at(1)->nickname, "B2");
    EXPECT_TRUE(app.at(1)->supportedDevice);
    EXPECT_EQ(app.keyAt(3), "5");
    const auto& others = platform::KakaoFriends::getInstance()->friends;
    // An entry whose id cannot be read is still kept, under an empty id.
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others.at(0)->userId, "");  // not an integer
}

TEST(KakaoBridge, GameModelsAndTheClearThatSparesInvitations) {
    Bridge b;
    b.answer(kDone,
             R"({"action":"LoadGameInfo","result":{"name":"G","max_heart":5,"leaderboards":[{"key":"s"}]}})");
    // Board "w" was not in the list that LoadGameInfo gave, so this answer has to create it.
    b.answer(kDone, R"({"action":"LoadLeaderboard","result":{"friends_count":2,"leaderboardKey":"w",)"
                    R"("app_friends":[{"user_id":3,"best_score":9}]}})");
    // Must come before the SendLinkGameMessage answer, which writes its sent time onto friend 4
    // from this list.
    b.answer(kDone, R"({"action":"LoadGameFriends","result":{"app_friends":[{"user_id":3,"exp":"40"}],)"
                    R"("friends":[{"user_id":4,"supported_device":"true"}]}})");
    b.answer(kDone, R"({"action":"SendLinkGameMessage","result":{"receiver_id":4,"message_sent_at":77}})");
    b.answer(kDone,
             R"({"action":"LoadGameMessages","result":{"messages":[{"message_id":1},{"message_id":2}]}})");
    // Removes message 1 of the two just loaded, which leaves the single message counted below.
    b.answer(kDone, R"({"action":"AcceptGameMessage","result":{"message_id":1}})");
    b.answer(kDone,
             R"({"action":"LoadGameUserInfo","result":{"user_id":3,"heart":4,"scores":[{"best_score":1}]}})");
    // The result carries no flag, yet messageBlocked is true afterwards: the answer itself changes
    // the user info loaded just before.
    b.answer(kDone, R"({"action":"BlockMessage","result":{}})");
    b.answer(kDone, R"({"action":"InvitationEvent","result":{"invitation_event":{"id":9},)"
                    R"("invitation_sender":{"total_receivers_count":3}}})");
    b.answer(kDone, R"({"action":"InvitationStates","result":{"invitation_states":[{"user_id":8}]}})");
    b.answer(kDone,
             R"({"action":"InvitationHost","result":{"invitation_sender":{"user_id":6,"nickname":"H"}}})");
    b.answer(kDone, R"({"action":"LocalUser","result":{"user_id":12}})");

    EXPECT_EQ(platform::GameInfo::getInstance()->maxHeart, 5);
    EXPECT_NE(platform::KakaoLeaderBoards::getInstance()->boards.find("s"), nullptr);
    ASSERT_NE(platform::KakaoLeaderBoards::getInstance()->boards.find("w"), nullptr);
    EXPECT_EQ(platform::KakaoLeaderBoards::getInstance()->boards.find("w")->find("3")->bestScore, 9);
    // Game friends are read more loosely than the local user: the string "40" counts as a number
    // and, on the next line, the string "true" counts as true.
    EXPECT_EQ(platform::GameFriends::getInstance()->appFriends.find("3")->exp, 40);
    EXPECT_TRUE(platform::GameFriends::getInstance()->friends.find("4")->supportedDevice);
    EXPECT_EQ(platform::GameFriends::getInstance()->friends.find("4")->lastMessageSentAt, 77);
    EXPECT_EQ(platform::KakaoGameMessages::getInstance()->messages.size(), 1u);
    EXPECT_EQ(platform::GameUserInfo::getInstance()->scores.size(), 1u);
    EXPECT_TRUE(platform::GameUserInfo::getInstance()->messageBlocked);
    EXPECT_EQ(platform::InvitationEvent::getInstance()->totalReceiversCount, 3);
    EXPECT_EQ(platform::InvitationHost::getInstance()->nickname, "H");

    // Logout empties the user, friends, boards and game info. The invitation event and states must
    // survive it, as the last two checks show.
    b.answer(kDone, R"({"action":"Logout","result":{}})");
    EXPECT_EQ(platform::KakaoLocalUser::getInstance()->userId, "");
    EXPECT_TRUE(platform::GameFriends::getInstance()->appFriends.empty());
    EXPECT_TRUE(platform::KakaoLeaderBoards::getInstance()->boards.empty());
    EXPECT_EQ(platform::GameInfo::getInstance()->maxHeart, 0);
    EXPECT_EQ(platform::InvitationEvent::getInstance()->eventId, "9");
    EXPECT_EQ(platform::InvitationStates::getInstance()->states.size(), 1u);
}

TEST(KakaoBridge, AnswersFromAJavaThreadRunOnTheMainThreadInOrder) {
    Bridge b;
    std::vector<std::thread::id> where;
    std::vector<std::string> order;
    // The callback reads the newest friend at the moment it runs. If all twenty answers were
    // applied first and the callbacks called afterwards, each would see "19", so the rising ids
    // prove that every update is followed by its own callback.
    b.ext->friends(
        [&] {
            where.push_back(std::this_thread::get_id());
            order.push_back(platform::KakaoFriends::getInstance()->appFriends.keyAt(
                platform::KakaoFriends::getInstance()->appFriends.size() - 1));
        },
        nullptr);
    std::thread java([] {
        for (int i = 0; i < 20; ++i) {
            platform::JavaString first(""), kind(kDone),
                text(R"({"action":"Friends","result":{"app_friends_info":[{"user_id":)" + std::to_string(i) +
                     "}]}}");
            Java_com_vexlo_velquarion_jbt7_sendMessageBridge(platform::desktopJniEnv(), nullptr, first.get(),
                                                             kind.get(), text.get());
        }
    });
    // After the join all twenty answers have been handed over but no frame has run, so the list
    // must still be empty.
    java.join();
    EXPECT_TRUE(order.empty());  // nothing ran on the Java thread
    // A single frame handles the whole queue, not one answer per frame.
    b.h.step();
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], std::to_string(i));
    for (const auto& id : where) EXPECT_EQ(id, std::this_thread::get_id());
    // Each text copied out of a Java string during these calls has been released again.
    EXPECT_EQ(platform::openUtfCopies(), 0);
}
