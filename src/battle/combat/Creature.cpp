/*
 * Runs one battle unit, from building its record and sprite to its moves, attacks, timed effects
 * and aggro. Creation fills the record from a table row or a card, then builds the sprite from it
 * with bar and labels as children. During battle the sprite's position leads and the tile is read
 * back from it. Modifiers are computed from the fBasic and basic values, so these must stay as
 * creation set them. The unit owns its effect records and its stCreature; without the latter it
 * counts as dead, and most methods do nothing.
 */
#include "battle/combat/Creature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "battle/combat/DamageMgr.h"
#include "battle/combat/SkillMgr.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/IBattleLayer.h"
#include "core/Progressbar.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/Lifetime.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using engine::Point;
using engine::Size;

namespace {

// Shared by walking and knockback, so either one replaces the other and manageSubState can stop
// both.
constexpr int kMoveActionTag = 2;

// Starts at 1 because findInBattle takes 0 to mean no unit.
engine::Resettable<int> g_nNextBattleID{1};

// Null when the table has no such row. Effects store only the skill id and ask again each time, so
// every caller has to deal with a missing row.
const TB_SKILL* skillRow(int id) { return findInIntMap(TableMgr::getInstance()->m_mapSkill, id); }

void copyText(char* dst, size_t size, const char* src) {
    if (!src) src = "";
    // Cuts a long text to the buffer and still ends it with a terminator; a null source gives an
    // empty text.
    std::snprintf(dst, size, "%s", src);
}

}  // namespace

Creature::Creature() : m_nBattleID((*g_nNextBattleID)++) {}

Creature::~Creature() {
    for (stAdditionalStatus* s : m_vecAdditionalStatus) delete s;
    for (stDotSkill* d : m_vecDotSkill) delete d;
    for (auto& [kind, s] : m_mapSubState) delete s;
    // Comes after the effect records, which are plain owned pointers and need no sprite or record
    // to be freed.
    removeStCreature();
}

bool Creature::isDoubleSpeed() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->m_bNonePuzzleOffered && gd->m_bNonePuzzleActive;
}

Creature* Creature::findInBattle(int battleId) {
    // Turns a stored id back into a unit. Dot effects and emoticon callbacks keep the id instead
    // of a pointer, because the unit may be gone by the time they need it.
    if (battleId == 0) return nullptr;
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        if (c && c->m_nBattleID == battleId) return c;
    }
    return nullptr;
}

Creature* Creature::findBySequenceID(int seq) {
    // The AI asks this for every aggro entry of every unit on every tick. The first listed unit of
    // each sequence id is kept sorted by id, made again once the list, a record or a sequence id
    // changed.
    struct Entry {
        int seq;
        int at;  // place in the list: the first listed of one id wins
        Creature* unit;
    };
    static std::vector<Entry> bySeq;
    // No real stamp is expected to have this value, so the first call builds the index.
    static unsigned long long madeAt = ~0ull;
    // The index holds plain pointers. Code that changes the battle list, a record or a sequence id
    // has to raise the stamp, or lookups could return a unit that no longer exists.
    if (madeAt != BattleStamps::roster) {
        bySeq.clear();
        int at = 0;
        for (ICreature* listed : GameDataMgr::getInstance()->m_vecCreature) {
            auto* c = static_cast<Creature*>(listed);
            // A unit without a record has no sequence id to list, but its place is still counted
            // so that the others keep theirs.
            if (c->m_pStCreature) bySeq.push_back({c->m_pStCreature->nSequenceID, at, c});
            ++at;
        }
        std::sort(bySeq.begin(), bySeq.end(), [](const Entry& a, const Entry& b) {
            return a.seq != b.seq ? a.seq < b.seq : a.at < b.at;
        });
        madeAt = BattleStamps::roster;
    }
    // Finds the first entry not below the id. With sequence id 5 at places 0 and 3, the sort puts
    // place 0 first and that unit is returned.
    const auto it =
        std::lower_bound(bySeq.begin(), bySeq.end(), seq, [](const Entry& e, int s) { return e.seq < s; });
    return it != bySeq.end() && it->seq == seq ? it->unit : nullptr;
}

bool Creature::isDead() const { return !m_pStCreature || m_pStCreature->nState == eSTATE_CREATURE_DIE; }

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

static Creature* finishCreation(Creature* c) {
    // Shared end of both factories. A unit whose table row or animation was missing comes back as
    // well, only without a sprite, so callers cannot take a returned unit as complete.
    stCreature* rec = c->m_pStCreature;
    rec->nState = eSTATE_CREATURE_IDLE;
    c->m_mapSubState.clear();
    if (rec->pSprite) {
        rec->pSprite->setAnchorPoint(Point(rec->fDisplay[0], rec->fDisplay[1]));
    }
    GameDataMgr::getInstance()->addSummaryStruct(c);
    return c;
}

Creature* Creature::createCreature(int team, int creatureId, int level) {
    auto* c = new Creature();
    c->m_pStCreature = new stCreature();
    c->m_pStCreature->nTeam = team;
    // Without a card the stats come from the table row and level, and the sequence id stays 0.
    c->setCreatureStat(creatureId, level, team, nullptr);
    return finishCreation(c);
}

