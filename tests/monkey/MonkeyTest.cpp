// The monkey plays the whole client from a logged-in development account in the lobby: taps,
// drags, back keys, frames and every kind of reply outcome in an order the seed gives. Each seed is
// a test case of its own (a process of its own); a broken invariant fails it with the events that
// led there, in words.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

void playEvents(uint64_t worldSeed, const std::vector<uint8_t>& events) {
    vqtest::PlayWorld world(worldSeed);
    ASSERT_TRUE(world.ready()) << world.setupError();
    vqtest::Monkey monkey(world);
    const std::string broken = monkey.play(events.data(), events.size());
    EXPECT_EQ(broken, "") << monkey.story();
    if (std::getenv("VQ_MONKEY_STORY")) std::cout << monkey.story();
}

void playSeed(uint64_t seed) { playEvents(seed, eventsOf(seed)); }

class MonkeySeed : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MonkeySeed, KeepsEveryInvariant) { playSeed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));
// Seeds that once broke an invariant, kept as they were found. 607: the exit dialog's OK with a
// request out, then that request dropped; the app's end took the resend popup's screen away, and the
// monkey went on checking screens of an app that had ended.
INSTANTIATE_TEST_SUITE_P(Findings, MonkeySeed, ::testing::Values(607));

// Event streams the fuzz target found, kept as files in its world. pause-lobby: a stage started from
// the helper choice, then the exit sequence took the pause popup's continue button for its lobby
// button, as the development texts had neither caption. credits-exit: the options' credits, which
// leave on a touch and never on the back key, stood through an exit sequence of back keys.
class MonkeyFinding : public ::testing::TestWithParam<const char*> {};

TEST_P(MonkeyFinding, KeepsEveryInvariant) {
    const std::string path = std::string(VQ_TEST_FIXTURES) + "/monkey/" + GetParam();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    playEvents(1, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, MonkeyFinding, ::testing::Values("pause-lobby.bin", "credits-exit.bin"));

// More seeds by hand: VQ_MONKEY_SEED=<n> test_monkey --gtest_filter=MonkeyByHand.*
TEST(MonkeyByHand, SeedOfTheEnvironment) {
    const char* seed = std::getenv("VQ_MONKEY_SEED");
    if (!seed) GTEST_SKIP() << "VQ_MONKEY_SEED is not set";
    playSeed(std::strtoull(seed, nullptr, 10));
}

// An event stream from a file, such as a fuzz target's input, in the fuzz target's world (its
// model seeded with 1): VQ_MONKEY_FILE=<path> test_monkey --gtest_filter=MonkeyByHand.*
TEST(MonkeyByHand, EventsOfAFile) {
    const char* path = std::getenv("VQ_MONKEY_FILE");
    if (!path) GTEST_SKIP() << "VQ_MONKEY_FILE is not set";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    playEvents(1, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace
