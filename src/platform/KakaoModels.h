#pragma once
// The messenger platform's data as its answers deliver it: the local user, friends, the game's
// info, leaderboards, game messages and invitations. Each model is a process-wide singleton made
// empty on first use and never freed; the bridge's answer handler fills them and the screens read
// them, all on the main thread. Ids that arrive as 64-bit integers are held as their decimal text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/JsonRead.h"

namespace platform {

// A dictionary of shared records that keeps the order in which keys first arrived: a replaced key
// keeps its place.
template <class T>
class OrderedDict {
public:
    void set(const std::string& key, std::shared_ptr<T> value) {
        for (auto& entry : entries_)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        entries_.emplace_back(key, std::move(value));
    }
    T* find(const std::string& key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return entry.second.get();
        return nullptr;
    }
    bool erase(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& keyAt(size_t i) const { return entries_.at(i).first; }
    T* at(size_t i) const { return i < entries_.size() ? entries_[i].second.get() : nullptr; }

private:
    std::vector<std::pair<std::string, std::shared_ptr<T>>> entries_;
};

class KakaoLocalUser {
public:
    static KakaoLocalUser* getInstance();
    void fill(const json::Value& result);
    void clear() { *this = KakaoLocalUser(); }

    std::string userId;
    std::string nickname;
    std::string profileImageUrl;
    std::string hashedTalkUserId;
    std::string countryIso;
    bool messageBlocked = false;
    bool verified = false;
};

class KakaoFriends {
public:
    struct Friend {
        std::string userId;  // only when the answer gave an integer
        std::string hashedTalkUserId;
        std::string nickname;
        std::string friendNickname;
        std::string profileImageUrl;
        bool messageBlocked = false;
        bool supportedDevice = false;  // only when present
    };
    static KakaoFriends* getInstance();
    // Adds "app_friends_info" to map 0 and "friends_info" to map 1 (a known key is replaced).
    void fill(const json::Value& result);
    void clear() {
        appFriends.clear();
        friends.clear();
    }

    OrderedDict<Friend> appFriends;  // map 0: friends who play the game
    OrderedDict<Friend> friends;     // map 1: the others
};

class GameFriends {
public:
    struct LeaderBoardFriend {
        std::string nickname, friendNickname, userId, profileImageUrl, publicData;
        bool messageBlocked = false;
        int rank = 0;
        int64_t exp = 0, lastMessageSentAt = 0, bestScore = 0, seasonScore = 0, lastSeasonScore = 0;
    };
    struct KakaotalkFriend {
        std::string nickname, friendNickname, userId, profileImageUrl;
        bool messageBlocked = false;
        bool supportedDevice = false;
        int64_t lastMessageSentAt = 0;
    };
    static GameFriends* getInstance();
    void fill(const json::Value& result);
    // The last-message time of a receiver (map 0 first, then map 1); nothing when unknown.
    void markMessageSent(const std::string& receiverId, int64_t sentAt);
    void clear() {
        appFriends.clear();
        friends.clear();
    }

    OrderedDict<LeaderBoardFriend> appFriends;  // map 0, "app_friends"
    OrderedDict<KakaotalkFriend> friends;       // map 1, "friends"
};

class GameInfo {
public:
    static GameInfo* getInstance();
    void fill(const json::Value& result);
    void clear() { *this = GameInfo(); }

    std::string name, nextScoreResetTime, lastScoreResetTime, minVersionForIos, minVersionForAndroid,
        currentVersionForIos, currentVersionForAndroid, seasonType, notice;
    int maxHeart = 0, rechargeableHeart = 0, scoreResetHour = 0, scoreResetWday = 0, messageExpireDay = 0,
        messageLimit = 0, gameMessageInterval = 0, heartRegenInterval = 0;
    int64_t invitationInterval = 0, lastScoreResetTimestamp = 0, nextScoreResetTimestamp = 0;
};

class KakaoLeaderBoards {
public:
    struct Score {
        int bestScore = 0, seasonScore = 0, lastSeasonScore = 0;
    };
    using LeaderBoard = OrderedDict<Score>;  // by user id text
    static KakaoLeaderBoards* getInstance();
    // The leaderboard of `key`, made empty when missing.
    LeaderBoard* board(const std::string& key);
    // A "LoadLeaderboard" answer.
    void fill(const json::Value& result);
    void clear() {
        friendsCount = 0;
        boards.clear();
    }

    int friendsCount = 0;
    OrderedDict<LeaderBoard> boards;
};

class GameUserInfo {
public:
    struct Score {
        std::string leaderboardKey;
        int64_t seasonScore = 0, lastSeasonScore = 0, bestScore = 0;
    };
    static GameUserInfo* getInstance();
    void fill(const json::Value& result);
    void clear() { *this = GameUserInfo(); }

    std::string userId, nickname, profileImageUrl;
    bool messageBlocked = false;
    int64_t exp = 0;
    int heart = 0, messageCount = 0;
    int64_t heartRegenStartsAt = 0;
    std::string privateData, publicData;
    int64_t serverTime = 0;
    std::vector<Score> scores;
};

class KakaoGameMessages {
public:
    struct GameMessage {
        std::string messageId, senderId, senderNickname, senderProfileImageUrl, data, message;
        int64_t sentAt = 0;
    };
    static KakaoGameMessages* getInstance();
    // Emptied, then filled from "messages".
    void fill(const json::Value& result);
    void clear() { messages.clear(); }

    OrderedDict<GameMessage> messages;  // by message id
};

class InvitationEvent {
public:
    static InvitationEvent* getInstance();
    void fill(const json::Value& result);

    std::string eventId;
    int maxSenderRewardsCount = 0;
    std::string startsAt, endsAt, senderReward, receiverReward, invitationUrl;
    int totalReceiversCount = 0;
};

class InvitationStates {
public:
    struct State {
        std::string userId, profileImageUrl, nickname, senderRewardState, receiverRewardState, senderReward,
            createdAt;
    };
    static InvitationStates* getInstance();
    void fill(const json::Value& result);

    OrderedDict<State> states;  // by user id text
};

class InvitationHost {
public:
    static InvitationHost* getInstance();
    void fill(const json::Value& result);

    std::string eventId, receiverReward, invitationUrl, userId, profileImageUrl, nickname;
    int totalReceiversCount = 0;
};

// What the models read: an id as its decimal text (integers) or the text itself; true exactly for
// JSON true; a 64-bit number from a number or a decimal text.
std::string idText(const json::Value* v);
bool isTrue(const json::Value* v);
int64_t numberOrText(const json::Value* v);

}  // namespace platform
