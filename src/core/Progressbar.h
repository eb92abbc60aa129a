#pragma once
// Horizontal bar progress timers and their tweens, including the level-up bar whose percent label
// counts up in steps. No state: every operation is static.

namespace engine {
class CallFuncND;
class LabelAtlas;
class ProgressTimer;
}  // namespace engine

class Progressbar {
public:
    // A bar filling from the left at 100 %, anchored top left at (0, 0), made from `barImage`.
    // The picture missing: `out` is left as it is; the timer not made: `out` becomes null.
    static void CreateOnlyProgress(engine::ProgressTimer*& out, const char* barImage);
    // As CreateOnlyProgress, with `backgroundImage` (when it loads) centred behind the bar at z -1.
    static void CreateProgressbar(engine::ProgressTimer*& out, const char* backgroundImage,
                                  const char* barImage);
    // Tweens from cur / max to (cur + add) / max over `duration`, in whole percents.
    static void updateProgreebar(engine::ProgressTimer* timer, float duration, int cur, int add, int max);
    // The level-up bar: the tween takes add / max x 1.2 s (at least 0.4 s), then `callback`; the
    // label counts from fromPct to toPct in steps at least 0.07 s apart and ends on toPct.
    static void updateProgreebar_levelup(engine::ProgressTimer* timer, int cur, int add, int max,
                                         engine::CallFuncND* callback, engine::LabelAtlas* label, int fromPct,
                                         int toPct);

    // The counting label's step (n) and interval for a tween of `duration` from fromPct to toPct;
    // n is 0 when toPct is not above fromPct (the label then jumps to toPct).
    static void levelupStep(float duration, int fromPct, int toPct, int* n, float* interval, int* repeats);
};
