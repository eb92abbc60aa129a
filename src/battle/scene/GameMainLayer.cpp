/*
 * Sets up a battle, keeps the data the set-up steps share, and tears the battle down again.
 * scene() wraps a new layer whose init() resets everything, loads the stage, places the party and
 * builds the boards and HUD before it starts the ticks and the first state. The steps pass data on
 * through members and the GameDataMgr singleton: bought items become modifiers on the units, and
 * the stage chosen earlier sets the combo bonus. The exits at the end share leaveToLobby, which
 * stores a result code, unbinds the singletons from this layer and fades to the lobby.
 */
#include "battle/scene/GameMainLayer.h"

#include <algorithm>
#include <cmath>

#include "battle/board/NewGemBoard.h"
#include "battle/combat/AddCreature.h"
#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/RewardMgr.h"
#include "battle/combat/SkillMgr.h"
#include "battle/combat/TurnMgr.h"
#include "battle/hud/ParallaxScrollMgr.h"
#include "battle/hud/PlayReadyAni.h"
#include "battle/hud/UI_BattleMission.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/scene/InGameAutoModeLayer.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/Rand48.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "lobby/LobbyLayer.h"

using namespace engine;

namespace {
// Longer than any battle: the party colour and item modifiers last the whole fight.
constexpr float kWholeBattle = 268435456.f;  // 2^28 s
// Both kinds are matched against TB_STORE::nKind. A kind 1 item supplies a modifier for each party
// unit through its nValue; a kind 3 item makes the auto skill available.
constexpr int kItemKindBuff = 1;
constexpr int kItemKindAuto = 3;
}  // namespace

Scene* GameMainLayer::scene() {
    Scene* scene = Scene::create();
    GameMainLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer, 0, kTag);
    GameDataMgr::getInstance()->setRunningLayerTag(kTag);
    return scene;
}

GameMainLayer* GameMainLayer::create() {
    auto* layer = new GameMainLayer();
    // A failed init is deleted by hand because autorelease has not been called yet. Doing both
    // would free the layer twice.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Also covers a layer that is deleted after a failed init and so never gets an onExit. After a
// normal exit the call returns at once.
GameMainLayer::~GameMainLayer() { releaseBattleBindings(); }

// The set-up order matters: each step reads what the ones before it set.
bool GameMainLayer::init() {
    if (!Layer::init()) return false;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Has to come before any child is added, since it removes all children and nulls the pointers
    // to them.
    initData();
    SndMgr::getInstance()->StopBGM(true);
    SndMgr::getInstance()->PlayBGM(gd->m_nGameMode == 1 ? 6 : 2);
    gd->setRefGamemainLayer(this);
    loadStageInfo();
    partyCreatureInit();

    m_pBattleBoard = ViewBattleboard::create();
    if (m_pBattleBoard) {
        addChild(m_pBattleBoard, 1);
        m_pBattleBoard->sceneinit();
    }
    m_pGemBoard = NewGemBoard::create();
    if (m_pGemBoard) {
        addChild(m_pGemBoard, 5);
        m_pGemBoard->createGemboard(this);
    }
    initGameContentsUI();
    TurnMgr::getInstance()->InitData(this);
    initHpGageBar();
    initComboScore();
    UI_BattleMission::getInstance()->initClickMenu(this);
    // initData nulls m_pSkillCardLayer, so the gem board can be linked to the cards only after the
    // HUD steps above have run.
    if (m_pGemBoard && m_pSkillCardLayer) m_pGemBoard->setRefSkillCard(m_pSkillCardLayer);

    // The AI runs on its own 0.1 s tick, while scheduleUpdate below drives update() every frame.
    schedule(schedule_selector(GameMainLayer::aiTick), kAiTick);
    scheduleUpdate();
    setTouchEnabled(true);

    gd->m_bFightFinish = false;
    gd->m_bHelperShown = false;
    setGameState(eGAMESTATE_START);
    m_nFloorCounter = 1;
    return true;
}

void GameMainLayer::initData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    Rand48::seedWithClock();
    // The remainder is 0 to 99998, so the key lies between 1 and 99999 and is never zero. The
    // seeding above has to come first for the key to differ between battles.
    Common::setInGameFakeKey(static_cast<int>(Rand48::lrand48() % 99999) + 1);
    ParallaxScrollMgr::getInstance()->initData();
    SkillMgr::getInstance()->initData();
    SndMgr::getInstance()->initData();

    // The tooltip that initAutoSkill may add further down is a child too, so this clean-up must
    // stay ahead of that call.
    removeAllChildrenWithCleanup(true);
    m_pGemBoard = nullptr;
    m_pBattleBoard = nullptr;
    m_ptLastTouch = Point();
    m_nGameState = m_nPrevState = 0;
    m_bAutoAvailable = m_bAutoOn = false;
    std::fill(std::begin(m_pAutoImage), std::end(m_pAutoImage), nullptr);
    m_nNextAutoCard = 0;
    m_bEndRequestSent = m_bContinueRequestSent = m_bDataError = false;
    std::fill(std::begin(m_nItemBuff), std::end(m_nItemBuff), 0);
    m_pStageLabel = nullptr;
    m_nStepCount = 0;
    m_pFloorLabel = nullptr;
    m_pGoldLabel = nullptr;
    m_nGold = 0;
    m_pScoreLabel = nullptr;
    std::fill(std::begin(m_fComboScore), std::end(m_fComboScore), 0.f);
    m_pPlayTimeLabel = nullptr;
    m_pTimeBar = nullptr;
    std::fill(std::begin(m_fTimeLimit), std::end(m_fTimeLimit), 0.f);
    m_pBerserkerNode = nullptr;
    m_pBerserkerGauge = nullptr;
    m_pBerserkerLabel = nullptr;
    m_fBerserkerTime = 0.f;
    m_bBerserkerStarted = false;
    m_pSkillMessage[0] = m_pSkillMessage[1] = nullptr;
    m_pHpGageBar = nullptr;
    m_pLimitTurnLabel = nullptr;
    m_nFloorCounter = 0;
    m_pAutoModeLayer = nullptr;
    m_p2xBlink[0] = m_p2xBlink[1] = nullptr;
    m_p2xToggle = nullptr;
    m_p2xMenu = nullptr;
    m_pSkillCardLayer = nullptr;
    m_bFirstWave = false;
    m_pElementDiagram = nullptr;

    gd->initGameDataMgr();
    gd->init_GameResult_Combo();
    gd->initGamePlayTime();
    gd->initQueSkillMessage();
    // The drops and the helper queue belong to one battle.
    RewardMgr::getInstance()->initReward();
    initItemBuffIndex();
    initAutoSkill();
    UI_BattleMission::getInstance()->init();
}

