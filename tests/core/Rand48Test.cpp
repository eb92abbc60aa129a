// The battle's 48-bit generator against the C library's own draws.

#include <gtest/gtest.h>

#include <sstream>

#include "core/Rand48.h"
#include "support/Vectors.h"

namespace {
long long fixedClock() { return 12345; }
}  // namespace

TEST(Rand48, MatchesTheLibraryDraws) {
    const auto rows = vqtest::readVectors("lrand48.tsv");
    ASSERT_GE(rows.size(), 5u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 2u);
        Rand48::srand48(static_cast<long>(std::stoll(row[0])));
        std::istringstream draws(row[1]);
        long expected;
        int n = 0;
        while (draws >> expected) {
            EXPECT_EQ(Rand48::lrand48(), expected) << "seed " << row[0] << " draw " << n;
            ++n;
        }
        // Guards against a short row: the loop compares just the numbers it can parse, so a
        // cut-off row would otherwise pass unnoticed.
        EXPECT_EQ(n, 12);
    }
}

TEST(Rand48, SeedsThroughTheInjectedClock) {
    Rand48::setClock(fixedClock);
    Rand48::seedWithClock();
    EXPECT_EQ(Rand48::lrand48(), 483889296);  // the draws of srand48(12345)
    EXPECT_EQ(Rand48::lrand48(), 1973930609);
    // Takes the fixed clock out again, as it is set through a static call and would outlast this
    // test. The check below tells the two clocks apart because fixedClock gives 12345.
    Rand48::setClock(nullptr);
    EXPECT_GT(Rand48::now(), 1700000000LL);  // the system clock again
}

TEST(Rand48, OtherDrawsShareTheState) {
    Rand48::srand48(1);
    const long first = Rand48::lrand48();
    Rand48::srand48(1);
    const long signedDraw = Rand48::mrand48();
    // The cast to uint32_t makes the shift bring in a zero even for a negative draw: -2 becomes
    // 4294967294, then 2147483647.
    EXPECT_EQ(static_cast<long>(static_cast<uint32_t>(signedDraw) >> 1),
              first);  // mrand48 keeps one more bit
    Rand48::srand48(1);
    const double real = Rand48::drand48();
    EXPECT_GE(real, 0.0);
    EXPECT_LT(real, 1.0);
    // Scaling by 2^31 and truncating leaves the top 31 of the 48 state bits, which are what
    // lrand48 returns.
    EXPECT_EQ(static_cast<long>(real * 2147483648.0), first);
    EXPECT_EQ(Rand48::state() >> 48, 0u);
}
