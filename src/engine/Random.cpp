#include "engine/Random.h"

namespace engine {

// SplitMix64: one add and a mix per number, every seed (0 included) gives a full-period sequence.
uint64_t Random::next64() {
    state_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint32_t Random::nextBelow(uint32_t n) {
    if (n == 0) return 0;
    // Reject the top partial range so every value is equally likely.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    uint32_t v;
    do v = next32();
    while (v >= limit);
    return v % n;
}

Random& Random::shared() {
    static Random* instance = new Random();
    return *instance;
}

}  // namespace engine
