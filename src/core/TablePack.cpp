/*
 * Turns a folder of readable tables into the coded files the game loads. packFolder lists the
 * files in sorted order, then reads, checks and codes them in memory, and starts writing once the
 * whole set has passed. checkTable does the checking, line by line, against the same column
 * layouts the loader parses with. Problems are gathered in the Result instead of stopping at the
 * first one, so a single run reports on every listed file.
 */
#include "core/TablePack.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/Common.h"
#include "core/TableSchema.h"
#include "core/TableUncompress.h"
#include "engine/FileUtils.h"

namespace tablepack {

namespace {

// Accepts one optional sign and then digits to the very end. atoi would read "12x" as 12 without
// complaint; here it is refused.
bool isInteger(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Catches both the empty text (0 == 0) and a lone sign (1 == 1), which have no digit.
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A value counts as real when strtod consumes all of it: "1.5" and "1e3" pass, "1.5x" stops one
// character early and fails. A leading space is refused first because strtod would skip it.
bool isReal(std::string_view s) {
    if (s.empty() || s.front() == ' ') return false;
    // strtod needs a terminating NUL, which a string_view does not promise, hence the copy.
    const std::string text(s);
    char* end = nullptr;
    errno = 0;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

const char* kindName(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Int:
            return "an integer";
        case ColumnKind::Real:
            return "a real";
        // Named like Real because a fraction is accepted here too; the loader truncates it.
        case ColumnKind::WholeReal:
            return "a real";
        case ColumnKind::Flag:
            return "a flag (integer)";
        case ColumnKind::Text:
            return "a text";
    }
    return "a value";
}

// The views point into `text` and are valid as long as its buffer lives. A final line feed opens
// no extra line: "a\nb\n" gives two lines, while "a\n\nb" gives three with an empty one in the
// middle.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// Binary mode keeps carriage returns, so that checkTable can see and refuse them. An empty file
// reads successfully and is refused later for having no header.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION) != ZIP_OK) {
            ok = false;
            // No entry was opened, so there is none to close; the archive itself is still closed
            // below.
            break;
        }
        if (!data.empty() &&
            zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK)
            ok = false;
        if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
        if (!ok) break;
    }
    // Runs after a failure too, since it releases the handle. It also writes the zip's central
    // directory, so its own failure makes the archive unusable and counts as an error.
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
    return ok;
}

}  // namespace

bool checkTable(const TableSpec& layout, std::string_view csv, const std::string& label,
                std::vector<std::string>& errors, std::vector<std::string>& warnings) {
    // `errors` may already hold other files' problems, so success is judged by whether this call
    // added to it.
    const size_t before = errors.size();
    auto refuse = [&](size_t line, const std::string& what) {
        errors.push_back(label + ":" + std::to_string(line) + ": " + what);
    };
    if (csv.find('\0') != std::string_view::npos) refuse(1, "NUL byte (the loader stops at it)");
    const std::vector<std::string_view> lines = splitLines(csv);
    if (lines.empty() || lines[0].empty()) {
        refuse(1, "no header line");
        return false;
    }
    if (lines[0].find('\r') != std::string_view::npos) refuse(1, "carriage return (use plain line feeds)");

    std::set<int> keys;
    for (size_t n = 1; n < lines.size(); ++n) {
        const size_t lineNo = n + 1;
        const std::string_view line = lines[n];
        if (line.find('\r') != std::string_view::npos) {
            refuse(lineNo, "carriage return (use plain line feeds)");
            continue;
        }
        if (line.empty()) {
            refuse(lineNo, "empty line");
            continue;
        }
        if (line.find('"') != std::string_view::npos) {
            refuse(lineNo, "quote: a comma inside a text cannot be coded, commas always separate");
            continue;
        }
        std::vector<std::string_view> fields;
        size_t start = 0;
        // A trailing comma yields a last empty field: "7,a," splits into "7", "a" and "", and is
        // refused below.
        for (;;) {
            size_t comma = line.find(',', start);
            fields.push_back(
                line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        bool bad = false;
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].empty()) {
                // The loader would read "5,,9" as "5,9" and put 9 into column 1 instead of 2.
                refuse(lineNo, "empty field " + std::to_string(f) +
                                   " (runs of commas collapse and shift later values)");
                bad = true;
                break;
            }
        }
        if (bad) continue;
        // The extra one is the key: a table with 3 value columns takes up to 4 fields. Shorter
        // rows are not refused.
        const size_t maxFields = layout.valueColumns() + 1;
        if (fields.size() > maxFields) {
            refuse(lineNo, std::to_string(fields.size()) + " fields, the table has " +
                               std::to_string(maxFields) + " (a comma inside a text?)");
            continue;
        }
        if (!isInteger(fields[0]) || std::atoi(std::string(fields[0]).c_str()) < 1) {
            refuse(lineNo, "key '" + std::string(fields[0]) +
                               "' is not a whole number of 1 or more (it would end the table)");
            continue;
        }
        const int key = std::atoi(std::string(fields[0]).c_str());
        // A repeat is only a warning, and the row's values are still checked.
        if (!keys.insert(key).second)
            warnings.push_back(label + ":" + std::to_string(lineNo) + ": key " + std::to_string(key) +
                               " repeated; the first row is kept");
        // When the record keeps its key, layout.columns starts with the key column. Field 1 is
        // then columns[1], otherwise columns[0].
        const size_t firstValueColumn = layout.keepKey ? 1 : 0;
        for (size_t f = 1; f < fields.size(); ++f) {
            const ColumnSpec& col = layout.columns[firstValueColumn + f - 1];
            const std::string_view v = fields[f];
            bool fits = true;
            switch (col.kind) {
                case ColumnKind::Int:
                case ColumnKind::Flag:
                    fits = isInteger(v);
                    break;
                case ColumnKind::Real:
                case ColumnKind::WholeReal:
                    fits = isReal(v);
                    break;
                case ColumnKind::Text: {
                    std::string text(v);
                    // The length is measured after this replacement because the two characters
                    // become one byte. With a width of 8, "ab\ncdef" is 8 bytes in the file but 7
                    // as stored, which fits beside the terminating NUL.
                    if (layout.lineBreaks) Common::replaceAll(text, "\\n", "\n");
                    if (text.size() > col.width - 1u) {
                        // Reports by itself and leaves `fits` true, so the value does not get a
                        // second message about its kind.
                        refuse(lineNo, "column " + std::to_string(f) + ": text of " +
                                           std::to_string(text.size()) + " bytes, the field holds " +
                                           std::to_string(col.width - 1u));
                    }
                    break;
                }
            }
            if (!fits)
                refuse(lineNo, "column " + std::to_string(f) + ": '" + std::string(v) + "' is not " +
                                   kindName(col.kind));
        }
    }
    return errors.size() == before;
}

