#pragma once
// The soul dungeon's roster: 15 hero cards of the soul party under the battlefield. A card's roster
// state (kept in SpriteHeroCard::m_nCardState, written only here) decides what a tap does and which
// overlay the card carries: standing by, ready to summon, fighting, skill ready, cooling down,
// dead. Summons and casts go through the battle scene, which tells the panel of deaths, revivals
// and every MP change. Each state change first removes the old state's overlays, so a card carries
// one overlay set at a time.

#include "engine/Layer.h"

class GameGraveLayer;
class SpriteHeroCard;
struct TB_SKILL;
namespace engine {
class Sprite;
}

class UI_GraveHero : public engine::Layer {
public:
    static constexpr int kSlots = 15;
    static constexpr int kCardZ = 9;
    enum eRosterState {
        kStateNone = 20,
        kStateBattlePlay = 21,
        kStateBattleReady = 22,
        kStateSkill = 23,
        kTagCost = 24,
        kStateCoolTime = 25,
        kStateGlobalCoolTime = 26,
        kStateDie = 27,
    };
    static constexpr int kTagCastEffect = 28;

    static UI_GraveHero* create();
    ~UI_GraveHero() override;
    const char* getTypeName() const override { return "UI_GraveHero"; }

    // Builds the board and the cards; false when the board picture cannot be made.
    bool ShowUI(GameGraveLayer* scene);
    void addBackGroundChild(engine::Node* node, int z);

    void update_BattleReady();
    void update_SkillState();
    void setState_Die(int sequenceId);
    void setState_Revive(int sequenceId);
    void clickMemberCard(engine::Ref* sender);

    void setState_None(SpriteHeroCard* card);
    void setState_BattleReady(SpriteHeroCard* card);
    void setState_BattlePlay(SpriteHeroCard* card);
    void setState_Skill(SpriteHeroCard* card);
    void setSatae_CoolTime(SpriteHeroCard* card, int skillId);
    void All_GlobalCoolTime(SpriteHeroCard* tapped);
    void changeVoidState(SpriteHeroCard* card, int state);
    void remove_BeforeHeroCardAni(SpriteHeroCard* card);
    // The hero cannot cast now: stunned, panicked, silenced or knocked back, or a revive with
    // nobody of its team fallen yet.
    bool getState_NoSkill(int sequenceId) const;
    void finishGlobalCoolTime(SpriteHeroCard* card);
    void finishCoolTime(SpriteHeroCard* card);
    void callbackRemoveNode(engine::Node* node);

    // The dial of a cooldown: the global one (skill 0 or no row) 1 s from 100 %; an own one for
    // half the skill's cooldown less the global second, from the share that part is of the half.
    static void coolTimeOf(const TB_SKILL* row, float* duration, int* startPercent);

    SpriteHeroCard* getCard(int slot) const { return slot >= 0 && slot < kSlots ? m_pCard[slot] : nullptr; }
    engine::Sprite* getBackground() const { return m_pBackground; }

private:
    UI_GraveHero() = default;
    // The card's active skill row (its hero's first skill), or null.
    static const TB_SKILL* skillOf(const SpriteHeroCard* card);
    static int sequenceOf(const SpriteHeroCard* card);
    SpriteHeroCard* cardOf(int sequenceId) const;
    int mpPoint() const;
    void addCostLabel(SpriteHeroCard* card);
    void addStillBattleFrame(SpriteHeroCard* card);
    void addLoop(SpriteHeroCard* card, const char* firstFrame, const char* framePattern, int frames,
                 float delay, int tag);
    // MP against the card's cost: back to the battle animation, or the skill icon.
    void settleByMp(SpriteHeroCard* card);

    engine::Sprite* m_pBackground = nullptr;
    GameGraveLayer* m_pScene = nullptr;  // the battle scene, our parent
    SpriteHeroCard* m_pCard[kSlots] = {};
};
