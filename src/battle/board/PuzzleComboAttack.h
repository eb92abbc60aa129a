#pragma once
// Turns every broken combo into its effect on the battle: a colour combo makes the party's heroes
// of that attribute attack every living enemy, a purple one heals the party, a turn-gem one
// shortens the skill cards' cool-downs. The effect happens when its particle trail arrives.
// A layer made by the combo layer; the card creatures are kept by sequence id and looked up again.

#include "battle/board/ComboInfo.h"
#include "engine/Layer.h"

class Creature;
class UI_SkillCardLayer;

class PuzzleComboAttack : public engine::Layer {
public:
    static constexpr int kCardSlots = 6;  // 0..4 the party, 5 the helper ally

    static PuzzleComboAttack* create();
    const char* getTypeName() const override { return "PuzzleComboAttack"; }

    void initData(UI_SkillCardLayer* cards);
    void breakCombo(const stPuzzle_ComboInfo& combo);
    void addHelper(Creature* creature);
    void removeHelper();

    // The HP change each living enemy takes from combo number k of n gems of a colour; 0 when no
    // hero of that attribute or no enemy lives.
    static int getAttackDamage(int type, int n, int k);
    static int getHealRate(int n);
    static float calc_CoolTime(int n);

    void directAttackEffect(int damage, const stPuzzle_ComboInfo& combo);
    void healEffect(const stPuzzle_ComboInfo& combo);
    void turnEffect(const stPuzzle_ComboInfo& combo);
    // Arrival of a turn trail (callfuncN): the one carrying the advance applies it to all cards.
    void callbackTurnTrail(engine::Node* particle);

    int getCardSequenceID(int slot) const { return slot >= 0 && slot < kCardSlots ? m_nCardSeq[slot] : 0; }
    void onExit() override;

private:
    Creature* cardCreature(int slot) const;

    UI_SkillCardLayer* m_pCards = nullptr;  // not owned; forgotten when this layer leaves
    int m_nCardSeq[kCardSlots] = {};
};
