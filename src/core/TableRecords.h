#pragma once
// Row records of the static tables. Each record is a fixed-size plain struct whose fields follow the
// file's columns in order (column 0 is the key; only records that keep their key start with it).
// Rows are made and owned by TableMgr and live for the whole process; readers hold const pointers.
//
// Field kinds: n… int (atoi), f… float (read as a double), n… marked "whole real" int read as a
// double and truncated, b… flag (0 or 1), sz…[N] text of up to N - 1 bytes.

// ---------------------------------------------------------------------------------------------
// Battle tables
// ---------------------------------------------------------------------------------------------

// "tb_animation.tbl", key: animation id (not kept). Sheet names come without ".plist"; "NULL" means
// the action does not exist.
struct TB_ANIMATION {
    char szName[32];
    char szPortrait[128];  // frame of the idle sheet used as the still portrait
    char szIdleList[128];
    char szIdleSheet[128];
    char szWalkList[128];
    char szWalkSheet[128];
    char szAttackList[128];
    char szAttackSheet[128];
    char szHurtList[128];
    char szHurtSheet[128];
    char szMagicList[128];
    char szMagicSheet[128];
};

// "tb_creature.tbl", key: creature id (kept).
struct TB_CREATURE {
    int nID;
    char szSubTitle[64];
    char szName[64];
    int nBookCategory;  // 0 not in the book, 1 monster, other hero
    int nClass;         // eCREATURE_CLASS
    int nFamily;
    int nGrowthKey;  // TB_LEVELUP key
    int nAttribute;  // eCARDATTRIBUTE: 1 blue, 2 red, 3 yellow, 4 green
    int nAffinity;   // TB_ENEMY key used when this creature attacks
    int nUnknown9;
    bool bUpgradable;
    int nBossPhase;  // TB_PHASE key, 0 none
    int nBookGroup;
    int nUnknown13[5];  // columns 13..17
    bool bUnknown18;
    int nCardKind;  // eCARDGRADE: 1 normal, 2 kelvor
    int nGrade;
    int nStartLevel;
    int nEvolveTo;
    int nManaReward;
    int nAnimation;   // TB_ANIMATION key
    int nAttackType;  // 3 arrow, 4 magic missile, other melee
    int nSightRange;
    int nBaseHP;
    int nBaseATT;
    int nBaseDEF;
    float fAttackSpeed;
    float fMoveSpeed;
    float fAttackRange;
    float fCritical;
    float fGuard;
    float fEvade;
    float fAggro;
    int nSkillGroup[2];    // whole real, TB_SKILLGROUP keys of skill slots 1 and 2
    int nDefaultSkill[2];  // whole real
    int nTurnInterval;     // whole real
    int nSalePrice;
    int nUnknown43;
    float fPortraitAnchorX;
    float fPortraitAnchorY;
    float fHeadHeight;
    float fUnknown47[4];  // columns 47..50
    float fUnknown51;
    float fMiddleHeight;
    float fBattleScaleX;
    float fBattleScaleY;
    char szDesc[512];
};

// "tb_stage.tbl", key: stage id = difficulty * 1000 + stage number (not kept).
struct TB_STAGE {
    char szName[64];
    char szUnknown2[256];
    int nUnknown3[3];
    int nStamina;
    bool bUnknown7;
    int nUnknown8[2];
    int nStageStep[5];  // TB_STAGESTEP keys of the waves; 0 is skipped
    int nUnknown15[2];
    int nMapX;
    int nMapY;
    int nMapSlot;
    int nRewardCreature[4];
    int nUnknown24[5];
    int nGradeScore[3];
    int nTimeLimit[3];
    int nTimeBonus[3];
    int nComboPercent;
};

// "tb_stagestep.tbl", key: stage-step id (not kept); one wave.
struct TB_STAGESTEP {
    char szName[32];
    char szBackground[256];
    char szBanner[256];  // "null" = none
    int nBannerValue;
    int nTurnLimit;
    float fMoveTime;
    int nFormation;  // TB_BATTLEFORMATION key
    int nBaseX;
    int nBaseY;
    int nUnknown10;
    int nGoldDrop;  // TB_REWARDGOLD key
    int nEnemy[10];
    int nDropValue[10];
    int nMission[5];
};

