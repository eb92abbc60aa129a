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
//   GameDataMgrHeroes.cpp    heroes, items, party teams, the Ext3 team, the book and sorting
//   GameDataMgrBattle.cpp    battle records: board, gem queues, units, summaries, score, missions
//   GameDataMgrSocial.cpp    social, shop, event and quest records

#include <array>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/BattleRecords.h"
#include "core/GameRecords.h"
#include "core/HeroRecords.h"
#include "core/ReplyRecords.h"
#include "core/SocialRecords.h"
#include "engine/Types.h"

class HeroPopup;
class IBattleLayer;
class ICreature;
class ViewBattleboard;
struct TB_CREATURE;
struct TB_ATTENDANCE;
struct TB_SKILL;

// Settings keys of the eight option flags.
extern const char* const g_szGameSetUp[8];
// Settings keys of the sound options by option index: 0 music mute, 1 effects mute (booleans under
// the "…_volume" keys), 2 music volume, 3 effects volume (floats under the "…_mute" keys). Stored
// settings depend on this exact pairing.
extern const char* const g_szSoundSetUp[4];

class GameDataMgr {
public:
    static GameDataMgr* getInstance();
    // Frees every record it owns (a reset of the process state ends the instance).
    ~GameDataMgr();
    GameDataMgr(const GameDataMgr&) = delete;
    GameDataMgr& operator=(const GameDataMgr&) = delete;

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
    // Read from the Java side by the boot; only the mobile event report sends them.
    std::string m_strPhoneNumber;
    std::string m_strDeviceID;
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

    // The friend being visited: a copy of the record the visit started from, which the
    // "friendvisit" reply fills in; valid while m_bVisitFriend is set.
    stFriendBasicInfo m_VisitFriend;
    bool m_bVisitFriend = false;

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
    // Copies the record (null forgets the visit); the caller keeps its own.
    void setvisitFriendData(const stFriendBasicInfo* friendInfo);
    // The game state's own copy, or null when no visit was started.
    stFriendBasicInfo* getvisitFriendData() { return m_bVisitFriend ? &m_VisitFriend : nullptr; }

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

    // =========================================================================================
    // Heroes, items, party and sorting (GameDataMgrHeroes.cpp)
    // =========================================================================================
    // Hero and item records are replaced by replies: screens keep sequence ids across frames and
    // look the record up again.

    std::vector<int> m_vecToggleHero;                   // hero sequence ids toggled in a picker
    std::vector<stInvenCharacterInfo*> m_vecHeroInven;  // owned
    bool m_bHeroSortAsc = false;
    int m_nHeroSortType = 4;  // eTAG_HERO_SORTUI
    bool m_bItemSortAsc = false;
    int m_nItemSortType = 0;                         // eTAG_ITEM_TYPE
    std::vector<stInvenItemInfo*> m_vecItemInven;    // owned
    std::vector<stInvenItemInfo*> m_vecItemUpgrade;  // upgrade material, owned by m_vecItemInven
    int m_nHeroInvenMax = 0;
    int m_nPartyTeamMax = 1;
    int m_nCurrentPartyTeam = 0;
    std::vector<std::array<int, 6>> m_vecPartyTeam;  // per team: leader, then slots 0..4
    std::vector<int> m_vecSellHero;                  // at most 10
    HeroPopup* m_pSkillChangePopup = nullptr;        // not owned
    int m_nSkillSlot = 0;
    int m_nChangedSkillID = 0;
    stInvenCharacterInfo* m_pChangedHero = nullptr;  // made from the skill-change reply; owned
    int m_nCollectHeroCount = 0;
    int m_nCollectMonsterCount = 0;
    int m_nCollectKelvorCount = 0;
    bool m_bCollectTouch = true;
    bool m_bLvMasterEffect = false;
    bool m_bEnchantSuccess = false;
    std::vector<int> m_vecNewHero;
    std::vector<int> m_vecNewItem;
    std::vector<int> m_vecBookShow;  // creature table ids still to enter the book as obtained
    int m_nArgEquipHero = 0;
    int m_nArgEquipSlot = 0;
    int m_nUpgradeItemSeq = 0;  // the upgrade screen's item and hero, by sequence id
    int m_nUpgradeHeroSeq = 0;
    int m_nUpgradeSlot = 0;
    bool m_bEquipReply = false;
    std::vector<int> m_vecMasterHero;  // creature table ids mastered in the book
    bool m_bAccessoryFx = false;
    int m_nExt3Team[15] = {};   // hero sequence id per slot, 0 empty
    int m_nPromotedItemID = 0;  // item table id of the last successful upgrade
    int m_nGrowthHeroID = 0;    // sequence id of the hero a compose produced; the enchant screen clears it

    // ---- Hero inventory ----
    // Appends and takes ownership; the flag is not used. Returns 1.
    int setCreatureDataInventory(stInvenCharacterInfo* info, bool flag = false);
    stInvenCharacterInfo* getCreatureDataInventory(int index) const;
    int getCreatureDataInventorySize() const { return static_cast<int>(m_vecHeroInven.size()); }
    // The first stored record of the id; null for ids <= 0 and ids not held. Amortised constant
    // time: the records' ids are read once per change of the inventory.
    stInvenCharacterInfo* getCreatureDataInventorybySequenceID(int seq) const;
    // Copies a fresh record onto every stored hero of its sequence id (previous level and exp
    // saved first); basic stats, skill 3, flags and equipment stay. The fresh record stays the
    // caller's.
    void changeCreatureDataInventory(const stInvenCharacterInfo* info);
    void initInventoryData();

