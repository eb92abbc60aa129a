// The stage battle's state machine, waves and turns, score and limited turns, the play time and
// the tower's berserker countdown and floor banners, and the hooks of the battle rules.
#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/board/NewGemBoard.h"
#include "battle/combat/AddCreature.h"
#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/TurnMgr.h"
#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/ParallaxScrollMgr.h"
#include "battle/hud/PlayReadyAni.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/GameMainLayer.h"
#include "battle/scene/InGameAutoModeLayer.h"
#include "battle/scene/Tutorial_Battle.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {
Point origin() { return Director::getInstance()->getVisibleOrigin(); }
Size visible() { return Director::getInstance()->getVisibleSize(); }
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
}  // namespace

// Asking for the current state does nothing, so an init hook runs once per entry and not again on
// repeated calls from the per-frame handlers. The new state is stored before its hook runs, so a
// hook that itself changes the state nests cleanly, and the last state set is the one that stays.
void GameMainLayer::setGameState(int state) {
    if (state == m_nGameState) return;
    m_nGameState = state;
    switch (state) {
        case eGAMESTATE_START:
            initGameStart();
            break;
        case eGAMESTATE_READY:
            initGameReady();
            break;
        case eGAMESTATE_PLAY:
            initBattlePlay();
            break;
        case eGAMESTATE_SCENE_MOVE:
            initSceneMove();
            break;
        case eGAMESTATE_END:
            initGameEnd();
            break;
        default:
            break;
    }
    // Updated only after the init hook, so during the hook m_nPrevState still names the state
    // being left. Once the call returns, both fields are equal.
    m_nPrevState = m_nGameState;
}

// Dispatches each frame to the handler of the current state. The handlers poll for their exit
// condition and call setGameState themselves, so a change made here reaches the next state's
// handler on the following frame.
void GameMainLayer::update(float dt) {
    Layer::update(dt);
    switch (m_nGameState) {
        case eGAMESTATE_START:
            onGameStart();
            break;
        case eGAMESTATE_READY:
            onGameReady();
            break;
        case eGAMESTATE_PLAY:
            gd()->addPlayTime(dt);
            // Mode 1 counts the berserker time down, and the other modes show the elapsed time.
            // The play time itself is advanced in both cases, since timed effects such as the
            // skill lock in setNoSkillImage are measured against it.
            if (gd()->m_nGameMode == 1)
                updateBerserkerTime(dt);
            else
                updatePlayTime(gd()->getPlayTime());
            onGamePlay();
            break;
        // Walking between waves counts towards the play time as well. The berserker countdown
        // stands still here, because it is advanced in the play state alone.
        case eGAMESTATE_SCENE_READY:
        case eGAMESTATE_SCENE_MOVE:
            gd()->addPlayTime(dt);
            updatePlayTime(gd()->getPlayTime());
            onGameSceneMove();
            break;
        case eGAMESTATE_END:
            stopTimeProgress();
            onGameEnd();
            break;
        default:
            break;
    }
}

// ---- 1 start ----

void GameMainLayer::initGameStart() {
    AddCreature::getInstance()->initAddCreature();
    if (m_pBattleBoard) m_pBattleBoard->createHelpHeroData();
    Tutorial_Battle::getInstance()->setTutorialState(gd()->m_nTutorialStep);
    if (gd()->m_nGameMode == 0) {
        const Point o = origin();
        const Size v = visible();
        initNonePuzzleModeUI(Point(o.x + v.width - 120.f, o.y + v.height - 62.f), true);
    }
}

// Polled each frame until the battle may begin. Two conditions hold it back: an active tutorial at
// lesson 1 or 36, and a field not yet flagged as cleared.
void GameMainLayer::onGameStart() {
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    const int lesson = tutorial->getTutorialState();
    if (tutorial->isActive() && (lesson == 1 || lesson == 36)) return;
    // The AI's first tick finds no enemy and flags the field as cleared.
    if (!gd()->m_bFightFinish) return;
    CreatureAI::moveCreatureTilePosWithTeam(Point(15.f, 15.f), 0, 1);
    setGameState(eGAMESTATE_READY);
}

// ---- 2 ready ----

