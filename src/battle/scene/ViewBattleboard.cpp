/*
 * Drives the battlefield: background, enemy waves, the moves between waves and the visiting
 * helper. sceneinit comes first, because it makes the layers the rest draws into. Modes 0 and 1
 * then alternate between a wave state and a move state, reading stage steps or the infinite table
 * by the current stage number; mode 3 sends waves on a timer from update, and mode 2 gets just a
 * backdrop. New enemies are registered in GameDataMgr, which holds the team HP the gauge shows. A
 * helper joins at one chosen step, and this view owns it from the start of its walk out until it
 * is deleted.
 */
#include "battle/scene/ViewBattleboard.h"

#include <algorithm>
#include <cstring>

#include "battle/combat/AddCreature.h"
#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/SkillMgr.h"
#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/ParallaxScrollMgr.h"
#include "battle/hud/UI_AppearancePopup.h"
#include "battle/hud/UI_BattleMission.h"
#include "battle/scene/GameMainLayer.h"
#include "battle/scene/View_Reward.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/Rand48.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ParallaxNode.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
TableMgr* tables() { return TableMgr::getInstance(); }
// The stage battle layer in game modes 0 and 1, else null.
GameMainLayer* stageLayer() {
    const int mode = gd()->m_nGameMode;
    return mode == 0 || mode == 1 ? dynamic_cast<GameMainLayer*>(gd()->getRefGamemainLayer()) : nullptr;
}
IBattleLayer* battleLayer() { return gd()->getRefGamemainLayer(); }
// A scene move shorter than a frame would scroll in no time; the tables' 0 means "at once".
float moveTime(float t) { return std::max(t, 1.f / 60.f); }
// The tables mark "no banner" either by an empty string or by the word "null". The name must not
// be a null pointer.
bool hasBanner(const char* name) { return name[0] != '\0' && std::strcmp(name, "null") != 0; }
// An enemy id without its creature row cannot be built and is skipped.
bool buildable(int creatureId) {
    return creatureId != 0 && findInIntMap(tables()->m_mapCreature, creatureId) != nullptr;
}

// The tile is set before the sprite test, so a unit without a picture still has its place in the
// battle.
void placeEnemy(Creature* unit, Node* layer, const Point& tile) {
    unit->setPosition(tile);
    stCreature* r = unit->getStCreature();
    if (!r->pSprite) return;
    // A node can have one parent only, so a sprite already in a layer is not added again.
    if (layer && !r->pSprite->getParent()) layer->addChild(r->pSprite);
    r->pSprite->setAnimation("idle_sw", true, true, true);
    if (const TB_CREATURE* row = findInIntMap(tables()->m_mapCreature, r->nCreatureID)) {
        r->pSprite->setScaleX(row->fBattleScaleX);
        r->pSprite->setScaleY(row->fBattleScaleY);
    }
}
}  // namespace

// The view comes back autoreleased, so the caller has to add it to a parent or retain it. If init
// fails it is deleted and null is returned.
ViewBattleboard* ViewBattleboard::create() {
    auto* view = new ViewBattleboard();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->setTouchEnabled(true);
    view->autorelease();
    return view;
}

ViewBattleboard::~ViewBattleboard() { freeLeavingHelpers(); }

// Deletes helpers still on their way out, whose arrival callback has not run. m_pHelperCreature
// may point at one of them, so it is cleared before the delete.
void ViewBattleboard::freeLeavingHelpers() {
    for (Creature* helper : m_vecLeavingHelper) {
        if (helper == m_pHelperCreature) m_pHelperCreature = nullptr;
        helper->removeAdditionalStatus(true);
        delete helper;
    }
    m_vecLeavingHelper.clear();
}

void ViewBattleboard::onExit() {
    setTouchEnabled(false);
    unscheduleUpdate();
    Layer::onExit();
}

// ---- Building ----

