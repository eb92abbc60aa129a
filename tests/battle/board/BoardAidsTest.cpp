// The board's other services: gem sprites and their badges, the stored board from the sprites,
// the tutorial aids, the continue offer, and what the board's singletons keep after it goes.

#include <gtest/gtest.h>

#include "BoardKit.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "ui/widgets/CustomPopup.h"

using namespace boardtest;
using namespace engine;

namespace {

// The texture cache gives the same object for the same path, so comparing this pointer with a
// sprite's texture tells which picture the sprite shows.
Texture2D* texture(const char* path) { return TextureCache::getInstance()->addImage(path); }

// Null when the gem's image has no child with that tag, and the cast is unchecked. Callers that go
// straight on to getTexture() therefore rely on the child being there.
Sprite* child(PuzzleSprite* gem, int tag) {
    return static_cast<Sprite*>(gem->getImage()->getChildByTag(tag));
}

}  // namespace

// Drives one bomb and two iced gems through their changes and looks at the children hung on each
// gem's image, found by tag. The bomb has to lose its extras when it becomes a plain gem, and the
// ice has to last until its count is exactly zero.
TEST(GemSprites, BombsCarryTheirFuseLabelAndAnimationAndIceShowsItsLayers) {
    BoardFixture f;
    // Indexed [board row][column], with board row 4 at the bottom of the screen as screen row 0.
    // One number serves two purposes: for the B cell it is the fuse, for an ordinary gem the
    // layers of ice.
    std::vector<std::vector<int>> counts(5, std::vector<int>(7, 0));
    counts[4][0] = 3;  // bomb, screen (0, 0)
    counts[4][1] = 1;  // one ice layer, screen (1, 0)
    counts[4][2] = 2;  // two layers, screen (2, 0)
    f.loadBoard({"1311414", "1315355", "5145353", "1351443", "B135113"}, counts);
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    PuzzleSprite* bomb = gems->getPuzzleInfo(0, 0);
    auto* fuse = static_cast<LabelAtlas*>(bomb->getImage()->getChildByTag(PuzzleSprite::kTagCount));
    ASSERT_TRUE(fuse);
    EXPECT_EQ(fuse->getString(), "3");
    Sprite* ani = child(bomb, PuzzleSprite::kTagBoomAni);
    ASSERT_TRUE(ani);
    EXPECT_GT(ani->getNumberOfRunningActions(), 0u) << "the bomb animation loops";
    // A fuse change only changes the label.
    gems->changePuzzleObjectType({Common::getPuzzleType(ePUZZLETYPE_BOOM), 2}, 0, 0);
    // Fetched from the image again instead of through fuse, so the check holds whether the label
    // was rewritten or replaced.
    EXPECT_EQ(static_cast<LabelAtlas*>(bomb->getImage()->getChildByTag(PuzzleSprite::kTagCount))->getString(),
              "2");
    EXPECT_EQ(bomb->getImage()->getTexture(), texture("Images/boom.png"));
    // Made red: label and animation go.
    gems->changePuzzleObjectType({Common::getPuzzleType(ePUZZLETYPE_RED), 0}, 0, 0);
    EXPECT_EQ(bomb->getImage()->getChildByTag(PuzzleSprite::kTagCount), nullptr);
    EXPECT_EQ(bomb->getImage()->getChildByTag(PuzzleSprite::kTagBoomAni), nullptr);
    EXPECT_EQ(bomb->getImage()->getTexture(), texture("Images/red.png"));

    // A gem loaded with one layer shows the cracked picture, one loaded with two the whole one.
    EXPECT_EQ(child(gems->getPuzzleInfo(1, 0), PuzzleSprite::kTagShield)->getTexture(),
              texture("Images/ice_break.png"));
    PuzzleSprite* iced = gems->getPuzzleInfo(2, 0);
    EXPECT_EQ(child(iced, PuzzleSprite::kTagShield)->getTexture(), texture("Images/ice.png"));
    // Lowering the count through setShieldCount does not swap the picture: this gem was loaded
    // with two layers and keeps ice.png at one, unlike its neighbour that was loaded with one.
    iced->setShieldCount(1);
    EXPECT_EQ(child(iced, PuzzleSprite::kTagShield)->getTexture(), texture("Images/ice.png"))
        << "kept as it was";
    // A negative count leaves the ice on as well; zero is what takes it off.
    iced->setShieldCount(-1);
    EXPECT_TRUE(child(iced, PuzzleSprite::kTagShield));
    iced->setShieldCount(0);
    EXPECT_EQ(iced->getImage()->getChildByTag(PuzzleSprite::kTagShield), nullptr);
    // The gem scale comes from the gem picture's width.
    EXPECT_NEAR(gems->getPuzzleScale(), 4.f * gems->getR() * 0.84f / 120.f, 1e-5f);
    // The ice changes must not have disturbed the gem's own scale.
    EXPECT_NEAR(iced->getImage()->getScale(), gems->getPuzzleScale(), 1e-6f);
}

