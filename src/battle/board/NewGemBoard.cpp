/*
 * Turns touches on the 5 by 7 gem board into moves, combos and turns. A touch goes to the skill
 * cards and to m_pMovePuzzle; the first real step of a gem starts the turn, and touchEnd() leads
 * to puzzleMoveEnd(), which stores the board, lets the model look for broken gems and hands over
 * to m_pComboPuzzle or ends the turn. m_bDragging, m_bMoved and m_nDragTouch carry one drag
 * through these calls. Stored rows run opposite to screen rows, so each crossing between them uses
 * 4 - row. createGemboard() has to come before setRefSkillCard().
 */
#include "battle/board/NewGemBoard.h"

#include "battle/board/PuzzleSprite.h"
#include "battle/board/UI_ComboPuzzle.h"
#include "battle/board/UI_MovePuzzle.h"
#include "battle/board/newPuzzleManager.h"
#include "battle/combat/TurnMgr.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "battle/scene/Tutorial_Battle.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/IBattleLayer.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

using namespace engine;

NewGemBoard* NewGemBoard::create() {
    auto* board = new NewGemBoard();
    if (!board->init()) {
        // A board that failed init() is not in the autorelease pool yet, so it is deleted
        // directly.
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

// ---- Set-up ----

void NewGemBoard::createGemboard(IBattleLayer* layer) {
    m_pBattle = layer;
    sceneinit();
    if (!m_pMovePuzzle) return;
    m_pMovePuzzle->dataInit(this, true);
    stGemBoard board[5][7];
    GameDataMgr::getInstance()->getGemBoard(board);
    // s is the screen row: s = 0 takes stored row 4 and s = 4 takes stored row 0. savePuzzledata()
    // does the reverse.
    for (int s = 0; s < 5; ++s)
        for (int c = 0; c < 7; ++c) m_pMovePuzzle->puzzleCreateAndAdd(board[4 - s][c], c, s);
    // Touches come last, when every gem is in place; without a move layer they stay off.
    setTouchEnabled(true);
}

// May run again on the same board: the model and the gem manager are set up anew each time, while
// the child layers and the picture are created only if they are not there yet. The picture lies at
// the bottom (1), the gems above it (5), the combos on top (11).
void NewGemBoard::sceneinit() {
    m_pModel = CalcLaneGemBoard::getInstance();
    m_pModel->createGemBoard();
    setPosition(Director::getInstance()->getVisibleOrigin());
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    gems->initData();
    if (!m_pMovePuzzle) {
        m_pMovePuzzle = UI_MovePuzzle::create();
        if (m_pMovePuzzle) addChild(m_pMovePuzzle, 5);
    }
    gems->setBoardLayer(m_pMovePuzzle);
    if (!getChildByTag(kTagBoardImage)) {
        if (Sprite* image = Sprite::create("Images/gemboard.png")) {
            image->setAnchorPoint(Point(0.f, 0.f));
            image->setPosition(Point(0.f, 0.f));
            addChild(image, 1, kTagBoardImage);
        }
    }
    if (!m_pComboPuzzle) {
        m_pComboPuzzle = UI_ComboPuzzle::create();
        if (m_pComboPuzzle) {
            m_pComboPuzzle->initComboImage();
            m_pComboPuzzle->initComboData();
            addChild(m_pComboPuzzle, 11);
        }
    }
    m_bDragging = false;
}

// Passes on the model and the battle as they are now. Called before createGemboard(), it would
// keep the cards but connect nothing, as there is no combo layer yet.
void NewGemBoard::setRefSkillCard(UI_SkillCardLayer* cards) {
    m_pSkillCards = cards;
    if (m_pComboPuzzle) m_pComboPuzzle->initExternalFunction(m_pModel, cards, m_pBattle);
}

void NewGemBoard::onExit() {
    // Both belong to the scene being left. The touch and turn code tests them for null, so a late
    // call finds nothing to use.
    m_pSkillCards = nullptr;
    m_pBattle = nullptr;
    Layer::onExit();
}

// ---- Per frame and turns ----

void NewGemBoard::onGamePlay() {
    if (m_pComboPuzzle) m_pComboPuzzle->checkPuzzleComboStete();
}

// Combos in progress are still followed in this state and at the end of the game, not only in
// play.
void NewGemBoard::onGameSceneMove() { onGamePlay(); }

void NewGemBoard::onGameEnd() { onGamePlay(); }

void NewGemBoard::removeFinishMessage() {
    // The messages hang on the battle's layer and not on this board, and either may be absent.
    Node* layer = m_pBattle ? m_pBattle->getBattleLayerNode() : nullptr;
    if (!layer) return;
    for (int tag : {kTagFinishMessage1, kTagFinishMessage2})
        if (layer->getChildByTag(tag)) layer->removeChildByTag(tag, true);
}

void NewGemBoard::startTurnProgress(float seconds) {
    if (m_pMovePuzzle) m_pMovePuzzle->startTurnProgress(seconds);
}

void NewGemBoard::endTurnProgress() {
    if (m_pMovePuzzle) m_pMovePuzzle->endTurnProgress();
}

void NewGemBoard::timeOver(const Point& point, bool endTurn) {
    // Forces the turn to end even if the held gem never left its cell.
    if (endTurn) m_bMoved = true;
    touchEnd(point, false);
    // Reached with m_bMoved still set only when touchEnd() did not get through puzzleMoveEnd(): no
    // drag, a busy board, or gems still in motion. puzzleMoveEnd() clears the flag and sees to the
    // turn itself, so the turn is not ended twice.
    if (m_bMoved) TurnMgr::getInstance()->turnEnd();
}

// ---- Services ----

void NewGemBoard::savePuzzledata() {
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    // Zeroed first, so a cell without a sprite is stored as type 0, count 0.
    stGemBoard board[5][7] = {};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) {
            if (PuzzleSprite* sprite = gems->getPuzzleInfo(c, 4 - r))
                board[r][c] = {sprite->getType(), sprite->getCount()};
        }
    }
    GameDataMgr::getInstance()->setGemBoard(board);
}

