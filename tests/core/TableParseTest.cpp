// The common parse of table files: header skip, collapsing separators, key below 1, carriage
// returns, field kinds and widths, duplicate keys and the column layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TableSchema.h"
#include "support/TableFixture.h"

namespace {

// Stores `plain` coded with the test key as the table file's text, replacing an earlier one.
void store(const std::string& file, const std::string& plain) {
    GameDataMgr* game = GameDataMgr::getInstance();
    // setEncodedTableData keeps a text already stored under the same name, so without the erase a
    // second store in one test would load the first text again.
    game->m_mapEncodedTable.erase(file);
    game->setEncodedTableData(file, vqtest::codeWithTestKey(plain));
}

// "k,v1,v2,..." with `count` values after the key, value i being `make(i)`.
template <class F>
std::string line(int key, int count, F make) {
    // For example, line(7, 2, ...) with the numbers themselves as values gives "7,1,2". make must
    // not return an empty string: the loader collapses runs of commas, and each later value would
    // move one column to the left.
    std::string s = std::to_string(key);
    for (int i = 1; i <= count; ++i) s += "," + make(i);
    return s;
}

}  // namespace

TEST(TableParse, HeaderOnlyAndLeadingBlankLinesGiveAnEmptyMap) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    store("tb_exp.tbl", "level,a,b\n");
    t->loadTableExp();
    EXPECT_TRUE(t->m_mapExp.empty());
    // The first non-empty line is the header, whatever it holds.
    store("tb_exp.tbl", "\n\n7,1,2\n8,3,4\n");
    // The line with key 7 is used up as the header although it looks like data, which leaves 8 as
    // the only row. The map was still empty after the first load, so the size counts this load
    // alone.
    t->loadTableExp();
    EXPECT_EQ(t->m_mapExp.size(), 1u);
    EXPECT_NE(findInIntMap(t->m_mapExp, 8), nullptr);
}

// The loader stops at the first line whose key reads below 1 and ignores the rest of the text, so
// a bad key in the middle of a table loses each row after it.
TEST(TableParse, KeyBelowOneEndsTheTable) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    struct Case {
        const char* text;
        size_t rows;
    };
    // In the first case keys 1 and 2 are kept, key 0 ends the table and the valid row 4 is never
    // reached, which gives 2 rows. Texts that read as no number give key 0 and end the table the
    // same way.
    const Case cases[] = {
        {"h\n1,10\n2,20\n0,30\n4,40\n", 2},  // key 0 in the third data line
        {"h\n1,10\n-5,20\n4,40\n", 1},       // negative key
        {"h\n1,10\nabc,20\n4,40\n", 1},      // not a number
        {"h\n1,10\n\r\n4,40\n", 1},          // a blank line left as a lone carriage return
        {"h\n1,10\n,,,\n4,40\n", 1},         // a line of commas has no key field at all
        {"h\n1,10\n\n\n2,20\n", 2},          // runs of line feeds are one
        {"h\n1,10\n2,20", 2},                // no final line feed
    };
    for (const Case& c : cases) {
        // A load adds to the rows already in the map, so without the clear the rows of earlier
        // cases would be counted here as well.
        t->m_mapExp.clear();
        store("tb_exp.tbl", c.text);
        t->loadTableExp();
        EXPECT_EQ(t->m_mapExp.size(), c.rows) << c.text;
    }
}

TEST(TableParse, RunsOfCommasCollapseAndValuesReadAsTheirPrefix) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    // An empty field takes up no column: in "5,,7" the 7 lands in the first column and the second
    // stays 0. A field of letters does hold its column, so "6,abc,3" gives 0 and then 3. This
    // shift is why the packing tool refuses empty fields.
    store("tb_exp.tbl", "h\n5,,7\n6,abc,3\n9,12abc, -4\n10,,,,,1,,2,\n");
    t->loadTableExp();
    const TB_EXP* r5 = findInIntMap(t->m_mapExp, 5);
    ASSERT_NE(r5, nullptr);
    EXPECT_EQ(r5->nExp[0], 7);
    EXPECT_EQ(r5->nExp[1], 0);
    EXPECT_EQ(findInIntMap(t->m_mapExp, 6)->nExp[0], 0);
    EXPECT_EQ(findInIntMap(t->m_mapExp, 6)->nExp[1], 3);
    EXPECT_EQ(findInIntMap(t->m_mapExp, 9)->nExp[0], 12);
    EXPECT_EQ(findInIntMap(t->m_mapExp, 9)->nExp[1], -4);
    // Only 1 and 2 remain as fields of this line, however many commas surround them, and the
    // trailing comma adds nothing.
    EXPECT_EQ(findInIntMap(t->m_mapExp, 10)->nExp[0], 1);
    EXPECT_EQ(findInIntMap(t->m_mapExp, 10)->nExp[1], 2);
}

