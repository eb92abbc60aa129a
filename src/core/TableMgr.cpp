// The table manager's core: the common parse of every table file, emptying and the load order.

#include "core/TableMgr.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/Common.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableSchema.h"
#include "engine/Lifetime.h"

namespace {

void fillField(const ColumnSpec& col, char* row, const char* token, size_t tokenLength, bool lineBreaks) {
    char* field = row + col.offset;
    switch (col.kind) {
        case ColumnKind::Int: {
            const int32_t v = tableAtoi(token);
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case ColumnKind::Real: {
            const float v = tableReal(tableAtof(token));
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case ColumnKind::WholeReal: {
            const int32_t v = tableWholeReal(tableAtof(token));
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case ColumnKind::Flag: {
            const bool v = tableAtoi(token) != 0;
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case ColumnKind::Text: {
            // The token may end early at a NUL (a cut carriage return).
            tokenLength = strnlen(token, tokenLength);
            const size_t room = col.width ? col.width - 1u : 0u;
            if (lineBreaks && std::memchr(token, '\\', tokenLength)) {
                std::string text(token, tokenLength);
                Common::replaceAll(text, "\\n", "\n");
                std::memcpy(field, text.data(), text.size() < room ? text.size() : room);
            } else {
                std::memcpy(field, token, tokenLength < room ? tokenLength : room);
            }
            break;
        }
    }
}

}  // namespace

TableMgr* TableMgr::getInstance() {
    static TableMgr* instance = nullptr;
    return engine::lifetime::singleRef(instance, [] { return new TableMgr(); });
}

size_t TableMgr::parsePlainTable(const TableSpec& layout, char* plain, size_t length, const RowSink& sink,
                                 RowAction action) {
    if (!plain) return 0;
    char* const end = plain + length;
    char* p = plain;
    // Runs of line feeds count as one; the first line left is the header.
    while (p < end && *p == '\n') ++p;
    {
        char* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        p = nl ? nl + 1 : end;
    }

    const size_t wanted = layout.keepKey ? layout.columnCount : layout.columnCount + 1;  // key + values
    size_t rows = 0;
    while (p < end) {
        if (*p == '\n') {
            ++p;
            continue;
        }
        char* lineEnd = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        char* const line = p;
        p = lineEnd < end ? lineEnd + 1 : end;

        // The skill tables cut the last field of the line at its first carriage return.
        if (layout.cutCR) {
            char* lastEnd = lineEnd;
            while (lastEnd > line && lastEnd[-1] == ',') --lastEnd;
            char* comma = static_cast<char*>(memrchr(line, ',', static_cast<size_t>(lastEnd - line)));
            char* lastStart = comma ? comma + 1 : line;
            if (char* cr = static_cast<char*>(
                    std::memchr(lastStart, '\r', static_cast<size_t>(lastEnd - lastStart))))
                std::memset(cr, '\0', static_cast<size_t>(lastEnd - cr));
        }

        // Fields at runs of commas; an empty field gives no value.
        char* token[512];
        size_t tokenLength[512];
        size_t count = 0;
        const size_t limit = wanted < 512 ? wanted : 512;
        for (char* q = line; q < lineEnd && count < limit;) {
            if (*q == ',') {
                ++q;
                continue;
            }
            char* comma = static_cast<char*>(std::memchr(q, ',', static_cast<size_t>(lineEnd - q)));
            char* tokenEnd = comma ? comma : lineEnd;
            *tokenEnd = '\0';  // a comma, the line feed or the text's own NUL
            token[count] = q;
            tokenLength[count] = static_cast<size_t>(tokenEnd - q);  // at most; texts measure their own
            ++count;
            q = tokenEnd + 1;
        }

        // A key below 1 (also a line without any field, or a lone carriage return) ends the table.
        const int key = count ? tableAtoi(token[0]) : 0;
        if (key < 1) break;

        char* row = static_cast<char*>(::operator new(layout.recordSize, std::nothrow));
        if (!row) break;
        std::memset(row, 0, layout.recordSize);
        size_t col = 0;
        size_t tok = 1;
        if (layout.keepKey) {
            std::memcpy(row + layout.columns[0].offset, &key, sizeof key);
            col = 1;
        }
        for (; col < layout.columnCount && tok < count; ++col, ++tok)
            fillField(layout.columns[col], row, token[tok], tokenLength[tok], layout.lineBreaks);

        if (action) action(row);
        if (sink.insert(sink.map, key, row)) {
            if (!sink.ownedBySink) m_vecKeptRows.push_back(row);
        } else {
            freeRow(row);
        }
        ++rows;
    }
    return rows;
}

void TableMgr::freeRow(void* row) { ::operator delete(row); }

TableMgr::~TableMgr() {
    for (const void* row : m_vecKeptRows) freeRow(const_cast<void*>(row));
}

bool TableMgr::hasCodedText(const char* fileName) const {
    const std::string* coded = GameDataMgr::getInstance()->findEncodedTableData(fileName);
    return coded && !coded->empty();
}

bool TableMgr::loadCoded(const char* fileName, const RowSink& sink, RowAction action) {
    const TableSpec* layout = findTableSpec(fileName);
    const std::string* coded = GameDataMgr::getInstance()->findEncodedTableData(fileName);
    if (!layout || !coded) {
        m_vecMissingTables.emplace_back(fileName);
        return false;
    }
    if (coded->empty()) return true;
    size_t plainLength = 0;
    std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(coded->data(), coded->size(),
                                                             EncryptionMgr::configuredKey(), &plainLength));
    if (!plain) return false;
    // The plain text ends at its first NUL.
    plainLength = strnlen(plain.get(), plainLength);
    parsePlainTable(*layout, plain.get(), plainLength, sink, action);
    return true;
}

void TableMgr::Init() {
    // Emptying leaves the rows in memory (m_vecKeptRows): pointers readers hold stay valid. The
    // drop-gauge, skill-group and evolution maps keep the first load's rows; the UI strings come
    // only from the assets.
    m_mapAnimation.clear();
    m_mapCreature.clear();
    m_mapStage.clear();
    m_mapStageStep.clear();
    m_mapBattleFormation.clear();
    m_mapSkill.clear();
    m_mapFx.clear();
    m_mapSnd.clear();
    m_mapMission.clear();
    m_mapRewardItem.clear();
    m_mapRewardGold.clear();
    m_mapExp.clear();
    m_mapLevelUp.clear();
    m_mapLevelGold.clear();
    m_mapParty.clear();
    m_mapPhase.clear();
    m_mapMissionEffect.clear();
    m_mapEnemy.clear();
    m_mapPoint.clear();
    m_mapInfinite.clear();
    m_mapSoulStage.clear();
    m_mapAchievement.clear();
    m_mapEnchant.clear();
    m_mapEnchantGold.clear();
    m_mapStore.clear();
    m_mapGoldChange.clear();
    m_mapKeyChange.clear();
    m_mapCashChange.clear();
    m_mapGift.clear();
    m_mapRandom.clear();
    m_mapWorldMap.clear();
    m_mapInfiniteStore.clear();
    m_mapQuest.clear();
    m_mapAttendance.clear();
    m_mapEquip.clear();
    m_mapItemEnchant.clear();
    m_mapItemEnchantGold.clear();
    m_mapStarStore.clear();
    m_mapPackage.clear();
    m_mapGiftEvent.clear();
    for (auto* m : {&m_mapCreatureTextJP, &m_mapCreatureTextEN}) m->clear();
    for (auto* m : {&m_mapSkillTextJP, &m_mapSkillTextEN}) m->clear();
    for (auto* m : {&m_mapEquipTextJP, &m_mapEquipTextEN}) m->clear();
    for (auto* m : {&m_mapGiftTextJP, &m_mapGiftTextEN}) m->clear();
    for (auto* m : {&m_mapMissionTextJP, &m_mapMissionTextEN}) m->clear();
    for (auto* m : {&m_mapPartyTextJP, &m_mapPartyTextEN}) m->clear();
    for (auto* m : {&m_mapQuestTextJP, &m_mapQuestTextEN}) m->clear();
    for (auto* m : {&m_mapStageTextJP, &m_mapStageTextEN}) m->clear();
    for (auto* m : {&m_mapStoreTextJP, &m_mapStoreTextEN}) m->clear();
    for (auto* m : {&m_mapInfStoreTextJP, &m_mapInfStoreTextEN}) m->clear();
    for (auto* m : {&m_mapStarStoreTextJP, &m_mapStarStoreTextEN}) m->clear();
}

bool TableMgr::LoadTable() {
    m_vecMissingTables.clear();
    loadTableAnimation();
    loadTableCreature();
    loadTableStage();
    loadTableStageStep();
    loadTableBattleFormation();
    loadTableSkill();
    loadTableFx();
    loadTableSnd();
    loadTableAchievement();
    loadTableMission();
    loadTableRewardItem();
    loadTableRewardGold();
    loadTableExp();
    loadTableLevelUp();
    loadTableLevelGold();
    loadTableParty();
    loadTableDropGauge();
    loadTablePhase();
    loadTableMissionEffect();
    loadTableEnemy();
    loadTableEnchant();
    loadTableEnchantGold();
    loadTableStore();
    loadTablePoint();
    loadTableGoldChange();
    loadTableKeyChange();
    loadTableSkillGroup();
    loadTableCashChange();
    loadTableGift();
    loadTableRandom();
    loadTableWorldMap();
    loadTableInfinite();
    loadTableInfiniteStore();
    loadTableQuest();
    loadTableAttendance();
    loadTableEquip();
    loadTableItemEnchant();
    loadTableItemEnchantGold();
    loadTableStarStore();
    loadTablePackage();
    loadTableGiftEvent();
    loadTableEvolution();
    loadTableSoulStage();

    loadTableCreatureTextJP();
    loadTableCreatureTextEN();
    loadTableSkillJP();
    loadTableSkillEN();
    loadTableEquipJP();
    loadTableEquipEN();
    loadTableGiftEN();
    loadTableGiftJP();
    loadTableMissionJP();
    loadTableMissionEN();
    loadTablePartyJP();
    loadTablePartyEN();
    loadTableQuestJP();
    loadTableQuestEN();
    loadTableStageJP();
    loadTableStageEN();
    loadTableStoreJP();
    loadTableStoreEN();
    loadTableInfStoreJP();
    loadTableInfStoreEN();
    loadTableStarStoreJP();
    loadTableStarStoreEN();

    for (const std::string& name : m_vecMissingTables) std::fprintf(stderr, "tables: no %s\n", name.c_str());
    return m_vecMissingTables.empty();
}