// Filters the ten item slots by kind and packs the matches to the front. With slots 0, 7, 0, 9
// where both 7 and 9 are of the wanted kind, out starts 7, 9 and the rest stays 0. Modes other
// than 0 and 1 have no items, so out is all zeros. The caller must provide room for ten entries.
void GameMainLayer::getUseItemIndex(int kind, int* out) const {
    std::fill(out, out + 10, 0);
    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tm = TableMgr::getInstance();
    int ids[10] = {};
    const int mode = gd->m_nGameMode;
    if (mode == 1)
        gd->getInfStageItem(ids);
    else if (mode == 0)
        gd->getUseStageItem(ids);
    else
        return;
    int n = 0;
    for (int id : ids) {
        if (id == 0) continue;
        const TB_STORE* row =
            mode == 1 ? findInIntMap(tm->m_mapInfiniteStore, id) : findInIntMap(tm->m_mapStore, id);
        if (row && row->nKind == kind) out[n++] = id;
    }
}

void GameMainLayer::initItemBuffIndex() {
    int ids[10];
    getUseItemIndex(kItemKindBuff, ids);
    for (int i = 0; i < 10; ++i) {
        const TB_STORE* row = ids[i] ? findInIntMap(TableMgr::getInstance()->m_mapStore, ids[i]) : nullptr;
        // Zero means no modifier; partyCreatureInit skips such entries.
        m_nItemBuff[i] = row ? row->nValue : 0;
    }
}

void GameMainLayer::initAutoSkill() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    int ids[10];
    getUseItemIndex(kItemKindAuto, ids);
    // A provisional answer: mode 0 offers the auto skill without an item. The checks below can
    // still withdraw it.
    m_bAutoAvailable = gd->m_nGameMode == 0;
    for (int id : ids)
        if (id && findInIntMap(TableMgr::getInstance()->m_mapStore, id)) m_bAutoAvailable = true;
    // The answer above stands only if the limit flag is set and no tutorial step is active.
    // Otherwise the auto skill is off, except in tutorial step 8, which forces it on and shows a
    // tooltip.
    if (gd->get_LimitAutoSkillMode() && gd->m_nTutorialStep == 0) return;
    m_bAutoAvailable = false;
    if (gd->m_nTutorialStep != 8) return;
    m_bAutoAvailable = true;
    Sprite* tip = Sprite::create(Common::GetPath("Images/play/in_tuto01.png"));
    if (!tip) return;
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    tip->setScale(0.1f);
    tip->setVisible(false);
    // Anchored at its top left corner, the tip grows to the right and downwards when it scales
    // from 0.1 to 1.
    tip->setAnchorPoint(Point(0.f, 1.f));
    tip->setPosition(Point(o.x + 10.f, o.y + v.height - 130.f));
    addChild(tip, 10, kTagTooltip);
    tip->runAction(
        Sequence::create(DelayTime::create(1.f),
                         CallFuncN::create(this, callfuncN_selector(GameMainLayer::startTutorialTooltip)),
                         ScaleTo::create(0.3f, 1.f)));
}

