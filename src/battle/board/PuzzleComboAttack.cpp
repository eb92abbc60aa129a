/*
 * Turns a broken gem combo into its battle effect: attack trails to the enemies, a heal trail to
 * the HP gauge, or trails to the skill cards that advance their cool time. breakCombo chooses by
 * gem type, and the effect itself happens only when a trail lands. initData must run first, as
 * heal and turn combos do nothing without the cards and the sequence ids it stores; attacks read
 * the creature list directly. onExit forgets both, so initData is needed again after it.
 */
#include "battle/board/PuzzleComboAttack.h"

#include "battle/board/CustomParticle.h"
#include "battle/board/ParticleMgr.h"
#include "battle/combat/Creature.h"
#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/SpriteAnim.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr int kPlayState = 3;
constexpr int kHealSkill = 100;
const char* const kTrailTexture = "Images/fire.png";

// Gem type t sits at index t - 1 of the table below. The turn gem has skill 0 because it casts
// none; its trail ends in callbackTurnTrail.
struct GemAttack {
    int skill;
    Color3B colour;
    const char* image;
};

// By unmasked gem type 1..6.
const GemAttack kGemAttack[6] = {
    {101, Color3B(0, 0, 255), "Images/play/comboAttack/blue.png"},
    {102, Color3B(255, 0, 0), "Images/play/comboAttack/red.png"},
    {103, Color3B(255, 255, 0), "Images/play/comboAttack/yellow.png"},
    {104, Color3B(0, 255, 0), "Images/play/comboAttack/green.png"},
    {kHealSkill, Color3B(150, 20, 20), "Images/play/comboAttack/purple.png"},
    {0, Color3B(255, 0, 255), "Images/play/comboAttack/turn.png"},
};

const stCreature* recordAt(const GameDataMgr* gd, int i) {
    ICreature* c = gd->getCreatureData(i);
    return c ? c->getStCreature() : nullptr;
}

// A null record counts as not living, so callers can skip missing and dead creatures with one
// test.
bool isLiving(const stCreature* r) { return r && r->nState != eSTATE_CREATURE_DIE; }

Point worldOf(Node* node, const Point& local) { return node ? node->convertToWorldSpace(local) : local; }

// `r` must not be null. A sprite's position is relative to its parent, so the parent converts it;
// without a sprite the result is (0, 0).
Point creatureWorldPos(const stCreature* r) {
    Node* sprite = r->pSprite;
    if (!sprite) return Point(0.f, 0.f);
    Node* parent = sprite->getParent();
    return parent ? parent->convertToWorldSpace(sprite->getPosition()) : sprite->getPosition();
}

}  // namespace

PuzzleComboAttack* PuzzleComboAttack::create() {
    auto* layer = new PuzzleComboAttack();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A slot keeps its sequence id only if a living creature of team 1 has it; otherwise it stays 0,
// which means empty. Without cards all slots end up 0.
void PuzzleComboAttack::initData(UI_SkillCardLayer* cards) {
    m_pCards = cards;
    for (int& seq : m_nCardSeq) seq = 0;
    TextureCache* cache = TextureCache::getInstance();
    cache->addImage(kTrailTexture);
    for (int t : {0, 1, 2, 4, 5}) cache->addImage(kGemAttack[t].image);
    if (!cards) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int slot = 0; slot < kCardSlots; ++slot) {
        const int seq = cards->getSkillCardSeqID(slot);
        if (seq == 0) continue;
        for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
            const stCreature* r = recordAt(gd, i);
            if (r && r->nTeam == 1 && isLiving(r) && r->nSequenceID == seq) {
                m_nCardSeq[slot] = seq;
                break;
            }
        }
    }
}

// The helper takes the last slot, and a null creature empties it.
void PuzzleComboAttack::addHelper(Creature* creature) {
    m_nCardSeq[kCardSlots - 1] = creature ? creature->getStCreature()->nSequenceID : 0;
}

void PuzzleComboAttack::removeHelper() { m_nCardSeq[kCardSlots - 1] = 0; }

// Slots hold ids rather than pointers, so the creature is looked up afresh at each call; an empty
// slot gives null.
Creature* PuzzleComboAttack::cardCreature(int slot) const {
    const int seq = getCardSequenceID(slot);
    return seq ? Creature::findBySequenceID(seq) : nullptr;
}

void PuzzleComboAttack::onExit() {
    removeAllChildrenWithCleanup(true);
    unscheduleAllSelectors();
    // A turn trail that lands after this finds no cards and is merely removed.
    m_pCards = nullptr;
    for (int& seq : m_nCardSeq) seq = 0;
    Layer::onExit();
}

// Each living hero of the gem's attribute adds ATT * 1.1 plus a bonus for gems beyond three,
// raised by half for each combo after the first; the total is split among the living enemies. The
// result is negative for damage. With ATT 100, n 4 and k 2: the bonus is 1 * 33 * 4 = 132, so
// -242, times 1.5 is -363, and three enemies get -121 each. `type` must be unmasked.
int PuzzleComboAttack::getAttackDamage(int type, int n, int k) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    int sum = 0;
    int enemies = 0;
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        const stCreature* r = recordAt(gd, i);
        if (!isLiving(r)) continue;
        if (r->nTeam != 1) {
            ++enemies;
            continue;
        }
        if (r->nAttribute != type) continue;
        const int a = r->getATT();
        // Integer division: ATT 100 counts as 33, and ATT below 3 gives no bonus. With three gems
        // the bonus is 0.
        const int t = (n - 3) * (a / 3) * n;
        const float f = static_cast<float>(t) + static_cast<float>(a) * 1.1f;
        const int v = static_cast<int>(-f);
        sum = static_cast<int>(static_cast<double>(sum) + static_cast<double>(v) * (1.0 + 0.5 * (k - 1)));
    }
    // Also keeps the division below from dividing by zero.
    if (sum == 0 || enemies == 0) return 0;
    return sum / enemies;
}