TEST(TableParse, CarriageReturnStaysExceptInTheSkillTables) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    // Only the line feed ends a line here, so the carriage return stays as the last byte of the
    // last text field.
    store("tb_store.tbl", "h\n3,name,pic,1,2,1,500,desc\r\n");
    t->loadTableStore();
    ASSERT_NE(findInIntMap(t->m_mapStore, 3), nullptr);
    EXPECT_STREQ(findInIntMap(t->m_mapStore, 3)->szDesc, "desc\r");

    // The 40 generated values and the "announce" appended below fill the 41 columns of the skill
    // table. Value 40 is text because that column is szDesc.
    std::string skill =
        line(7, 40, [](int i) { return i == 40 ? std::string("described") : std::to_string(i); });
    // The line is cut at its first carriage return, so "tail" is lost along with the line ending.
    // Row 8 stops after its name, which puts the cut in a different column from row 7.
    store("tb_skill.tbl", "h\r\n" + skill + ",announce\rtail\r\n8,short name\r\n");
    t->loadTableSkill();
    const TB_SKILL* s = findInIntMap(t->m_mapSkill, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->szAnnounce, "announce");
    EXPECT_STREQ(s->szDesc, "described");
    // The cut applies to whatever field ends the line.
    EXPECT_STREQ(findInIntMap(t->m_mapSkill, 8)->szName, "short name");

    // The localised skill table goes through the same cut, with its announcement as the third and
    // last column.
    store("tb_skill_jp.tbl", "h\n7,name,desc,announce\r\n");
    t->loadTableSkillJP();
    EXPECT_STREQ(findInIntMap(t->m_mapSkillTextJP, 7)->szAnnounce, "announce");
}

TEST(TableParse, FieldKindsAndWidths) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    // The loader shortens an overlong text to 63 bytes and a NUL instead of rejecting the row,
    // whereas the packing tool refuses such a text beforehand.
    const std::string longName(100, 'n');  // szName is text[64]
    // Value i is the number i unless the switch replaces it, so a field that reads back its own
    // column number shows that nothing has shifted. The explicit return type is needed because the
    // branches return both literals and strings.
    std::string row = line(42, 55, [&](int i) -> std::string {
        switch (i) {
            case 2:
                return longName;
            case 10:
                return "5";  // flag: non-zero integer
            case 30:
                return "1.25";  // real
            case 37:
                return "2.9";  // whole real truncates toward zero
            case 38:
                return "-2.9";
            case 39:
                return "1e3";
            case 40:
                return "3000000000";  // beyond int: held to the range
            case 55:
                return "the description";
            default:
                return std::to_string(i);
        }
    });
    // The row fills all 55 columns, and the four fields appended here lie past the last one. They
    // must neither fail the row nor spill into szDesc, which is column 55.
    store("tb_creature.tbl", "h\n" + row + ",extra,fields,are,ignored\n");
    t->loadTableCreature();
    const TB_CREATURE* c = findInIntMap(t->m_mapCreature, 42);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->nID, 42);
    EXPECT_EQ(std::strlen(c->szName), 63u);
    EXPECT_EQ(std::string(c->szName), longName.substr(0, 63));
    EXPECT_TRUE(c->bUpgradable);
    EXPECT_FLOAT_EQ(c->fAttackSpeed, 1.25f);
    EXPECT_EQ(c->nSkillGroup[0], 2);
    EXPECT_EQ(c->nSkillGroup[1], -2);
    // This column is read as a real and then cut to an integer. An integer read of "1e3" would
    // stop at the letter and give 1.
    EXPECT_EQ(c->nDefaultSkill[0], 1000);
    // 3000000000 does not fit in an int, so the value is held at 2147483647 instead of wrapping to
    // a negative number.
    EXPECT_EQ(c->nDefaultSkill[1], 2147483647);
    // Column 20 was not replaced in the switch, so it still holds its own number, as column 54
    // does in the next check.
    EXPECT_EQ(c->nGrade, 20);
    EXPECT_FLOAT_EQ(c->fBattleScaleY, 54.f);
    EXPECT_STREQ(c->szDesc, "the description");
}