// Takes one gem off the board and uses that hole for the empty-cell answers, while four positions
// just past the edges check that each call tolerates a bad index.
TEST(GemSprites, EmptyCellsCellsOffTheBoardAndTheStoredBoardFromTheSprites) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    gems->removePuzzleObject(3, 2);
    EXPECT_EQ(gems->getType(3, 2), Common::getPuzzleType(0));
    // One step over each edge: columns run 0 to 6 and screen rows 0 to 4, so -1, 7, 5 and -1 are
    // the nearest invalid values.
    for (auto [c, s] : {std::pair{-1, 0}, {7, 0}, {0, 5}, {0, -1}}) {
        EXPECT_EQ(gems->getPuzzleInfo(c, s), nullptr);
        EXPECT_EQ(gems->getPuzzleSprite(c, s), nullptr);
        EXPECT_EQ(gems->getType(c, s), Common::getPuzzleType(0));
        // These three calls have no result to check here; they must simply return without touching
        // memory outside the grid.
        gems->removePuzzleObject(c, s);
        gems->swapPuzzleObject(c, s, 0, 0);
        gems->changePuzzleObjectType({Common::getPuzzleType(1), 0}, c, s);
    }
    // Aimed at the hole made above, so the refusal leaves (3, 2) empty for the save that follows.
    EXPECT_FALSE(gems->createPuzzleObject(f.board->getMovePuzzle(), {Common::getPuzzleType(9), 0}, 3, 2))
        << "a type without a picture";
    f.board->savePuzzledata();
    // Screen (3, 2) is stored at board row 4 - 2 = 2, column 3, hence [2][3].
    EXPECT_EQ(GameDataMgr::getInstance()->m_GemBoard[2][3].nType, 0) << "a cell without a sprite is {0, 0}";
    EXPECT_EQ(battletest::gemAt(0, 0), 2);
    // Rows above the board extend the grid upward for the falls.
    EXPECT_NEAR(gems->GetPuzzlePosbyIndex(2, 6).y - gems->GetPuzzlePosbyIndex(2, 4).y, 2.f * gems->getH(),
                1e-3f);
    // getPuzzlePos takes column and board row, the sprite getter column and screen row: board (1,
    // 4) is screen (1, 0).
    EXPECT_EQ(f.board->getPuzzlePos(Point(1, 4)), gems->getPuzzleSprite(1, 0)->getPosition());
    // Board row 2 is also screen row 2, so this is the emptied cell, and a cell without a sprite
    // answers the origin.
    EXPECT_EQ(f.board->getPuzzlePos(Point(3, 2)), Point(0, 0));
}

TEST(BoardAids, FixedBoardsArrowsGreyCellsAndTheFingerPosition) {
    BoardFixture f;
    // Column first, then screen row, the other way round from the counts given to loadBoard.
    int types[7][5];
    // Values stay within 1 to 5, and neighbours differ: (0, 0) is 1, (1, 0) is 2 and (0, 1) is 3,
    // so the fixed board holds no ready-made line of equal gems.
    for (int c = 0; c < 7; ++c)
        for (int s = 0; s < 5; ++s) types[c][s] = 1 + (c + 2 * s) % 5;
    f.board->refreshGemboard(types);
    for (int c = 0; c < 7; ++c)
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(Common::getPuzzleType(newPuzzleManager::getInstance()->getType(c, s)), types[c][s]);
            EXPECT_EQ(battletest::gemAt(4 - s, c), types[c][s]) << "stored with board row 4 - screen row";
        }
    EXPECT_TRUE(f.board->check_TutorialPuzzle()) << "no goal cells";
    EXPECT_TRUE(f.board->isNextTutorialStage());

    f.board->initArrowSprite();
    // Arrows start hidden; placing one is what shows it.
    for (int i = 0; i < NewGemBoard::kArrowCount; ++i) EXPECT_FALSE(f.board->getArrowSprite(i)->isVisible());
    f.board->setposArrowSprite(3, Point(100, 200), 45.f);
    EXPECT_TRUE(f.board->getArrowSprite(3)->isVisible());
    EXPECT_EQ(f.board->getArrowSprite(3)->getPosition(), Point(100, 200));
    EXPECT_FLOAT_EQ(f.board->getArrowSprite(3)->getRotation(), 45.f);
    // There is no arrow with index 10, so the setter ignores it and the getter answers null.
    f.board->setposArrowSprite(10, Point(1, 1), 0.f);  // nothing
    EXPECT_EQ(f.board->getArrowSprite(10), nullptr);
    f.board->hideAllArrowSprite();
    EXPECT_FALSE(f.board->getArrowSprite(3)->isVisible());

    // Also [column][screen row].
    bool grey[7][5] = {};
    grey[2][1] = true;
    newPuzzleManager::getInstance()->setGrayPuzzle(grey);
    EXPECT_TRUE(newPuzzleManager::getInstance()->getGraySprite(2, 1)->isVisible());
    // A cell left false has an overlay too, merely hidden, which is why this can be dereferenced.
    EXPECT_FALSE(newPuzzleManager::getInstance()->getGraySprite(0, 0)->isVisible());

    // At 135 degrees the finger stands fx to the left; at 225 degrees fy higher.
    const Point at = NewGemBoard::fingerPosition(Point(100, 100), 135.f, 47.f, 47.f);
    // 100 - 47 = 53, with the height unchanged.
    EXPECT_NEAR(at.x, 53.f, 1e-4f);
    EXPECT_NEAR(at.y, 100.f, 1e-4f);
    EXPECT_NEAR(NewGemBoard::fingerPosition(Point(100, 100), 225.f, 47.f, 47.f).y, 147.f, 1e-4f);
    f.board->startTutorialFingerAni();
    EXPECT_TRUE(f.board->getChildByTag(NewGemBoard::kTagFinger)) << "made even without a path";
    f.board->stopTutorialFingerAni();
    EXPECT_EQ(f.board->getChildByTag(NewGemBoard::kTagFinger), nullptr);
}

