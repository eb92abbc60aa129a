// Loaders of the economy, content and equipment tables.

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"

namespace {

// Rows arrive one by one during parsing, so ordering is left to loadTableAttendance, which sorts
// once after the last row.
void fileAttendance(const void* row) {
    GameDataMgr::getInstance()->pushAttendanceData(static_cast<const TB_ATTENDANCE*>(row));
}

}  // namespace

// The false that loadCoded gives for a missing text is dropped here; callers learn of it from
// LoadTable and getMissingTables.
void TableMgr::loadTableAchievement() { loadCoded("tb_achievement.tbl", sinkFor(m_mapAchievement)); }
void TableMgr::loadTableEnchant() { loadCoded("tb_enchant.tbl", sinkFor(m_mapEnchant)); }
void TableMgr::loadTableEnchantGold() { loadCoded("tb_enchantgold.tbl", sinkFor(m_mapEnchantGold)); }
void TableMgr::loadTableStore() { loadCoded("tb_store.tbl", sinkFor(m_mapStore)); }
void TableMgr::loadTableGoldChange() { loadCoded("tb_goldchange.tbl", sinkFor(m_mapGoldChange)); }
void TableMgr::loadTableKeyChange() { loadCoded("tb_keychange.tbl", sinkFor(m_mapKeyChange)); }
// Init does not empty this map, so the rows of the first load win over later ones with the same
// key.
void TableMgr::loadTableSkillGroup() { loadCoded("tb_skillgroup.tbl", sinkFor(m_mapSkillGroup)); }
void TableMgr::loadTableCashChange() { loadCoded("tb_cashchange.tbl", sinkFor(m_mapCashChange)); }
void TableMgr::loadTableGift() { loadCoded("tb_gift.tbl", sinkFor(m_mapGift)); }
void TableMgr::loadTableRandom() { loadCoded("tb_random.tbl", sinkFor(m_mapRandom)); }
void TableMgr::loadTableWorldMap() { loadCoded("tb_worldmap.tbl", sinkFor(m_mapWorldMap)); }
// TB_INFINITESTORE adds no field to TB_STORE, but its rows have their own map, so one item id can
// stand in both stores without a clash.
void TableMgr::loadTableInfiniteStore() { loadCoded("tb_infinitestore.tbl", sinkFor(m_mapInfiniteStore)); }
void TableMgr::loadTableQuest() { loadCoded("tb_quest.tbl", sinkFor(m_mapQuest)); }

// Three steps in a fixed order: reset the attendance data, file the rows while parsing, then sort.
// When no text is stored, the reset and the sort are both skipped and the earlier data stays.
void TableMgr::loadTableAttendance() {
    // Asked once before loading, so the reset and the sort act on the same answer.
    const bool present = hasCodedText("tb_attendance.tbl");
    GameDataMgr* game = GameDataMgr::getInstance();
    if (present) game->initAttendanceData();
    loadCoded("tb_attendance.tbl", sinkFor(m_mapAttendance), fileAttendance);
    if (present) game->sortAttendanceData();
}

void TableMgr::loadTableEquip() { loadCoded("tb_equip.tbl", sinkFor(m_mapEquip)); }
// Keyed by the base item's grade, unlike the gold table below, which is keyed by enchant level;
// the two keys must not be swapped in lookups.
void TableMgr::loadTableItemEnchant() { loadCoded("tb_itemenchant.tbl", sinkFor(m_mapItemEnchant)); }
void TableMgr::loadTableItemEnchantGold() {
    loadCoded("tb_itemenchantgold.tbl", sinkFor(m_mapItemEnchantGold));
}
void TableMgr::loadTableStarStore() { loadCoded("tb_starstore.tbl", sinkFor(m_mapStarStore)); }
void TableMgr::loadTablePackage() { loadCoded("tb_package.tbl", sinkFor(m_mapPackage)); }
void TableMgr::loadTableGiftEvent() { loadCoded("tb_giftevent.tbl", sinkFor(m_mapGiftEvent)); }
// Another map that Init leaves filled: on a reload the rows already present stay.
void TableMgr::loadTableEvolution() { loadCoded("tb_evolution.tbl", sinkFor(m_mapEvolution)); }
