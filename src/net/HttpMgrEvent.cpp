// Event-mode messages: the endless tower (Ext1) and PvP (Ext2) start, end, overall and friend
// ranking and ranking reward; the soul dungeon's (Ext3) start, end and soul party.

#include <algorithm>
#include <string>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"

using namespace engine;
using namespace replykit;

namespace {

constexpr size_t kStartItems = 8;
// Used for both directions: CSSoulParty sends exactly this many slots and SCSoulParty stores no
// more than this.
constexpr int kSoulPartySlots = 15;
constexpr int kExt3ReadyTab = 22;
constexpr int kEventMenuTab = 14;

// The start replies show only the update and maintenance popups; the screens wait on anything else.
void startRefusal(HttpMgr* http, LobbyLayer* l, int code) {
    // Any other refusal code passes through silently, so a caller that wants a message for one has
    // to show it itself, as SCExt2GameStart does for -5.
    if (code == -3 || code == -28) http->showReturnCodePopup(l, code);
}

std::string startBody(unsigned account, const int* items, bool zerul) {
    // Reads the caller's array up to kStartItems entries; the packet's count is the size of the
    // resulting list.
    const std::vector<int> used = nonZero(items, kStartItems);
    return net::PacketWriter(account)
        .numbers("useitem", used.data(), used.size())
        .number("zerulstart", zerul ? 1 : 0)
        .finish();
}

// Shows a balance on the lobby's bar when there is one.
template <class Show>
void onBar(Show show) {
    // Callers store the balance before calling this, so a missing bar loses only the redraw, not
    // the value.
    if (UITopStatus* bar = statusBar(lobby())) show(bar);
}

// The lobby's ranking tab redraws from the lists just filled: the running lobby, else the lobby
// the client still points at (a lobby that went away has cleared that pointer).
void refreshRanks(LobbyLayer* stored) {
    // The running lobby takes precedence over the stored pointer, and with neither there is
    // nothing to redraw.
    if (LobbyLayer* l = lobby())
        l->refreshRankData();
    else if (stored)
        stored->refreshRankData();
}

// A tab switch then a popup on the running lobby; nothing without one.
void lobbyTabPopup(int tab, int text) {
    if (LobbyLayer* l = lobby()) {
        l->changeContentLayerWithMenuIndex(tab, -1);
        popup(l, text);
    }
}

// The player's record ("myrank") and then each element of "rankdata", made by `make` and handed to
// `add` in order.
template <class Make, class Add>
void appendRanks(const json::Document& doc, Make make, Add add) {
    // Index -1 goes with "myrank", which is a single object, while the elements of "rankdata" get
    // their position. With three elements `add` is called four times, the player's record first.
    add(make("myrank", -1));
    const size_t n = json::arraySize(json::arrayMember(doc, "rankdata"));
    for (size_t i = 0; i < n; ++i) add(make("rankdata", static_cast<int>(i)));
}

}  // namespace

// ---- Builders ----

uint64_t HttpMgr::CSExt1GameStart(const int* items, bool zerul) {
    // A return of 0 means that checkSaveSendPacket held the request back and nothing was sent;
    // otherwise the caller gets the value from SendRequest.
    if (!checkSaveSendPacket("ext1gamestart")) return 0;
    return SendRequest(startBody(m_nAccountID, items, zerul), "ext1gamestart");
}

uint64_t HttpMgr::CSExt2GameStart(const int* items, bool zerul) {
    if (!checkSaveSendPacket("ext2gamestart")) return 0;
    return SendRequest(startBody(m_nAccountID, items, zerul), "ext2gamestart");
}

uint64_t HttpMgr::CSExt1Reward() {
    // The reward requests pass the same gate as the battle starts, so 0 again means that nothing
    // went out.
    if (!checkSaveSendPacket("ext1reward")) return 0;
    return SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext1reward");
}

uint64_t HttpMgr::CSExt2Reward() {
    if (!checkSaveSendPacket("ext2reward")) return 0;
    return SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext2reward");
}

// The four ranking requests skip the checkSaveSendPacket gate and carry nothing beyond what the
// writer adds for the account.
void HttpMgr::CSExt1TotalRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext1totalrank"); }
void HttpMgr::CSExt1FriendRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext1friendrank"); }
void HttpMgr::CSExt2TotalRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext2totalrank"); }
void HttpMgr::CSExt2FriendRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext2friendrank"); }

