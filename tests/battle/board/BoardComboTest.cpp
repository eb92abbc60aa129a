// What a move breaks, played out on the clock: combos one every 0.2 s with their sound, grade,
// score and result count, the fall and refill, chains, bombs, the pause after the move, and the
// gem changes of board skills.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BoardKit.h"
#include "battle/board/PuzzleComboAttack.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "ui/widgets/CommonUI.h"

using namespace boardtest;
using namespace engine;

namespace {

// Releases a one-step slide of column 0 up (the red group of kFourRed and kChain); the release
// time.
float slideColumn0(BoardFixture& f) {
    f.dragCells({{0, 0}, {0, 1}}, false);
    f.run(0.1f);
    f.h.touchUp(f.cell(0, 1));
    return f.now;
}

bool noEmptyCell() {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            if (battletest::gemAt(r, c) == 0) return false;
    return true;
}

}  // namespace

TEST(BoardCombo, AGroupOfFourBreaksOnTheComboTickFallsRefillsAndClosesTheBoardForTheBreakDelay) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    UI_ComboPuzzle* combo = f.board->getComboPuzzle();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    const float released = slideColumn0(f);
    EXPECT_TRUE(combo->isBusy());
    EXPECT_EQ(combo->getState(), eSTATE_PUZZLECOMBO_BREAK);
    EXPECT_EQ(f.battle.turnEnds, 0) << "the turn ends with the combos";
    EXPECT_EQ(f.battle.discounts, 1);

    const float broken = f.until([] { return played(45) > 0; });
    EXPECT_NEAR(broken - released, 0.2f, kTol) << "the first combo breaks on the first 0.2 s tick";
    EXPECT_EQ(combo->getComboCount(), 1);
    EXPECT_EQ(played(81), 1) << "grade 2 (four gems)";
    EXPECT_EQ(f.battle.scores, std::vector<int>{2});
    EXPECT_EQ(GameDataMgr::getInstance()->getGameResult_Combo(2), 1);
    // The four reds shrink away in 0.1 s: column 0's bottom (screen row 0) and column 1's three.
    Sprite* gone = gems->getPuzzleSprite(1, 0);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isVisible());
    const float hidden = f.until([&] { return !gone->isVisible(); });
    EXPECT_NEAR(hidden - broken, 0.1f, kTol);
    EXPECT_NEAR(gone->getScale(), gems->getPuzzleScale() * 0.45f, 1e-4f);

    const float falling = f.until([&] { return combo->getState() == eSTATE_PUZZLECOMBO_FALL; });
    ASSERT_GT(falling, 0.f);
    EXPECT_TRUE(noEmptyCell()) << "the fall set-up stores the refilled board";
    EXPECT_EQ(battletest::boardText(), BoardScenario::spriteText());
    const float ended = f.until([&] { return f.battle.turnEnds == 1; });
    EXPECT_NEAR(ended - falling, 0.05f + 0.2f, kTol) << "a fall waits 0.05 s and drops in 0.2 s";
    for (int c = 0; c < 7; ++c)
        for (int s = 0; s < 5; ++s) {
            Sprite* image = gems->getPuzzleSprite(c, s);
            ASSERT_TRUE(image);
            EXPECT_TRUE(image->isVisible());
            EXPECT_EQ(image->getPosition(), gems->GetPuzzlePosbyIndex(c, s)) << c << "," << s;
        }

    // The board stays closed for 0.7 s after the last fall.
    EXPECT_TRUE(combo->isBreakDelay());
    f.run(0.6f);
    f.h.touchDown(f.cell(6, 0));
    EXPECT_FALSE(f.board->isDragging()) << "taken, but no drag starts";
    f.h.touchUp(f.cell(6, 0));
    const float open = f.until([&] { return !combo->isBlocking(); });
    EXPECT_NEAR(open - ended, 0.7f, kTol);
    f.h.touchDown(f.cell(6, 0));
    EXPECT_TRUE(f.board->isDragging());
    EXPECT_EQ(f.battle.turnEnds, 1);
}

