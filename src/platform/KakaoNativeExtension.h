#pragma once
// The messenger bridge's requests: each action is one JSON text handed to the entry method of the
// bridge object the Java side registered. Every operation first stores its success and error
// callbacks as its action's pair (KakaoResponseHandler), then sends. Text arguments are written as
// JSON strings with the standard escapes; meta info and the leaderboard map are JSON texts inserted
// as they are. A process-wide singleton without state of its own; main thread only.

#include <map>
#include <string>

#include "platform/JniTypes.h"
#include "platform/KakaoResponseHandler.h"

namespace platform {

class KakaoNativeExtension {
public:
    using Success = KakaoResponseHandler::Success;
    using Error = KakaoResponseHandler::Error;

    static KakaoNativeExtension* getInstance();
    // Hands one action text to the bridge object's entry method.
    void runAction(const std::string& text);

    void init(Success success, Error error);
    void auth(KakaoResponseHandler::AuthSuccess success, Error error);
    void login(Success success, Error error);
    // Stores the Token pair only; the Java side answers when the tokens change.
    void tokenListener(Success success, Error error);
    void logout(Success success, Error error);
    void localUser(Success success, Error error);
    void unregister(Success success, Error error);
    void friends(Success success, Error error);
    void sendLinkMessage(Success success, Error error, const std::string& templateId,
                         const std::string& receiverId, const std::string& imageUrl,
                         const std::string& executeUrl, const std::string& metaInfo);
    void showMessageBlockDialog(Success success, Error error);
    void postToKakaoStory(Success success, Error error, const std::string& message,
                          const std::string& imageUrl, const std::string& executeUrl);
    void loadGameInfo(Success success, Error error);
    void loadGameUserInfo(Success success, Error error);
    void updateUser(Success success, Error error, int additionalHeart, int currentHeart,
                    const std::string& publicData, const std::string& privateData);
    void useHeart(Success success, Error error, int hearts);
    void updateResult(Success success, Error error, const std::string& leaderboardKey, long score, long exp,
                      const std::string& publicData, const std::string& privateData);
    void updateMultipleResults(Success success, Error error, const std::map<std::string, long>& scores,
                               long exp, const std::string& publicData, const std::string& privateData);
    void loadLeaderBoard(Success success, Error error, const std::string& leaderboardKey);
    void loadGameFriends(Success success, Error error);
    void sendLinkGameMessage(Success success, Error error, const std::string& templateId,
                             const std::string& receiverId, const std::string& message, int heart,
                             const std::string& imageUrl, const std::string& executeUrl,
                             const std::string& data, const std::string& metaInfo);
    void sendInviteLinkGameMessage(Success success, Error error, const std::string& templateId,
                                   const std::string& receiverId, const std::string& executeUrl,
                                   const std::string& metaInfo);
    void loadGameMessages(Success success, Error error);
    void acceptGameMessage(Success success, Error error, const std::string& messageId);
    void acceptAllGameMessages(Success success, Error error);
    // Sends "false" to block and "true" otherwise, as the Java side reads it.
    void blockGameMessage(Success success, Error error, bool block);
    void deleteUserInfo(Success success, Error error);
    void invitationEvent(Success success, Error error);
    void invitationStates(Success success, Error error);
    void invitationHost(Success success, Error error);

    // The text of a JSON string's content: quote, backslash and control characters escaped.
    static std::string escape(const std::string& text);

private:
    KakaoNativeExtension() = default;
    void send(KakaoResponseHandler::Action action, Success success, Error error, const std::string& text);
};

}  // namespace platform

// The bridge's native exports under the Java class's names. The answer export copies its texts and
// hands them to the main thread, since the Java side may call from a thread of its own.
extern "C" {
JNIEXPORT void JNICALL Java_com_vexlo_velquarion_jbt7_initJNIBridge(JNIEnv* env, jobject object);
JNIEXPORT void JNICALL Java_com_vexlo_velquarion_jbt7_sendMessageBridge(JNIEnv* env, jobject caller,
                                                                        jstring first, jstring kind,
                                                                        jstring text);
}