TEST(TableParse, RealsRoundToTheNearestFloat) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    struct Case {
        const char* text;
        float value;
    };
    // As a double, 3.40282347e38 is slightly above FLT_MAX but nearer to it than to the next step,
    // so it must round down and not become infinity. 3.5e38 is past that halfway point and does
    // become infinity, while 1e-50 is too small for even the smallest float and gives 0.
    const Case cases[] = {
        {"1.25", 1.25f},
        {"0.1", 0.1f},
        {"3.40282347e38", FLT_MAX},  // the largest float as printed, a little above it as a double
        {"-3.40282347e38", -FLT_MAX},
        {"3.5e38", INFINITY},
        {"-1e39", -INFINITY},
        {"1e-50", 0.f},
    };
    std::string text = "h\n";
    // Keys start at 1 because a key of 0 would end the table. The 100 fills the first column, so
    // the real under test is the second one, fFactor[0].
    for (size_t i = 0; i < std::size(cases); ++i)
        text += std::to_string(i + 1) + ",100," + cases[i].text + "\n";
    store("tb_point.tbl", text);
    t->loadTablePoint();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TB_POINT* row = findInIntMap(t->m_mapPoint, static_cast<int>(i + 1));
        ASSERT_NE(row, nullptr) << cases[i].text;
        // EXPECT_EQ is used on purpose: EXPECT_FLOAT_EQ accepts a few neighbouring floats and
        // would hide a wrong rounding.
        EXPECT_EQ(row->fFactor[0], cases[i].value) << cases[i].text;
    }
}

TEST(TableParse, ShortLinesLeaveTheRestZero) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    // The line ends after 40 of the 55 columns. Column 40 is the last one filled, and the fields
    // behind it must read as zero or as an empty text instead of leftover memory.
    store("tb_creature.tbl", "h\n" + line(5, 40, [](int i) { return std::to_string(i); }) + "\n");
    t->loadTableCreature();
    const TB_CREATURE* c = findInIntMap(t->m_mapCreature, 5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->nDefaultSkill[1], 40);
    EXPECT_EQ(c->nTurnInterval, 0);
    EXPECT_EQ(c->nSalePrice, 0);
    EXPECT_EQ(c->szDesc[0], '\0');
}

