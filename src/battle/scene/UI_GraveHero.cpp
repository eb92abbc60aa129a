/*
 * Runs the hero cards as a small state machine. A card's state value doubles as the tag of its
 * main overlay, so changing state means removing nodes by tag, writing the new value and adding
 * the new picture. A tap on a ready card summons; a tap on a skill card casts, pays MP and starts
 * a global cooldown on the fighting cards, after which the caster alone goes through its own. The
 * end of each cooldown compares MP with the skill's cost to pick the next state. ShowUI has to run
 * first, because it stores the scene and fills the card array that the other methods walk.
 */
#include "battle/scene/UI_GraveHero.h"

#include <cstdio>

#include "battle/combat/Creature.h"
#include "battle/combat/GraveAI.h"
#include "battle/combat/SkillMgr.h"
#include "battle/scene/GameGraveLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {
constexpr int kReadySound = 91;
constexpr int kSummonSound = 66;
constexpr int kCastSound = 56;
constexpr const char* kDial = "Images/lobby_ui/common/scard/dark.png";

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// Null for a null card or one without a background, which also ends the loop in removeOverlay at
// once.
Node* overlay(SpriteHeroCard* card, int tag) {
    Node* bg = card ? card->getBackground() : nullptr;
    return bg ? bg->getChildByTag(tag) : nullptr;
}

void removeOverlay(SpriteHeroCard* card, int tag) {
    // Stops the overlay's actions with it; every copy of the tag goes.
    while (Node* n = overlay(card, tag)) n->removeFromParentAndCleanup(true);
}

Size cardSize(SpriteHeroCard* card) {
    Node* bg = card ? card->getBackground() : nullptr;
    return bg ? bg->getContentSize() : Size();
}
}  // namespace