Point NewGemBoard::getPuzzlePos(const Point& cell) {
    // The cell is given as column and stored row: (2, 1) reads column 2, screen row 3. A cell
    // without a sprite gives (0, 0), which looks like any other position to the caller.
    Sprite* image = newPuzzleManager::getInstance()->getPuzzleSprite(static_cast<int>(cell.x),
                                                                     4 - static_cast<int>(cell.y));
    return image ? image->getPosition() : Point(0.f, 0.f);
}

void NewGemBoard::changeGem() {
    if (m_pComboPuzzle) m_pComboPuzzle->changeGem(false);
}

void NewGemBoard::addComboAttackHelperData(Creature* creature) {
    if (m_pComboPuzzle) m_pComboPuzzle->addComboAttackHelperData(creature);
}

void NewGemBoard::removeomboAttackHelperData() {
    if (m_pComboPuzzle) m_pComboPuzzle->removeomboAttackHelperData();
}

// ---- Touches ----

bool NewGemBoard::isBoardBusy() const { return m_pComboPuzzle && m_pComboPuzzle->isBlocking(); }

// "Double speed" is the no-puzzle mode offered by this battle and switched on by the player, the
// same two flags the skill cards read.
bool NewGemBoard::isDoubleSpeedStory() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->m_nGameMode == 0 && gd->m_bNonePuzzleOffered && gd->m_bNonePuzzleActive;
}

void NewGemBoard::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        static_cast<TargetedTouchDelegate*>(this), this, 0, false);
}

bool NewGemBoard::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    const Point world = touch->getLocation();
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    if (tutorial->tutorial_Block()) return false;
    if (tutorial->is_SkillClickTutorial()) {
        // In this tutorial step a tap on a card counts as picking it up and dropping it at once.
        // The touch is refused either way, so no gem moves.
        if (m_pSkillCards && m_pSkillCards->MoveGemStart(world)) {
            m_pSkillCards->MoveGemEnded(world);
            tutorial->successTutorial();
        }
        return false;
    }
    if (tutorial->is_2xModeTutorial()) return false;
    // Without a battle the state is NONE, which is not refused below: gems can still be dragged,
    // but the cards are not asked.
    const int state = m_pBattle ? m_pBattle->getGameState() : eGAMESTATE_NONE;
    if (state == eGAMESTATE_START || state == eGAMESTATE_READY || state == eGAMESTATE_END) return false;
    bool cardDrag = false;
    if (state == eGAMESTATE_PLAY && m_pSkillCards) cardDrag = m_pSkillCards->MoveGemStart(world);
    // In this mode only a touch that picked up a card gets through.
    if (isDoubleSpeedStory() && !cardDrag) return false;
    if (m_bDragging) return false;
    // Accepted although no gem is held: once the board is free, ccTouchMoved() can still pick one
    // up under this finger.
    if (isBoardBusy() || !m_pMovePuzzle) return true;
    if (m_pMovePuzzle->puzzleTouchStart(convertToNodeSpace(world))) {
        m_bDragging = true;
        // Holding a gem is not a move yet; the turn starts in ccTouchMoved() with the first step.
        m_bMoved = false;
        m_nDragTouch = touch->getID();
    }
    return true;
}

bool NewGemBoard::holdsDrag(const Touch* touch) const {
    // The flag is needed as well as the id, because m_nDragTouch keeps its old value after a drag.
    return m_bDragging && touch->getID() == m_nDragTouch;
}