// "tb_battleformation.tbl", key: formation id (not kept).
struct TB_BATTLEFORMATION {
    char szName[32];
    int nSlot[5][2];  // per slot: x, y tile offsets
};

// "tb_skill.tbl", key: skill id (kept). The last text of a line is cut at its first carriage return.
struct TB_SKILL {
    int nID;
    char szName[128];
    char szUnknown2[128];
    char szUnknown3[128];
    char szUnknown4[128];
    char szIcon[128];
    bool bUnknown6;
    int nAffinity;
    int nUnknown8;
    int nNextSkill;
    int nUnknown10;
    int nCastMode;  // 1: queued on the caster
    int nKind;      // eSKILL_TYPE
    int nStackGroup;
    int nStackRank;
    int nTargetRange;
    int nActivateRate;  // per mille
    int nMissile;
    int nEffect;  // TB_FX key
    int nValue;
    int nValue2;
    float fPercent;
    float fCooldown;
    float fDuration;
    float fInterval;
    int nSoulValue;
    int nMaxHPPercent;
    int nATTPercent;
    int nDEFPercent;
    int nSightPercent;
    float fAttackSpeedPercent;
    float fMoveSpeedPercent;
    float fAttackRangePercent;
    float fCritical;
    float fGuard;
    float fEvade;
    float fAggro;
    int nColor[3];  // damage number red, green, blue
    char szDesc[512];
    char szAnnounce[512];  // "null" = no battle message
};

// One of the three entries of an effect row: caster, projectile, target.
struct TB_FX_ENTRY {
    char szSheet[256];  // "NULL" = no animation
    char szPrefix[32];
    int nFrameCount;
    float fPlayTime;
    int nLoops;  // whole real
    float fScale;
    int nLayer;
    int nAnchor;
    int nOffsetX;
    int nOffsetY;
    bool bArea;
};

// "tb_fx.tbl", key: effect id (kept).
struct TB_FX {
    int nID;
    TB_FX_ENTRY entry[3];
};

// "tb_snd.tbl", key: sound id (kept).
struct TB_SND {
    int nID;
    char szName[256];
    char szPath[256];  // relative to the assets
    char szUnknown3[256];
};

// "tb_mission.tbl", key: mission id (kept); combo missions.
struct TB_MISSION {
    int nID;
    char szImage[256];
    char szDesc[256];
    int nStageStep;
    char szGoal[256];
    int nType;  // eMISSIONTYPE
    int nThreshold;
    int nCoolTime;
    float fSuccessDelay;
    int nWeight;
    int nGem[3][2];  // per condition: gem type, minimum count
    int nRewardSkill;
};

// "tb_rewarditem.tbl", key: id (not kept).
struct TB_REWARDITEM {
    int nValue[35];
};

// "tb_rewardgold.tbl", key: gold drop id (not kept).
struct TB_REWARDGOLD {
    int nGold[10];
    int nWeight[10];  // parts of 10,000
};

// "tb_exp.tbl", key: level (not kept).
struct TB_EXP {
    int nExp[10];
};

// "tb_levelup.tbl", key: growth key (not kept).
struct TB_LEVELUP {
    int nUnknown1;
    float fATTLinear;
    float fATTExponent;
    float fATTMultiplier;
    float fDEFLinear;
    float fDEFExponent;
    float fDEFMultiplier;
    float fHPLinear;
    float fHPExponent;
    float fHPMultiplier;
};

// "tb_levelgold.tbl", key: level (not kept).
struct TB_LEVELGOLD {
    int nGold[10];  // by grade 1..10
};

// "tb_party.tbl", key: party effect id (not kept).
struct TB_PARTY {
    char szName[128];
    int nUnknown2;
    int nEffectSkill;
    int nValue[20];
    char szDesc[256];
};

// "tb_dropgauge.tbl", key: id (not kept).
struct TB_DROPGAUGE {
    int nValue[19];
};

struct TB_PHASE_ENTRY {
    float fTimeLimit;
    float fHPPercent;
    int nEntrySkill;
    int nSkill1;
    int nSkill2;
};

// "tb_phase.tbl", key: boss phase id (not kept).
struct TB_PHASE {
    bool bEnabled;
    bool bTimeCycle;
    float fEnrageTime;
    int nEnrageSkill;
    int nPhaseCount;
    TB_PHASE_ENTRY phase[3];
};