Creature* Creature::createCreature(int team, const stInvenCharacterInfo* card) {
    auto* c = new Creature();
    c->m_pStCreature = new stCreature();
    c->m_pStCreature->nTeam = team;
    // A null card asks for creature 0 at level 0. The caller owns the new unit until a list takes
    // it over.
    c->setCreatureStat(card ? card->nTableID : 0, card ? card->nLevel : 0, team, card);
    return finishCreation(c);
}

void Creature::setCreatureStat(int creatureId, int level, int team, const stInvenCharacterInfo* card) {
    stCreature* rec = m_pStCreature;
    // Without a table row the record gets zero stats and neither team totals nor a sprite change.
    const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, creatureId);
    if (!row) {
        // An empty record must read 0, not the mask, through its masked accessors.
        rec->setBasicMaxHP(0);
        rec->setMaxHP(0);
        rec->setCurHP(0);
        rec->setBasicATT(0);
        rec->setATT(0);
        rec->setBasicDEF(0);
        rec->setDEF(0);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();

    int att, def, hp, enchant = 0, seq = 0;
    float pctAttackSpeed = 0.f, pctMoveSpeed = 0.f, pctRange = 0.f;
    float addCritical = 0.f, addGuard = 0.f, addEvade = 0.f;
    // A card brings its own level, which replaces the argument, and its own attack, defence and
    // HP. Only the percentages and rates of the equipment are gathered here.
    if (card) {
        level = card->nLevel;
        enchant = card->nEnchant;
        seq = card->nSequenceID;
        att = card->getATT();
        def = card->getDEF();
        hp = card->getHP();
        for (const stEquipSlotInfo& slot : card->equip.slot) {
            const TB_EQUIP* item = findInIntMap(TableMgr::getInstance()->m_mapEquip, slot.nTableID);
            if (!item) continue;
            // Percentages of all slots are summed before use: items of 10 and 5 percent give a
            // factor of 1.15, not 1.1 times 1.05.
            pctAttackSpeed += item->fAttackSpeed;
            pctMoveSpeed += item->fMoveSpeed;
            pctRange += item->fAttackRange;
            addCritical += item->fCritical;
            addGuard += item->fGuard;
            addEvade += item->fEvade;
        }
    } else {
        att = Common::caculate_Attack(row, level, team == 1, 0);
        def = Common::caculate_defnece(row, level, team == 1, 0);
        hp = Common::caculate_HP(row, level, team == 1, 0);
    }

    m_nBossPhaseID = row->nBossPhase;
    rec->nLevel = level;
    rec->nEnchant = enchant;
    rec->nCreatureID = creatureId;
    rec->nSequenceID = seq;
    rec->nAttribute = row->nAttribute;
    rec->nClass = row->nClass;
    rec->nAttackType = row->nAttackType;
    const TB_CREATURE_TEXT* text = Common::CreatureText(creatureId);
    copyText(rec->szName, sizeof(rec->szName), text ? text->szName : row->szName);

    rec->setBasicMaxHP(hp);
    rec->setMaxHP(hp);
    rec->setCurHP(hp);
    // The unit's HP is added to its team's current and maximum totals, so running this twice for
    // one unit would count it twice.
    gd->setAddCurrentTeamHp(hp, team);
    gd->setAddMaxTeamHp(hp, team);
    rec->setBasicATT(att);
    rec->setATT(att);
    rec->setBasicDEF(def);
    rec->setDEF(def);

    // The basic value and the live one start equal. Modifiers change the live one by a share of
    // the basic one.
    rec->fBasicAttackSpeed = rec->fAttackSpeed = row->fAttackSpeed * (1.f + pctAttackSpeed / 100.f);
    rec->fBasicMoveSpeed = rec->fMoveSpeed = row->fMoveSpeed * (1.f + pctMoveSpeed / 100.f);
    rec->fBasicAttackRange = rec->fAttackRange = row->fAttackRange * (1.f + pctRange / 100.f);
    rec->fBasicCritical = rec->fCritical = row->fCritical + addCritical;
    rec->fBasicGuard = rec->fGuard = row->fGuard + addGuard;
    rec->fBasicEvade = rec->fEvade = row->fEvade + addEvade;
    rec->nBasicSight = rec->nSight = row->nSightRange;
    rec->fAggro = row->fAggro;
    rec->bSkillImmune = false;

    if (card) {
        rec->nSkillID[0] = card->spell1;
        rec->nSkillID[1] = card->spell2;
        rec->nSkillID[2] = card->spell3;
    } else {
        // A unit from the table has two skills, and the third slot is 0.
        rec->nSkillID[0] = row->nDefaultSkill[0];
        rec->nSkillID[1] = row->nDefaultSkill[1];
        rec->nSkillID[2] = 0;
    }
    if (gd->m_nGameMode == 2) {
        // In this mode the first skill's timer starts 10 below its cooldown: at 20 for a cooldown
        // of 30, and below 0 for a cooldown under 10.
        if (const TB_SKILL* s = skillRow(rec->nSkillID[0])) rec->fSkillCoolTime[0] = s->fCooldown - 10.0f;
    }
    rec->nSkill1UseCount = 0;
    // Tutorial step 4 overrides the table with 3 turns. Interval and count start equal, so the
    // first wait is a full one.
    const int interval = gd->m_nTutorialStep == 4 ? 3 : row->nTurnInterval;
    rec->nTurnInterval = rec->nTurnCount = interval;

    m_mapAggro.clear();
    rec->fDisplay[0] = row->fPortraitAnchorX;
    rec->fDisplay[1] = row->fPortraitAnchorY;
    rec->fDisplay[2] = row->fHeadHeight;
    rec->fDisplay[3] = row->fUnknown51;
    rec->fDisplay[4] = row->fMiddleHeight;

    // Has to come last: building the sprite reads the display values, team, attribute and turn
    // count set above.
    setCreatureAnimation(row->nAnimation);
}