UI_GraveHero* UI_GraveHero::create() {
    auto* panel = new UI_GraveHero();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

UI_GraveHero::~UI_GraveHero() = default;

// The scene pointer is stored as given and read again on each tap and MP check, so the scene must
// outlive the panel's use of it.
bool UI_GraveHero::ShowUI(GameGraveLayer* scene) {
    m_pScene = scene;
    m_pBackground = Sprite::create("Images/lobby_ui/grave/loser_gemboard.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(Point(0.f, 0.f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground);
    for (int i = 0; i < kSlots; ++i) {
        // A null record means an empty slot: it gets a bare card without a tap callback and never
        // enters a roster state here.
        stInvenCharacterInfo* hero = gd()->getCreatureDataInventorybySequenceID(gd()->getExt3Member(i));
        SpriteHeroCard* card = nullptr;
        if (hero) {
            card = SpriteHeroCard::createHerocard(hero, false, this,
                                                  menu_selector(UI_GraveHero::clickMemberCard));
        } else if ((card = SpriteHeroCard::create())) {
            card->changeCardInfo(nullptr, 21);
        }
        m_pCard[i] = card;
        if (!card) continue;
        // Five cards to a row, filled from the top left. Slot 7 is column 2, row 1: x = 2 * 128 +
        // 42 = 298, y = 308 - 145 = 163. The last slot, 14, lands at (554, 18).
        card->setPosition(
            Point(static_cast<float>((i % 5) * 128 + 42), static_cast<float>(308 - (i / 5) * 145)));
        m_pBackground->addChild(card, kCardZ);
        if (hero) setState_None(card);
    }
    return true;
}

void UI_GraveHero::addBackGroundChild(Node* node, int z) {
    if (m_pBackground && node) m_pBackground->addChild(node, z);
}

// ---- Lookups ----

int UI_GraveHero::sequenceOf(const SpriteHeroCard* card) {
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    // 0 stands for "no hero". cardOf refuses to search for 0, since otherwise the first empty card
    // would match.
    return hero ? hero->nSequenceID : 0;
}

const TB_SKILL* UI_GraveHero::skillOf(const SpriteHeroCard* card) {
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    // A hero with spell1 at 0 and a skill id without a table row both give null, so callers need
    // only one check for "nothing to cast".
    return hero && hero->spell1 ? findInIntMap(TableMgr::getInstance()->m_mapSkill, hero->spell1) : nullptr;
}

SpriteHeroCard* UI_GraveHero::cardOf(int sequenceId) const {
    if (sequenceId == 0) return nullptr;
    for (SpriteHeroCard* card : m_pCard)
        if (card && sequenceOf(card) == sequenceId) return card;
    return nullptr;
}

int UI_GraveHero::mpPoint() const { return m_pScene ? m_pScene->getMpPoint() : 0; }

bool UI_GraveHero::getState_NoSkill(int sequenceId) const {
    const Creature* unit = Creature::findBySequenceID(sequenceId);
    // A hero with no unit on the field counts as not blocked; the sub-states below can only be
    // read from a live record.
    if (!unit || !unit->getStCreature()) return false;
    for (eSUB_STATE_CREATURE kind :
         {eSUB_STATE_STUN, eSUB_STATE_PANIC, eSUB_STATE_SILENCE, eSUB_STATE_KNOCKBACK})
        if (unit->checkSubState(kind)) return true;
    const TB_SKILL* skill = skillOf(cardOf(sequenceId));
    return skill && skill->nKind == eSKILL_TYPE_REVIVE &&
           gd()->getDeathCreatureInfo(unit->getStCreature()->nTeam) == 0;
}

// ---- Overlays ----

void UI_GraveHero::remove_BeforeHeroCardAni(SpriteHeroCard* card) {
    if (!card) return;
    // Each case lists the tags its state can have put on the card. The still battle frame carries
    // kStateBattlePlay as its tag, which is why the skill and cooldown cases remove that tag too.
    // A new overlay added to a state needs its tag here, or it stays on the card after the state
    // has gone.
    switch (card->m_nCardState) {
        case kStateNone:
            removeOverlay(card, kStateNone);
            break;
        case kStateBattlePlay:
            removeOverlay(card, kStateBattlePlay);
            removeOverlay(card, kTagCost);
            break;
        case kStateBattleReady:
            removeOverlay(card, kStateBattleReady);
            break;
        case kStateSkill:
            removeOverlay(card, kStateSkill);
            removeOverlay(card, kTagCost);
            removeOverlay(card, kStateBattlePlay);
            break;
        case kStateCoolTime:
            removeOverlay(card, kStateCoolTime);
            removeOverlay(card, kStateBattlePlay);
            break;
        case kStateGlobalCoolTime:
            removeOverlay(card, kStateGlobalCoolTime);
            break;
        case kStateDie:
            removeOverlay(card, kStateDie);
            break;
        default:
            break;
    }
    card->m_nCardState = kStateNone;
}

void UI_GraveHero::changeVoidState(SpriteHeroCard* card, int state) {
    if (!card) return;
    // The removal has to come before the new value is written, because it picks the tags to clear
    // by the old state.
    remove_BeforeHeroCardAni(card);
    card->m_nCardState = state;
}

// Frame files are numbered from 1, and the tag is the state that owns the loop. The standby loop
// takes 4 * 0.525 = 2.1 s a round, the battle loop 6 * 0.3 = 1.8 s.
void UI_GraveHero::addLoop(SpriteHeroCard* card, const char* firstFrame, const char* framePattern, int frames,
                           float delay, int tag) {
    Sprite* sprite = Sprite::create(firstFrame);
    if (!sprite) return;
    Animation* animation = Animation::create();
    for (int i = 1; i <= frames; ++i) {
        char path[128];
        std::snprintf(path, sizeof path, framePattern, i);
        animation->addSpriteFrameWithFileName(path);
    }
    animation->setDelayPerUnit(delay);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    card->setAddNode(sprite, tag, 10);
}

void UI_GraveHero::addCostLabel(SpriteHeroCard* card) {
    const TB_SKILL* skill = skillOf(card);
    if (!skill) return;
    LabelAtlas* cost =
        LabelAtlas::create(formatText("%d", {skill->nSoulValue}), "fonts/loser_title_font.png", 30, 47, '+');
    if (!cost) return;
    card->setAddNode(cost, kTagCost, 24);
    // Anchor and position come after setAddNode, so these values are the ones that stand: centred
    // across the card, 40 above its lower edge.
    cost->setAnchorPoint(Point(0.5f, 0.f));
    cost->setPosition(Point(cardSize(card).width / 2.f, 40.f));
}

void UI_GraveHero::addStillBattleFrame(SpriteHeroCard* card) {
    // Tagged like the animated battle loop, so one removal by kStateBattlePlay clears either of
    // them.
    if (Sprite* still = Sprite::create(Common::GetPath("Images/lobby_ui/grave/loser_icon_battle06.png")))
        card->setAddNode(still, kStateBattlePlay, 10);
}

// ---- States ----

void UI_GraveHero::setState_None(SpriteHeroCard* card) {
    if (!card || !card->getCharacterInfo()) return;
    changeVoidState(card, kStateNone);
    addLoop(card, Common::GetPath("Images/lobby_ui/grave/loser_icon_standby01.png").c_str(),
            "Images/lobby_ui/grave/loser_icon_standby%02d.png", 4, 0.525f, kStateNone);
}

void UI_GraveHero::setState_BattleReady(SpriteHeroCard* card) {
    if (!card || !card->getCharacterInfo()) return;
    changeVoidState(card, kStateBattleReady);
    Sprite* icon = Sprite::create(Common::GetPath("Images/lobby_ui/grave/loser_icon_ready.png"));
    if (!icon) return;
    card->setAddNode(icon, kStateBattleReady, 10);
    const Size s = cardSize(card);
    icon->setPosition(Point(s.width / 2.f, s.height + 10.f));
    // The two moves cancel out, so the icon bobs between the card's top edge and 10 above it
    // without drifting, one round a second.
    icon->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Point(0.f, -10.f)), MoveBy::create(0.5f, Point(0.f, 10.f)))));
}

