/*
 * Runs one battle in which two statues face each other and the player summons heroes paid for with
 * MP. Set-up wipes the shared game data, makes the statues from the day's soul-stage row and then
 * builds the board and the HUD, in that order because the HUD reads the statues' ids. From there
 * the base layer's state machine drives it through the hooks: play start, a call per play frame,
 * an AI tick and the end. Deaths come back as flying particles whose arrival adds MP, and a shared
 * finish flag, polled in the play frame, moves the battle to its end state. The exits differ in
 * whether a loss is reported and whether the children are torn down first.
 */
#include "battle/scene/GameGraveLayer.h"

#include <algorithm>
#include <cstdio>

#include "battle/board/CustomParticle.h"
#include "battle/board/ParticleMgr.h"
#include "battle/combat/Creature.h"
#include "battle/combat/GraveAI.h"
#include "battle/combat/SkillMgr.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/UI_GameFail.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_GraveHero.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/Rand48.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"

using namespace engine;

namespace {
constexpr const char* kEndTag = "ext3end";
constexpr float kStatueScale = 0.7f;
constexpr int kStatueZ = 2;
constexpr float kSummonScale = 0.8f;
const Color3B kTrailTint(255, 0, 255);

GameDataMgr* gd() { return GameDataMgr::getInstance(); }
TableMgr* tables() { return TableMgr::getInstance(); }

// The key packs type and level into one number: type 3 at level 0 reads row 31, at level 2 row 33.
// Null when the table has no such row, which BasicInit and initBattlePlay both check.
const TB_SOULSTAGE* soulStageRow() {
    return findInIntMap(tables()->m_mapSoulStage, gd()->getDailySoulType() * 10 + gd()->getExt3Level() + 1);
}

// snprintf with the buffer's own size cuts a long text short and still ends it with a zero.
void setFacing(stCreature* r, const char* facing) {
    std::snprintf(r->szDirection, sizeof(r->szDirection), "%s", facing);
}
}  // namespace

const char* GameGraveLayer::strGraveType(int soulType) {
    static const char* const kPaths[8] = {
        "",
        "Images/lobby_ui/grave/loser_hp_icon_b.png",
        "Images/lobby_ui/grave/loser_hp_icon_r.png",
        "Images/lobby_ui/grave/loser_hp_icon_y.png",
        "Images/lobby_ui/grave/loser_hp_icon_g.png",
        "Images/lobby_ui/grave/loser_hp_icon_12_15.png",
        "Images/lobby_ui/grave/loser_hp_icon_13_14.png",
        "Images/lobby_ui/grave/loser_hp_icon_all.png",
    };
    // Out-of-range types get the same empty string as type 0, so the result is never null and a
    // caller may test its first character.
    return soulType >= 0 && soulType < 8 ? kPaths[soulType] : "";
}

Scene* GameGraveLayer::scene() { return wrapInScene(create()); }

