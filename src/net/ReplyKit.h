#pragma once
// Helpers the game-message handlers of the server client share: the lobby lookup, balances by
// currency kind or reward code, grant texts, popups and the records several replies add.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonRead.h"

class HttpMgr;
class LobbyLayer;
class UITopStatus;
struct stFriendRank;
struct stInvenCharacterInfo;
struct stRankUp;

namespace engine {
class Node;
}

namespace replykit {

inline constexpr int kLobbyTag = 10002;

int returnCode(const json::Document& doc);
// The non-zero values among ids[0 .. count-1], in order (none for a null array).
std::vector<int> nonZero(const int* ids, size_t count);
// The running scene's child with the lobby's tag when it is the lobby; null otherwise.
LobbyLayer* lobby();
// The lobby's status bar; null without a lobby or a bar.
UITopStatus* statusBar(LobbyLayer* lobby);
// The member `key` of `obj` as an int when it holds an integer; `def` otherwise.
int intOr(const json::Value* obj, const char* key, int def);
inline bool hasInt(const json::Value* obj, const char* key) {
    return json::isInteger(json::member(obj, key));
}
inline bool isObject(const json::Value* v) { return v && v->IsObject(); }

// ---- Numbers kept from replies: a value missing, of another type or out of range leaves the
// stored one as it is (the reply still counts as accepted). ----

// The integer member `key` of `obj` when it lies in lo..hi; nothing otherwise.
std::optional<int> intIn(const json::Value* obj, const char* key, int64_t lo, int64_t hi);
// field := the integer member `key` of `obj` when it lies in lo..hi; true when it was stored.
bool keepIntIn(const json::Value* obj, const char* key, int& field, int64_t lo, int64_t hi);
// A count or balance: 0..2^31-1.
bool keepCount(const json::Value* obj, const char* key, int& field);
// A best-stage index the world map can show.
std::optional<int> stageIn(const json::Value* obj, const char* key);
// A soul type of the soul dungeon.
std::optional<int> soulTypeIn(const json::Value* obj, const char* key);
// A gold event rate: a number in 0..100, 1 (no event) for anything else.
double goldRateIn(const json::Value* obj, const char* key);
// The package on offer after package p ("packageidx"): p + 1 for an integer p that has a next
// index (missing or another type reads as p = 0); nothing when p + 1 leaves the int range.
std::optional<int> nextPackageIn(const json::Value* obj, const char* key);

// Currency kind 1 gold, 2 friendship points, 3 premium currency := count; other kinds change nothing.
void setBalanceOfKind(int kind, int count);
// The object `name` of the root: its "id" is the kind, its "count" the new balance (a count out of
// 0..2^31-1 or missing leaves the balance).
void setBalanceFromObject(const json::Document& doc, const char* name);
// Shows the balance of a currency kind on the bar (null: nothing).
void showBalanceOfKind(UITopStatus* bar, int kind);
// Premium currency, gold and friendship points on the bar (null: nothing).
void showBalances(UITopStatus* bar);

// Reward code 1, 2, 3, 5, 12..15, 16: the balance += value, held to 0..2^31-1; other codes change
// nothing.
void addReward(int type, int64_t value);
// The grant text of a reward code (5059..5067), 0 for codes without one.
int grantText(int type);
// Refreshes the bar's balance of reward code 1, 2, 3 or 5.
void showRewardBalance(UITopStatus* bar, int type);

// For -28 and -44: the client's popup that ends the app, on `parent`; true when the code was one.
bool showAppEndPopup(HttpMgr* http, engine::Node* parent, int code);

// A one-button popup without callback on `parent`; nothing without a parent.
void popup(engine::Node* parent, int text);
void popupText(engine::Node* parent, const std::string& text);

// Adds a hero made for the inventory: the inventory owns it; its sequence id joins the new heroes
// and its table id the book entries to show.
void keepNewHero(stInvenCharacterInfo* hero);
// A hero reward of the star reward box or the mailbox (codes 4 and 6): the inventory keeps one
// record of "getcreature" and is sorted by grade. With `show` the hero is also marked new and for
// the book, and on a lobby a second record goes to the draw show (freed after the hand-over) and
// the show runs with kind `kind`.
void grantRewardHero(HttpMgr* http, const json::Document& doc, LobbyLayer* lobby, bool show, int kind,
                     bool extraSort);
// An equipment reward (codes 7 and 11): the item of "getequipitem" is kept, marked new and drawn;
// a lobby opens the equipment draw show, which returns to `returnTab`.
void grantRewardItem(HttpMgr* http, const json::Document& doc, LobbyLayer* lobby, int returnTab);

// The new hero and the new item a battle or a reward re-pick brings ("getcreature", "getequipitem"):
// the hero joins the inventory, the book's to-show list and the new heroes (sorted by grade) and is
// the battle's reward hero; the item joins the item inventory and the new items.
void keepBattleRewards(HttpMgr* http, const json::Document& doc);
// The result's reward cards from "showreward": element i with integer "type" and "value" is card i
// (0..2); the third is also the reward obtained, and equipment there asks for "updateitem".
void keepRewardCards(HttpMgr* http, const json::Document& doc);

// Fills a zeroed rank-up record from the player's ranking record and the overtaken one (may be
// null). Names are cut to the record's fields.
stRankUp makeRankUp(int previousRank, int newRank, int myScore, const stFriendRank& mine,
                    const stFriendRank* other);

// The tutorial step the first cleared stage leads to: building the party, then entering a stage to
// strengthen a hero (each unless its settings key says it was shown); else `current`.
int firstStageTutorialStep(int current);

// Empties the quest lists and the newly-opened list and refills them from the array "quest";
// with `announce`, the last quest of complete state 2 becomes the one to announce. False (and
// nothing else done) when "quest" is not an array.
bool readQuests(const json::Document& doc, bool announce);

}  // namespace replykit