void ViewBattleboard::sceneinit() {
    const Point o = Director::getInstance()->getVisibleOrigin();
    const int mode = gd()->m_nGameMode;
    setPosition(o);
    m_pBackLayer = Layer::create();
    m_pBackLayer->setAnchorPoint(Point(0.f, 0.f));
    m_pBackLayer->setPosition(Point(0.f, 562.f));
    m_pBackLayer->setScale(1.3f);
    addChild(m_pBackLayer, 1);
    m_pContentsLayer = Layer::create();
    m_pContentsLayer->setAnchorPoint(Point(0.f, 0.f));
    // The view itself is shifted by the visible origin, so mode 3 subtracts o.y to land at 800
    // regardless: with o.y = 40 that is 40 + 760. The other modes move along with the origin.
    m_pContentsLayer->setPosition(Point(0.f, mode == 3 ? 800.f - o.y : 700.f));
    m_pContentsLayer->setScale(1.7f);
    addChild(m_pContentsLayer, 2, kContentsTag);
    if (mode == 2) {
        if (Sprite* bg = Sprite::create("Images/play_pvp/fight_inui/battle_stage_00.png")) {
            bg->setAnchorPoint(Point(0.f, 0.f));
            bg->setPosition(Point(0.f, -50.f));
            m_pContentsLayer->addChild(bg, -100);
        }
    } else if (mode == 3) {
        if (Sprite* bg = Sprite::create("Images/lobby_ui/grave/loser_bg.png")) {
            bg->setAnchorPoint(Point(0.f, 0.f));
            bg->setPosition(Point(0.f, -10.f));
            bg->setScale(0.7f);
            m_pContentsLayer->addChild(bg, -100);
        }
    } else {
        // 0 means no infinite row has been drawn, so the background starts from row 1. It must be
        // reset before the call below.
        m_nLastBackgroundRow = 0;
        m_bClearMessage = false;
        initSettingBackGroundParallaxNode(m_pBackLayer, false);
        // Set after the background is built, because that step adds one to the counter in mode 1;
        // the count thus starts at 1 in both modes.
        gd()->setInf_ClearStage(1);
    }
    // Adopts the sprites of creatures registered before the scene was built. Enemies of later
    // waves are added when they are created.
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        stCreature* r = c ? c->getStCreature() : nullptr;
        if (r && r->pSprite && !r->pSprite->getParent()) m_pContentsLayer->addChild(r->pSprite);
    }
}

// Gives null when the path check refuses the name or the picture does not load; callers then leave
// that tile out.
Sprite* ViewBattleboard::backgroundTile(const char* file) {
    // Picture names come from tables a patch may change.
    if (!FileUtils::isSafeRelativePath(file)) return nullptr;
    Sprite* tile = Sprite::create(file);
    if (tile) tile->setScale(2.f);
    return tile;
}

// Tiles step diagonally by 2/7 of their scaled width and 2/13 of their scaled height. A 700 by 650
// picture at scale 2 steps by (400, 200), so tile 3 lies at (1200, 600). i must count up from 0
// without gaps, as i + 1 is passed on as the number of images.
void ViewBattleboard::addPallaxNodeChildSprite(ParallaxNode* node, Sprite* sprite, int i) {
    sprite->setTag(1);
    sprite->setAnchorPoint(Point(0.f, 0.f));
    // The content size ignores the scale, so it is multiplied in here.
    const Size s(sprite->getContentSize().width * sprite->getScaleX(),
                 sprite->getContentSize().height * sprite->getScaleY());
    node->addChild(sprite, 0, Point(1.f, 1.f), Point(s.width * 2.f / 7.f * i, s.height * 2.f / 13.f * i));
    ParallaxScrollMgr::getInstance()->setMaxImageNumber(i + 1);
}