GameGraveLayer* GameGraveLayer::create() {
    auto* layer = new GameGraveLayer();
    // A layer whose init fails was never autoreleased, so it is deleted by hand here.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameGraveLayer::init() {
    if (!Layer::init()) return false;
    // The order matters from here on: the reset removes children and clears widget pointers, so it
    // must come before anything is built, and BasicInit must come before setMainContents, whose HP
    // labels look the statues up by the ids stored there.
    initData();
    SndMgr::getInstance()->StopBGM(true);
    SndMgr::getInstance()->PlayBGM(kBgm);
    gd()->setRefGamemainLayer(this);
    BasicInit();
    m_pBattleBoard = ViewBattleboard::create();
    if (m_pBattleBoard) {
        addChild(m_pBattleBoard, 1);
        m_pBattleBoard->sceneinit();
    }
    setMainContents();
    gd()->m_bNonePuzzleOffered = false;
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void GameGraveLayer::initData() {
    SkillMgr::getInstance()->initData();
    SndMgr::getInstance()->initData();
    removeAllChildrenWithCleanup(true);
    m_nGameState = m_nPrevState = 0;
    m_bEndWait = m_bDataError = false;
    m_fTimeLeft = 0.f;
    m_fMpRecharge = 1.f;
    // The MP is kept masked, even zero; getMpPoint applies the same function again to get the
    // plain number back, so m_nMP is never to be read or written directly.
    m_nMP = Common::getFakeKey(0);
    // The children were removed above, so the pointers to them must not outlive this point.
    clearWidgetRefs();
    // Id 0 stands for a statue that was not made; makeStatue overwrites it only on success.
    m_nOwnStatueID = m_nEnemyStatueID = 0;
    gd()->initGameDataMgr();
    gd()->init_GameResult_Combo();
    gd()->initGamePlayTime();
    gd()->initQueSkillMessage();
    gd()->setCurrentStageNumber(0);
}

// The statues stand only idle or fall; their fall ends the battle and skills leave them alone.
void GameGraveLayer::makeStatue(int team, int creatureId, int tileX, const char* animation,
                                const char* facing) {
    if (!findInIntMap(tables()->m_mapCreature, creatureId)) return;
    Creature* statue = Creature::createCreature(team, creatureId, 1);
    if (!statue || !statue->getStCreature()) {
        // Until setCreatureData takes the unit into the battle's list, this function still owns it
        // and has to delete it on failure.
        delete statue;
        return;
    }
    gd()->setCreatureData(statue);
    statue->setPosition(Point(static_cast<float>(tileX), 5.f));
    stCreature* r = statue->getStCreature();
    setFacing(r, facing);
    if (r->pSprite) {
        r->pSprite->setAnimation(animation, true, true, true);
        r->pSprite->setScale(kStatueScale);
        r->pSprite->setZOrder(kStatueZ);
    }
    // The allowed states are set up in steps: reset them, turn the restriction on, then name the
    // fall as permitted. Without that last call the restriction would also cover the fall that
    // decides the battle.
    statue->initUseState();
    statue->m_bUseStateRestrict = true;
    statue->setUseState(eSTATE_CREATURE_DIE);
    statue->m_bGameEndObject = true;
    r->bSkillImmune = true;
    (team == 1 ? m_nOwnStatueID : m_nEnemyStatueID) = statue->getBattleID();
}

void GameGraveLayer::BasicInit() {
    const TB_SOULSTAGE* row = soulStageRow();
    // With no row there are no statues and both ids stay 0; nothing is shown yet, and
    // initBattlePlay raises the error popup when play would start.
    if (!row) return;
    if (const TB_PHASE* phase = findInIntMap(tables()->m_mapPhase, row->nBossPhase)) {
        m_nBerserk = 0;
        // updatePlayTime counts this down; running out changes the display and does not end the
        // fight.
        m_fTimeLeft = phase->fEnrageTime;
    }
    makeStatue(1, row->nOwnStatue, 3, "idle_es", "es");
    makeStatue(2, row->nEnemyStatue, 100, "idle_sw", "sw");
}

// ---- States ----

void GameGraveLayer::initBattlePlay() {
    // Without its soul-stage row (no statues, no waves) the fight cannot be judged.
    if (!soulStageRow()) {
        gameErrorPopup();
        return;
    }
    if (m_pBattleBoard) m_pBattleBoard->initBattlePlay();
    // The board's own start can also raise the data error, and then neither the AI tick nor the
    // roster may start.
    if (m_bDataError) return;
    startAiTick();
    if (m_pGraveHero) m_pGraveHero->update_BattleReady();
    // Clears a finish flag left from before, since onGamePlay ends the battle in the first frame
    // that finds it set.
    gd()->m_bFightFinish = false;
}

void GameGraveLayer::runAi(float dt) { GraveAI::update(dt); }

void GameGraveLayer::onPlayFrame(float dt) {
    // The clock and MP go first, because onGamePlay may leave the play state.
    updatePlayTime(dt);
    onGamePlay();
}

void GameGraveLayer::onGamePlay() {
    // Nothing shows the fallen and revived queues in this scene; they are only drained.
    gd()->popDeathMyCreatureSequenceID();
    gd()->popReviveMyCreatureSequenceID();
    // One message per frame at most, and only while the box is shown and at rest. With the box
    // hidden by the option the messages stay in the queue.
    if (m_pSkillMessage && !m_pSkillMessage->isMoving() && m_pSkillMessage->isVisible() &&
        gd()->sizeSkillQue(1) > 0)
        m_pSkillMessage->pushMessage(gd()->popskillMessage(1));
    if (gd()->m_bFightFinish) setGameState(eGAMESTATE_END);
}

void GameGraveLayer::checkMpRecharge(float dt) {
    // Counts down from 1 s. With 0.01 s left and a frame of 0.016 s the result is below 0, so one
    // recharge is given and the count restarts at a full second; the 0.006 s overshoot is dropped.
    if (m_fMpRecharge - dt < 0.f) {
        m_fMpRecharge = 1.f;  // a long frame still yields one recharge
        rechargeMP();
    } else {
        m_fMpRecharge -= dt;
    }
}

// Goes through the common MP update so that the maximum holds: 995 plus 10 gives 1000.
void GameGraveLayer::rechargeMP() { updateMPProgressbar(getMpPoint(), kMpRecharge, kMpMax); }

// ---- MP ----

int GameGraveLayer::getMpPoint() const { return Common::getFakeKey(m_nMP); }

void GameGraveLayer::setMP(int mp) { m_nMP = Common::getFakeKey(mp); }

// ---- Summoning ----

void GameGraveLayer::laneForDraw(long draw, int* row, int* z) {
    // Three equal shares of 50 draws: 49 still gives the first lane, 50 and 99 the middle one, 100
    // and above the last. The z order falls as the row number rises, so units in lower rows are
    // drawn over those in higher ones.
    if (draw <= 49) {
        *row = kSummonTileY - 5;
        *z = 5;
    } else if (draw <= 99) {
        *row = kSummonTileY;
        *z = 3;
    } else {
        *row = kSummonTileY + 5;
        *z = 1;
    }
}

int GameGraveLayer::AddCreatureAlly(int sequenceId) {
    int alive = 0;
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        // The own statue is on team 1 and is counted too, which is why the test below uses
        // "greater than": statue plus 4 heroes is 5 and lets a fifth in, statue plus 5 is 6 and
        // refuses.
        if (r && r->nTeam == 1 && r->nState != eSTATE_CREATURE_DIE) ++alive;
    }
    if (alive > kFieldLimit) return 0;
    stInvenCharacterInfo* card = gd()->getCreatureDataInventorybySequenceID(sequenceId);
    const TB_CREATURE* row = card ? findInIntMap(tables()->m_mapCreature, card->nTableID) : nullptr;
    Layer* field = m_pBattleBoard ? m_pBattleBoard->getBattleLayer() : nullptr;
    // Everything the summon needs is looked up before a unit is created, so a failure here leaves
    // nothing to undo. No MP is charged in this method.
    if (!card || !row || !field) return 1;
    Creature* unit = Creature::createCreature(1, card);
    if (!unit || !unit->getStCreature()) {
        delete unit;
        return 1;
    }
    gd()->setCreatureData(unit);
    int laneRow = 0, z = 0;
    // lrand48 is never negative, so the remainder is 0 to 149, the range laneForDraw expects.
    laneForDraw(Rand48::lrand48() % 150, &laneRow, &z);
    unit->setPosition(Point(static_cast<float>(kSummonTileX), static_cast<float>(laneRow)));
    stCreature* r = unit->getStCreature();
    setFacing(r, "es");
    if (r->pSprite) {
        field->addChild(r->pSprite, z);
        r->pSprite->setAnimation("idle_es", true, true, true);
        r->pSprite->setScaleX(row->fBattleScaleX * kSummonScale);
        r->pSprite->setScaleY(row->fBattleScaleY * kSummonScale);
    }
    // Slot 0 is the roster's active skill; the hero's second skill and its equipment's skill run
    // at once when they are passive (no cooldown).
    for (int slot = 1; slot <= 2; ++slot) {
        const int id = r->nSkillID[slot];
        const TB_SKILL* skill = id ? findInIntMap(tables()->m_mapSkill, id) : nullptr;
        // An empty slot (id 0), an unknown skill and one with a cooldown are all passed over.
        if (!skill || skill->fCooldown != 0.f) continue;
        // The pending fields describe the skill to be run and must be filled in before the unit is
        // handed to SkillMgr.
        r->nPendingSkillID = id;
        r->nPendingSkillType = skill->nKind;
        r->fPendingSkillRate = 1.f;
        SkillMgr::getInstance()->receiveCreatueData(unit, 1.f);
        // The skill may have changed the unit, so its record is fetched again before the next slot
        // uses it.
        r = unit->getStCreature();
        if (!r) break;
    }
    return 1;
}

