// The lobby's top status bar (waiting for the lobby; see docs/pending.md).

#include "lobby/UITopStatus.h"

void UITopStatus::SetGold(unsigned) {}
void UITopStatus::SetGem(unsigned) {}
void UITopStatus::setFriendShip(unsigned) {}
void UITopStatus::SetStar(unsigned) {}
