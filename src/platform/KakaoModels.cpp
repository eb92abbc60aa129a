/*
 * Copies server replies into shared model objects, one per class, reached through getInstance.
 * Each fill takes one parsed reply and reads it through the json accessors, so absent or mistyped
 * members mostly become 0, false or empty text. Ids are turned into text by idText and serve as
 * the keys of the dictionaries. Some fills clear their list first and so mirror the latest reply,
 * while others add to what earlier replies left. Filling GameInfo also creates the leaderboards
 * that KakaoLeaderBoards later fills with scores.
 */
#include "platform/KakaoModels.h"

#include <cstdlib>

#include "engine/Lifetime.h"

namespace platform {
namespace {

std::string text(const json::Value& obj, const char* key) { return json::getString(obj, key); }
bool flag(const json::Value& obj, const char* key) { return isTrue(json::member(obj, key)); }
int64_t wide(const json::Value& obj, const char* key) { return json::getInt64(obj, key); }
// Wraps to 32 bits: 4294967297 reads as 1, so larger values need wide.
int32_t num(const json::Value& obj, const char* key) { return json::getInt(obj, key); }

template <class F>
void forEach(const json::Value* list, F each) {
    // A null list has size 0, so callers pass the result of arrayOf unchecked. Elements that are
    // not objects are skipped, which lets the callbacks read members straight away.
    for (size_t i = 0; i < json::arraySize(list); ++i)
        if (const json::Value* e = json::at(list, i); e && e->IsObject()) each(*e);
}

const json::Value* arrayOf(const json::Value& obj, const char* key) { return json::arrayMember(obj, key); }

// Stands in an empty object for an absent one, so reads of its members give defaults. It is static
// because the returned reference must outlive the call.
const json::Value& objectOr(const json::Value* v) {
    static const json::Value kEmpty(rapidjson::kObjectType);
    return v && v->IsObject() ? *v : kEmpty;
}

template <class T>
T* single() {
    // Each T gets its own static pointer, which keeps the model classes' instances apart.
    static T* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new T(); });
}

}  // namespace

// The number 12345 and the text "12345" both give "12345", so an id finds the same entry in either
// form. Unsigned is tried first so that ids above the int64_t range keep their digits. A fraction,
// a bool or a null gives empty text.
std::string idText(const json::Value* v) {
    if (!v) return {};
    if (v->IsUint64()) return std::to_string(v->GetUint64());
    if (v->IsInt64()) return std::to_string(v->GetInt64());
    return json::asString(v);
}

// Stricter than json::asBool: the number 1 and the text "true" both read as false.
bool isTrue(const json::Value* v) { return v && v->IsBool() && v->GetBool(); }

int64_t numberOrText(const json::Value* v) {
    // strtoll stops at the first character that does not fit: "120abc" gives 120 and "abc" gives
    // 0. Texts beyond the int64_t range give its nearest limit.
    if (v && v->IsString()) return std::strtoll(v->GetString(), nullptr, 10);
    return json::asInt64(v);
}

KakaoLocalUser* KakaoLocalUser::getInstance() { return single<KakaoLocalUser>(); }

// Every field is overwritten, so a member absent from this reply resets its field instead of
// keeping the earlier value.
void KakaoLocalUser::fill(const json::Value& r) {
    userId = idText(json::member(r, "user_id"));
    nickname = text(r, "nickname");
    profileImageUrl = text(r, "profile_image_url");
    hashedTalkUserId = text(r, "hashed_talk_user_id");
    countryIso = text(r, "country_iso");
    messageBlocked = flag(r, "message_blocked");
    verified = flag(r, "verified");
}

KakaoFriends* KakaoFriends::getInstance() { return single<KakaoFriends>(); }

void KakaoFriends::fill(const json::Value& r) {
    auto add = [](OrderedDict<Friend>& into, const json::Value& e) {
        auto f = std::make_shared<Friend>();
        const json::Value* id = json::member(e, "user_id");
        // Only a JSON integer sets userId. A text id still becomes the dictionary key below, while
        // userId keeps its default.
        if (json::isInteger(id)) f->userId = idText(id);
        f->hashedTalkUserId = text(e, "hashed_talk_user_id");
        f->nickname = text(e, "nickname");
        f->friendNickname = text(e, "friend_nickname");
        f->profileImageUrl = text(e, "profile_image_url");
        f->messageBlocked = flag(e, "message_blocked");
        // When the member is absent, the default from Friend stays; calling flag regardless would
        // force it to false.
        if (json::member(e, "supported_device")) f->supportedDevice = flag(e, "supported_device");
        into.set(idText(id), std::move(f));
    };
    // Neither dictionary is cleared first, so friends from an earlier reply who are absent from
    // this one remain.
    forEach(arrayOf(r, "app_friends_info"), [&](const json::Value& e) { add(appFriends, e); });
    forEach(arrayOf(r, "friends_info"), [&](const json::Value& e) { add(friends, e); });
}

