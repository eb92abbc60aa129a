#include "engine/Lifetime.h"

#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace engine::lifetime {

namespace {

// Made on first use and never freed, so joins during static set-up and exit find it.
std::vector<std::function<void()>>& ends() {
    static auto* list = new std::vector<std::function<void()>>();
    return *list;
}

bool g_resetting = false;

}  // namespace

void join(std::function<void()> end) { ends().push_back(std::move(end)); }

size_t joined() { return ends().size(); }

void reset() {
    if (g_resetting) return;
    g_resetting = true;
    // Scenes first: their exits still find every manager they talk to.
    Director::getInstance()->endScenes();
    AutoreleasePool::getInstance()->clear();
    auto& list = ends();
    while (!list.empty()) {
        std::function<void()> end = std::move(list.back());
        list.pop_back();
        end();
        // What an end let go into the pool goes before the next end, while its owners still stand.
        AutoreleasePool::getInstance()->clear();
    }
    // The C generator (the login mask draws from it) back at its start-up seed.
    std::srand(1);
    g_resetting = false;
}

}  // namespace engine::lifetime
