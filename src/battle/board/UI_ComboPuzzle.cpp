/*
 * Runs a move as a small state machine: startcombo enters BREAK, BREAK leads to FALL, and FALL
 * goes back to BREAK on a new match or on to finishcombo, which either enters BOMB (and then FALL
 * again) or ends the turn and goes IDLE. The work comes from queues in GameDataMgr that each phase
 * drains. BREAK and FALL end only when checkPuzzleComboStete is called repeatedly: it compares
 * counters that rise when a gem's action starts and drop in that action's callback. The model
 * counts rows from the opposite end to the sprites, so rows are converted with 4 - row.
 */
#include "battle/board/UI_ComboPuzzle.h"

#include <algorithm>
#include <string>

#include "battle/board/NewGemBoard.h"
#include "battle/board/PuzzleComboAttack.h"
#include "battle/board/PuzzleSprite.h"
#include "battle/board/newPuzzleManager.h"
#include "battle/combat/SkillMgr.h"
#include "battle/combat/TurnMgr.h"
#include "battle/hud/UI_BattleMission.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "battle/scene/Tutorial_Battle.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// The values index kEffects, so both must keep the same order.
enum eEffect { kHit, kExplosion, kIce, kTransform };

struct EffectLook {
    const char* source;
    const char* prefix;  // null: a 4 x 4 grid picture of 128 x 128 frames
    float delay;
    float scale;
    float start;
};

const EffectLook kEffects[4] = {
    {"Images/break/beadhit.png", nullptr, 0.05f, 2.f, 0.1f},
    {"Images/fx/gemboardeffect/02explosion.plist", "_CMP_Explosion_", 0.1225f, 2.f, 0.05f},
    {"Images/fx/gemboardeffect/03ice.plist", "ice_", 0.0825f, 4.f, 0.05f},
    {"Images/fx/gemboardeffect/04transform.plist", "_CMP_transform_1_", 0.03f, 2.f, 0.05f},
};
constexpr int kEffectFrames = 16;

// Indexed by grade; only entries 2 to 5 are read.
const char* const strComboGradeImg[6] = {"",
                                         "",
                                         "Images/combo/combo1.png",
                                         "Images/combo/combo3.png",
                                         "Images/combo/combo4.png",
                                         "Images/combo/combo5.png"};

constexpr int kEffectZ = 12;
constexpr int kGradeZ = 13;
constexpr float kChangeAfterEffect = 0.05f;

// The 4 x 4 grid of 128 x 128 frames of a picture, shown `delay` seconds each.
Animation* gridAnimation(Texture2D* texture, float delay) {
    Animation* animation = Animation::create();
    // Frames run row by row: i = 6 is column 2, row 1, which cuts the rectangle at (256, 128).
    for (int i = 0; i < kEffectFrames; ++i)
        animation->addSpriteFrameWithTexture(
            texture, Rect(static_cast<float>(i % 4) * 128.f, static_cast<float>(i / 4) * 128.f, 128.f, 128.f));
    animation->setDelayPerUnit(delay);
    return animation;
}

}  // namespace

UI_ComboPuzzle::~UI_ComboPuzzle() {
    if (m_pHitAnimation) m_pHitAnimation->release();
}

UI_ComboPuzzle* UI_ComboPuzzle::create() {
    auto* layer = new UI_ComboPuzzle();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Loads the pictures and sheets ahead of the first combo. Grade g is stored in slot g - 2, the
// same offset actComboGradeImg uses to read it.
void UI_ComboPuzzle::initComboImage() {
    TextureCache* cache = TextureCache::getInstance();
    for (int g = 2; g <= 5; ++g) m_pGradeTexture[g - 2] = cache->addImage(strComboGradeImg[g]);
    cache->addImage(kEffects[kHit].source);
    for (int e = kExplosion; e <= kTransform; ++e)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kEffects[e].source);
}

// Sets the state directly, so no phase is entered. The model pointer is dropped as well: until
// initExternalFunction supplies one, checkFall falls back to the shared CalcLaneGemBoard instance.
void UI_ComboPuzzle::initComboData() {
    m_pModel = nullptr;
    m_bBusy = false;
    m_bBreakDelay = false;
    m_nComboCount = 0;
    m_nState = eSTATE_PUZZLECOMBO_IDLE;
}

