// The table manager's core: the common parse of every table file, emptying and the load order.

#include "core/TableMgr.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/Common.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableSchema.h"
#include "engine/Lifetime.h"

namespace {

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Plain digits from `p`, at most nine (they always fit an int32) and at most `room`: where they
// stop, and their value in `value`.
template <class Char>
inline Char* scanDigits(Char* p, size_t room, uint32_t& value) {
    value = 0;
    for (size_t n = room < 9 ? room : 9; n > 0 && isDigit(*p); --n, ++p)
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    return p;
}

// Most number fields are a few plain digits: those are read here, anything else (white space, a
// sign, ten digits or more) as tableAtoi reads it. `text` ends at a NUL, which stops the digits.
inline int32_t readInt(const char* text) {
    uint32_t value = 0;
    const char* p = scanDigits(text, 9, value);
    if (p != text && !isDigit(*p)) return static_cast<int32_t>(value);
    return tableAtoi(text);
}

// An Int or Flag column's value.
inline void storeNumber(const ColumnSpec& col, char* row, int32_t value) {
    if (col.kind == ColumnKind::Int) {
        std::memcpy(row + col.offset, &value, sizeof value);
    } else {
        const bool flag = value != 0;
        std::memcpy(row + col.offset, &flag, sizeof flag);
    }
}

void fillField(const ColumnSpec& col, char* row, const char* token, size_t tokenLength, bool lineBreaks) {
    char* field = row + col.offset;
    switch (col.kind) {
        case ColumnKind::Int:
        case ColumnKind::Flag:
            storeNumber(col, row, readInt(token));
            break;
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
        case ColumnKind::Text: {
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

// The next field of the line from `q`: a run of commas before it is skipped (an empty field gives
// no value) and the field is ended with a NUL over the comma or line feed after it. Null when the
// line has no field left. Numbers are a few characters, so their end is looked for byte by byte.
inline char* nextField(char*& q, char* lineEnd, bool isText, size_t& length) {
    while (q < lineEnd && *q == ',') ++q;
    if (q >= lineEnd) return nullptr;
    char* const start = q;
    char* stop;
    if (isText) {
        stop = static_cast<char*>(std::memchr(q, ',', static_cast<size_t>(lineEnd - q)));
        if (!stop) stop = lineEnd;
    } else {
        stop = q;
        while (stop < lineEnd && *stop != ',') ++stop;
    }
    *stop = '\0';  // a comma, the line feed or the text's own NUL
    length = static_cast<size_t>(stop - start);
    q = stop + 1;
    return start;
}

// Plain digits ended by a comma or the line's end, the common number field, are read where they
// stand: the field is ended as nextField ends it and `q` moves past it. False for anything else,
// which nextField and readInt then take as they come.
inline bool plainDigitsField(char*& q, char* lineEnd, int32_t& value) {
    uint32_t v = 0;
    // A line's last field leaves `q` one past its end.
    char* d = scanDigits(q, q < lineEnd ? static_cast<size_t>(lineEnd - q) : 0, v);
    if (d == q || (d < lineEnd && *d != ',')) return false;
    *d = '\0';
    value = static_cast<int32_t>(v);
    q = d + 1;
    return true;
}

// Rows the manager keeps are cut from blocks, so a row costs no allocation of its own. A block
// holds at most this much, so a text of many short lines never asks for one huge block.
constexpr size_t kRowBlockBytes = 8u << 20;

// A boot's rows span tens of megabytes: taken in 4 KB pages, faulting them in costs more than
// parsing them. Blocks of 2 MB and more are mapped on their own and offered huge pages where the
// system has them (the memory is the same either way).
constexpr size_t kHugePage = 2u << 20;

// A block starts with its mapped length (0: from malloc), the rows after it.
constexpr size_t kBlockHead = 64;

char* newRowBlock(size_t rowBytes) {
    const size_t bytes = kBlockHead + rowBytes;
    size_t mapped = 0;
    void* p = nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHugePage) {
        const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            p = nullptr;
        } else {
            ::madvise(p, length, MADV_HUGEPAGE);
            mapped = length;
        }
    }
#endif
    if (!p) p = std::malloc(bytes);
    if (!p) return nullptr;
    std::memcpy(p, &mapped, sizeof mapped);
    return static_cast<char*>(p);
}

void deleteRowBlock(void* block) {
    size_t mapped = 0;
    std::memcpy(&mapped, block, sizeof mapped);
    if (mapped)
        ::munmap(block, mapped);
    else
        std::free(block);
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

    // The free slots of the current block of kept rows.
    char* slot = nullptr;
    size_t slotsLeft = 0;
    size_t linesLeft = 0;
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

        // A key below 1 (also a line without any field, or a lone carriage return) ends the table.
        char* q = line;
        size_t fieldLength = 0;
        const char* keyField = nextField(q, lineEnd, false, fieldLength);
        const int key = keyField ? readInt(keyField) : 0;
        if (key < 1) break;

        char* row;
        if (sink.ownedBySink) {
            row = static_cast<char*>(::operator new(layout.recordSize, std::nothrow));
            if (!row) break;
            std::memset(row, 0, layout.recordSize);
        } else {
            if (slotsLeft == 0) {
                // Room for every line left (an upper bound on its rows, counted once), held to the
                // block size.
                if (linesLeft == 0) {
                    linesLeft = 2;
                    for (const char* nl = lineEnd; nl + 1 < end; ++linesLeft) {
                        nl = static_cast<const char*>(std::memchr(nl + 1, '\n', static_cast<size_t>(end - nl - 1)));
                        if (!nl) break;
                    }
                }
                const size_t most = kRowBlockBytes / layout.recordSize;
                size_t count = linesLeft < most ? linesLeft : most;
                if (count == 0) count = 1;
                // Filling the block takes at least as many lines.
                linesLeft = linesLeft > count ? linesLeft - count : 1;
                char* block = newRowBlock(count * layout.recordSize);
                if (!block) break;
                m_vecRowBlocks.push_back(block);
                slot = block + kBlockHead;
                slotsLeft = count;
            }
            row = slot;
            std::memset(row, 0, layout.recordSize);
        }

        size_t col = 0;
        if (layout.keepKey) {
            std::memcpy(row + layout.columns[0].offset, &key, sizeof key);
            col = 1;
        }
        for (; col < layout.columnCount; ++col) {
            const ColumnSpec& column = layout.columns[col];
            const bool isText = column.kind == ColumnKind::Text;
            if (column.kind == ColumnKind::Int || column.kind == ColumnKind::Flag) {
                while (q < lineEnd && *q == ',') ++q;
                int32_t value = 0;
                if (plainDigitsField(q, lineEnd, value)) {
                    storeNumber(column, row, value);
                    continue;
                }
            }
            char* field = nextField(q, lineEnd, isText, fieldLength);
            if (!field) break;
            // Only the carriage-return cut leaves a NUL inside a field.
            if (isText && layout.cutCR) fieldLength = strnlen(field, fieldLength);
            fillField(column, row, field, fieldLength, layout.lineBreaks);
        }

        if (action) action(row);
        const bool kept = sink.insert(sink.map, key, row);
        if (sink.ownedBySink) {
            if (!kept) freeRow(row);
        } else if (kept) {
            slot += layout.recordSize;
            --slotsLeft;
        }  // else the slot serves the next row
        ++rows;
    }
    return rows;
}

void TableMgr::freeRow(void* row) { ::operator delete(row); }

TableMgr::~TableMgr() {
    for (void* block : m_vecRowBlocks) deleteRowBlock(block);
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
    // One plain buffer serves every table of a load (LoadTable lets it go at its end).
    const size_t room = EncryptionMgr::decodedCapacity(coded->size());
    if (room > m_nPlainRoom) {
        m_pPlain.reset(new (std::nothrow) char[room]);
        m_nPlainRoom = m_pPlain ? room : 0;
        if (!m_pPlain) return false;
    }
    size_t plainLength =
        EncryptionMgr::decodeTableInto(coded->data(), coded->size(), EncryptionMgr::configuredKey(), m_pPlain.get());
    // The plain text ends at its first NUL.
    plainLength = strnlen(m_pPlain.get(), plainLength);
    parsePlainTable(*layout, m_pPlain.get(), plainLength, sink, action);
    return true;
}

void TableMgr::Init() {
    // Emptying leaves the rows in memory (m_vecRowBlocks): pointers readers hold stay valid. The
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

    m_pPlain.reset();
    m_nPlainRoom = 0;
    for (const std::string& name : m_vecMissingTables) std::fprintf(stderr, "tables: no %s\n", name.c_str());
    return m_vecMissingTables.empty();
}