// "tb_missioneffect.tbl", key: id (not kept).
struct TB_MISSIONEFFECT {
    char szText[256];
    float fValue2;
    float fValue3;
    int nValue4;
};

// "tb_enemy.tbl", key: affinity (not kept).
struct TB_ENEMY {
    int nUnknown[2];
    int nClassBonus[10];  // percent against a target of class 1..10
};

// "tb_point.tbl", key: point id (not kept).
struct TB_POINT {
    int nBase;
    float fFactor[9];  // columns 2..10
};

// "tb_infinite.tbl", key: endless-tower step (not kept).
struct TB_INFINITE {
    char szName[128];
    char szBackground[128];
    char szBanner[128];  // "null" = none
    int nFloor;
    int nBannerValue;
    int nTurnLimit;
    int nBossPhase;
    float fMoveTime;
    int nBaseX;
    int nBaseY;
    int nEnemy[5];
    int nClearBonus;
    int nGold;
    int nComboPercent;
};

// "tb_soulstage.tbl", key: soul type * 10 + level + 1 (kept).
struct TB_SOULSTAGE {
    int nID;
    char szText1[256];
    char szText2[256];
    int nUnknown3;
    char szText4[256];
    char szText5[256];
    int nBossPhase;
    int nWaveInterval;  // seconds
    int nOwnStatue;
    int nEnemyStatue;
    int nWave[12];  // TB_STAGESTEP keys
};

// ---------------------------------------------------------------------------------------------
// Economy, content and equipment tables
// ---------------------------------------------------------------------------------------------

// "tb_equip.tbl", key: item id (kept). Texts: column 1 the name, column 2 the picture, columns 18
// and 19 the two description lines ("null": no line).
struct TB_EQUIP {
    int nID;
    char szText1[256];  // name
    char szText2[256];  // picture
    int nUnknown3;
    int nKind;  // 1 weapon, 2 armour, 3 accessory
    int nCardBack;
    int nUnknown6;
    int nGrade;
    int nHP;
    int nATT;
    int nDEF;
    float fAttackSpeed;
    float fMoveSpeed;
    float fAttackRange;
    float fCritical;
    float fGuard;
    float fEvade;
    int nSkill;
    char szText18[256];  // description line 1
    char szText19[256];  // description line 2
};

// "tb_itemenchant.tbl", key: the base item's grade (not kept); the experience a material adds, by the
// material's grade (column grade - 1).
struct TB_ITEMENCHANT {
    int nValue[10];
};

// "tb_itemenchantgold.tbl", key: enchant level (not kept).
struct TB_ITEMENCHANTGOLD {
    int nGold[10];
    int nBonus[10];
};

// "tb_enchant.tbl", key: the base hero's grade (not kept); index g - 1 holds the values for a material
// of grade g. File columns alternate a, b.
struct TB_ENCHANT {
    int nRateA[10];  // columns 1, 3, ... 19
    int nRateB[10];  // columns 2, 4, ... 20
};

// "tb_enchantgold.tbl", key: enchant level (not kept).
struct TB_ENCHANTGOLD {
    int nGold[10];
    int nBonus[10];
};

// "tb_evolution.tbl", key: hero grade (not kept).
struct TB_EVOLUTION {
    int nSoulStone[4];  // by soul-stone kind 1..4; the creature class picks the kind (the hero popup)
    int nGold;
};

// "tb_skillgroup.tbl", key: skill group (not kept). Columns 2..11 alternate a, b.
struct TB_SKILLGROUP {
    int nUnknown1;
    int nSkillA[5];
    int nSkillB[5];
};

// "tb_store.tbl", key: stage item id (kept).
struct TB_STORE {
    int nID;
    char szName[256];
    char szImage[256];
    int nKind;
    int nValue;
    int nPriceKind;  // 1 gold, 3 premium currency
    int nPrice;
    char szDesc[256];
};

// "tb_infinitestore.tbl", key: item id (kept); the same columns as TB_STORE.
struct TB_INFINITESTORE : TB_STORE {};

// "tb_goldchange.tbl", key: pack id (not kept).
struct TB_GOLDCHANGE {
    int nCurrency;  // 2 friendship points, 3 premium currency, other gold
    int nPrice;
    int nUnknown3;
    int nAmount;
    bool bFlag5;
};