// Fills a new parallax node and hands it to the scroll manager. Mode 1 takes all rows of the next
// floor, other modes take every stage step. `reload` matters in mode 1 alone, where it allows the
// old background to be kept.
void ViewBattleboard::initSettingBackGroundParallaxNode(Node* backLayer, bool reload) {
    ParallaxScrollMgr* scroll = ParallaxScrollMgr::getInstance();
    ParallaxNode* node = ParallaxNode::create();
    backLayer->addChild(node, 0);
    Sprite* last = nullptr;
    int count = 0;
    if (gd()->m_nGameMode == 1) {
        const auto& rows = tables()->m_mapInfinite;
        const TB_INFINITE* first = findInIntMap(rows, m_nLastBackgroundRow + 1);
        // Past the end of the table nothing is changed, and the background already showing stays.
        if (!first) {
            node->removeFromParent();
            return;
        }
        const int floor = first->nFloor;
        // The last row of this floor: the one before the next floor's first row, or the table's last.
        int lastRow = m_nLastBackgroundRow + 1;
        // Row ids have to be consecutive for this walk. If rows 6 to 10 share a floor and row 5
        // was the last one drawn, lastRow runs from 6 to 10.
        while (const TB_INFINITE* next = findInIntMap(rows, lastRow + 1)) {
            if (next->nFloor != floor) break;
            ++lastRow;
        }
        if (reload) {
            // The next floor starts with the picture already in use, so the new empty node is
            // dropped and just the row and floor counters advance.
            if (std::strcmp(first->szBackground, scroll->getFirstImageName()) == 0) {
                node->removeFromParent();
                m_nLastBackgroundRow = lastRow;
                gd()->setInf_ClearStage(gd()->getInf_ClearStage() + 1);
                return;
            }
            scroll->setStageState(eBATTLEBACKSTAGE_REMOVE);
        }
        for (int row = m_nLastBackgroundRow + 1; row <= lastRow; ++row) {
            const TB_INFINITE* r = findInIntMap(rows, row);
            Sprite* tile = r ? backgroundTile(r->szBackground) : nullptr;
            // A skipped tile does not raise count, so the tiles that did load stay evenly spaced.
            if (!tile) continue;
            // The first tile that loads names the background; the next reload compares its own
            // first row with this name.
            if (count == 0) scroll->setFirstImageName(r->szBackground);
            addPallaxNodeChildSprite(node, tile, count++);
            last = tile;
        }
        m_nLastBackgroundRow = lastRow;
        gd()->setInf_ClearStage(gd()->getInf_ClearStage() + 1);
    } else {
        for (int i = 0; i < gd()->sizeStagestep(); ++i) {
            const int id = gd()->getStageStepIndex(i);
            const TB_STAGESTEP* row = id ? findInIntMap(tables()->m_mapStageStep, id) : nullptr;
            if (!row) continue;
            if (Sprite* tile = backgroundTile(row->szBackground)) {
                addPallaxNodeChildSprite(node, tile, count++);
                last = tile;
            }
            gd()->initStageMission();
            for (int mission : row->nMission)
                if (mission) gd()->pushStageStepMission(mission);
        }
    }
    scroll->setparallaxScroll(node);
    // The scroll step uses the same 2/7 and 2/13 fractions as the tile spacing, so one step equals
    // one tile. With no tile loaded the size, and so the step, is zero.
    const Size s = last ? Size(last->getContentSize().width * last->getScaleX(),
                               last->getContentSize().height * last->getScaleY())
                        : Size();
    scroll->initMoveVariable(3.f, Point(s.width * 2.f / 7.f, s.height * 2.f / 13.f));
    scroll->setStageState(eBATTLEBACKSTAGE_IDLE);
}

// ---- Waves ----

// The unit's passive skills (cool time exactly 0) start at once.
static void startPassiveSkillsOf(Creature* c) {
    stCreature* r = c ? c->getStCreature() : nullptr;
    if (!r) return;
    for (int k = 0; k < 2; ++k) {
        const TB_SKILL* skill = findInIntMap(tables()->m_mapSkill, r->nSkillID[k]);
        // A slot without a skill row is skipped, and so is any skill with a cool time other than
        // 0.
        if (!skill || skill->fCooldown != 0.f) continue;
        // The pending fields are filled before the call because the call passes just the unit and
        // the rate, not which skill is meant.
        r->nPendingSkillID = skill->nID;
        r->nPendingSkillType = skill->nKind;
        r->fPendingSkillRate = 1.f;
        SkillMgr::getInstance()->receiveCreatueData(c, 1.f);
    }
}

