/*
 * Runs the scripted battle lessons as a state machine on one shared instance. setTutorialState
 * picks the entry point, nextTutorial steps the state number by one, and initTutorial performs
 * what each state does on entry: messages, fingers, freezing, the scripted board. Input passes
 * through tutorial_Block, which closes messages and moves on, while successTutorial, failTutorial
 * and comboNextTutorial report how the player's task went. In the two move lessons a success only
 * marks the move as passed, and comboNextTutorial then advances. The shared flags tell whether a
 * message is open, a timed step is running or the move has passed.
 */
#include "battle/scene/Tutorial_Battle.h"

#include <cmath>

#include "battle/board/NewGemBoard.h"
#include "battle/board/newPuzzleManager.h"
#include "battle/combat/CreatureAI.h"
#include "battle/scene/GameMainLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Actions.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"

using namespace engine;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The scripted board, [column][screen row]: 1 blue, 2 red, 3 yellow, 4 green, 5 purple.
const int g_bTturial_initpuzzle[7][5] = {
    {3, 5, 1, 5, 1}, {4, 5, 1, 4, 1}, {4, 1, 3, 4, 5}, {5, 1, 5, 1, 5},
    {3, 5, 4, 5, 1}, {1, 4, 1, 3, 4}, {5, 1, 5, 1, 4},
};

// Gray masks, [column][screen row]: true covers the cell.
struct GrayMask {
    bool cell[7][5];
};

// Starts with every cell covered and opens only the listed ones, so {0, 2} uncovers column 0, row
// 2. Pairs are column first, like the board.
GrayMask makeMask(std::initializer_list<std::pair<int, int>> open) {
    GrayMask m{};
    for (auto& column : m.cell)
        for (bool& c : column) c = true;
    for (const auto& [c, r] : open) m.cell[c][r] = false;
    return m;
}

// The open cells include the path, bright and goal cells that lessonCells gives for the same move.
// Keep both in step when a lesson changes, or a cell the player needs turns gray.
const GrayMask g_bTturial1_Gray = makeMask(
    {{0, 2}, {0, 4}, {1, 2}, {1, 3}, {2, 3}, {3, 2}, {3, 3}, {4, 2}, {4, 4}, {5, 1}, {5, 4}, {6, 1}});
const GrayMask g_bTturial2_Gray =
    makeMask({{1, 4}, {2, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 3}, {5, 2}, {6, 2}});
// Zero-initialized, so no cell is covered; setting it removes the gray.
const GrayMask g_bTturial_NoGray{};

// Guide texts by state, 0 where the state shows none.
int nTutorialInfo(int state) {
    switch (state) {
        case 36:
            return 5126;
        case 38:
            return 5127;
        case 39:
            return 5128;
        case 40:
            return 5129;
        case 41:
            return 5130;
        case 42:
            return 5131;
        case 43:
            return 5132;
        case 46:
            return 5133;
        case 48:
            return 5135;
        case 49:
            return 5136;
        case 50:
            return 5137;
        case 51:
            return 5138;
        case 52:
            return 5139;
        default:
            return 0;
    }
}

// The guide box sits at the skill-card strip ("high") or near the bottom.
bool isHighMessage(int state) { return state == 36 || state == 46 || (state >= 48 && state <= 51); }

enum { kBlue = 1, kPurple = 5 };

struct LessonCells {
    std::vector<stTutorialPuzzle> path, bright, goal;
};

// Path cells are where the finger goes, bright cells are highlighted at the start, and goal cells
// describe the wanted result. In the second move the path leads from (3,3), blue on the scripted
// board, to (3,2), which is purple; the goal wants purple at (3,3) in place of the bright (3,0).
// Other states get empty lists.
LessonCells lessonCells(int state) {
    auto cell = [](int c, int r, float angle, int type) {
        stTutorialPuzzle p;
        p.nColumn = c;
        p.nRow = r;
        p.fAngle = angle;
        // Type 0 marks a path cell, which has no colour; other types are converted through Common
        // first.
        p.nType = type ? Common::getPuzzleType(type) : 0;
        return p;
    };
    LessonCells l;
    if (state == e_TUTORIALBATTLE_MOVE_1) {
        l.path = {cell(0, 4, -90.f, 0), cell(1, 3, -90.f, 0), cell(2, 3, -90.f, 0)};
        for (auto [c, r] : {std::pair{0, 4}, {0, 2}, {1, 2}, {3, 3}, {4, 4}, {6, 1}})
            l.bright.push_back(cell(c, r, 0.f, kBlue));
        for (auto [c, r] : {std::pair{2, 3}, {0, 2}, {1, 2}, {3, 3}, {4, 4}, {1, 3}})
            l.goal.push_back(cell(c, r, 0.f, kBlue));
    } else if (state == e_TUTORIALBATTLE_MOVE_2) {
        l.path = {cell(3, 3, -45.f, 0), cell(3, 2, -45.f, 0)};
        for (auto [c, r] : {std::pair{3, 4}, {3, 0}, {2, 4}, {4, 3}})
            l.bright.push_back(cell(c, r, 0.f, kPurple));
        for (auto [c, r] : {std::pair{3, 4}, {3, 3}, {2, 4}, {4, 3}})
            l.goal.push_back(cell(c, r, 0.f, kPurple));
    }
    return l;
}

