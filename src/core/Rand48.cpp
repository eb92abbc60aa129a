// The POSIX 48-bit generator: X(n+1) = (a X(n) + c) mod 2^48 with a = 0x5DEECE66D, c = 0xB.

#include "core/Rand48.h"

#include <ctime>

#include "engine/Lifetime.h"

namespace {

constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;

// srand48(0)'s state until something seeds.
engine::Resettable<uint64_t> g_state{0x330E};

long long systemClock() { return static_cast<long long>(std::time(nullptr)); }
engine::Resettable<Rand48::ClockFn> g_clock{systemClock};

// Unsigned overflow is harmless here: wrapping at 64 bits leaves the low 48 bits, which the mask
// keeps, correct.
uint64_t step() {
    *g_state = (kMultiplier * *g_state + kIncrement) & kMask;
    return *g_state;
}

}  // namespace

namespace Rand48 {

// Going through uint32_t stops a negative seed from spreading sign bits above bit 47; seed 1 gives
// 0x1330E.
void srand48(long seed) { *g_state = (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330E; }

void seedWithClock() { srand48(static_cast<long>(now())); }

// Of 48 bits the shift keeps the top 31, so the result is never negative.
long lrand48() { return static_cast<long>(step() >> 17); }

long mrand48() { return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(step() >> 16))); }

// A double holds any 48-bit state exactly, so the largest quotient stays below 1.
double drand48() { return static_cast<double>(step()) / static_cast<double>(1ULL << 48); }

void setClock(ClockFn clock) { *g_clock = clock ? clock : systemClock; }

long long now() { return (*g_clock)(); }

uint64_t state() { return *g_state; }

}  // namespace Rand48
