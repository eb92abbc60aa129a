#pragma once
// The battle's random generator: the POSIX 48-bit linear congruential generator (srand48,
// lrand48, drand48, mrand48), bit for bit, without the C library's global state. One generator for
// the whole battle, main thread only. Seeding from the clock goes through an injectable clock so
// tests fix the seed.

#include <cstdint>

namespace Rand48 {

// Returns the current time in whole seconds.
using ClockFn = long long (*)();

// Seeds as srand48: the high 32 bits of the state are the seed's low 32 bits, the low 16 bits are
// 0x330E.
void srand48(long seed);
// Seeds from the clock (srand48 of the current time in seconds).
void seedWithClock();
// Non-negative 31-bit value, as lrand48.
long lrand48();
// Signed 32-bit value, as mrand48.
long mrand48();
// Uniform in [0, 1), as drand48.
double drand48();

// The clock seedWithClock reads; null restores the system clock.
void setClock(ClockFn clock);
long long now();

// The 48-bit state, for tests.
uint64_t state();

}  // namespace Rand48
