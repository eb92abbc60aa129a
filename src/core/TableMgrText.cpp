// Loaders of the localised text tables and of the UI string table.

#include <cstring>
#include <memory>

#include "core/EncryptionMgr.h"
#include "core/TableMgr.h"
#include "core/TableSchema.h"
#include "engine/FileUtils.h"

// The two languages go to separate maps. An id present in just one file is found in that map
// alone, and findInIntMap answers null for the other, so readers must test each language's row.
void TableMgr::loadTableCreatureTextJP() { loadCoded("tb_creature_jp.tbl", sinkFor(m_mapCreatureTextJP)); }
void TableMgr::loadTableCreatureTextEN() { loadCoded("tb_creature_en.tbl", sinkFor(m_mapCreatureTextEN)); }
void TableMgr::loadTableSkillJP() { loadCoded("tb_skill_jp.tbl", sinkFor(m_mapSkillTextJP)); }
void TableMgr::loadTableSkillEN() { loadCoded("tb_skill_en.tbl", sinkFor(m_mapSkillTextEN)); }
void TableMgr::loadTableEquipJP() { loadCoded("tb_equip_jp.tbl", sinkFor(m_mapEquipTextJP)); }
void TableMgr::loadTableEquipEN() { loadCoded("tb_equip_en.tbl", sinkFor(m_mapEquipTextEN)); }
// English comes before Japanese here, unlike the other pairs; as the maps are separate, the order
// does not change the result.
void TableMgr::loadTableGiftEN() { loadCoded("tb_gift_en.tbl", sinkFor(m_mapGiftTextEN)); }
void TableMgr::loadTableGiftJP() { loadCoded("tb_gift_jp.tbl", sinkFor(m_mapGiftTextJP)); }
void TableMgr::loadTableMissionJP() { loadCoded("tb_mission_jp.tbl", sinkFor(m_mapMissionTextJP)); }
void TableMgr::loadTableMissionEN() { loadCoded("tb_mission_en.tbl", sinkFor(m_mapMissionTextEN)); }
void TableMgr::loadTablePartyJP() { loadCoded("tb_party_jp.tbl", sinkFor(m_mapPartyTextJP)); }
void TableMgr::loadTablePartyEN() { loadCoded("tb_party_en.tbl", sinkFor(m_mapPartyTextEN)); }
void TableMgr::loadTableQuestJP() { loadCoded("tb_quest_jp.tbl", sinkFor(m_mapQuestTextJP)); }
void TableMgr::loadTableQuestEN() { loadCoded("tb_quest_en.tbl", sinkFor(m_mapQuestTextEN)); }
void TableMgr::loadTableStageJP() { loadCoded("tb_stage_jp.tbl", sinkFor(m_mapStageTextJP)); }
void TableMgr::loadTableStageEN() { loadCoded("tb_stage_en.tbl", sinkFor(m_mapStageTextEN)); }
void TableMgr::loadTableStoreJP() { loadCoded("tb_store_jp.tbl", sinkFor(m_mapStoreTextJP)); }
void TableMgr::loadTableStoreEN() { loadCoded("tb_store_en.tbl", sinkFor(m_mapStoreTextEN)); }
void TableMgr::loadTableInfStoreJP() { loadCoded("tb_infinitestore_jp.tbl", sinkFor(m_mapInfStoreTextJP)); }
void TableMgr::loadTableInfStoreEN() { loadCoded("tb_infinitestore_en.tbl", sinkFor(m_mapInfStoreTextEN)); }
void TableMgr::loadTableStarStoreJP() { loadCoded("tb_starstore_jp.tbl", sinkFor(m_mapStarStoreTextJP)); }
void TableMgr::loadTableStarStoreEN() { loadCoded("tb_starstore_en.tbl", sinkFor(m_mapStarStoreTextEN)); }

// Reads, decodes and parses by itself instead of using loadCoded, since its coded text comes from
// an asset file and not from the game state.
bool TableMgr::loadTableStrings() {
    // Emptied first; the rows themselves stay (m_vecRowBlocks).
    m_mapStrings.clear();
    // The layout is found by the bare file name, while the asset path below also needs the
    // "table/" folder.
    const TableSpec* layout = findTableSpec("tb_strings.tbl");
    bool ok = false;
    const std::vector<uint8_t> data =
        engine::FileUtils::getInstance()->getFileData("table/tb_strings.tbl", &ok);
    // Covers an unknown layout, a failed read and an empty file. The layout must be tested before
    // it is dereferenced for the parser.
    if (!layout || !ok || data.empty()) return false;
    size_t plainLength = 0;
    // The unique_ptr takes over the decoded buffer and frees it on return. That is possible
    // because the rows hold their texts in their own char arrays and do not point into it.
    std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(reinterpret_cast<const char*>(data.data()),
                                                             data.size(), EncryptionMgr::configuredKey(),
                                                             &plainLength));
    if (!plain) return false;
    // The decoded length may run past the end of the text, so it is cut at the first NUL: 64 bytes
    // with a NUL at offset 50 give 50. Without a NUL the length stays as it was.
    plainLength = strnlen(plain.get(), plainLength);
    // The row count is ignored: a text with just a header line still gives true, with an empty
    // map.
    parsePlainTable(*layout, plain.get(), plainLength, sinkFor(m_mapStrings));
    return true;
}