void HttpMgr::CSExt2GameEnd(int playKey, int win, int time) {
    // The "playauthkey" field has the same name as the one in the start reply, which
    // SCExt2GameStart keeps in m_nPlayAuthKey.
    SendRequest(net::PacketWriter(m_nAccountID)
                    .number("playauthkey", playKey)
                    .number("win", win)
                    .number("time", time)
                    .finish(),
                "ext2gameend");
}

void HttpMgr::CSExt3Start(int stage, bool zerul) {
    SendRequest(net::PacketWriter(m_nAccountID)
                    .number("stageidx", stage)
                    .number("zerulstart", zerul ? 1 : 0)
                    .finish(),
                "ext3start");
}

void HttpMgr::CSExt3End(int playKey, int result) {
    SendRequest(
        net::PacketWriter(m_nAccountID).number("playauthkey", playKey).number("result", result).finish(),
        "ext3end");
}

void HttpMgr::CSSoulParty(const int* members) {
    // Unlike the item lists, empty slots are sent as zeros, because a member's position in the
    // array is its slot. A null `members` sends fifteen zeros; a non-null one must hold at least
    // fifteen ints.
    int slots[kSoulPartySlots] = {};
    for (int i = 0; members && i < kSoulPartySlots; ++i) slots[i] = members[i];
    SendRequest(net::PacketWriter(m_nAccountID).numbers("members", slots, kSoulPartySlots).finish(),
                "soulparty");
}

// ---- Tower (Ext1) ----

