#pragma once
// The party standing on the map window with drifting clouds: the lobby's main tab shows the player's
// party on it, the friend visit popup another player's.

#include "engine/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace lobbykit_ui {

// Builds the clipped map "map00.png" at (41, 400) on `background` with its four clouds, the bobbing
// party slot and `framePath` at `frameAt` over it. Returns the slot (null when a picture is missing);
// `map`, when given, receives the map sprite (null without one).
engine::Sprite* addPartyMap(engine::Node* background, const char* framePath, const engine::Point& frameAt,
                            engine::Sprite** map = nullptr);

// Party member `place` (0 the leader, 1..4 the others) on the slot: the creature playing "idle_es",
// its grade stars and its "Lv." label. False, adding nothing, when the creature or its animation is
// not in the tables.
bool addPartyMember(engine::Node* slot, int place, int tableId, int level, int enchant);

// The stand-in picture of an empty place 1..4.
void addEmptyPartyPlace(engine::Node* slot, int place);

}  // namespace lobbykit_ui
