// Unpacking the table archive and loading every table, as the boot does, with its failure paths.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TableUncompress.h"
#include "engine/FileUtils.h"
#include "support/TableFixture.h"
#include "support/ZipWriter.h"

namespace {

std::string writableDir() { return engine::FileUtils::getInstance()->getWritablePath(); }

size_t bookSize(const GameDataMgr* g) {
    size_t n = g->m_vecCollectKelvor.size();
    for (const auto& l : g->m_vecCollectHero) n += l.size();
    for (const auto& l : g->m_vecCollectMonster) n += l.size();
    return n;
}

size_t poolSize(const GameDataMgr* g) {
    size_t n = 0;
    for (const auto& l : g->m_vecMissionPool) n += l.size();
    return n;
}

}  // namespace

TEST(TableLoad, FixtureArchiveLoadsEveryTable) {
    vqtest::TableFixture fx;
    ASSERT_TRUE(fx.packed()) << (fx.result().errors.empty() ? "" : fx.result().errors[0]);
    ASSERT_TRUE(fx.loadAll());
    TableMgr* t = TableMgr::getInstance();
    EXPECT_TRUE(t->getMissingTables().empty());
    EXPECT_TRUE(GameDataMgr::getInstance()->m_mapEncodedTable.empty());

    // One map of each kind of table has rows.
    EXPECT_FALSE(t->m_mapAnimation.empty());
    EXPECT_FALSE(t->m_mapSkill.empty());
    EXPECT_FALSE(t->m_mapStageStep.empty());
    EXPECT_FALSE(t->m_mapSoulStage.empty());
    EXPECT_FALSE(t->m_mapRandom.empty());
    EXPECT_FALSE(t->m_mapGiftEvent.empty());
    EXPECT_FALSE(t->m_mapStarStoreTextEN.empty());
    EXPECT_FALSE(t->m_mapGiftTextJP.empty());
    EXPECT_FALSE(t->m_mapStrings.empty());

    // The creature fixture: the book, the duplicate 101 and its localised row.
    const TB_CREATURE* hero = findInIntMap(t->m_mapCreature, 101);
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->szName, "Hero A");
    EXPECT_EQ(hero->nSkillGroup[0], 2);
    EXPECT_EQ(hero->nDefaultSkill[0], -2);
    EXPECT_FLOAT_EQ(hero->fAttackSpeed, 1.5f);
    GameDataMgr* game = GameDataMgr::getInstance();
    ASSERT_EQ(game->m_vecCollectHero[0].size(), 2u);  // 101 twice
    EXPECT_EQ(game->m_vecCollectHero[0][0]->nTableID, 101);
    EXPECT_EQ(game->m_vecCollectHero[1].size(), 1u);  // 102, book kind 3
    EXPECT_EQ(game->m_vecCollectKelvor.size(), 1u);   // 201; the kelvor of group 2 has no list
    EXPECT_EQ(game->m_vecCollectMonster[2].size(), 1u);
    EXPECT_EQ(bookSize(game), 5u);  // 902 (no book) and 903 (group 10) are not filed

    // Missions: type 9 has no pool; the repeated key 2 is in its pool twice.
    EXPECT_EQ(game->m_vecMissionPool[1].size(), 1u);
    EXPECT_EQ(game->m_vecMissionPool[3].size(), 2u);
    EXPECT_EQ(poolSize(game), 3u);

    // Attendance: filed by day, sorted by key; day 29 is not filed.
    ASSERT_EQ(game->m_vecAttendance[0].size(), 2u);
    EXPECT_EQ(game->m_vecAttendance[0][0].nKey, 1);
    EXPECT_EQ(game->m_vecAttendance[0][0].nValue, 10);
    EXPECT_EQ(game->m_vecAttendance[0][1].nKey, 3);
    EXPECT_EQ(game->m_vecAttendance[27].size(), 1u);
}

