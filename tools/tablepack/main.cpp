// tablepack: codes a folder of readable table files (tb_<name>.csv) into ".tbl" files, the table
// archive "nvst3ARA.chm" and the UI string table, with the table key of the build configuration
// (or one given on the command line).
//
//   tablepack [--key TEXT | --config FILE] SOURCE_DIR OUT_DIR

#include <cstdio>
#include <fstream>
#include <string>

#include "core/AppConfig.h"
#include "core/EncryptionMgr.h"
#include "core/TablePack.h"

namespace {

void usage() {
    std::fputs(
        "usage: tablepack [--key TEXT | --config FILE] SOURCE_DIR OUT_DIR\n"
        "  SOURCE_DIR  readable tables, one tb_<name>.csv per table file\n"
        "  OUT_DIR     gets tbl/<name>.tbl, nvst3ARA.chm and table/tb_strings.tbl\n"
        "  --key TEXT  the 20-byte table key (default: the build's TABLE_KEY)\n"
        "  --config F  read TABLE_KEY from a configuration file of KEY=VALUE lines\n",
        stderr);
}

// Takes the first line whose text before the first '=' equals the key name exactly. The value is
// the rest of that line, untrimmed, so later '=' signs and trailing spaces belong to it: NAME=ab=c
// gives "ab=c". On false, for an unopened file or no matching line, key is left as it was.
bool keyFromConfig(const std::string& path, std::string& key) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.substr(0, eq) == AppConfig::kTableKey) {
            key = line.substr(eq + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

// Exit status: 0 for success or help, 1 when packing fails, 2 for bad arguments or a config file
// that yields no key.
int main(int argc, char** argv) {
    // The build's key is loaded first so that options can replace it; they apply in argument
    // order, so the last one wins.
    std::string key = AppConfig::get(AppConfig::kTableKey);
    std::string source, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The bound on i keeps argv[++i] on a real argument.
        if ((a == "--key" || a == "--config") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (a == "--key") {
                key = value;
            } else if (!keyFromConfig(value, key)) {
                std::fprintf(stderr, "tablepack: no %s in %s\n", AppConfig::kTableKey, value.c_str());
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (source.empty()) {
            // An empty string marks a folder not yet given, so the first plain argument is the
            // source, the second the output and a third is an error.
            source = a;
        } else if (out.empty()) {
            out = a;
        } else {
            usage();
            return 2;
        }
    }
    if (source.empty() || out.empty()) {
        usage();
        return 2;
    }
    // A wrong length only warns; packing still goes ahead with what makeKey returns.
    if (key.size() != EncryptionMgr::kKeySize)
        std::fprintf(stderr, "tablepack: warning: the key has %zu bytes, not %zu\n", key.size(),
                     EncryptionMgr::kKeySize);

    const tablepack::Result result = tablepack::packFolder(source, out, EncryptionMgr::makeKey(key));
    for (const std::string& w : result.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const std::string& e : result.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    // Messages are printed before this test, so a failed run still shows its warnings and errors.
    if (!result.ok) return 1;
    std::printf("tablepack: %zu files written to %s\n", result.written.size(), out.c_str());
    return 0;
}
