// The monkey plays the whole client from a logged-in development account in the lobby: taps,
// drags, back keys, frames and every kind of reply outcome in an order the seed gives. Each seed is
// a test case of its own (a process of its own); a broken invariant fails it with the events that
// led there, in words.

#include <gtest/gtest.h>

#include <cstdint>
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

class MonkeySeed : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MonkeySeed, KeepsEveryInvariant) {
    vqtest::PlayWorld world(GetParam());
    ASSERT_TRUE(world.ready()) << world.setupError();
    vqtest::Monkey monkey(world);
    const std::vector<uint8_t> events = eventsOf(GetParam());
    const std::string broken = monkey.play(events.data(), events.size());
    EXPECT_EQ(broken, "") << monkey.story();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

}  // namespace