GameFriends* GameFriends::getInstance() { return single<GameFriends>(); }

void GameFriends::fill(const json::Value& r) {
    forEach(arrayOf(r, "app_friends"), [this](const json::Value& e) {
        auto f = std::make_shared<LeaderBoardFriend>();
        f->nickname = text(e, "nickname");
        f->friendNickname = text(e, "friend_nickname");
        f->userId = idText(json::member(e, "user_id"));
        f->profileImageUrl = text(e, "profile_image_url");
        f->publicData = text(e, "public_data");
        f->messageBlocked = flag(e, "message_blocked");
        f->rank = num(e, "rank");
        // These two members are accepted as a number or as a text of digits; the scores below must
        // be JSON numbers, or they read as 0.
        f->exp = numberOrText(json::member(e, "exp"));
        f->lastMessageSentAt = numberOrText(json::member(e, "last_message_sent_at"));
        f->bestScore = wide(e, "best_score");
        f->seasonScore = wide(e, "season_score");
        f->lastSeasonScore = wide(e, "last_season_score");
        // Here f is copied, not moved: the key is read from f in the same call, and a move could
        // empty f before that read.
        appFriends.set(f->userId, f);
    });
    forEach(arrayOf(r, "friends"), [this](const json::Value& e) {
        auto f = std::make_shared<KakaotalkFriend>();
        f->nickname = text(e, "nickname");
        f->friendNickname = text(e, "friend_nickname");
        f->userId = idText(json::member(e, "user_id"));
        f->profileImageUrl = text(e, "profile_image_url");
        f->messageBlocked = flag(e, "message_blocked");
        // Compared as text: only the string "true" sets it, whereas KakaoFriends::fill looks for a
        // JSON true.
        f->supportedDevice = text(e, "supported_device") == "true";
        f->lastMessageSentAt = wide(e, "last_message_sent_at");
        friends.set(f->userId, f);
    });
}

void GameFriends::markMessageSent(const std::string& receiverId, int64_t sentAt) {
    // App friends are searched first and a hit ends the search, so an id present in both
    // dictionaries is updated only there. An unknown id changes nothing. The receiver id has to be
    // in the text form idText produces.
    if (LeaderBoardFriend* f = appFriends.find(receiverId))
        f->lastMessageSentAt = sentAt;
    else if (KakaotalkFriend* k = friends.find(receiverId))
        k->lastMessageSentAt = sentAt;
}

GameInfo* GameInfo::getInstance() { return single<GameInfo>(); }

void GameInfo::fill(const json::Value& r) {
    name = text(r, "name");
    nextScoreResetTime = text(r, "next_score_reset_time");
    lastScoreResetTime = text(r, "last_score_reset_time");
    minVersionForIos = text(r, "min_version_for_ios");
    minVersionForAndroid = text(r, "min_version_for_android");
    currentVersionForIos = text(r, "current_version_for_ios");
    currentVersionForAndroid = text(r, "current_version_for_android");
    seasonType = text(r, "season_type");
    notice = text(r, "notice");
    maxHeart = num(r, "max_heart");
    rechargeableHeart = num(r, "rechargeable_heart");
    scoreResetHour = num(r, "score_reset_hour");
    scoreResetWday = num(r, "score_reset_wday");
    messageExpireDay = num(r, "message_expire_day");
    messageLimit = num(r, "message_limit");
    gameMessageInterval = num(r, "game_message_interval");
    heartRegenInterval = num(r, "heart_regen_interval");
    invitationInterval = wide(r, "invitation_interval");
    lastScoreResetTimestamp = wide(r, "last_score_reset_timestamp");
    nextScoreResetTimestamp = wide(r, "next_score_reset_timestamp");
    // Called only for its side effect: board creates an entry for a new key and leaves a known
    // board and its scores alone.
    forEach(arrayOf(r, "leaderboards"),
            [](const json::Value& e) { KakaoLeaderBoards::getInstance()->board(text(e, "key")); });
}

KakaoLeaderBoards* KakaoLeaderBoards::getInstance() { return single<KakaoLeaderBoards>(); }

// Finds or creates the board for a key. The dictionary owns it through the shared_ptr, so callers
// must not delete the returned pointer.
KakaoLeaderBoards::LeaderBoard* KakaoLeaderBoards::board(const std::string& key) {
    if (LeaderBoard* b = boards.find(key)) return b;
    boards.set(key, std::make_shared<LeaderBoard>());
    return boards.find(key);
}

void KakaoLeaderBoards::fill(const json::Value& r) {
    friendsCount = num(r, "friends_count");
    // Member names match exactly, and this one is in camel case while the others in this reply use
    // underscores. The scores below go into this board without clearing it, so users from earlier
    // replies stay.
    LeaderBoard* b = board(text(r, "leaderboardKey"));
    forEach(arrayOf(r, "app_friends"), [b](const json::Value& e) {
        auto s = std::make_shared<Score>();
        s->bestScore = num(e, "best_score");
        s->seasonScore = num(e, "season_score");
        s->lastSeasonScore = num(e, "last_season_score");
        // Moving s is fine here because the key comes from e, not from s.
        b->set(idText(json::member(e, "user_id")), std::move(s));
    });
}