// "tb_keychange.tbl", key: pack id (not kept); the same columns as TB_GOLDCHANGE.
struct TB_KEYCHANGE : TB_GOLDCHANGE {};

// "tb_cashchange.tbl", key: pack id (not kept).
struct TB_CASHCHANGE {
    bool bGift;
    int nValue[5];  // columns 2..6
    int nPackNumber;
    bool bFlag8;
    int nValue9;
};

// "tb_gift.tbl", key: gift id (not kept).
struct TB_GIFT {
    char szName[128];
    char szImage[256];
    int nKind;
    int nAmount;
    int nValue5;
};

// "tb_random.tbl", key: draw or price id (not kept).
struct TB_RANDOM {
    char szName[128];
    int nUnknown2;
    int nDrawKind;  // 1 hero draw
    int nSpecial;
    int nContents[40];  // columns 5..44
    int nCurrency;      // 1 gold, 2 friendship points, 3 premium currency
    int nPrice;
    bool bFlag47;
};

// "tb_worldmap.tbl", key: map piece id (not kept). Columns 3..22 alternate a, b.
struct TB_WORLDMAP {
    char szImage1[256];
    char szImage2[256];
    float fPosA[10];
    float fPosB[10];
    float fValue23;
    float fValue24;
};

// "tb_quest.tbl", key: quest id (not kept).
struct TB_QUEST {
    char szTitle[256];
    char szDesc[256];
    int nUnknown3;
    int nQuestLine;
    int nGoal[4];  // columns 5..8
    int nKind;     // 7 special
    int nUnknown10[2];
    int nRewardKind;
    int nRewardAmount;
};

// "tb_attendance.tbl", key: row id (not kept).
struct TB_ATTENDANCE {
    int nGroup;  // first value of the day's reward (the lookup key)
    int nDay;    // 1..28
    int nGift;   // second value
};

// "tb_starstore.tbl", key: reward id (not kept).
struct TB_STARSTORE {
    int nStar[4];     // [2] the stars the step spans, [3] the star total that reaches it
    int nRewardKind;  // 3 premium currency
    int nRewardAmount;
    char szText7[256];
    char szText8[256];
};

// "tb_package.tbl", key: package id (not kept).
struct TB_PACKAGE {
    char szImage[256];
    int nUnknown2;
    int nProduct;
    int nValue[15];  // columns 4..18
};

// "tb_giftevent.tbl", key: gift-card event id (not kept).
struct TB_GIFTEVENT {
    char szText[7][256];
};

// "tb_achievement.tbl", key: achievement id (not kept).
struct TB_ACHIEVEMENT {
    int nValue[3];
    char szText4[256];
    char szText5[256];
};

// ---------------------------------------------------------------------------------------------
// Texts: the UI string table and the localised text tables ("_jp" / "_en" files)
// ---------------------------------------------------------------------------------------------

// "table/tb_strings.tbl" of the assets, key: text number (kept). "\n" pairs become line breaks.
struct TB_STRINGS {
    int nID;
    char szText1[512];
    char szKorean[512];
    char szJapanese[512];
    char szText4[512];
};

struct TB_CREATURE_TEXT {
    int nID;
    char szSubTitle[64];
    char szName[64];
    char szDesc[512];
};

// The announcement is cut at its first carriage return; "null" = no battle message.
struct TB_SKILL_TEXT {
    char szName[128];
    char szDesc[512];
    char szAnnounce[512];
};

// The localised texts of an item: name, description line 1, line 2.
struct TB_EQUIP_TEXT {
    char szText1[256];
    char szText2[256];
    char szText3[256];
};

struct TB_GIFT_TEXT {
    char szName[128];
    char szText2[256];
};

struct TB_MISSION_TEXT {
    char szText1[256];
    char szText2[256];
};

struct TB_PARTY_TEXT {
    char szName[128];
    char szDesc[256];
};

struct TB_QUEST_TEXT {
    char szText1[256];
    char szText2[256];
};

struct TB_STAGE_TEXT {
    char szName[64];
};

struct TB_STORE_TEXT {
    int nID;
    char szText1[256];
    char szText2[256];
};

struct TB_INFINITESTORE_TEXT : TB_STORE_TEXT {};

struct TB_STARSTORE_TEXT {
    char szText1[256];
    char szText2[256];
};