void GameMainLayer::initGameReady() {
    const Point o = origin();
    const Size v = visible();
    // Centred in the area above y 700. With a zero origin and a visible height of 1280, y becomes
    // 700 + 580 / 2 = 990.
    PlayReadyAni::getInstance()->createReady(
        this, Point((v.width - o.x) / 2.f, 700.f + (v.height - o.y - 700.f) / 2.f));
    // Read and cleared by initBattlePlay, which starts the stage's time bar for the first wave and
    // leaves it alone for later ones.
    m_bFirstWave = true;
    // The timer drives the ready animation every 0.6 seconds. It keeps firing until onGameReady
    // sees animation number 6 and unschedules it.
    schedule(schedule_selector(GameMainLayer::ReadyTime), 0.6f);
}

void GameMainLayer::ReadyTime(float dt) {
    (void)dt;
    PlayReadyAni::getInstance()->playAnimation();
}

// The first wave is also entered through the scene move, so play starts when the background has
// finished scrolling and not directly after the ready animation. Keypad input is switched on here,
// once that animation is through.
void GameMainLayer::onGameReady() {
    if (PlayReadyAni::getInstance()->getAniNumber() < 6) return;
    setKeypadEnabled(true);
    unschedule(schedule_selector(GameMainLayer::ReadyTime));
    setGameState(eGAMESTATE_SCENE_MOVE);
}

// ---- 5 scene move ----

void GameMainLayer::initSceneMove() {
    // Runs before every wave, the first included. The board sets up the walk in a way that depends
    // on the mode, while the footsteps are the same for both.
    Tutorial_Battle::getInstance()->tutorial_Block();
    if (m_pBattleBoard) {
        if (gd()->m_nGameMode == 1) {
            m_pBattleBoard->initGameSceneMoveOfInfinite();
            // Ends whatever still runs on the gauge from the last floor, so it does not go on
            // moving during the walk. initBattlePlay sets it up again with the new floor's time.
            if (m_pBerserkerGauge) m_pBerserkerGauge->stopAllActions();
        } else {
            m_pBattleBoard->initGameSceneMove();
        }
    }
    // Played once directly, so the walk is not silent until the timer's first interval has passed.
    SndMgr::getInstance()->PlayEffect(kFootstepSound);
    m_bFootsteps = true;
    schedule(schedule_selector(GameMainLayer::playFootstep), kFootstepInterval);
}

void GameMainLayer::playFootstep(float dt) {
    (void)dt;
    if (m_bFootsteps) SndMgr::getInstance()->PlayEffect(kFootstepSound);
}

// Waits for the scroll manager to report the end of the walk, then stops the footsteps and enters
// play. On that last frame initBattlePlay has already run when the gem board gets its call below.
void GameMainLayer::onGameSceneMove() {
    ParallaxScrollMgr* scroll = ParallaxScrollMgr::getInstance();
    if (scroll->getStageState() == eBATTLEBACKSTAGE_FINISH) {
        // The finished flag is consumed before the state changes. Left standing, it could end the
        // next walk on its first frame.
        scroll->setStageState(eBATTLEBACKSTAGE_IDLE);
        m_bFootsteps = false;
        unschedule(schedule_selector(GameMainLayer::playFootstep));
        setGameState(eGAMESTATE_PLAY);
    }
    if (m_pGemBoard) m_pGemBoard->onGameSceneMove();
}

// ---- 3 play ----

