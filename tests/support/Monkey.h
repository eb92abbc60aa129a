#pragma once
// A monkey that plays the whole client in a PlayWorld: events decoded from a byte stream (taps on
// answering menu items, the lobby's five bottom buttons or a coarse grid, drags over the board, the
// back key, frames, and answers to the oldest request, photo, purchase or messenger call), with the
// invariants every game must keep checked after each event and at the end: every wait ends, the
// balances shown and stored are never negative and match the server's, a battle's end request is
// posted once and its result matches the popup shown, and a short exit sequence leads back to the
// lobby's main tab. Free of the test framework. By hand, VQ_MONKEY_TREE=<n> prints the scene tree,
// the server client's waits and the answering menu items (the order a menu tap's operand picks
// from) after event n to standard error.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/PlayWorld.h"

namespace engine {
class MenuItem;
}

namespace vqtest {

// The places of the running scene a run can reach, by name: "tab-N" for the lobby's tab N,
// "shop-N" for the shop's sub-tab N, "show-hero", "show-eleven" and "show-item" for the draw shows,
// "battle-stage" and "battle-pvp" for the fights.
std::vector<std::string> placesOnScreen();

class Monkey {
public:
    // A run's whole length; its events stop a minute before, leaving the time to the exit sequence
    // and the final checks.
    static constexpr double kMaxSeconds = 600.0;
    static constexpr double kEventSeconds = kMaxSeconds - 60.0;
    static constexpr double kQuietSeconds = 10.0;
    static constexpr int kExitSteps = 8;

    explicit Monkey(PlayWorld& world) : world_(world) {}

    // Plays the events of `data` until they run out, the run ends or kEventSeconds of frames have
    // passed, then the final checks. The first broken invariant in words, empty when all held.
    std::string play(const uint8_t* data, size_t size);
    // The events played, in words, one a line.
    std::string story() const;
    // Called after each event with the bytes read so far (a corpus search watches where a run goes).
    void setAfterEvent(std::function<void(size_t consumed)> after) { afterEvent_ = std::move(after); }

private:
    struct Reader {
        const uint8_t* data;
        size_t size;
        size_t at = 0;
        bool done() const { return at >= size; }
        uint8_t next() { return at < size ? data[at++] : 0; }
    };

    std::string event(Reader& in);
    std::string check();
    std::string checkQuiet();
    std::string checkBalances(bool final);
    std::string checkBattleEnd();
    std::string exitSequence();
    std::vector<engine::MenuItem*> answeringItems() const;
    bool quiet() const;
    void note(std::string what) { story_.push_back(std::move(what)); }

    PlayWorld& world_;
    std::vector<std::string> story_;
    double lastTap_ = 0;
    double lastQuietCheck_ = -1;
    std::map<int, uint64_t> endSerials_;  // play key -> serial of its end request
    size_t endsSeen_ = 0;
    std::function<void(size_t)> afterEvent_;
};

}  // namespace vqtest