TEST(TableLoad, SecondBootReplacesRowsKeepsThreeTablesAndDoesNotDoubleTheBook) {
    vqtest::TableFixture fx;
    ASSERT_TRUE(fx.loadAll());
    TableMgr* t = TableMgr::getInstance();
    GameDataMgr* game = GameDataMgr::getInstance();
    const TB_CREATURE* oldHero = findInIntMap(t->m_mapCreature, 101);
    const size_t book = bookSize(game), pool = poolSize(game), days = game->m_vecAttendance[0].size();
    ASSERT_GT(book, 0u);

    // A changed creature row and a changed evolution row arrive with the next boot.
    game->setEncodedTableData("tb_creature.tbl",
                              vqtest::codeWithTestKey("h\n101,s,Renamed,2,1,1,1,1,1,0,0,0,1\n"));
    game->setEncodedTableData("tb_evolution.tbl",
                              vqtest::codeWithTestKey("h\n3,99,99,99,99,9999\n4,1,2,3,4,5\n"));
    TableUncompress unpack;  // the rest of the archive again; the two texts above were stored first
    ASSERT_TRUE(unpack.uncompressForTableData(writableDir().c_str()));
    t->Init();
    EXPECT_TRUE(t->m_mapCreature.empty());
    EXPECT_FALSE(t->m_mapEvolution.empty());
    EXPECT_FALSE(t->m_mapStrings.empty());
    t->LoadTable();
    game->initEncodedTableData();

    EXPECT_STREQ(findInIntMap(t->m_mapCreature, 101)->szName, "Renamed");
    EXPECT_STREQ(oldHero->szName, "Hero A");                     // a row taken out of a map stays valid
    EXPECT_EQ(findInIntMap(t->m_mapEvolution, 3)->nGold, 3000);  // the first load's row stays
    EXPECT_EQ(findInIntMap(t->m_mapEvolution, 4)->nGold, 5);     // a new key is added
    EXPECT_EQ(bookSize(game), 1u);
    EXPECT_EQ(poolSize(game), pool);
    EXPECT_EQ(game->m_vecAttendance[0].size(), days);
}

TEST(TableLoad, ArchiveEntries) {
    vqtest::TableFixture fx;
    const std::string zip = fx.dir() + "/entries.zip";
    ASSERT_TRUE(vqtest::writeZip(zip, {{"table/", ""},
                                       {"tb_a.tbl", "a much longer text than the next one"},
                                       {"tb_b.tbl", "short"},
                                       {"tb_a.tbl", "second text under the same name"},
                                       {"tb_empty.tbl", ""}}));
    const std::string base = fx.dir() + "/base/";
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(base));
    TableUncompress unpack;
    ASSERT_TRUE(unpack.uncompressArchive(zip, base.c_str()));
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_STREQ(game->getEncodedTableData("tb_a.tbl"), "a much longer text than the next one");
    EXPECT_STREQ(game->getEncodedTableData("tb_b.tbl"), "short");
    ASSERT_NE(game->getEncodedTableData("tb_empty.tbl"), nullptr);
    EXPECT_EQ(game->getEncodedTableData("table/"), nullptr);
    struct stat st {};
    ASSERT_EQ(::stat((base + "table").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);  // 0700, whatever the umask allows beyond it

    // An empty base folder: the entry name alone is the folder made.
    const std::filesystem::path here = std::filesystem::current_path();
    const std::string cwd = fx.dir() + "/cwd";
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(cwd));
    std::filesystem::current_path(cwd);
    TableUncompress bare;
    const bool ok = bare.uncompressArchive(zip, "");
    std::filesystem::current_path(here);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::is_directory(cwd + "/table"));
}