void GameMainLayer::initBattlePlay() {
    // Runs at the start of each wave, not just once per battle. Dead enemies of the last wave are
    // cleared before the board sets up the new one, and the fight flag is reset near the end.
    TableMgr* tm = TableMgr::getInstance();
    if (m_pBattleBoard) {
        if (gd()->m_nGameMode == 1) {
            gd()->clearReleaseCreaturePool();
            // Has to run while m_bFightFinish is still set from the wave before, because
            // clearEnemyCreatureInfo returns at once without it. Resetting the flag earlier in
            // this method would leave the dead enemies in the list.
            clearEnemyCreatureInfo();
            m_pBattleBoard->initBattlePlayOfInfinite();
            m_bBerserkerStarted = false;
            const TB_INFINITE* floor = findInIntMap(tm->m_mapInfinite, gd()->getCurrentStageNumber());
            if (floor) {
                const TB_PHASE* phase = findInIntMap(tm->m_mapPhase, floor->nBossPhase);
                // The countdown comes from the phase named by the floor's row. Without a phase row
                // it falls back to 10 seconds and the node is hidden, though the countdown still
                // runs. Without a floor row the time, gauge and label keep their old values.
                m_fBerserkerTime = phase ? phase->fEnrageTime : 10.f;
                if (m_pBerserkerNode) m_pBerserkerNode->setVisible(phase != nullptr);
                if (m_pBerserkerGauge)
                    Progressbar::updateProgreebar(m_pBerserkerGauge, m_fBerserkerTime, 0, 100, 100);
                if (m_pBerserkerLabel)
                    m_pBerserkerLabel->setString(std::to_string(static_cast<int>(m_fBerserkerTime)));
            }
        } else if (gd()->m_nGameMode == 0) {
            gd()->clearReleaseCreaturePool();
            clearEnemyCreatureInfo();
            m_pBattleBoard->initBattlePlay();
            if (m_bFirstWave) {
                // Started with the stage's limit on the first wave only, so the bar runs on across
                // the later waves and is not refilled by them.
                if (m_pTimeBar) Progressbar::updateProgreebar(m_pTimeBar, m_fTimeLimit[0], 1000, -1000, 1000);
                m_bFirstWave = false;
            }
        }
        updateStageFont();
    }
    if (gd()->m_bHelperShown) addHelperSkillUI();
    // Still set from the previous wave or from the start state. If it stayed set, onGamePlay would
    // leave the play state on the next frame.
    gd()->m_bFightFinish = false;
    Tutorial_Battle::getInstance()->initBattlePlayTutorial();
}

// One frame of play, in a fixed order: skill messages, one death, one revival, the gem board, and
// last the check for the end of the wave.
void GameMainLayer::onGamePlay() {
    for (int team = 1; team <= 2; ++team) {
        skillMessage* box = m_pSkillMessage[team - 1];
        // A message leaves the queue only when its team's box is visible and not moving, so
        // messages wait their turn and none is popped without being shown. At most one per team is
        // taken each frame.
        if (box && !box->isMoving() && box->isVisible() && gd()->sizeSkillQue(team) > 0)
            box->pushMessage(gd()->popskillMessage(team));
    }
    // A sequence ID of 0 means the queue has nothing to report. One ID is taken per frame, so two
    // deaths at the same moment reach the skill cards on two successive frames.
    if (const int dead = gd()->popDeathMyCreatureSequenceID()) DeathCreature(dead);
    if (const int back = gd()->popReviveMyCreatureSequenceID()) reviveCreature(back);
    if (m_pGemBoard) m_pGemBoard->onGamePlay();
    if (!gd()->m_bFightFinish) return;
    // Checked before the tutorial and the next stage, so a lost wave ends the battle even when
    // more waves remain.
    if (gd()->m_bDefeat) {
        setGameState(eGAMESTATE_END);
        return;
    }
    // An active tutorial can hold a won wave in play. This return repeats every frame until the
    // gem board allows the next stage.
    if (Tutorial_Battle::getInstance()->isActive() && m_pGemBoard && !m_pGemBoard->isNextTutorialStage())
        return;
    setGameState(gd()->IsNextStage() ? eGAMESTATE_SCENE_MOVE : eGAMESTATE_END);
}

// Drops enemies that are dead and whose sprite is already hidden. Dead units of team 1 stay in the
// list, and so does an enemy whose sprite is still visible, which can go at a later wave's call.
void GameMainLayer::clearEnemyCreatureInfo() {
    if (!gd()->m_bFightFinish) return;
    for (int i = 0; i < gd()->getCreatureDataSize();) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        if (r && r->nState == eSTATE_CREATURE_DIE && r->nTeam != 1 && r->pSprite &&
            !r->pSprite->isVisible()) {
            gd()->removeCreatureData(c, true);
            i = 0;  // the list shrank: scan it again
            continue;
        }
        ++i;
    }
}

// Translates the sequence ID into a party slot, as the skill cards are addressed by slot. A
// negative slot means the unit is not a party member, and the call does nothing.
void GameMainLayer::DeathCreature(int seq) {
    const int slot = gd()->getPartyMemberNumber(seq);
    if (slot >= 0 && m_pSkillCardLayer) m_pSkillCardLayer->deathSkillCard(slot);
}

void GameMainLayer::reviveCreature(int seq) {
    const int slot = gd()->getPartyMemberNumber(seq);
    if (slot >= 0 && m_pSkillCardLayer) m_pSkillCardLayer->reviveSkillCard(slot);
}