    // ---- Item inventory ----
    // Appends and takes ownership when the item's TB_EQUIP row exists; otherwise deletes it.
    void setItemInvenData(stInvenItemInfo* item);
    stInvenItemInfo* getItemInvenData(int index) const;
    int getItemInvenSize() const { return static_cast<int>(m_vecItemInven.size()); }
    int getMaxItemInvenSize() const { return 50; }
    stInvenItemInfo* getItemInvenDataWithSequenceID(int seq) const;
    void changeItemInvenData(const stInvenItemInfo* item);
    void initItemInvenData();
    // Upgrade material: items of the inventory with a row whose kind is not 3.
    void setItemUpgradeInvenData(stInvenItemInfo* item);
    stInvenItemInfo* getItemUpgradeInvenData(int index) const;
    stInvenItemInfo* getItemUpgradeInvenDataWithSequenceID(int seq) const;
    int getItemUpgradeInvenSize() const { return static_cast<int>(m_vecItemUpgrade.size()); }
    void initItemUpgradeInvenData() { m_vecItemUpgrade.clear(); }

    // ---- Id lists ----
    int setToggleInvenCreature(int seq);  // 0 when already present
    void removeToggleInvenCreature(int seq);
    int findToggleInvenCreature(int seq) const;
    int getToggleInvenCreature(int index) const;  // 0 outside
    int getToggleInvenCreatureSize() const { return static_cast<int>(m_vecToggleHero.size()); }
    void initToggleInvenCreature() { m_vecToggleHero.clear(); }
    int pushSellCreatureCard(int seq);  // 0 when the list holds 10
    int popSellCreatureCard(int seq);   // 1 when found
    // Copies up to 10 ids; the caller's array holds 10.
    void getSellCreatureCard(int* out) const;
    void initSellHeroCard() { m_vecSellHero.clear(); }
    void push_NewCreatureInventory(int seq) { m_vecNewHero.push_back(seq); }
    void push_NewItemInventory(int seq) { m_vecNewItem.push_back(seq); }
    // Remove the first match; 1 when found.
    int check_NewCreatureInventory(int seq);
    int check_NewItemInventory(int seq);
    void pushBookShowCreatureID(int tableId) { m_vecBookShow.push_back(tableId); }
    void pushMasterCreature(int tableId) { m_vecMasterHero.push_back(tableId); }
    bool isMasterCreature(int tableId) const;
    void initMasterCreature() { m_vecMasterHero.clear(); }

    // ---- Party ----
    void setPartyTeamMaxnum(int n) { m_nPartyTeamMax = n; }
    int getPartyTeamMaxnum() const { return m_nPartyTeamMax; }
    void setCurrentPartyTeam(int team) { m_nCurrentPartyTeam = team; }
    int getCurrentPartyTeam() const { return m_nCurrentPartyTeam; }
    // Slot 0..4 of a team below the team count (slot 0 is also the leader); marks the hero.
    void setPartyMemberID(int team, int seq, int slot);
    int getPartyLeaederID(int team) const;
    int getPartyMemberID(int team, int slot) const;
    // The current team's leader and slot 0..4 heroes; null for empty slots or heroes not held.
    stInvenCharacterInfo* getMyTeamLeaderInfo() const;
    stInvenCharacterInfo* getMyTeamPartyInfo(int slot) const;
    int IsPartyMember(int seq) const;
    int getPartyMemberNumber(int seq) const;  // -1 when not in the current team
    void setPartyMemberFlag();
    void initPartyData();

    // ---- Ext3 team (slots 0..14) ----
    void setExt3Member(int slot, int seq);
    void removeExt3Member(int slot, int seq);
    int getExt3Member(int slot) const;
    void setExt3MemberFlag();
    void initExt3Member();
    int isNoneExt3Member(int seq) const;

    // ---- Collection book ----
    // type 1 kelvor (group 0), 2 heroes (groups 0..8), 3 monsters (groups 0..11); null otherwise.
    CollectionInfo* getCollectionInfo(int group, int index, UI_COLLECTION_TYPE type) const;
    void chageCollectionCreatureInfo(int tableId, bool mastered);
    void checkShowBookCreture();
    void initCollectionCreatureInfo();
    int getMaxHeroCount() const;
    int getMaxMonseterCount() const;
    int getMaxKelvorHeroCount() const { return static_cast<int>(m_vecCollectKelvor.size()); }
    bool bMaxSizeCollectionCreature(int group, int n) const;
    bool bMaxSizeCollectionHero(int group, int n) const;
    bool bMaxSizeCollectionKelvorHero(int group, int n) const;

    // ---- Sorting (stable: equal keys keep their order) ----
    void sortCreatureDataInventory(eTAG_HERO_SORTUI type, bool ascending);
    void sortItemInvenData(eTAG_ITEM_TYPE type, bool ascending);