void Creature::setCreatureAnimation(int animationId) {
    const TB_ANIMATION* anim = findInIntMap(TableMgr::getInstance()->m_mapAnimation, animationId);
    // Without an animation row or sprite the unit stays without a picture, which is why the other
    // methods test pSprite before using it.
    if (!anim) return;
    SpriteAnim* sprite = SpriteAnim::createCreature(anim);
    if (!sprite) return;
    stCreature* rec = m_pStCreature;
    rec->pSprite = sprite;
    // The record keeps the sprite across frames; the battle list retains it too once registered.
    sprite->retain();
    const float anchorY = rec->fDisplay[1];
    const Size size = sprite->getContentSize();
    const float w = size.width * sprite->getScaleX();
    const float h = size.height * sprite->getScaleY();
    // The head height is a fraction measured from the top: with a scaled height of 200 and a
    // fraction of 0.25 the head is at 150. The bar sits 10 above that and the turn label 20.
    const float headY = h - h * rec->fDisplay[2];
    const float anchorX = size.width * rec->fDisplay[0];

    if (engine::Sprite* shadow = engine::Sprite::create("Images/Shadows2_128x64.png")) {
        shadow->setAnchorPoint(Point(0.5f, 0.5f));
        shadow->setPosition(Point(w * 0.5f, h * anchorY));
        // A negative z draws the shadow behind the unit's own picture.
        sprite->addChild(shadow, -1);
    }

    engine::ProgressTimer* bar = nullptr;
    Progressbar::CreateProgressbar(
        bar, "Images/mon_hp_bar_smalloutLine.png",
        rec->nTeam == 1 ? "Images/mon_hp_bar_small2.png" : "Images/mon_hp_bar_small.png");
    if (bar) {
        bar->setScale(0.55f);
        bar->setAnchorPoint(Point(0.5f, 0.f));
        bar->setPosition(Point(anchorX, headY + 10.f));
        bar->setVisible(true);
        sprite->addChild(bar, 4);
        // The record only remembers the bar; the sprite owns it as a child, and both go together
        // in removeStCreature.
        rec->pHpBar = bar;
        static const char* const kIcons[] = {"Images/mission/blue.png", "Images/mission/red.png",
                                             "Images/mission/yellow.png", "Images/mission/green.png"};
        // Attributes 1 to 4 pick icons 0 to 3; another value gets no icon. As a child of the bar
        // the icon takes its scale too: 0.4 times 0.55 makes 0.22 of the unit's scale.
        if (rec->nAttribute >= 1 && rec->nAttribute <= 4) {
            if (engine::Sprite* icon = engine::Sprite::create(kIcons[rec->nAttribute - 1])) {
                icon->setAnchorPoint(Point(0.5f, 0.5f));
                icon->setPosition(Point(-17.f, bar->getContentSize().height * 0.5f));
                icon->setScale(0.4f);
                bar->addChild(icon);
            }
        }
    }

    const GameDataMgr* gd = GameDataMgr::getInstance();
    // The turn count is shown only for units outside team 1, outside modes 2 and 3, and with an
    // interval other than 0.
    if (rec->nTeam != 1 && gd->m_nGameMode != 2 && gd->m_nGameMode != 3 && rec->nTurnInterval != 0) {
        if (engine::LabelAtlas* label =
                engine::LabelAtlas::create("000", "fonts/font_user_gold_001.png", 16, 23, '+')) {
            label->setColor(engine::Color3B(255, 255, 255));
            label->setAnchorPoint(Point(0.5f, 0.f));
            label->setPosition(Point(w * 0.5f, headY + 20.f));
            sprite->addChild(label, 5);
            label->setVisible(!gd->m_bNonePuzzleActive);
            // Stored before the next call, because setSkillTurnFont finds the label through the
            // record.
            rec->pSkillTurnLabel = label;
            setSkillTurnFont(rec->nTurnCount);
        }
    }
}

void Creature::addHelpFreindImage(SpriteAnim* sprite) {
    if (!sprite) return;
    engine::Sprite* badge = engine::Sprite::create("Images/play/friend.png");
    if (!badge) return;
    const Size size = sprite->getContentSize();
    const float h = size.height * sprite->getScaleY();
    badge->setAnchorPoint(Point(0.5f, 0.f));
    // Reads the record without a test, so the unit must have one; createAllyCreature checks that
    // before calling.
    badge->setPosition(Point(sprite->getAnchorPointInPoints().x, h - h * m_pStCreature->fDisplay[2] + 25.f));
    badge->setVisible(true);
    sprite->addChild(badge, 3);
}

