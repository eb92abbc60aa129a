// Texts by number, localised rows, the bounded formatter and replaceAll.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Application.h"
#include "support/TableFixture.h"

// Drives the text lookups in Common against tables loaded by a TableFixture, then checks
// formatText and replaceAll on literal cases that need no tables. The lookups take the language
// from the GameDataMgr singleton when they are called, so a changed m_nLanguage shows at once,
// with no reload in between. That is why the table tests load first and set the language before
// they ask for a text.
TEST(Texts, LanguageChoosesTheColumnAndTheLocalisedRows) {
    vqtest::TableFixture fx;
    ASSERT_TRUE(fx.loadAll());
    GameDataMgr* game = GameDataMgr::getInstance();
    struct Case {
        int language;
        const char* ok;
        const char* font;
        bool localised;
    };
    const Case cases[] = {
        {engine::kLanguageKorean, "확인", "KoFont", false},
        {engine::kLanguageJapanese, "OK", "JaFont", true},
        {engine::kLanguageEnglish, "OK", "JaFont", true},
        {engine::kLanguageFrench, "OK", "JaFont", true},
    };
    for (const Case& c : cases) {
        game->m_nLanguage = c.language;
        EXPECT_EQ(Common::GetStr(1), c.ok) << c.language;
        EXPECT_EQ(Common::GetStr(1000), c.font) << c.language;
        // Null is the expected answer for Korean, so a caller has to be ready for a missing
        // localised row. English and French share the Japanese rows.
        const TB_CREATURE_TEXT* row = Common::CreatureText(101);
        EXPECT_EQ(row != nullptr, c.localised) << c.language;
        if (row) {
            EXPECT_STREQ(row->szName, "ヒーローA");  // the Japanese row, never the English one
            // Comparing addresses shows that the lookup hands out the same row the map yields, not
            // a copy of it.
            EXPECT_EQ(row, findInIntMap(TableMgr::getInstance()->m_mapCreatureTextJP, 101));
        }
    }
    // The loop ends on French; setting the language again keeps the checks below independent of
    // the order of the cases.
    game->m_nLanguage = engine::kLanguageJapanese;
    EXPECT_EQ(Common::CreatureText(999), nullptr);
    EXPECT_NE(Common::SkillText(1101), nullptr);
    EXPECT_NE(Common::StoreText(1), nullptr);
    EXPECT_NE(Common::GiftText(1), nullptr);
    EXPECT_NE(Common::StarText(1), nullptr);
}

TEST(Texts, StringTableRules) {
    vqtest::TableFixture fx;
    ASSERT_TRUE(fx.loadAll());
    GameDataMgr::getInstance()->m_nLanguage = engine::kLanguageJapanese;
    EXPECT_EQ(Common::GetStr(5082), "A\nB");     // backslash-n becomes a line break
    EXPECT_EQ(Common::GetStr(2), "キャンセル");  // the second line with number 2 is ignored
    EXPECT_EQ(Common::GetStr(424242), "");
    EXPECT_EQ(Common::GetStrFormat(5089, 5), "最大5人");
    EXPECT_EQ(Common::GetStrFormat(5089), "最大人");  // a missing argument comes out empty

    // The strings survive a reload of the tables.
    TableMgr::getInstance()->Init();
    EXPECT_EQ(Common::GetStr(1), "OK");
    // A second launch load empties the map first; without the file nothing is left.
    std::filesystem::remove(fx.dir() + "/table/tb_strings.tbl");
    EXPECT_FALSE(TableMgr::getInstance()->loadTableStrings());
    EXPECT_EQ(Common::GetStr(1), "");
}

TEST(Texts, BoundedFormatter) {
    struct Case {
        const char* text;
        std::vector<TextArg> args;
        const char* out;
    };
    const std::string name = "Aoi";
    // %u turns -1 into 2^32 - 1 = 4294967295, while %d prints an unsigned 4000000000 as it is
    // instead of wrapping it to a negative number. Precision 9 is still formatted, but precision
    // 10 and width 99 leave the conversion in the text unchanged.
    const Case cases[] = {
        {"Lv.%d", {30}, "Lv.30"},
        {"%d/%d", {3, 10}, "3/10"},
        {"%d%%", {50}, "50%"},
        {"(+%d%%)", {-5}, "(+-5%)"},
        {"%s+%d", {name, 3}, "Aoi+3"},
        {"%u", {7u}, "7"},
        {"%u", {-1}, "4294967295"},
        {"%d", {4000000000u}, "4000000000"},
        {"%02d:%02d", {5, 7}, "05:07"},
        {"%2d|", {5}, " 5|"},
        {"%.2fSec", {1.005}, "1.00Sec"},
        {"%.0f%%", {99.6}, "100%"},
        {"%f", {0.5}, "0.500000"},
        {"%s", {static_cast<const char*>(nullptr)}, ""},
        {"x%d", {}, "x"},  // more conversions than arguments
        {"%d %d %d", {1}, "1  "},
        {"%d", {"text"}, ""},  // wrong kind: empty, the argument is used up
        {"%s and %d", {5, 6}, " and 6"},
        {"%f", {3}, ""},
        {"%n%x%ld%c", {1}, "%n%x%ld%c"},  // unknown conversions are copied, take nothing
        {"%5s|%-d|%", {1}, "%5s|%-d|%"},
        {"100%", {}, "100%"},
        {"plain", {1, 2}, "plain"},  // extra arguments are ignored
        {"%%d", {1}, "%d"},
        {"%.9f", {1.0}, "1.000000000"},
        {"%.10f", {1.0}, "%.10f"},
        {"%99d", {1}, "%99d"},
        {"%d", {-2147483647 - 1}, "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatText(c.text, std::span<const TextArg>(c.args)), c.out) << c.text;

    EXPECT_EQ(formatText("%s/%d", std::string("a"), 2), "a/2");
    const std::string huge(20000, 'z');
    // The two arguments make 40000 characters together. The result stops at exactly
    // kMaxFormatOutput, so long output is cut, not refused.
    EXPECT_EQ(formatText("%s%s", huge, huge).size(), kMaxFormatOutput);
    // In fixed notation 1e300 has 301 digits before the point, so with the point and nine decimals
    // the text is 311 characters long.
    EXPECT_EQ(formatText("%.9f", 1e300).size() > 300, true);
}

TEST(Texts, ReplaceAll) {
    struct Case {
        const char* subject;
        const char* from;
        const char* to;
        const char* out;
    };
    // Matches are taken from the left and do not overlap: in "aaa" the first two letters become
    // "b" and the last one stays, giving "ba". An empty search text leaves the subject alone,
    // though it would match at each position.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"}, {"A\\nB\\n", "\\n", "\n", "A\nB\n"}, {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"}, {"aa", "a", "aa", "aaaa"},  // the inserted text is not searched again
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.subject;
        Common::replaceAll(s, c.from, c.to);
        EXPECT_EQ(s, c.out) << c.subject;
    }
}