    // ---- Screen hand-over ----
    void setSkillChangeInfo(HeroPopup* popup, int slot) {
        m_pSkillChangePopup = popup;
        m_nSkillSlot = slot;
    }
    HeroPopup* getCurrentHeroPopup() const { return m_pSkillChangePopup; }
    int getSkillSlot() const { return m_nSkillSlot; }
    // Keeps the item's and the hero's sequence ids; the getters look them up again.
    void setUpgradeEquipInfo(stInvenItemInfo* item, stInvenCharacterInfo* hero, int slot);
    stInvenItemInfo* getUpgradeItem() const { return getItemInvenDataWithSequenceID(m_nUpgradeItemSeq); }
    stInvenCharacterInfo* getUpgradeHero() const {
        return getCreatureDataInventorybySequenceID(m_nUpgradeHeroSeq);
    }
    // Takes ownership of the record made from the skill-change reply (the previous one is freed).
    void setChangedHero(stInvenCharacterInfo* hero);
    void setlvMasterEffect(bool on) { m_bLvMasterEffect = on; }
    bool getlvMasterEffect() const { return m_bLvMasterEffect; }
    void setEnchantSuccess(bool on) { m_bEnchantSuccess = on; }
    bool getEnchantSuccess() const { return m_bEnchantSuccess; }
    void setAccesoryFx(bool on) { m_bAccessoryFx = on; }
    bool getAccesoryFx() const { return m_bAccessoryFx; }

    // =========================================================================================
    // Battle records (GameDataMgrBattle.cpp)
    // =========================================================================================

    stGemBoard m_GemBoard[5][7] = {};
    int m_nBattleBoard[12][6] = {};  // column 0..11, row 0..5; 0 free
    std::deque<stBrokenGem> m_queBrokenGem;
    std::deque<stMovedGem> m_queMovedGem;
    std::deque<stNewGem> m_queNewGem;
    std::vector<stChangeGem> m_vecChangeGemLog;
    std::deque<stChangeGem> m_queChangeGem;
    std::vector<ICreature*> m_vecCreature;  // owned; changed only through the unit calls below
    int m_nDeathCount[2] = {};              // team 1, the other team
    bool m_bFightFinish = false;
    bool m_bDefeat = false;
    int m_nContinueCount = 0;
    int m_nPlayAuthKey = 0;
    // The tag of this battle's end request, recorded by its sender as it sends; the victory popup
    // waits on that tag's reply record. Empty until the end request goes.
    std::string m_strBattleEndTag;
    // A rewarded-video re-pick of the result shown is waiting for the video's end: set by the
    // result screen's video button, cleared when the pick closes, the screen goes or the report
    // (UnityAdsComplete) sends it. A report without it sends nothing.
    bool m_bRewardVideoPending = false;
    std::vector<stSummary*> m_vecSummary;          // owned; entry 0 the team-1 totals
    size_t m_nSummaryHint = 1;                     // after the entry setSummary found last
    std::unordered_multiset<const ICreature*> m_setListedCreature;  // m_vecCreature's entries
    stRewardInfo* m_pReward = new stRewardInfo();  // owned
    int m_nHelperSelect = 0;
    bool m_bHelperShown = false;
    int m_nHelperData = 0;
    int m_nFinishRow = 0;
    int m_nFinishCol = 0;
    std::vector<int> m_vecStageStep;
    int m_nCurrentStageNumber = 0;
    int m_nInfTotalScore = 0;  // masked
    int m_nFormation = 0;      // eBATTLEFORMATION
    engine::Point m_ptFormation[5];
    std::deque<int> m_queDeathHero;
    std::deque<int> m_queReviveHero;
    int m_nTeamHp[4] = {};  // team 1 max, team 1 current, other max, other current
    int m_nComboCount[6] = {};
    int m_nGameScore = 0;   // masked
    int m_nTimeScore = 0;   // masked
    int m_nTotalGrade = 0;  // battle grade 0..3
    float m_fPlayTime = 0.f;
    stBattleOutcome m_BattleOutcome;
    std::deque<std::string> m_queSkillMsg[2];  // team 1, the other team
    int m_nChangeGemAni = 0;
    int m_nContinueReply = 0;
    int m_nLimitTurnCount = 1;
    std::vector<stMissionInfo> m_vecMission[5];  // active missions by type
    st_ShowRewardInfo m_ShowReward[3];
    st_ShowRewardInfo m_GivenReward;
    int m_nInfClearStage = 0;
    double m_dExpRate = 0;
    double m_dGoldRate = 0;
    int m_nSpecialMonster[3][2] = {};  // per slot: monster id, stage step
    bool m_bNonePuzzleOffered = false;
    std::vector<ICreature*> m_vecReleasePool;       // owned
    stInvenCharacterInfo* m_pHelperInfo = nullptr;  // the helper's hero for the next stage; owned
    int m_nHelperAccountID = 0;

    // ---- Board and grid ----
    void getGemBoard(stGemBoard (*out)[7]) const;
    void setGemBoard(const stGemBoard (*in)[7]);
    void initBattleBoard();
    int getBattleBoard(int col, int row) const;  // -1 outside the grid
    // 0 outside; 3 after writing when forced; 1 without writing on a taken cell; 2 after writing.
    int setBattleBoard(int col, int row, int value, bool force);
    // Counts the bombs down through the board model.
    bool reduceBoomCount();
    void setfinishPuzzleIndex(int row, int col) {
        m_nFinishRow = row;
        m_nFinishCol = col;
    }
    void getfinishPuzzleIndex(int* row, int* col) const;

    // ---- Gem queues (oldest first; an empty pop gives zeros) ----
    void pushBrokenGem(const stBrokenGem& gem) { m_queBrokenGem.push_back(gem); }
    stBrokenGem popBrokenGem();          // empty: type masked 0
    stBrokenGem frontBrokenGem() const;  // empty: all raw 0
    int isSizeBrokenGem() const { return static_cast<int>(m_queBrokenGem.size()); }
    void pushMovedGem(const stMovedGem& gem) { m_queMovedGem.push_back(gem); }
    stMovedGem popMovedGem();
    int isSizeMoveGem() const { return static_cast<int>(m_queMovedGem.size()); }
    void pushNewGem(const stNewGem& gem) { m_queNewGem.push_back(gem); }
    stNewGem popNewGem();
    int isSizeNewGem() const { return static_cast<int>(m_queNewGem.size()); }
    // Also appended to the change log.
    void pushChangeGem(const stChangeGem& gem);
    stChangeGem popChangeGem();
    int isSizeChangeGem() const { return static_cast<int>(m_queChangeGem.size()); }
    void reduceChangeGem() {}