// Covers every registered creature, not just the new enemies, so units of both teams get their
// passive skills started.
void ViewBattleboard::startPassiveSkills() {
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i)
        startPassiveSkillsOf(static_cast<Creature*>(gd()->getCreatureData(i)));
}

// Starts the current wave in modes 0 and 3; mode 2 returns early, as it builds no enemies here. A
// wave that yields no unit leads to the error popup instead of an empty field that would look won.
void ViewBattleboard::initBattlePlay() {
    m_nState = kStateWave;
    if (!m_pContentsLayer) return;
    const int mode = gd()->m_nGameMode;
    if (mode == 2) return;
    if (mode == 3) {
        gd()->initCreatureTeamHp(2);
        // The row key joins soul type and level: type 3 at level 0 reads row 31, at level 4 row
        // 35.
        const TB_SOULSTAGE* row =
            findInIntMap(tables()->m_mapSoulStage, gd()->getDailySoulType() * 10 + gd()->getExt3Level() + 1);
        // Without its row or a first wave to fight the battle cannot be judged: a data error.
        if (!row || createGraveEnemyCreature(m_pContentsLayer, row, gd()->getCurrentStageNumber()) == 0) {
            if (IBattleLayer* battle = battleLayer()) battle->gameErrorPopup();
            return;
        }
        m_nWaveCount = 1;
        m_bNewWave = true;
        m_fWaveInterval = static_cast<float>(row->nWaveInterval);
        // The number advances right after the first wave is built, so the next timed wave in
        // update reads the following entry.
        gd()->setCurrentStageNumber(gd()->getCurrentStageNumber() + 1);
        scheduleUpdate();
        return;
    }
    // The order matters: reset the enemy team's HP, build the units, then read the totals for the
    // gauge further down.
    gd()->initCreatureTeamHp(2);
    // A wave without its step (the stage row missing) or its step row is never an empty wave won.
    const int stepId = gd()->getStageStepIndex(gd()->getCurrentStageNumber());
    const TB_STAGESTEP* row = stepId ? findInIntMap(tables()->m_mapStageStep, stepId) : nullptr;
    if (createEnemyCreature(m_pContentsLayer, row) == 0) {
        if (IBattleLayer* battle = battleLayer()) battle->gameErrorPopup();
        return;
    }
    if (IBattleLayer* layer = battleLayer()) layer->resetStageInfo_NonPuzzleMode();
    UI_BattleMission::getInstance()->resetMission(true);
    checkHelper(row, stepId);
    if (NewHpGageBar* gauge = battleLayer() ? battleLayer()->getHpGageBar() : nullptr)
        gauge->initHpGageBar(2, gd()->getMaxTeamHp(2), gd()->getCurrentTeamHp(2));
    // row cannot be null here: createEnemyCreature returns 0 for a null row, and that case has
    // already returned.
    if (GameMainLayer* layer = stageLayer()) layer->resetLimitTurnCount(row->nTurnLimit);
}

// Returns how many units were really built. 0 covers a null row as well as a row without one
// usable enemy, and initBattlePlay treats both as an error.
int ViewBattleboard::createEnemyCreature(Node* layer, const TB_STAGESTEP* row) {
    if (!row) return 0;
    int built = 0;
    const Point base(static_cast<float>(row->nBaseX), static_cast<float>(row->nBaseY));
    const TB_BATTLEFORMATION* formation = findInIntMap(tables()->m_mapBattleFormation, row->nFormation);
    for (int i = 0; i < 10; ++i) {
        if (!buildable(row->nEnemy[i])) continue;
        Creature* unit = Creature::createCreature(2, row->nEnemy[i], 1);
        // A unit without its data is deleted before it is registered, so the creature list does
        // not receive it. Deleting null is harmless.
        if (!unit || !unit->getStCreature()) {
            delete unit;
            continue;
        }
        // The id follows the table slot, not the number built: slot 3 gets 1000003 even if slot 2
        // was empty.
        unit->getStCreature()->nSequenceID = 1000000 + i;
        unit->m_nDropValue = row->nDropValue[i];
        gd()->setCreatureData(unit);
        ++built;
        Point slot(-100.f, 0.f);
        // The formation places the first five enemies, or puts them on the base point when its row
        // is missing. Slots 5 to 9 stand 100 tiles to the left of the base.
        if (i < 5)
            slot = formation ? Point(static_cast<float>(formation->nSlot[i][0]),
                                     static_cast<float>(formation->nSlot[i][1]))
                             : Point();
        placeEnemy(unit, layer, base + slot);
    }
    // Started after the loop, so all units of the wave are registered and placed when the first
    // skill begins.
    startPassiveSkills();
    return built;
}

