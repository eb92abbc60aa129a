#pragma once
// Records that server replies fill and the game state keeps: another player's profile and the
// friend, ranking, PvP, mail and stage-result records built on it. Plain values, zero-filled when
// made; texts are fixed-width and always terminated (copy with copyText). The server client's
// record makers fill them; the game state owns those handed to its lists.

#include <cstddef>
#include <cstring>
#include <string>

#include "core/HeroRecords.h"

// Copies a text into a fixed-width field, cut to fit and terminated.
template <size_t N>
void copyText(char (&field)[N], const char* text) {
    if (!text) text = "";
    size_t n = strnlen(text, N - 1);
    memcpy(field, text, n);
    field[n] = '\0';
}

// One hero of another player's party.
struct stFriendHeroInfo {
    unsigned nSequenceID = 0;
    unsigned nLevel = 0;
    unsigned nTableID = 0;
    unsigned nSkill1 = 0;
    unsigned nSkill2 = 0;
    unsigned nEnchant = 0;
    stItemBasicInfo equip;
};

// The profile of another player (friend, helper, ranking entry, PvP opponent).
struct stFriendBasicInfo {
    char szUserID[256] = {};
    unsigned nLastTime = 0;  // minutes since the last login
    unsigned nAccountID = 0;
    char szName[256] = {};
    unsigned nPartyType[3] = {};
    unsigned nLeaderID = 0;
    unsigned nTeamID[4] = {};
    stFriendHeroInfo hero[5];
};

// One entry of the friend list, the received requests, the search results or the helpers.
struct stFriendInfo : stFriendBasicInfo {
    int nFriendPoint = 0;  // heart countdown
    int nAccept = 0;       // 0 received request, 1 friend, 2 may be asked
};

// One entry of the friend, stage and Ext1 rankings. The messenger fields are copied from the
// player's messenger friend entry for the ranking rows' photos.
struct stFriendRank : stFriendBasicInfo {
    int nKakaoIndex = 0;
    char szKakaoNickName[256] = {};
    char szKakaoProfileURL[256] = {};
    int nRank = 0;
    int nScore = 0;
    int nHighScore = 0;   // only when the reply gives it as an integer
    int nRemainTime = 0;  // star-present countdown
    int nStage = 0;       // last stage
    bool bKakaoMessageBlocked = false;
    bool bOption = false;  // "option1"
};

// One PvP ranking entry.
struct stExt2Rank : stFriendBasicInfo {
    int nRank = 0;
    int nRankPercent = 0;
    int nScore = 0;
    int nTotalWin = 0;
    int nTotalLose = 0;
};

// The PvP opponent of an Ext2 game start or a friendly fight.
struct stPVPInfo : stFriendBasicInfo {
    int nPVPScore = 0;
};

// One mail.
struct stMailData {
    int nMailID = 0;
    int nType = 0;
    int nItemID = 0;
    int nCount = 0;
    char szSender[256] = {};
    char szName[128] = {};
    char szMsg[256] = {};
    int nMsgIdx = 0;      // only when an integer, else 0
    int nRemainTime = 0;  // minutes
};

// The best result of one stage.
struct stStageScore {
    int nStage = 0;
    int nGrade = 0;  // 0..3
    int nScore = 0;
};

// A purchase the platform finished while the lobby was not shown, as the lobby reported it; kept
// until the reply of that report was handled (a report the resend popup's Cancel dropped goes
// again at the next lobby entry).
struct stPendingPurchase {
    bool bDropped = false;  // dropped since the last lobby entry: sent again at the next one
    int nIndex = 0;
    std::string strSignature;
    std::string strPurchaseData;
    std::string strThird;  // the payload of an own purchase; the Java side's text of a gift
    long long llTime = 0;
    int nPackageIndex = 0;
    std::string strGiftFriend;
    std::string strTag;              // "cashbuy" or "cashgift"
    unsigned long long nSerial = 0;  // the report's request while it is out, 0 when none is
};
