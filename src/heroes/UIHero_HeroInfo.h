#pragma once
// One party slot of the hero screen: the hero's small card (tag = slot index) and its two skill
// frames. The card never owns its record; an empty slot shows an empty card.

#include "engine/Layer.h"

class SpriteHeroCard;
struct stInvenCharacterInfo;

class UIHero_HeroInfo : public engine::Layer {
public:
    static UIHero_HeroInfo* create();
    bool init() override;
    void onExit() override;
    const char* getTypeName() const override { return "UIHero_HeroInfo"; }

    void setHandler(engine::Ref* target, engine::SEL_MenuHandler selector);
    // The sequence id of the card's hero, 0 without one.
    int getCardSequenceID() const;
    void setHeroTag(int tag);
    // Rebuilds the card for the hero (null empties the slot) and the skill frames, whose icons
    // call `owner`'s clickSpell.
    void changeCardInfo(stInvenCharacterInfo* hero, engine::Layer* owner);
    SpriteHeroCard* getCard() const { return m_pCard; }
    engine::Layer* getSkillLayer() const { return m_pSkillLayer; }

private:
    void initUI();

    SpriteHeroCard* m_pCard = nullptr;
    engine::Layer* m_pSkillLayer = nullptr;
};