void HttpMgr::SCExt1GameStart(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    if (code != 1) {
        startRefusal(this, l, code);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Each field is taken only when it is an integer, so an incomplete reply keeps the earlier key
    // count or play key.
    if (json::hasInteger(doc, "currentext1key")) gd->setMyExt1Stamina(json::getInt(doc, "currentext1key"));
    if (json::hasInteger(doc, "playauthkey")) gd->m_nPlayAuthKey = json::getInt(doc, "playauthkey");
    // The mode and the play key are in place before gameStartResponse runs, so the lobby's
    // handling can rely on them. Mode 1 is the tower, and SCExt2GameStart sets 2 for PvP.
    gd->m_nGameMode = 1;
    if (l) l->gameStartResponse(1);
}

void HttpMgr::SCExt1GameEnd(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Any non-zero number counts as a new request, so 1 and 3 both give true.
    gd->m_bNewFriendRequest = json::getInt(doc, "friendreq") != 0;
    if (json::hasInteger(doc, "gold")) {
        gd->m_nGold = json::getInt(doc, "gold");
        onBar([&](UITopStatus* bar) { bar->SetGold(static_cast<unsigned>(gd->m_nGold)); });
    }
    if (json::hasInteger(doc, "gem")) {
        gd->m_nGem = json::getInt(doc, "gem");
        onBar([&](UITopStatus* bar) { bar->SetGem(static_cast<unsigned>(gd->m_nGem)); });
    }
    // The end reply holds the ranking fields at its top level, whereas SCExt1TotalRank finds the
    // same names inside "myrank". Each intOr passes the current value as its fallback, so an
    // absent field changes nothing.
    const json::Value& root = doc;
    gd->m_nExt1MyRank = intOr(&root, "rank", gd->m_nExt1MyRank);
    gd->m_nExt1MyRankPercent = intOr(&root, "rankpercent", gd->m_nExt1MyRankPercent);
    gd->m_nExt1MyTryCount = intOr(&root, "trycount", gd->m_nExt1MyTryCount);
    gd->m_nExt1MyMaxStage = intOr(&root, "maxstage", gd->m_nExt1MyMaxStage);
    gd->m_nExt1MyHighScore = intOr(&root, "highscore", gd->m_nExt1MyHighScore);
    CSStaminaRequest();
    CSMailList();
    // Set just before the quest request. The other handlers here do the same with their own
    // numbers: 12 and 14 for the ranking rewards, 13 for the PvP end.
    gd->m_nLastServerAction = 11;
    CSQuestList();
    gd->m_bRankRefresh = true;
    // Reported last, when the balances and ranking values above are already stored.
    setIsSuccess(true);
}

void HttpMgr::SCExt1TotalRank(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    setIsSuccess(true);
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The player's own figures are kept as plain fields here, apart from the record that
    // appendRanks adds to the list from the same "myrank".
    const json::Value* mine = json::member(doc, "myrank");
    gd->m_nExt1MyRank = intOr(mine, "rank", gd->m_nExt1MyRank);
    gd->m_nExt1MyRankPercent = intOr(mine, "rankpercent", gd->m_nExt1MyRankPercent);
    gd->m_nExt1MyHighScore = intOr(mine, "highscore", gd->m_nExt1MyHighScore);
    gd->m_nExt1MyMaxStage = intOr(mine, "maxstage", gd->m_nExt1MyMaxStage);
    gd->m_nExt1MyTryCount = intOr(mine, "trycount", gd->m_nExt1MyTryCount);
    // Has to precede appendRanks, which only adds records; otherwise the new ranking would follow
    // the previous one.
    gd->initExt1RankData();
    appendRanks(
        doc, [&](const char* name, int i) { return makeDetailStageRankData(doc, name, i); },
        [gd](stFriendRank* r) { gd->setExt1RankData(r); });
    // The redraw comes after the last record, so the tab shows the complete list.
    refreshRanks(m_pLobbyLayer);
}

void HttpMgr::SCExt1FriendRank(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    setIsSuccess(true);
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initExt1FriendData();
    appendRanks(
        doc, [&](const char* name, int i) { return makeDetailStageRankData(doc, name, i); },
        [gd](stFriendRank* r) { gd->setExt1FriendData(r); });
    // appendRanks puts the player's record in front of the friends, so this sort is what gives it
    // its proper place. The total ranking has no such step and stays in the order the reply gave.
    gd->sortExt1FriendRank();
}

// ---- Ranking rewards (both modes) ----

namespace {

// The pointers lead into the GameDataMgr singleton, so writing through a slot changes the shared
// state directly. This lets rankingReward serve both modes without branching on them again.
struct RewardSlot {
    int* kind;
    int* amount;
    bool* claimed;
    int lastAction;
};

RewardSlot rewardSlot(int mode) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Only mode 1 selects the tower; any other value falls through to the PvP fields.
    if (mode == 1) return {&gd->m_nExt1RewardA, &gd->m_nExt1RewardB, &gd->m_bExt1Reward, 12};
    return {&gd->m_nExt2RewardA, &gd->m_nExt2RewardB, &gd->m_bExt2Reward, 14};
}

// The gift's name for text 5417: the localised one when there is one, else the table row's; null
// without a row.
const char* giftName(int gift) {
    // The table row is required even when a localised text exists: without a row the function
    // returns null before GiftText is asked.
    const auto& rows = TableMgr::getInstance()->m_mapGift;
    const auto it = rows.find(gift);
    if (it == rows.end() || !it->second) return nullptr;
    if (const TB_GIFT_TEXT* local = Common::GiftText(gift)) return local->szName;
    return it->second->szName;
}

void rankingReward(HttpMgr* http, const json::Document& doc, int mode) {
    const int code = returnCode(doc);
    // Chosen before the code is examined, since the refusal branch below also writes through it.
    const RewardSlot slot = rewardSlot(mode);
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (code == -26) return;  // already claimed: the screen keeps its flags
    if (code != 1) {
        // Lowered so that the ready screen lets the player try again.
        *slot.claimed = false;
        // This flag is shared by both modes, while the one lowered through the slot belongs to the
        // mode that asked.
        gd->m_bEventReward = false;
        return;
    }
    // Both halves of the reward are needed. If either is missing, nothing is stored, no popup
    // appears and the mail and quest lists are not requested.
    if (!json::hasInteger(doc, "type") || !json::hasInteger(doc, "value")) return;
    *slot.kind = json::getInt(doc, "type");
    *slot.amount = json::getInt(doc, "value");
    // A missing index becomes 0, and if the gift table has no row for it giftName returns null and
    // the popup is left out.
    const int gift = json::hasInteger(doc, "rewardindex") ? json::getInt(doc, "rewardindex") : 0;
    if (LobbyLayer* l = lobby()) {
        if (const char* name = giftName(gift)) popupText(l, Common::GetStrFormat(5417, std::string(name)));
    }
    // Requested whether or not the popup could be shown, so a claim that arrives outside the lobby
    // still refreshes the mail and the quests.
    http->CSMailList();
    gd->m_nLastServerAction = slot.lastAction;
    http->CSQuestList();
}

}  // namespace