// Registers the helper in two places, as a skill card with its first skill and as a combo attacker
// on the gem board. removeHelperSkillUI undoes both, so the two methods have to be kept in step.
void GameMainLayer::addHelperSkillUI() {
    Creature* helper = AddCreature::getInstance()->getAllyCreatureData();
    const stCreature* r = helper ? helper->getStCreature() : nullptr;
    if (!r) return;
    if (m_pSkillCardLayer)
        m_pSkillCardLayer->addHelperSkillCard(r->nCreatureID, r->nSkillID[0], r->nSequenceID);
    if (m_pGemBoard) m_pGemBoard->addComboAttackHelperData(helper);
}

void GameMainLayer::removeHelperSkillUI() {
    if (m_pSkillCardLayer) m_pSkillCardLayer->removeHelperSkillCard();
    if (m_pGemBoard) m_pGemBoard->removeomboAttackHelperData();
}

// ---- Turns ----

void GameMainLayer::turnStart(float seconds) {
    if (m_pGemBoard) m_pGemBoard->startTurnProgress(seconds);
}

void GameMainLayer::turnEnd() {
    // The gem board closes its turn before the turn manager hands over to the creatures.
    if (m_pGemBoard) m_pGemBoard->endTurnProgress();
    TurnMgr::getInstance()->creatureTurn();
}

void GameMainLayer::turnTimeOver(bool force) {
    if (m_pGemBoard) m_pGemBoard->timeOver(m_ptLastTouch, force);
}

// ---- Score and limited turns ----

void GameMainLayer::addScore(int grade) {
    // Points are subtracted once a turn limit is overrun, and the score stops at 0. With a count
    // of -1, a score of 300 and 500 points, the result is max(-200, 0) = 0. A count of exactly 0
    // still adds.
    const int score = gd()->getGameScore();
    const int points = getComboScore(grade);
    const int next =
        isLimitTurn() && gd()->m_nLimitTurnCount < 0 ? std::max(score - points, 0) : score + points;
    gd()->setGameScore(next);
    if (m_pScoreLabel) m_pScoreLabel->setString(std::to_string(next));
}

// The label's visibility is itself the switch for the limited-turn rule, and a missing label means
// no limit. Hiding the label for display reasons would therefore also change how addScore counts.
bool GameMainLayer::isLimitTurn() { return m_pLimitTurnLabel && m_pLimitTurnLabel->isVisible(); }

void GameMainLayer::setLimitTurn(int turns) {
    if (m_pLimitTurnLabel) m_pLimitTurnLabel->setString(std::to_string(turns));
}

// Starts a limit when turns is above 0. With 0 or less it hides the label, which ends the limit
// for isLimitTurn.
void GameMainLayer::resetLimitTurnCount(int turns) {
    if (!m_pLimitTurnLabel) return;
    m_pLimitTurnLabel->setVisible(turns > 0);
    // A node's own visible flag is independent of its parent's, so the image and the label are
    // switched separately. Hiding the image alone would leave isLimitTurn true.
    if (Node* image = m_pLimitTurnLabel->getParent()) image->setVisible(turns > 0);
    gd()->m_nLimitTurnCount = turns;
    setLimitTurn(turns);
    m_pLimitTurnLabel->setColor(Color3B(255, 255, 255));
    m_pLimitTurnLabel->stopAllActions();
    // The two moves of -1 and +1 cancel out and the scale ends at 1, so after the zoom the label
    // is back at its normal size and height.
    m_pLimitTurnLabel->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.05f, Point(0.f, -1.f)), ScaleTo::create(0.05f, 3.f)),
        DelayTime::create(0.1f),
        Spawn::create(MoveBy::create(0.05f, Point(0.f, 1.f)), ScaleTo::create(0.05f, 1.f)),
        CommonUI::actShakefunc(0.05f, Point(2.f, 2.f)), CommonUI::actShakefunc(0.05f, Point(-2.f, -2.f)),
        CommonUI::actShakefunc(0.05f, Point(2.f, 2.f)), CommonUI::actShakefunc(0.05f, Point(-2.f, -2.f))));
}

