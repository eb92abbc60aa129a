#pragma once
// The skill-card strip of the battle HUD. Only the members the gem board and its combo attacks
// call, with empty bodies until the skill-card HUD is built (see docs/pending.md).

#include "engine/Layer.h"

class UI_SkillCardLayer : public engine::Layer {
public:
    bool MoveGemStart(const engine::Point& p) {
        (void)p;
        return false;
    }
    bool MoveGem(const engine::Point& p) {
        (void)p;
        return false;
    }
    bool MoveGemEnded(const engine::Point& p) {
        (void)p;
        return false;
    }
    bool isActiveSkillCard(int slot) {
        (void)slot;
        return false;
    }
    int getSkillCardSeqID(int slot) {
        (void)slot;
        return 0;
    }
    engine::Point getCardCenterPos(int slot) {
        (void)slot;
        return engine::Point(0.f, 0.f);
    }
    void addAllCoolTime(float seconds) { (void)seconds; }
};
