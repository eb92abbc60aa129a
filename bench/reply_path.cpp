// The reply path of the server client: decrypt, cut, parse and dispatch (to an empty handler) one
// 64 KB login-shaped reply, against its floor in the same run: one OpenSSL decryption of the same
// bytes plus one bare RapidJSON parse of the plain text with the client's allocation policy (a
// default document). Prints both and their ratio by Google Benchmark's medians of the two (run with
// --benchmark_repetitions=N for medians of N) and interleaved (medians of 7 batches). Goal: at most
// 1.15x by the benchmark's medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/AppConfig.h"
#include "net/HttpMgr.h"
#include "net/PacketCipher.h"
#include "platform/JsonRead.h"

namespace {

constexpr const char* kKey = "BenchKey-16bytes";
constexpr const char* kIv = "BenchIV--16bytes";
constexpr size_t kReplyBytes = 64 * 1024;

// A login reply: the profile and balances, then heroes and items until the text reaches 64 KB.
std::string loginReply() {
    std::string s =
        "{\n    \"returncode\": 1,\n    \"accountid\": 1234,\n    \"username\": \"bench player\",\n"
        "    \"gold\": 123456,\n    \"gem\": 789,\n    \"stamina\": 55,\n    \"today\": \"20240601\",\n"
        "    \"inventorydata\": [";
    for (int i = 0; s.size() < kReplyBytes - 400; ++i) {
        if (i) s += ",";
        s += "\n        {\"id\": " + std::to_string(100000 + i) +
             ", \"tableid\": " + std::to_string(100 + i % 50) + ", \"level\": " + std::to_string(1 + i % 30) +
             ", \"exp\": 1234, \"spell1\": 11, \"spell2\": 12, \"enchant\": 2, \"enchantpoint\": 40,"
             " \"equipid1\": 3001, \"equipenchant1\": 1, \"equipenchantexp1\": 20, \"equipid2\": 0,"
             " \"equipenchant2\": 0, \"equipenchantexp2\": 0, \"equipid3\": -1, \"equipenchant3\": 0,"
             " \"equipenchantexp3\": 0}";
    }
    s += "\n    ],\n    \"nickname\": \"";
    s.append(kReplyBytes - 4 - s.size(), 'x');
    s += "\"\n}";
    return s;
}

struct Fixture {
    std::string cipher;
    std::string plain;
    HttpMgr* http = nullptr;
    Fixture() {
        AppConfig::set(AppConfig::kCipherKey, kKey);
        AppConfig::set(AppConfig::kCipherIv, kIv);
        plain = loginReply();
        net::aes128Ofb(plain, kKey, kIv, cipher);
        http = HttpMgr::getInstance();
        http->setReplyHook("login", [](const json::Document& doc) { benchmark::DoNotOptimize(&doc); });
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void replyPath() {
    Fixture& f = fixture();
    const bool ok = f.http->processReply("login", f.cipher.data(), f.cipher.size());
    benchmark::DoNotOptimize(ok);
}

void floorPath() {
    Fixture& f = fixture();
    std::string plain;
    net::aes128Ofb(f.cipher, kKey, kIv, plain);
    json::Document doc;
    doc.Parse(plain.c_str(), plain.size());
    benchmark::DoNotOptimize(doc.HasParseError());
}

// Microseconds per run of each repetition of the two benchmarks.
std::vector<double> g_path, g_floor;

template <void (*Run)()>
void timed(benchmark::State& state, std::vector<double>& out) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Run();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0) out.push_back(us / static_cast<double>(state.iterations()));
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ReplyPath(benchmark::State& state) {
    timed<replyPath>(state, g_path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kReplyBytes));
}
BENCHMARK(BM_ReplyPath)->Unit(benchmark::kMicrosecond);

void BM_ReplyFloor(benchmark::State& state) {
    timed<floorPath>(state, g_floor);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kReplyBytes));
}
BENCHMARK(BM_ReplyFloor)->Unit(benchmark::kMicrosecond);

// Microseconds per run, median of 7 batches of 200, the two paths interleaved.
void printRatio() {
    using Clock = std::chrono::steady_clock;
    std::vector<double> path, floor;
    for (int batch = 0; batch < 7; ++batch) {
        for (auto* out : {&path, &floor}) {
            const auto start = Clock::now();
            for (int i = 0; i < 200; ++i) out == &path ? replyPath() : floorPath();
            out->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 200.0);
        }
    }
    std::sort(path.begin(), path.end());
    std::sort(floor.begin(), floor.end());
    const double p = path[3], f = floor[3];
    std::printf("interleaved: reply path %.1f us, floor %.1f us (decrypt + bare parse), ratio %.3f\n", p, f,
                p / f);
}

}  // namespace

int main(int argc, char** argv) {
    fixture();
    if (!fixture().http->processReply("login", fixture().cipher.data(), fixture().cipher.size())) {
        std::fputs("reply_path: the reply does not parse\n", stderr);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_path.empty() && !g_floor.empty()) {
        const double p = median(g_path), f = median(g_floor);
        std::printf("reply path %.1f us, floor %.1f us (medians of %zu runs), ratio %.3f (goal <= 1.15)\n", p,
                    f, g_path.size(), p / f);
    }
    printRatio();
    return 0;
}