    // ---- Units ----
    // Appends, takes ownership and retains the unit's sprite.
    void setCreatureData(ICreature* creature);
    ICreature* getCreatureData(int index) const;
    int getCreatureDataSize() const { return static_cast<int>(m_vecCreature.size()); }
    ICreature* getCreatureDataWithSequenceID(int seq) const;
    // Whether `creature` is on the list, without reading it (a pointer kept from before may be
    // stale); the AI asks it for every unit's target on every tick.
    bool isCreatureListed(const ICreature* creature) const {
        return m_setListedCreature.find(creature) != m_setListedCreature.end();
    }
    // Clears every unit's target on it, drops its summary and takes it off the list; with toPool
    // it goes to the release pool (actions stopped, effects cleared), else the caller keeps it.
    void removeCreatureData(ICreature* creature, bool toPool);
    void releaseCreatureData();
    void pushReleaseCreaturePool(ICreature* creature);
    void clearReleaseCreaturePool();

    // ---- Summaries ----
    void initSummary();
    void addSummaryStruct(ICreature* creature);
    // Adds the five totals to the unit's entry and, for a team-1 unit, to entry 0.
    void setSummary(ICreature* creature, const stSummary& delta);
    static void addSummaryData(stSummary* to, const stSummary* from);
    stSummary* getSummary(int index) const;
    void removeSummaryStruct(ICreature* creature);

    // ---- Counters and queues ----
    void initDeathCreatureInfo(int team);
    void increaseDeathCreatureInfo(int team);
    void decreaseDeathCreatureInfo(int team);
    int getDeathCreatureInfo(int team) const;
    void pushDeathMyCreatureSequenceID(int seq) { m_queDeathHero.push_back(seq); }
    int popDeathMyCreatureSequenceID();
    void pushReviveMyCreatureSequenceID(int seq) { m_queReviveHero.push_back(seq); }
    int popReviveMyCreatureSequenceID();
    void initCreatureTeamHp(int team);
    void setAddCurrentTeamHp(int value, int team);
    void setAddMaxTeamHp(int value, int team);
    int getMaxTeamHp(int team) const;
    int getCurrentTeamHp(int team) const;
    void initQueSkillMessage();
    void pushQueSkillMessage(int team, const TB_SKILL* skill);
    std::string popskillMessage(int team);
    int sizeSkillQue(int team) const;

    // ---- Stage flow ----
    void clearStagestep() { m_vecStageStep.clear(); }
    void pushStagestepIndex(int id);
    int sizeStagestep() const { return static_cast<int>(m_vecStageStep.size()); }
    int getStageStepIndex(int index) const;
    void setCurrentStageNumber(int n) { m_nCurrentStageNumber = n; }
    int getCurrentStageNumber() const { return m_nCurrentStageNumber; }
    bool IsNextStage();
    void setInf_ClearStage(int n) { m_nInfClearStage = n; }
    int getInf_ClearStage() const { return m_nInfClearStage; }
    void setMyBattleFormation(eBATTLEFORMATION formation);
    engine::Point getMyBattleFormationPos(int slot) const;
    void init_Specialmonster();
    void setGame_Specialmonster(int slot, int id, int step);
    int getStageSpecialMonster(int step) const;

    // ---- Score ----
    void setGameScore(int v) { m_nGameScore = Common::getFakeKey(v); }
    int getGameScore() const { return Common::getFakeKey(m_nGameScore); }
    void setTimeScore(int v) { m_nTimeScore = Common::getFakeKey(v); }
    int getTimeScore() const { return Common::getFakeKey(m_nTimeScore); }
    void setInfTotalScore(int v) { m_nInfTotalScore = Common::getFakeKey(v); }
    int getInfTotalScore() const { return Common::getFakeKey(m_nInfTotalScore); }
    void CalcTimeScore();
    int getTotalGrade();
    void init_GameResult_Combo();
    void plus_GameResult_Combo(int grade);
    int getGameResult_Combo(int grade) const;
    void initGamePlayTime() { m_fPlayTime = 0.f; }
    void addPlayTime(float dt) { m_fPlayTime += dt; }
    float getPlayTime() const { return m_fPlayTime; }
    // The battle's outcome record: fixed once at the end state, read by every end screen.
    void fixBattleOutcome(const stBattleOutcome& outcome) {
        m_BattleOutcome = outcome;
        m_BattleOutcome.bFixed = true;
    }
    void discardBattleOutcome() { m_BattleOutcome = {}; }
    const stBattleOutcome& getBattleOutcome() const { return m_BattleOutcome; }

    // ---- Missions ----
    void initStageMission();
    void pushStageStepMission(int step);
    int getMissionSize(int type) const;
    int getNormalMissionIndex(int percent) const;
    int getSpeCialMissionIndex(int type, int roll, int value, bool below);
    void popStageMission(int type, int id);

    // ---- Rewards ----
    void initReward();
    void setRewardCreatureData(int seq);
    void setRewardMoneyData(int gold, int gem, int dropSum);
    stRewardInfo* getRewardData() const { return m_pReward; }
    st_ShowRewardInfo getShowRewardInfo(int index) const;

