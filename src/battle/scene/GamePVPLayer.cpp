/*
 * Runs a timed battle between the player's party and a recorded opponent, with no gem board
 * involved. Both teams are built as creatures and stored in GameDataMgr, whose creature list,
 * fight flag and defeat flag link the setup, the AI and the end of the battle. Setup first resets
 * that shared data, then creates the teams and last the board. During play each frame advances the
 * clock before it looks at the fight, so a battle ends either by the fight flag or by a comparison
 * of the teams at time-out. Leaving leads to the lobby or, for a friend fight, to a separate
 * scene.
 */
#include "battle/scene/GamePVPLayer.h"

#include <cstdio>
#include <memory>

#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/SkillMgr.h"
#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/PvpCreatureInfo.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/ReplyRecords.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "modes/DummySceneLayer.h"
#include "net/HttpMgr.h"

using namespace engine;

namespace {
constexpr const char* kEndTag = "ext2gameend";
// Party bonuses hold for the whole battle.
constexpr float kWholeBattle = 268435456.f;
const Point kPartyOffset(20, 20);
const Point kEnemyOffset(70, 40);

GameDataMgr* gd() { return GameDataMgr::getInstance(); }
TableMgr* tables() { return TableMgr::getInstance(); }
bool friendFight() { return gd()->m_nFriendFight != 0; }

// An ID without a table row adds nothing. The status is allocated here and handed to the unit, and
// it is not deleted in this function.
void addPartyBonus(Creature* unit, int partyId) {
    const TB_PARTY* party = findInIntMap(tables()->m_mapParty, partyId);
    if (!party) return;
    auto* mod = new stAdditionalStatus();
    mod->nSkillID = party->nEffectSkill;
    mod->fRemain = kWholeBattle;
    unit->setStAdditionalStatus(mod, true);
}

// Places a made unit, idle and facing `facing`, at its row's sprite scale.
void placeUnit(Creature* unit, const TB_CREATURE* row, const Point& at, const char* facing) {
    // Expects a unit with creature data and a valid row. Both callers check this before they call.
    unit->setPosition(at);
    stCreature* r = unit->getStCreature();
    std::snprintf(r->szDirection, sizeof(r->szDirection), "%s", facing);
    if (r->pSprite) {
        r->pSprite->setAnimation((std::string("idle_") + facing).c_str(), true, true, true);
        r->pSprite->setScaleX(row->fBattleScaleX);
        r->pSprite->setScaleY(row->fBattleScaleY);
    }
}
}  // namespace

Scene* GamePVPLayer::scene() { return wrapInScene(create()); }

