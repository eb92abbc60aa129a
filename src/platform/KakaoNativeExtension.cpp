/*
 * Builds the JSON request texts for the messenger, passes them through JNI to the Java bridge
 * object and takes the answers back in. A request method escapes its text arguments, then send
 * stores the callbacks before runAction makes the call; auth and tokenListener store theirs
 * directly. Answers arrive later in sendMessageBridge, which queues them for the main thread,
 * where KakaoResponseHandler updates the models and calls the stored callbacks. initJNIBridge has
 * to register the bridge object before the first request. Requests carry no number of their own,
 * so an answer finds its callbacks by action name alone.
 */
#include "platform/KakaoNativeExtension.h"

#include <cstdio>
#include <utility>

#include "engine/Director.h"
#include "engine/Lifetime.h"
#include "platform/JniHelper.h"
#include "platform/SavedLogin.h"

namespace platform {

using Action = KakaoResponseHandler::Action;

namespace {

// A text argument inside the action's quotes.
std::string q(const std::string& text) { return KakaoNativeExtension::escape(text); }

}  // namespace

// The lambda stands inside a member function so that it can reach the private constructor; a
// general factory such as std::make_unique could not.
KakaoNativeExtension* KakaoNativeExtension::getInstance() {
    static KakaoNativeExtension* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new KakaoNativeExtension(); });
}

// Works byte by byte and returns the content without the surrounding quotes, which the caller
// writes. For example, say "hi" becomes say \"hi\". A text must pass through here exactly once:
// unescaped, a quote would end the JSON string early; escaped twice, the reader would get extra
// backslashes.
std::string KakaoNativeExtension::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text,
                // would be negative there, count as below 0x20 and be turned into escapes. With it
                // they are copied unchanged, so multi-byte characters stay whole.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char u[8];
                    std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
                    out += u;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Stores no callbacks and checks nothing: the text must already be a complete JSON object with its
// "action" member and escaped values. The answer goes to whichever pair is stored for that action
// when it arrives.
void KakaoNativeExtension::runAction(const std::string& text) {
    JniHelper::getInstance()->callInstanceVoidMethod(kJavaClass, kBridgeEntryMethod, kBridgeEntrySignature,
                                                     {JavaValue::ofString(text)});
}

// The callbacks are stored before the call so that even a very quick answer finds them. There is
// one pair per action: a second request of the same action sent before the first is answered
// replaces the pair, and both answers then reach the newer callbacks.
void KakaoNativeExtension::send(Action action, Success success, Error error, const std::string& text) {
    KakaoResponseHandler::getInstance()->setCallbacks(action, std::move(success), std::move(error));
    runAction(text);
}

// Resumes a saved login when there is one. The two tokens are the ones the handler writes on a
// Token answer, where they are stored together or both emptied, so testing the access token alone
// is enough to choose the form of the request.
void KakaoNativeExtension::init(Success success, Error error) {
    std::string access, refresh;
    readProtectedValue("access_token", access);
    readProtectedValue("refresh_token", refresh);
    const std::string text = access.empty() ? "{\"action\":\"Init\"}"
                                            : "{\"action\":\"Init\", \"access_token\":\"" + q(access) +
                                                  "\", \"refresh_token\":\"" + q(refresh) + "\"}";
    send(Action::Init, std::move(success), std::move(error), text);
}

// Goes around send because this success callback takes a bool, the authorized state, and so is
// stored through its own setter.
void KakaoNativeExtension::auth(KakaoResponseHandler::AuthSuccess success, Error error) {
    KakaoResponseHandler::getInstance()->setAuthCallbacks(std::move(success), std::move(error));
    runAction("{\"action\":\"Authorized\"}");
}

void KakaoNativeExtension::login(Success s, Error e) {
    send(Action::Login, std::move(s), std::move(e), "{\"action\": \"Login\"}");
}

