#pragma once
// The engine's own random numbers (particles, random picks). Never rand, srand48 or lrand48: those
// belong to the battle rules, whose sequence must not shift when an effect plays. A generator is a
// plain value; the same seed gives the same numbers on every machine.

#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x5eed0f00d1234567ull;

    explicit Random(uint64_t seed = kDefaultSeed) : state_(seed) {}
    void seed(uint64_t seed) { state_ = seed; }

    uint64_t next64();
    uint32_t next32() { return static_cast<uint32_t>(next64() >> 32); }
    // [0, 1), 24 bits, exact in float.
    float nextFloat() { return static_cast<float>(next32() >> 8) * (1.f / 16777216.f); }
    // [-1, 1).
    float nextMinus1To1() { return nextFloat() * 2.f - 1.f; }
    // [0, n) without modulo bias; 0 when n is 0.
    uint32_t nextBelow(uint32_t n);

    // The generator for engine-wide picks that need no seed of their own.
    static Random& shared();

private:
    uint64_t state_;
};

}  // namespace engine