// Null when the current layer is missing or is not a battle, so callers test it each time.
GameMainLayer* battleLayer() {
    return dynamic_cast<GameMainLayer*>(GameDataMgr::getInstance()->getRefGamemainLayer());
}

NewGemBoard* gemBoard() {
    GameMainLayer* layer = battleLayer();
    return layer ? layer->getGemBoard() : nullptr;
}

// An index outside the list gives a default entry rather than reading past the end.
stTutorialPuzzle entry(const std::vector<stTutorialPuzzle>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : stTutorialPuzzle{};
}

// A child of the battle layer whose leaving lets the tutorial drop the nodes of that battle.
engine::Resettable<unsigned> g_nGuardGeneration{0};

class TutorialGuard : public Node {
public:
    static TutorialGuard* create(unsigned generation) {
        auto* g = new TutorialGuard();
        g->m_nGeneration = generation;
        g->autorelease();
        return g;
    }
    const char* getTypeName() const override { return "TutorialGuard"; }
    void onExit() override {
        // Only the newest guard may release. If guard 1 leaves after guard 2 was attached, the
        // numbers differ and the sprites of the newer battle stay held.
        if (m_nGeneration == *g_nGuardGeneration) Tutorial_Battle::getInstance()->releaseNodes();
        Node::onExit();
    }

private:
    unsigned m_nGeneration = 0;
};

}  // namespace

Tutorial_Battle* Tutorial_Battle::getInstance() {
    static Tutorial_Battle* instance = nullptr;
    // The reset lets go of the sprites the instance holds, then of the instance.
    return engine::lifetime::single(instance, [] { return new Tutorial_Battle(); },
                                    [](Tutorial_Battle* gone) {
                                        gone->releaseNodes();
                                        delete gone;
                                    });
}

// Gives back the reference taken in pushPuzzleBrightSprite. Clearing the list makes a repeated
// call harmless. It does not take the sprites off the screen; clearMoveAids does that.
void Tutorial_Battle::releaseNodes() {
    for (Sprite* s : m_vecBrightSprite) s->release();
    m_vecBrightSprite.clear();
}

void Tutorial_Battle::attachGuard() {
    // Raised even when no battle layer exists, which retires the guards attached before.
    ++*g_nGuardGeneration;
    if (GameMainLayer* layer = battleLayer()) layer->addChild(TutorialGuard::create(*g_nGuardGeneration));
}

// Step 7 starts the gem lessons and step 9 the 2x lesson; another step switches the tutorial off.
// Everything from the previous run is cleared first, because initTutorial may set the busy and
// message flags again on entry.
void Tutorial_Battle::setTutorialState(int step) {
    releaseNodes();
    m_vecPath.clear();
    m_vecBright.clear();
    m_vecGoal.clear();
    m_bBusy = m_bMessageShown = m_bMovePassed = false;
    m_fFingerOffsetX = m_fFingerOffsetY = 0.f;
    m_bActive = step == 7 || step == 9;
    m_nState = step == 7   ? e_TUTORIALBATTLE_START
               : step == 9 ? e_TUTORIALBATTLE_2X_START
                           : e_TUTORIALBATTLE_NONE;
    if (!m_bActive) return;
    attachGuard();
    initTutorial(m_nState, false);
}

// The order of the lessons is the numeric order of the states, so inserting one shifts all that
// follow, including the states written as plain numbers here.
void Tutorial_Battle::nextTutorial() {
    if (!m_bActive || m_nState >= e_TUTORIALBATTLE_END) return;
    ++m_nState;
    initTutorial(m_nState, false);
}