// ---- Deaths and revivals ----

void GameGraveLayer::startDieCreature(int battleId) {
    Creature* unit = Creature::findInBattle(battleId);
    const stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r) return;
    const Node* sprite = r->pSprite;
    // The sprite's position is relative to its parent, so it is turned into world coordinates to
    // match the target flyToMpBar computes. A sprite without a parent starts the trail at the
    // origin.
    const Point from = sprite && sprite->getParent()
                           ? sprite->getParent()->convertToWorldSpace(sprite->getPosition())
                           : Point();
    if (r->nTeam == 1) {
        // The roster changes at once, while the MP is credited later, when the particle lands.
        if (m_pGraveHero) {
            m_pGraveHero->setState_Die(r->nSequenceID);
            m_pGraveHero->update_BattleReady();
        }
        flyToMpBar(from, callfuncN_selector(GameGraveLayer::callBackRemoveParticleAlly), kMpPerFallenAlly);
        return;
    }
    // The enemy statue has sequence id 0 and so leaves here without a reward.
    if (r->nCreatureID == 0 || r->nSequenceID == 0) return;
    const TB_CREATURE* row = findInIntMap(tables()->m_mapCreature, r->nCreatureID);
    if (!row) return;
    flyToMpBar(from, callfuncN_selector(GameGraveLayer::callBackRemoveParticleEnemy), row->nManaReward);
}

