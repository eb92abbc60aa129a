// Friend, helper and rank messages: "friendlist", "friendrequest", "friendaccept", "friendsearch",
// "friendrecommand", "frienddelete", "helperlist", "invitecount", the reply of "totalrank",
// "mailsendka" and "friendvisit". The helper list is the friend list: the screen that shows either
// empties it before asking, and the replies only append.

#include <string>

#include "core/GameDataMgr.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"

using namespace engine;
using namespace replykit;

namespace {

// Sends friend, helper, mail and visit requests and puts the answers into lists and records held
// by GameDataMgr. List replies append, so whoever asks has to empty the list first;
// refreshFriendList does this after a successful request or accept and after any delete reply. The
// rank reply compares the player's old and new places to decide whether a rank-up is shown. The
// visit reply fills a record that must already exist and then opens its screen.
constexpr size_t kPartyTypes = 3;
// Both limits bound the writes into the visited friend's fixed slots in SCFriendVisit, so they
// must not exceed the sizes of nPartyType and hero.
constexpr size_t kPartyHeroes = 5;

// Appends one friend record per element of the array `name` to a list of the game state.
void appendFriends(HttpMgr* http, const json::Document& doc, const char* name,
                   void (GameDataMgr::*add)(stFriendInfo*)) {
    // The member pointer chooses the target list, which lets one loop serve search results,
    // recommendations and helpers.
    const json::Value* list = json::arrayMember(doc, name);
    for (size_t i = 0; i < json::arraySize(list); ++i)
        (GameDataMgr::getInstance()->*add)(http->makeFriendData(doc, name, static_cast<int>(i)));
}

}  // namespace

// ---- Builders ----

void HttpMgr::CSFriendList() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "friendlist"); }

void HttpMgr::CSFriendRequest(const std::string& friendId) {
    SendRequest(net::PacketWriter(m_nAccountID).text("friendid", friendId).finish(), "friendrequest");
}

// The choice travels as 1 or 0, and SCFriendAccept reads "accept" from the reply in the same way
// to choose its text.
void HttpMgr::CSFriendAccept(const std::string& friendId, bool accept) {
    SendRequest(
        net::PacketWriter(m_nAccountID).text("friendid", friendId).number("accept", accept ? 1 : 0).finish(),
        "friendaccept");
}

void HttpMgr::CSFriendSearch(const std::string& friendId) {
    SendRequest(net::PacketWriter(m_nAccountID).text("friendid", friendId).finish(), "friendsearch");
}

void HttpMgr::CSFriendRecommand() {
    SendRequest(net::PacketWriter(m_nAccountID).finish(), "friendrecommand");
}

// Sends a number under "friendid", where the other friend messages send text under that key.
void HttpMgr::CSFriendDelete(int accountId) {
    SendRequest(net::PacketWriter(m_nAccountID).number("friendid", accountId).finish(), "frienddelete");
}

void HttpMgr::CSHelperList() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "helperlist"); }
void HttpMgr::CSInviteCount() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "invitecount"); }

void HttpMgr::CSMailSendKakaoFriend(const std::string& userId, int type, int count) {
    SendRequest(net::PacketWriter(m_nAccountID)
                    .text("userid", userId)
                    .number("type", type)
                    .number("count", count)
                    .finish(),
                "mailsendka");
}

void HttpMgr::CSFriendVisit(const std::string& friendId) {
    SendRequest(net::PacketWriter(m_nAccountID).text("friendid", friendId).finish(), "friendvisit");
}

void HttpMgr::refreshFriendList() {
    // The reply appends: without this the list would hold every friend twice.
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Both lists are emptied because one reply fills both. They stay empty until it arrives, so
    // code that runs in between must cope with that.
    gd->initFriendManage();
    gd->initFriendRequest();
    CSFriendList();
}

// ---- Replies ----

void HttpMgr::SCFriendList(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const json::Value* friends = json::arrayMember(doc, "friend");
    for (size_t i = 0; i < json::arraySize(friends); ++i) {
        // The record belongs to this loop until a list takes it: nAccept 0 goes to the requests
        // and 1 to the friends. Any other value is deleted here, since nothing else would free it.
        stFriendInfo* rec = makeFriendData(doc, "friend", static_cast<int>(i));
        if (!rec) continue;
        if (rec->nAccept == 0)
            gd->setFriendRequest(rec);
        else if (rec->nAccept == 1)
            gd->setFriendManage(rec);
        else
            delete rec;
    }
    // Looks at the whole request list, not just at this reply, so the mark stays on while any
    // request is waiting.
    if (gd->getFriendRequestSize() > 0) {
        gd->m_bNewFriendRequest = true;
    } else {
        gd->m_bNewFriendRequest = false;
        if (LobbyLayer* l = lobby()) l->removeNewImageOnFriendBtn();
    }
}

void HttpMgr::SCFriendRequest(const json::Document& doc) {
    const int code = returnCode(doc);
    if (code == 1) {
        // The server's list has changed, so it is fetched again rather than patched locally.
        refreshFriendList();
        popup(lobby(), 5049);
        return;
    }
    // Four refusals have their own text; any other code ends without a message.
    switch (code) {
        case -21:
            popup(lobby(), 5050);
            break;
        case -22:
            popup(lobby(), 5051);
            break;
        case -23:
            popup(lobby(), 5052);
            break;
        case -26:
            popup(lobby(), 5053);
            break;
        default:
            break;
    }
}