// The mode 1 counterpart of initBattlePlay: the stage number is itself the row id, and each row
// holds up to five enemies.
void ViewBattleboard::initBattlePlayOfInfinite() {
    gd()->initCreatureTeamHp(2);
    m_nState = kStateWave;
    if (!m_pContentsLayer) return;
    const int number = gd()->getCurrentStageNumber();
    const TB_INFINITE* row = findInIntMap(tables()->m_mapInfinite, number);
    if (!row) {
        if (IBattleLayer* battle = battleLayer()) battle->gameErrorPopup();
        return;
    }
    // A floor's rows are drawn together, so the background is reloaded only on passing its last
    // row. With rows 6 to 10 drawn, waves 7 to 10 keep it and wave 11 loads the next.
    if (number > m_nLastBackgroundRow) initSettingBackGroundParallaxNode(m_pBackLayer, true);
    GameMainLayer* layer = stageLayer();
    if (layer) layer->initComboScore();
    const Point base(static_cast<float>(row->nBaseX), static_cast<float>(row->nBaseY));
    const TB_BATTLEFORMATION* formation = findInIntMap(tables()->m_mapBattleFormation, 2);
    int built = 0;
    for (int j = 0; j < 5; ++j) {
        if (!buildable(row->nEnemy[j])) continue;
        Creature* unit = Creature::createCreature(2, row->nEnemy[j], 1);
        if (!unit || !unit->getStCreature()) {
            delete unit;
            continue;
        }
        ++built;
        unit->m_nBossPhaseID = row->nBossPhase;
        unit->getStCreature()->nSequenceID = 1000000 + j;
        unit->m_nDropValue = 0;
        gd()->setCreatureData(unit);
        const Point slot = formation ? Point(static_cast<float>(formation->nSlot[j][0]),
                                             static_cast<float>(formation->nSlot[j][1]))
                                     : Point();
        placeEnemy(unit, m_pContentsLayer, base + slot);
    }
    // Ends before the gauge and the turn limit are set, so a wave without enemies is reported and
    // not played.
    if (built == 0) {
        if (IBattleLayer* battle = battleLayer()) battle->gameErrorPopup();
        return;
    }
    if (NewHpGageBar* gauge = battleLayer() ? battleLayer()->getHpGageBar() : nullptr)
        gauge->initHpGageBar(2, gd()->getMaxTeamHp(2), gd()->getCurrentTeamHp(2));
    if (layer) layer->resetLimitTurnCount(row->nTurnLimit);
    startPassiveSkills();
}

// The mode 3 wave clock. Once the timer exceeds the interval, the next wave is added without
// waiting for the previous one to be beaten.
void ViewBattleboard::update(float dt) {
    Layer::update(dt);
    if (gd()->m_nGameMode != 3) return;
    m_fWaveTimer += dt;
    if (m_fWaveTimer <= m_fWaveInterval) return;
    gd()->initCreatureTeamHp(2);
    if (const TB_SOULSTAGE* row =
            findInIntMap(tables()->m_mapSoulStage, gd()->getDailySoulType() * 10 + gd()->getExt3Level() + 1))
        createGraveEnemyCreature(m_pContentsLayer, row, gd()->getCurrentStageNumber());
    gd()->setCurrentStageNumber(gd()->getCurrentStageNumber() + 1);
    // Restarting from 0 drops the overshoot, so each gap is at least the full interval.
    m_fWaveTimer = 0.f;
    ++m_nWaveCount;
    m_bNewWave = true;
}

