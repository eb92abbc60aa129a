/*
 * Checks how a slider turns touches and direct calls into a clamped value, and whom it tells about
 * it. The fixture lists three pictures in a manifest, builds the slider from them, registers an
 * options layer as its target and runs that layer. A touch sets the value from its place along the
 * track; the slider then resizes its progress sprite, moves the thumb and notifies its listeners
 * if the value changed. Further tests cover which touches it swallows, a target that removes the
 * slider while being notified, and creation without usable pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ControlSlider.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

class Options : public Layer {
public:
    static Options* create() {
        auto* o = new Options();
        o->init();
        o->autorelease();
        return o;
    }
    std::vector<float> values;
    std::vector<unsigned> events;
    ControlSlider* removeMe = nullptr;
    // Records each notification. When removeMe is set, it also unregisters itself and takes the
    // slider out of the tree, all while the slider is still notifying.
    void valueChanged(Ref* sender, unsigned event) {
        values.push_back(static_cast<ControlSlider*>(sender)->getValue());
        events.push_back(event);
        if (removeMe) {
            // Unregistering comes first because removeFromParent() may give up the last reference
            // to the slider. Clearing removeMe afterwards makes this happen once.
            removeMe->removeTargetWithActionForControlEvents(this, control_selector(Options::valueChanged),
                                                             kControlEventValueChanged);
            removeMe->removeFromParent();
            removeMe = nullptr;
        }
    }
};

// Counts the touches that reach a layer competing with the slider; a swallowed touch leaves the
// count at 0.
class Behind : public Layer {
public:
    static Behind* create() {
        auto* b = new Behind();
        b->init();
        b->setTouchEnabled(true);
        b->autorelease();
        return b;
    }
    int began = 0;
    void ccTouchesBegan(const TouchSet& t, Event*) override { began += static_cast<int>(t.size()); }
};

// Track 200 x 20 centred at (360, 640): it spans x 260..460, y 630..650; the thumb is 30 x 30.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manifest must be written before the slider is created, since create() returns null
        // when a picture cannot be found. Listing the sizes is enough, so no image files are
        // needed.
        FileUtils::getInstance()->writeStringToFile(h.tempDir() + "/assets/manifest.tsv",
                                                    "Images/option/option_sound_bar01.png\timage\t200x20\n"
                                                    "Images/option/option_sound_bar02.png\timage\t200x20\n"
                                                    "Images/option/option_bar.png\timage\t30x30\n");
        options = Options::create();
        slider =
            ControlSlider::create("Images/option/option_sound_bar01.png",
                                  "Images/option/option_sound_bar02.png", "Images/option/option_bar.png");
        ASSERT_NE(slider, nullptr);
        slider->setMinimumValue(0.f);
        slider->setMaximumValue(1.f);
        slider->setPosition(360, 640);
        // The target is registered after the range is set, so changes made by the setup do not
        // show up in the recorded values.
        slider->addTargetWithActionForControlEvents(options, control_selector(Options::valueChanged),
                                                    kControlEventValueChanged);
        options->addChild(slider);
        h.runLayer(options);
    }
    float progressWidth() const { return slider->getProgressSprite()->getContentSize().width; }

    EngineHarness h;
    Options* options = nullptr;
    ControlSlider* slider = nullptr;
};

}  // namespace

TEST_F(SliderTest, DragSetsTheValueFromTheFingersPlaceAlongTheTrack) {
    std::vector<float> viaFunction;
    slider->setValueChangedCallback([&](ControlSlider* s) { viaFunction.push_back(s->getValue()); });
    h.touchDown(Point(310, 640));  // a quarter along: the press itself moves the thumb there
    EXPECT_TRUE(slider->isSelected());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(progressWidth(), 50.f);
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 50.f);
    h.touchMove(Point(410, 700));  // the finger may leave the track once it holds the thumb
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    // Past either end the value stops at the limit: x 700 gives 1 and x 10 gives 0.
    h.touchMove(Point(700, 640));
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
    EXPECT_FLOAT_EQ(progressWidth(), 200.f);
    h.touchMove(Point(10, 640));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    EXPECT_FLOAT_EQ(progressWidth(), 0.f);
    h.touchUp(Point(10, 640));
    EXPECT_FALSE(slider->isSelected());
    // Four values for one press and three moves: lifting the finger where it already is reports
    // nothing. The target and the callback receive the same list.
    const std::vector<float> expected = {0.25f, 0.75f, 1.f, 0.f};
    EXPECT_EQ(options->values, expected);
    EXPECT_EQ(viaFunction, expected);
    for (unsigned e : options->events) EXPECT_EQ(e, static_cast<unsigned>(kControlEventValueChanged));
}

TEST_F(SliderTest, ValuesAreClampedAndOnlyChangesAreReported) {
    slider->setMinimumValue(10.f);  // above the maximum: the maximum follows
    EXPECT_EQ(slider->getMaximumValue(), 10.f);
    slider->setMaximumValue(20.f);
    // Drops whatever the range changes reported, so only the setValue() calls below are counted.
    options->values.clear();
    struct Case {
        float set;
        float expected;
    };
    // The second 15 changes nothing, -3 and 99 are pulled to the limits 10 and 20, and NAN leaves
    // the value at 20. That makes three reports for five calls.
    const Case cases[] = {{15.f, 15.f}, {15.f, 15.f}, {-3.f, 10.f}, {99.f, 20.f}, {NAN, 20.f}};
    for (const Case& c : cases) {
        slider->setValue(c.set);
        EXPECT_EQ(slider->getValue(), c.expected) << c.set;
    }
    EXPECT_EQ(options->values, (std::vector<float>{15.f, 10.f, 20.f}));
    // Narrowing the range pulls the value in.
    slider->setMaximumValue(12.f);
    EXPECT_EQ(slider->getValue(), 12.f);
    // The value now equals the new maximum, so the progress bar is full at 200.
    EXPECT_FLOAT_EQ(progressWidth(), 200.f);
}

TEST_F(SliderTest, OnlyTouchesOnTheTrackOrThumbAreTakenAndTheyAreSwallowed) {
    Behind* behind = Behind::create();
    options->addChild(behind);
    struct Case {
        const char* name;
        Point at;
        bool enabled;
        bool taken;
    };
    const Case cases[] = {
        {"on the track", Point(430, 635), true, true},
        {"on the thumb above the track", Point(260, 654), true, true},
        {"above the track, away from the thumb", Point(430, 660), true, false},
        {"disabled", Point(430, 635), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the thumb back at x 260, where it covers x 245..275 and y 625..655. The point (260,
        // 654) is then on the thumb but above the track, which ends at y 650.
        slider->setValue(0.f);
        slider->setEnabled(c.enabled);
        options->values.clear();
        behind->began = 0;
        h.tap(c.at);
        EXPECT_EQ(behind->began, c.taken ? 0 : 1);
        // The touch at x 260 is taken, yet it stands for the value 0 that is already set, so no
        // change is reported.
        EXPECT_EQ(options->values.empty(), !c.taken || c.at.x == 260.f);
        slider->setEnabled(true);
    }
}

TEST_F(SliderTest, TargetMayRemoveItselfAndTheSliderInItsHandler) {
    // Keeps the slider alive after the handler has removed it, so that its parent can still be
    // checked.
    slider->retain();
    options->removeMe = slider;
    h.touchDown(Point(360, 640));
    EXPECT_EQ(slider->getParent(), nullptr);
    h.touchMove(Point(400, 640));  // no longer registered: nothing happens
    h.touchUp(Point(400, 640));
    EXPECT_EQ(options->values.size(), 1u);
    slider->release();
    // Runs frames after the slider's extra reference is gone, to show that nothing still uses it.
    h.frames(2);
}

TEST_F(SliderTest, MissingPictureGivesNoSlider) {
    EXPECT_EQ(ControlSlider::create("Images/option/option_sound_bar01.png", "Images/missing.png",
                                    "Images/option/option_bar.png"),
              nullptr);
    EXPECT_EQ(ControlSlider::create(nullptr, nullptr, nullptr), nullptr);
}