// Nothing is sent. The pair stays stored after an answer, so one call here serves repeated Token
// answers until another call replaces it. The handler saves the tokens before the success callback
// runs, and does so without a listener too.
void KakaoNativeExtension::tokenListener(Success s, Error e) {
    KakaoResponseHandler::getInstance()->setCallbacks(Action::Token, std::move(s), std::move(e));
}

// The models are emptied when the success answer arrives, not here, so screens can still read the
// old data until then and find it gone inside the success callback.
void KakaoNativeExtension::logout(Success s, Error e) {
    send(Action::Logout, std::move(s), std::move(e), "{\"action\": \"Logout\"}");
}

// By the time success runs, KakaoLocalUser holds the answer; on an error it keeps what it had.
void KakaoNativeExtension::localUser(Success s, Error e) {
    send(Action::LocalUser, std::move(s), std::move(e), "{\"action\":\"LocalUser\"}");
}

void KakaoNativeExtension::unregister(Success s, Error e) {
    send(Action::Unregister, std::move(s), std::move(e), "{\"action\": \"Unregister\"}");
}

void KakaoNativeExtension::friends(Success s, Error e) {
    send(Action::Friends, std::move(s), std::move(e), "{\"action\": \"Friends\"}");
}

// metaInfo goes in without quotes or escaping, so it must be a complete JSON value such as
// {"a":"1"}. An empty string would leave "metaInfo":} and make the whole request invalid JSON.
void KakaoNativeExtension::sendLinkMessage(Success s, Error e, const std::string& templateId,
                                           const std::string& receiverId, const std::string& imageUrl,
                                           const std::string& executeUrl, const std::string& metaInfo) {
    send(Action::SendLinkMessage, std::move(s), std::move(e),
         "{\"action\":\"SendLinkMessage\", \"templateId\":\"" + q(templateId) + "\", \"receiverId\":\"" +
             q(receiverId) + "\", \"imageURL\":\"" + q(imageUrl) + "\", \"executeUrl\":\"" + q(executeUrl) +
             "\", \"metaInfo\":" + metaInfo + "}");
}

void KakaoNativeExtension::showMessageBlockDialog(Success s, Error e) {
    send(Action::ShowMessageBlockDialog, std::move(s), std::move(e),
         "{\"action\":\"ShowMessageBlockDialog\"}");
}

void KakaoNativeExtension::postToKakaoStory(Success s, Error e, const std::string& message,
                                            const std::string& imageUrl, const std::string& executeUrl) {
    send(Action::PostToKakaoStory, std::move(s), std::move(e),
         "{\"action\":\"PostToKakaoStory\", \"message\":\"" + q(message) + "\", \"imageURL\":\"" +
             q(imageUrl) + "\", \"executeUrl\":\"" + q(executeUrl) + "\"}");
}

void KakaoNativeExtension::loadGameInfo(Success s, Error e) {
    send(Action::LoadGameInfo, std::move(s), std::move(e), "{\"action\":\"LoadGameInfo\"}");
}

void KakaoNativeExtension::loadGameUserInfo(Success s, Error e) {
    send(Action::LoadGameUserInfo, std::move(s), std::move(e), "{\"action\": \"LoadGameUserInfo\"}");
}

// The heart counts go out as bare JSON numbers, the two data texts as quoted strings. The answer
// changes no model: GameUserInfo keeps its old values until loadGameUserInfo is answered.
void KakaoNativeExtension::updateUser(Success s, Error e, int additionalHeart, int currentHeart,
                                      const std::string& publicData, const std::string& privateData) {
    send(Action::UpdateUser, std::move(s), std::move(e),
         "{\"action\":\"UpdateUser\", \"additionalHeart\":" + std::to_string(additionalHeart) +
             ", \"currentHeart\":" + std::to_string(currentHeart) + ", \"public_data\":\"" + q(publicData) +
             "\", \"private_data\":\"" + q(privateData) + "\"}");
}

void KakaoNativeExtension::useHeart(Success s, Error e, int hearts) {
    send(Action::UseHeart, std::move(s), std::move(e),
         "{\"action\":\"UseHeart\", \"useHeart\":" + std::to_string(hearts) + "}");
}