// Lowers the count and lets it pass below 0, which addScore relies on. From 1 it goes to 0, where
// the label turns red but points still add. The next call makes it -1, and from then on points are
// subtracted. Without a label the count is left untouched.
void GameMainLayer::discountLimitTurn() {
    if (!m_pLimitTurnLabel) return;
    const int left = --gd()->m_nLimitTurnCount;
    const float scale = left <= 0 ? 3.f : 2.f;
    if (left <= 0) m_pLimitTurnLabel->setColor(Color3B(255, 0, 0));
    m_pLimitTurnLabel->stopAllActions();
    m_pLimitTurnLabel->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.05f, Point(0.f, -1.f)), ScaleTo::create(0.05f, scale)),
        CallFunc::create([this, left] { setLimitTurn(left); }), DelayTime::create(0.05f),
        Spawn::create(MoveBy::create(0.05f, Point(0.f, 1.f)), ScaleTo::create(0.05f, 1.f)),
        CommonUI::actShakefunc(0.03f, Point(-2.f, -2.f)), CommonUI::actShakefunc(0.03f, Point(-2.f, -2.f))));
}

// ---- Play time, stage label, berserker ----

void GameMainLayer::updatePlayTime(float t) {
    // Fractions are cut off and minutes do not roll over into hours. 125.9 seconds gives 125,
    // shown as 02.05, and 3600 seconds is shown as 60.00.
    if (!m_pPlayTimeLabel) return;
    const int whole = static_cast<int>(t);
    char text[16];
    std::snprintf(text, sizeof(text), "%02d.%02d", whole / 60, whole % 60);
    m_pPlayTimeLabel->setString(text);
}

void GameMainLayer::updateStageFont() {
    const int mode = gd()->m_nGameMode;
    if (mode == 1 && m_pFloorLabel) {
        const TB_INFINITE* row =
            findInIntMap(TableMgr::getInstance()->m_mapInfinite, gd()->getCurrentStageNumber());
        // A stage number without a table row is shown as floor 0.
        m_pFloorLabel->setString(Common::GetStr(91) + " " + std::to_string(row ? row->nFloor : 0) + "F");
        // The outline is a child made from the label's current text. The old one has to go first,
        // or the previous floor's outline would remain behind the new number.
        m_pFloorLabel->removeAllChildrenWithCleanup(true);
        if (RenderTexture* stroke = CommonUI::createStroke(m_pFloorLabel, 3.f, Color3B(0, 0, 0), 255)) {
            const Size s = m_pFloorLabel->getContentSize();
            stroke->setPosition(Point(s.width / 2.f, s.height / 2.f));
            // The negative order draws the outline behind the label's own text.
            m_pFloorLabel->addChild(stroke, -1);
        }
    } else if (mode == 0 && m_pStageLabel) {
        char text[32];
        // The stage number counts from 0, so stage 0 of 3 steps is shown as 1/3.
        std::snprintf(text, sizeof(text), "%d/%d", gd()->getCurrentStageNumber() + 1, m_nStepCount);
        m_pStageLabel->setString(text);
    }
}

// Counts down once per wave. m_bBerserkerStarted stops it after the banner has been shown, until
// initBattlePlay clears the flag. The label cuts off fractions, so 9.98 is shown as 9, and 0
// already appears during the last second.
void GameMainLayer::updateBerserkerTime(float dt) {
    if (m_bBerserkerStarted) return;
    m_fBerserkerTime -= dt;
    if (m_fBerserkerTime < 0.f) {
        m_fBerserkerTime = 0.f;
        m_bBerserkerStarted = true;
        showBerserkerEffect();
    }
    if (m_pBerserkerLabel) m_pBerserkerLabel->setString(std::to_string(static_cast<int>(m_fBerserkerTime)));
}

void GameMainLayer::showBerserkerEffect() {
    Sprite* banner = Sprite::create("Images/skill_name/play_popup_blackbottom.png");
    if (!banner) return;
    const Point o = origin();
    const Size v = visible();
    banner->setAnchorPoint(Point(0.5f, 0.5f));
    banner->setPosition(Point(o.x + v.width / 2.f, o.y + v.height / 2.f));
    addChild(banner, 100);
    Sprite* text = Sprite::create(Common::GetPath("Images/play/txt_berserker.png"));
    const float half = v.width / 2.f;
    if (text) {
        // Starts at the left edge and crosses in two halves. For a width of 720 and a zero origin,
        // x goes from 0 to 360, rests there for 0.45 seconds, then moves on to 720.
        text->setPosition(Point(o.x, o.y + 887.f));
        banner->addChild(text);
        text->runAction(Sequence::create(MoveBy::create(0.2f, Point(half, 0.f)), DelayTime::create(0.45f),
                                         MoveBy::create(0.2f, Point(half, 0.f))));
    }
    // 0.85 seconds is the sum of the text's 0.2 + 0.45 + 0.2. Removing the banner also removes the
    // text, so a change to one timing needs the other changed too.
    banner->runAction(Sequence::create(DelayTime::create(0.85f), RemoveSelf::create()));
}