TEST(BoardCombo, AChainAfterTheFallCountsOnAsTheNextCombo) {
    BoardFixture f;
    f.loadBoard(kChain);
    const float released = slideColumn0(f);
    const float first = f.until([] { return played(45) > 0; });
    const float second = f.until([] { return played(46) > 0; });
    ASSERT_GT(second, 0.f);
    EXPECT_NEAR(first - released, 0.2f, kTol);
    // Break 0.1 s, fall 0.25 s, then the next tick 0.2 s after the chain starts.
    EXPECT_GT(second - first, 0.55f - kFrame);
    EXPECT_LT(second - first, 0.55f + 3 * kFrame);
    EXPECT_GE(f.board->getComboPuzzle()->getComboCount(), 2);
    EXPECT_EQ(GameDataMgr::getInstance()->getGameResult_Combo(2), 2);
    f.settle();
    EXPECT_EQ(f.battle.turnEnds, 1) << "one turn for the whole chain";
    EXPECT_TRUE(noEmptyCell());
}

TEST(BoardCombo, CombosAreRunsOfOneTypeGradedBySizeAndNumberedWithoutTurnGems) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Queued as the model would: a turn group of 4, blue groups of 4 and 3 back to back, red 5,
    // purple 6. Cells are any gems on the board; only the records matter.
    struct Group {
        int type, size;
    };
    const Group groups[] = {{6, 4}, {1, 4}, {1, 3}, {2, 5}, {5, 6}};
    int cell = 0, group = 0;
    for (const Group& g : groups) {
        for (int i = 0; i < g.size; ++i, ++cell)
            gd->pushBrokenGem({Common::getPuzzleType(g.type), cell / 7, cell % 7, group, -1});
        ++group;
    }
    f.board->getComboPuzzle()->startcombo();
    float at[4] = {};
    for (int i = 0; i < 4; ++i) at[i] = f.until([i] { return played(44 + i) > 0; });
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.2f, kTol) << "one combo per tick";
    EXPECT_EQ(played(48), 0);
    EXPECT_EQ(f.board->getComboPuzzle()->getComboCount(), 3) << "the turn group is no combo";
    // Grades: 4 -> 2, 7 (the two blue groups as one) -> 5, 5 -> 3, 6 -> 4.
    for (int grade = 2; grade <= 5; ++grade) {
        EXPECT_EQ(gd->getGameResult_Combo(grade), 1) << grade;
        EXPECT_EQ(played(79 + grade), 1) << grade;
    }
    EXPECT_EQ(f.battle.scores, (std::vector<int>{2, 5, 3, 4}));
    const std::pair<int, int> sizes[] = {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {12, 5}};
    for (auto [n, grade] : sizes) EXPECT_EQ(UI_ComboPuzzle::compareGrade(n), grade) << n;
}

TEST(BoardCombo, AGradeShowsItsPictureAndTheScoreNegatedOnAnOverrunMoveLimit) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    f.battle.limitTurn = true;
    GameDataMgr::getInstance()->m_nLimitTurnCount = -1;
    slideColumn0(f);
    f.until([] { return played(45) > 0; });
    LabelAtlas* score = nullptr;
    for (Node* n : f.h.byType("LabelAtlas"))
        if (static_cast<LabelAtlas*>(n)->getString() == "-200") score = static_cast<LabelAtlas*>(n);
    ASSERT_TRUE(score);
    EXPECT_FLOAT_EQ(score->getScale(), 1.875f);
    EXPECT_EQ(score->getColor(), Color3B(255, 0, 0));
    bool picture = false;
    for (Node* n : f.h.byType("Sprite"))
        if (auto* s = static_cast<Sprite*>(n);
            s->getTexture() &&
            s->getTexture() == TextureCache::getInstance()->addImage("Images/combo/combo1.png"))
            picture = true;
    EXPECT_TRUE(picture);
}

