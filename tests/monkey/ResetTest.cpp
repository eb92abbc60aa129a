// One process, many runs: a reset of the process state between two plays of one event stream makes
// the second play the first again, event for event, and leaves nothing of the first behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "engine/Director.h"
#include "engine/Lifetime.h"
#include "engine/Ref.h"
#include "net/HttpMgr.h"
#include "support/EngineHarness.h"
#include "support/Monkey.h"
#include "support/PlayWorld.h"

namespace {

struct Play {
    std::string broken;
    std::string story;
    double seconds = 0;
    unsigned long long frames = 0;
};

Play playOnce(uint64_t seed, const std::vector<uint8_t>& events) {
    Play out;
    // What the last world's teardown made again goes too: both plays start from nothing.
    engine::lifetime::reset();
    vqtest::PlayWorld world(seed);
    EXPECT_TRUE(world.ready()) << world.setupError();
    if (!world.ready()) return out;
    vqtest::Monkey monkey(world);
    out.broken = monkey.play(events.data(), events.size());
    out.story = monkey.story();
    out.seconds = vqtest::EngineHarness::simulatedSeconds();
    out.frames = engine::Director::getInstance()->getFrameIndex();
    return out;  // the world's end resets the process state
}

std::vector<uint8_t> streamOf(const std::string& name) {
    std::ifstream in(std::string(VQ_SOURCE_DIR) + "/fuzz/corpus-ui/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Streams of the UI fuzz target's corpus: a stage battle (board, creatures, skills and the end
// request), a PvP fight to its time-out (the creatures' own AI), the hero and eleven-card draw
// shows and the shop's gold tab, each played twice in this process.
class RunTwice : public ::testing::TestWithParam<const char*> {};

TEST_P(RunTwice, SameStreamSameTrace) {
    const std::vector<uint8_t> events = streamOf(GetParam());
    ASSERT_FALSE(events.empty()) << GetParam();
    const Play first = playOnce(1, events);
    ASSERT_FALSE(first.story.empty());
    if (std::string(GetParam()) == "battle-stage") {
        EXPECT_NE(first.story.find("accepted \"gamestart\""), std::string::npos) << first.story;
    }
    EXPECT_EQ(first.broken, "") << first.story;
    const Play second = playOnce(1, events);
    EXPECT_EQ(second.broken, first.broken);
    EXPECT_EQ(second.story, first.story);
    EXPECT_EQ(second.seconds, first.seconds);
    EXPECT_EQ(second.frames, first.frames);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RunTwice,
                         ::testing::Values("battle-stage", "battle-pvp", "show-hero", "show-eleven",
                                           "shop-3"));

// What the registry ends is made anew: a fresh instance, the counters and clocks at their start,
// and nothing left in the autorelease pool.
TEST(Reset, MakesEveryInstanceAnewWithItsCountersAtTheStart) {
    GameDataMgr::getInstance()->m_strBattleEndTag = "gameend";
    HttpMgr::getInstance();
    Rand48::srand48(99);
    Rand48::lrand48();
    int firstDraw = 0;
    const uint64_t fresh = [&] {
        engine::lifetime::reset();
        const uint64_t state = Rand48::state();
        firstDraw = std::rand();
        return state;
    }();
    EXPECT_EQ(GameDataMgr::getInstance()->m_strBattleEndTag, "");
    {
        vqtest::EngineHarness h;
        h.advance(2.f);
        EXPECT_GT(vqtest::EngineHarness::simulatedSeconds(), 1.9);
        engine::lifetime::reset();
    }
    EXPECT_EQ(vqtest::EngineHarness::simulatedSeconds(), 0.0);
    EXPECT_EQ(vqtest::EngineHarness::epochClock(), vqtest::EngineHarness::kEpoch);
    EXPECT_EQ(engine::Director::getInstance()->getFrameIndex(), 0u);
    EXPECT_EQ(Rand48::state(), fresh);
    // The C generator the login mask draws from starts over too.
    EXPECT_EQ(std::rand(), firstDraw);
    engine::lifetime::reset();
    EXPECT_EQ(engine::AutoreleasePool::getInstance()->size(), 0u);
    EXPECT_EQ(engine::lifetime::joined(), 0u);
}

}  // namespace