    // Takes ownership of the helper's hero record (the previous one is freed).
    void setHelperInfo(stInvenCharacterInfo* hero, int accountId);

    // ---- Battle reset ----
    void initGameDataMgr();

    // =========================================================================================
    // Social, shop, event and quest records (GameDataMgrSocial.cpp)
    // =========================================================================================

    struct stPackageURLImage {
        int nIndex = 0;
        std::string strFile;
        bool bEnable = false;
    };

    std::vector<stIntroXmlData*> m_vecIntroBanner;  // owned
    std::vector<stEndXmlData*> m_vecEndBanner;      // owned
    stNoticeXmlData* m_pNotice = nullptr;           // not owned
    stExt2Rank* m_pMyExt2Rank = nullptr;            // owned
    std::vector<stExt2Rank*> m_vecExt2Rank;
    std::vector<stExt2Rank*> m_vecExt2FriendRank;
    stFriendRank* m_pMyFriendRank = nullptr;  // owned
    std::vector<stFriendRank*> m_vecFriendRank;
    std::vector<stFriendInfo*> m_vecFriend;
    std::vector<stFriendInfo*> m_vecFriendSearch;
    std::vector<stFriendInfo*> m_vecFriendRequest;
    std::vector<stKakaoFriendInfo*> m_vecKakaoFriend;
    std::vector<stKakaoFriendInfo*> m_vecNoAppKakaoFriend;
    std::vector<int> m_vecSentPresent;
    std::vector<stFriendMapEntry> m_vecFriendMapEntry;
    std::vector<stMailData*> m_vecMailStamina;
    std::vector<stMailData*> m_vecMailFriendPoint;
    std::vector<stMailData*> m_vecMailCoupon;
    std::vector<stMailData*> m_vecMailPresent;
    std::vector<int> m_vecEventHeroBuy;
    std::vector<int> m_vecEventCash;
    std::vector<int> m_vecFirstCharge;
    std::vector<int> m_vecEventKey;
    std::vector<int> m_vecEventGold;
    std::vector<int> m_vecEventGift;
    int m_nGiftTableID = 0;
    std::string m_strGiftFriendID;
    int m_nMoreDrawHero = 0;
    int m_nInviteCount = 0;
    bool m_bNewMail = false;
    bool m_bNewFriendRequest = false;
    std::vector<int> m_vecPartyType;
    int m_nGroupDrawHero = 102;
    int m_nGroupDrawItem = 0;
    std::vector<stStageScore*> m_vecStageScore;
    std::vector<stFriendRank*> m_vecStageRank;  // entry 0 the player's own
    int m_nStaminaShopStar = 0;
    int m_nStaminaShopRefill = 0;
    std::vector<stStageItem> m_vecStageItem;
    std::vector<int> m_vecUseStageItem;
    bool m_bUseStageItemHeld = false;  // see pushUseStageItem
    std::vector<int> m_vecInfStageItem;
    bool m_bPendingPurchase = false;
    int m_nPendingProduct = 0;
    std::string m_strPending1;
    std::string m_strPending2;
    std::string m_strPending3;
    long long m_llPendingValue = 0;
    int m_nPendingPackageIndex = 0;      // package of the remembered own purchase, 0 none
    std::string m_strPendingGiftFriend;  // friend of the remembered gift
    // Deferred reports not yet answered, oldest first: each stays until a reply to it arrives.
    std::vector<stPendingPurchase> m_vecUnreported;
    stRankUp m_RankUp;
    int m_nBeforeRank = 0;
    bool m_bRankUpShow = false;
    bool m_bRankRefresh = false;
    int m_nRankUpValue = 0;       // 0 nothing, 1 stage game end, 2 friend ranking
    bool m_bReviewShow = false;   // the store-review request is due
    bool m_bEventReward = false;  // the event reward was claimed
    int m_nExt1Remain = 999999;
    stPVPInfo* m_pPVPEnemy = nullptr;  // owned
    int m_nFriendFight = 0;            // 1 loading, 2 returning
    // The player's own Ext1 record ("myrank" of the Ext1 ranking reply).
    int m_nExt1MyScore = 0;
    int m_nExt1MyHighScore = 0;
    int m_nExt1MyMaxStage = 0;
    int m_nExt1MyTryCount = 0;
    int m_nExt1MyRank = 999999;
    int m_nExt1MyRankPercent = 0;
    // The player's own PvP values.
    int m_nExt2MyScore = 0;
    int m_nExt2MyWin = 0;
    int m_nExt2WinStreak = 0;
    int m_nExt2GetPoint = 0;        // points of the last fight, negative after a loss
    int m_nExt2GetFriendPoint = 0;  // friendship points gained by the last fight
    int m_nExt2Remain = 0;
    std::vector<stFriendRank*> m_vecExt1Rank;
    std::vector<stFriendRank*> m_vecExt1FriendRank;
    int m_nExt1RewardA = 0;
    int m_nExt1RewardB = 0;
    bool m_bExt1Reward = false;
    int m_nExt2RewardA = 0;
    int m_nExt2RewardB = 0;
    bool m_bExt2Reward = false;
    std::vector<stQuestInfo> m_vecQuest[5];  // by category 1..4
    std::vector<stQuestInfo> m_vecQuestBackup[5];
    stQuestInfo m_UpdateQuest;
    stQuestInfo m_EffectQuest;
    bool m_bQuestEffect = false;
    int m_nLastServerAction = 0;
    int m_nArgQuestReward1 = 0;
    int m_nArgQuestReward2 = 0;
    std::vector<stQuestInfo> m_vecNewQuest;
    bool m_bNewDay = false;
    int m_nAttendanceNum = 0;
    int m_nAttendanceGroup = 0;
    int m_nGroupDraw[11] = {};
    int m_nGroupDrawType = 0;  // 6 heroes, 7 items
    int m_nMoreDrawItem = 0;
    int m_nItemGotchaID = 0;
    int m_nItemBuy2 = 0;
    int m_nItemDrawCurrency = 0;  // currency of the last single item draw
    int m_nStarRewardStep = 0;
    int m_nTotalStar = 0;  // star total ("totalgrade"); m_nTotalGrade is the battle grade
    bool m_bMailReceived = false;
    bool m_bViewPackageShop = false;
    int m_nPackageShopIndex = 0;
    bool m_bPackageBuy = false;
    bool m_bGameEndFlag = false;
    std::vector<stPackageURLImage> m_vecPackageImage;
    int m_nCouponCount = 0;
    std::vector<BarcodeInfo> m_vecBarcode;
    int m_nGiftCardSetup[2] = {};
    int m_nDailySoul = 0;
    int m_nDailySoulType = 0;
    int m_nExt3Level = 0;
    int m_nExt3AddSlot = -1;