void GameGraveLayer::flyToMpBar(const Point& from, SEL_CallFuncN arrival, int value) {
    // Aims at the middle of the MP bar's upper edge; without a bar the trail ends where it began,
    // and its arrival callback still credits the MP.
    Point to = from;
    if (m_pMpBar) {
        const Size s = m_pMpBar->getContentSize();
        to = m_pMpBar->convertToWorldSpace(Point(s.width / 2.f, s.height));
    }
    ParticleMgr::getInstance()->SetMoveSprite(this, from, to, arrival, TrailData::create(0, value, 0, 0.f),
                                              "Images/fire.png", true, kTrailTint, nullptr);
}

void GameGraveLayer::callBackRemoveParticleAlly(Node* particle) {
    // A particle that has already left its parent was dealt with before, so it must not pay twice.
    if (!particle || !particle->getParent()) return;
    particle->removeFromParentAndCleanup(true);
    // The MP is read on arrival, not at launch, so trails in flight together add up: from 300, two
    // fallen allies give 600 and then 900.
    updateMPProgressbar(getMpPoint(), kMpPerFallenAlly, kMpMax);
}

void GameGraveLayer::callBackRemoveParticleEnemy(Node* particle) {
    auto* trail = dynamic_cast<CustomParticle*>(particle);
    if (!trail || !trail->getParent()) return;
    const TrailData* data = trail->getTrailData();
    // The value is copied out before the trail is removed; a trail without data pays 0.
    const int reward = data ? data->nValue : 0;
    trail->removeFromParentAndCleanup(true);  // the reward rides on the trail and goes with it
    updateMPProgressbar(getMpPoint(), reward, kMpMax);
}

void GameGraveLayer::startReviveCreature(int seq) {
    const Creature* unit = Creature::findBySequenceID(seq);
    if (!unit || !unit->getStCreature() || unit->getStCreature()->nTeam != 1) return;
    if (m_pGraveHero) m_pGraveHero->setState_Revive(seq);
}

// The lane battle reads no clock of its own here: the duration is kept as the end time.
void GameGraveLayer::setNoSkillImage(const NoSkillImageInfo& info) {
    Creature* unit = Creature::findBySequenceID(info.nSequenceID);
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    // A block can only be lengthened: with 5 stored, a new 3 is ignored and the sub-state stays
    // with the longer one.
    if (!r || info.fDuration <= r->fNoSkillEndTime) return;
    r->fNoSkillEndTime = info.fDuration;
    r->nNoSkillSubState = info.nSubState;
}