// Moves on only from the two states that wait for the battle; calls in other states are ignored.
void Tutorial_Battle::initBattlePlayTutorial() {
    if (m_bActive && (m_nState == e_TUTORIALBATTLE_WAIT_WAVE || m_nState == e_TUTORIALBATTLE_2X_START))
        nextTutorial();
}

// Performs the entry actions of a state. `fail` matters only to the two move lessons, where it
// marks a retry. States without a case of their own just show their text, if they have one.
void Tutorial_Battle::initTutorial(int state, bool fail) {
    GameMainLayer* layer = battleLayer();
    switch (state) {
        case e_TUTORIALBATTLE_START:
            if (layer) layer->setGameDisableScreen(true);
            showMessage(nTutorialInfo(state), true);
            freezeCreatures(true);
            m_fFingerOffsetX = m_fFingerOffsetY = kFingerOffset;
            // showMessage has just set this flag. The start state does not use it, as its next
            // input goes straight to successTutorial.
            m_bMessageShown = false;
            if (NewGemBoard* board = gemBoard()) board->initArrowSprite();
            break;
        case 38:
            showMessage(nTutorialInfo(state), false);
            if (layer) layer->setPuzzleDisableScreen(true);
            delayedFreeze(2.f, 0);
            break;
        case e_TUTORIALBATTLE_SKILLCARD:
            showMessage(nTutorialInfo(state), false);
            if (layer) {
                layer->FullSkillCardGage();
                layer->createSkillCardFinger();
            }
            break;
        case 43:
            showMessage(nTutorialInfo(state), false);
            if (layer) layer->setPuzzleDisableScreen(false);
            break;
        case e_TUTORIALBATTLE_2X_START:
            m_fFingerOffsetX = m_fFingerOffsetY = kFingerOffset;
            m_bMessageShown = false;
            if (NewGemBoard* board = gemBoard()) board->initArrowSprite();
            break;
        case e_TUTORIALBATTLE_2X_INFO:
            showMessage(nTutorialInfo(state), true);
            if (layer) layer->create2xMode_SkillCardFinger();
            freezeCreatures(true);
            break;
        case e_TUTORIALBATTLE_MOVE_1:
        case e_TUTORIALBATTLE_MOVE_2:
            initMoveStep(state, fail);
            break;
        default:
            if (const int text = nTutorialInfo(state)) showMessage(text, isHighMessage(state));
            break;
    }
}

// Sets up a move lesson, and does so again after a failed try, so each attempt begins from the
// same board, mask, arrows and highlights.
void Tutorial_Battle::initMoveStep(int state, bool fail) {
    NewGemBoard* board = gemBoard();
    m_bMovePassed = false;
    // 1. The scripted board.
    if (board) board->refreshGemboard(g_bTturial_initpuzzle);
    // 2. The lesson cells and the gray mask.
    LessonCells cells = lessonCells(state);
    m_vecPath = std::move(cells.path);
    m_vecBright = std::move(cells.bright);
    m_vecGoal = std::move(cells.goal);
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    gems->setGrayPuzzle(state == e_TUTORIALBATTLE_MOVE_1 ? g_bTturial1_Gray.cell : g_bTturial2_Gray.cell);
    // 3. The message; the first try of the first move also freezes the field after 0.3 s.
    if (fail) {
        if (board) board->stopTutorialFingerAni();
        showMessage(kFailText, true);
    } else {
        showMessage(nTutorialInfo(state), true);
        if (state == e_TUTORIALBATTLE_MOVE_1) delayedFreeze(0.3f, 0);
    }
    // 4. The arrows along the finger path.
    if (board) {
        board->hideAllArrowSprite();
        // One arrow per pair of neighbouring path cells: three cells give two arrows. Writing i +
        // 1 < size also keeps an empty path from wrapping round, as size - 1 would.
        for (size_t i = 0; i + 1 < m_vecPath.size(); ++i) {
            const Point from = gems->GetPuzzlePosbyIndex(m_vecPath[i].nColumn, m_vecPath[i].nRow);
            const Point to = gems->GetPuzzlePosbyIndex(m_vecPath[i + 1].nColumn, m_vecPath[i + 1].nRow);
            const double angle = std::atan2(to.y - from.y, to.x - from.x) * 180.0 / kPi;
            // atan2 counts anticlockwise from the right, while the arrow's rotation counts
            // clockwise from up. A step straight right has angle 0 and gives 90; a step straight
            // up has angle 90 and gives 0.
            board->setposArrowSprite(static_cast<int>(i), from, static_cast<float>(90.0 - angle));
        }
    }
    // 5. The highlights.
    releaseNodes();
    if (board) board->startBrightPuzzle();
}

