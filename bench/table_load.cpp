// Table loading: one full load per process (unpack the archive, empty and load every table) of a
// generated archive of fixed seed and shape, against its floor, the same minizip walk over the same
// file plus the Base64 decoding alone. Each repetition runs in a child process of its own, so every
// load starts from empty tables as a boot does. Prints the floor, the full load and its split into
// decode, parse and insert (medians of 5), and the full load by a floor run made just before it (the
// pair sees the same load on a busy machine); the floor and the load in the child's CPU time. Goal:
// the full load at most 1.4x the floor.

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppConfig.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TableSchema.h"
#include "core/TableUncompress.h"
#include "engine/FileUtils.h"
#include "support/ArchiveGen.h"
#include "support/BenchRun.h"

using benchrun::median;
using benchrun::threadSeconds;

namespace {

constexpr const char* kKey = benchgen::kArchiveKey;
std::string g_dir, g_archive;

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// ---- Child processes ----

// Runs `work` in a child process; the child writes up to 4 doubles back.
std::vector<double> inChild(void (*work)(double* out)) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        double out[4] = {};
        work(out);
        const ssize_t wrote = ::write(fds[1], out, sizeof out);
        ::_exit(wrote == static_cast<ssize_t>(sizeof out) ? 0 : 1);
    }
    ::close(fds[1]);
    double out[4] = {};
    const ssize_t got = ::read(fds[0], out, sizeof out);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof out) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {out[0], out[1], out[2], out[3]};
}

// The floor: the same minizip walk plus Base64 decoding of every entry.
void floorWork(double* out) {
    const double t0 = threadSeconds();
    unzFile zip = unzOpen(g_archive.c_str());
    std::vector<char> buf(2u << 20);
    std::vector<unsigned char> bytes;
    size_t total = 0;
    if (zip && unzGoToFirstFile(zip) == UNZ_OK) {
        do {
            std::string text;
            if (unzOpenCurrentFile(zip) != UNZ_OK) break;
            int got;
            while ((got = unzReadCurrentFile(zip, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
                text.append(buf.data(), static_cast<size_t>(got));
            unzCloseCurrentFile(zip);
            bytes.resize(text.size() / 4 * 3 + 3);
            int n = 0;
            EncryptionMgr::getInstance()->base64Decode(text.c_str(), bytes.data(), &n);
            total += static_cast<size_t>(n);
        } while (unzGoToNextFile(zip) == UNZ_OK);
        unzClose(zip);
    }
    benchmark::DoNotOptimize(total);
    out[0] = threadSeconds() - t0;
}

// The full load as the boot runs it.
void fullWork(double* out) {
    const double t0 = threadSeconds();
    TableUncompress unpack;
    unpack.uncompressArchive(g_archive, (g_dir + "/writable/").c_str());
    TableMgr::getInstance()->Init();
    TableMgr::getInstance()->LoadTable();
    GameDataMgr::getInstance()->initEncodedTableData();
    out[0] = threadSeconds() - t0;
    benchmark::DoNotOptimize(TableMgr::getInstance()->m_mapSkill.size());
}

// The same load taken apart: decode (Base64 and key), parse (rows), insert (maps).
void splitWork(double* out) {
    TableUncompress unpack;
    unpack.uncompressArchive(g_archive, (g_dir + "/writable/").c_str());
    GameDataMgr* game = GameDataMgr::getInstance();
    const EncryptionMgr::TableKey key = EncryptionMgr::configuredKey();
    double decode = 0, parse = 0, insert = 0;
    for (const auto& [name, coded] : game->m_mapEncodedTable) {
        const TableSpec* layout = findTableSpec(name);
        if (!layout) continue;
        auto t0 = Clock::now();
        size_t n = 0;
        std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(coded.data(), coded.size(), key, &n));
        auto t1 = Clock::now();
        std::vector<std::pair<int, void*>> rows;
        TableMgr::RowSink sink{&rows,
                               [](void* v, int k, void* row) {
                                   static_cast<std::vector<std::pair<int, void*>>*>(v)->emplace_back(k, row);
                                   return true;
                               },
                               false};
        TableMgr::getInstance()->parsePlainTable(*layout, plain.get(), strnlen(plain.get(), n), sink);
        auto t2 = Clock::now();
        std::map<int, void*> map;
        for (const auto& [k, row] : rows) map.try_emplace(k, row);
        auto t3 = Clock::now();
        decode += seconds(t0, t1);
        parse += seconds(t1, t2);
        insert += seconds(t2, t3);
        // The rows stay with the manager, as a boot's do; the child ends right after.
    }
    out[0] = decode;
    out[1] = parse;
    out[2] = insert;
}

std::vector<double> g_floor, g_full, g_decode, g_parse, g_insert;
// Each full load over a floor run just before it: on a loaded machine the pair sees the same load.
std::vector<double> g_pairedRatio;

void BM_TableLoadFloor(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<double> r = inChild(floorWork);
        if (r.empty()) {
            state.SkipWithError("child failed");
            return;
        }
        g_floor.push_back(r[0]);
        state.SetIterationTime(r[0]);
    }
}

void BM_TableLoadFull(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<double> f = inChild(floorWork);
        const std::vector<double> r = inChild(fullWork);
        const std::vector<double> s = inChild(splitWork);
        if (f.empty() || r.empty() || s.empty() || f[0] <= 0) {
            state.SkipWithError("child failed");
            return;
        }
        g_full.push_back(r[0]);
        g_pairedRatio.push_back(r[0] / f[0]);
        g_decode.push_back(s[0]);
        g_parse.push_back(s[1]);
        g_insert.push_back(s[2]);
        state.SetIterationTime(r[0]);
    }
}

BENCHMARK(BM_TableLoadFloor)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TableLoadFull)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (char* made = ::mkdtemp(buf.data())) g_dir = made;
    if (g_dir.empty()) return 1;
    g_archive = g_dir + "/" + TableUncompress::kArchiveName;
    AppConfig::set(AppConfig::kTableKey, kKey);
    engine::FileUtils::getInstance()->setWritablePath(g_dir + "/writable");
    if (!benchgen::writeProductionArchive(g_archive)) {
        std::fprintf(stderr, "table_load: cannot write the archive\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double floor = median(g_floor), full = median(g_full);
    std::printf("\ntable load, medians of %zu runs (archive %.1f MB)\n", g_full.size(),
                static_cast<double>(std::filesystem::file_size(g_archive)) / 1e6);
    std::printf("  floor (minizip walk + Base64): %8.2f ms\n", floor * 1e3);
    std::printf("  full load:                     %8.2f ms  (%.2fx the floor, goal <= 1.4x)\n", full * 1e3,
                floor > 0 ? full / floor : 0.0);
    std::printf("  full load by the floor run just before it: %.2fx (median of %zu pairs)\n",
                median(g_pairedRatio), g_pairedRatio.size());
    std::printf("  split: decode %.2f ms, parse %.2f ms, insert %.2f ms\n", median(g_decode) * 1e3,
                median(g_parse) * 1e3, median(g_insert) * 1e3);
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    return 0;
}
