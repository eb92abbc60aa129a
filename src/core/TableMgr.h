#pragma once
// Every static game table in memory: one ordered map per table from the key to its row, plus the
// UI strings and a Japanese and an English map for each localised text table. Filled at boot from
// the coded texts the table archive put into the game state (the UI strings at launch, from the
// assets). Rows are owned here for the whole process: a reload empties the maps but never frees a
// row, so a row pointer stays valid for the whole run. Main thread only.
//
// Readers look rows up with findInIntMap(map, key); nothing copies a table.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TableRecords.h"
#include "engine/Layer.h"

struct TableSpec;

// The row stored under `key`, or null.
template <class T>
const T* findInIntMap(const std::map<int, T*>& map, int key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// A layer only by descent; it is never placed in a scene.
class TableMgr : public engine::Layer {
public:
    static TableMgr* getInstance();
    // Frees the rows it kept (a reset of the process state ends the instance).
    ~TableMgr() override;

    // Empties every map except the drop-gauge, skill-group, evolution and UI string maps. The rows
    // stay in memory.
    void Init();
    // Runs every base and text loader in the fixed order. True when every table file had a coded
    // text; a missing one leaves its map as it was.
    bool LoadTable();
    // The table files the last LoadTable found no coded text for.
    const std::vector<std::string>& getMissingTables() const { return m_vecMissingTables; }

    // ---- Base tables, in load order ----
    void loadTableAnimation();
    void loadTableCreature();
    void loadTableStage();
    void loadTableStageStep();
    void loadTableBattleFormation();
    void loadTableSkill();
    void loadTableFx();
    void loadTableSnd();
    void loadTableAchievement();
    void loadTableMission();
    void loadTableRewardItem();
    void loadTableRewardGold();
    void loadTableExp();
    void loadTableLevelUp();
    void loadTableLevelGold();
    void loadTableParty();
    void loadTableDropGauge();
    void loadTablePhase();
    void loadTableMissionEffect();
    void loadTableEnemy();
    void loadTableEnchant();
    void loadTableEnchantGold();
    void loadTableStore();
    void loadTablePoint();
    void loadTableGoldChange();
    void loadTableKeyChange();
    void loadTableSkillGroup();
    void loadTableCashChange();
    void loadTableGift();
    void loadTableRandom();
    void loadTableWorldMap();
    void loadTableInfinite();
    void loadTableInfiniteStore();
    void loadTableQuest();
    void loadTableAttendance();
    void loadTableEquip();
    void loadTableItemEnchant();
    void loadTableItemEnchantGold();
    void loadTableStarStore();
    void loadTablePackage();
    void loadTableGiftEvent();
    void loadTableEvolution();
    void loadTableSoulStage();

    // ---- Text tables, in load order ----
    void loadTableCreatureTextJP();
    void loadTableCreatureTextEN();
    void loadTableSkillJP();
    void loadTableSkillEN();
    void loadTableEquipJP();
    void loadTableEquipEN();
    void loadTableGiftEN();
    void loadTableGiftJP();
    void loadTableMissionJP();
    void loadTableMissionEN();
    void loadTablePartyJP();
    void loadTablePartyEN();
    void loadTableQuestJP();
    void loadTableQuestEN();
    void loadTableStageJP();
    void loadTableStageEN();
    void loadTableStoreJP();
    void loadTableStoreEN();
    void loadTableInfStoreJP();
    void loadTableInfStoreEN();
    void loadTableStarStoreJP();
    void loadTableStarStoreEN();

    // The UI string table "table/tb_strings.tbl" from the assets; at launch. False when the file is
    // missing or empty (the map is then empty).
    bool loadTableStrings();

    // ---- Battle tables ----
    std::map<int, TB_ANIMATION*> m_mapAnimation;
    std::map<int, TB_CREATURE*> m_mapCreature;
    std::map<int, TB_STAGE*> m_mapStage;
    std::map<int, TB_STAGESTEP*> m_mapStageStep;
    std::map<int, TB_BATTLEFORMATION*> m_mapBattleFormation;
    std::map<int, TB_SKILL*> m_mapSkill;
    std::map<int, TB_FX*> m_mapFx;
    std::map<int, TB_SND*> m_mapSnd;
    std::map<int, TB_MISSION*> m_mapMission;
    std::map<int, TB_REWARDITEM*> m_mapRewardItem;
    std::map<int, TB_REWARDGOLD*> m_mapRewardGold;
    std::map<int, TB_EXP*> m_mapExp;
    std::map<int, TB_LEVELUP*> m_mapLevelUp;
    std::map<int, TB_LEVELGOLD*> m_mapLevelGold;
    std::map<int, TB_PARTY*> m_mapParty;
    std::map<int, TB_DROPGAUGE*> m_mapDropGauge;
    std::map<int, TB_PHASE*> m_mapPhase;
    std::map<int, TB_MISSIONEFFECT*> m_mapMissionEffect;
    std::map<int, TB_ENEMY*> m_mapEnemy;
    std::map<int, TB_POINT*> m_mapPoint;
    std::map<int, TB_INFINITE*> m_mapInfinite;
    std::map<int, TB_SOULSTAGE*> m_mapSoulStage;

    // ---- Economy, content and equipment tables ----
    std::map<int, TB_ACHIEVEMENT*> m_mapAchievement;
    std::map<int, TB_ENCHANT*> m_mapEnchant;
    std::map<int, TB_ENCHANTGOLD*> m_mapEnchantGold;
    std::map<int, TB_STORE*> m_mapStore;
    std::map<int, TB_GOLDCHANGE*> m_mapGoldChange;
    std::map<int, TB_KEYCHANGE*> m_mapKeyChange;
    std::map<int, TB_SKILLGROUP*> m_mapSkillGroup;
    std::map<int, TB_CASHCHANGE*> m_mapCashChange;
    std::map<int, TB_GIFT*> m_mapGift;
    std::map<int, TB_RANDOM*> m_mapRandom;
    std::map<int, TB_WORLDMAP*> m_mapWorldMap;
    std::map<int, TB_INFINITESTORE*> m_mapInfiniteStore;
    std::map<int, TB_QUEST*> m_mapQuest;
    std::map<int, TB_ATTENDANCE*> m_mapAttendance;
    std::map<int, TB_EQUIP*> m_mapEquip;
    std::map<int, TB_ITEMENCHANT*> m_mapItemEnchant;
    std::map<int, TB_ITEMENCHANTGOLD*> m_mapItemEnchantGold;
    std::map<int, TB_STARSTORE*> m_mapStarStore;
    std::map<int, TB_PACKAGE*> m_mapPackage;
    std::map<int, TB_GIFTEVENT*> m_mapGiftEvent;
    std::map<int, TB_EVOLUTION*> m_mapEvolution;

    // ---- Texts ----
    std::map<int, TB_STRINGS*> m_mapStrings;
    std::map<int, TB_CREATURE_TEXT*> m_mapCreatureTextJP, m_mapCreatureTextEN;
    std::map<int, TB_SKILL_TEXT*> m_mapSkillTextJP, m_mapSkillTextEN;
    std::map<int, TB_EQUIP_TEXT*> m_mapEquipTextJP, m_mapEquipTextEN;
    std::map<int, TB_GIFT_TEXT*> m_mapGiftTextJP, m_mapGiftTextEN;
    std::map<int, TB_MISSION_TEXT*> m_mapMissionTextJP, m_mapMissionTextEN;
    std::map<int, TB_PARTY_TEXT*> m_mapPartyTextJP, m_mapPartyTextEN;
    std::map<int, TB_QUEST_TEXT*> m_mapQuestTextJP, m_mapQuestTextEN;
    std::map<int, TB_STAGE_TEXT*> m_mapStageTextJP, m_mapStageTextEN;
    std::map<int, TB_STORE_TEXT*> m_mapStoreTextJP, m_mapStoreTextEN;
    std::map<int, TB_INFINITESTORE_TEXT*> m_mapInfStoreTextJP, m_mapInfStoreTextEN;
    std::map<int, TB_STARSTORE_TEXT*> m_mapStarStoreTextJP, m_mapStarStoreTextEN;

    // ---- Parsing ----
    // Where parsed rows go: `insert` adds the row under its key and answers false when the key is
    // already present (the row is then freed by the parser). Rows the sink keeps are owned by the
    // manager for the whole process, unless `ownedBySink`: then the sink's owner frees them with
    // freeRow (tools and the fuzz target, which parse far more than one boot's worth).
    struct RowSink {
        void* map;
        bool (*insert)(void* map, int key, void* row);
        bool ownedBySink = false;
    };
    static void freeRow(void* row);
    template <class T>
    static RowSink sinkFor(std::map<int, T*>& map) {
        return {&map,
                [](void* m, int key, void* row) {
                    auto& rows = *static_cast<std::map<int, T*>*>(m);
                    // Table files list their keys in ascending order: a key past the last one goes
                    // in at the end without a search.
                    if (rows.empty() || rows.rbegin()->first < key) {
                        rows.emplace_hint(rows.end(), key, static_cast<T*>(row));
                        return true;
                    }
                    return rows.try_emplace(key, static_cast<T*>(row)).second;
                },
                false};
    }
    // Called for each parsed row before it is offered to the map (rows of repeated keys included).
    using RowAction = void (*)(const void* row);

    // Parses a plain table text (modified in place) by `layout` into the sink: the first line is a
    // header, a key below 1 ends the table, the first row of a key is kept. Returns the number of
    // rows parsed. `plain` needs length + 1 writable bytes. Every loader runs through it; public for
    // tools and tests.
    size_t parsePlainTable(const TableSpec& layout, char* plain, size_t length, const RowSink& sink,
                           RowAction action = nullptr);

private:
    TableMgr() = default;

    // Decodes the coded text stored under the layout's file name and parses it into the sink. False
    // when no text is stored (the map is left as it is).
    bool loadCoded(const char* fileName, const RowSink& sink, RowAction action = nullptr);

    // True when a coded text is stored under the name and it is not empty.
    bool hasCodedText(const char* fileName) const;

    // Every block of rows ever cut, so nothing a reload drops is lost (freed at the end).
    std::vector<void*> m_vecRowBlocks;
    // The plain text of the table being parsed, reused from table to table within a load.
    std::unique_ptr<char[]> m_pPlain;
    size_t m_nPlainRoom = 0;
    std::vector<std::string> m_vecMissingTables;
};
