/*
 * Hands out one shared object whose PlayScript ignores its argument.
 */
#include "lobby/UI_Story.h"

#include "engine/Lifetime.h"

UI_Story* UI_Story::getInstance() {
    static UI_Story* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new UI_Story(); });
}

void UI_Story::PlayScript(int) {}