void KakaoNativeExtension::updateResult(Success s, Error e, const std::string& leaderboardKey, long score,
                                        long exp, const std::string& publicData,
                                        const std::string& privateData) {
    send(Action::UpdateResult, std::move(s), std::move(e),
         "{\"action\":\"UpdateResult\", \"leaderboardKey\":\"" + q(leaderboardKey) +
             "\", \"score\":" + std::to_string(score) + ", \"exp\":" + std::to_string(exp) +
             ", \"public_data\":\"" + q(publicData) + "\", \"private_data\":\"" + q(privateData) + "\"}");
}

// The scores go out as one object keyed by leaderboard, in the key order of the map. Scores of 5
// for a and 7 for b give {"a":5,"b":7}; an empty map gives {}, which is still valid JSON.
void KakaoNativeExtension::updateMultipleResults(Success s, Error e,
                                                 const std::map<std::string, long>& scores, long exp,
                                                 const std::string& publicData,
                                                 const std::string& privateData) {
    std::string boards = "{";
    for (const auto& [key, score] : scores) {
        // Longer than the opening brace means an entry is already there, so the comma falls
        // between entries and never before the first.
        if (boards.size() > 1) boards += ",";
        boards += "\"" + q(key) + "\":" + std::to_string(score);
    }
    boards += "}";
    send(Action::UpdateMultipleResults, std::move(s), std::move(e),
         "{\"action\":\"UpdateMultipleResults\", \"multipleLeaderboards\":" + boards +
             ", \"exp\":" + std::to_string(exp) + ", \"public_data\":\"" + q(publicData) +
             "\", \"private_data\":\"" + q(privateData) + "\"}");
}

// The answer is merged into KakaoLeaderBoards before success runs; the caller can then read it
// with board() and the key.
void KakaoNativeExtension::loadLeaderBoard(Success s, Error e, const std::string& leaderboardKey) {
    send(Action::LoadLeaderboard, std::move(s), std::move(e),
         "{\"action\":\"LoadLeaderboard\", \"leaderboardKey\":\"" + q(leaderboardKey) + "\"}");
}

void KakaoNativeExtension::loadGameFriends(Success s, Error e) {
    send(Action::LoadGameFriends, std::move(s), std::move(e), "{\"action\": \"LoadGameFriends\"}");
}

// Heart is sent as a quoted text, "1" and not 1, unlike the bare number in useHeart. The id
// members are spelled template_id and receiver_id here but templateId and receiverId in
// sendLinkMessage, so argument code cannot be copied between the two. metaInfo must again be
// complete JSON.
void KakaoNativeExtension::sendLinkGameMessage(Success s, Error e, const std::string& templateId,
                                               const std::string& receiverId, const std::string& message,
                                               int heart, const std::string& imageUrl,
                                               const std::string& executeUrl, const std::string& data,
                                               const std::string& metaInfo) {
    send(Action::SendLinkGameMessage, std::move(s), std::move(e),
         "{\"action\":\"SendLinkGameMessage\", \"template_id\":\"" + q(templateId) +
             "\", \"receiver_id\":\"" + q(receiverId) + "\", \"gameMessage\":\"" + q(message) +
             "\", \"heart\":\"" + std::to_string(heart) + "\", \"imageURL\":\"" + q(imageUrl) +
             "\", \"executeUrl\":\"" + q(executeUrl) + "\", \"data\":\"" + q(data) +
             "\", \"metaInfo\":" + metaInfo + "}");
}

// A success answer takes the same path as that of sendLinkGameMessage: the receiver's last-message
// time in GameFriends is updated before the callback.
void KakaoNativeExtension::sendInviteLinkGameMessage(Success s, Error e, const std::string& templateId,
                                                     const std::string& receiverId,
                                                     const std::string& executeUrl,
                                                     const std::string& metaInfo) {
    send(Action::SendInviteLinkGameMessage, std::move(s), std::move(e),
         "{\"action\":\"SendInviteLinkGameMessage\", \"template_id\":\"" + q(templateId) +
             "\", \"receiver_id\":\"" + q(receiverId) + "\", \"executeUrl\":\"" + q(executeUrl) +
             "\", \"metaInfo\":" + metaInfo + "}");
}

