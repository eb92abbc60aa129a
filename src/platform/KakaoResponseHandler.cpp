/*
 * Turns the answer texts of the messenger bridge into model updates and callback calls. A request
 * stores its callbacks under its action; when the answer comes, its "action" name is looked up in
 * kNames and the index found selects both the model to change and the callbacks to run. On success
 * the model is updated first, so a callback already reads the new data; an error changes no model.
 * Callbacks stay stored after use until the next request of that action replaces them.
 */
#include "platform/KakaoResponseHandler.h"

#include "engine/Lifetime.h"
#include "platform/JsonRead.h"
#include "platform/KakaoModels.h"
#include "platform/SavedLogin.h"

namespace platform {
namespace {

// The position in this table is the Action value, so the order must follow the enum, and each text
// must equal the "action" its request sends. One entry too few would still compile but leave a
// null pointer at the end, which actionOf must not compare.
constexpr const char* kNames[KakaoResponseHandler::kActions] = {
    "Init",
    "Authorized",
    "Login",
    "Token",
    "Logout",
    "LocalUser",
    "Unregister",
    "Friends",
    "SendLinkMessage",
    "ShowMessageBlockDialog",
    "PostToKakaoStory",
    "LoadGameInfo",
    "LoadGameUserInfo",
    "UpdateUser",
    "UseHeart",
    "UpdateResult",
    "UpdateMultipleResults",
    "LoadLeaderboard",
    "LoadGameFriends",
    "SendLinkGameMessage",
    "SendInviteLinkGameMessage",
    "LoadGameMessages",
    "AcceptGameMessage",
    "AcceptAllGameMessages",
    "BlockMessage",
    "DeleteUser",
    "InvitationEvent",
    "InvitationStates",
    "InvitationHost",
};

// Lets the code below read members without checking for a missing, null or non-object value. The
// result refers either to the static empty object or into the caller's document, so it must not
// outlive that document.
const json::Value& objectOr(const json::Value* v) {
    static const json::Value kEmpty(rapidjson::kObjectType);
    return v && v->IsObject() ? *v : kEmpty;
}

}  // namespace

KakaoResponseHandler* KakaoResponseHandler::getInstance() {
    static KakaoResponseHandler* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new KakaoResponseHandler(); });
}

// The match is exact, case included: "Login" gives index 2, Action::Login. When nothing matches,
// out is left unset and must not be read.
bool KakaoResponseHandler::actionOf(const std::string& name, Action& out) {
    for (size_t i = 0; i < kActions; ++i)
        if (name == kNames[i]) {
            out = static_cast<Action>(i);
            return true;
        }
    return false;
}

void KakaoResponseHandler::setCallbacks(Action action, Success success, Error error) {
    Pair& pair = m_pairs[static_cast<size_t>(action)];
    pair.success = std::move(success);
    pair.error = std::move(error);
}

// The error callback goes into the ordinary pair, so onErrorComplete needs no special case for
// this action; the success callback is kept apart because it takes a bool.
void KakaoResponseHandler::setAuthCallbacks(AuthSuccess success, Error error) {
    m_authSuccess = std::move(success);
    m_pairs[static_cast<size_t>(Action::Authorized)].error = std::move(error);
}

// Empties the singletons in place, so pointers to the models themselves stay valid, while record
// pointers obtained from their dictionaries must not be used afterwards.
void KakaoResponseHandler::kakaoClear() {
    KakaoLocalUser::getInstance()->clear();
    KakaoLeaderBoards::getInstance()->clear();
    KakaoGameMessages::getInstance()->clear();
    KakaoFriends::getInstance()->clear();
    GameUserInfo::getInstance()->clear();
    GameInfo::getInstance()->clear();
    GameFriends::getInstance()->clear();
}

void KakaoResponseHandler::onSuccessComplete(const std::string& text) {
    json::Document doc;
    json::parse(doc, text);
    Action action;
    // An answer with an unknown action is dropped here without any callback.
    if (!actionOf(json::getString(doc, "action"), action)) return;
    const json::Value& result = objectOr(json::member(doc, "result"));
    switch (action) {
        case Action::Authorized: {
            const bool authorized = json::getString(result, "authorized") == "true";
            // A copy: the callback may start a new request of its action, replacing itself.
            if (const AuthSuccess success = m_authSuccess) success(authorized);
            return;
        }
        case Action::Token: {
            std::string access = json::getString(result, "access_token");
            std::string refresh = json::getString(result, "refresh_token");
            // Tokens are kept as a pair or not at all. With access "A" and an empty refresh, both
            // are written empty, and init then sends its short form without tokens.
            if (access.empty() || refresh.empty()) access.clear(), refresh.clear();
            writeProtectedValue("access_token", access);
            writeProtectedValue("refresh_token", refresh);
            break;
        }
        case Action::Logout:
        case Action::Unregister:
            kakaoClear();
            break;
        case Action::LocalUser:
            KakaoLocalUser::getInstance()->fill(result);
            break;
        case Action::Friends:
            KakaoFriends::getInstance()->fill(result);
            break;
        case Action::LoadGameInfo:
            GameInfo::getInstance()->fill(result);
            break;
        case Action::LoadGameUserInfo:
            GameUserInfo::getInstance()->fill(result);
            break;
        case Action::LoadLeaderboard:
            KakaoLeaderBoards::getInstance()->fill(result);
            break;
        case Action::LoadGameFriends:
            GameFriends::getInstance()->fill(result);
            break;
        case Action::SendLinkGameMessage:
        case Action::SendInviteLinkGameMessage:
            // idText gives an integer id the decimal text form used for the ids in the models, so
            // 42 and "42" find the same friend. The time may likewise be a number or a decimal
            // text.
            GameFriends::getInstance()->markMessageSent(
                idText(json::member(result, "receiver_id")),
                numberOrText(json::member(result, "message_sent_at")));
            break;
        case Action::LoadGameMessages:
            KakaoGameMessages::getInstance()->fill(result);
            break;
        case Action::AcceptGameMessage:
            // The dictionary gives up its share of the record here, so a plain pointer got earlier
            // from find() or at() must not be kept across this answer.
            KakaoGameMessages::getInstance()->messages.erase(idText(json::member(result, "message_id")));
            break;
        case Action::BlockMessage: {
            GameUserInfo* user = GameUserInfo::getInstance();
            // The new state is not read from the answer: the held flag is flipped once for each
            // success answer.
            user->messageBlocked = !user->messageBlocked;
            break;
        }
        case Action::InvitationEvent:
            InvitationEvent::getInstance()->fill(result);
            break;
        case Action::InvitationStates:
            InvitationStates::getInstance()->fill(result);
            break;
        case Action::InvitationHost:
            InvitationHost::getInstance()->fill(result);
            break;
        default:
            break;
    }
    // Runs after the model update, and from a copy for the same reason as above. An empty callback
    // is skipped.
    if (const Success success = m_pairs[static_cast<size_t>(action)].success) success();
}

// The status number is handed on as decimal text, so -500 arrives as "-500". The models keep their
// earlier content.
void KakaoResponseHandler::onErrorComplete(const std::string& text) {
    json::Document doc;
    json::parse(doc, text);
    Action action;
    if (!actionOf(json::getString(doc, "action"), action)) return;
    const json::Value& error = objectOr(json::member(doc, "error"));
    const std::string status = std::to_string(json::getInt64(error, "status"));
    const std::string message = json::getString(error, "message");
    if (const Error callback = m_pairs[static_cast<size_t>(action)].error) callback(status, message);
}

}  // namespace platform