void UI_ComboPuzzle::initExternalFunction(CalcLaneGemBoard* model, UI_SkillCardLayer* cards,
                                          IBattleLayer* battle) {
    m_pModel = model;
    m_pBattle = battle;
    // The attack layer is made once; a later call only hands it the new cards.
    if (!m_pAttack) {
        m_pAttack = PuzzleComboAttack::create();
        if (m_pAttack) addChild(m_pAttack);
    }
    if (m_pAttack) m_pAttack->initData(cards);
}

void UI_ComboPuzzle::addComboAttackHelperData(Creature* creature) {
    if (m_pAttack) m_pAttack->addHelper(creature);
}

void UI_ComboPuzzle::removeomboAttackHelperData() {
    if (m_pAttack) m_pAttack->removeHelper();
}

// Maps a group's size to its grade: 3 gems give 1, 6 give 4, 7 or more give 5, and fewer than 3
// give 0, which earns no score.
int UI_ComboPuzzle::compareGrade(int n) {
    if (n < 3) return eCOMBO_GRADE_NONE;
    if (n >= 7) return eCOMBO_GRADE_7;
    return n - 2;
}

// Entry work runs only on a real change of state, so asking for the current state again does not
// restart its phase.
void UI_ComboPuzzle::setStatePuzzleCombo(int state) {
    if (state == m_nState) return;
    m_nState = state;
    if (state == eSTATE_PUZZLECOMBO_BREAK)
        initBreakPuzzle();
    else if (state == eSTATE_PUZZLECOMBO_FALL)
        initFallingPuzzle();
    else if (state == eSTATE_PUZZLECOMBO_BOMB)
        m_bBusy = true;
}

void UI_ComboPuzzle::startcombo() {
    m_bBusy = true;
    // Must be zeroed before BREAK is entered, because that entry numbers the groups at once.
    // Chained matches come back through setStatePuzzleCombo instead, so their numbers go on: after
    // three combos the first chained one is number 4.
    m_nComboCount = 0;
    setStatePuzzleCombo(eSTATE_PUZZLECOMBO_BREAK);
    UI_BattleMission::getInstance()->resetComboCheckData();
    m_bBreakDelay = false;
}

// BOMB is absent here because schedule_BrokenBoom watches for its own end.
void UI_ComboPuzzle::checkPuzzleComboStete() {
    if (m_nState == eSTATE_PUZZLECOMBO_BREAK)
        checkBreak();
    else if (m_nState == eSTATE_PUZZLECOMBO_FALL)
        checkFall();
}

// ---- Break ----

void UI_ComboPuzzle::initBreakPuzzle() {
    m_nBreakCount = 0;
    if (!m_queCombo.empty()) m_queCombo.pop_front();
    setComboGroupInfoData();
    schedule(schedule_selector(UI_ComboPuzzle::schedule_ComboBroken), kComboTick);
}

