// The UI fuzz target's seed corpus reaches the places a player goes, and each of its inputs is
// named after a place it reaches: played here in the fuzz target's world, watched after every event.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/Monkey.h"
#include "support/PlayWorld.h"

namespace {

const std::string kCorpus = std::string(VQ_SOURCE_DIR) + "/fuzz/corpus-ui";

// Each bottom-menu tab, each shop sub-tab, each draw show and both kinds of fight.
const char* const kPlaces[] = {"tab-1",       "tab-2",     "tab-3",        "tab-4",     "tab-5",
                               "shop-0",      "shop-1",    "shop-2",       "shop-3",    "show-hero",
                               "show-eleven", "show-item", "battle-stage", "battle-pvp"};

std::vector<std::string> corpusInputs() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
        if (entry.is_regular_file()) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(UiCorpus, HoldsAnInputForEveryPlace) {
    const std::vector<std::string> inputs = corpusInputs();
    for (const char* place : kPlaces)
        EXPECT_TRUE(std::count(inputs.begin(), inputs.end(), place)) << "no input named " << place;
}

class UiCorpusInput : public ::testing::TestWithParam<std::string> {};

TEST_P(UiCorpusInput, ReachesThePlaceItIsNamedAfterAndKeepsEveryInvariant) {
    std::ifstream in(kCorpus + "/" + GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<uint8_t> events{std::istreambuf_iterator<char>(in), {}};
    vqtest::PlayWorld world(1);  // the fuzz target's model seed
    ASSERT_TRUE(world.ready()) << world.setupError();
    vqtest::Monkey monkey(world);
    std::set<std::string> reached;
    monkey.setAfterEvent([&](size_t) {
        for (const std::string& place : vqtest::placesOnScreen()) reached.insert(place);
    });
    EXPECT_EQ(monkey.play(events.data(), events.size()), "") << monkey.story();
    EXPECT_TRUE(reached.count(GetParam())) << monkey.story();
}

INSTANTIATE_TEST_SUITE_P(Inputs, UiCorpusInput, ::testing::ValuesIn(corpusInputs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