TEST(TableParse, AlternatingColumnsAndNestedEntries) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    // Odd columns go to nRateA and even ones to nRateB, so the order in the file differs from the
    // order in the record: 10 and 20 are columns 1 and 3, 90 and 80 are columns 2 and 4.
    store("tb_enchant.tbl", "h\n3,10,90,20,80\n");
    t->loadTableEnchant();
    const TB_ENCHANT* e = findInIntMap(t->m_mapEnchant, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nRateA[0], 10);
    EXPECT_EQ(e->nRateA[1], 20);
    EXPECT_EQ(e->nRateB[0], 90);
    EXPECT_EQ(e->nRateB[1], 80);

    store("tb_worldmap.tbl",
          "h\n" + line(1, 24, [](int i) { return i <= 2 ? "pic" : std::to_string(i); }) + "\n");
    t->loadTableWorldMap();
    const TB_WORLDMAP* w = findInIntMap(t->m_mapWorldMap, 1);
    ASSERT_NE(w, nullptr);
    // The ten pairs start at column 3, after two text columns. Pair k takes columns 3 + 2k and 4 +
    // 2k, so the last pair, k = 9, takes 21 and 22.
    for (int k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(w->fPosA[k], 3.f + 2 * k);
        EXPECT_FLOAT_EQ(w->fPosB[k], 4.f + 2 * k);
    }
    EXPECT_FLOAT_EQ(w->fValue24, 24.f);

    store("tb_fx.tbl", "h\n" + line(9, 33, [](int i) {
                           // The 33 columns are three entries of 11, and k is the position within
                           // an entry. The sheet name comes first in each, at columns 1, 12 and
                           // 23.
                           const int k = (i - 1) % 11;
                           return k == 0 ? (i == 1 ? std::string("NULL") : "sheet" + std::to_string(i))
                                         : std::to_string(i);
                       }) + "\n");
    t->loadTableFx();
    const TB_FX* fx9 = findInIntMap(t->m_mapFx, 9);
    ASSERT_NE(fx9, nullptr);
    // The word NULL is stored as ordinary text. The loader gives it no meaning of its own.
    EXPECT_STREQ(fx9->entry[0].szSheet, "NULL");
    EXPECT_STREQ(fx9->entry[1].szSheet, "sheet12");
    // Entry 2 starts at column 23, so 25 is its third column.
    EXPECT_EQ(fx9->entry[2].nFrameCount, 25);
    EXPECT_TRUE(fx9->entry[2].bArea);

    store("tb_battleformation.tbl", "h\n2,tower,1,2,3,4,5,6,7,8,9,10\n");
    t->loadTableBattleFormation();
    const TB_BATTLEFORMATION* f = findInIntMap(t->m_mapBattleFormation, 2);
    ASSERT_NE(f, nullptr);
    // After the name, the ten numbers fill the slots pair by pair: 1 and 2 go to slot 0, and 9 and
    // 10 to slot 4.
    EXPECT_EQ(f->nSlot[0][0], 1);
    EXPECT_EQ(f->nSlot[0][1], 2);
    EXPECT_EQ(f->nSlot[4][1], 10);
}

TEST(TableParse, DuplicateKeysKeepTheFirstButRunTheRowActionForEach) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    GameDataMgr* game = GameDataMgr::getInstance();
    // Builds a row with just enough columns to be filed in the book. The "-" filler keeps each
    // column in place, since an empty value would collapse, and it reads as 0 in an integer
    // column.
    auto creature = [](int id, const char* name) {
        return line(id, 12, [&](int i) -> std::string {
            switch (i) {
                case 2:
                    return name;
                case 3:
                    return "2";  // book: hero
                case 12:
                    return "1";  // book group 1
                default:
                    return "-";
            }
        });
    };
    store("tb_creature.tbl", "h\n" + creature(9, "first") + "\n" + creature(9, "second") + "\n");
    t->loadTableCreature();
    EXPECT_STREQ(findInIntMap(t->m_mapCreature, 9)->szName, "first");
    // The map has kept only the first row, but filing in the book happens for each line read, so
    // the list holds two entries. Group 1 is list index 0.
    ASSERT_EQ(game->m_vecCollectHero[0].size(), 2u);

    // Both rows have type 2 in column 5, which selects the pool. They differ in stage step,
    // threshold and weight (columns 3, 6 and 9), so the checks can tell which row an entry came
    // from.
    store("tb_mission.tbl", "h\n9,a,b,11,c,2,5,0,0,30\n9,a,b,12,c,2,6,0,0,40\n");
    t->loadTableMission();
    EXPECT_EQ(findInIntMap(t->m_mapMission, 9)->nStageStep, 11);
    ASSERT_EQ(game->m_vecMissionPool[2].size(), 2u);
    // The second entry carries the values of its own line, 6, 40 and 12, although the row found
    // under key 9 in the map is still the first one.
    EXPECT_EQ(game->m_vecMissionPool[2][1].nThreshold, 6);
    EXPECT_EQ(game->m_vecMissionPool[2][1].nWeight, 40);
    EXPECT_EQ(game->m_vecMissionPool[2][1].nStageStep, 12);
    EXPECT_EQ(game->m_vecMissionPool[2][1].nMissionType, 2);
}