// The returned layer is autoreleased, so it has to be added to a scene or retained before the pool
// is drained.
GamePVPLayer* GamePVPLayer::create() {
    auto* layer = new GamePVPLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GamePVPLayer::init() {
    if (!Layer::init()) return false;
    // Must come first: it removes all children and resets GameDataMgr, which would undo anything
    // the steps below have set up.
    initData();
    SndMgr::getInstance()->StopBGM(true);
    SndMgr::getInstance()->PlayBGM(kBgm);
    gd()->setRefGamemainLayer(this);
    // Both teams are created before the board, so the creature list is filled by the time
    // sceneinit runs.
    partyCreatureInit();
    createEnemyCreature(gd()->m_pPVPEnemy);
    m_pBattleBoard = ViewBattleboard::create();
    if (m_pBattleBoard) {
        addChild(m_pBattleBoard, 1);
        m_pBattleBoard->sceneinit();
    }
    setMainContents();
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void GamePVPLayer::initData() {
    SkillMgr::getInstance()->initData();
    SndMgr::getInstance()->initData();
    removeAllChildrenWithCleanup(true);
    m_nGameState = m_nPrevState = 0;
    m_bEndWait = m_bDataError = false;
    m_fClock = kFightSeconds;
    m_fPlayTime = 0.f;
    m_bAiTicking = false;
    // The children were removed above, so the stored widget pointers must not be used any more.
    // Clearing them lets the null checks elsewhere work.
    clearWidgetRefs();
    gd()->initGameDataMgr();
    gd()->init_GameResult_Combo();
    gd()->initGamePlayTime();
    gd()->initQueSkillMessage();
}

// Forgets the pointers without destroying anything. It belongs with each removal of the children.
void GamePVPLayer::clearWidgetRefs() {
    m_pBattleBoard = nullptr;
    m_pPanel = nullptr;
    m_pHpGageBar = nullptr;
    m_pClockLabel = nullptr;
    for (auto*& w : m_pCreatureInfo) w = nullptr;
    m_pAllyMessage = m_pEnemyMessage = nullptr;
    m_pElementChart = nullptr;
}

void GamePVPLayer::partyCreatureInit() {
    gd()->setMyBattleFormation(static_cast<eBATTLEFORMATION>(kFormation));
    for (int slot = 0; slot < 5; ++slot) {
        stInvenCharacterInfo* hero = gd()->getMyTeamPartyInfo(slot);
        if (!hero) {
            // An empty slot still gets an entry in the summary, a null one.
            gd()->addSummaryStruct(nullptr);
            continue;
        }
        const TB_CREATURE* row = findInIntMap(tables()->m_mapCreature, hero->nTableID);
        Creature* unit = row ? Creature::createCreature(1, hero) : nullptr;
        if (!unit || !unit->getStCreature()) {
            // Covers both failures: deleting null does nothing, and a unit without creature data
            // is freed here because it has not yet been put in the list.
            delete unit;
            continue;
        }
        gd()->setCreatureData(unit);
        // Each party bonus is applied to every own unit, and not just to the heroes that form the
        // combination.
        for (int i = 0; i < gd()->getTeamColorDataSize(); ++i)
            addPartyBonus(unit, gd()->getTeamColorDataWithIndex(i));
        placeUnit(unit, row, gd()->getMyBattleFormationPos(slot) + kPartyOffset, "ne");
    }
}

// Builds a hero card from one entry of the opponent's record. The result is never null and belongs
// to the caller. An index outside 0 to 4 or an unknown table ID gives a card with zero stats.
stInvenCharacterInfo* GamePVPLayer::makeInventoryData(const stPVPInfo& record, int index) {
    auto* card = new stInvenCharacterInfo();
    // Zero stats read as zero through the mask.
    card->setATT(0);
    card->setDEF(0);
    card->setHP(0);
    if (index < 0 || index >= 5) return card;
    const stFriendHeroInfo& e = record.hero[index];
    card->nSequenceID = static_cast<int>(e.nSequenceID);
    card->nTableID = static_cast<int>(e.nTableID);
    card->nLevel = static_cast<int>(e.nLevel);
    card->spell1 = static_cast<int>(e.nSkill1);
    card->spell2 = static_cast<int>(e.nSkill2);
    card->nEnchant = static_cast<int>(e.nEnchant);
    for (int k = 0; k < 3; ++k) {
        card->equip.slot[k].nTableID = e.equip.slot[k].nTableID;
        card->equip.slot[k].nEnchant = e.equip.slot[k].nEnchant;
    }
    const TB_CREATURE* row = findInIntMap(tables()->m_mapCreature, card->nTableID);
    if (!row) return card;
    card->nCardKind = row->nCardKind;
    card->nGrade = row->nGrade;
    const stEquipSlotInfo* slot = card->equip.slot;
    // The first equipment slot adds to attack and the second to defence, on top of the values for
    // level and enchant.
    int att = Common::caculate_Attack(row, card->nLevel, true, card->nEnchant) +
              Common::getItemAbility(slot[0].nTableID, slot[0].nEnchant, eEQUIPTYPE_PART_NONE);
    int def = Common::caculate_defnece(row, card->nLevel, true, card->nEnchant) +
              Common::getItemAbility(slot[1].nTableID, slot[1].nEnchant, eEQUIPTYPE_PART_NONE);
    int hp = Common::caculate_HP(row, card->nLevel, true, card->nEnchant);
    if (const TB_EQUIP* third = findInIntMap(tables()->m_mapEquip, slot[2].nTableID)) {
        // The third slot raises exactly one stat, chosen by the first nonzero column in the order
        // attack, defence, then HP as the fallback. An item with nATT 0 and nDEF 30 adds to
        // defence.
        if (third->nATT != 0)
            att += Common::getItemAbility(third->nID, slot[2].nEnchant, eEQUIPTYPE_PART_ATT);
        else if (third->nDEF != 0)
            def += Common::getItemAbility(third->nID, slot[2].nEnchant, eEQUIPTYPE_PART_DEF);
        else
            hp += Common::getItemAbility(third->nID, slot[2].nEnchant, eEQUIPTYPE_PART_HP);
    }
    card->setATT(att);
    card->setDEF(def);
    card->setHP(hp);
    return card;
}

void GamePVPLayer::createEnemyCreature(const stPVPInfo* record) {
    // Without a record no enemies are made, and initBattlePlay then shows the error popup in place
    // of a fight.
    if (!record) return;
    const TB_BATTLEFORMATION* formation = findInIntMap(tables()->m_mapBattleFormation, gd()->m_nFormation);
    for (int i = 0; i < 5; ++i) {
        // The card is freed at the end of each pass, so no pointer to it may be kept beyond the
        // loop body.
        std::unique_ptr<stInvenCharacterInfo> card(makeInventoryData(*record, i));
        const TB_CREATURE* row = findInIntMap(tables()->m_mapCreature, card->nTableID);
        Creature* unit = row ? Creature::createCreature(2, card.get()) : nullptr;
        if (!unit || !unit->getStCreature()) {
            delete unit;
            continue;
        }
        // Replaces the ID from the record before the unit enters the list. The unit at index 3
        // gets kEnemySequenceBase + 3, so the enemies' IDs are distinct whatever the record holds.
        unit->getStCreature()->nSequenceID = kEnemySequenceBase + i;
        gd()->setCreatureData(unit);
        for (unsigned type : record->nPartyType)
            if (type != 0) addPartyBonus(unit, static_cast<int>(type));
        // Without a formation row all enemies stand on the same spot, the bare enemy offset.
        const Point slot = formation ? Point(static_cast<float>(formation->nSlot[i][0]),
                                             static_cast<float>(formation->nSlot[i][1]))
                                     : Point();
        placeUnit(unit, row, slot + kEnemyOffset, "sw");
    }
}

// ---- States ----

void GamePVPLayer::initBattlePlay() {
    // An opponent none of whose heroes could be built is no fight to win.
    bool opponent = false;
    for (int i = 0; i < gd()->getCreatureDataSize() && !opponent; ++i) {
        auto* unit = static_cast<Creature*>(gd()->getCreatureData(i));
        opponent = unit && unit->getStCreature() && unit->getStCreature()->nTeam == 2;
    }
    // Returns before the AI, the cooldowns and the gauges are started, so nothing of the fight
    // runs behind the popup.
    if (!opponent) {
        gameErrorPopup();
        return;
    }
    startAiTick();
    m_bAiTicking = true;
    for (PvpCreatureInfo* w : m_pCreatureInfo)
        if (w) w->startCoolTime();
    if (m_pBattleBoard) m_pBattleBoard->initBattlePlay();
    if (m_pHpGageBar)
        for (int team = 1; team <= 2; ++team)
            m_pHpGageBar->initHpGageBar(team, gd()->getMaxTeamHp(team), gd()->getCurrentTeamHp(team));
    // Passive skills (no cooldown) of the second and third slots run at once.
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* unit = static_cast<Creature*>(gd()->getCreatureData(i));
        for (int slot = 1; slot <= 2 && unit && unit->getStCreature(); ++slot) {
            stCreature* r = unit->getStCreature();
            const TB_SKILL* skill =
                r->nSkillID[slot] ? findInIntMap(tables()->m_mapSkill, r->nSkillID[slot]) : nullptr;
            if (!skill || skill->fCooldown != 0.f) continue;
            // The skill to run is passed through these pending fields, as the call below takes
            // just the unit. They are overwritten for the next slot, so each skill has to be
            // handed over before the loop moves on.
            r->nPendingSkillID = skill->nID;
            r->nPendingSkillType = skill->nKind;
            r->fPendingSkillRate = 1.f;
            SkillMgr::getInstance()->receiveCreatueData(unit, 1.f);
        }
    }
    // Cleared last, so a flag left from before the battle or raised during this setup cannot end
    // the fight on its first frame.
    gd()->m_bFightFinish = false;
}

void GamePVPLayer::runAi(float dt) { CreatureAI::update(dt); }

// The clock goes first and may end the battle. The state is therefore tested again, so that
// onGamePlay does not run for a battle that is already over.
void GamePVPLayer::onPlayFrame(float dt) {
    updatePlayTime(dt);
    if (m_nGameState != eGAMESTATE_PLAY) return;
    onGamePlay();
}

// The time-out is decided one frame after the clock runs out. With 0.01 left and a step of 0.016,
// this frame shows 0.00, and the next one finds the clock at or below 0 and compares the teams.
void GamePVPLayer::updatePlayTime(float dt) {
    if (m_fClock > 0.f) {
        m_fClock -= dt;
        m_fPlayTime += dt;
        gd()->addPlayTime(dt);
        if (m_pClockLabel) m_pClockLabel->setString(clockText(m_fClock));
        return;
    }
    decideTimeOut();
}

std::string GamePVPLayer::clockText(float secondsLeft) {
    // Clamped because the clock can end slightly below 0. 125.7 seconds becomes 125 and is shown
    // as 2.05.
    const int whole = secondsLeft > 0.f ? static_cast<int>(secondsLeft) : 0;
    return formatText("%01d.%02d", {whole / 60, whole % 60});
}

// The team with more dead loses, and with equal losses the one with the lower HP percentage. A
// complete tie goes to the player, since both comparisons are strict: 2 dead each at 40 percent
// each returns false.
bool GamePVPLayer::timeOutDefeat(int deadOwn, int deadEnemy, int ownPercent, int enemyPercent) {
    if (deadOwn != deadEnemy) return deadOwn > deadEnemy;
    return enemyPercent > ownPercent;
}

int GamePVPLayer::teamPercent(int team) {
    const long long maxHp = gd()->getMaxTeamHp(team);
    if (maxHp <= 0) return 0;
    // Multiplied as a 64-bit value, since 100 times an HP of 30 million no longer fits in 32 bits.
    // The fraction is cut off, so 40.9 and 40.1 percent both count as 40 and tie.
    return static_cast<int>(100LL * gd()->getCurrentTeamHp(team) / maxHp);
}

void GamePVPLayer::decideTimeOut() {
    int dead[2] = {0, 0};
    for (int i = 0; i < kWidgets && i < gd()->getCreatureDataSize(); ++i) {
        auto* unit = static_cast<Creature*>(gd()->getCreatureData(i));
        const stCreature* r = unit ? unit->getStCreature() : nullptr;
        // Counts only units in the list. A hero that could not be built is missing from it and
        // does not count as dead.
        if (r && r->nState == eSTATE_CREATURE_DIE) ++dead[r->nTeam == 1 ? 0 : 1];
    }
    // Stored before the state changes, so the end handling already finds the result.
    gd()->m_bDefeat = timeOutDefeat(dead[0], dead[1], teamPercent(1), teamPercent(2));
    setGameState(eGAMESTATE_END);
}

void GamePVPLayer::onGamePlay() {
    // There are no skill cards to update here, so the IDs are taken from the queues and dropped.
    gd()->popDeathMyCreatureSequenceID();
    gd()->popReviveMyCreatureSequenceID();
    for (int team = 1; team <= 2; ++team) {
        skillMessage* box = getSkillMessage(team);
        if (box && !box->isMoving() && box->isVisible() && gd()->sizeSkillQue(team) > 0)
            box->pushMessage(gd()->popskillMessage(team));
    }
    if (gd()->m_bFightFinish) setGameState(eGAMESTATE_END);
}

// ---- End ----

void GamePVPLayer::onEndBegins() {
    if (m_pBattleBoard) m_pBattleBoard->initGameEnd();
    // A time-out stops the AI (a clock at exactly 0 included); after a wipe-out it keeps running.
    if (m_fClock <= 0.f) {
        unschedule(schedule_selector(GamePVPLayer::aiTick));
        m_bAiTicking = false;
    }
}

std::string GamePVPLayer::endRequestTag() const { return friendFight() ? std::string() : kEndTag; }

void GamePVPLayer::sendEndRequest(bool win) {
    // The same tag is stored for a win and for a loss. The result itself travels as 1 or 0 in the
    // request.
    gd()->m_strBattleEndTag = kEndTag;
    HttpMgr::getInstance()->CSExt2GameEnd(gd()->m_nPlayAuthKey, win ? 1 : 0, 0);
}

// ---- Leaving ----

void GamePVPLayer::leave(bool teardown) {
    // Ordinary PvP goes back through leaveToLobby, and a friend fight changes the scene itself
    // below. With teardown the children go before the fade starts, otherwise they stay in place
    // during it.
    if (!friendFight()) {
        leaveToLobby(eGAMERESULTSTATE_EXT2, teardown);
        if (teardown) clearWidgetRefs();
        return;
    }
    // The value stays nonzero, so friendFight() remains true after the battle has been left.
    gd()->m_nFriendFight = 2;
    if (teardown) {
        removeAllChildrenWithCleanup(true);
        unregisterTouch();
        // Has to accompany the removal of the children above, as the pointers would otherwise
        // refer to destroyed widgets.
        clearWidgetRefs();
    }
    unscheduleAllSelectors();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    if (Scene* back = DummySceneLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(1.f, back, Color3B(255, 255, 255)));
}

// Back to the PvP screens (or the friend's visit) without a report.
void GamePVPLayer::leaveOnDataError() { leave(false); }

// The one exit here that asks for teardown. leaveOnDataError and enterMainLobby both leave the
// children in place.
void GamePVPLayer::gotoPvpReady() {
    unscheduleAllSelectors();
    leave(true);
}

void GamePVPLayer::enterMainLobby(Ref* sender) {
    (void)sender;
    // The battle may be paused when this is called, and a paused director would hold up the scene
    // change.
    Director::getInstance()->resume();
    if (!friendFight()) {
        setTouchEnabled(false);
        setKeypadEnabled(false);
        // A give-up reports a loss, and the OK of the expired-play popup once more; a result
        // already reported (or still on its way) is not contradicted.
        if (mayReportLoss()) {
            // Sends the same report as sendEndRequest(false). Friend fights skip this whole block
            // and are left without a report.
            gd()->m_strBattleEndTag = kEndTag;
            HttpMgr::getInstance()->CSExt2GameEnd(gd()->m_nPlayAuthKey, 0, 0);
        }
    }
    leave(false);
}