void Tutorial_Battle::clearMoveAids() {
    // The sprites are detached while the tutorial still holds them and released only afterwards,
    // so none is destroyed during the loop. One that has already lost its parent is skipped.
    for (Sprite* s : m_vecBrightSprite)
        if (s->getParent()) s->removeFromParentAndCleanup(true);
    releaseNodes();
    if (NewGemBoard* board = gemBoard()) {
        board->stopTutorialFingerAni();
        board->hideAllArrowSprite();
    }
    newPuzzleManager::getInstance()->setGrayPuzzle(g_bTturial_NoGray.cell);
}

// ---- Gate and checks ----

bool Tutorial_Battle::tutorial_Block() {
    // A true result means the tutorial has used or is holding back this input; false lets it
    // through. An inactive tutorial blocks nothing.
    if (!m_bActive || m_nState < 1 || m_nState > 52) return false;
    switch (m_nState) {
        case e_TUTORIALBATTLE_START:
            successTutorial();
            return true;
        case e_TUTORIALBATTLE_WAIT_WAVE:
            return true;
        case 38:
        case 39:
        case 40:
        case 42:
        case 49:
        case 51:
            dismissMessage();
            nextTutorial();
            return true;
        case 43:
            dismissMessage();
            // The state advances first and the creatures are let go after it, so they move again
            // in the state that follows.
            nextTutorial();
            freezeCreatures(false);
            return true;
        case 52:
            dismissMessage();
            nextTutorial();
            freezeCreatures(false);
            enable2x(true);
            return true;
        case e_TUTORIALBATTLE_2X_INFO:
            dismissMessage();
            nextTutorial();
            enable2x(true);
            return true;
        case e_TUTORIALBATTLE_SKILLCARD:
            // The first input only closes the message. Later ones pass, so the card can be used,
            // except during the wait that follows a success.
            if (m_bMessageShown) {
                dismissMessage();
                return true;
            }
            return m_bBusy;
        case e_TUTORIALBATTLE_MOVE_1:
        case e_TUTORIALBATTLE_MOVE_2:
            // Closing the message starts the finger animation that shows the move. After that,
            // input is held only while a delayed freeze is pending, such as the 0.3 s on the first
            // try of the first move.
            if (m_bMessageShown) {
                dismissMessage();
                if (NewGemBoard* board = gemBoard()) board->startTutorialFingerAni();
                return true;
            }
            return m_bBusy;
        case e_TUTORIALBATTLE_2X_SWITCH:
            return m_bBusy;
        default:  // 44, 45
            return false;
    }
}

bool Tutorial_Battle::is_SkillClickTutorial() { return m_bActive && m_nState == e_TUTORIALBATTLE_SKILLCARD; }
bool Tutorial_Battle::is_2xModeTutorial() { return m_bActive && m_nState == e_TUTORIALBATTLE_2X_SWITCH; }
// Turns false once the move has passed, even though the state stays the same until
// comboNextTutorial.
bool Tutorial_Battle::check_TutialPuzzle() {
    return m_bActive && !m_bMovePassed &&
           (m_nState == e_TUTORIALBATTLE_MOVE_1 || m_nState == e_TUTORIALBATTLE_MOVE_2);
}
bool Tutorial_Battle::check_TutialPuzzle_PassTurn() { return false; }
bool Tutorial_Battle::check_TutialTurn() { return false; }

