// The whole client played from libFuzzer's input: every input is an event stream for the monkey
// (taps, drags, back keys, frames and reply outcomes) played in a fresh play world, the process
// state reset before it. A broken invariant is a crash: the events that led there are printed in
// words first.
//
// With VQ_UI_CORPUS=<folder> set the target searches seeded streams instead and writes, for each
// place of the client it finds (a lobby tab, a shop tab, a draw show, a stage battle, a PvP fight),
// the prefix of the first stream that reached it into that folder, then exits. VQ_UI_BASE=<file>
// starts every stream with that file's bytes; VQ_UI_GENTLE=1 draws streams of menu taps and
// accepted answers mostly, where a player on a good network goes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/Lifetime.h"
#include "support/Monkey.h"
#include "support/PlayWorld.h"

namespace {

// The model's generator: fixed, so that a run is the input's alone.
constexpr uint64_t kWorldSeed = 1;

int searchCorpus(const std::string& folder, uint64_t first, uint64_t seeds) {
    std::map<std::string, std::vector<uint8_t>> found;
    // Every stream may start with a known prefix (one that reaches a screen near the place sought).
    std::vector<uint8_t> base;
    const bool gentle = std::getenv("VQ_UI_GENTLE") != nullptr;
    if (const char* from = std::getenv("VQ_UI_BASE")) {
        std::ifstream in(from, std::ios::binary);
        base.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
        std::mt19937_64 gen(seed);
        std::vector<uint8_t> bytes = base;
        if (gentle) {
            // A player on a good network: menu taps and accepted answers, a few frames, bottom
            // buttons and back keys (the monkey's encoding: kind byte, then its operands).
            while (bytes.size() < base.size() + 3000) {
                const unsigned roll = gen() % 100;
                const auto any = [&] { return static_cast<uint8_t>(gen()); };
                if (roll < 45)
                    bytes.insert(bytes.end(), {static_cast<uint8_t>(gen() % 10), any()});
                else if (roll < 80)
                    bytes.insert(bytes.end(), {23, 0, any()});
                else if (roll < 92)
                    bytes.insert(bytes.end(), {18, any()});
                else if (roll < 97)
                    bytes.insert(bytes.end(), {10, any()});
                else
                    bytes.push_back(17);
            }
        } else {
            bytes.resize(base.size() + 3000);
            for (size_t i = base.size(); i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(gen());
        }
        vqtest::PlayWorld world(kWorldSeed);
        if (!world.ready()) {
            std::fprintf(stderr, "fuzz_ui: %s\n", world.setupError().c_str());
            return 1;
        }
        vqtest::Monkey monkey(world);
        monkey.setAfterEvent([&](size_t consumed) {
            for (const std::string& place : vqtest::placesOnScreen())
                if (!found.count(place)) found[place].assign(bytes.begin(), bytes.begin() + consumed);
        });
        monkey.play(bytes.data(), bytes.size());
        engine::lifetime::reset();
    }
    for (const auto& [place, bytes] : found) {
        std::ofstream out(folder + "/" + place, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::fprintf(stderr, "fuzz_ui: %s in %zu bytes\n", place.c_str(), bytes.size());
        std::fflush(stderr);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("VQ_UI_CORPUS")) {
        const char* first = std::getenv("VQ_UI_FIRST_SEED");
        const char* seeds = std::getenv("VQ_UI_SEEDS");
        std::exit(searchCorpus(folder, first ? std::strtoull(first, nullptr, 10) : 1,
                               seeds ? std::strtoull(seeds, nullptr, 10) : 200));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::lifetime::reset();
    vqtest::PlayWorld world(kWorldSeed);
    if (!world.ready()) {
        std::fprintf(stderr, "fuzz_ui: the world did not stand: %s\n", world.setupError().c_str());
        std::abort();
    }
    vqtest::Monkey monkey(world);
    const std::string broken = monkey.play(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "fuzz_ui: %s\nThe events:\n%s", broken.c_str(), monkey.story().c_str());
        std::abort();
    }
    return 0;
}
