#pragma once
// What the game state asks of a battle unit. The battle's Creature implements it; the game state
// owns the units handed to its battle list and deletes them through this interface at the battle
// reset.

struct stCreature;

class ICreature {
public:
    virtual ~ICreature() = default;

    // The unit's battle record; owned by the unit.
    virtual stCreature* getStCreature() = 0;
    // Ends the unit's timed stat modifiers (all of them when `all`).
    virtual void removeAdditionalStatus(bool all) = 0;
    // Deletes the unit's over-time effects (all of them when `all`).
    virtual void removeDotSkill(bool all) = 0;
    // Drops the unit's sub-states (all of them when `all`).
    virtual void initSubState(bool all) = 0;
    // Takes the sprite off its parent and deletes the record; the unit is deleted next.
    virtual void removeStCreature() = 0;
};
