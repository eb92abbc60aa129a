// The ready countdown called every 0.6 s as the battle scenes do, and the skill-message box.

#include <gtest/gtest.h>

#include <algorithm>

#include "HudKit.h"
#include "battle/hud/PlayReadyAni.h"
#include "battle/hud/skillMessage.h"
#include "engine/LabelTTF.h"

using namespace engine;
using hudtest::HudFixture;

// Moves two HUD pieces along a stepped clock and checks what they show at chosen moments. The
// countdown goes forward only when playAnimation is called, so the test pairs each call with 0.6 s
// of advanced time, as the scene would. The message box runs by itself once a text is pushed; its
// tests push, advance, then compare label positions, visibility, the list of active lines and the
// moving flag.
TEST(ReadyCountdown, StepsEverySixTenthsWithTheirSoundsAndLeaves) {
    HudFixture f;
    PlayReadyAni* ready = PlayReadyAni::getInstance();
    ready->createReady(f.root, Point(360.f, 990.f));
    Node* box = f.root->getChildByTag(PlayReadyAni::kContainerTag);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), PlayReadyAni::kContainerZ);
    // Listed in playing order, so tags[step] is the picture of that step, and 305 belongs to the
    // last one.
    const int tags[] = {304, 303, 302, 301, 305};
    for (int tag : tags) {
        ASSERT_NE(box->getChildByTag(tag), nullptr) << tag;
        EXPECT_FALSE(box->getChildByTag(tag)->isVisible());
    }

    // Each call (every 0.6 s) plays the step the counter names.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        ready->playAnimation();
        EXPECT_EQ(ready->getAniNumber(), step + 1);
        EXPECT_EQ(HudFixture::played(85 + step), 1);
        if (step < 4) {
            Node* image = box->getChildByTag(tags[step]);
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(image->isVisible());
            EXPECT_FLOAT_EQ(image->getScale(), 3.f);
            image->retain();  // looked at after the countdown drops it
            f.h.advance(0.35f);
            EXPECT_FLOAT_EQ(image->getScale(), 1.f);
            EXPECT_EQ(box->getChildByTag(tags[step]), step == 3 ? nullptr : image)
                << "the 1 goes at once, the others after their hold";
            // 0.35 s and 0.25 s make up the 0.6 s of one step, so a picture has to be gone before
            // the next call.
            f.h.advance(0.25f);
            EXPECT_EQ(box->getChildByTag(tags[step]), nullptr);
            image->release();
        } else {
            f.h.advance(0.35f);
            EXPECT_NE(f.root->getChildByTag(PlayReadyAni::kContainerTag), nullptr);
            f.h.advance(0.3f);
            EXPECT_EQ(f.root->getChildByTag(PlayReadyAni::kContainerTag), nullptr) << "the container goes";
        }
    }
    // The sixth call finds the container already removed and may only raise the counter.
    ready->playAnimation();
    EXPECT_EQ(ready->getAniNumber(), 6) << "the scene waits for 6, 3.6 s after the start";
    EXPECT_EQ(HudFixture::played(89), 1) << "nothing plays after Start";
}

TEST(SkillMessage, LinesSlideInPushUpAndAtMostThreeShow) {
    HudFixture f;
    skillMessage* box = skillMessage::create();
    ASSERT_NE(box, nullptr);
    f.root->addChild(box);
    for (int i = 0; i < skillMessage::kLines; ++i) {
        ASSERT_NE(box->getLine(i), nullptr);
        ASSERT_EQ(box->getLine(i)->getChildrenCount(), 1u) << "each line carries its background";
        EXPECT_EQ(box->getLinePosition(i), Point(0.f, 20.f * static_cast<float>(i)));
    }

    box->pushMessage("Fire");
    LabelTTF* first = box->getLine(0);
    EXPECT_TRUE(box->isMoving());
    EXPECT_EQ(first->getPosition(), Point(-500.f, 0.f)) << "slides in from the left";
    f.h.advance(0.61f);
    EXPECT_EQ(first->getPosition(), Point(0.f, 0.f));
    f.h.advance(0.1f);
    EXPECT_FALSE(box->isMoving());
    // At 3.91 s after the push the text is still visible; by 4.26 s it has left both the screen
    // and the active list.
    f.h.advance(3.2f);
    EXPECT_TRUE(first->isVisible()) << "still fading";
    f.h.advance(0.35f);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(box->getActiveLines().empty());

    // Three more: the oldest ends on line 2; a fourth pushes a line to line 3, where it goes.
    for (const char* text : {"A", "B", "C"}) {
        box->pushMessage(text);
        f.h.advance(0.75f);
        EXPECT_FALSE(box->isMoving());
    }
    // The list runs from oldest to newest. A was lifted by B and by C, 2 x 20 = 40.
    ASSERT_EQ(box->getActiveLines().size(), 3u);
    EXPECT_EQ(box->getActiveLines()[0]->getString(), "A");
    EXPECT_EQ(box->getActiveLines()[0]->getPosition(), Point(0.f, 40.f));
    box->pushMessage("D");
    f.h.advance(0.45f);
    int shown = 0;
    for (int i = 0; i < skillMessage::kLines; ++i) shown += box->getLine(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(box->getActiveLines().size(), 3u);
    EXPECT_EQ(box->getActiveLines().back()->getString(), "D");
}

TEST(SkillMessage, AReusedLineLeavesTheListFirstAndNothingStaysMoving) {
    HudFixture f;
    skillMessage* box = skillMessage::create();
    ASSERT_NE(box, nullptr);
    f.root->addChild(box);
    // Five texts in a row, faster than the lines move: every label is in use, label 0 is reused.
    for (const char* text : {"1", "2", "3", "4", "5"}) box->pushMessage(text);
    EXPECT_EQ(box->getLine(0)->getString(), "5");
    // Label 0 carries tag 0, so counting zeros would reveal an entry left over from text 1 once
    // the label holds text 5.
    std::vector<int> tags;
    for (const LabelTTF* l : box->getActiveLines()) tags.push_back(l->getTag());
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 0), 1) << "label 0 once in the list";
    EXPECT_EQ(box->getActiveLines().back(), box->getLine(0));
    // An undisturbed slide is over by 0.71 s, so 1 s is enough for the last one to end.
    f.h.advance(1.f);
    EXPECT_FALSE(box->isMoving()) << "moves cut short do not count as moving";
    f.h.advance(5.f);
    EXPECT_TRUE(box->getActiveLines().empty());

    box->removeFromParentAndCleanup(true);
}
