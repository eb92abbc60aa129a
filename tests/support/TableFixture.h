#pragma once
// The table fixture builder: readable tables (tests/fixtures/tables/*.csv by default) packed with
// the test key into ".tbl" files, the table archive and the string table in a fresh temporary
// folder, which becomes the engine's asset folder (and holds the writable folder). The configured
// table key becomes the test key for the rest of the test.

#include <string>
#include <string_view>

#include "core/TablePack.h"

namespace vqtest {

// The key of the shared table vectors.
inline constexpr const char* kTestTableKey = "TableKey-20-bytes!!!";

// A plain table text coded with the test key.
std::string codeWithTestKey(std::string_view plain);

class TableFixture {
public:
    explicit TableFixture(const std::string& csvDir = defaultTables());
    ~TableFixture();
    TableFixture(const TableFixture&) = delete;
    TableFixture& operator=(const TableFixture&) = delete;

    static std::string defaultTables();

    bool packed() const { return result_.ok; }
    const tablepack::Result& result() const { return result_; }
    // The temporary folder: nvst3ARA.chm, table/tb_strings.tbl, tbl/*.tbl, writable/.
    const std::string& dir() const { return dir_; }
    std::string archivePath() const;
    std::string writableDir() const { return dir_ + "/writable"; }

    // As the boot does it: unpack the archive into the game state, empty and load every table,
    // empty the store of coded texts; also the UI string table. True when all of it was found.
    bool loadAll();

private:
    std::string dir_;
    tablepack::Result result_;
};

}  // namespace vqtest
