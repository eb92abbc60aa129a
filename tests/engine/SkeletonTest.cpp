// Skeletal-animation nodes: JSON skeletons and manifest placeholders, refusal of bad files, and
// track playback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/SkeletonAnimation.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Each line holds a path, a type and its attributes, parted by tabs. The first skeleton gives
// durations and a size, and no_times.json gives names alone. The last three entries are there to
// be refused: a duration that is not a number, an unknown attribute key, and a path listed under
// another type.
const char* kManifest =
    "Images/lobby_ui/top/common_icon_gold.json\tskeleton\tanims=idle_animation:1.0,spin:0.8 size=200x300\n"
    "Images/lobby_ui/top/common_icon_gold.atlas\tatlas\t-\n"
    "Images/no_times.json\tskeleton\tanims=a,b\n"
    "Images/bad_shape.json\tskeleton\tanims=idle:fast\n"
    "Images/bad_key.json\tskeleton\tanims=idle:1 colour=red\n"
    "Images/not_a_skeleton.json\timage\t10x10\n";

}  // namespace

// No skeleton file is written here, so everything the node reports comes from the manifest line.
TEST(SkeletonAnimation, PlaceholderReportsItsAnimations) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, kManifest));
    SkeletonAnimation* s = SkeletonAnimation::createWithFile(
        "Images/lobby_ui/top/common_icon_gold.json", "Images/lobby_ui/top/common_icon_gold.atlas", 0.6f);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_STREQ(s->getTypeName(), "SkeletonAnimation");
    EXPECT_EQ(s->getAnimationNames(), (std::vector<std::string>{"idle_animation", "spin"}));
    EXPECT_FLOAT_EQ(s->getAnimationDuration("spin"), 0.8f);
    // An unknown name gives -1, which keeps it apart from a real animation of length 0.
    EXPECT_EQ(s->getAnimationDuration("walk"), -1.f);
    EXPECT_EQ(s->getSkeletonSize(), Size(200, 300));
    // The skeleton size stays unscaled, while the content size has the scale of 0.6 applied: 200 x
    // 0.6 = 120 and 300 x 0.6 = 180.
    EXPECT_FLOAT_EQ(s->getContentSize().width, 120.f);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 180.f);

    SkeletonAnimation* untimed = SkeletonAnimation::createWithFile(
        "Images/no_times.json", "Images/lobby_ui/top/common_icon_gold.atlas");
    ASSERT_NE(untimed, nullptr);
    // A name listed without a duration counts as one second long.
    EXPECT_FLOAT_EQ(untimed->getAnimationDuration("b"), 1.f);
}

// With the real file present the node is no placeholder. Names keep an unsorted order, and a
// duration is the time of the latest key found in the animation, events included. An animation
// without a later key has length 0 and is still valid.
TEST(SkeletonAnimation, ReadsAJsonSkeletonsAnimationsAndDurations) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("anims/hero.json", "anims/hero.atlas");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getAnimationNames(), (std::vector<std::string>{"idle_animation", "attack", "pose"}));
    EXPECT_FLOAT_EQ(s->getAnimationDuration("idle_animation"), 1.2f);  // latest bone key
    EXPECT_FLOAT_EQ(s->getAnimationDuration("attack"), 0.65f);         // an event after the slot keys
    EXPECT_EQ(s->getAnimationDuration("pose"), 0.f);
    EXPECT_EQ(s->getSkeletonSize(), Size(180.5f, 240));
    EXPECT_EQ(s->getSkeletonPath(), "anims/hero.json");
    EXPECT_EQ(s->getAtlasPath(), "anims/hero.atlas");
}

