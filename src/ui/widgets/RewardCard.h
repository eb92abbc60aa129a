#pragma once
// The card of one reward, given as the server gives it: a value and a reward type (1 gold,
// 3 premium currency, 6 hero by creature id, 7 equipment by item id, 12 to 15 soul stones of one
// colour, 16 soul-dungeon tickets). A sprite without a picture of its own: its frame, anchored at
// its centre at the card's origin, carries the background (z -1) and everything else. Any other
// type gives an empty card.

#include "engine/Sprite.h"

class RewardCard : public engine::Sprite {
public:
    // Null (the card deleted) for a hero or item id missing from its table.
    static RewardCard* createRewardCard(int value, int type);

    const char* getTypeName() const override { return "RewardCard"; }

    // Rebuilds the card for another reward; when that fails the card leaves its parent.
    void changeCard(int value, int type);
    engine::Sprite* getFrame() const { return m_pFrame; }

private:
    RewardCard() = default;
    bool build(int value, int type);

    engine::Sprite* m_pFrame = nullptr;
};