// Mode 1 starts at stage number 1 and counts its steps from the tower table. Mode 2 returns
// without touching anything, so the step count and time limits stay at the zeros from initData.
// The remaining path starts at 0 and takes steps and limits from the stage row; if that row is
// missing, the step list is left empty.
void GameMainLayer::loadStageInfo() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tm = TableMgr::getInstance();
    if (gd->m_nGameMode == 1) {
        gd->clearStagestep();
        gd->setCurrentStageNumber(1);
        gd->setMyBattleFormation(static_cast<eBATTLEFORMATION>(3));
        m_nStepCount = static_cast<int>(tm->m_mapInfinite.size());
        return;
    }
    if (gd->m_nGameMode == 2) return;
    const TB_STAGE* row = findInIntMap(tm->m_mapStage, gd->getStageIndex());
    gd->clearStagestep();
    if (!row) return;
    for (int id : row->nStageStep) gd->pushStagestepIndex(id);
    gd->setCurrentStageNumber(0);
    gd->setMyBattleFormation(static_cast<eBATTLEFORMATION>(3));
    for (int k = 0; k < 3; ++k) m_fTimeLimit[k] = static_cast<float>(row->nTimeLimit[k]);
    m_nStepCount = gd->sizeStagestep();
}

void GameMainLayer::partyCreatureInit() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tm = TableMgr::getInstance();
    for (int slot = 0; slot < 5; ++slot) {
        stInvenCharacterInfo* hero = gd->getMyTeamPartyInfo(slot);
        if (!hero) {
            // An empty party slot still adds an entry to the summary, a null one.
            gd->addSummaryStruct(nullptr);
            continue;
        }
        const TB_CREATURE* row = findInIntMap(tm->m_mapCreature, hero->nTableID);
        if (!row) continue;
        Creature* unit = Creature::createCreature(1, hero);
        if (!unit || !unit->getStCreature()) {
            // The unit has not been handed to GameDataMgr yet, so it is freed here.
            delete unit;
            continue;
        }
        gd->setCreatureData(unit);
        for (int i = 0; i < gd->getTeamColorDataSize(); ++i) {
            const TB_PARTY* party = findInIntMap(tm->m_mapParty, gd->getTeamColorDataWithIndex(i));
            if (!party) continue;
            // Each unit gets its own record for each modifier; the records are not shared across
            // the party.
            auto* mod = new stAdditionalStatus();
            mod->nSkillID = party->nEffectSkill;
            mod->fRemain = kWholeBattle;
            unit->setStAdditionalStatus(mod, true);
        }
        const Point slotPos = gd->getMyBattleFormationPos(slot);
        // The two offsets add up to -5 on each axis: a formation position of (100, 80) puts the
        // unit at (95, 75).
        unit->setPosition(Point(15.f + slotPos.x - 20.f, 15.f + slotPos.y - 20.f));
        stCreature* r = unit->getStCreature();
        // The direction must agree with the idle_ne animation started below.
        std::snprintf(r->szDirection, sizeof(r->szDirection), "ne");
        if (r->pSprite) {
            r->pSprite->setAnimation("idle_ne", true, true, true);
            r->pSprite->setScaleX(row->fBattleScaleX);
            r->pSprite->setScaleY(row->fBattleScaleY);
        }
        for (int buff : m_nItemBuff) {
            if (!buff) continue;
            auto* mod = new stAdditionalStatus();
            mod->nSkillID = buff;
            mod->fRemain = kWholeBattle;
            unit->setStAdditionalStatus(mod, false);
        }
    }
}