void UI_GraveHero::setState_BattlePlay(SpriteHeroCard* card) {
    if (!card || !card->getCharacterInfo()) return;
    changeVoidState(card, kStateBattlePlay);
    addLoop(card, "Images/lobby_ui/grave/loser_icon_battle01.png",
            "Images/lobby_ui/grave/loser_icon_battle%02d.png", 6, 0.3f, kStateBattlePlay);
    addCostLabel(card);
}

void UI_GraveHero::setState_Skill(SpriteHeroCard* card) {
    if (!card || !card->getCharacterInfo()) return;
    // A blocked hero goes to the fighting state instead. update_SkillState looks at fighting cards
    // again on its next run, so the skill icon appears once the block is over and MP still
    // suffices.
    if (getState_NoSkill(sequenceOf(card))) {
        setState_BattlePlay(card);
        return;
    }
    // The old overlays go first: a card revived to 21 keeps the still frame and cost added here.
    changeVoidState(card, kStateSkill);
    SndMgr::getInstance()->PlayEffect(kReadySound);
    if (Sprite* icon = Sprite::create("Images/lobby_ui/grave/loser_icon_skill01.png")) {
        if (Sprite* blink = Sprite::create(Common::GetPath("Images/lobby_ui/grave/loser_icon_skill02.png"))) {
            blink->setAnchorPoint(Point(0.f, 0.f));
            icon->addChild(blink);
        }
        icon->runAction(RepeatForever::create(
            Sequence::create(FadeOut::create(0.5f), DelayTime::create(0.2f), FadeIn::create(0.5f))));
        card->setAddNode(icon, kStateSkill, 11);
    }
    addCostLabel(card);
    addStillBattleFrame(card);
}

void UI_GraveHero::setState_Die(int sequenceId) {
    SpriteHeroCard* card = cardOf(sequenceId);
    // A sequence id that is not on the roster finds no card and is ignored, and a repeated death
    // report does not stack a second icon.
    if (!card || card->m_nCardState == kStateDie) return;
    changeVoidState(card, kStateDie);
    if (Sprite* icon = Sprite::create("Images/lobby_ui/grave/loser_icon_die01.png")) {
        if (Sprite* second = Sprite::create("Images/lobby_ui/grave/loser_icon_die02.png")) {
            second->setAnchorPoint(Point(0.f, 0.f));
            second->setPosition(Point(0.f, 0.f));
            icon->addChild(second);
        }
        card->setAddNode(icon, kStateDie, 10);
    }
}

void UI_GraveHero::setState_Revive(int sequenceId) {
    // Only the dead icon goes and the state value changes; no battle loop or cost is added at this
    // point. update_SkillState then treats the card as fighting and can raise it to the skill
    // state.
    if (SpriteHeroCard* card = cardOf(sequenceId)) changeVoidState(card, kStateBattlePlay);
    update_BattleReady();
}

// ---- Re-checks ----

