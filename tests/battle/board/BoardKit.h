#pragma once
// Shared by the board tests: the scenario with the sounds the board plays, boards whose moves are
// known, and frame clocks.

#include <string>
#include <vector>

#include "support/BoardScenario.h"
#include "ui/WidgetKit.h"

namespace boardtest {

// No group anywhere; sliding column 0 up by one carries the red of its top cell to the bottom,
// where it joins the three reds of column 1: one group of four. Sliding column 6 breaks nothing.
inline const std::vector<std::string> kFourRed = {"2311414", "1315355", "5245353", "1251443", "5235113"};

// The same board with red and purple swapped: the group of four is purple.
inline std::vector<std::string> swapped(const std::vector<std::string>& rows, char a, char b) {
    std::vector<std::string> out = rows;
    for (std::string& line : out)
        for (char& ch : line) ch = ch == a ? b : ch == b ? a : ch;
    return out;
}

inline std::string effectPath(int id) { return "sound/fx_" + std::to_string(id) + ".ogg"; }

inline void putBoardSounds() {
    for (int id = 44; id <= 60; ++id) uikit::putSound(id, effectPath(id).c_str());
    for (int id = 80; id <= 85; ++id) uikit::putSound(id, effectPath(id).c_str());
    engine::AudioEngine::getInstance()->clearCalls();
}

inline int played(int id) { return uikit::countCalls("playEffect", effectPath(id)); }

struct BoardFixture : BoardScenario {
    explicit BoardFixture(const std::string& extraManifest = {}) : BoardScenario(extraManifest) {
        putBoardSounds();
    }
    // One battle frame; returns the time after it.
    float tick() {
        frame();
        return now;
    }
    // Frames until `done` holds (at most `limit` seconds); the time it first held, or -1.
    template <typename F>
    float until(F done, float limit = 5.f) {
        const float end = now + limit;
        while (now < end) {
            tick();
            if (done()) return now;
        }
        return -1.f;
    }
};

// A chain: the red group of column 0's slide breaks, and the gems that fall make a blue group.
inline const std::vector<std::string> kChain = {"2131514", "5153543", "5254541", "1254114", "5214534"};

inline constexpr float kFrame = vqtest::EngineHarness::kFrame;
// One frame, with room for the float sums of the frame clock.
inline constexpr float kTol = kFrame + 1e-4f;

}  // namespace boardtest
