#pragma once
// Positions of a list's entries by target, for the scheduler and the action manager: a target's
// entries are found without a scan of the whole list, so entering, leaving and cleaning up a tree
// cost in proportion to the tree, whatever else is scheduled. Positions stay valid while the list
// only grows (entries are marked removed, not erased); after the list is compacted, rebuild().
//
// An open-addressed table (linear probing, deletion by shifting back): a look-up reads one slot,
// which holds the target and its positions, where a node-based map would follow a bucket and a
// node first. Emptying it moves to a new generation, so a sweep costs in proportion to the entries
// it keeps however large the table once grew; slots of older generations are empty and keep their
// lists' storage for reuse. A pointer returned by find() is valid until the next change.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class TargetIndex {
public:
    // Positions of `target`'s entries in the order they were added; null when it has none.
    const std::vector<size_t>* find(const void* target) const {
        if (count_ == 0) return nullptr;
        for (size_t i = home(target);; i = next(i)) {
            const Slot& s = slots_[i];
            if (!live(s)) return nullptr;
            if (s.key == target) return &s.at;
        }
    }
    void add(const void* target, size_t position) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = home(target);
        while (live(slots_[i]) && slots_[i].key != target) i = next(i);
        Slot& s = slots_[i];
        if (!live(s)) {
            s.key = target;
            s.generation = generation_;
            s.at.clear();
            ++count_;
        }
        s.at.push_back(position);
    }
    void erase(const void* target) {
        if (count_ == 0) return;
        size_t i = home(target);
        while (slots_[i].key != target || !live(slots_[i])) {
            if (!live(slots_[i])) return;
            i = next(i);
        }
        // Move back each later slot of the run that a probe would no longer reach past the hole:
        // one whose home does not lie cyclically in (hole, slot].
        for (size_t j = next(i); live(slots_[j]); j = next(j)) {
            const size_t h = home(slots_[j].key);
            const bool reached = i <= j ? (i < h && h <= j) : (i < h || h <= j);
            if (reached) continue;
            std::swap(slots_[i], slots_[j]);
            i = j;
        }
        slots_[i].generation = generation_ - 1;
        --count_;
    }
    void clear() {
        ++generation_;
        count_ = 0;
    }
    size_t size() const { return count_; }

    // Makes the index again from a compacted list, `targetOf(i)` being entry i's target.
    template <class TargetOf>
    void rebuild(size_t count, TargetOf targetOf) {
        clear();
        for (size_t i = 0; i < count; ++i) add(targetOf(i), i);
    }

private:
    struct Slot {
        const void* key = nullptr;
        unsigned long long generation = 0;  // live only in the index's current generation
        std::vector<size_t> at;
    };
    bool live(const Slot& s) const { return s.generation == generation_; }
    size_t home(const void* target) const {
        // Fibonacci hashing of the address: its low bits are alignment, its high bits vary.
        const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> shift_);
    }
    size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t size = old.empty() ? 16 : old.size() * 2;
        slots_.clear();
        slots_.resize(size);
        for (Slot& s : slots_) s.generation = generation_ - 1;
        shift_ = 64;
        for (size_t n = size; n > 1; n >>= 1) --shift_;
        for (Slot& s : old) {
            if (!live(s)) continue;
            size_t i = home(s.key);
            while (live(slots_[i])) i = next(i);
            slots_[i] = std::move(s);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    unsigned long long generation_ = 1;
    unsigned shift_ = 64;
};

}  // namespace engine