TEST(SkeletonAnimation, RefusesCorruptMissingAndUnlistedFiles) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    ASSERT_TRUE(vqtest::writeManifest(h, kManifest));
    std::string deep;
    // One hundred thousand open brackets would exhaust the stack of a parser that calls itself for
    // each level. The refusal has to come back as a null pointer, not as a crash.
    for (int i = 0; i < 100000; ++i) deep += '[';
    struct Case {
        const char* what;
        std::string json;
    } cases[] = {
        {"empty", ""},
        {"not json", "skeleton: yes"},
        {"truncated", R"({"bones":[{"name":"root"}],"animations":{"idle":{"bones":{)"},
        {"trailing garbage", R"({"bones":[]} extra)"},
        {"an array", "[]"},
        {"no bones", R"({"animations":{}})"},
        {"bones not a list", R"({"bones":{}})"},
        {"animations not an object", R"({"bones":[],"animations":[]})"},
        {"an animation not an object", R"({"bones":[],"animations":{"idle":3}})"},
        {"negative time", R"({"bones":[],"animations":{"idle":{"events":[{"time":-1}]}}})"},
        {"deep nesting", R"({"bones":)" + deep},
    };
    // Each case is written to its own path and paired with a good atlas, so only the JSON can be
    // the reason for the refusal.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = "anims/bad" + std::to_string(i) + ".json";
        ASSERT_TRUE(vqtest::writeAsset(h, path, cases[i].json));
        EXPECT_EQ(SkeletonAnimation::createWithFile(path, "anims/hero.atlas"), nullptr) << cases[i].what;
    }
    // The explicit length of 6 keeps the zero byte and the byte after it. Without it the string
    // would end after "page" and the atlas would look like text.
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/binary.atlas", std::string("page\0\x01", 6)));
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/empty.atlas", ""));
    // Each row spoils one thing, the skeleton, the atlas or the scale, and leaves the others
    // usable. A scale has to be above zero.
    struct Pair {
        const char* skeleton;
        const char* atlas;
        float scale;
    } refused[] = {
        {"anims/hero.json", "anims/missing.atlas", 1.f},  // atlas neither there nor listed
        {"anims/hero.json", "anims/binary.atlas", 1.f},
        {"anims/hero.json", "anims/empty.atlas", 1.f},
        {"anims/hero.json", "", 1.f},
        {"anims/unlisted.json", "anims/hero.atlas", 1.f},
        {"Images/bad_shape.json", "anims/hero.atlas", 1.f},
        {"Images/bad_key.json", "anims/hero.atlas", 1.f},
        {"Images/not_a_skeleton.json", "anims/hero.atlas", 1.f},  // listed as something else
        {"anims/hero.json", "anims/hero.atlas", 0.f},
        {"anims/hero.json", "anims/hero.atlas", -1.f},
    };
    for (const Pair& p : refused)
        EXPECT_EQ(SkeletonAnimation::createWithFile(p.skeleton, p.atlas, p.scale), nullptr)
            << p.skeleton << " / " << p.atlas << " x" << p.scale;
    // The same good pair loads at scale 0.5, which shows that the rows above failed because of
    // what they changed.
    EXPECT_NE(SkeletonAnimation::createWithFile("anims/hero.json", "anims/hero.atlas", 0.5f), nullptr);

    // Well-formed but hostile: deep nesting inside an animation is walked without recursion.
    std::string balanced = R"({"bones":[],"animations":{"idle":{"x":)";
    for (int i = 0; i < 100000; ++i) balanced += '[';
    // The only time key sits under 100000 lists inside a key named "x", and it still sets the
    // duration. The search for the latest time therefore goes through the whole value and does not
    // depend on known timeline names.
    balanced += R"({"time":2.5})";
    for (int i = 0; i < 100000; ++i) balanced += ']';
    // Closes the animation, the animations object and the root, in that order.
    balanced += "}}}";
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/deep.json", balanced));
    SkeletonAnimation* deepOne = SkeletonAnimation::createWithFile("anims/deep.json", "anims/hero.atlas");
    ASSERT_NE(deepOne, nullptr);
    EXPECT_FLOAT_EQ(deepOne->getAnimationDuration("idle"), 2.5f);
}