// Integer and flag fields through the loader: plain digits of every length around nine, the
// bounds of int, and the forms read as a prefix; the field after each still lands in its column.
TEST(TableParse, IntegerAndFlagFieldsAtTheirBounds) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    struct Case {
        const char* text;
        int32_t value;
    };
    // Numbers beyond the int range are held at the nearer bound. The count of digits alone must
    // not decide this: "000000000012" has twelve digits and is still 12.
    const Case cases[] = {
        {"7", 7},
        {"0", 0},
        {"123456789", 123456789},
        {"1234567890", 1234567890},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"000000000012", 12},
        {"007", 7},
        {" 5", 5},
        {"\t-3", -3},
        {"+4", 4},
        {"5 ", 5},
        {"12abc", 12},
        {"1.9", 1},
        {"abc", 0},
        {"-", 0},
        {"12\r", 12},
    };
    std::string exp = "h\n", cash = "h\n", last = "h\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = std::to_string(i + 1);
        // The text under test stands in the first column here. The 77 after it would read wrongly
        // if the loader stopped too early or too late in the field before it.
        exp += key + "," + cases[i].text + ",77\n";
        // The same text goes into both flag columns, 1 and 8, with 1 to 6 between them and 88
        // behind as markers for a shifted column.
        cash += key + "," + cases[i].text + ",1,2,3,4,5,6," + cases[i].text + ",88\n";
        // Here the text is the last field of its line, so it is ended by a line feed instead of a
        // comma.
        last += key + ",77," + cases[i].text + "\n";
    }
    store("tb_exp.tbl", exp);
    t->loadTableExp();
    store("tb_cashchange.tbl", cash);
    t->loadTableCashChange();
    // The field that ends the text, with no line feed after it.
    last += std::to_string(std::size(cases) + 1) + ",77,123456789";
    // There are 20 cases, so the extra row has key 21. Its nine digits run up to the very end of
    // the text, where the reader has no separator to stop at.
    store("tb_levelgold.tbl", last);
    t->loadTableLevelGold();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const int key = static_cast<int>(i + 1);
        const TB_EXP* e = findInIntMap(t->m_mapExp, key);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nExp[0], cases[i].value);
        EXPECT_EQ(e->nExp[1], 77);
        const TB_CASHCHANGE* c = findInIntMap(t->m_mapCashChange, key);
        ASSERT_NE(c, nullptr);
        // A flag is true for each non-zero value, negative or held at a bound, and false for "0"
        // and for texts without a number such as "abc" and "-".
        EXPECT_EQ(c->bGift, cases[i].value != 0);
        EXPECT_EQ(c->nValue[0], 1);
        EXPECT_EQ(c->nPackNumber, 6);
        EXPECT_EQ(c->bFlag8, cases[i].value != 0);
        EXPECT_EQ(c->nValue9, 88);
        const TB_LEVELGOLD* g = findInIntMap(t->m_mapLevelGold, key);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->nGold[0], 77);
        EXPECT_EQ(g->nGold[1], cases[i].value);
    }
    const TB_LEVELGOLD* end = findInIntMap(t->m_mapLevelGold, static_cast<int>(std::size(cases) + 1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->nGold[1], 123456789);
}

// A row after a dropped duplicate starts from zero, and tables of many rows keep every row whole.
TEST(TableParse, RowsAfterDuplicatesAndAcrossManyRowsStartClear) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    // The second row 5 fills all ten columns with 9 and is then dropped. If its memory were reused
    // for row 6 without being cleared, the nines would show up in the columns that row 6 leaves
    // out.
    store("tb_exp.tbl", "h\n5,1,2,3\n5,9,9,9,9,9,9,9,9,9,9\n6,4\n");
    t->loadTableExp();
    const TB_EXP* r5 = findInIntMap(t->m_mapExp, 5);
    const TB_EXP* r6 = findInIntMap(t->m_mapExp, 6);
    ASSERT_NE(r5, nullptr);
    ASSERT_NE(r6, nullptr);
    EXPECT_EQ(r5->nExp[2], 3);
    // The first row 5 has only three values. A 9 here would mean that the dropped duplicate had
    // written into the row that was kept.
    EXPECT_EQ(r5->nExp[3], 0);
    EXPECT_EQ(r6->nExp[0], 4);
    for (int k = 1; k < 10; ++k) EXPECT_EQ(r6->nExp[k], 0) << k;

    // Large records, far more rows than one allocation of them holds; every other row is short.
    constexpr int kRows = 10000;
    std::string text = "h\n";
    for (int k = 1; k <= kRows; ++k) {
        text += std::to_string(k) + ",n" + std::to_string(k);
        // Odd rows run to column 7, nAffinity, which holds the key, while even rows stop after the
        // name. Anything left over from an odd row would therefore be visible in an even one.
        if (k % 2) text += ",a,b,c,icon,1," + std::to_string(k);
        text += "\n";
    }
    store("tb_skill.tbl", text);
    t->loadTableSkill();
    ASSERT_EQ(t->m_mapSkill.size(), static_cast<size_t>(kRows));
    for (int k = 1; k <= kRows; ++k) {
        const TB_SKILL* s = findInIntMap(t->m_mapSkill, k);
        // The checks in this loop are ASSERTs so that a broken table stops at its first bad row
        // instead of printing thousands of failures.
        ASSERT_NE(s, nullptr) << k;
        ASSERT_EQ(s->nID, k);
        ASSERT_EQ(std::string(s->szName), "n" + std::to_string(k));
        ASSERT_EQ(s->nAffinity, k % 2 ? k : 0) << k;
        // No row reaches the announcement in column 41, so it must be empty in each of them.
        ASSERT_EQ(s->szAnnounce[0], '\0') << k;
    }
}

