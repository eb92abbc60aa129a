#pragma once
// The messenger bridge's answers: each arrives as a JSON text, updates the platform models and
// calls the success or error callback that the last request of its action registered. Callbacks
// are empty at creation; each new request of an action overwrites its pair. A process-wide
// singleton; main thread only (the native export hands every answer over to the main thread first).

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class KakaoResponseHandler {
public:
    enum class Action {
        Init,
        Authorized,
        Login,
        Token,
        Logout,
        LocalUser,
        Unregister,
        Friends,
        SendLinkMessage,
        ShowMessageBlockDialog,
        PostToKakaoStory,
        LoadGameInfo,
        LoadGameUserInfo,
        UpdateUser,
        UseHeart,
        UpdateResult,
        UpdateMultipleResults,
        LoadLeaderboard,
        LoadGameFriends,
        SendLinkGameMessage,
        SendInviteLinkGameMessage,
        LoadGameMessages,
        AcceptGameMessage,
        AcceptAllGameMessages,
        BlockMessage,
        DeleteUser,
        InvitationEvent,
        InvitationStates,
        InvitationHost,
    };
    static constexpr size_t kActions = 29;

    using Success = std::function<void()>;
    using AuthSuccess = std::function<void(bool authorized)>;
    using Error = std::function<void(const std::string& status, const std::string& message)>;

    static KakaoResponseHandler* getInstance();

    void setCallbacks(Action action, Success success, Error error);
    // The Authorized action's success callback takes whether the player is signed in.
    void setAuthCallbacks(AuthSuccess success, Error error);

    void onSuccessComplete(const std::string& text);
    void onErrorComplete(const std::string& text);
    // Empties the user, friend, game and leaderboard models; the invitation models stay.
    void kakaoClear();

    // The action text ("Init", ...); false for a text outside the table.
    static bool actionOf(const std::string& name, Action& out);

private:
    KakaoResponseHandler() = default;
    struct Pair {
        Success success;
        Error error;
    };
    std::array<Pair, kActions> m_pairs;
    AuthSuccess m_authSuccess;
};

}  // namespace platform