TEST(BoardCombo, ABombReachingZeroExplodesARecordATickHitsTheParyAndTheOthersCountDownAgain) {
    BoardFixture f;
    battletest::addSkill(UI_ComboPuzzle::kBombSkill, eSKILL_TYPE_ATTACK)->nValue = -50;
    Creature* hero = battletest::addUnit(1, 10);
    battletest::addUnit(2, 20);
    // Fuse 1 at (2, 3) with its six neighbours; fuse 5 far away at (0, 0).
    std::vector<std::vector<int>> counts(5, std::vector<int>(7, 0));
    counts[2][3] = 1;
    counts[0][0] = 5;
    f.loadBoard({"B311414", "1315355", "524B353", "1251443", "5235113"}, counts);
    const int before = battletest::hp(hero);
    // A move that breaks nothing ends in the bomb countdown.
    f.dragCells({{6, 0}, {6, 1}}, false);
    f.run(0.1f);
    f.h.touchUp(f.cell(6, 1));
    UI_ComboPuzzle* combo = f.board->getComboPuzzle();
    EXPECT_EQ(combo->getState(), eSTATE_PUZZLECOMBO_BOMB);
    EXPECT_EQ(f.battle.turnEnds, 0);
    const int records = GameDataMgr::getInstance()->isSizeBrokenGem();
    EXPECT_EQ(records, 7) << "six neighbours and the bomb";
    // One record per 0.1 s.
    const float start = f.now;
    const float first = f.until([&] { return GameDataMgr::getInstance()->isSizeBrokenGem() == records - 1; });
    const float last = f.until([&] { return GameDataMgr::getInstance()->isSizeBrokenGem() == 0; });
    EXPECT_NEAR(first - start, 0.1f, kTol);
    EXPECT_NEAR(last - first, 0.1f * (records - 1), kTol);
    EXPECT_LT(battletest::hp(hero), before) << "the bomb's skill hits the party";
    f.settle();
    EXPECT_EQ(f.battle.turnEnds, 1);
    // The far bomb: one count for the move, one more after the explosion round.
    PuzzleSprite* far = newPuzzleManager::getInstance()->getPuzzleInfo(0, 4);
    ASSERT_TRUE(far);
    EXPECT_EQ(Common::getPuzzleType(far->getType()), ePUZZLETYPE_BOOM);
    EXPECT_EQ(far->getCount(), 3);
    auto* label = static_cast<LabelAtlas*>(far->getImage()->getChildByTag(PuzzleSprite::kTagCount));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "3");
    EXPECT_TRUE(noEmptyCell());
}

TEST(BoardCombo, AnOrbLandingAppliesTheQueuedGemChangeAfterItsEffect) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    // A recolour of board row 0, column 1 (screen row 4) to red, queued by a board skill.
    GameDataMgr::getInstance()->pushChangeGem({Common::getPuzzleType(ePUZZLETYPE_RED), 0, 1, 0});
    PuzzleSprite* gem = newPuzzleManager::getInstance()->getPuzzleInfo(1, 4);
    ASSERT_EQ(Common::getPuzzleType(gem->getType()), 3);
    CommonUI::changeGemAnimation(f.cell(1, 4), engine::Point(100.f, 1000.f), "", "", 0, 0.1f);
    const float start = f.now;
    const float changed = f.until([&] { return Common::getPuzzleType(gem->getType()) == ePUZZLETYPE_RED; });
    // The orb's first step applies the queue; the change lands 0.05 s after the effect starts.
    EXPECT_NEAR(changed - start, kFrame + 0.1f, kTol);
    EXPECT_EQ(GameDataMgr::getInstance()->isSizeChangeGem(), 0);
    EXPECT_EQ(gem->getImage()->getTexture(),
              newPuzzleManager::getInstance()->getPuzzleTexture(ePUZZLETYPE_RED));
    // With no orb in flight the move's end puts new bombs down at once, without the effect.
    f.run(1.f);
    ASSERT_EQ(GameDataMgr::getInstance()->m_nChangeGemAni, 0);
    GameDataMgr::getInstance()->pushChangeGem({Common::getPuzzleType(ePUZZLETYPE_BOOM), 4, 6, 2});
    f.dragCells({{6, 0}, {6, 1}}, false);
    f.run(0.1f);
    f.h.touchUp(f.cell(6, 1));
    PuzzleSprite* bomb = newPuzzleManager::getInstance()->getPuzzleInfo(6, 0);
    EXPECT_EQ(Common::getPuzzleType(bomb->getType()), ePUZZLETYPE_BOOM);
    EXPECT_EQ(bomb->getCount(), 2);
}

