#pragma once
// The one in-memory game state. Reply handlers write it, screens read it and hand arguments to the
// next screen through it. Plain public fields and small accessors; created on first use and never
// destroyed. Main thread only.
//
// Lists of record pointers own their records: set…/push… append, init… deletes and empties,
// get…(i) is null outside the list.
//
// The class is split by concern, one section each below and one .cpp each:
//   GameDataMgr.cpp          core: profile, balances, progress, navigation, coded table texts
//   GameDataMgrOptions.cpp   options and stored settings
//   GameDataMgrTables.cpp    records the table loading fills (book, mission pool, attendance)

#include <map>
#include <string>
#include <vector>

#include "core/GameRecords.h"
#include "engine/Types.h"

class IBattleLayer;
class ViewBattleboard;
struct stFriendBasicInfo;
struct TB_CREATURE;
struct TB_ATTENDANCE;

// Settings keys of the eight option flags.
extern const char* const g_szGameSetUp[8];
// Settings keys of the sound options by option index: 0 music mute, 1 effects mute (booleans under
// the "…_volume" keys), 2 music volume, 3 effects volume (floats under the "…_mute" keys). Stored
// settings depend on this exact pairing.
extern const char* const g_szSoundSetUp[4];

class GameDataMgr {
public:
    static GameDataMgr* getInstance();

    // =========================================================================================
    // Core: profile, balances, progress, navigation (GameDataMgr.cpp)
    // =========================================================================================

    // ---- Profile and account ----
    engine::Size m_sizeFrame;
    std::map<std::string, std::string> m_mapEncodedTable;  // coded table texts by archive entry name
    int m_nAccountID = 0;
    int m_nToday = 0;     // yyyymmdd
    int m_nLanguage = 0;  // engine language number: 8 Korean, 9 Japanese, 0 English
    std::string m_strSocialID;
    std::string m_strGoogleID;
    std::string m_strMoveCode;
    bool m_bMoveDone = false;
    bool m_bLinked = false;
    std::string m_strServerTime = "0000-00-00 00:00:00";
    std::string m_strUserID;
    std::string m_strUserName;
    bool m_bGuest = false;
    std::string m_strGuestID;
    bool m_bReset = false;

    // ---- Balances and timers ----
    int m_nStamina = 0;
    int m_nGem = 0;
    int m_nGold = 0;
    int m_nFriendPoint = 0;
    int m_nStaminaRefillTime = 0;
    int m_nServerTimeCount = 0;
    int m_nExt1Key = 0;
    int m_nExt2Key = 0;
    int m_nExt3Ticket = 0;
    int m_nExt1RefillTime = 0;
    int m_nExt2RefillTime = 0;
    int m_nSoulStone[5] = {};  // by eSOULSTONE 0..4

    // ---- Progress and navigation ----
    int m_nOpenDifficulty = 0;
    int m_nDifficulty = 0;
    int m_nBestStage = 0;
    int m_nTutorialStep = 0;
    int m_nSelectStage = 0;
    int m_nStageIndex = 1;
    IBattleLayer* m_pGameMainLayer = nullptr;  // the running battle layer, not owned
    int m_nRunningLayerTag = 0;
    int m_nGameResult = 0;  // eGAMERESULTSTATE
    int m_nGameMode = 0;    // 0 stage, 1 Ext1, 2 Ext2, 3 Ext3
    std::string m_strServerMessage;
    bool m_bWorldMapBlock = false;
    unsigned m_nReserveCallFunc = 0;  // bit 0 Ext1 ranking, bit 1 Ext2 ranking

    // ---- Screen arguments ----
    int m_nArgHeroSeq = 0;
    int m_nArgGrowth = 0;
    int m_nArgEnchant1 = 0;
    int m_nArgEnchant2 = 0;
    int m_nArgQuestTab = 1;
    int m_nArgEvolution = 0;

    stFriendBasicInfo* m_pVisitFriend = nullptr;  // the friend being visited, not owned

    // ---- Coded table texts ----
    // Keeps the first text stored under a name; later ones are dropped.
    void setEncodedTableData(const std::string& name, std::string data);
    // The stored text's characters, or null when the name is absent. Valid until the store changes.
    const char* getEncodedTableData(const std::string& name) const;
    // The stored text, or null.
    const std::string* findEncodedTableData(const std::string& name) const;
    void initEncodedTableData();