    // ---- Owned record lists: append (takes ownership), get by index (null outside), size, init
    // (deletes and empties) ----
    void setIntroWebViewData(stIntroXmlData* d) { m_vecIntroBanner.push_back(d); }
    stIntroXmlData* getIntroWebViewData(int i) const;
    int getIntroWebViewDataSize() const { return static_cast<int>(m_vecIntroBanner.size()); }
    void initIntroWebViewData();
    void setEndBannerData(stEndXmlData* d) { m_vecEndBanner.push_back(d); }
    stEndXmlData* getEndBannerData(int i) const;
    int getEndBannerDataSize() const { return static_cast<int>(m_vecEndBanner.size()); }
    void initEndBannerData();
    void setExt2Rank(stExt2Rank* d) { m_vecExt2Rank.push_back(d); }
    stExt2Rank* getExt2Rank(int i) const;
    int getExt2RankSize() const { return static_cast<int>(m_vecExt2Rank.size()); }
    void initExt2Rank();
    void setExt2FriendRank(stExt2Rank* d) { m_vecExt2FriendRank.push_back(d); }
    stExt2Rank* getExt2FriendRank(int i) const;
    int getExt2FriendRankSize() const { return static_cast<int>(m_vecExt2FriendRank.size()); }
    void initExt2FriendRank();
    void initMyExt2RankData();
    void setFriendRank(stFriendRank* d) { m_vecFriendRank.push_back(d); }
    stFriendRank* getFriendRank(int i) const;
    int getFriendRankSize() const { return static_cast<int>(m_vecFriendRank.size()); }
    void initFriendRank();
    void setFriendManage(stFriendInfo* d) { m_vecFriend.push_back(d); }
    stFriendInfo* getFriendManage(int i) const;
    int getFriendManageSize() const { return static_cast<int>(m_vecFriend.size()); }
    void initFriendManage();
    void setFriendSearch(stFriendInfo* d) { m_vecFriendSearch.push_back(d); }
    stFriendInfo* getFriendSearch(int i) const;
    int getFriendSearchSize() const { return static_cast<int>(m_vecFriendSearch.size()); }
    void initFriendSearch();
    void setFriendRequest(stFriendInfo* d) { m_vecFriendRequest.push_back(d); }
    stFriendInfo* getFriendRequest(int i) const;
    int getFriendRequestSize() const { return static_cast<int>(m_vecFriendRequest.size()); }
    void initFriendRequest();
    void setFriendKakao(stKakaoFriendInfo* d) { m_vecKakaoFriend.push_back(d); }
    stKakaoFriendInfo* getFriendKakao(int i) const;
    int getFriendKakaoSize() const { return static_cast<int>(m_vecKakaoFriend.size()); }
    void initFriendKakao();
    void setNoAppFriendKakao(stKakaoFriendInfo* d) { m_vecNoAppKakaoFriend.push_back(d); }
    stKakaoFriendInfo* getNoAppFriendKakao(int i) const;
    int getNoAppFriendKakaoSize() const { return static_cast<int>(m_vecNoAppKakaoFriend.size()); }
    void initNoAppFriendKakao();
    // The friend ranking, friend list, search, requests and both messenger lists.
    void initFriendData();
    stKakaoFriendInfo* getFriendKakaoWithUserID(const std::string& userId) const;
    stKakaoFriendInfo* getNoAppFriendKakaoWithUserID(const std::string& userId) const;
    void setMailBoxStamina(stMailData* d) { m_vecMailStamina.push_back(d); }
    stMailData* getMailBoxStamina(int i) const;
    int getMailBoxStaminaSize() const { return static_cast<int>(m_vecMailStamina.size()); }
    void initMailBoxStamina();
    void setMailBoxFriendshipPoint(stMailData* d) { m_vecMailFriendPoint.push_back(d); }
    stMailData* getMailBoxFriendshipPoint(int i) const;
    int getMailBoxFriendshipPointSize() const { return static_cast<int>(m_vecMailFriendPoint.size()); }
    void initMailBoxFriendshipPoint();
    void setMailBoxCoupon(stMailData* d) { m_vecMailCoupon.push_back(d); }
    stMailData* getMailBoxCoupon(int i) const;
    int getMailBoxCouponSize() const { return static_cast<int>(m_vecMailCoupon.size()); }
    void initMailBoxCoupon();
    void setMailBoxPresent(stMailData* d) { m_vecMailPresent.push_back(d); }
    stMailData* getMailBoxPresent(int i) const;
    int getMailBoxPresentSize() const { return static_cast<int>(m_vecMailPresent.size()); }
    void initMailBoxPresent();
    void initMailBoxData();
    int setStageScoreData(stStageScore* d) {
        m_vecStageScore.push_back(d);
        return 1;
    }
    stStageScore* getStageScoreData(int stage) const;  // null for stage <= 0
    void initStageScore();
    void setDetailStageRankData(stFriendRank* d) { m_vecStageRank.push_back(d); }
    stFriendRank* getDetailStageRankData(int i) const;
    int getDetailStageRankDataSize() const { return static_cast<int>(m_vecStageRank.size()); }
    void initDetailStageRankData();
    void setExt1RankData(stFriendRank* d) { m_vecExt1Rank.push_back(d); }
    stFriendRank* getExt1RankData(int i) const;
    int getExt1RankDataSize() const { return static_cast<int>(m_vecExt1Rank.size()); }
    void initExt1RankData();
    void setExt1FriendData(stFriendRank* d) { m_vecExt1FriendRank.push_back(d); }
    stFriendRank* getExt1FriendData(int i) const;
    int getExt1FriendDataSize() const { return static_cast<int>(m_vecExt1FriendRank.size()); }
    void initExt1FriendData();
    // The ranking lists a ranking row can be filled from.
    enum class eRankList { Friend, Stage, Ext1, Ext1Friend };
    // The entry of `accountId` in `list`, looked up afresh (a reply may have replaced the list);
    // the friend list also holds the player's own total-rank record. Null when it is not there.
    stFriendRank* getRankByAccountID(eRankList list, unsigned accountId) const;
    // The same for the PvP overall (`friends` false) or friend ranking.
    stExt2Rank* getExt2RankByAccountID(bool friends, unsigned accountId) const;
    void initPVPEnemyTeamInfo();