// Cuts the broken-gem queue into runs of equal masked type, each becoming one combo. Three gems of
// one colour followed by four of another give combos 1 and 2 with counts 3 and 4. Neighbouring
// runs of the same type would join into one, so the order of the queue matters.
void UI_ComboPuzzle::setComboGroupInfoData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    while (gd->isSizeBrokenGem() > 0) {
        const int type = gd->frontBrokenGem().nType;
        stPuzzle_ComboInfo combo;
        float minX = 10000.f, minY = 10000.f, maxX = -100.f, maxY = -100.f;
        while (gd->isSizeBrokenGem() > 0 && gd->frontBrokenGem().nType == type) {
            stBrokenGem gem = gd->popBrokenGem();
            // The stored row is now the sprite row; schedule_ComboBroken uses it as it is, and
            // flipping it again would hit the wrong gem.
            gem.nRow = 4 - gem.nRow;
            combo.vecGems.push_back(gem);
            if (Sprite* image = gems->getPuzzleSprite(gem.nCol, gem.nRow)) {
                const Point p = image->getPosition();
                minX = std::min(minX, p.x), minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
            }
        }
        const int plain = Common::getPuzzleType(type);
        // Turn-gem and bomb groups do not count as combos.
        if (plain >= ePUZZLETYPE_BLUE && plain <= ePUZZLETYPE_PURPLE) ++m_nComboCount;
        // A turn-gem or bomb group carries the number of the colour combo before it, or 0 if there
        // was none.
        combo.nComboNumber = m_nComboCount;
        combo.nType = type;
        // Middle of the box around the gems, not their average: x positions 100, 200 and 400 give
        // 250.
        combo.ptCenter = Point((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
        combo.nCount = static_cast<int>(combo.vecGems.size());
        m_queCombo.push_back(combo);
        UI_BattleMission::getInstance()->checkCombo(plain, combo.nCount, m_nComboCount);
    }
}

void UI_ComboPuzzle::schedule_ComboBroken(float dt) {
    (void)dt;
    if (m_queCombo.empty()) return;
    // A copy, since the queue entry is popped at the end of the tick.
    const stPuzzle_ComboInfo combo = m_queCombo.front();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    for (const stBrokenGem& gem : combo.vecGems) {
        if (gem.nType == 0 || Common::getPuzzleType(gem.nType) == 0) continue;
        PuzzleSprite* sprite = gems->getPuzzleInfo(gem.nCol, gem.nRow);
        if (!sprite) continue;
        // The count tells what happened to the gem: above 0 it is still iced with that many
        // layers, 0 means the last ice went but the gem stays, and below 0 the gem itself breaks.
        if (gem.nCount > 0) {
            sprite->setShieldCount(gem.nCount);
        } else if (gem.nCount == 0) {
            playEffect(kIce, sprite->getImage()->getPosition());
            sprite->setShieldCount(0);
        } else {
            breakGem(sprite, kHit);
        }
    }
    if (Node* board = getParent())
        board->runAction(Repeat::create(CommonUI::actShakefunc(0.01f, Point(4.f, 0.f)), 3));
    // The sound climbs with the combo number, from 45 for the first to 54 for the tenth, and stays
    // at 54 beyond that.
    SndMgr::getInstance()->PlayEffect(std::min(44 + combo.nComboNumber, 54));
    const int grade = compareGrade(combo.nCount);
    actComboGradeImg(grade, combo.ptCenter);
    if (grade > 0) {
        GameDataMgr::getInstance()->plus_GameResult_Combo(grade);
        if (m_pBattle) m_pBattle->addScore(grade);
    }
    if (m_pAttack) m_pAttack->breakCombo(combo);
    if (!m_queCombo.empty()) m_queCombo.pop_front();
}

void UI_ComboPuzzle::checkBreak() {
    // Both tests are needed. Gems shrink in 0.1 s but combos come every 0.2 s, so the counter
    // falls back to 0 between two combos while the queue still holds work; after the last combo
    // the queue is empty while its gems are still shrinking.
    if (!m_queCombo.empty() || m_nBreakCount != 0) return;
    unschedule(schedule_selector(UI_ComboPuzzle::schedule_ComboBroken));
    setStatePuzzleCombo(eSTATE_PUZZLECOMBO_FALL);
}

// The gem is only shrunk and hidden, not removed. Its object stays in its cell for
// initFallingPuzzle to swap upwards and replace with a refill.
void UI_ComboPuzzle::breakGem(PuzzleSprite* sprite, int effect) {
    Sprite* image = sprite->getImage();
    ++m_nBreakCount;
    const float scale = newPuzzleManager::getInstance()->getPuzzleScale() * 0.45f;
    image->runAction(
        Sequence::create(ScaleTo::create(0.1f, scale), Hide::create(),
                         CallFuncN::create(this, callfuncN_selector(UI_ComboPuzzle::callbackBreakFinish))));
    playEffect(effect, image->getPosition());
}

void UI_ComboPuzzle::callbackBreakFinish(Node* node) {
    (void)node;
    if (m_nBreakCount > 0) --m_nBreakCount;
}

Animation* UI_ComboPuzzle::effectAnimation(int effect) {
    const EffectLook& look = kEffects[effect];
    // Sheet effects ask for their animation at each use; only the grid picture is kept in
    // m_pHitAnimation.
    if (look.prefix) {
        Animation* animation = CommonUI::animatebyplist(look.source, look.prefix, kEffectFrames);
        if (animation) animation->setDelayPerUnit(look.delay);
        return animation;
    }
    // A move breaks a dozen gems or more: their frames are cut once and shared by every effect
    // (an Animate reads its animation when it starts and changes nothing in it).
    if (!m_pHitAnimation) {
        Texture2D* texture = TextureCache::getInstance()->addImage(look.source);
        if (!texture) return nullptr;
        m_pHitAnimation = gridAnimation(texture, look.delay);
        // Keeps the shared animation alive between effects; the destructor gives this reference
        // back.
        m_pHitAnimation->retain();
    }
    return m_pHitAnimation;
}

// The effect sprite is a child of this layer, not of the gem, so the gem's shrinking and hiding do
// not touch it. It removes itself even when no animation could be had.
void UI_ComboPuzzle::playEffect(int effect, const Point& at) {
    const EffectLook& look = kEffects[effect];
    Animation* animation = effectAnimation(effect);
    Sprite* fx = Sprite::create();
    if (!fx) return;
    fx->setPosition(at);
    fx->setScale(look.scale);
    if (effect == kExplosion) fx->setOpacity(205);
    addChild(fx, kEffectZ);
    if (animation)
        fx->runAction(Sequence::create(DelayTime::create(look.start), Animate::create(animation),
                                       RemoveSelf::create()));
    else
        fx->runAction(Sequence::create(DelayTime::create(look.start), RemoveSelf::create()));
}

// ---- Fall ----

void UI_ComboPuzzle::initFallingPuzzle() {
    m_nFallCount = 0;
    // Rows a column's gems dropped, taken from the last move queued for that column; refills use
    // it to start high enough.
    int lift[7] = {};
    GameDataMgr* gd = GameDataMgr::getInstance();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    while (gd->isSizeMoveGem() > 0) {
        const stMovedGem m = gd->popMovedGem();
        if (m.nFromCol < 0 || m.nFromCol > 6 || m.nToCol != m.nFromCol) continue;
        // A drop from model row 1 to 3 gives 2 and moves the sprite from row 3 to row 1.
        lift[m.nFromCol] = m.nToRow - m.nFromRow;
        const int from = 4 - m.nFromRow, to = 4 - m.nToRow;
        // Swapping sends the hidden, broken gem up to the vacated cell. All moves must be done
        // before the refills, which replace the gems found in those cells.
        gems->swapPuzzleObject(m.nFromCol, from, m.nToCol, to);
        if (PuzzleSprite* sprite = gems->getPuzzleInfo(m.nToCol, to))
            fallingSprite(sprite, m.nToCol, from, to);
    }
    while (gd->isSizeNewGem() > 0) {
        const stNewGem g = gd->popNewGem();
        const int type = Common::getPuzzleType(g.nType);
        if (type < 1 || type > 6 || g.nCol < 0 || g.nCol > 6 || g.nRow < 0 || g.nRow > 4) continue;
        const int row = 4 - g.nRow;
        if (!gems->replacePuzzleObject(gems->getBoardLayer(), stGemBoard{g.nType, 0}, g.nCol, row)) continue;
        // With a lift of 2, refills for sprite rows 4 and 3 start at rows 7 and 6, both above the
        // top row and still in order. A column without moves starts its refill one row higher.
        fallingSprite(gems->getPuzzleInfo(g.nCol, row), g.nCol, row + lift[g.nCol] + 1, row);
    }
    // Comes last because the stored board is rebuilt from the sprites, which must already be in
    // their new cells.
    if (auto* board = dynamic_cast<NewGemBoard*>(getParent())) board->savePuzzledata();
}

// Puts the image at its starting row and lets it drop to its target; the fall counter stays raised
// until the move has ended, about 0.25 s later.
void UI_ComboPuzzle::fallingSprite(PuzzleSprite* sprite, int column, int fromRow, int toRow) {
    if (!sprite) return;
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    Sprite* image = sprite->getImage();
    image->setPosition(gems->GetPuzzlePosbyIndex(column, fromRow));
    ++m_nFallCount;
    image->runAction(
        Sequence::create(DelayTime::create(0.05f),
                         EaseBackOut::create(MoveTo::create(0.2f, gems->GetPuzzlePosbyIndex(column, toRow))),
                         CallFuncN::create(this, callfuncN_selector(UI_ComboPuzzle::callbackFallFinish))));
    // Row 4 is the top one, so a gem starting above it fades in instead of showing outside the
    // board.
    if (fromRow > 4) {
        image->setOpacity(0);
        image->runAction(FadeIn::create(0.2f));
    }
}

void UI_ComboPuzzle::callbackFallFinish(Node* node) {
    (void)node;
    if (m_nFallCount > 0) --m_nFallCount;
}

void UI_ComboPuzzle::checkFall() {
    // When nothing had to fall the counter is 0 from the start, and the next poll goes straight to
    // the match search.
    if (m_nFallCount != 0) return;
    CalcLaneGemBoard* model = m_pModel ? m_pModel : CalcLaneGemBoard::getInstance();
    if (model->findBrokenGem())
        setStatePuzzleCombo(eSTATE_PUZZLECOMBO_BREAK);
    else
        finishcombo();
}

// ---- Finish, bombs, delay ----

void UI_ComboPuzzle::finishcombo() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->reduceBoomCount()) {
        // The fuses of the bombs that stay go onto their sprites now: the fall after the explosion
        // rebuilds the stored board from the sprites and would undo this countdown.
        if (gd->m_nChangeGemAni <= 0) changeGem(true);
        m_nBreakCount = 0;
        setStatePuzzleCombo(eSTATE_PUZZLECOMBO_BOMB);
        schedule(schedule_selector(UI_ComboPuzzle::schedule_BrokenBoom), kBoomTick);
        return;
    }
    TurnMgr::getInstance()->turnEnd();
    if (gd->m_nChangeGemAni <= 0) changeGem(true);
    // Drops a pause still pending, so the full 0.7 s count from this finish.
    unschedule(schedule_selector(UI_ComboPuzzle::break_Delay));
    scheduleOnce(schedule_selector(UI_ComboPuzzle::break_Delay), kBreakDelay);
    // Raised before m_bBusy is cleared, so isBlocking stays true from the move through the pause.
    m_bBreakDelay = true;
    m_bBusy = false;
    setStatePuzzleCombo(eSTATE_PUZZLECOMBO_IDLE);
}