    // ---- Accessors ----
    void SetGuestMode(bool guest) { m_bGuest = guest; }
    bool IsGuestMode() const { return m_bGuest; }
    void setResetMode(bool reset) { m_bReset = reset; }
    bool IsResetMode() const { return m_bReset; }
    // Kinds 0..4; other kinds are ignored and read 0.
    void setSoulStone(int kind, int count);
    int getSoulStone(int kind) const;
    void setMyExt1Stamina(int keys) { m_nExt1Key = keys; }
    void setStageIndex(int index) { m_nStageIndex = index; }
    int getStageIndex() const { return m_nStageIndex; }
    void setRefGamemainLayer(IBattleLayer* layer) { m_pGameMainLayer = layer; }
    IBattleLayer* getRefGamemainLayer() const { return m_pGameMainLayer; }
    // The running battle layer's battlefield view; null without a layer and in game mode 3.
    ViewBattleboard* getRefViewBattleboard() const;
    void setRunningLayerTag(int tag) { m_nRunningLayerTag = tag; }
    int getRunningLayerTag() const { return m_nRunningLayerTag; }
    void setGameResult(int result) { m_nGameResult = result; }
    int getGameResult() const { return m_nGameResult; }
    // Copies the text; null gives the empty text.
    void setServerMessage(const char* text) { m_strServerMessage = text ? text : ""; }
    void setWorldMapBlocK(bool block) { m_bWorldMapBlock = block; }
    bool getWordlMapBlock() const { return m_bWorldMapBlock; }
    void setReserveCallFunc(unsigned bits) { m_nReserveCallFunc = bits; }
    unsigned getReserveCallFunc() const { return m_nReserveCallFunc; }
    void setvisitFriendData(stFriendBasicInfo* friendInfo) { m_pVisitFriend = friendInfo; }
    stFriendBasicInfo* getvisitFriendData() const { return m_pVisitFriend; }

    // =========================================================================================
    // Options and stored settings (GameDataMgrOptions.cpp)
    // =========================================================================================

    bool m_bGameSetup[8] = {true, true, true, true, true, true, true, true};
    bool m_bServerOption = false;  // "option0" of the login reply; not stored
    bool m_bBlockMessage = false;
    bool m_bMuteBGM = false;
    bool m_bMuteEffect = false;
    float m_fVolumeBGM = 1.f;
    float m_fVolumeEffect = 1.f;
    bool m_bNonePuzzleActive = false;
    bool m_bLimitAutoSkill = false;  // not stored
    bool m_bLimitPuzzle = false;     // not stored
    bool m_bViewPromoteAdv = false;  // not stored

    // Flag i for 0..7, false otherwise.
    bool getGameSetupData(int index) const;
    // Indexes above 7 are ignored; flag 5 stays true while messages are blocked.
    void setGameSetupData(int index, bool value);
    void setblockMessage(bool block);
    // 0 music mute, 1 effects mute; other indexes are ignored and read false.
    void setSoundOption(int index, bool mute);
    bool getSoundOption(int index) const;
    // 2 music, 3 effects; stored only when the value changes in its first decimal. Other indexes
    // are ignored and read 0.
    void setSoundVolume(int index, float volume);
    float getSoundVolume(int index) const;
    void setNonePuzzleModeActive(bool active);
    void set_LimitAutoSkillMode(bool on) { m_bLimitAutoSkill = on; }
    bool get_LimitAutoSkillMode() const { return m_bLimitAutoSkill; }
    void set_LimitPuzzleMode(bool on) { m_bLimitPuzzle = on; }
    bool get_LimitPuzzleMode() const { return m_bLimitPuzzle; }
    void setView_PromoteAdv(bool on) { m_bViewPromoteAdv = on; }
    bool getView_PromoteAdv() const { return m_bViewPromoteAdv; }

    // =========================================================================================
    // Records the table loading fills (GameDataMgrTables.cpp)
    // =========================================================================================

    // ---- Collection book ----
    std::vector<CollectionInfo*> m_vecCollectKelvor;       // kelvor heroes (book group 1 only)
    std::vector<CollectionInfo*> m_vecCollectHero[9];      // heroes by book group 1..9
    std::vector<CollectionInfo*> m_vecCollectMonster[12];  // monsters by book group 1..12

    // Files a creature row in its book list (the creature loader calls it for every row).
    void initPushCollectionCreature(const TB_CREATURE* row);
    // Deletes every book entry and empties the lists.
    void initCollectData();

    // ---- Combo missions ----
    std::vector<stMissionInfo> m_vecMissionPool[5];  // by mission type

    // Adds a mission to the pool of its type (0..4; other types are ignored).
    void pushMissionInfo(int type, const stMissionInfo& info);
    // Empties the pool of every type (the mission loader calls it before its rows).
    void initMissionPool();

    // ---- Attendance ----
    std::vector<stAttendanceInfo> m_vecAttendance[28];  // by day 1..28

    // Null rows and days outside 1..28 are ignored.
    void pushAttendanceData(const TB_ATTENDANCE* row);
    void initAttendanceData();
    // Each day's list by key ascending.
    void sortAttendanceData();

private:
    GameDataMgr();
    void readStoredSettings();
};
