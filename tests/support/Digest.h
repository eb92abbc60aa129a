#pragma once
// The golden replays' digests: the 64-bit FNV-1a hash they are pinned with, and the check that a
// seeded scenario is a determinism check (a rerun in the same process repeats it, another seed
// changes its outcome, the pinned digest holds).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/EngineHarness.h"

namespace vqtest {

inline uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// What a replay left: the outcome lines (units' HP, score, gold, end body ...) and the rest (the
// board, the generator's state), which a seed may change alone.
struct Replay {
    std::string outcome;
    std::string rest;
};

// Plays from the harness epoch twice and from another epoch once.
inline void expectGoldenReplay(const std::function<Replay(long long epoch)>& play, uint64_t pinned) {
    const Replay first = play(EngineHarness::kEpoch);
    const Replay again = play(EngineHarness::kEpoch);
    EXPECT_EQ(again.outcome, first.outcome) << "a rerun in the same process";
    EXPECT_EQ(again.rest, first.rest);
    const Replay other = play(EngineHarness::kEpoch + 7919);
    EXPECT_NE(other.outcome, first.outcome) << "another seed reaches the outcome\n" << other.outcome;
    EXPECT_EQ(fnv1a(first.outcome + first.rest), pinned) << first.outcome << first.rest;
}

}  // namespace vqtest