    // ---- Id lists (shop events: -1 outside) ----
    void setShopBuyCreature(int id) { m_vecEventHeroBuy.push_back(id); }
    int getShopBuyCreature(int i) const;
    void initShopBuyCreature() { m_vecEventHeroBuy.clear(); }
    void setShopBuyCash(int id) { m_vecEventCash.push_back(id); }
    int getShopBuyCash(int i) const;
    void initShopBuyCash() { m_vecEventCash.clear(); }
    void setFirstCharge(int id) { m_vecFirstCharge.push_back(id); }
    int getFirstCharge(int i) const;
    void initFirstCharge() { m_vecFirstCharge.clear(); }
    void setShopBuyGift(int id) { m_vecEventGift.push_back(id); }
    int getShopBuyGift(int i) const;
    void initShopBuyGift() { m_vecEventGift.clear(); }
    void setShopBuyStamina(int id) { m_vecEventKey.push_back(id); }
    int getShopBuyStamina(int i) const;
    void initShopBuyStamina() { m_vecEventKey.clear(); }
    void setShopBuyGold(int id) { m_vecEventGold.push_back(id); }
    int getShopBuyGold(int i) const;
    void initShopBuyGold() { m_vecEventGold.clear(); }
    // Every shop event list except the first-charge list.
    void initShopData();
    void setTeamColorData(int key) { m_vecPartyType.push_back(key); }
    int getTeamColorDataWithIndex(int i) const;  // 0 outside
    int getTeamColorDataSize() const { return static_cast<int>(m_vecPartyType.size()); }
    void initTeamColorData() { m_vecPartyType.clear(); }
    void setCheckSendPresent(int accountId);
    int getCheckSendPresent(int accountId) const;
    void initCheckSendPresent() { m_vecSentPresent.clear(); }
    // A present the server did not take: the friend can be sent one again.
    void clearCheckSendPresent(int accountId) { std::erase(m_vecSentPresent, accountId); }

    // ---- Battle items ----
    void setStageItem(int id, int count);
    int getStageItemCount(int id) const;
    void initStageItem() { m_vecStageItem.clear(); }
    // The chosen items for the next stage. While held, their prices are off the shown balances
    // (the stage item shop holds each choice back at once); the list is the one record of that
    // hold, so it is given back at most once. An accepted start hands the prices to the server:
    // the ids stay (the next visit of the shop chooses them again) but nothing is held.
    void pushUseStageItem(int id);  // appends an id not yet there; the list is held
    void removeUseStageItem(int id);
    void getUseStageItem(int* out) const;  // up to 10 ids
    int getUseStageItemSize() const { return static_cast<int>(m_vecUseStageItem.size()); }
    void initUseStageItem() {
        m_vecUseStageItem.clear();
        m_bUseStageItemHeld = false;
    }
    bool isUseStageItemHeld() const { return m_bUseStageItemHeld && !m_vecUseStageItem.empty(); }
    // Gives a standing hold back (as cancelUseStageItem) but keeps the ids; nothing when none stands.
    void giveBackUseStageItem();
    // The start was accepted: the prices are the server's now.
    void spendUseStageItem() { m_bUseStageItemHeld = false; }
    // Replaces the list by `ids` with nothing held (a standing hold must be given back first).
    void storeUseStageItem(const std::vector<int>& ids) {
        m_vecUseStageItem = ids;
        m_bUseStageItemHeld = false;
    }
    void pushInfStageItem(int id);
    void getInfStageItem(int* out) const;  // up to 10 ids
    void initInfStageItem() { m_vecInfStageItem.clear(); }
    // Give back the prices of the chosen items (only while held), refresh the lobby's status bar,
    // empty the choice. A second call gives nothing.
    void cancelUseStageItem();
    void cancelInfStageItem();
    // The tower list's prices back, the list kept (the next visit of the shop holds it again).
    void giveBackInfStageItem();