int ViewBattleboard::createGraveEnemyCreature(Node* layer, const TB_SOULSTAGE* row, int n) {
    // Checked before nWave is indexed: only wave numbers 0 to 11 are read, and any other builds
    // nothing.
    if (!row || n < 0 || n >= 12) return 0;
    const TB_STAGESTEP* step = findInIntMap(tables()->m_mapStageStep, row->nWave[n]);
    if (!step) return 0;
    // A wave joins the boss phase clock where the enemy statue's stands, so its enrage comes on time.
    const stCreature* statue = nullptr;
    // Looks for a unit outside team 1 that carries the game-end mark. If several match, the last
    // one counts; if none does, the new units keep their own live time.
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        if (c && c->getStCreature() && c->getStCreature()->nTeam != 1 && c->m_bGameEndObject)
            statue = c->getStCreature();
    }
    int built = 0;
    int lane[3] = {};
    for (int i = 0; i < 10; ++i) {
        if (!buildable(step->nEnemy[i])) continue;
        Creature* unit = Creature::createCreature(2, step->nEnemy[i], 1);
        if (!unit || !unit->getStCreature()) {
            delete unit;
            continue;
        }
        stCreature* r = unit->getStCreature();
        r->nSequenceID = 1000000 + i;
        unit->m_nDropValue = step->nDropValue[i];
        gd()->setCreatureData(unit);
        ++built;
        // 0 to 149 splits into three equally likely lanes of 50 values each. lane[] counts the
        // units already in each lane, so units of one wave do not share a tile.
        const long pick = Rand48::lrand48() % 150;
        int z = 1;
        float y = 0.f;
        if (pick <= 49) {
            z = 5;
            // This lane fills downwards from y = 4: 4, 3, 2 and so on. It has the highest z, so
            // its units are drawn in front.
            y = 9.f - 5.f - static_cast<float>(lane[0]++);
        } else if (pick <= 99) {
            z = 3;
            const int b = lane[1]++;
            // The middle lane spreads to both sides of 9: units 0 to 4 get y = 9, 8, 11, 6 and 13.
            y = b % 2 == 0 ? 9.f + b : 9.f - b;
        } else {
            y = 9.f + 5.f + static_cast<float>(lane[2]++);
        }
        unit->setPosition(Point(99.f, y));
        if (r->pSprite) {
            if (layer) layer->addChild(r->pSprite, z);
            r->pSprite->setAnimation("idle_sw", true, true, true);
            if (const TB_CREATURE* cr = findInIntMap(tables()->m_mapCreature, r->nCreatureID)) {
                r->pSprite->setScaleX(cr->fBattleScaleX * 0.8f);
                r->pSprite->setScaleY(cr->fBattleScaleY * 0.8f);
            }
        }
        unit->m_nBossPhaseID = row->nBossPhase;
        if (statue) r->fLiveTime = statue->fLiveTime;
        // Just the new unit is started here. startPassiveSkills would start the passive skills of
        // everyone already fighting once more with each wave.
        startPassiveSkillsOf(unit);
    }
    return built;
}

// ---- Scene moves ----

void ViewBattleboard::initGameSceneMove() {
    // Leaving the wave state also holds back a helper that is still walking in, because AddHelper
    // tests for it.
    m_nState = kStateMove;
    CreatureAI::moveCreatureTilePosWithTeam(Point(15.f, 15.f), 0, 1);
    ParallaxScrollMgr* scroll = ParallaxScrollMgr::getInstance();
    const int stepId = gd()->getStageStepIndex(gd()->getCurrentStageNumber());
    const TB_STAGESTEP* row = stepId ? findInIntMap(tables()->m_mapStageStep, stepId) : nullptr;
    if (!row) {
        scroll->setMoveTime(3.f, 0.75f);
    } else {
        const float t = moveTime(row->fMoveTime);
        scroll->setMoveTime(t, 0.75f);
        // The banner's delay is one second less than the move, but at least 0.1: a move of 3 gives
        // 2, a move of 0.5 gives 0.1.
        if (hasBanner(row->szBanner))
            addAppearanceUI(row->szBanner, row->nBannerValue, 0, std::max(t - 1.f, 0.1f));
    }
    scroll->setStageState(eBATTLEBACKSTAGE_SCROLL);
    // Helpers leave as the move begins, so they do not take part in the next wave.
    removeHepler();
}