TEST(BoardAids, TheContinuePriceFollowsTheContinuesBought) {
    BoardFixture f;
    // The price is held at both ends: three bought costs the same 30 as two, and a negative count
    // the same 10 as none.
    const std::pair<int, int> prices[] = {{0, 10}, {1, 20}, {2, 30}, {3, 30}, {-4, 10}};
    for (auto [bought, price] : prices) EXPECT_EQ(NewGemBoard::continuePrice(bought), price) << bought;
    // Row 302 prices the third continue. The map holds raw pointers, so the row is deleted while
    // it can still be reached, then erased so that no lookup meets the dangling pointer.
    delete TableMgr::getInstance()->m_mapRandom[302];
    TableMgr::getInstance()->m_mapRandom.erase(302);
    EXPECT_EQ(NewGemBoard::continuePrice(2), 1) << "no row: 1";
}

TEST(BoardAids, TheContinueOfferAsksWhenThePlayerCanPayElseOpensTheDefeat) {
    BoardFixture f;
    uikit::putString(NewGemBoard::kContinuePriceText, "Continue for %d? %s");
    GameDataMgr* gd = GameDataMgr::getInstance();
    // One continue already bought makes the price 20, so 19 gems is one short and 20 below is
    // exactly enough.
    gd->m_nContinueCount = 1;
    gd->m_nGem = 19;
    f.board->CallbackDoContinue(nullptr);
    EXPECT_EQ(f.battle.defeats, 1);
    EXPECT_TRUE(f.h.byType("CustomPopup").empty());

    gd->m_nGem = 20;
    f.board->CallbackDoContinue(nullptr);
    // Still the one defeat from the first call.
    EXPECT_EQ(f.battle.defeats, 1);
    EXPECT_EQ(gd->m_nContinueReply, 20) << "kept for the continue request";
    f.run(0.5f);
    ASSERT_EQ(f.h.byType("CustomPopup").size(), 1u);
    // The %s is filled with nothing, which leaves the trailing space.
    EXPECT_TRUE(f.h.firstByText("Continue for 20? ")) << "the price through the bounded formatter";
    auto* popup = static_cast<CustomPopup*>(f.h.byType("CustomPopup")[0]);
    f.h.tapNode(popup->getOkItem());
    f.run(0.5f);
    EXPECT_EQ(f.battle.continues, 1);
    EXPECT_EQ(f.battle.results, 0);

    // A second offer, this time declined; back() picks the latest popup in the list.
    f.board->CallbackDoContinue(nullptr);
    f.run(0.5f);
    popup = static_cast<CustomPopup*>(f.h.byType("CustomPopup").back());
    f.h.tapNode(popup->getCancelItem());
    f.run(0.5f);
    EXPECT_EQ(f.battle.results, 1);
}

TEST(BoardAids, TheBoardsSingletonsDropItsNodesWhenTheBattleLayerGoes) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    bool grey[7][5] = {};
    // Called so that the grey-sprite checks at the end test a real drop and not overlays that were
    // never set up.
    newPuzzleManager::getInstance()->setGrayPuzzle(grey);
    // A trail in flight when the scene goes.
    battletest::addUnit(1, 1, {.att = 900})->getStCreature()->nAttribute = 2;
    // A red hero and an enemy are both needed, or the red combo would send no trail.
    battletest::addUnit(2, 0);
    f.dragCells({{0, 0}, {0, 1}}, false);
    f.run(0.1f);
    f.h.touchUp(f.cell(0, 1));
    f.until([&] { return !f.h.byType("CustomParticle").empty(); });
    // The scene change takes effect on a following frame, so the clock has to run before the
    // singletons are looked at. They outlive the scene, and a pointer they kept would dangle.
    f.h.director()->replaceScene(Scene::create());
    f.run(0.1f);
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    EXPECT_EQ(gems->getBoardLayer(), nullptr);
    for (int c = 0; c < 7; ++c)
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(gems->getPuzzleInfo(c, s), nullptr);
            EXPECT_EQ(gems->getGraySprite(c, s), nullptr);
        }
    EXPECT_TRUE(f.h.byType("CustomParticle").empty());
}
