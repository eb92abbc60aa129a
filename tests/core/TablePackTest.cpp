// The table packing tool refuses what the loader would silently get wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/TablePack.h"
#include "core/TableSchema.h"
#include "support/TableFixture.h"

TEST(TablePack, RefusesWhatCannotBeCoded) {
    const TableSpec* exp = findTableSpec("tb_exp.tbl");
    const TableSpec* stage = findTableSpec("tb_stage_jp.tbl");  // one text[64]
    const TableSpec* strings = findTableSpec("tb_strings.tbl");
    ASSERT_TRUE(exp && stage && strings);
    struct Case {
        const TableSpec* layout;
        std::string csv;
        const char* expect;  // part of the message, or "" when accepted
    };
    // The text limits are tested on both sides: text[64] takes 63 bytes plus the closing NUL, so
    // 64 letters are refused. In the strings table a two-character \n counts as one byte, so 509
    // letters and three breaks make the 512 in the message.
    const Case cases[] = {
        {exp, "h\n1,2,3\n2,4\n", ""},
        {exp, "h\n1,,3\n", "t.csv:2: empty field"},
        {exp, "h\n1,2,\n", "t.csv:2: empty field"},
        {exp, "h\r\n1,2\r\n", "t.csv:1: carriage return"},
        {exp, "h\n1,2\n\n3,4\n", "t.csv:3: empty line"},
        {exp, "h\n1,2,3,4,5,6,7,8,9,10,11,12\n", "t.csv:2: 12 fields, the table has 11"},
        {exp, "h\n0,1\n", "t.csv:2: key '0'"},
        {exp, "h\nx,1\n", "t.csv:2: key 'x'"},
        {exp, "h\n1,2.5\n", "t.csv:2: column 1: '2.5' is not an integer"},
        {stage, "h\n1,\"a,b\"\n", "t.csv:2: quote"},
        {stage, "h\n1," + std::string(63, 'x') + "\n", ""},
        {stage, "h\n1," + std::string(64, 'x') + "\n",
         "t.csv:2: column 1: text of 64 bytes, the field holds 63"},
        {strings, "h\n1,-," + std::string(505, 'k') + "\\n\\n\\n,j,-\n", ""},  // 511 after line breaks
        {strings, "h\n1,-," + std::string(509, 'k') + "\\n\\n\\n,j,-\n", "text of 512 bytes"},
        {exp, "", "t.csv:1: no header line"},
    };
    for (const Case& c : cases) {
        // Both lists are new for each case, so errors[0] below belongs to this csv and not to an
        // earlier one.
        std::vector<std::string> errors, warnings;
        const bool ok = tablepack::checkTable(*c.layout, c.csv, "t.csv", errors, warnings);
        if (*c.expect == '\0') {
            EXPECT_TRUE(ok) << c.csv << (errors.empty() ? "" : errors[0]);
        } else {
            // ASSERT leaves the test when the csv is accepted, before errors[0] is read from a
            // list that may be empty.
            ASSERT_FALSE(ok) << c.csv;
            EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
        }
    }
    std::vector<std::string> errors, warnings;
    EXPECT_TRUE(tablepack::checkTable(*exp, "h\n1,2\n1,3\n", "t.csv", errors, warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("t.csv:3: key 1 repeated"), std::string::npos);
}

TEST(TablePack, FolderWithARefusedFileWritesNothing) {
    vqtest::TableFixture fx;  // a scratch folder
    const std::string src = fx.dir() + "/src", out = fx.dir() + "/out";
    // Only the source folder is made here. The output folder must not exist beforehand, or its
    // absence at the end would prove nothing.
    std::filesystem::create_directories(src);
    // This file is acceptable by itself, so a missing output folder shows that one refused file
    // holds back the others too.
    std::ofstream(src + "/tb_exp.csv") << "h\n1,2\n";
    std::ofstream(src + "/tb_nosuch.csv") << "h\n1,2\n";
    tablepack::Result r = tablepack::packFolder(src, out, EncryptionMgr::makeKey(vqtest::kTestTableKey));
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find("no table is called tb_nosuch.tbl"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(TablePack, DevelopmentDataPacksCleanly) {
    vqtest::TableFixture fx(std::string(VQ_SOURCE_DIR) + "/data");
    ASSERT_TRUE(fx.packed()) << (fx.result().errors.empty() ? "" : fx.result().errors[0]);
    // The streamed warnings[0] is evaluated only when the expectation fails, which means the list
    // has an element by then.
    EXPECT_TRUE(fx.result().warnings.empty()) << fx.result().warnings[0];
    EXPECT_TRUE(fx.loadAll());
}
