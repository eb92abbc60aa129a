/*
 * Builds a temporary asset folder of packed tables, points the engine at it and loads the tables
 * on request. The constructor makes the folder, sets the table key and both engine paths, then
 * packs the CSV files. loadAll works through the same engine singletons, so the fixture
 * constructed last decides which folder is read. The destructor removes the folder.
 */
#include "support/TableFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "core/AppConfig.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TableUncompress.h"
#include "engine/FileUtils.h"

namespace vqtest {

std::string codeWithTestKey(std::string_view plain) {
    return EncryptionMgr::encodeTable(plain, EncryptionMgr::makeKey(kTestTableKey));
}

std::string TableFixture::defaultTables() { return std::string(VQ_TEST_FIXTURES) + "/tables"; }

TableFixture::TableFixture(const std::string& csvDir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-tables-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp rewrites the X's in place, so it needs a writable buffer ending in a null.
    buf.push_back('\0');
    if (char* made = ::mkdtemp(buf.data())) dir_ = made;
    if (dir_.empty()) return;
    AppConfig::set(AppConfig::kTableKey, kTestTableKey);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(writableDir());
    files->setAssetRoot(dir_);
    result_ = tablepack::packFolder(csvDir, dir_, EncryptionMgr::makeKey(kTestTableKey));
}

TableFixture::~TableFixture() {
    if (dir_.empty()) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TableFixture::archivePath() const { return dir_ + "/" + TableUncompress::kArchiveName; }

bool TableFixture::loadAll() {
    if (!packed()) return false;
    TableMgr* tables = TableMgr::getInstance();
    const bool strings = tables->loadTableStrings();
    TableUncompress unpack;
    if (!unpack.uncompressForTableData(engine::FileUtils::getInstance()->getWritablePath().c_str()))
        return false;
    tables->Init();
    const bool all = tables->LoadTable();
    GameDataMgr::getInstance()->initEncodedTableData();
    return strings && all;
}

}  // namespace vqtest
