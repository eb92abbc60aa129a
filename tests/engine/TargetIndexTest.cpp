// The by-target index of the scheduler and the action manager, against a plain map: every mix of
// adds, erases and rebuilds leaves the same positions found for every target, through growth,
// collisions, runs that wrap around the table's end and slots moved back over a hole.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/TargetIndex.h"

using engine::TargetIndex;

namespace {

using Model = std::map<const void*, std::vector<size_t>>;

const void* targetAt(int i) {
    // Addresses as objects have them: aligned, close together.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(0x10000 + 48 * i));
}

void expectSame(const TargetIndex& index, const Model& model, int targets, int step) {
    ASSERT_EQ(index.size(), model.size()) << "step " << step;
    for (int t = 0; t < targets; ++t) {
        const auto it = model.find(targetAt(t));
        const std::vector<size_t>* found = index.find(targetAt(t));
        if (it == model.end()) {
            EXPECT_EQ(found, nullptr) << "step " << step << " target " << t;
        } else {
            ASSERT_NE(found, nullptr) << "step " << step << " target " << t;
            EXPECT_EQ(*found, it->second) << "step " << step << " target " << t;
        }
    }
}

// A sweep as the scheduler makes one: the list keeps the entries of targets still indexed, in order.
void sweep(TargetIndex& index, Model& model, std::vector<const void*>& list) {
    std::vector<const void*> kept;
    for (const void* e : list)
        if (model.count(e)) kept.push_back(e);
    list = kept;
    model.clear();
    for (size_t i = 0; i < list.size(); ++i) model[list[i]].push_back(i);
    index.rebuild(list.size(), [&list](size_t i) { return list[i]; });
}

}  // namespace

TEST(TargetIndex, AgreesWithAMapThroughAddsErasesAndRebuilds) {
    for (int targets : {5, 300}) {
        TargetIndex index;
        Model model;
        std::vector<const void*> list;  // entry i's target
        uint32_t seed = 12345u + static_cast<uint32_t>(targets);
        auto draw = [&seed](uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        for (int step = 0; step < 4000; ++step) {
            const uint32_t op = draw(10);
            const void* t = targetAt(static_cast<int>(draw(static_cast<uint32_t>(targets))));
            if (op < 6) {
                index.add(t, list.size());
                model[t].push_back(list.size());
                list.push_back(t);
            } else if (op < 9) {
                index.erase(t);
                model.erase(t);
            } else {
                sweep(index, model, list);
            }
            expectSame(index, model, targets, step);
            if (HasFatalFailure()) return;
        }
        // Most targets gone, then a sweep: what is left is found, and the emptied slots take new ones.
        for (int t = 3; t < targets; ++t) {
            index.erase(targetAt(t));
            model.erase(targetAt(t));
        }
        sweep(index, model, list);
        expectSame(index, model, targets, -1);
        for (int t = targets - 1; t >= 0; t -= 2) {
            index.add(targetAt(t), 1000 + static_cast<size_t>(t));
            model[targetAt(t)].push_back(1000 + static_cast<size_t>(t));
        }
        expectSame(index, model, targets, -2);
        index.clear();
        model.clear();
        expectSame(index, model, targets, -3);
    }
}