void UI_ComboPuzzle::schedule_BrokenBoom(float dt) {
    (void)dt;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // An empty queue is not enough: the last gems must finish shrinking before the fall may move
    // them.
    if (gd->isSizeBrokenGem() == 0) {
        if (m_nBreakCount == 0) {
            unschedule(schedule_selector(UI_ComboPuzzle::schedule_BrokenBoom));
            setStatePuzzleCombo(eSTATE_PUZZLECOMBO_FALL);
        }
        return;
    }
    // One gem per 0.1 s tick, so ten gems take about a second to go. Unlike the gems of a combo
    // these still carry the model's row, hence the flip below.
    const stBrokenGem gem = gd->popBrokenGem();
    PuzzleSprite* sprite = newPuzzleManager::getInstance()->getPuzzleInfo(gem.nCol, 4 - gem.nRow);
    if (gem.nCount < 0) {
        if (sprite) breakGem(sprite, kExplosion);
        // Each bomb among the broken gems sets off the skill once, whether or not its sprite was
        // found.
        if (Common::getPuzzleType(gem.nType) == ePUZZLETYPE_BOOM)
            SkillMgr::getInstance()->useSkillDirect(2, kBombSkill, 0, 1.0f);
    } else if (!sprite) {
        return;
    } else if (gem.nCount == 0) {
        playEffect(kIce, sprite->getImage()->getPosition());
        sprite->setShieldCount(0);
    } else {
        sprite->setShieldCount(gem.nCount);
    }
}