// Completes the task of the current state; states that have no task ignore the call.
void Tutorial_Battle::successTutorial() {
    if (!m_bActive) return;
    GameMainLayer* layer = battleLayer();
    switch (m_nState) {
        case e_TUTORIALBATTLE_START:
            if (layer) layer->setGameDisableScreen(false);
            dismissMessage();
            // Set directly rather than through nextTutorial, so no entry actions run. The tutorial
            // then rests until initBattlePlayTutorial moves it on.
            m_nState = e_TUTORIALBATTLE_WAIT_WAVE;
            freezeCreatures(false);
            break;
        case e_TUTORIALBATTLE_SKILLCARD:
            if (m_bBusy) return;  // already passed, waiting to move on
            HttpMgr::getInstance()->AdbrixFirst("Tutorial_5_OK");
            if (layer) layer->removeSkillCardFinger();
            // The creatures run for two seconds, are frozen again, and the state then advances.
            // Until that moment the busy flag keeps a second success from starting another timer.
            delayedFreeze(2.f, e_TUTORIALBATTLE_SKILLCARD);
            freezeCreatures(false);
            break;
        case e_TUTORIALBATTLE_2X_SWITCH:
            dismissMessage();
            if (layer) layer->removeSkillCardFinger();
            enable2x(false);
            freezeCreatures(false);
            // Comes last so that a freeze requested by the next state's entry is not undone by the
            // release just above.
            nextTutorial();
            break;
        case e_TUTORIALBATTLE_MOVE_1:
        case e_TUTORIALBATTLE_MOVE_2:
            if (m_bMovePassed) return;
            // Marks the move without advancing: failTutorial is ignored from here on, and
            // comboNextTutorial is now allowed to go on.
            m_bMovePassed = true;
            HttpMgr::getInstance()->AdbrixFirst(m_nState == e_TUTORIALBATTLE_MOVE_1 ? "Tutorial_11_OK"
                                                                                    : "Tutorial_12_OK");
            clearMoveAids();
            break;
        default:
            break;
    }
}

// Repeats the same move lesson with the failure text. A failure reported after the move has passed
// changes nothing.
void Tutorial_Battle::failTutorial() {
    if (!m_bActive || m_bMovePassed) return;
    if (m_nState == e_TUTORIALBATTLE_MOVE_1 || m_nState == e_TUTORIALBATTLE_MOVE_2)
        initTutorial(m_nState, true);
}

// Acts once per passed move: the flag is cleared before advancing, so a second call stops at the
// first test.
void Tutorial_Battle::comboNextTutorial() {
    if (!m_bActive || !m_bMovePassed) return;
    if (m_nState != e_TUTORIALBATTLE_MOVE_1 && m_nState != e_TUTORIALBATTLE_MOVE_2) return;
    m_bMovePassed = false;
    nextTutorial();
}

// ---- Lesson cells ----

int Tutorial_Battle::getMaxPuzzlePath() { return static_cast<int>(m_vecPath.size()); }
stTutorialPuzzle Tutorial_Battle::getTutorialPuzzlePath(int index) { return entry(m_vecPath, index); }
int Tutorial_Battle::getMaxPuzzleBright() { return static_cast<int>(m_vecBright.size()); }
stTutorialPuzzle Tutorial_Battle::getTutorialPuzzleBright(int index) { return entry(m_vecBright, index); }
void Tutorial_Battle::pushPuzzleBrightSprite(Sprite* sprite) {
    if (!sprite) return;
    // Held so the pointer stays valid even if the board removes the sprite; releaseNodes gives the
    // reference back.
    sprite->retain();
    m_vecBrightSprite.push_back(sprite);
}
int Tutorial_Battle::getMaxGoalPuzzle() { return static_cast<int>(m_vecGoal.size()); }
stTutorialPuzzle Tutorial_Battle::getTutorialGoalPuzzle(int index) { return entry(m_vecGoal, index); }

// ---- Aids on the battle layer ----

void Tutorial_Battle::showMessage(int text, bool high) {
    m_bMessageShown = true;
    if (GameMainLayer* layer = battleLayer())
        layer->viewTutorailInformMessage(Common::GetStr(text), high, true);
}

void Tutorial_Battle::dismissMessage() {
    m_bMessageShown = false;
    if (GameMainLayer* layer = battleLayer()) layer->removeTutorailInformMessage();
}

void Tutorial_Battle::freezeCreatures(bool freeze) { CreatureAI::stopAllAction(freeze); }

void Tutorial_Battle::enable2x(bool enabled) {
    if (GameMainLayer* layer = battleLayer()) layer->enable2XMode(enabled);
}

// Freezes the creatures after `delay` seconds and stays busy until then. With `advanceFrom` 0 it
// only freezes; otherwise it also advances, provided the tutorial is still in that state when the
// time is up.
void Tutorial_Battle::delayedFreeze(float delay, int advanceFrom) {
    GameMainLayer* layer = battleLayer();
    // The timer runs on the layer and is what clears the busy flag, so without a layer the flag
    // must not be set.
    if (!layer) return;
    m_bBusy = true;
    layer->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, advanceFrom]() {
                                          freezeCreatures(true);
                                          m_bBusy = false;
                                          if (advanceFrom && m_bActive && m_nState == advanceFrom)
                                              nextTutorial();
                                      })));
}