void ViewBattleboard::initGameSceneMoveOfInfinite() {
    m_nState = kStateMove;
    CreatureAI::moveCreatureTilePosWithTeam(Point(15.f, 15.f), 0, 1);
    const TB_INFINITE* row = findInIntMap(tables()->m_mapInfinite, gd()->getCurrentStageNumber());
    // Without a row there is no move to make, so the error is reported before the scroll is
    // started.
    if (!row) {
        if (IBattleLayer* battle = battleLayer()) battle->gameErrorPopup();
        return;
    }
    ParallaxScrollMgr* scroll = ParallaxScrollMgr::getInstance();
    const float t = moveTime(row->fMoveTime);
    const float delay = std::max(t - 1.f, 0.1f);
    // The flag was set by an earlier move that showed a banner, so the clear message comes on the
    // move after it. It takes precedence: a banner in the current row is not shown on this move.
    if (m_bClearMessage) {
        m_bClearMessage = false;
        if (IBattleLayer* battle = battleLayer()) {
            battle->createInfiniteStageClearMessage();
            battle->addNextStageUI(delay);
        }
        scroll->setMoveTime(t, 0.75f * t);
    } else if (hasBanner(row->szBanner)) {
        addAppearanceUI(row->szBanner, row->nBannerValue, 0, delay);
        scroll->setMoveTime(t, 1.f);
        m_bClearMessage = true;
    } else {
        scroll->setMoveTime(t, 0.75f);
    }
    scroll->setStageState(eBATTLEBACKSTAGE_SCROLL);
}

// Shows a banner on the parent scene rather than on this view, so nothing happens while the view
// has no parent. The tag keeps it to one banner at a time.
void ViewBattleboard::addAppearanceUI(const char* name, int kind, int type, float delay) {
    Node* scene = getParent();
    if (!scene) return;
    // The old banner is removed before the name is checked, so it goes even when the new name is
    // refused.
    if (scene->getChildByTag(kAppearanceTag)) scene->removeChildByTag(kAppearanceTag, true);
    // Banner names come from the tables and become file names.
    if (!name || !FileUtils::isSafeRelativePath(name)) return;
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    const float x = o.x + (v.width - o.x) / 2.f;
    // With the origin at (0, 0) and a visible size of 640 by 1136, the two points are (320, 918)
    // and (320, 568).
    UI_AppearancePopup* banner = UI_AppearancePopup::createAppearancePopup(
        name, kind, Point(x, o.y + 700.f + (v.height - 700.f - o.y) / 2.f),
        Point(x, o.y + (v.height - o.y) / 2.f));
    if (!banner) return;
    scene->addChild(banner, 17, kAppearanceTag);
    banner->Animationstart(type, delay);
}

// ---- The friend's helper ----

void ViewBattleboard::createHelpHeroData() {
    // The helper info is used once: it is cleared after the unit is made, so a second call does
    // not create another.
    if (gd()->m_pHelperInfo) {
        m_pHelperCreature = AddCreature::getInstance()->createAllyCreature(1, gd()->m_pHelperInfo);
        gd()->setHelperInfo(nullptr, 0);
    }
    // The helper belongs to the third step. A stage with fewer steps stores 0, which checkHelper
    // refuses.
    m_nHelperStep = gd()->sizeStagestep() >= 3 ? gd()->getStageStepIndex(2) : 0;
}