    // ---- World-map friend markers ----
    void setFriendWorldMapData();
    // The profile URL of the n-th (from 1) marker of a stage, or null.
    const char* getFriendWorldMapData(int stage, int n) const;
    void initFriendWorldMapData() { m_vecFriendMapEntry.clear(); }

    // ---- Quests (categories 1..4) ----
    void setQuestData(int category, const stQuestInfo& quest);
    stQuestInfo getQuestData(int category, int index) const;  // zeroed when out of range
    int getQuestDataSize(int category) const;
    void changeQuestData(int category, const stQuestInfo& quest);
    void initQuestData();
    void sortAllQuestData();
    void backupQuestData();
    void checkQuestData();
    stQuestInfo getUpdateQuestInfo() const { return m_UpdateQuest; }
    void clearUpdateQuestInfo() { m_UpdateQuest.nQuestID = 0; }
    void setEffectQuestData(const stQuestInfo& quest);
    bool isQuestEffect() const { return m_bQuestEffect; }
    stQuestInfo popEffectQuestData();
    void pushNewQuestIamge(const stQuestInfo& quest) { m_vecNewQuest.push_back(quest); }
    int isNewQuestCateGory(int category) const;
    int newQuestIamgeSize() const { return static_cast<int>(m_vecNewQuest.size()); }
    void initNewQuestImage() { m_vecNewQuest.clear(); }

    // ---- Attendance, packages, gift cards, draws ----
    // The second value paired with `key` on a day 1..28; 0 when absent.
    int getAttendanceData(int key, int day) const;
    void setPackageImage(const std::string& file, int index, bool enabled);
    std::string getPackageImage(int index) const;
    void initPackageImageVector() { m_vecPackageImage.clear(); }
    void pushGiftCardBarcodeInfo(const BarcodeInfo& info) { m_vecBarcode.push_back(info); }
    BarcodeInfo getGiftCardBarcodeInfo(int i) const;
    int getGiftCardBarcodeSize() const { return static_cast<int>(m_vecBarcode.size()); }
    void initGiftCardBarcode() { m_vecBarcode.clear(); }
    void setGiftCardSetup(int value, int slot) {
        if (slot >= 0 && slot < 2) m_nGiftCardSetup[slot] = value;
    }
    int getGiftCardSetup(int slot) const { return slot >= 0 && slot < 2 ? m_nGiftCardSetup[slot] : 0; }
    void setGroupGotcha(const int* ids, int type);
    const int* getGroupGotcha() const { return m_nGroupDraw; }
    int getGroupGotchaType() const { return m_nGroupDrawType; }
    void setItemGotchaID(int id) { m_nItemGotchaID = id; }
    int getItemGotchaID() const { return m_nItemGotchaID; }

    // ---- Sorts (stable) ----
    void sortExt1FriendRank();
    void sortExt2FriendRank();
    void sortIntroWebViewData();
    void sortEndBannerData();

    // ---- Stars ----
    // 3, 2, 1 or 0 by the stars of `count` stages from `first` against 100 %, 60 % and 30 %.
    int getTotalGrade(int first, int count) const;

    // ---- Single values ----
    void setGiftTableID(int id) { m_nGiftTableID = id; }
    int getGiftTableID() const { return m_nGiftTableID; }
    void setGiftFriendID(const std::string& id) { m_strGiftFriendID = id; }
    std::string getGiftFriendID() const { return m_strGiftFriendID; }
    void setNoticeData(stNoticeXmlData* notice) { m_pNotice = notice; }
    stNoticeXmlData* getNoticeData() const { return m_pNotice; }
    void setStaminaShop(int star, int refill) {
        m_nStaminaShopStar = star;
        m_nStaminaShopRefill = refill;
    }
    int getStaminaShop_StarNum() const { return m_nStaminaShopStar; }
    int getStaminaShop_RefillTime() const { return m_nStaminaShopRefill; }
    void setRankUpData(const stRankUp& rankUp) { m_RankUp = rankUp; }
    void setbeforeIndunRanking(int rank) { m_nBeforeRank = rank; }
    void setDailySoul(int n) { m_nDailySoul = n; }
    int getDailySoul() const { return m_nDailySoul; }
    void setDailySoulType(int type) { m_nDailySoulType = type; }
    int getDailySoulType() const { return m_nDailySoulType; }
    void setExt3Level(int level) { m_nExt3Level = level; }
    int getExt3Level() const { return m_nExt3Level; }
    void setExt3AddSlot(int slot) { m_nExt3AddSlot = slot; }
    int getExt3AddSlot() const { return m_nExt3AddSlot; }
    void setViewPackageShop(bool on) { m_bViewPackageShop = on; }
    bool getViewPackageShop() const { return m_bViewPackageShop; }
    void setPackageShopIndex(int index) { m_nPackageShopIndex = index; }
    int getPackageShopIndex() const { return m_nPackageShopIndex; }

private:
    GameDataMgr();
    void readStoredSettings();
    // The first record of each sequence id in m_vecHeroInven, built on the first look-up after the
    // inventory changed (a grid of n cards looks each of them up: a scan each would cost n^2).
    void dropHeroIndex() const;
    mutable std::unordered_map<int, stInvenCharacterInfo*> m_mapHeroBySequence;
    mutable bool m_bHeroIndexBuilt = false;
};
