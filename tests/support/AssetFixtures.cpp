/*
 * Puts test assets under the "assets" folder of the harness's temporary directory. Folder and
 * write errors come back as false instead of exceptions, and writeManifest is a writeAsset to a
 * fixed name.
 */
#include "support/AssetFixtures.h"

#include <filesystem>

#include "engine/FileUtils.h"

namespace vqtest {

namespace fs = std::filesystem;

bool installFixtures(const EngineHarness& h, const std::string& fixtureDir, const std::string& assetDir) {
    std::error_code ec;
    const fs::path to = fs::path(h.tempDir()) / "assets" / assetDir;
    fs::create_directories(to, ec);
    if (ec) return false;
    // Files already present are overwritten, so a later fixture wins over an earlier one.
    fs::copy(fs::path(VQ_TEST_FIXTURES) / fixtureDir, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool writeAsset(const EngineHarness& h, const std::string& relativePath, const std::string& bytes) {
    const fs::path full = fs::path(h.tempDir()) / "assets" / relativePath;
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);
    if (ec) return false;
    return engine::FileUtils::getInstance()->writeFile(full.string(), bytes.data(), bytes.size());
}

bool writeManifest(const EngineHarness& h, const std::string& text) {
    return writeAsset(h, "manifest.tsv", text);
}

std::string manifestWithout(std::string text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // The tab ends the name, so "a.png" does not match "a.png2"; the next line accepts only a
        // hit at the start of a line.
        const size_t at = text.find(std::string(name) + "\t");
        if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) continue;
        const size_t end = text.find('\n', at);
        // Takes the newline too; a last line without one is cut to the end.
        text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return text;
}

}  // namespace vqtest