Result packFolder(const std::string& sourceDir, const std::string& outDir,
                  const EncryptionMgr::TableKey& key) {
    Result result;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // Does not descend into subfolders. If the folder cannot be opened, the loop body does not run
    // and `ec` is reported below.
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    if (ec) {
        result.errors.push_back(sourceDir + ": cannot read the folder");
        return result;
    }
    // Directory order is unspecified; sorting gives messages and archive entries the same order on
    // every run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        result.errors.push_back(sourceDir + ": no .csv files");
        return result;
    }

    std::vector<std::pair<std::string, std::string>> archive;  // entry name, coded text
    std::string strings;
    bool haveStrings = false;
    for (const auto& path : files) {
        const std::string stem = path.stem().string();
        const std::string tableFile = stem + ".tbl";
        const TableSpec* layout = findTableSpec(tableFile);
        if (!layout) {
            // A .csv whose name matches no table is an error, not skipped, so a misspelt name
            // cannot silently drop a table.
            result.errors.push_back(path.string() + ": no table is called " + tableFile);
            continue;
        }
        std::string csv;
        if (!readFile(path.string(), csv)) {
            result.errors.push_back(path.string() + ": cannot read");
            continue;
        }
        if (!checkTable(*layout, csv, path.string(), result.errors, result.warnings)) continue;
        std::string coded = EncryptionMgr::encodeTable(csv, key);
        if (tableFile == "tb_strings.tbl") {
            // Kept out of the archive list because the game reads the UI strings from the assets
            // at launch.
            strings = std::move(coded);
            haveStrings = true;
        } else {
            archive.emplace_back(tableFile, std::move(coded));
        }
    }
    // The gate that keeps the output whole: everything above works in memory, so one refused file
    // leaves the output folder untouched.
    if (!result.errors.empty()) return result;

    engine::FileUtils* files_ = engine::FileUtils::getInstance();
    const std::string tblDir = outDir + "/tbl";
    if (!files_->createDirectory(tblDir) || !files_->createDirectory(outDir + "/table")) {
        result.errors.push_back(outDir + ": cannot create the output folders");
        return result;
    }
    // A failed write is recorded and the next file is still tried, so `written` can hold paths
    // even when the result is not ok.
    auto write = [&](const std::string& path, const std::string& data) {
        if (files_->writeFile(path, data.data(), data.size())) {
            result.written.push_back(path);
        } else {
            result.errors.push_back(path + ": cannot write");
        }
    };
    for (const auto& [name, coded] : archive) write(tblDir + "/" + name, coded);
    if (haveStrings) {
        write(tblDir + "/tb_strings.tbl", strings);
        write(outDir + "/table/tb_strings.tbl", strings);
    }
    const std::string archivePath = outDir + "/" + TableUncompress::kArchiveName;
    // Takes away an earlier run's archive first, so it is not left beside newer .tbl files if the
    // new one cannot be created. The result is ignored, as there may be none to remove.
    files_->removeFile(archivePath);
    if (writeZip(archivePath, archive)) {
        result.written.push_back(archivePath);
    } else {
        result.errors.push_back(archivePath + ": cannot write the archive");
    }
    // Repeated-key warnings do not count against success.
    result.ok = result.errors.empty();
    return result;
}

}  // namespace tablepack
