/*
 * Keeps a list of weakly held panels, newest last, each with the action the back key runs on it.
 * Pushing adds or moves a panel to the end; dispatch walks back from the end to the first panel in
 * the running scene and runs its action. Entries of destroyed panels are dropped on each push and
 * lookup, while a living panel outside the running scene is skipped but kept.
 */
#include "ui/widgets/BackKeyStack.h"

#include <algorithm>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Lifetime.h"
#include "engine/MenuItem.h"

using namespace engine;

namespace backkey {

namespace {

struct Entry {
    WeakRef<Node> panel;
    Action action;
};

std::vector<Entry>& entries() {
    static std::vector<Entry>* list = nullptr;
    return *engine::lifetime::single(list, [] { return new std::vector<Entry>(); });
}

// Climbs to the root of the node's tree and compares it with the director's scene, so a panel in a
// scene lower on the stack does not match.
bool inRunningScene(const Node* node) {
    if (!node || !node->isRunning()) return false;
    while (node->getParent()) node = node->getParent();
    return node == static_cast<const Node*>(Director::getInstance()->getRunningScene());
}

void forgetGone() {
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.panel; }), list.end());
}

// The newest entry whose panel is shown in the running scene, or null.
Entry* top() {
    forgetGone();
    auto& list = entries();
    for (size_t n = list.size(); n-- > 0;)
        if (inRunningScene(list[n].panel.get())) return &list[n];
    return nullptr;
}

}  // namespace

void push(Node* panel, Action action) {
    if (!panel) return;
    forgetGone();
    auto& list = entries();
    // A panel has one entry at most: its former one goes, so pushing again moves it to the top.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.panel.get() == panel; }),
        list.end());
    list.push_back(Entry{WeakRef<Node>(panel), std::move(action)});
}

void pushCancel(Node* panel, MenuItem* cancel) {
    push(panel, [item = WeakRef<MenuItem>(cancel)] {
        MenuItem* button = item.get();
        if (button && button->isEnabled() && button->isVisibleInTree()) button->activate();
    });
}

bool dispatch() {
    // Points into the list, which a push from the action may reallocate, so it is not used once
    // the action has started.
    Entry* entry = top();
    if (!entry) return false;
    // The action may close the panel and open another: it runs from a copy, with the panel held.
    const Action action = entry->action;
    RefGuard hold(entry->panel.get());
    if (action) action();
    return true;
}

bool hasPanel() { return top() != nullptr; }

}  // namespace backkey