// Keys that do not rise (a later key below an earlier one, an earlier key again) still land in
// order, each keeping its first row.
TEST(TableParse, KeysOutOfOrderKeepTheirFirstRow) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    store("tb_exp.tbl", "h\n5,1\n3,2\n5,3\n4,4\n7,5\n3,6\n7,7\n8,8\n");
    t->loadTableExp();
    std::vector<std::pair<int, int>> rows;
    // The map is walked in its own order, so comparing the whole list checks the order of the keys
    // as well as the rows.
    for (const auto& [key, row] : t->m_mapExp) rows.emplace_back(key, row->nExp[0]);
    const std::vector<std::pair<int, int>> expected = {{3, 2}, {4, 4}, {5, 1}, {7, 5}, {8, 8}};
    EXPECT_EQ(rows, expected);
}

// Reals read exactly as the C library's strtod reads them, bit for bit: plain decimals of every
// length around the limits of the short path, and the forms that are not plain decimals.
TEST(TableParse, RealsReadAsTheCLibraryReadsThem) {
    // 9007199254740992 is 2 to the power 53. The integer after it has no exact double, so from
    // there on the result depends on correct rounding. 18446744073709551615 is the largest 64-bit
    // unsigned integer, and the next longer digit strings no longer fit in one.
    const char* cases[] = {
        "0", "-0", "+0.0", "0.1", "12.50", "-3", ".5", "-.5", "5.", "  \t7.25", "1.5.3", "2.5abc",
        "9007199254740992", "9007199254740993", "0.9007199254740993", "18446744073709551615",
        "1234567890123456789", "12345678901234567890", "0.0000000000000000000001",
        "0.00000000000000000000001", "00000000000000000001.5", "1e5", "1.e5", "2E-3", "1e", "0x1p3",
        "0X10", "inf", "-nan", "infinity", ".", "-", "+-1", "", "abc", "3.40282347e38",
        "0.30000000000000004", "123456.789012345678"};
    for (const char* c : cases) {
        const double want = std::strtod(c, nullptr), got = tableAtof(c);
        // NaN has many bit patterns, so here it is enough that both readers give one. The byte
        // comparison below would also demand the same sign and payload.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << c;
            continue;
        }
        // Comparing the bytes also tells -0 from 0, which the == operator treats as equal.
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << c << ": " << got << " != " << want;
    }
    // Many decimals of 1 to 19 digits with the point anywhere, as a table file's writer prints them.
    uint64_t state = 0x9E3779B97F4A7C15u;
    // A xorshift generator with a fixed start value, so each run tests the same texts and a
    // failure can be repeated. The state must not start at 0, because it would then stay 0.
    auto next = [&state] {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    int mismatches = 0;
    // Stops after five mismatches, so that a general fault does not flood the output with up to
    // 200000 failures.
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        // Gives 1 to 19 digits. Each number of 19 digits still fits in 64 unsigned bits, while one
        // of 20 digits may not.
        const int digits = 1 + static_cast<int>(next() % 19);
        std::string text = next() % 4 == 0 ? "-" : "";
        std::string body;
        for (int d = 0; d < digits; ++d) body += static_cast<char>('0' + next() % 10);
        // The point may fall before the first digit or after the last, so forms such as ".123" and
        // "123." come up as well.
        const size_t point = next() % (body.size() + 1);
        text += body.substr(0, point) + "." + body.substr(point);
        const double want = std::strtod(text.c_str(), nullptr), got = tableAtof(text.c_str());
        if (std::memcmp(&want, &got, sizeof want) != 0) {
            ++mismatches;
            ADD_FAILURE() << text << ": " << got << " != " << want;
        }
    }
}