// ---- Tower floor banners ----

Node* GameMainLayer::makeFloorNumber(int number, float imageY, float numberY) {
    Node* node = Node::create();
    // Spreads the two side images to make room for the digits, by about half of the 35-wide glyph
    // for each extra digit. For 12, d is 17: the left image ends at 54, the digits cover 66 to
    // 136, and the right image starts at 137. The shift stops growing at three digits.
    const int d = number > 99 ? 35 : number < 10 ? 0 : 17;
    if (Sprite* left = Sprite::create(Common::GetPath("Images/lobby_ui/battle/end/eternal_end_txt2.png"))) {
        left->setAnchorPoint(Point(1.f, 0.f));
        left->setPosition(Point(71.f - d, imageY));
        node->addChild(left);
    }
    if (LabelAtlas* digits = LabelAtlas::create(
            std::to_string(number), "Images/lobby_ui/battle/end/eternal_end_font.png", 35, 53, '+')) {
        digits->setAnchorPoint(Point(1.f, 0.f));
        digits->setPosition(Point(d + 119.f, numberY));
        node->addChild(digits);
    }
    if (Sprite* right = Sprite::create(Common::GetPath("Images/lobby_ui/battle/end/eternal_end_txt3.png"))) {
        right->setAnchorPoint(Point(0.f, 0.f));
        right->setPosition(Point(d + 120.f, imageY));
        node->addChild(right);
    }
    return node;
}

void GameMainLayer::createInfiniteStageClearMessage() {
    const Point o = origin();
    const Size v = visible();
    Node* holder = Node::create();
    holder->setAnchorPoint(Point(0.f, 0.f));
    holder->setPosition(Point(o.x, o.y + 700.f - 74.f));
    addChild(holder, 3, kTagFloorClear);
    // Shows the counter as it stands. addNextStageUI raises it, so for the floor just cleared this
    // message has to be created before that call.
    Node* inner = makeFloorNumber(m_nFloorCounter, 30.f, 25.f);
    inner->setPosition(Point(v.width / 2.f, (v.height - 626.f) / 2.f));
    holder->addChild(inner);
    if (Sprite* text = Sprite::create(Common::GetPath("Images/lobby_ui/battle/end/txt_stagechange.png"))) {
        text->setAnchorPoint(Point(0.5f, 1.f));
        text->setScale(2.f);
        text->setPosition(Point(380.f, 720.f));
        inner->addChild(text);
        text->runAction(Sequence::create(
            DelayTime::create(0.1f),
            Spawn::create(MoveTo::create(0.2f, Point(0.f, 20.f)), ScaleTo::create(0.2f, 1.f)),
            CommonUI::actShakefunc(0.05f, Point(2.f, 2.f)), CommonUI::actShakefunc(0.05f, Point(2.f, 2.f))));
    }
    SndMgr::getInstance()->PlayEffect(78);
    // Every part hangs below the holder, so this one removal clears the whole message after 3
    // seconds.
    holder->runAction(Sequence::create(DelayTime::create(3.f), RemoveSelf::create()));
}