void KakaoNativeExtension::loadGameMessages(Success s, Error e) {
    send(Action::LoadGameMessages, std::move(s), std::move(e), "{\"action\": \"LoadGameMessages\"}");
}

// The message stays in KakaoGameMessages until the success answer, whose own message_id, not this
// argument, picks the one to remove.
void KakaoNativeExtension::acceptGameMessage(Success s, Error e, const std::string& messageId) {
    send(Action::AcceptGameMessage, std::move(s), std::move(e),
         "{\"action\":\"AcceptGameMessage\", \"message_id\":\"" + q(messageId) + "\"}");
}

void KakaoNativeExtension::acceptAllGameMessages(Success s, Error e) {
    send(Action::AcceptAllGameMessages, std::move(s), std::move(e),
         "{\"action\": \"AcceptAllGameMessages\"}");
}

void KakaoNativeExtension::blockGameMessage(Success s, Error e, bool block) {
    // The explicit std::string is needed because both neighbours of the first plus are otherwise
    // plain character pointers, which cannot be added. The value is a quoted text, not a JSON
    // boolean: block = true sends "block":"false".
    send(Action::BlockMessage, std::move(s), std::move(e),
         std::string("{\"action\":\"BlockMessage\", \"block\":\"") + (block ? "false" : "true") + "\"}");
}

void KakaoNativeExtension::deleteUserInfo(Success s, Error e) {
    send(Action::DeleteUser, std::move(s), std::move(e), "{\"action\": \"DeleteUser\"}");
}

void KakaoNativeExtension::invitationEvent(Success s, Error e) {
    send(Action::InvitationEvent, std::move(s), std::move(e), "{\"action\": \"InvitationEvent\"}");
}

void KakaoNativeExtension::invitationStates(Success s, Error e) {
    send(Action::InvitationStates, std::move(s), std::move(e), "{\"action\": \"InvitationStates\"}");
}

void KakaoNativeExtension::invitationHost(Success s, Error e) {
    send(Action::InvitationHost, std::move(s), std::move(e), "{\"action\": \"InvitationHost\"}");
}

}  // namespace platform

extern "C" {

void Java_com_vexlo_velquarion_jbt7_initJNIBridge(JNIEnv* env, jobject object) {
#if defined(__ANDROID__)
    // The object passed in is a local reference that ends when this native call returns. Later
    // requests still need it, so a global reference is kept; a null object registers nullptr.
    platform::JniHelper::getInstance()->setBridgeObject(env && object ? env->NewGlobalRef(object) : nullptr);
#else
    (void)env;
    platform::JniHelper::getInstance()->setBridgeObject(object);
#endif
}

// The texts are read in the lambda's captures, which run on the calling thread before anything is
// queued. That order is required: env belongs to this thread and the jstring references end with
// this call, so neither may be used inside the lambda's body.
void Java_com_vexlo_velquarion_jbt7_sendMessageBridge(JNIEnv* env, jobject, jstring, jstring kind,
                                                      jstring text) {
    // Parsing, the models and the callbacks' screens belong to the main thread; answers keep their order.
    engine::Director::getInstance()->performOnMainThread(
        [k = platform::javaText(env, kind), t = platform::javaText(env, text)] {
            // The kind is compared letter for letter, so this spelling has to equal the one the
            // Java side sends. Any other kind, an empty one included, is handled as an error.
            platform::KakaoResponseHandler* handler = platform::KakaoResponseHandler::getInstance();
            if (k == "onKakaoResonseComplete")
                handler->onSuccessComplete(t);
            else
                handler->onErrorComplete(t);
        });
}
}
