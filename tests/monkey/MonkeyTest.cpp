// The monkey plays the whole client from a logged-in development account in the lobby: taps,
// drags, back keys, frames and every kind of reply outcome in an order the seed gives. Each seed is
// a test case of its own (a process of its own); a broken invariant fails it with the events that
// led there, in words.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

#include "support/Monkey.h"
#include "support/PlayWorld.h"

namespace {

constexpr size_t kEvents = 3000;

std::vector<uint8_t> eventsOf(uint64_t seed) {
    std::mt19937_64 gen(seed);
    std::vector<uint8_t> bytes(kEvents * 3);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
    return bytes;
}

void playSeed(uint64_t seed) {
    vqtest::PlayWorld world(seed);
    ASSERT_TRUE(world.ready()) << world.setupError();
    vqtest::Monkey monkey(world);
    const std::vector<uint8_t> events = eventsOf(seed);
    const std::string broken = monkey.play(events.data(), events.size());
    EXPECT_EQ(broken, "") << monkey.story();
    if (std::getenv("VQ_MONKEY_STORY")) std::cout << monkey.story();
}

class MonkeySeed : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MonkeySeed, KeepsEveryInvariant) { playSeed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));
// Seeds that once broke an invariant, kept as they were found. 607: the exit dialog's OK with a
// request out, then that request dropped; the app's end took the resend popup's screen away, and the
// monkey went on checking screens of an app that had ended.
INSTANTIATE_TEST_SUITE_P(Findings, MonkeySeed, ::testing::Values(607));

// More seeds by hand: VQ_MONKEY_SEED=<n> test_monkey --gtest_filter=MonkeyByHand.*
TEST(MonkeyByHand, SeedOfTheEnvironment) {
    const char* seed = std::getenv("VQ_MONKEY_SEED");
    if (!seed) GTEST_SKIP() << "VQ_MONKEY_SEED is not set";
    playSeed(std::strtoull(seed, nullptr, 10));
}

}  // namespace
