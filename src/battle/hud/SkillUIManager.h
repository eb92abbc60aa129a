#pragma once
// The skill cards' stateless helper: whether a unit may cast its card now, the can't-act
// emoticons and the routing of can't-act notices to the running battle layer. Singleton, never
// destroyed.

#include "core/IBattleLayer.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class SkillUIManager {
public:
    static SkillUIManager* getInstance();

    // True when the battle unit of that sequence id cannot cast: stunned, panicked, silenced or
    // knocked back, or its card skill revives and nobody of its side is dead. False without a unit.
    bool getState_NoSkill(int seq) const;
    // The emoticon of a can't-act sub-state (1 stun, 2 panic, 3 silence), playing one cycle a second
    // for the whole seconds of `duration` and then showing nothing; null for other sub-states or
    // without its sheet. Returned autoreleased.
    engine::Sprite* getState_NoSkillImage(engine::Node* card, int subState, float duration) const;
    // A unit cannot act for a while: the running battle layer shows it (nothing without one).
    void setNoSkillState(const NoSkillImageInfo& info);

private:
    SkillUIManager() = default;
};