void HttpMgr::SCFriendAccept(const json::Document& doc) {
    const int code = returnCode(doc);
    if (code == 1) {
        refreshFriendList();
        popup(lobby(), json::getInt(doc, "accept") == 1 ? 5054 : 5055);
    } else if (code == -23) {
        popup(lobby(), 5052);
    } else if (code == -22) {
        // The same code has a different text here than in SCFriendRequest: -22 shows 5056 instead
        // of 5051, while -23 shows 5052 in both.
        popup(lobby(), 5056);
    }
}

void HttpMgr::SCFriendSearch(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    appendFriends(this, doc, "search", &GameDataMgr::setFriendSearch);
}

void HttpMgr::SCFriendRecommand(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    // Recommendations go to the same list as search results, and neither reply empties it. The key
    // is spelled "recommand" in the message and must stay so.
    appendFriends(this, doc, "recommand", &GameDataMgr::setFriendSearch);
}

void HttpMgr::SCFriendDelete(const json::Document& doc) {
    // Code -29 only adds a popup. The list is fetched again whatever the code, so the screen ends
    // up with what the server holds.
    if (returnCode(doc) == -29) {
        Node* parent = lobby();
        popup(parent ? parent : m_pLobbyLayer, 5057);
    }
    refreshFriendList();
}

void HttpMgr::SCHelperList(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    // Every helper is added whatever its nAccept value, unlike in SCFriendList, which sorts by it.
    appendFriends(this, doc, "helper", &GameDataMgr::setFriendManage);
}

void HttpMgr::SCInviteCount(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr::getInstance()->m_nInviteCount = json::getInt(doc, "invitecnt");
}

void HttpMgr::SCTotalRank(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The previous own record goes now; only its rank is needed.
    const bool hadOwn = gd->m_pMyFriendRank != nullptr;
    // Must be read before the delete below. A 0 can mean no earlier record or a record without a
    // place, which is why hadOwn is kept separately.
    const int previous = hadOwn ? gd->m_pMyFriendRank->nRank : 0;
    delete gd->m_pMyFriendRank;
    gd->m_pMyFriendRank = makeFriendRankData(doc, "myrank", -1);
    if (const json::Value* ranks = json::arrayMember(doc, "rankdata")) {
        // The table is emptied only when new rows came, so a reply without "rankdata" leaves the
        // old table standing.
        gd->initFriendRank();
        for (size_t i = 0; i < json::arraySize(ranks); ++i)
            gd->setFriendRank(makeFriendRankData(doc, "rankdata", static_cast<int>(i)));
    }
    const stFriendRank* mine = gd->m_pMyFriendRank;
    // Without an earlier record there is nothing to compare with, so the first rank reply shows no
    // rise.
    if (!gd->m_bRankRefresh || !hadOwn || !mine) return;
    const int rank = mine->nRank;
    // Only a rise into the top three counts. From 5 to 3 passes, and so does 0 to 3, because 0
    // means no earlier place. From 2 to 2, 1 to 3, or 9 to 4 stops here.
    if (rank < 1 || rank > 3 || (previous != 0 && rank >= previous)) return;
    // Has to come after the table is refilled, because getFriendRank looks up the entry at the new
    // place.
    gd->setRankUpData(makeRankUp(previous, rank, mine->nScore, *mine, gd->getFriendRank(rank)));
    gd->m_bRankUpShow = true;
    gd->m_nRankUpValue = 2;
}

void HttpMgr::SCMailSendKakaoFriend(const json::Document& doc) {
    const int code = returnCode(doc);
    // Any code other than 1 is recorded as a failure; only -22 also tells the player why.
    setIsSuccess(code == 1);
    if (code == -22) popup(lobby(), 5058);
}

void HttpMgr::SCFriendVisit(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    stFriendBasicInfo* visited = GameDataMgr::getInstance()->getvisitFriendData();
    if (!visited) return;  // the screen that asked is gone
    const json::Value* types = json::arrayMember(doc, "partytype");
    // Extra elements are dropped, and slots the reply does not reach keep their value: two
    // elements leave the third type as it was.
    for (size_t i = 0; i < json::arraySize(types) && i < kPartyTypes; ++i)
        visited->nPartyType[i] = json::asUInt(json::at(types, i));
    const json::Value* party = json::member(doc, "party");
    // The key really is "readerid"; it fills the leader's id.
    visited->nLeaderID = json::asUInt(json::member(party, "readerid"));
    const char* members[4] = {"team1id", "team2id", "team3id", "team4id"};
    for (int m = 0; m < 4; ++m) visited->nTeamID[m] = json::asUInt(json::member(party, members[m]));
    const json::Value* heroes = json::arrayMember(doc, "inven");
    for (size_t i = 0; i < json::arraySize(heroes) && i < kPartyHeroes; ++i) {
        const json::Value* e = json::at(heroes, i);
        // Heroes are stored by their position in "inven", not matched to the leader or team ids
        // above.
        stFriendHeroInfo& hero = visited->hero[i];
        hero.nSequenceID = json::asUInt(json::member(e, "id"));
        hero.nLevel = json::asUInt(json::member(e, "level"));
        hero.nTableID = json::asUInt(json::member(e, "tableid"));
        hero.nSkill1 = json::asUInt(json::member(e, "spell1"));
        hero.nSkill2 = json::asUInt(json::member(e, "spell2"));
        hero.nEnchant = json::asUInt(json::member(e, "enchant"));
        makeItemBasicInfoData(&hero.equip, doc, "inven", static_cast<int>(i), "", -1);
    }
    // Opened last, when the party and the heroes are all filled in.
    if (LobbyLayer* l = lobby()) l->setVisitFriendUI();
}