void Creature::setSkillTurnFont(int n) {
    if (!m_pStCreature || !m_pStCreature->pSkillTurnLabel) return;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", n);
    static_cast<engine::LabelAtlas*>(m_pStCreature->pSkillTurnLabel)->setString(text);
}

void Creature::setSkillTurnFontVisible(bool visible) {
    if (m_pStCreature && m_pStCreature->pSkillTurnLabel) m_pStCreature->pSkillTurnLabel->setVisible(visible);
}

void Creature::removeStCreature() {
    if (!m_pStCreature) return;
    if (SpriteAnim* s = m_pStCreature->pSprite) {
        // Actions stop and the sprite leaves its parent before the reference taken in
        // setCreatureAnimation is given back.
        s->stopAllActions();
        s->removeFromParentAndCleanup(true);
        s->release();
    }
    delete m_pStCreature;
    m_pStCreature = nullptr;
    // Makes findBySequenceID rebuild its index, which would otherwise still list this unit under
    // its old id.
    ++BattleStamps::roster;
    // The emoticon was a child of the removed sprite, so the pointer is no longer good. Calling
    // this method again does nothing, as the record is null by then.
    m_pEmotionSprite = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Position, movement, attack
// ---------------------------------------------------------------------------------------------

void Creature::setPosition(const Point& tile) {
    stCreature* rec = m_pStCreature;
    if (!rec) return;
    // Fractions are cut off, and the sprite is placed from the whole tile: 12.7 puts it on tile
    // 12.
    rec->nTileX = static_cast<int>(tile.x);
    rec->nTileY = static_cast<int>(tile.y);
    if (rec->pSprite) rec->pSprite->setPosition(Common::convertTileToPoint(rec->nTileX, rec->nTileY));
}

void Creature::syncPosition() {
    stCreature* rec = m_pStCreature;
    if (!rec || !rec->pSprite) return;
    // While an action runs, only the sprite knows where the unit is. Moving and attacking call
    // this first so that they start from the tile it has really reached.
    const Point p = rec->pSprite->getPosition();
    const Point tile = Common::convertPointToTile(static_cast<int>(p.x), static_cast<int>(p.y));
    rec->nTileX = static_cast<int>(tile.x);
    rec->nTileY = static_cast<int>(tile.y);
}

void Creature::adjustCreaturePos(stCreature* record) {
    // A pushed unit may be outside the field for a while and is left there.
    if (!record || (m_pStCreature && m_pStCreature->nState == eSTATE_CREATURE_PUSHED)) return;
    // The limit and the new value differ: 99 and 100 are accepted, while 101 becomes 98. In the
    // other direction rows 51 and up become 49, columns up to 1 become 2 and rows up to 0 become
    // 1.
    if (record->nTileX > 100) record->nTileX = 98;
    if (record->nTileY > 50) record->nTileY = 49;
    if (record->nTileX <= 1) record->nTileX = 2;
    if (record->nTileY <= 0) record->nTileY = 1;
}

void Creature::moveCreature(float speed) {
    stCreature* rec = m_pStCreature;
    if (!rec) return;
    syncPosition();
    adjustCreaturePos(rec);
    // A speed of 0 or less asks for the unit's own speed.
    if (speed <= 0.f) speed = rec->fMoveSpeed;
    if (isDoubleSpeed()) speed *= 2.f;
    // A unit whose table gives it no speed stays where it is.
    if (!(speed > 0.f) || !rec->pSprite) return;
    // A distance of 10 at speed 5 takes 2 seconds, or 1 second at double speed, as the speed was
    // doubled above.
    const float duration = rec->fDestDistance / speed;
    const Point from = Common::convertTileToPoint(rec->nTileX, rec->nTileY);
    const Point to = Common::convertTileToPoint(rec->nDestX, rec->nDestY);
    engine::FiniteTimeAction* move;
    // Mode 3 moves a unit only sideways: the height difference to the destination is left out.
    if (GameDataMgr::getInstance()->m_nGameMode == 3)
        move = engine::MoveBy::create(duration, Point(to.x - from.x, 0.f));
    else
        move = engine::MoveTo::create(duration, to);
    // A move still running is stopped first, or both would change the position at once.
    rec->pSprite->stopActionByTag(kMoveActionTag);
    move->setTag(kMoveActionTag);
    rec->pSprite->runAction(move);
}

void Creature::attackCreature() {
    stCreature* rec = m_pStCreature;
    if (!rec) return;
    syncPosition();
    float speed = rec->fAttackSpeed;
    if (isDoubleSpeed()) speed *= 2.f;
    // No attack speed: the charge never fills.
    if (!(speed > 0.f)) return;
    // The charge time shrinks as the speed grows: 50 gives 2 seconds, and 1 second at double
    // speed. Until fStateTime reaches it the call only updates the tile.
    const float needed = 100.f / speed;
    if (rec->fStateTime < needed) return;
    m_nPushCount = 0;
    if (rec->pSprite) {
        rec->pSprite->StopAnimation();
        const std::string attack = std::string("attack_") + rec->szDirection;
        const std::string idle = std::string("idle_") + rec->szDirection;
        rec->pSprite->setAnimation(attack.c_str(), false, true, false);
        rec->pSprite->setAnimation(idle.c_str(), true, false, false);
    }
    // The charge starts over with the swing itself, so it is spent even when there is no target.
    rec->fStateTime = 0.f;
    auto* target = static_cast<Creature*>(rec->pTarget);
    if (target && target->m_pStCreature) {
        auto* theirs = static_cast<Creature*>(target->m_pStCreature->pTarget);
        // A target with no living target of its own turns on this attacker; one that is already
        // fighting keeps its choice. This is settled before the damage is worked out.
        if (!theirs || theirs->isDead()) target->m_pStCreature->pTarget = this;
    }
    std::vector<Creature*> targets;
    if (target) targets.push_back(target);
    // The list is empty when the unit has no target, and the call is made all the same.
    DamageMgr::getInstance()->calcDamageStart(this, 0, targets, 0, 1.0f);
}

void Creature::knockbackCreature() {
    stCreature* rec = m_pStCreature;
    if (!rec) return;
    // Team 1 is thrown to column 15 and other units to column 100. The record holds the landing
    // tile at once while the sprite needs 0.2 seconds, so a syncPosition in between writes a tile
    // on the way back into it.
    rec->nTileX = rec->nTeam == 1 ? 15 : 100;
    adjustCreaturePos(rec);
    if (rec->pSprite) {
        // Ends a walk in progress; the jump takes over its tag, so the next move in turn replaces
        // the jump.
        rec->pSprite->stopActionByTag(kMoveActionTag);
        const Point to = Common::convertTileToPoint(rec->nTileX, rec->nTileY);
        const Point delta = to - rec->pSprite->getPosition();
        engine::FiniteTimeAction* jump = engine::JumpBy::create(0.2f, delta, 20.f, 1);
        jump->setTag(kMoveActionTag);
        rec->pSprite->runAction(jump);
    }
}

void Creature::useSkill() {
    stCreature* rec = m_pStCreature;
    if (!rec) return;
    SkillMgr::getInstance()->receiveCreatueData(this, rec->fPendingSkillRate);
    // The skill may have cost this unit its own record, and `rec` would then point to freed
    // memory. The member is tested again before `rec` is used.
    if (!m_pStCreature) return;
    if (rec->pSprite) {
        rec->pSprite->StopAnimation();
        // Without a direction no animation name can be formed, so the unit only stops its current
        // one.
        if (rec->szDirection[0]) {
            const std::string magic = std::string("magi_") + rec->szDirection;
            rec->pSprite->setAnimation(magic.c_str(), false, true, false);
        }
    }
    rec->nNextState = eSTATE_CREATURE_IDLE;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Only the first skill is reported to the battle layer, and only in mode 2.
    if (gd->m_nGameMode == 2 && rec->nPendingSkillID == rec->nSkillID[0]) {
        if (IBattleLayer* layer = gd->getRefGamemainLayer()) {
            layer->updateSkillProgress(rec->nSequenceID, rec->nPendingSkillID);
            layer->updateSkillName(rec->nSequenceID, rec->nPendingSkillID);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sub-states
// ---------------------------------------------------------------------------------------------

void Creature::setSubState(eSUB_STATE_CREATURE kind, int skillId, float elapsed) {
    // There is one record per kind, so a second effect of a kind merges into the first instead of
    // being added.
    auto it = m_mapSubState.find(kind);
    if (it == m_mapSubState.end()) {
        m_mapSubState[kind] = new stCreatureSubState{kind, skillId, elapsed};
        return;
    }
    stCreatureSubState* s = it->second;
    const TB_SKILL* present = skillRow(s->nSkillID);
    const TB_SKILL* incoming = skillRow(skillId);
    // A present record whose skill row is gone gives way to the new skill.
    if (!present || (incoming && present->nStackGroup == incoming->nStackGroup &&
                     incoming->nStackRank > present->nStackRank)) {
        s->nSkillID = skillId;
        s->eKind = kind;
    }
    // The time restarts even when the new skill was turned down. With rank 2 present and rank 1 of
    // the same group arriving, the rank 2 skill stays and its duration counts afresh.
    s->fElapsed = elapsed;
}

bool Creature::checkSubState(eSUB_STATE_CREATURE kind) const { return m_mapSubState.count(kind) != 0; }

stCreatureSubState* Creature::getSubState(eSUB_STATE_CREATURE kind) const {
    auto it = m_mapSubState.find(kind);
    return it == m_mapSubState.end() ? nullptr : it->second;
}

void Creature::removeSubState(eSUB_STATE_CREATURE kind) {
    auto it = m_mapSubState.find(kind);
    if (it == m_mapSubState.end()) return;
    delete it->second;
    m_mapSubState.erase(it);
}

void Creature::initSubState(bool all) {
    for (auto it = m_mapSubState.begin(); it != m_mapSubState.end();) {
        const TB_SKILL* row = skillRow(it->second->nSkillID);
        // Without `all`, sub-states of skills with a cooldown of 0 stay, as do those with a
        // negative one. Records whose skill row is gone are dropped in both cases.
        if (all || !row || row->fCooldown > 0.f) {
            delete it->second;
            it = m_mapSubState.erase(it);
        } else {
            ++it;
        }
    }
}

void Creature::updateSubState(float dt) {
    for (auto it = m_mapSubState.begin(); it != m_mapSubState.end();) {
        stCreatureSubState* s = it->second;
        s->fElapsed += dt;
        const TB_SKILL* row = skillRow(s->nSkillID);
        // The end comes only once the time is past the duration; at exactly the duration the state
        // still holds.
        if (!row || s->fElapsed > row->fDuration) {
            delete s;
            it = m_mapSubState.erase(it);
        } else {
            ++it;
        }
    }
}

void Creature::manageSubState(bool stopMove, bool second) {
    (void)second;
    // With several sub-states the last kind in map order gives the emoticon.
    if (!m_mapSubState.empty()) setCreatureEmotion(eSTATE_CREATURE_IDLE, m_mapSubState.rbegin()->first, 1.0f);
    if (stopMove && m_pStCreature && m_pStCreature->pSprite)
        m_pStCreature->pSprite->stopActionByTag(kMoveActionTag);
}

// ---------------------------------------------------------------------------------------------
// Stat modifiers
// ---------------------------------------------------------------------------------------------

void Creature::manageAdditionalStatus(const TB_SKILL* row, bool apply, bool hpFollows) {
    stCreature* rec = m_pStCreature;
    if (!row || !rec) return;
    // One routine both applies and reverses a skill. Amounts come from the basic values, not the
    // current ones, so other modifiers in between do not change what is taken back. Truncation is
    // the same in both directions: 10 percent of a basic 55 gives +5 and later -5.
    const float s = apply ? 1.f : -1.f;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int baseMaxHp = rec->getBasicMaxHP();

    rec->setATT(rec->getATT() + static_cast<int>(rec->getBasicATT() * row->nATTPercent / 100.f * s));
    rec->setDEF(rec->getDEF() + static_cast<int>(rec->getBasicDEF() * row->nDEFPercent / 100.f * s));
    rec->setMaxHP(rec->getMaxHP() + static_cast<int>(baseMaxHp * row->nMaxHPPercent / 100.f * s));

    rec->nSight += static_cast<int>(rec->nBasicSight * row->nSightPercent / 100.f * s);
    rec->fAttackSpeed += rec->fBasicAttackSpeed * row->fAttackSpeedPercent / 100.f * s;
    rec->fMoveSpeed += rec->fBasicMoveSpeed * row->fMoveSpeedPercent / 100.f * s;
    rec->fAttackRange += rec->fBasicAttackRange * row->fAttackRangePercent / 100.f * s;

    rec->fCritical += s * row->fCritical;
    rec->fGuard += s * row->fGuard;
    rec->fEvade += s * row->fEvade;

    const int hpChange = static_cast<int>(baseMaxHp * row->nMaxHPPercent / 100.f * s);
    // With `hpFollows` the current HP moves by the same amount: 600 of 1000 becomes 800 of 1200 at
    // 20 percent. Otherwise it stays, and is only cut when it exceeds the new maximum: 1100
    // against 1000 loses 100. The team total changes by the same amount as the unit.
    if (hpFollows) {
        gd->setAddCurrentTeamHp(hpChange, rec->nTeam);
        rec->setCurHP(rec->getCurHP() + hpChange);
    } else if (rec->getCurHP() > rec->getMaxHP()) {
        const int excess = rec->getCurHP() - rec->getMaxHP();
        rec->setCurHP(rec->getMaxHP());
        gd->setAddCurrentTeamHp(-excess, rec->nTeam);
    }
    gd->setAddMaxTeamHp(hpChange, rec->nTeam);
}

void Creature::setStAdditionalStatus(stAdditionalStatus* status, bool hpFollows) {
    // Takes ownership: a record that is turned down is deleted here, so the caller must not use it
    // after the call.
    if (!status) return;
    const TB_SKILL* row = skillRow(status->nSkillID);
    if (!row) {
        delete status;
        return;
    }
    for (stAdditionalStatus* present : m_vecAdditionalStatus) {
        const TB_SKILL* pr = skillRow(present->nSkillID);
        // A higher rank of the same stack group already present refuses the new one. This is
        // checked over the whole list before any modifier is reversed.
        if (pr && pr->nStackGroup == row->nStackGroup && pr->nStackRank > row->nStackRank) {
            delete status;
            return;
        }
    }
    for (auto it = m_vecAdditionalStatus.begin(); it != m_vecAdditionalStatus.end(); ++it) {
        const TB_SKILL* pr = skillRow((*it)->nSkillID);
        if (pr && pr->nStackGroup == row->nStackGroup) {
            // An equal or lower rank is reversed and replaced, which keeps one modifier per group.
            // The reversal works out from the cooldown whether current HP follows, so a modifier
            // has to be applied with the matching `hpFollows`, or current HP would not return to
            // where it was.
            manageAdditionalStatus(pr, false, pr->fCooldown == 0.f);
            delete *it;
            m_vecAdditionalStatus.erase(it);
            break;
        }
    }
    m_vecAdditionalStatus.push_back(status);
    manageAdditionalStatus(row, true, hpFollows);
}

void Creature::refreshAdditionalStatus(float dt) {
    // At double speed modifiers run out in half the time.
    if (isDoubleSpeed()) dt *= 2.f;
    for (auto it = m_vecAdditionalStatus.begin(); it != m_vecAdditionalStatus.end();) {
        stAdditionalStatus* s = *it;
        s->fRemain -= dt;
        const TB_SKILL* row = skillRow(s->nSkillID);
        // Without the row the amounts are unknown, so the record goes and the stats stay as they
        // are.
        if (!row) {
            delete s;
            it = m_vecAdditionalStatus.erase(it);
        } else if (s->fRemain <= 0.f) {
            manageAdditionalStatus(row, false, row->fCooldown == 0.f);
            delete s;
            it = m_vecAdditionalStatus.erase(it);
        } else {
            ++it;
        }
    }
}

void Creature::removeAdditionalStatus(bool all) {
    for (stAdditionalStatus* s : m_vecAdditionalStatus) {
        const TB_SKILL* row = skillRow(s->nSkillID);
        // Passive modifiers leave the list without being reversed when not all end.
        if (row && (all || row->fCooldown > 0.f)) manageAdditionalStatus(row, false, row->fCooldown == 0.f);
        delete s;
    }
    // The list ends up empty in either case, so nothing remains here that could be reversed later.
    m_vecAdditionalStatus.clear();
}

// ---------------------------------------------------------------------------------------------
// Over-time effects
// ---------------------------------------------------------------------------------------------

void Creature::setStDotSkill(stDotSkill* effect) {
    // Takes ownership. There is no rank check as for modifiers: two effects of one skill both
    // tick.
    if (effect) m_vecDotSkill.push_back(effect);
}

void Creature::refreshDotSkill(float dt) {
    if (isDoubleSpeed()) dt *= 2.f;
    // Goes by index because the damage call below may change this list, which would break an
    // iterator.
    for (size_t i = 0; i < m_vecDotSkill.size();) {
        stDotSkill* d = m_vecDotSkill[i];
        // An effect whose skill row is gone ends without a last tick.
        if (!skillRow(d->nSkillID)) {
            delete d;
            m_vecDotSkill.erase(m_vecDotSkill.begin() + static_cast<long>(i));
            continue;
        }
        d->fNextTick -= dt;
        if (d->fNextTick > 0.f) {
            ++i;
            continue;
        }
        d->nTicksLeft -= 1;
        // The overshoot is dropped and a call gives at most one tick. With an interval of 1 and
        // steps of 0.3 the tick comes on the fourth step, at -0.2, and the wait is a full 1 again.
        d->fNextTick = d->fInterval;
        // The caster may have left the battle since the effect was set: the tick then has none.
        Creature* caster = findInBattle(d->nCasterID);
        // A damage tick whose share truncated to 0 does nothing: handed on as 0 it would stand for
        // the row's base value.
        if (d->nAmount != 0 || skillRow(d->nSkillID)->nKind != 7)
            DamageMgr::getInstance()->calcDamageEnd(caster, this, 1, d->nSkillID, d->nAmount, 1.0f);
        // The damage may have emptied or changed the list, so the entry is compared by address
        // before `d` is read. An effect ends below 0: starting with 3 ticks left it ticks four
        // times, at 2, 1, 0 and -1.
        if (i < m_vecDotSkill.size() && m_vecDotSkill[i] == d && d->nTicksLeft < 0) {
            delete d;
            m_vecDotSkill.erase(m_vecDotSkill.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void Creature::removeDotSkill(bool all) {
    for (auto it = m_vecDotSkill.begin(); it != m_vecDotSkill.end();) {
        // Without `all` only effects with a negative amount go; 0 and above keep ticking.
        if (all || (*it)->nAmount < 0) {
            delete *it;
            it = m_vecDotSkill.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Aggro
// ---------------------------------------------------------------------------------------------

void Creature::setAggro(int seqId, float amount) {
    // A provoked unit credits all aggro to its provoker, whoever caused it. If the provoker is
    // dead or gone, the state ends early and the given id counts again.
    if (checkSubState(eSUB_STATE_PROVOCATION) && m_pStCreature) {
        Creature* provoker = findBySequenceID(m_pStCreature->nProvokerSeq);
        if (!provoker || provoker->isDead())
            removeSubState(eSUB_STATE_PROVOCATION);
        else
            seqId = m_pStCreature->nProvokerSeq;
    }
    Creature* receiver = findBySequenceID(seqId);
    if (!receiver || receiver->isDead()) return;
    // An id not seen before starts from 0. Units that are dead or not in the battle were turned
    // away above.
    m_mapAggro[seqId] += amount;
}

// Sets the value outright, with neither the provocation redirect nor the check that the receiver
// lives.
void Creature::changeAggro(int seqId, float amount) { m_mapAggro[seqId] = amount; }

void Creature::removeAggro(int seqId) {
    m_mapAggro.erase(seqId);
    if (m_pStCreature && m_pStCreature->pTarget) {
        const stCreature* t = m_pStCreature->pTarget->getStCreature();
        // The target is dropped as well, or the unit would go on fighting someone it no longer
        // holds aggro for.
        if (t && t->nSequenceID == seqId) m_pStCreature->pTarget = nullptr;
    }
}

std::pair<int, float> Creature::getAggro(int i) const {
    // Entries are numbered in map order, so adding or removing one can shift the index of others.
    // Outside the range the result is the pair 0 and 0.
    if (i < 0 || i >= static_cast<int>(m_mapAggro.size())) return {0, 0.f};
    auto it = m_mapAggro.begin();
    std::advance(it, i);
    return *it;
}

// ---------------------------------------------------------------------------------------------
// State restriction
// ---------------------------------------------------------------------------------------------

void Creature::initUseState() {
    // Lifts the restriction and leaves idle as the one listed state, ready for when it is switched
    // on.
    m_bUseStateRestrict = false;
    m_mapUseState.clear();
    m_mapUseState[eSTATE_CREATURE_IDLE] = true;
}

bool Creature::checkUseState(eSTATE_CREATURE state) const {
    if (!m_bUseStateRestrict) return true;
    auto it = m_mapUseState.find(state);
    // While restricted, a state that is not listed is forbidden just like one listed as false.
    return it != m_mapUseState.end() && it->second;
}

// ---------------------------------------------------------------------------------------------
// Emoticons
// ---------------------------------------------------------------------------------------------

void Creature::setCreatureEmotion(eSTATE_CREATURE kind, eSUB_STATE_CREATURE subState, float duration) {
    // One emoticon at a time: a new one is ignored, not queued, until the present one has been
    // removed.
    if (!GameDataMgr::getInstance()->getGameSetupData(2) || m_pEmotionSprite) return;
    if (!m_pStCreature || !m_pStCreature->pSprite) return;
    int number = 0, frames = 0;
    switch (kind) {
        case eSTATE_CREATURE_IDLE:
            // The sub-state matters only together with the idle kind; manageSubState calls it that
            // way.
            switch (subState) {
                case eSUB_STATE_STUN:
                    number = 2, frames = 11;
                    break;
                case eSUB_STATE_PANIC:
                    number = 8, frames = 9;
                    break;
                case eSUB_STATE_SILENCE:
                    number = 9, frames = 9;
                    break;
                case eSUB_STATE_PROVOCATION:
                    number = 11, frames = 11;
                    break;
                case eSUB_STATE_INVINCIBLE:
                    number = 10, frames = 6;
                    break;
                default:
                    break;
            }
            break;
        case eSTATE_CREATURE_SEARCH:
            number = 1, frames = 14;
            break;
        case eSTATE_CREATURE_CRITICAL:
            number = 4, frames = 10;
            break;
        case eSTATE_CREATURE_GUARD:
            number = 15, frames = 10;
            break;
        case eSTATE_CREATURE_EVADE:
            number = 16, frames = 10;
            break;
        case eSTATE_CREATURE_SKILL:
            number = 5, frames = 13;
            break;
        case eSTATE_CREATURE_DIE:
            number = 3, frames = 11;
            break;
        case eSTATE_CREATURE_REVIVE:
            number = 13, frames = 10;
            break;
        default:
            break;
    }
    // Covers sub-states and kinds without an emoticon, which left the number at 0.
    if (number == 0) return;
    char plist[64], prefix[32];
    // Stun, for example, reads emoticon_2.plist with the frame prefix emoticon_2_ and 11 frames.
    std::snprintf(plist, sizeof(plist), "Images/emotion/emoticon_%d.plist", number);
    std::snprintf(prefix, sizeof(prefix), "emoticon_%d_", number);
    engine::Animation* animation = CommonUI::animatebyplist(plist, prefix, frames);
    if (!animation) return;
    // The frames share the duration evenly: 11 frames in 1 second last about 0.09 seconds each.
    animation->setDelayPerUnit(duration / static_cast<float>(frames));
    engine::Sprite* sprite = engine::Sprite::create();
    if (!sprite) return;
    SpriteAnim* body = m_pStCreature->pSprite;
    const float h = body->getContentSize().height * body->getScaleY();
    sprite->setPosition(
        Point(body->getAnchorPointInPoints().x * 1.2f, h - h * m_pStCreature->fDisplay[2] + 35.f));
    body->addChild(sprite, 58);
    m_pEmotionSprite = sprite;
    // The callback keeps the id and not `this`, as the unit may be deleted before the animation
    // ends. The sprite then removes itself.
    const int id = m_nBattleID;
    sprite->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                               engine::CallFuncN::create([id](engine::Node* node) {
                                                   if (Creature* c = findInBattle(id))
                                                       c->callbackRemoveSprite(node, nullptr);
                                                   else
                                                       node->removeFromParentAndCleanup(true);
                                               })));
}

void Creature::callbackRemoveSprite(engine::Node* sender, void* data) {
    (void)data;
    if (m_pEmotionSprite && m_pStCreature && m_pStCreature->pSprite)
        m_pStCreature->pSprite->removeChild(m_pEmotionSprite, true);
    else if (sender)
        sender->removeFromParentAndCleanup(true);
    // Cleared on both paths, since setCreatureEmotion shows nothing new while this is set.
    m_pEmotionSprite = nullptr;
}