void NewGemBoard::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    const Point world = touch->getLocation();
    if (m_pSkillCards && m_pBattle && m_pBattle->getGameState() == eGAMESTATE_PLAY)
        m_pSkillCards->MoveGem(world);
    if (!m_pMovePuzzle) return;
    const Point local = convertToNodeSpace(world);
    if (m_bDragging) {
        // Another finger on the board moves no gem of this drag.
        if (!holdsDrag(touch) || isBoardBusy()) return;
        // puzzleTouchMove() must stand first: it has to run for each movement, or the gem would
        // stop following after its first step. m_bMoved then lets turnStart() run once per drag.
        if (m_pMovePuzzle->puzzleTouchMove(local) && !m_bMoved) {
            m_bMoved = true;
            TurnMgr::getInstance()->turnStart();
        }
        return;
    }
    // For a touch that was accepted without a gem: it takes hold of the one it slides onto.
    if (!Tutorial_Battle::getInstance()->tutorial_Block() && !isBoardBusy() &&
        m_pMovePuzzle->isPuzzleTouchStart(local)) {
        m_bDragging = true;
        m_bMoved = false;
        m_nDragTouch = touch->getID();
    }
}

void NewGemBoard::ccTouchEnded(Touch* touch, Event* event) {
    (void)event;
    const Point world = touch->getLocation();
    bool drop = false;
    if (m_pSkillCards && m_pBattle && m_pBattle->getGameState() == eGAMESTATE_PLAY)
        drop = m_pSkillCards->MoveGemEnded(world);
    // Only the finger that holds the gem ends the move: lifting another one would end the drag
    // early and let the held finger start a second one (two turns for one hold).
    if (holdsDrag(touch)) touchEnd(world, drop);
}

void NewGemBoard::ccTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    const Point world = touch->getLocation();
    // Unlike in ccTouchEnded() the game state is not asked, so a card picked up in play is also
    // offered its release when the state has changed since.
    const bool drop = m_pSkillCards && m_pSkillCards->MoveGemEnded(world);
    if (holdsDrag(touch)) touchEnd(world, drop);
}

void NewGemBoard::touchEnd(const Point& world, bool drop) {
    // Only a drag in progress ends a move: a touch taken while the board was busy holds no gem.
    if (!m_bDragging || isBoardBusy() || !m_pMovePuzzle) return;
    // The last point is applied before the test below, as it may itself set gems in motion. If
    // they move, only the held gem is let go here: m_bDragging stays set, and ccTouchBegan()
    // refuses new touches until puzzleMoveEnd() clears it.
    m_pMovePuzzle->puzzleTouchEnd(convertToNodeSpace(world));
    if (m_pMovePuzzle->getAniCount() == 0 && !m_pMovePuzzle->isSliding())
        puzzleMoveEnd(drop);
    else
        m_pMovePuzzle->releaseHeldGem();
}

// Settles a finished drag. Outside the tutorial, broken gems start a combo; a move that broke none
// goes to finishcombo(); a move that ended as a card drop ends the turn here; a gem put back
// without a step does nothing further. The tutorial may refuse the move or end the turn before any
// of this.
void NewGemBoard::puzzleMoveEnd(bool drop) {
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    TurnMgr* turns = TurnMgr::getInstance();
    if (tutorial->isActive()) {
        if (m_bMoved && tutorial->check_TutialPuzzle()) {
            if (!tutorial->check_TutialPuzzle_PassTurn() && !check_TutorialPuzzle()) {
                if (m_bDragging) {
                    tutorial->failTutorial();
                    m_bDragging = false;
                }
                // The move is refused: its turn must not run on.
                m_bMoved = false;
                turns->turnEnd();
                if (m_pMovePuzzle) m_pMovePuzzle->releaseHeldGem();
                return;
            }
            tutorial->successTutorial();
        } else if (tutorial->check_TutialTurn()) {
            // The tutorial step asks for a turn and not for a pattern: it ends the turn without
            // storing the board or looking for broken gems.
            tutorial->successTutorial();
            tutorial->comboNextTutorial();
            turns->turnEnd();
            m_bDragging = false;
            m_bMoved = false;
            if (m_pMovePuzzle) m_pMovePuzzle->releaseHeldGem();
            return;
        }
    }
    if (m_pMovePuzzle) m_pMovePuzzle->releaseHeldGem();
    // Stored as the player left it, before the search for broken gems and the combo that may
    // follow.
    savePuzzledata();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Goes in as stored row, then column: held screen row 4 becomes 0. It is read after
    // releaseHeldGem(), which must therefore leave the held cell readable.
    if (m_pMovePuzzle)
        gd->setfinishPuzzleIndex(4 - m_pMovePuzzle->getHeldRow(), m_pMovePuzzle->getHeldColumn());
    CalcLaneGemBoard* model = m_pModel ? m_pModel : CalcLaneGemBoard::getInstance();
    const bool moved = m_bMoved && !drop;
    // Searched whether or not the gem moved, so a match starts a combo even after a card drop.
    if (model->findBrokenGem()) {
        if (m_pComboPuzzle) m_pComboPuzzle->startcombo();
    } else if (moved) {
        if (m_pComboPuzzle) m_pComboPuzzle->finishcombo();
    } else if (m_bMoved) {
        // A drag that ended as a skill-card drop broke nothing: its turn ends here.
        turns->turnEnd();
    }
    // A real move uses up one of the limited turns even if it broke nothing; a card drop does not.
    if (moved && m_pBattle) m_pBattle->discountLimitTurn();
    // Cleared last, since the choices above still read m_bMoved.
    m_bMoved = false;
    m_bDragging = false;
}