// Needs loadStageInfo first, because in mode 1 the current stage number is the key of the bonus
// row. Without a point row the scores keep the zeros from initData.
void GameMainLayer::initComboScore() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tm = TableMgr::getInstance();
    const TB_POINT* row = findInIntMap(tm->m_mapPoint, 1);
    if (!row) return;
    float factor = 1.f;
    if (gd->m_nGameMode == 1) {
        // The percentage is a bonus on top of the full score: 50 gives a factor of 1.5. A missing
        // row leaves the factor at 1.
        if (const TB_INFINITE* inf = findInIntMap(tm->m_mapInfinite, gd->getCurrentStageNumber()))
            factor = 1.f + static_cast<float>(inf->nComboPercent) / 100.f;
    } else if (gd->m_nGameMode == 0) {
        if (const TB_STAGE* stage = findInIntMap(tm->m_mapStage, gd->getStageIndex()))
            factor = 1.f + static_cast<float>(stage->nComboPercent) / 100.f;
    }
    m_fComboScore[0] = m_fComboScore[1] = 0.f;
    // Grades 2..5 take the factor columns 5..8 (entries 3..6 of the row's factors).
    for (int g = 2; g <= 5; ++g)
        m_fComboScore[g] = static_cast<float>(row->nBase) * row->fFactor[g + 1] * factor;
}

int GameMainLayer::getComboScore(int grade) {
    // The fraction is cut off, not rounded, so 187.5 is returned as 187. A grade outside 0 to 5
    // scores 0 and never reaches the array.
    return grade < 0 || grade > 5 ? 0 : static_cast<int>(m_fComboScore[grade]);
}

Point GameMainLayer::convertBattleLayer(const Point& p) {
    return m_pBattleBoard ? m_pBattleBoard->getBattleContentsLayerPos(p) : p;
}

Point GameMainLayer::convertGemboard_PuzzlePos(const Point& cell) {
    if (!m_pGemBoard) return cell;
    // Two steps: the board turns the cell into a position in its own space, then converts that to
    // world space. Without a board the cell comes back unchanged.
    return m_pGemBoard->convertToWorldSpace(m_pGemBoard->getPuzzlePos(cell));
}

void GameMainLayer::changeGem() {
    if (m_pGemBoard) m_pGemBoard->changeGem();
}

void GameMainLayer::aiTick(float dt) { CreatureAI::update(dt); }

// ---- Leaving ----

void GameMainLayer::releaseBattleBindings() {
    // leaveToLobby, onExit and the destructor all end up here. Without this flag a later call
    // would reset the singletons again, when another scene may already be using them.
    if (m_bReleased) return;
    m_bReleased = true;
    // Stops aiTick and update(), so neither runs on during the fade, when the children may already
    // be gone.
    unscheduleAllSelectors();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Clears the pointer only if it is still ours; another layer may have registered itself in the
    // meantime.
    if (gd->getRefGamemainLayer() == this) gd->setRefGamemainLayer(nullptr);
    TurnMgr::getInstance()->InitData(nullptr);
    // The countdown and the scroll keep nodes of this scene; the helper queue keeps units whose
    // sprites may still walk on the battlefield.
    PlayReadyAni::getInstance()->createReady(nullptr, Point());
    ParallaxScrollMgr::getInstance()->initData();
    AddCreature::getInstance()->initAddCreature();
    UI_BattleMission::getInstance()->init();
    m_pAutoModeLayer = nullptr;
}

void GameMainLayer::onExit() {
    releaseBattleBindings();
    Layer::onExit();
}

// The result is stored before the lobby scene is built, so it is in place when the lobby's set-up
// runs. Touches and keys are turned off because this layer can stay on screen through the 1 s
// fade.
void GameMainLayer::leaveToLobby(int result, bool removeChildren) {
    GameDataMgr::getInstance()->setGameResult(result);
    setTouchEnabled(false);
    setKeypadEnabled(false);
    if (removeChildren) {
        removeAllChildrenWithCleanup(true);
        // These nodes went with the children, and methods such as convertBattleLayer and changeGem
        // test the pointers for null before using them.
        m_pGemBoard = nullptr;
        m_pBattleBoard = nullptr;
        m_pSkillCardLayer = nullptr;
        m_pHpGageBar = nullptr;
    }
    releaseBattleBindings();
    Scene* lobby = LobbyLayer::scene();
    if (lobby)
        Director::getInstance()->replaceScene(TransitionFade::create(1.f, lobby, Color3B(255, 255, 255)));
}

// The four exits differ only in the result code. Each removes the children at once instead of
// leaving them on screen for the fade.
void GameMainLayer::retryGame() { leaveToLobby(eGAMERESULTSTATE_RETRY, true); }
void GameMainLayer::gotoTeamManager() { leaveToLobby(eGAMERESULTSTATE_TEAM, true); }
void GameMainLayer::nextGame() { leaveToLobby(eGAMERESULTSTATE_NEXTSTAGE, true); }
void GameMainLayer::gotoExt1Game() { leaveToLobby(eGAMERESULTSTATE_EXT1, true); }