void UI_ComboPuzzle::break_Delay(float dt) {
    (void)dt;
    // initComboData may have cleared the flag while this call was pending; the tutorial must then
    // not advance.
    if (!m_bBreakDelay) return;
    m_bBreakDelay = false;
    unschedule(schedule_selector(UI_ComboPuzzle::break_Delay));
    Tutorial_Battle::getInstance()->comboNextTutorial();
}

// Empties the change queue and tells whether it held anything, even if no sprite was found for an
// entry. With `direct`, bombs change at once without an effect; other gems still get the effect
// and the delay.
bool UI_ComboPuzzle::changeGem(bool direct) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    bool any = false;
    while (gd->isSizeChangeGem() > 0) {
        const stChangeGem g = gd->popChangeGem();
        any = true;
        const int column = g.nCol, row = 4 - g.nRow;
        PuzzleSprite* sprite = gems->getPuzzleInfo(column, row);
        if (!sprite) continue;
        const stGemBoard cell{g.nType, g.nCount};
        if (direct && Common::getPuzzleType(g.nType) == ePUZZLETYPE_BOOM) {
            gems->changePuzzleObjectType(cell, column, row);
            continue;
        }
        // The new look lands after 0.05 + 0.05 = 0.1 s, once the effect has begun to cover the
        // gem.
        playEffect(kTransform, sprite->getImage()->getPosition());
        // The sprite is looked up again when the change lands: a fall may have replaced it.
        runAction(Sequence::create(DelayTime::create(kEffects[kTransform].start + kChangeAfterEffect),
                                   CallFunc::create([cell, column, row] {
                                       newPuzzleManager::getInstance()->changePuzzleObjectType(cell, column,
                                                                                               row);
                                   })));
    }
    return any;
}

