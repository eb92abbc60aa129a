#pragma once
// Records of the social, shop, event and quest state that the game state keeps for the lobby
// screens: messenger friends, quests, banners and notices, gift cards, world-map friend markers,
// the rank-up record and owned battle items. Plain values.

#include <string>

// One messenger friend (with or without the game; the local user's own record included).
struct stKakaoFriendInfo {
    int nIndex = 0;  // list index
    char szUserID[256] = {};
    char szNickName[128] = {};
    std::string strProfileURL;
    bool bMessageBlocked = false;
    bool bSupportedDevice = false;
    bool bAppUser = false;  // plays the game
};

// One quest; copied by value. Complete state: 0 open, 1 and 2 finished and claimable, 3 claimed.
struct stQuestInfo {
    int nQuestID = 0;  // TB_QUEST key
    int nCategory = 0;
    int nCurrentValue = 0;
    int nMaxValue = 0;
    int nType = 0;
    int nQuestType = 0;
    int nItemType = 0;
    int nItemValue = 0;
    int nComplete = 0;
};

// Intro banner of the notice document.
struct stIntroXmlData {
    std::string strVersion;
    int nFlag = 0;
    int nNo = 0;  // order number
    std::string strImage;
    std::string strStartDate;
    std::string strEndDate;
    std::string strLink;
    bool bShow = false;
};

// End banner of the notice document.
struct stEndXmlData {
    std::string strVersion;
    int nFlag = 0;
    int nIndex = 0;
    int nNo = 0;  // order number
    std::string strImage;
    std::string strStartDate;
    std::string strEndDate;
    std::string strLink;
};

// The notice of the notice document.
struct stNoticeXmlData {
    std::string strVersion;
    int nFlag = 0;
    int nType = 0;
    std::string strStartDate;
    std::string strEndDate;
    std::string strLink;
    std::string strMessage;
};

// One won gift card.
struct BarcodeInfo {
    std::string strPin;
    int nGiftIdx = 0;  // TB_GIFTEVENT key
    std::string strImage;
};

// One friend marker of the world map.
struct stFriendMapEntry {
    int nStage = 0;
    char szProfileURL[256] = {};
};

// The rank-up record the game-end reply builds when the player enters a stage's top 3; copied
// whole (304 bytes).
struct stRankUp {
    int nBeforeRank = 0;
    int nOtherBeforeRank = 0;
    int nAfterRank = 0;
    int nOtherAfterRank = 0;
    int nMyLevel = 0;
    int nOtherLevel = 0;
    int nMyEnchant = 0;
    int nOtherEnchant = 0;
    char szMyName[128] = {};
    char szOtherName[128] = {};
    int nMyScore = 0;
    int nOtherScore = 0;
    int nMyTableID = 0;
    int nOtherTableID = 0;
};
static_assert(sizeof(stRankUp) == 304);

// An owned battle item and its count.
struct stStageItem {
    int nItemID = 0;
    int nCount = 0;
};
