// Loaders of the battle tables.

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"

namespace {

// The parser passes rows as void pointers, so the cast holds because loadTableCreature pairs this
// action with the creature table. Passed along with another table it would still compile and would
// misread the row.
void registerInBook(const void* row) {
    GameDataMgr::getInstance()->initPushCollectionCreature(static_cast<const TB_CREATURE*>(row));
}

// Takes the five values below out of the row; gem conditions, texts and the reward skill stay in
// m_mapMission, to be looked up by nMissionID. The type is used twice, to choose the pool and as
// part of the entry.
void addToMissionPool(const void* row) {
    const auto* m = static_cast<const TB_MISSION*>(row);
    stMissionInfo info;
    info.nMissionID = m->nID;
    info.nThreshold = m->nThreshold;
    info.nWeight = m->nWeight;
    info.nStageStep = m->nStageStep;
    info.nMissionType = m->nType;
    GameDataMgr::getInstance()->pushMissionInfo(m->nType, info);
}

}  // namespace

// sinkFor takes the row type from the map, while the column layout is found by file name. The two
// must describe the same record, which the compiler cannot check.
void TableMgr::loadTableAnimation() { loadCoded("tb_animation.tbl", sinkFor(m_mapAnimation)); }

// Without a stored text loadCoded adds nothing, so the book must not be emptied then: book and map
// both keep their earlier content.
void TableMgr::loadTableCreature() {
    // The book mirrors the rows of this load only, so a second boot does not file them twice.
    if (hasCodedText("tb_creature.tbl")) GameDataMgr::getInstance()->initCollectData();
    // The action files rows while the text is being parsed, so the reset above has to come first;
    // after this call it would wipe the new entries.
    loadCoded("tb_creature.tbl", sinkFor(m_mapCreature), registerInBook);
}

// The map is not emptied here. A key left from an earlier load keeps its old row, so changed
// values arrive only if Init ran before the reload.
void TableMgr::loadTableStage() { loadCoded("tb_stage.tbl", sinkFor(m_mapStage)); }
void TableMgr::loadTableStageStep() { loadCoded("tb_stagestep.tbl", sinkFor(m_mapStageStep)); }
void TableMgr::loadTableBattleFormation() {
    loadCoded("tb_battleformation.tbl", sinkFor(m_mapBattleFormation));
}
void TableMgr::loadTableSkill() { loadCoded("tb_skill.tbl", sinkFor(m_mapSkill)); }
void TableMgr::loadTableFx() { loadCoded("tb_fx.tbl", sinkFor(m_mapFx)); }
void TableMgr::loadTableSnd() { loadCoded("tb_snd.tbl", sinkFor(m_mapSnd)); }

void TableMgr::loadTableMission() {
    // Like the book: the pool holds this load's rows only.
    if (hasCodedText("tb_mission.tbl")) GameDataMgr::getInstance()->initMissionPool();
    // The pool is filled in the same pass as the map, from the same rows, so it needs no second
    // walk over m_mapMission.
    loadCoded("tb_mission.tbl", sinkFor(m_mapMission), addToMissionPool);
}

void TableMgr::loadTableRewardItem() { loadCoded("tb_rewarditem.tbl", sinkFor(m_mapRewardItem)); }
void TableMgr::loadTableRewardGold() { loadCoded("tb_rewardgold.tbl", sinkFor(m_mapRewardGold)); }
void TableMgr::loadTableExp() { loadCoded("tb_exp.tbl", sinkFor(m_mapExp)); }
void TableMgr::loadTableLevelUp() { loadCoded("tb_levelup.tbl", sinkFor(m_mapLevelUp)); }
void TableMgr::loadTableLevelGold() { loadCoded("tb_levelgold.tbl", sinkFor(m_mapLevelGold)); }
void TableMgr::loadTableParty() { loadCoded("tb_party.tbl", sinkFor(m_mapParty)); }
// Init leaves this map filled, so a second load adds keys that are new and keeps the first load's
// row for the others.
void TableMgr::loadTableDropGauge() { loadCoded("tb_dropgauge.tbl", sinkFor(m_mapDropGauge)); }
void TableMgr::loadTablePhase() { loadCoded("tb_phase.tbl", sinkFor(m_mapPhase)); }
void TableMgr::loadTableMissionEffect() { loadCoded("tb_missioneffect.tbl", sinkFor(m_mapMissionEffect)); }
void TableMgr::loadTableEnemy() { loadCoded("tb_enemy.tbl", sinkFor(m_mapEnemy)); }
void TableMgr::loadTablePoint() { loadCoded("tb_point.tbl", sinkFor(m_mapPoint)); }
void TableMgr::loadTableInfinite() { loadCoded("tb_infinite.tbl", sinkFor(m_mapInfinite)); }
void TableMgr::loadTableSoulStage() { loadCoded("tb_soulstage.tbl", sinkFor(m_mapSoulStage)); }