void HttpMgr::SCExt1Reward(const json::Document& doc) { rankingReward(this, doc, 1); }
void HttpMgr::SCExt2Reward(const json::Document& doc) { rankingReward(this, doc, 2); }

// ---- PvP (Ext2) ----

void HttpMgr::SCExt2GameStart(const json::Document& doc) {
    const int code = returnCode(doc);
    if (code != 1) {
        // The lobby is needed only for the popups; the success flag is lowered for every refusal
        // code, shown or not.
        LobbyLayer* l = lobby();
        startRefusal(this, l, code);
        if (code == -5) popup(l, 5179);
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (json::hasInteger(doc, "currentext2key")) gd->m_nExt2Key = json::getInt(doc, "currentext2key");
    if (json::hasInteger(doc, "playauthkey")) gd->m_nPlayAuthKey = json::getInt(doc, "playauthkey");
    // The opponent is replaced only when the reply has both the score and the enemy object;
    // otherwise the previous one is left alone.
    if (json::hasInteger(doc, "pvpscore") && isObject(json::member(doc, "enemy"))) {
        // Must come before m_pPVPEnemy is assigned, or it would act on the new opponent instead of
        // the old one.
        gd->initPVPEnemyTeamInfo();
        auto* enemy = new stPVPInfo();
        makeFriendBasicInfoData(enemy, doc, "enemy", -1);
        // The score sits beside "enemy" in the reply and not inside it, so it is filled in
        // separately from the basic info.
        enemy->nPVPScore = json::getInt(doc, "pvpscore");
        gd->m_pPVPEnemy = enemy;
    }
    gd->m_nGameMode = 2;
    setIsSuccess(true);
}

void HttpMgr::SCExt2GameEnd(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_bNewFriendRequest = json::getInt(doc, "friendreq") != 0;
    const json::Value& root = doc;
    // The pointer is filled by readExt2Ranks. While it is null these figures are skipped, and the
    // next ranking reply brings them.
    if (stExt2Rank* mine = gd->m_pMyExt2Rank) {
        mine->nRankPercent = intOr(&root, "rankpercent", mine->nRankPercent);
        mine->nRank = intOr(&root, "rank", mine->nRank);
        mine->nTotalLose = intOr(&root, "totallose", mine->nTotalLose);
        mine->nTotalWin = intOr(&root, "totalwin", mine->nTotalWin);
        mine->nScore = intOr(&root, "score", mine->nScore);
    }
    if (json::hasInteger(doc, "friendpoint")) {
        const int points = json::getInt(doc, "friendpoint");
        // The gain must be worked out before the stored total is overwritten. With 120 stored and
        // 150 in the reply it is 30; in the opposite order it would be 0.
        gd->m_nExt2GetFriendPoint = points - gd->m_nFriendPoint;
        gd->m_nFriendPoint = points;
        onBar([&](UITopStatus* bar) { bar->setFriendShip(static_cast<unsigned>(points)); });
    }
    gd->m_nExt2WinStreak = intOr(&root, "wins", gd->m_nExt2WinStreak);
    gd->m_nExt2GetPoint = intOr(&root, "getpoint", gd->m_nExt2GetPoint);
    if (json::hasInteger(doc, "gem")) {
        gd->m_nGem = json::getInt(doc, "gem");
        onBar([&](UITopStatus* bar) { bar->SetGem(static_cast<unsigned>(gd->m_nGem)); });
    }
    CSStaminaRequest();
    CSMailList();
    gd->m_nLastServerAction = 13;
    CSQuestList();
    // The opponent is cleared only after an accepted end report, since a refusal has returned
    // above with the data still in place.
    gd->initPVPEnemyTeamInfo();
    gd->m_bRankRefresh = true;
    setIsSuccess(true);
}

void HttpMgr::SCExt2TotalRank(const json::Document& doc) { readExt2Ranks(doc, false); }

void HttpMgr::SCExt2FriendRank(const json::Document& doc) { readExt2Ranks(doc, true); }

void HttpMgr::readExt2Ranks(const json::Document& doc, bool friends) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    setIsSuccess(true);
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initMyExt2RankData();
    // This record is separate from the one appendRanks makes from the same "myrank" for the list,
    // so later changes by SCExt2GameEnd go to this one and not to the list's record.
    gd->m_pMyExt2Rank = makeExt2RankData(doc, "myrank", -1);
    auto make = [&](const char* name, int i) { return makeExt2RankData(doc, name, i); };
    if (friends) {
        gd->initExt2FriendRank();
        appendRanks(doc, make, [gd](stExt2Rank* r) { gd->setExt2FriendRank(r); });
        // Sorted once the player's own record and all the friends are in, as for the tower's
        // friends.
        gd->sortExt2FriendRank();
    } else {
        gd->initExt2Rank();
        appendRanks(doc, make, [gd](stExt2Rank* r) { gd->setExt2Rank(r); });
        // Only the total ranking redraws the lobby tab from here; the friend branch just fills and
        // sorts its list.
        refreshRanks(m_pLobbyLayer);
    }
}

