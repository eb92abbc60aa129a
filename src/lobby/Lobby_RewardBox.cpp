#include "lobby/Lobby_RewardBox.h"

Lobby_RewardBox* Lobby_RewardBox::createBox() { return nullptr; }
void Lobby_RewardBox::showUI() {}
void Lobby_RewardBox::setRewardCount(int, int) {}