void UI_GraveHero::update_BattleReady() {
    int alive = 0;
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        if (r && r->nTeam == 1 && r->nState != eSTATE_CREATURE_DIE) ++alive;
    }
    const bool room = alive <= GameGraveLayer::kFieldLimit;
    for (SpriteHeroCard* card : m_pCard) {
        if (!card || !card->getCharacterInfo()) continue;
        if (room && card->m_nCardState == kStateNone)
            setState_BattleReady(card);
        else if (!room && card->m_nCardState == kStateBattleReady)
            setState_None(card);
    }
}

// Moves cards between fighting and skill ready as MP crosses the cost. With a cost of 30, MP 30
// raises a card and 29 drops it back. Cards in a cooldown are passed over here; settleByMp makes
// the same comparison when their dial ends.
void UI_GraveHero::update_SkillState() {
    const int mp = mpPoint();
    for (SpriteHeroCard* card : m_pCard) {
        const TB_SKILL* skill = card && card->getCharacterInfo() ? skillOf(card) : nullptr;
        if (!skill) continue;
        if (card->m_nCardState == kStateBattlePlay && mp >= skill->nSoulValue)
            setState_Skill(card);
        else if (card->m_nCardState == kStateSkill && mp < skill->nSoulValue)
            setState_BattlePlay(card);
    }
}

void UI_GraveHero::settleByMp(SpriteHeroCard* card) {
    const TB_SKILL* skill = skillOf(card);
    // Without a skill row the card would stay in its cooldown state with no overlay at all.
    if (!skill || mpPoint() < skill->nSoulValue)
        setState_BattlePlay(card);
    else
        setState_Skill(card);
}

// ---- Taps ----

void UI_GraveHero::clickMemberCard(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    if (!card || !card->getCharacterInfo() || !m_pScene) return;
    const int seq = sequenceOf(card);
    if (card->m_nCardState == kStateBattleReady) {
        if (m_pScene->AddCreatureAlly(seq) == 0) return;  // the field is full
        SndMgr::getInstance()->PlayEffect(kSummonSound);
        setState_BattlePlay(card);
        // The new unit may have used up the last room, so the other ready cards are recounted. The
        // skill check after it lets the summoned hero show its skill at once if MP already covers
        // the cost.
        update_BattleReady();
        update_SkillState();
        return;
    }
    if (card->m_nCardState != kStateSkill) return;
    // MP is read before the cast and handed to updateMPProgressbar below as the value the cost is
    // taken from.
    const int mp = mpPoint();
    const TB_SKILL* skill = skillOf(card);
    // The cost is checked again because the card's state may be older than the latest MP value.
    if (!skill || mp < skill->nSoulValue) return;
    SndMgr::getInstance()->PlayEffect(kCastSound);
    // The flash is decoration: without its frames the cast, the payment and the cooldown still go
    // ahead. The sprite takes itself off through callbackRemoveNode after one pass.
    if (Animation* frames = CommonUI::animatebyplist("Images/fx/spell/activespell.plist", "sb_", 10)) {
        frames->setDelayPerUnit(1.f / 28.f);
        Sprite* effect = Sprite::create();
        card->setAddNode(effect, kTagCastEffect, 27);
        effect->setScale(2.f);
        effect->runAction(
            Sequence::create(Animate::create(frames),
                             CallFuncN::create(this, callfuncN_selector(UI_GraveHero::callbackRemoveNode))));
    }
    // The caster may be stunned: the queued cast is refused then, and still paid for.
    if (skill->nCastMode == 1)
        GraveAI::setSkillData(seq, 1, skill->nID, static_cast<eSKILL_TYPE>(skill->nKind), 1.f);
    else
        SkillMgr::getInstance()->useSkillDirect(1, skill->nID, 0, 1.f);
    // The payment can drop the tapped card from skill ready back to fighting if the scene reports
    // the new MP to update_SkillState. All_GlobalCoolTime accepts both states, so the caster gets
    // its dial either way.
    m_pScene->updateMPProgressbar(mp, -skill->nSoulValue, GameGraveLayer::kMpMax);
    All_GlobalCoolTime(card);
}

// ---- Cooldowns ----

void UI_GraveHero::coolTimeOf(const TB_SKILL* row, float* duration, int* startPercent) {
    if (!row) {
        *duration = 1.f;
        *startPercent = 100;
        return;
    }
    // A cooldown of 10 gives half = 5, so the dial runs 4 s and starts at 4 * 100 / 5 = 80
    // percent.
    const float half = row->fCooldown * 0.5f;
    // With a half of one second or less, nothing or a negative time would remain after the global
    // second. A token 0.1 s from 1 percent keeps the duration positive.
    if (half <= 1.f) {
        *duration = 0.1f;
        *startPercent = 1;
        return;
    }
    *duration = half - 1.f;
    *startPercent = static_cast<int>((half - 1.f) * 100.f / half);
}