// ---- Soul dungeon (Ext3) ----

void HttpMgr::SCExt3Start(const json::Document& doc) {
    const int code = returnCode(doc);
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (code == 1) {
        // The play key and the ticket count are stored before gotoExt3Game, so they are current
        // when the lobby moves to the battle.
        gd->m_nPlayAuthKey = json::getInt(doc, "playauthkey");
        gd->m_nExt3Ticket = json::getInt(doc, "ticket");
        if (LobbyLayer* l = lobby()) l->gotoExt3Game();
    } else if (code == -13) {
        lobbyTabPopup(kExt3ReadyTab, 5072);
    } else if (code == -35) {
        // The new soul type is stored before the tab switch, so the menu opens on the current
        // value, and it is kept even when no lobby is running.
        if (json::hasInteger(doc, "dailysoultype")) gd->setDailySoulType(json::getInt(doc, "dailysoultype"));
        lobbyTabPopup(kEventMenuTab, 5073);
    }
}

void HttpMgr::SCExt3End(const json::Document& doc) {
    const int code = returnCode(doc);
    if (code == -6) return;  // the battle scene waits on the return code itself
    if (code != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nExt3Ticket = json::getInt(doc, "ticket");
    // An absent "dailysoul" leaves the previous value as it was.
    if (json::hasInteger(doc, "dailysoul")) gd->setDailySoul(json::getInt(doc, "dailysoul"));
    // New balances, not amounts.
    static const char* const kStones[] = {"blue", "red", "yellow", "green"};
    // Stone kinds count from 1 while the names count from 0, so kind 3 reads kStones[2], "yellow".
    // A colour missing from the reply keeps its balance.
    for (int kind = 1; kind <= 4; ++kind)
        if (json::hasInteger(doc, kStones[kind - 1]))
            gd->setSoulStone(kind, json::getInt(doc, kStones[kind - 1]));
    keepBattleRewards(this, doc);
    keepRewardCards(this, doc);
    if (json::hasInteger(doc, "gem")) {
        gd->m_nGem = json::getInt(doc, "gem");
        onBar([&](UITopStatus* bar) { bar->SetGem(static_cast<unsigned>(gd->m_nGem)); });
    }
    CSGetTime();
    // Raised only after the stones, rewards and cards have been handled, so whoever waits on it
    // finds them processed.
    setIsSuccess(true);
}

void HttpMgr::SCSoulParty(const json::Document& doc) {
    setIsSuccess(true);  // for every code: the screens wait only for the reply itself
    const int code = returnCode(doc);
    // This refusal sends the player to the ready tab with a message and leaves the stored party
    // unchanged.
    if (code == -34) {
        lobbyTabPopup(kExt3ReadyTab, 5071);
        return;
    }
    if (code != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Resets all members first, because the loop writes only as many slots as the reply has
    // entries.
    gd->initExt3Member();
    const json::Value* party = json::arrayMember(doc, "soulparty");
    // Caps the reply at the fifteen slots: twenty entries store the first fifteen, four entries
    // fill slots 0 to 3.
    const size_t n = std::min<size_t>(json::arraySize(party), kSoulPartySlots);
    for (size_t i = 0; i < n; ++i) gd->setExt3Member(static_cast<int>(i), json::asInt(json::at(party, i)));
    // Called after the last slot is written, so the lobby sees the whole party.
    if (LobbyLayer* l = lobby()) l->receiveSoulPartyPacket();
}