// The fraction is cut off: 3 gems give 1, 4 give 2 (from 2.33), 5 give 4 (from 4.33) and 6 give 7.
int PuzzleComboAttack::getHealRate(int n) {
    const float rate = 1.f + (static_cast<float>(n - 3) * 0.33333334f) * static_cast<float>(n);
    return static_cast<int>(rate);
}

// 5 gems give 2, while 3 still give 0.1 rather than nothing.
float PuzzleComboAttack::calc_CoolTime(int n) { return n > 3 ? static_cast<float>(n - 3) : 0.1f; }

// Only attacks depend on the battle being in its play state, and only they use the combo number.
// Other gem types have no effect.
void PuzzleComboAttack::breakCombo(const stPuzzle_ComboInfo& combo) {
    const int type = Common::getPuzzleType(combo.nType);
    if (type == ePUZZLETYPE_PURPLE) {
        healEffect(combo);
    } else if (type == ePUZZLETYPE_TURN) {
        turnEffect(combo);
    } else if (type >= ePUZZLETYPE_BLUE && type <= ePUZZLETYPE_GREEN) {
        IBattleLayer* battle = GameDataMgr::getInstance()->getRefGamemainLayer();
        if (battle && battle->getGameState() == kPlayState)
            directAttackEffect(getAttackDamage(type, combo.nCount, combo.nComboNumber), combo);
    }
}

// `damage` is already one enemy's share, so each living enemy gets a trail with the full value.
// The type check keeps the table index within 0..3.
void PuzzleComboAttack::directAttackEffect(int damage, const stPuzzle_ComboInfo& combo) {
    const int type = Common::getPuzzleType(combo.nType);
    if (damage == 0 || type < 1 || type > 4) return;
    const GemAttack& look = kGemAttack[type - 1];
    // The combo centre is in the parent's space, but trails fly on the scene, so it is converted
    // to world space.
    const Point start = worldOf(getParent(), combo.ptCenter);
    GameDataMgr* gd = GameDataMgr::getInstance();
    ParticleMgr* particles = ParticleMgr::getInstance();
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* enemy = static_cast<Creature*>(gd->getCreatureData(i));
        const stCreature* r = recordAt(gd, i);
        if (!r || r->nTeam == 1 || !isLiving(r)) continue;
        particles->SetMoveAttackSprite(
            start, creatureWorldPos(r), callfuncN_selector(ParticleMgr::callBackFinish_MoveSprite),
            kTrailTexture, true, look.colour, look.skill, damage, 1.0f, enemy, look.image);
    }
}

// Sends one trail for the whole party, on behalf of the first hero who qualifies; with none there
// is no heal. The strength travels as the rate, with value 0.
void PuzzleComboAttack::healEffect(const stPuzzle_ComboInfo& combo) {
    IBattleLayer* battle = GameDataMgr::getInstance()->getRefGamemainLayer();
    NewHpGageBar* gauge = battle ? battle->getHpGageBar() : nullptr;
    const Point end = gauge ? gauge->getProgressbarPos() : Point(0.f, 0.f);
    const int rate = getHealRate(combo.nCount);
    // Leaves out the last slot, so a helper does not start a heal.
    for (int slot = 0; slot < kCardSlots - 1; ++slot) {
        Creature* hero = cardCreature(slot);
        const stCreature* r = hero ? hero->getStCreature() : nullptr;
        if (!isLiving(r) || r->nTeam != 1) continue;
        // The card may have changed since initData, so its id must still match the hero's.
        if (!m_pCards || m_pCards->getSkillCardSeqID(slot) != r->nSequenceID) continue;
        const GemAttack& look = kGemAttack[ePUZZLETYPE_PURPLE - 1];
        ParticleMgr::getInstance()->SetMoveAttackSprite(
            worldOf(getParent(), combo.ptCenter), end,
            callfuncN_selector(ParticleMgr::callBackFinish_HealMoveSprite), kTrailTexture, true, look.colour,
            kHealSkill, 0, static_cast<float>(rate), hero, look.image);
        return;
    }
}

// Each active card gets a trail, but only the first carries data, because its landing advances all
// cards. Five gems with three active cards fly three trails and add 2 once, not three times. With
// no active card nothing is added.
void PuzzleComboAttack::turnEffect(const stPuzzle_ComboInfo& combo) {
    if (!m_pCards) return;
    const float advance = calc_CoolTime(combo.nCount);
    const GemAttack& look = kGemAttack[ePUZZLETYPE_TURN - 1];
    const Point start = worldOf(getParent(), combo.ptCenter);
    bool first = true;
    for (int slot = 0; slot < kCardSlots; ++slot) {
        if (!m_pCards->isActiveSkillCard(slot)) continue;
        TrailData* data = first ? TrailData::create(0, 0, 0, advance) : nullptr;
        first = false;
        ParticleMgr::getInstance()->SetMoveSprite(this, start, m_pCards->getCardCenterPos(slot),
                                                  callfuncN_selector(PuzzleComboAttack::callbackTurnTrail),
                                                  data, kTrailTexture, true, look.colour, look.image);
    }
}

// Trails without data are only for show and are just removed.
void PuzzleComboAttack::callbackTurnTrail(Node* node) {
    auto* particle = dynamic_cast<CustomParticle*>(node);
    TrailData* data = particle ? particle->getTrailData() : nullptr;
    if (data && m_pCards) m_pCards->addAllCoolTime(data->fRate);
    if (node) node->removeFromParentAndCleanup(true);
}
