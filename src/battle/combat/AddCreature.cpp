/*
 * Builds helper units ahead of time and feeds them into the battle one by one, oldest first. A
 * unit waits in the queue with an extra reference on its sprite, moves to the game state's battle
 * list when sent, and is remembered in a second list until it is taken out by index or the whole
 * is reset.
 */
#include "battle/combat/AddCreature.h"

#include "battle/combat/Creature.h"
#include "core/GameDataMgr.h"
#include "core/SpriteAnim.h"
#include "engine/Lifetime.h"

AddCreature* AddCreature::getInstance() {
    static AddCreature* instance = nullptr;
    // The reset frees the waiting helpers, then the instance.
    return engine::lifetime::single(instance, [] { return new AddCreature(); },
                                    [](AddCreature* gone) {
                                        gone->initAddCreature();
                                        delete gone;
                                    });
}

Creature* AddCreature::createAllyCreature(int team, const stInvenCharacterInfo* card) {
    Creature* unit = Creature::createCreature(team, card);
    if (!unit || !unit->getStCreature()) {
        delete unit;
        return nullptr;
    }
    unit->addHelpFreindImage(unit->getStCreature()->pSprite);
    pushAllyCreatureData(unit);
    return unit;
}

void AddCreature::pushAllyCreatureData(Creature* unit) {
    if (!unit) return;
    if (stCreature* r = unit->getStCreature(); r && r->pSprite) r->pSprite->retain();
    m_queWaiting.push_back(unit);
}

Creature* AddCreature::getAllyCreatureData() const {
    return m_queWaiting.empty() ? nullptr : m_queWaiting.front();
}

Creature* AddCreature::sendAllyCreatureData() {
    if (m_queWaiting.empty()) return nullptr;
    Creature* unit = m_queWaiting.front();
    m_queWaiting.pop_front();
    // The battle list takes the unit before the queue gives up its sprite reference.
    GameDataMgr::getInstance()->setCreatureData(unit);
    if (stCreature* r = unit->getStCreature(); r && r->pSprite) r->pSprite->release();
    m_vecUsed.push_back(unit);
    return unit;
}

Creature* AddCreature::getUsedAllyCreature(int i) {
    if (i < 0 || i >= static_cast<int>(m_vecUsed.size())) return nullptr;
    Creature* unit = m_vecUsed[i];
    // Later helpers move down one place: after taking 0, the former 1 is the new 0.
    m_vecUsed.erase(m_vecUsed.begin() + i);
    return unit;
}

void AddCreature::initAddCreature() {
    for (Creature* unit : m_queWaiting) {
        // The sprite is reached through the unit's record, so it is released before the unit is
        // deleted.
        if (stCreature* r = unit->getStCreature(); r && r->pSprite) r->pSprite->release();
        delete unit;
    }
    m_queWaiting.clear();
    m_vecUsed.clear();
}
