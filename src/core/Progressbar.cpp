/*
 * Builds horizontal bar timers and animates them between whole percents. CreateProgressbar puts a
 * background behind what CreateOnlyProgress makes, and both tween functions take their end points
 * from percentOf. The level-up variant runs two separate animations: the tween on the timer, and
 * on the label a short delay, repeated PercentStep ticks sized by levelupStep and a closing
 * PercentShow. The label's own text holds the count between ticks.
 */
#include "core/Progressbar.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Cuts toward zero, so 1 of 3 gives 33. Nothing is clamped: a value above max gives more than 100.
int percentOf(int value, int max) {
    if (max == 0) return 0;
    return static_cast<int>(static_cast<float>(value) / static_cast<float>(max) * 100.f);
}

// One counting step of a percent label: adds its step to the number shown.
class PercentStep : public Ref {
public:
    explicit PercentStep(int step) : step_(step) {}
    void tick(Node* node) {
        auto* label = dynamic_cast<LabelAtlas*>(node);
        if (!label) return;
        // atoi stops at the trailing comma: "45," reads as 45, and a step of 3 writes "48,".
        const int shown = std::atoi(label->getString().c_str());
        label->setString(std::to_string(shown + step_) + ",");
    }

private:
    int step_;
};

// Shows a fixed percent.
class PercentShow : public Ref {
public:
    explicit PercentShow(int pct) : pct_(pct) {}
    void show(Node* node) {
        if (auto* label = dynamic_cast<LabelAtlas*>(node)) label->setString(std::to_string(pct_) + ",");
    }

private:
    int pct_;
};

}  // namespace

void Progressbar::CreateOnlyProgress(ProgressTimer*& out, const char* barImage) {
    Sprite* bar = barImage ? Sprite::create(barImage) : nullptr;
    if (!bar) return;
    bar->setAnchorPoint(Point(0.f, 1.f));
    bar->setPosition(Point(0.f, 0.f));
    ProgressTimer* timer = ProgressTimer::create(bar);
    out = timer;
    if (!timer) return;
    timer->setType(ProgressTimer::Type::Bar);
    timer->setAnchorPoint(Point(0.f, 1.f));
    timer->setMidpoint(Point(0.f, 0.f));
    // Change rate (1, 0) varies the width alone; with the midpoint at x 0 the bar grows from its
    // left edge.
    timer->setBarChangeRate(Point(1.f, 0.f));
    timer->setPercentage(100.f);
    timer->setPosition(Point(0.f, 0.f));
}

void Progressbar::CreateProgressbar(ProgressTimer*& out, const char* backgroundImage, const char* barImage) {
    // A missing bar picture leaves out untouched, so comparing with the old pointer keeps the
    // background from being added to a timer made earlier.
    ProgressTimer* before = out;
    CreateOnlyProgress(out, barImage);
    if (!out || out == before) return;
    Sprite* back = backgroundImage ? Sprite::create(backgroundImage) : nullptr;
    if (!back) return;
    const Size s = out->getContentSize();
    back->setAnchorPoint(Point(0.5f, 0.5f));
    back->setPosition(Point(s.width / 2.f, s.height / 2.f));
    out->addChild(back, -1);
}

void Progressbar::updateProgreebar(ProgressTimer* timer, float duration, int cur, int add, int max) {
    if (!timer) return;
    const float from = static_cast<float>(percentOf(cur, max));
    const float to = static_cast<float>(percentOf(cur + add, max));
    timer->runAction(ProgressFromTo::create(duration, from, to));
}

// Finds the smallest step whose interval reaches 0.07 s. For 1.2 s from 0 to 50, steps 1 and 2
// give 0.024 and 0.048 s, step 3 gives 0.072 s; 1.2 / 0.072 - 1 is cut to 15 repeats, which count
// to 45.
void Progressbar::levelupStep(float duration, int fromPct, int toPct, int* n, float* interval, int* repeats) {
    *n = 0;
    *interval = 0.f;
    *repeats = 0;
    const int span = toPct - fromPct;
    if (span <= 0) return;
    int step = 1;
    while (step < 1000 && duration * static_cast<float>(step) / static_cast<float>(span) < 0.07f) ++step;
    *n = step;
    *interval = duration * static_cast<float>(step) / static_cast<float>(span);
    const int r = static_cast<int>(duration / *interval - 1.f);
    *repeats = r < 1 ? 1 : r;
}

void Progressbar::updateProgreebar_levelup(ProgressTimer* timer, int cur, int add, int max,
                                           CallFuncND* callback, LabelAtlas* label, int fromPct, int toPct) {
    if (!timer) return;
    // Adding 50 of 100 takes 0.6 s; adding 10 would take 0.12 s and is raised to 0.4 s.
    float duration = max == 0 ? 0.4f : static_cast<float>(add) / static_cast<float>(max) * 1.2f;
    if (duration < 0.4f) duration = 0.4f;
    FiniteTimeAction* tween = ProgressFromTo::create(duration, static_cast<float>(percentOf(cur, max)),
                                                     static_cast<float>(percentOf(cur + add, max)));
    if (callback)
        timer->runAction(Sequence::create(tween, callback));
    else
        timer->runAction(tween);

    if (!label) return;
    // A count still running would keep adding its steps to the new start number, since ticks read
    // the label's text.
    label->stopAllActions();
    label->setString(std::to_string(fromPct) + ",");
    int n = 0, repeats = 0;
    float interval = 0.f;
    levelupStep(duration, fromPct, toPct, &n, &interval, &repeats);

    auto* show = new PercentShow(toPct);
    std::vector<FiniteTimeAction*> parts{DelayTime::create(0.04f)};
    if (n > 0) {
        auto* step = new PercentStep(n);
        FiniteTimeAction* tick = CallFuncN::create(step, callfuncN_selector(PercentStep::tick));
        step->release();
        parts.push_back(Repeat::create(Sequence::create(tick, DelayTime::create(interval)),
                                       static_cast<unsigned>(repeats)));
    }
    // The repeated steps rarely land exactly on toPct, so this last action sets it; it is also the
    // only change when n is 0.
    parts.push_back(CallFuncN::create(show, callfuncN_selector(PercentShow::show)));
    show->release();
    label->runAction(Sequence::create(parts));
}