// Follows several tracks through one clock. The manifest makes idle_animation 1.0 s and spin 0.8 s
// long, and all the expected times below follow from those two lengths.
TEST(SkeletonAnimation, TracksPlayLoopAndQueue) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, kManifest));
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("Images/lobby_ui/top/common_icon_gold.json",
                                                             "Images/lobby_ui/top/common_icon_gold.atlas");
    ASSERT_NE(s, nullptr);
    // From here time moves only through the update() calls, so each expected time can be added up
    // by hand.
    s->setAutoUpdate(false);
    EXPECT_EQ(s->getCurrentAnimationName(), "");
    EXPECT_FALSE(s->setAnimation(0, "walk", true));
    EXPECT_FALSE(s->setAnimation(-1, "spin", true));
    // Valid tracks run from 0 to kMaxTracks - 1, so the constant itself is already out of range.
    EXPECT_FALSE(s->setAnimation(SkeletonAnimation::kMaxTracks, "spin", true));

    ASSERT_TRUE(s->setAnimation(0, "idle_animation", true));
    s->update(2.25f);
    EXPECT_EQ(s->getCurrentAnimationName(0), "idle_animation");
    // 2.25 s over a loop of 1.0 s is two full loops and 0.25 s into the third. A looping track
    // never counts as complete.
    EXPECT_FLOAT_EQ(s->getCurrentTime(0), 0.25f);
    EXPECT_EQ(s->getCompletedLoops(0), 2u);
    EXPECT_FALSE(s->isComplete(0));

    // A one-shot on another track stays on its end; the first track goes on.
    ASSERT_TRUE(s->setAnimation(1, "spin", false));
    // Track 1 passes its end at 0.8 and is held there. Track 0 goes from 2.25 to 3.25 in total,
    // which is again 0.25 into a loop.
    s->update(1.f);
    EXPECT_TRUE(s->isComplete(1));
    EXPECT_FLOAT_EQ(s->getCurrentTime(1), 0.8f);
    EXPECT_FLOAT_EQ(s->getCurrentTime(0), 0.25f);

    // Queued behind a one-shot: starts when it has run through; behind a loop: after the delay.
    ASSERT_TRUE(s->setAnimation(2, "spin", false));
    ASSERT_TRUE(s->addAnimation(2, "idle_animation", true));
    ASSERT_TRUE(s->addAnimation(3, "spin", false, 5.f));  // empty track: starts now
    EXPECT_EQ(s->getCurrentAnimationName(3), "spin");
    EXPECT_EQ(s->getQueuedCount(2), 1u);
    s->update(0.5f);
    EXPECT_EQ(s->getCurrentAnimationName(2), "spin");
    // The one-shot reaches 1.0 s, 0.2 s past its end at 0.8, so the queued animation begins 0.2 s
    // in.
    s->update(0.5f);
    EXPECT_EQ(s->getCurrentAnimationName(2), "idle_animation");
    EXPECT_NEAR(s->getCurrentTime(2), 0.2f, 1e-5);  // the time past the one-shot's end carries over
    // The delay counts from the start of the looping animation, not from this call. The loop is
    // already at 0.2, so 0.25 more gives 0.45, still short of 0.5, and another 0.1 gives 0.55 and
    // starts spin.
    ASSERT_TRUE(s->addAnimation(2, "spin", false, 0.5f));
    s->update(0.25f);
    EXPECT_EQ(s->getCurrentAnimationName(2), "idle_animation");
    s->update(0.1f);
    EXPECT_EQ(s->getCurrentAnimationName(2), "spin");

    // Setting a track drops its queue; time scale and clearing.
    ASSERT_TRUE(s->addAnimation(2, "idle_animation", true));
    ASSERT_TRUE(s->setAnimation(2, "idle_animation", false));
    EXPECT_EQ(s->getQueuedCount(2), 0u);
    s->setTimeScale(2.f);
    // A time scale of 2 turns the step of 0.25 s into 0.5 s of animation time.
    s->update(0.25f);
    EXPECT_FLOAT_EQ(s->getCurrentTime(2), 0.5f);
    s->clearTrack(2);
    EXPECT_EQ(s->getCurrentAnimationName(2), "");
    s->clearTracks();
    EXPECT_EQ(s->getCurrentAnimationName(0), "");
    // An unknown name is refused even on an empty track, where a known one would start at once.
    EXPECT_FALSE(s->addAnimation(0, "nothing", true));
}

// Two equal nodes run in the same layer, and only the one with automatic updates may advance.
TEST(SkeletonAnimation, UpdatesItselfWhileRunningUnlessTurnedOff) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, kManifest));
    Layer* layer = Layer::create();
    SkeletonAnimation* automatic = SkeletonAnimation::createWithFile(
        "Images/lobby_ui/top/common_icon_gold.json", "Images/lobby_ui/top/common_icon_gold.atlas");
    SkeletonAnimation* manual = SkeletonAnimation::createWithFile(
        "Images/lobby_ui/top/common_icon_gold.json", "Images/lobby_ui/top/common_icon_gold.atlas");
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(manual, nullptr);
    manual->setAutoUpdate(false);
    automatic->setAnimation(0, "idle_animation", true);
    manual->setAnimation(0, "idle_animation", true);
    layer->addChild(automatic);
    layer->addChild(manual);
    h.runLayer(layer);
    h.frames(30);
    // Thirty frames are half a second. The tolerance of 0.02 is a little more than one frame of
    // 1/60 s, so it does not matter whether the first frame already counts.
    EXPECT_NEAR(automatic->getTrackTime(0), 0.5f, 0.02f);
    EXPECT_EQ(manual->getTrackTime(0), 0.f);
    h.director()->pause();  // the battle's pause freezes it
    h.frames(30);
    EXPECT_NEAR(automatic->getTrackTime(0), 0.5f, 0.02f);
}

TEST(SkeletonAnimation, CrossFadesAreRecordedPerDirection) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, kManifest));
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("Images/lobby_ui/top/common_icon_gold.json",
                                                             "Images/lobby_ui/top/common_icon_gold.atlas");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->setMix("idle_animation", "spin", 0.3f));
    EXPECT_FLOAT_EQ(s->getMix("idle_animation", "spin"), 0.3f);
    EXPECT_FLOAT_EQ(s->getMix("spin", "idle_animation"), 0.f);  // each direction on its own
    EXPECT_FALSE(s->setMix("idle_animation", "walk", 0.3f));    // unknown name
    // A negative fade time is accepted and stored as 0, unlike an unknown name, which makes the
    // call fail.
    EXPECT_TRUE(s->setMix("spin", "idle_animation", -1.f));
    EXPECT_FLOAT_EQ(s->getMix("spin", "idle_animation"), 0.f);
    // Headless nothing blends: the new animation plays at once.
    ASSERT_TRUE(s->setAnimation(0, "idle_animation", true));
    ASSERT_TRUE(s->setAnimation(0, "spin", false));
    EXPECT_EQ(s->getCurrentAnimationName(), "spin");
}
