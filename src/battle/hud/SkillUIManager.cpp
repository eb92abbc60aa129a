/*
 * Tells whether a unit's card is blocked, builds the animated picture for a block and passes
 * notices on to the battle layer. It keeps no state of its own: the answer is read from the unit,
 * the skill table and the game data at the time of the call. The three public calls do not depend
 * on each other and need no order.
 */
#include "battle/hud/SkillUIManager.h"

#include "battle/combat/Creature.h"
#include "battle/combat/SkillMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

struct Emoticon {
    const char* plist;
    const char* prefix;
    int frames;
};

// The entries are static, so the returned pointer stays valid. Knockback blocks a cast too but has
// no picture here.
const Emoticon* emoticonOf(int subState) {
    static constexpr Emoticon kStun{"Images/emotion/emoticon_2.plist", "emoticon_2_", 11};
    static constexpr Emoticon kPanic{"Images/emotion/emoticon_8.plist", "emoticon_8_", 9};
    static constexpr Emoticon kSilence{"Images/emotion/emoticon_9.plist", "emoticon_9_", 9};
    switch (subState) {
        case eSUB_STATE_STUN:
            return &kStun;
        case eSUB_STATE_PANIC:
            return &kPanic;
        case eSUB_STATE_SILENCE:
            return &kSilence;
        default:
            return nullptr;
    }
}

}  // namespace

SkillUIManager* SkillUIManager::getInstance() {
    static SkillUIManager* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new SkillUIManager(); });
}

bool SkillUIManager::getState_NoSkill(int seq) const {
    const Creature* unit = Creature::findBySequenceID(seq);
    if (!unit || !unit->getStCreature()) return false;
    for (eSUB_STATE_CREATURE kind :
         {eSUB_STATE_STUN, eSUB_STATE_PANIC, eSUB_STATE_SILENCE, eSUB_STATE_KNOCKBACK})
        if (unit->checkSubState(kind)) return true;
    const stCreature* rec = unit->getStCreature();
    const TB_SKILL* skill = findInIntMap(TableMgr::getInstance()->m_mapSkill, rec->nSkillID[0]);
    // Only the skill in slot 0 counts, and an id without a table row does not block the card.
    if (!skill || skill->nKind != eSKILL_TYPE_REVIVE) return false;
    return GameDataMgr::getInstance()->getDeathCreatureInfo(rec->nTeam) == 0;
}

Sprite* SkillUIManager::getState_NoSkillImage(Node* card, int subState, float duration) const {
    (void)card;
    const Emoticon* e = emoticonOf(subState);
    if (!e) return nullptr;
    Animation* animation = CommonUI::animatebyplist(e->plist, e->prefix, e->frames);
    if (!animation) return nullptr;
    // One pass over the sheet takes a second whatever its frame count: 11 frames get 1/11 s each.
    animation->setDelayPerUnit(1.f / static_cast<float>(e->frames));
    Sprite* sprite = Sprite::create();
    if (!sprite) return nullptr;
    // The fraction is cut off: 2.7 s gives 2 cycles, and 0.5 s gives none, which returns a sprite
    // without an animation rather than null.
    const int cycles = duration > 0.f ? static_cast<int>(duration) : 0;
    if (cycles > 0)
        sprite->runAction(Repeat::create(Animate::create(animation), static_cast<unsigned>(cycles)));
    return sprite;
}

void SkillUIManager::setNoSkillState(const NoSkillImageInfo& info) {
    // Each battle scene (stage, PvP, soul dungeon) records the notice its own way.
    if (IBattleLayer* layer = GameDataMgr::getInstance()->getRefGamemainLayer()) layer->setNoSkillImage(info);
}