// ---- End ----

void GameGraveLayer::onEndBegins() {
    if (m_pBattleBoard) m_pBattleBoard->initGameEnd();
}

std::string GameGraveLayer::endRequestTag() const { return kEndTag; }

void GameGraveLayer::sendEndRequest(bool win) {
    // Stores the same tag endRequestTag returns, and does so before sending, so that the request
    // never goes out under an older tag.
    gd()->m_strBattleEndTag = kEndTag;
    HttpMgr::getInstance()->CSExt3End(gd()->m_nPlayAuthKey, win ? 1 : 0);
}

void GameGraveLayer::showSuccessUI() {
    UI_GameSuccess* popup = UI_GameSuccess::createUI(1, 1);
    if (!popup) return;
    popup->chageFont(nullptr);
    static const char* const kLevel[3] = {"Images/play/result/success_txt_level01.png",
                                          "Images/play/result/success_txt_level02.png",
                                          "Images/play/result/success_txt_level03.png"};
    const int level = gd()->getExt3Level();
    Node* message = Node::create();
    // A level outside 0 to 2 has no picture; the popup then gets an empty message node.
    if (level >= 0 && level < 3)
        if (Sprite* image = Sprite::create(Common::GetPath(kLevel[level])); image && message)
            message->addChild(image);
    if (message) {
        popup->addMessage(message);
        message->setPositionY(320.f);
    }
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    popup->setPosition(Point(o.x + v.width / 2.f, o.y + 700.f));
    // kResultZ puts the popup above the HUD and the roster.
    addChild(popup, kResultZ);
}

void GameGraveLayer::showDefeatUI() {
    UI_GameFail* popup = UI_GameFail::createUI();
    if (!popup) return;
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    popup->setPosition(Point(o.x + v.width / 2.f, o.y + 700.f));
    addChild(popup, kResultZ);
}

// ---- Leaving ----

void GameGraveLayer::enterMainLobby(Ref* sender) {
    (void)sender;
    // The pause popup leads here, and the fade to the lobby needs a running director.
    Director::getInstance()->resume();
    // Input goes off before the request, so a second tap cannot start the exit again.
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // A result already reported (or still on its way) is not contradicted by a loss.
    if (mayReportLoss()) {
        gd()->m_strBattleEndTag = kEndTag;
        HttpMgr::getInstance()->CSExt3End(gd()->m_nPlayAuthKey, 0);
    }
    leaveToLobby(eGAMERESULTSTATE_LOBBY, false);
}

// Drops the pointers without releasing anything, as the node tree owns the widgets. A new widget
// member belongs in this list, because the teardown exits and initData rely on it being complete.
void GameGraveLayer::clearWidgetRefs() {
    m_pBattleBoard = nullptr;
    m_pOwnGauge = m_pEnemyGauge = nullptr;
    m_pOwnHpLabel = m_pEnemyHpLabel = nullptr;
    m_pSkillMessage = nullptr;
    m_pClockLabel = nullptr;
    m_pWaveLabel = nullptr;
    m_pGraveHero = nullptr;
    m_pMpBar = nullptr;
    m_pMpLabel = nullptr;
}

void GameGraveLayer::leaveOnDataError() { enterMainLobby_Result(); }

// Leaves as enterMainLobby does but sends no request, for use when the result is already known or,
// after a data error, must not be reported.
void GameGraveLayer::enterMainLobby_Result() {
    Director::getInstance()->resume();
    leaveToLobby(eGAMERESULTSTATE_LOBBY, false);
}

void GameGraveLayer::gotoExt3Game() {
    leaveToLobby(eGAMERESULTSTATE_EXT3, true);
    // The teardown has removed the children, yet this layer lives on through the fade; null
    // pointers keep later calls off the removed widgets.
    clearWidgetRefs();
}

void GameGraveLayer::gotoTeamManager() {
    leaveToLobby(eGAMERESULTSTATE_TEAM, true);
    clearWidgetRefs();
}