TEST(BoardCombo, AnIcedGemInABrokenGroupLosesALayerAndStays) {
    BoardFixture f;
    std::vector<std::vector<int>> counts(5, std::vector<int>(7, 0));
    counts[2][1] = 1;  // the top red of column 1 (screen row 2) under one layer of ice
    counts[3][1] = 2;  // the next under two
    f.loadBoard(kFourRed, counts);
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    PuzzleSprite* once = gems->getPuzzleInfo(1, 2);
    PuzzleSprite* twice = gems->getPuzzleInfo(1, 1);
    PuzzleSprite* plain = gems->getPuzzleInfo(1, 0);
    plain->retain();  // the refill takes it off the board
    slideColumn0(f);
    f.until([] { return played(45) > 0; });
    f.run(0.15f);
    EXPECT_TRUE(once->getImage()->isVisible()) << "its last layer shatters; the gem stays";
    EXPECT_EQ(once->getImage()->getChildByTag(PuzzleSprite::kTagShield), nullptr);
    EXPECT_EQ(once->getCount(), 0);
    EXPECT_TRUE(twice->getImage()->isVisible());
    EXPECT_TRUE(twice->getImage()->getChildByTag(PuzzleSprite::kTagShield));
    EXPECT_EQ(twice->getCount(), 1);
    EXPECT_FALSE(plain->getImage()->isVisible()) << "the plain red broke";
    plain->release();
    f.settle();
    EXPECT_EQ(battletest::boardText(), BoardScenario::spriteText());
}

namespace {

// The break effects on the combo layer (z 12) by the frames they show, each held until the test
// ends; new effects are added as they appear.
struct EffectWatch {
    struct Seen {
        Sprite* sprite = nullptr;
        float start = -1.f, removed = -1.f;
        std::vector<Rect> rects;  // each frame rect shown, in order
        Texture2D* texture = nullptr;
    };
    std::vector<Seen> seen;
    ~EffectWatch() {
        for (Seen& s : seen) s.sprite->release();
    }
    void look(UI_ComboPuzzle* combo, float now) {
        for (Node* child : combo->getChildren()) {
            auto* fx = dynamic_cast<Sprite*>(child);
            if (!fx || fx->getZOrder() != 12) continue;
            if (std::none_of(seen.begin(), seen.end(), [fx](const Seen& s) { return s.sprite == fx; })) {
                fx->retain();
                Seen s;
                s.sprite = fx;
                seen.push_back(s);
            }
        }
        for (Seen& s : seen) {
            if (s.removed >= 0.f) continue;
            if (!s.sprite->getParent()) {
                s.removed = now;
                continue;
            }
            if (!s.sprite->getTexture()) continue;
            if (s.start < 0.f) s.start = now;
            s.texture = s.sprite->getTexture();
            if (s.rects.empty() || !(s.rects.back() == s.sprite->getTextureRect()))
                s.rects.push_back(s.sprite->getTextureRect());
        }
    }
};

}  // namespace

TEST(BoardCombo, EveryBreakEffectPlaysTheSixteenHitFramesOnItsOwnClock) {
    BoardFixture f;
    UI_ComboPuzzle* combo = f.board->getComboPuzzle();
    std::vector<Rect> grid;
    for (int i = 0; i < 16; ++i)
        grid.emplace_back(static_cast<float>(i % 4) * 128.f, static_cast<float>(i / 4) * 128.f, 128.f, 128.f);
    // Two moves, the chain's breaks coming at two times in each.
    for (int move = 0; move < 2; ++move) {
        EffectWatch watch;
        f.loadBoard(kChain);
        slideColumn0(f);
        for (int i = 0; i < 180; ++i) {
            f.tick();
            watch.look(combo, f.now);
        }
        Texture2D* picture = TextureCache::getInstance()->addImage("Images/break/beadhit.png");
        ASSERT_TRUE(picture);
        ASSERT_GE(watch.seen.size(), 7u) << "the red group of four and the blue group after the fall";
        std::set<float> starts;
        for (const EffectWatch::Seen& s : watch.seen) {
            EXPECT_EQ(s.rects, grid) << "move " << move;
            EXPECT_EQ(s.texture, picture) << "move " << move;
            ASSERT_GE(s.removed, 0.f);
            // Sixteen frames of 0.05 s, then the sprite goes.
            EXPECT_NEAR(s.removed - s.start, 16 * 0.05f, kTol) << "move " << move;
            starts.insert(s.start);
        }
        EXPECT_GE(starts.size(), 2u) << "the chain's effects run on clocks of their own";
        f.settle();
    }
}