TEST(TableParse, EmptyOrMissingTextLeavesTheMap) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    store("tb_exp.tbl", "h\n1,2\n");
    t->loadTableExp();
    ASSERT_EQ(t->m_mapExp.size(), 1u);
    // An empty text has not even a header line. The load must return without touching the row that
    // is already in the map.
    store("tb_exp.tbl", "");
    t->loadTableExp();
    EXPECT_EQ(t->m_mapExp.size(), 1u);
    // This drops the stored texts altogether, so the next load finds no entry for the table
    // instead of an empty one.
    GameDataMgr::getInstance()->initEncodedTableData();
    t->loadTableExp();
    EXPECT_EQ(t->m_mapExp.size(), 1u);
}

// Bytes outside the Base64 alphabet decode by the fixed rule (a stray fills its place as 63, '=' is
// a pad only in the last two places, the text ends at its first NUL) and the junk parses to no row.
TEST(TableParse, NonBase64BytesDecodeWithoutHarm) {
    vqtest::TableFixture fx;
    TableMgr* t = TableMgr::getInstance();
    GameDataMgr* game = GameDataMgr::getInstance();
    struct Case {
        std::string text;
        std::string base64;  // what the Base64 step yields, before the key
    };
    // Four strays of 63 are 24 one bits, hence three 0xff bytes. In "====" the first two signs
    // count as strays and the last two as pads, which leaves one byte. The fourth text is given
    // its length of 4, since a plain literal would end at the NUL before the decoder saw it.
    const Case cases[] = {
        {"!!!!", "\xff\xff\xff"},
        {"@#$%^&*()", std::string(6, '\xff')},  // the lone ninth character makes no byte
        {"QUJ", "AB"},
        {std::string("\xff\xfe\x00\x01", 4), "\xff"},
        {"====", "\xff"},
    };
    const EncryptionMgr::TableKey noKey{};
    const EncryptionMgr::TableKey key = EncryptionMgr::makeKey(vqtest::kTestTableKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        size_t n = 0;
        // The caller owns the returned array, so it goes into a unique_ptr at once. Its length
        // comes back through n, and the bytes are compared by that length because they need not be
        // text.
        std::unique_ptr<char[]> raw(EncryptionMgr::decodeTable(c.text.data(), c.text.size(), noKey, &n));
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(std::string(raw.get(), n), c.base64);
        std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(c.text.data(), c.text.size(), key, &n));
        ASSERT_EQ(n, c.base64.size());
        // The key is applied by XOR, byte by byte, so combining both results must give back the
        // key byte at the same index. The longest case has six bytes.
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(static_cast<uint8_t>(plain[i] ^ c.base64[i]), key[i]) << i;

        game->m_mapEncodedTable.erase("tb_creature.tbl");
        // The text is stored as it stands and not through store(), which would code it into clean
        // Base64 first.
        game->setEncodedTableData("tb_creature.tbl", c.text);
        t->loadTableCreature();
        EXPECT_TRUE(t->m_mapCreature.empty());
    }
}