TEST(TableLoad, RefusedArchives) {
    vqtest::TableFixture fx;
    const std::string base = fx.dir() + "/base/";
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(base));
    struct Case {
        const char* what;
        vqtest::ZipEntries entries;
    };
    const Case cases[] = {
        {"parent folder", {{"tb_ok.tbl", "kept"}, {"../escape/", ""}}},
        {"absolute folder", {{"/tmp/vq-abs/", ""}}},
        {"nested in a missing folder", {{"missing/inner/", ""}}},
        {"parent in a file name", {{"../tb_x.tbl", "x"}}},
    };
    for (const Case& c : cases) {
        const std::string zip = fx.dir() + "/refused.zip";
        ASSERT_TRUE(vqtest::writeZip(zip, c.entries));
        TableUncompress unpack;
        EXPECT_FALSE(unpack.uncompressArchive(zip, base.c_str())) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(fx.dir() + "/escape"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/vq-abs"));
    // Texts stored before the failure stay.
    EXPECT_STREQ(GameDataMgr::getInstance()->getEncodedTableData("tb_ok.tbl"), "kept");
}

TEST(TableLoad, MissingTruncatedAndCorruptArchivesFail) {
    vqtest::TableFixture fx;
    TableUncompress unpack;
    EXPECT_FALSE(unpack.uncompressArchive(fx.dir() + "/no-such.chm", fx.dir().c_str()));

    std::ifstream in(fx.archivePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    auto write = [&](const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        return path;
    };
    EXPECT_FALSE(unpack.uncompressArchive(write(fx.dir() + "/half.chm", bytes.substr(0, bytes.size() / 2)),
                                          fx.dir().c_str()));
    EXPECT_FALSE(
        unpack.uncompressArchive(write(fx.dir() + "/junk.chm", "not a zip at all"), fx.dir().c_str()));

    // An entry with one byte changed in its data fails its CRC and is not stored.
    const std::string zip = fx.dir() + "/crc.zip";
    std::string noise(4000, '\0');
    uint32_t seed = 12345;
    for (char& ch : noise) {
        seed = seed * 1103515245u + 12345u;
        ch = static_cast<char>(seed >> 24);  // does not deflate away: the middle of the file is data
    }
    ASSERT_TRUE(vqtest::writeZip(zip, {{"tb_crc.tbl", noise}}));
    std::ifstream zin(zip, std::ios::binary);
    std::string z((std::istreambuf_iterator<char>(zin)), std::istreambuf_iterator<char>());
    const size_t mid = z.size() / 2;
    z[mid] = static_cast<char>(z[mid] ^ 0x5A);
    GameDataMgr::getInstance()->initEncodedTableData();
    EXPECT_FALSE(unpack.uncompressArchive(write(fx.dir() + "/crc-bad.zip", z), fx.dir().c_str()));
    EXPECT_EQ(GameDataMgr::getInstance()->getEncodedTableData("tb_crc.tbl"), nullptr);

    // A stored entry that declares more bytes than it holds: its text is not stored, the ones
    // before it are.
    GameDataMgr::getInstance()->initEncodedTableData();
    ASSERT_TRUE(vqtest::writeStoredZip(fx.dir() + "/padded.zip",
                                       {{"tb_whole.tbl", "whole"}, {"tb_cut.tbl", "cut"}}, {0, 4096}));
    EXPECT_FALSE(unpack.uncompressArchive(fx.dir() + "/padded.zip", fx.dir().c_str()));
    EXPECT_STREQ(GameDataMgr::getInstance()->getEncodedTableData("tb_whole.tbl"), "whole");
    EXPECT_EQ(GameDataMgr::getInstance()->getEncodedTableData("tb_cut.tbl"), nullptr);

    // The boot's failure path: text 5082 is there to show.
    TableMgr::getInstance()->loadTableStrings();
    EXPECT_FALSE(Common::GetStr(5082).empty());
}

TEST(TableLoad, ArchiveIsFoundThroughTheSearchPaths) {
    vqtest::TableFixture fx;
    TableUncompress unpack;
    ASSERT_TRUE(unpack.uncompressForTableData(writableDir().c_str()));
    EXPECT_NE(GameDataMgr::getInstance()->getEncodedTableData("tb_creature.tbl"), nullptr);
    // Without the archive, the boot gets false.
    std::filesystem::remove(fx.archivePath());
    GameDataMgr::getInstance()->initEncodedTableData();
    EXPECT_FALSE(unpack.uncompressForTableData(writableDir().c_str()));
    TableMgr::getInstance()->Init();
    EXPECT_FALSE(TableMgr::getInstance()->LoadTable());
    EXPECT_EQ(TableMgr::getInstance()->getMissingTables().size(), 43u + 22u);
}