// Puts the global dial on every fighting or skill-ready hero card; cards already cooling, dead or
// off the field keep their state. The caster's state is overwritten after the loop, since
// setSatae_CoolTime has just set it to global. That value is what finishGlobalCoolTime reads to
// start the second dial, while the dial on the card still has the global tag.
void UI_GraveHero::All_GlobalCoolTime(SpriteHeroCard* tapped) {
    for (SpriteHeroCard* card : m_pCard) {
        if (!card || !card->getCharacterInfo()) continue;
        if (card->m_nCardState == kStateBattlePlay || card->m_nCardState == kStateSkill)
            setSatae_CoolTime(card, 0);
    }
    // The caster's own cooldown follows its global one.
    if (tapped) tapped->m_nCardState = kStateCoolTime;
}

void UI_GraveHero::setSatae_CoolTime(SpriteHeroCard* card, int skillId) {
    if (!card) return;
    // Id 0 and an id without a row both lead to the global form. Only the global form clears the
    // previous overlays; an own cooldown starts from finishGlobalCoolTime, which has already taken
    // the global dial off.
    const TB_SKILL* row = skillId ? findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId) : nullptr;
    float duration = 0.f;
    int start = 0;
    coolTimeOf(row, &duration, &start);
    Sprite* sprite = Sprite::create(kDial);
    ProgressTimer* dial = sprite ? ProgressTimer::create(sprite) : nullptr;
    const bool global = row == nullptr;
    if (global)
        changeVoidState(card, kStateGlobalCoolTime);
    else
        card->m_nCardState = kStateCoolTime;
    // Runs as the last step of the dial's own action, so removing the dial early also cancels the
    // finish. The fallback without a dial runs on the card itself and is not cancelled by a state
    // change.
    auto finish = [this, card, global](Node*) { global ? finishGlobalCoolTime(card) : finishCoolTime(card); };
    if (!dial) {
        // No dial to carry the wait: the card still comes back after it.
        card->runAction(Sequence::create(DelayTime::create(duration), CallFuncN::create(finish)));
    } else {
        dial->setType(ProgressTimer::Type::Radial);
        dial->setMidpoint(Point(0.5f, 0.5f));
        dial->setReverseDirection(true);
        card->setAddNode(dial, global ? kStateGlobalCoolTime : kStateCoolTime, 10);
        dial->setAnchorPoint(Point(0.f, 0.f));
        dial->setPosition(Point(0.f, 0.f));
        dial->runAction(Sequence::create(ProgressFromTo::create(duration, static_cast<float>(start), 0.f),
                                         CallFuncN::create(finish)));
    }
    // The global second shows the dial alone, which is why its cleanup case removes a single tag.
    // An own cooldown adds the still frame beside the dial.
    if (!global) addStillBattleFrame(card);
}

void UI_GraveHero::finishGlobalCoolTime(SpriteHeroCard* card) {
    removeOverlay(card, kStateGlobalCoolTime);
    if (!card || !card->getCharacterInfo()) return;
    // Only the caster has this value here, set by All_GlobalCoolTime. The other cards are still in
    // the global state and go straight on to the MP check.
    if (card->m_nCardState == kStateCoolTime) {
        const stInvenCharacterInfo* hero = card->getCharacterInfo();
        setSatae_CoolTime(card, hero->spell1);
        return;
    }
    // A caster that dies within its global second still gets here: its state was already
    // kStateCoolTime, so setState_Die did not look for the global tag and the dial ran on. The
    // dial is gone by now and the dead icon must stay.
    if (card->m_nCardState == kStateDie) return;
    settleByMp(card);
}

void UI_GraveHero::finishCoolTime(SpriteHeroCard* card) {
    removeOverlay(card, kStateCoolTime);
    if (!card || !card->getCharacterInfo() || card->m_nCardState == kStateDie) return;
    // The state is still kStateCoolTime at this point, and the state change inside settleByMp
    // relies on that to remove the still battle frame.
    settleByMp(card);
}

void UI_GraveHero::callbackRemoveNode(Node* node) { CommonUI::removeNode(node); }
