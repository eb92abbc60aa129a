#pragma once
// Range checks and saturating arithmetic for numbers the server hands over. Sums of balances,
// rewards and HP are formed in 64 bits and held to the field's range, so a huge reply value can
// neither wrap a balance nor index past a table.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace bounded {

inline constexpr int kIntMax = std::numeric_limits<int>::max();
inline constexpr int kIntMin = std::numeric_limits<int>::min();

// The highest stage index (the last stage of the third difficulty); a difficulty has 120 stages.
inline constexpr int kMaxStage = 2120;
inline constexpr int kStagesPerDifficulty = 120;
// Soul types of the soul dungeon, 0..7.
inline constexpr int kMaxSoulType = 7;
// The gold event rate a battle uses when the reply gives none that is usable.
inline constexpr double kPlainGoldRate = 1.0;
inline constexpr double kMaxGoldRate = 100.0;

inline int clampInt(int64_t v, int lo = kIntMin, int hi = kIntMax) {
    return static_cast<int>(std::clamp<int64_t>(v, lo, hi));
}

// a + b held to lo..hi (balances and rewards: 0..kIntMax).
inline int addClamped(int a, int64_t b, int lo = 0, int hi = kIntMax) {
    // Both operands fit in 33 bits, so the 64-bit sum cannot wrap.
    b = std::clamp<int64_t>(b, -int64_t{1} << 32, int64_t{1} << 32);
    return clampInt(static_cast<int64_t>(a) + b, lo, hi);
}

// a stage index the world map can show: 0..2120, at most 120 stages into its difficulty.
inline bool isStage(int64_t s) { return s >= 0 && s <= kMaxStage && s % 1000 <= kStagesPerDifficulty; }

inline bool isSoulType(int64_t t) { return t >= 0 && t <= kMaxSoulType; }

inline bool isGoldRate(double r) { return std::isfinite(r) && r >= 0.0 && r <= kMaxGoldRate; }

// gold x rate in 0..kIntMax whatever the rate (a rate without a value gives no gold).
inline int goldTimesRate(int gold, double rate) {
    const double v = static_cast<double>(gold) * rate;
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= static_cast<double>(kIntMax)) return kIntMax;
    return static_cast<int>(v);
}

// p + 1 for an index the server gives; the largest int stays as it is instead of wrapping.
inline int nextIndex(int p) { return p < kIntMax ? p + 1 : p; }

}  // namespace bounded