GameUserInfo* GameUserInfo::getInstance() { return single<GameUserInfo>(); }

void GameUserInfo::fill(const json::Value& r) {
    // The scores are appended below, so without this a second reply would list every leaderboard
    // twice.
    scores.clear();
    userId = idText(json::member(r, "user_id"));
    nickname = text(r, "nickname");
    profileImageUrl = text(r, "profile_image_url");
    messageBlocked = flag(r, "message_blocked");
    exp = wide(r, "exp");
    heart = num(r, "heart");
    messageCount = num(r, "message_count");
    heartRegenStartsAt = wide(r, "heart_regen_starts_at");
    privateData = text(r, "private_data");
    publicData = text(r, "public_data");
    serverTime = wide(r, "server_time");
    forEach(arrayOf(r, "scores"), [this](const json::Value& e) {
        // Filled by position: season, last season, then best. All three values are int64_t, so a
        // swapped pair would still compile.
        scores.push_back(Score{text(e, "leaderboard_key"), wide(e, "season_score"),
                               wide(e, "last_season_score"), wide(e, "best_score")});
    });
}

KakaoGameMessages* KakaoGameMessages::getInstance() { return single<KakaoGameMessages>(); }

void KakaoGameMessages::fill(const json::Value& r) {
    // Makes the dictionary mirror this reply: messages the server no longer lists disappear, and a
    // reply without a list leaves it empty.
    messages.clear();
    forEach(arrayOf(r, "messages"), [this](const json::Value& e) {
        auto m = std::make_shared<GameMessage>();
        m->messageId = idText(json::member(e, "message_id"));
        m->senderId = idText(json::member(e, "sender_id"));
        m->senderNickname = text(e, "sender_nickname");
        m->senderProfileImageUrl = text(e, "sender_profile_image_url");
        m->data = text(e, "data");
        m->message = text(e, "message");
        m->sentAt = wide(e, "sent_at");
        messages.set(m->messageId, m);
    });
}

InvitationEvent* InvitationEvent::getInstance() { return single<InvitationEvent>(); }

void InvitationEvent::fill(const json::Value& r) {
    const json::Value& event = objectOr(json::member(r, "invitation_event"));
    // A reply without an event id is ignored and the previous event stays whole. Only the member's
    // presence is tested, not its type.
    if (!json::member(event, "id")) return;
    // A missing sender does not stop the fill: the url becomes empty and the receiver count 0.
    const json::Value& sender = objectOr(json::member(r, "invitation_sender"));
    eventId = idText(json::member(event, "id"));
    maxSenderRewardsCount = num(event, "max_sender_rewards_count");
    startsAt = text(event, "starts_at");
    endsAt = text(event, "ends_at");
    senderReward = text(event, "sender_reward");
    receiverReward = text(event, "receiver_reward");
    invitationUrl = text(sender, "invitation_url");
    totalReceiversCount = num(sender, "total_receivers_count");
}

InvitationStates* InvitationStates::getInstance() { return single<InvitationStates>(); }

void InvitationStates::fill(const json::Value& r) {
    // Rebuilt from each reply, so a state absent from the new list does not linger.
    states.clear();
    forEach(arrayOf(r, "invitation_states"), [this](const json::Value& e) {
        auto s = std::make_shared<State>();
        s->userId = idText(json::member(e, "user_id"));
        s->profileImageUrl = text(e, "profile_image_url");
        s->nickname = text(e, "nickname");
        s->senderRewardState = text(e, "sender_reward_state");
        s->receiverRewardState = text(e, "receiver_reward_state");
        s->senderReward = text(e, "sender_reward");
        s->createdAt = text(e, "created_at");
        states.set(s->userId, s);
    });
}

InvitationHost* InvitationHost::getInstance() { return single<InvitationHost>(); }

void InvitationHost::fill(const json::Value& r) {
    const json::Value& sender = objectOr(json::member(r, "invitation_sender"));
    // The sender's user_id decides here, unlike in InvitationEvent::fill, where the event's id
    // does. Without it the earlier host is kept; with it, a missing event just empties eventId and
    // receiverReward.
    if (!json::member(sender, "user_id")) return;
    const json::Value& event = objectOr(json::member(r, "invitation_event"));
    eventId = idText(json::member(event, "id"));
    receiverReward = text(event, "receiver_reward");
    invitationUrl = text(sender, "invitation_url");
    userId = idText(json::member(sender, "user_id"));
    profileImageUrl = text(sender, "profile_image_url");
    nickname = text(sender, "nickname");
    totalReceiversCount = num(sender, "total_receivers_count");
}

}  // namespace platform
