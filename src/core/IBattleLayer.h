#pragma once
// What the game state asks of the running battle layer (stage, PvP or soul-dungeon battle scene).
// The battle scenes implement it; the game state keeps a non-owning pointer that the layer clears
// when it goes away.

class ViewBattleboard;

class IBattleLayer {
public:
    // The battlefield view of this battle layer, or null.
    virtual ViewBattleboard* getRefBattleBoard() = 0;

protected:
    virtual ~IBattleLayer() = default;
};
