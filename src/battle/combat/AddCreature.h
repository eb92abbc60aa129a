#pragma once
// The helper ally's queue: built but waiting helper units (owned here until sent, each with one
// extra reference on its sprite held by the queue) and the helpers already sent into the battle
// (owned by the game state's battle list; only remembered here). Singleton, never destroyed; the
// battle scene resets it at each battle start.

#include <deque>
#include <vector>

class Creature;
struct stInvenCharacterInfo;

class AddCreature {
public:
    static AddCreature* getInstance();

    // Null when the unit could not be built.
    Creature* createAllyCreature(int team, const stInvenCharacterInfo* card);
    // Takes ownership and a reference on the unit's sprite; nothing for null.
    void pushAllyCreatureData(Creature* unit);
    Creature* getAllyCreatureData() const;
    // The oldest waiting unit joins the battle list; null when none waits.
    Creature* sendAllyCreatureData();
    // Takes sent helper i out of the sent list; null outside the list.
    Creature* getUsedAllyCreature(int i);
    int getUsedAllyCreatureSize() const { return static_cast<int>(m_vecUsed.size()); }
    // Deletes every waiting unit after releasing the queue's sprite reference; forgets the sent ones.
    void initAddCreature();

private:
    AddCreature() = default;

    std::deque<Creature*> m_queWaiting;
    std::vector<Creature*> m_vecUsed;
};
