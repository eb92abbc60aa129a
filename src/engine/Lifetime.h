#pragma once
// The registry of process-lifetime state. Every singleton and every static record of the client and
// of the engine joins it when it is made; reset() makes them all anew on request, so one process can
// play many independent runs (a fuzz target runs every input in the process it started in).
// Main thread only.

#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

namespace lifetime {

// Joins `end`, run by the next reset(); later joins end first.
void join(std::function<void()> end);
// Ends the running scene at once, drains the autorelease pool, then runs every joined end in reverse
// order of joining. What an end makes again joins again and is ended in the same reset; the pool is
// drained once more at the close, and the C generator is seeded as at start-up. Nothing the registry ended may be held across a reset.
void reset();
// Ends joined so far and not yet run.
size_t joined();

// The instance kept in `slot`: made by `make` on the first call after the start or a reset, then
// joined so that the reset runs `end` on it and clears the slot.
template <typename T, typename Make, typename End>
T* single(T*& slot, Make&& make, End end) {
    if (!slot) {
        slot = make();
        if (slot)
            join([&slot, end] {
                // Null when the instance went by itself and cleared its slot.
                if (T* gone = std::exchange(slot, nullptr)) end(gone);
            });
    }
    return slot;
}

template <typename T, typename Make>
T* single(T*& slot, Make&& make) {
    return single(slot, std::forward<Make>(make), [](T* gone) { delete gone; });
}

// The same for a reference-counted instance: the reset lets go of the instance's own reference.
template <typename T, typename Make>
T* singleRef(T*& slot, Make&& make) {
    return single(slot, std::forward<Make>(make), [](T* gone) { gone->release(); });
}

}  // namespace lifetime

// A static value that a reset puts back to its start: it joins the registry on its first use after
// the start or a reset. Constant-initialised where T allows, so it is usable during static set-up.
template <typename T>
class Resettable {
public:
    constexpr explicit Resettable(T start = T()) : start_(start), value_(start) {}
    Resettable(const Resettable&) = delete;
    Resettable& operator=(const Resettable&) = delete;

    T& get() {
        if (!joined_) {
            joined_ = true;
            lifetime::join([this] {
                value_ = start_;
                joined_ = false;
            });
        }
        return value_;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }

private:
    T start_;
    T value_;
    bool joined_ = false;
};

}  // namespace engine