void GameMainLayer::addNextStageUI(float delay) {
    // Raised before anything can fail, so the floor count stays right even when the banner image
    // cannot be loaded.
    ++m_nFloorCounter;
    // A banner from an earlier call may still be waiting or showing. It is replaced, so that two
    // never overlap under the same tag.
    if (getChildByTag(kTagNextFloor)) removeChildByTag(kTagNextFloor, true);
    Sprite* banner = Sprite::create("Images/play/bg_stagechange.png");
    if (!banner) return;
    const Point o = origin();
    banner->setAnchorPoint(Point(0.f, 0.f));
    banner->setPosition(Point(o.x, o.y + 700.f - 74.f));
    banner->addChild(makeFloorNumber(m_nFloorCounter, 0.f, -5.f));
    banner->setVisible(false);
    banner->setOpacity(0);
    addChild(banner, 3, kTagNextFloor);
    // A negative delay counts as 0, and half a second is always added. With a delay of 1, the
    // banner appears at 1.5 seconds, is fully faded in at 2 and is gone at 4.
    banner->runAction(Sequence::create(DelayTime::create(std::max(delay, 0.f) + 0.5f), Show::create(),
                                       CallFunc::create([] { SndMgr::getInstance()->PlayEffect(79); }),
                                       FadeIn::create(0.5f), DelayTime::create(2.f), RemoveSelf::create()));
}

// ---- Hooks of the battle rules ----

void GameMainLayer::updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL* skill,
                               bool critical) {
    // The change is signed and before is the value it applies to. 500 HP with a change of -200 out
    // of 1000 gives 30 percent. The maximum is tested first because it is the divisor, and mode 2
    // leaves the cards alone.
    if (team == 1 && gd()->m_nGameMode != 2 && maxHp > 0)
        setCardHP(seq, static_cast<float>(before + change) / static_cast<float>(maxHp) * 100.f);
    if (gd()->m_bNonePuzzleOffered) updateNonePuzzleHpProgress(seq, before, maxHp, change);
    if (m_pHpGageBar) m_pHpGageBar->subtractHp(team, change, skill, critical);
}

void GameMainLayer::setCardHP(int seq, float percent) {
    if (m_pSkillCardLayer) m_pSkillCardLayer->setCardHPProgressbar(seq, percent);
}

void GameMainLayer::updateNonePuzzleHpProgress(int seq, int before, int maxHp, int change) {
    if (gd()->m_bNonePuzzleActive && m_pAutoModeLayer)
        m_pAutoModeLayer->updateHpProgress(seq, before, maxHp, change);
}

void GameMainLayer::setNoSkillImage(const NoSkillImageInfo& info) {
    if (Creature* unit = Creature::findBySequenceID(info.nSequenceID)) {
        stCreature* r = unit->getStCreature();
        // The end is a point on the play time, not on the wall clock, so the lock does not run
        // down while the play time stands still.
        const float end = gd()->getPlayTime() + info.fDuration;
        // The longer lock wins. With a lock until 20, a new one of 5 seconds at time 12 would end
        // at 17, so neither the end nor the sub-state changes. The displays below are informed
        // either way.
        if (r && end > r->fNoSkillEndTime) {
            r->fNoSkillEndTime = end;
            r->nNoSkillSubState = info.nSubState;
        }
    }
    if (m_pSkillCardLayer) m_pSkillCardLayer->setNoSkillImage(info);
    if (gd()->m_bNonePuzzleActive && gd()->m_bNonePuzzleOffered && m_pAutoModeLayer)
        m_pAutoModeLayer->setNoSkillImage(info);
}

// Reaches just the auto mode layer. The skill cards learn of deaths by another path, through the
// queue that onGamePlay empties.
void GameMainLayer::updateDieCreature(int seq) {
    if (gd()->m_bNonePuzzleActive && m_pAutoModeLayer) m_pAutoModeLayer->updateDieCreature(seq);
}

void GameMainLayer::updateReviveCreature(int seq) {
    if (gd()->m_bNonePuzzleActive && m_pAutoModeLayer) m_pAutoModeLayer->updateReviveCreature(seq);
}

void GameMainLayer::resetStageInfo_NonPuzzleMode() {
    if (gd()->m_bNonePuzzleActive && m_pAutoModeLayer) m_pAutoModeLayer->resetEnemyTeam();
}

// The cards are triggered by slot, so the slots are searched for the sequence ID. Outside the play
// state, or with an ID on no card, nothing happens.
void GameMainLayer::clickSkillCard(int seq) {
    if (m_nGameState != eGAMESTATE_PLAY || !m_pSkillCardLayer) return;
    for (int slot = 0; slot < UI_SkillCardLayer::kSlots; ++slot) {
        if (m_pSkillCardLayer->getSkillCardSeqID(slot) == seq) {
            m_pSkillCardLayer->autoSkill(slot);
            return;
        }
    }
}

void GameMainLayer::viewReward() {
    if (m_pBattleBoard) m_pBattleBoard->viewReward();
}