// Every layout has the column count of its table: file, columns after the key.
TEST(TableParse, ColumnLayouts) {
    struct Case {
        const char* file;
        size_t columns;
        bool keepKey;
    };
    // The counts leave out the key, so a line in tb_exp.tbl with its 10 columns has at most 11
    // fields, the number the packing tool names in its message.
    const Case cases[] = {
        {"tb_animation.tbl", 12, false},
        {"tb_creature.tbl", 55, true},
        {"tb_stage.tbl", 38, false},
        {"tb_stagestep.tbl", 36, false},
        {"tb_battleformation.tbl", 11, false},
        {"tb_skill.tbl", 41, true},
        {"tb_fx.tbl", 33, true},
        {"tb_snd.tbl", 3, true},
        {"tb_achievement.tbl", 5, false},
        {"tb_mission.tbl", 16, true},
        {"tb_rewarditem.tbl", 35, false},
        {"tb_rewardgold.tbl", 20, false},
        {"tb_exp.tbl", 10, false},
        {"tb_levelup.tbl", 10, false},
        {"tb_levelgold.tbl", 10, false},
        {"tb_party.tbl", 24, false},
        {"tb_dropgauge.tbl", 19, false},
        {"tb_phase.tbl", 20, false},
        {"tb_missioneffect.tbl", 4, false},
        {"tb_enemy.tbl", 12, false},
        {"tb_enchant.tbl", 20, false},
        {"tb_enchantgold.tbl", 20, false},
        {"tb_store.tbl", 7, true},
        {"tb_point.tbl", 10, false},
        {"tb_goldchange.tbl", 5, false},
        {"tb_keychange.tbl", 5, false},
        {"tb_skillgroup.tbl", 11, false},
        {"tb_cashchange.tbl", 9, false},
        {"tb_gift.tbl", 5, false},
        {"tb_random.tbl", 47, false},
        {"tb_worldmap.tbl", 24, false},
        {"tb_infinite.tbl", 18, false},
        {"tb_infinitestore.tbl", 7, true},
        {"tb_quest.tbl", 13, false},
        {"tb_attendance.tbl", 3, false},
        {"tb_equip.tbl", 19, true},
        {"tb_itemenchant.tbl", 10, false},
        {"tb_itemenchantgold.tbl", 20, false},
        {"tb_starstore.tbl", 8, false},
        {"tb_package.tbl", 18, false},
        {"tb_giftevent.tbl", 7, false},
        {"tb_evolution.tbl", 5, false},
        {"tb_soulstage.tbl", 21, true},
        {"tb_creature_jp.tbl", 3, true},
        {"tb_skill_en.tbl", 3, false},
        {"tb_equip_jp.tbl", 3, false},
        {"tb_gift_en.tbl", 2, false},
        {"tb_mission_jp.tbl", 2, false},
        {"tb_party_jp.tbl", 2, false},
        {"tb_quest_jp.tbl", 2, false},
        {"tb_stage_jp.tbl", 1, false},
        {"tb_store_jp.tbl", 2, true},
        {"tb_infinitestore_en.tbl", 2, true},
        {"tb_starstore_jp.tbl", 2, false},
        {"tb_strings.tbl", 4, true},
    };
    for (const Case& c : cases) {
        const TableSpec* layout = findTableSpec(c.file);
        ASSERT_NE(layout, nullptr) << c.file;
        EXPECT_EQ(layout->valueColumns(), c.columns) << c.file;
        EXPECT_EQ(layout->keepKey, c.keepKey) << c.file;
        // Fields lie inside the record and do not overlap.
        std::vector<std::pair<size_t, size_t>> spans;
        for (size_t i = 0; i < layout->columnCount; ++i) {
            const ColumnSpec& col = layout->columns[i];
            // Text takes its declared width and a flag one byte. The other kinds are counted as
            // four bytes, so a new kind of another size needs its own branch here.
            const size_t size = col.kind == ColumnKind::Text   ? col.width
                                : col.kind == ColumnKind::Flag ? 1
                                                               : 4;
            EXPECT_LE(col.offset + size, layout->recordSize) << c.file << " column " << i;
            spans.emplace_back(col.offset, col.offset + size);
        }
        // Columns need not be in memory order, as with the alternating ones of tb_enchant.tbl, so
        // the spans are sorted by offset before neighbours are compared.
        std::sort(spans.begin(), spans.end());
        // Each field must start at or after the end of the one before it. Gaps are accepted, since
        // a record may contain padding.
        for (size_t i = 1; i < spans.size(); ++i) EXPECT_GE(spans[i].first, spans[i - 1].second) << c.file;
    }
    // 43 tables in the list above have no language suffix, 22 stands for the 11 localised kinds in
    // two languages, and the last one is the strings table. A newly added table has to be counted
    // here too.
    EXPECT_EQ(allTableSpecs().size(), 43u + 22u + 1u);
}