// ---- Grade and score ----

void UI_ComboPuzzle::actComboGradeImg(int grade, const Point& centre) {
    // Grade 1, a plain match of three, gets no picture, sound or score label, although its score
    // has already been added by the caller.
    if (grade < 2 || grade > 5) return;
    // Grades 2 to 5 play sounds 81 to 84.
    SndMgr::getInstance()->PlayEffect(79 + grade);
    if (Texture2D* texture = m_pGradeTexture[grade - 2]) {
        if (Sprite* image = Sprite::createWithTexture(texture)) {
            image->setPosition(Point(centre.x, centre.y + 20.f));
            image->setOpacity(0);
            addChild(image, kGradeZ);
            image->runAction(Sequence::create(FadeIn::create(0.1f), MoveBy::create(0.15f, Point(0.f, 80.f)),
                                              DelayTime::create(0.5f), FadeOut::create(0.5f),
                                              RemoveSelf::create()));
        }
    }
    act_ScoreImage(grade, centre);
}

void UI_ComboPuzzle::act_ScoreImage(int grade, const Point& centre) {
    int score = m_pBattle ? m_pBattle->getComboScore(grade) : 0;
    float scale = 1.5f;
    // In a battle with a turn limit, a count below 0 shows the score as a loss: 300 becomes -300,
    // in red and at scale 1.875.
    const bool negative =
        m_pBattle && m_pBattle->isLimitTurn() && GameDataMgr::getInstance()->m_nLimitTurnCount < 0;
    if (negative) {
        score = -score;
        scale = 1.5f * 1.25f;
    }
    // Starting the font at '+' leaves room for the minus sign as well as the digits.
    LabelAtlas* label = LabelAtlas::create(std::to_string(score), "fonts/font_outline.png", 24, 32, '+');
    if (!label) return;
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(centre);
    label->setScale(scale);
    if (negative) label->setColor(Color3B(255, 0, 0));
    label->setOpacity(0);
    addChild(label, kGradeZ);
    label->runAction(Sequence::create(FadeIn::create(0.2f), MoveBy::create(0.35f, Point(0.f, 23.f)),
                                      FadeOut::create(0.2f), RemoveSelf::create()));
}
