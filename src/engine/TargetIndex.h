#pragma once
// Positions of a list's entries by target, for the scheduler and the action manager: a target's
// entries are found without a scan of the whole list, so entering, leaving and cleaning up a tree
// cost in proportion to the tree, whatever else is scheduled. Positions stay valid while the list
// only grows (entries are marked removed, not erased); after the list is compacted, rebuild().

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class TargetIndex {
public:
    // Positions of `target`'s entries in the order they were added; null when it has none.
    const std::vector<size_t>* find(const void* target) const {
        const auto it = positions_.find(target);
        return it == positions_.end() ? nullptr : &it->second;
    }
    void add(const void* target, size_t position) { positions_[target].push_back(position); }
    void erase(const void* target) { positions_.erase(target); }
    void clear() { positions_.clear(); }

    // Makes the index again from a compacted list, `targetOf(i)` being entry i's target.
    // Targets that keep entries keep their lists' storage, so a sweep allocates little.
    template <class TargetOf>
    void rebuild(size_t count, TargetOf targetOf) {
        for (auto& [target, at] : positions_) at.clear();
        for (size_t i = 0; i < count; ++i) positions_[targetOf(i)].push_back(i);
        std::erase_if(positions_, [](const auto& entry) { return entry.second.empty(); });
    }

private:
    std::unordered_map<const void*, std::vector<size_t>> positions_;
};

}  // namespace engine