void ViewBattleboard::checkHelper(const TB_STAGESTEP* row, int stepId) {
    (void)row;
    if (stepId == 0 || stepId != m_nHelperStep) return;
    Creature* helper = AddCreature::getInstance()->getAllyCreatureData();
    stCreature* r = helper ? helper->getStCreature() : nullptr;
    if (!r || !m_pContentsLayer) return;
    if (r->pSprite) {
        if (!r->pSprite->getParent()) m_pContentsLayer->addChild(r->pSprite, 5);
        r->pSprite->setVisible(true);
        // Placed outside the field, so the helper is seen walking in.
        r->pSprite->setPosition(Common::convertTileToPoint(-10, 0));
    }
    // d is 1 to 5 and sets both the walk and the banner's delay, which is d - 2 but not below 0: 5
    // gives 3, while 1 and 2 give 0.
    const int d = static_cast<int>(Rand48::lrand48() % 5) + 1;
    CreatureAI::moveCreatureTilePos(static_cast<float>(d), Point(0.f, 10.f), helper, "ne",
                                    [this, helper](Node* node) { AddHelper(node, helper); });
    addAppearanceUI("Images/BattleMessage/eff_text_friend", 0, 1, std::max(static_cast<float>(d - 2), 0.f));
    // removeHepler does nothing until this flag is set.
    gd()->m_bHelperShown = true;
}

// Runs at the end of the first walk. If the wave is already over, the helper goes no further;
// otherwise it walks on, and its data is sent when it arrives.
void ViewBattleboard::AddHelper(Node* node, Creature* creature) {
    (void)node;
    if (m_nState != kStateWave || !creature) return;
    CreatureAI::moveCreatureTilePos(2.f, Point(20.f, 25.f), creature, "ne",
                                    [](Node*) { AddCreature::getInstance()->sendAllyCreatureData(); });
}

void ViewBattleboard::removeHepler() {
    if (!gd()->m_bHelperShown) return;
    AddCreature* queue = AddCreature::getInstance();
    // Index 0 is read on every pass, so the loop depends on removeCreatureData taking the ally out
    // of this list.
    while (queue->getUsedAllyCreatureSize() > 0) {
        Creature* ally = queue->getUsedAllyCreature(0);
        if (!ally) break;
        gd()->removeCreatureData(ally, false);
        // From here the view owns the unit. callback_removeHelper deletes it on arrival, or the
        // destructor does if the walk never ends.
        m_vecLeavingHelper.push_back(ally);
        CreatureAI::moveCreatureTilePos(4.f, Point(-10.f, 0.f), ally, "sw",
                                        [this, ally](Node*) { callback_removeHelper(ally); });
    }
    gd()->m_bHelperShown = false;
}

void ViewBattleboard::callback_removeHelper(Creature* creature) {
    // Only the pointer is compared, so a unit no longer in the list is not touched.
    const auto it = std::find(m_vecLeavingHelper.begin(), m_vecLeavingHelper.end(), creature);
    if (it == m_vecLeavingHelper.end()) return;
    // Taken out of the list before the delete, so freeLeavingHelpers cannot delete it a second
    // time.
    m_vecLeavingHelper.erase(it);
    // The helper's HP is subtracted from team 1's current and maximum totals. This has to happen
    // while the unit still exists, as the values are read from it.
    if (m_pHelperCreature) {
        if (const stCreature* r = m_pHelperCreature->getStCreature()) {
            gd()->setAddCurrentTeamHp(-r->getCurHP(), 1);
            gd()->setAddMaxTeamHp(-r->getMaxHP(), 1);
        }
    }
    if (IBattleLayer* layer = battleLayer()) layer->removeHelperSkillUI();
    // Stops the sprite's actions before the unit behind it is deleted.
    if (stCreature* r = creature->getStCreature(); r && r->pSprite) r->pSprite->stopAllActions();
    creature->removeAdditionalStatus(true);
    if (creature == m_pHelperCreature) m_pHelperCreature = nullptr;
    delete creature;
}

// ---- Services ----

Point ViewBattleboard::getBattleContentsLayerPos(const Point& point) const {
    // Before sceneinit has made the layer, the answer is (0, 0).
    return m_pContentsLayer ? m_pContentsLayer->convertToWorldSpace(point) : Point();
}

void ViewBattleboard::viewReward() {
    // The other modes do not open the reward view from here; the call then does nothing.
    if (gd()->m_nGameMode == 0) View_Reward::setViewReward();
}
