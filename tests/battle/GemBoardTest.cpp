// The gem board model: matching, gravity and refill, bombs and special placements, on hand-made
// boards. The background colours 4, 5 and 6 are laid so that no two neighbours match; the cases
// put gems 1..3, bombs and ice on top of it.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "BattleFixture.h"
#include "support/EngineHarness.h"

using battletest::boardText;
using battletest::countAt;
using battletest::gemAt;
using battletest::seedBattle;
using battletest::setBoard;

namespace {

// Refills reseed the generator from the clock, so the refilled colours expected below hold for
// this value only. Changing it means working out those boards and gem lists again.
constexpr long long kClock = 1700000000;

using Broken = std::tuple<int, int, int, int, int>;  // type, row, column, group, remaining
using Moved = std::tuple<int, int, int, int>;
using New = std::tuple<int, int, int>;  // type, row, column

// Pops in queue order, so a comparison also checks the order in which gems broke, and leaves the
// queue empty for the next step. In the last field -1 means the gem is gone; 0 or more is the ice
// left on a gem that stays.
std::vector<Broken> drainBroken() {
    std::vector<Broken> out;
    GameDataMgr* gd = GameDataMgr::getInstance();
    while (gd->isSizeBrokenGem()) {
        const stBrokenGem g = gd->popBrokenGem();
        out.emplace_back(Common::getPuzzleType(g.nType), g.nRow, g.nCol, g.nGroup, g.nCount);
    }
    return out;
}

// The fields are from row, from column, to row, to column. A gem that keeps its place has no
// record, so an empty list means that nothing fell.
std::vector<Moved> drainMoved() {
    std::vector<Moved> out;
    GameDataMgr* gd = GameDataMgr::getInstance();
    while (gd->isSizeMoveGem()) {
        const stMovedGem g = gd->popMovedGem();
        out.emplace_back(g.nFromRow, g.nFromCol, g.nToRow, g.nToCol);
    }
    return out;
}

std::vector<New> drainNew() {
    std::vector<New> out;
    GameDataMgr* gd = GameDataMgr::getInstance();
    while (gd->isSizeNewGem()) {
        const stNewGem g = gd->popNewGem();
        out.emplace_back(Common::getPuzzleType(g.nType), g.nRow, g.nCol);
    }
    return out;
}

// Builds a full 5 by 7 grid from the few cells that matter. A count means ice layers on a coloured
// gem but the fuse on a bomb, which is why the four bombs with count 3 break outright instead of
// losing a layer.
std::vector<std::vector<int>> countsWith(std::initializer_list<std::tuple<int, int, int>> cells) {
    std::vector<std::vector<int>> counts(5, std::vector<int>(7, 0));
    for (auto [r, c, n] : cells) counts[r][c] = n;
    return counts;
}

struct MatchCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::vector<int>> counts;
    // The cell of the gem the player released. Its group is searched first and gets number 0.
    int finishRow, finishCol;
    bool broke;
    std::vector<Broken> broken;
    std::vector<Moved> moved;
    // Includes the refilled gems, so these boards depend on kClock as well as on the matching
    // rules.
    std::vector<std::string> after;  // the stored board afterwards (iced gems keep their count)
};

}  // namespace

// Even columns sit half a cell lower than odd ones: sideways, an even column touches the same row
// and the one below, an odd column the same row and the one above. In the offset case the 1s at
// (1, 0), (2, 0) and (3, 1) therefore join, but (0, 1) does not touch (1, 0). That leaves a group
// of three, one short of the four needed.
TEST(GemBoard, MatchingOnHandMadeBoards) {
    // The order in `broken` is that of a depth-first fill that tries up before down. Released at
    // (3, 6), it records rows 3, 2, 1 and then 4; a breadth-first fill would give 3, 2, 4, 1 and
    // fail the comparison.
    const std::vector<MatchCase> cases = {
        {"three in a column do not break",
         {"2545454", "2656565", "2464646", "4545454", "5656565"},
         {},
         0,
         0,
         false,
         {},
         {},
         {"2545454", "2656565", "2464646", "4545454", "5656565"}},
        {"four in a column break, the released gem's group first in fill order",
         {"2545454", "2656565", "2464646", "2545454", "5656565"},
         {},
         1,
         0,
         true,
         {{2, 1, 0, 0, -1}, {2, 0, 0, 0, -1}, {2, 2, 0, 0, -1}, {2, 3, 0, 0, -1}},
         {},
         {"3545454", "5656565", "1464646", "2545454", "5656565"}},
        {"two groups of one colour: the released one is group 0, the other group 1",
         {"2545454", "2656562", "2464642", "2545452", "5656562"},
         {},
         3,
         6,
         true,
         {{2, 3, 6, 0, -1},
          {2, 2, 6, 0, -1},
          {2, 1, 6, 0, -1},
          {2, 4, 6, 0, -1},
          {2, 0, 0, 1, -1},
          {2, 1, 0, 1, -1},
          {2, 2, 0, 1, -1},
          {2, 3, 0, 1, -1}},
         {{0, 6, 4, 6}},
         {"3545454", "5656561", "6464646", "2545451", "5656564"}},
        {"an L across an odd and an even column is one group",
         {"4345454", "5336565", "6434646", "4545454", "5656565"},
         {},
         2,
         2,
         true,
         {{3, 2, 2, 0, -1}, {3, 1, 2, 0, -1}, {3, 1, 1, 0, -1}, {3, 0, 1, 0, -1}},
         {{0, 2, 2, 2}},
         {"4535454", "5156565", "6444646", "4545454", "5656565"}},
        {"cells that only look adjacent across the column offset do not join",
         {"4145454", "1656565", "1464646", "4145454", "5656565"},
         {},
         1,
         0,
         false,
         {},
         {},
         {"4145454", "1656565", "1464646", "4145454", "5656565"}},
        {"an iced gem in a group stays; its record carries the lost layer",
         {"1545454", "1656565", "1464646", "1545454", "5656565"},
         countsWith({{3, 0, 1}}),
         0,
         0,
         true,
         {{1, 0, 0, 0, -1}, {1, 1, 0, 0, -1}, {1, 2, 0, 0, -1}, {1, 3, 0, 0, 0}},
         {},
         {"3545454", "5656565", "6464646", "1545454", "5656565"}},
        {"an iced gem above the broken group falls into the gap",
         {"3545454", "2656565", "2464646", "2545454", "2656565"},
         countsWith({{0, 0, 2}}),
         4,
         0,
         true,
         {{2, 4, 0, 0, -1}, {2, 3, 0, 0, -1}, {2, 2, 0, 0, -1}, {2, 1, 0, 0, -1}},
         {{0, 0, 4, 0}},
         {"3545454", "5656565", "1464646", "2545454", "3656565"}},
        {"four bombs form a group and break outright",
         {"B545454", "B656565", "B464646", "B545454", "5656565"},
         countsWith({{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}}),
         0,
         0,
         true,
         {{14, 0, 0, 0, -1}, {14, 1, 0, 0, -1}, {14, 2, 0, 0, -1}, {14, 3, 0, 0, -1}},
         {},
         {"3545454", "5656565", "1464646", "2545454", "5656565"}},
    };
    vqtest::EngineHarness h;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Done for each case, so that the refill does not depend on which cases ran before it.
        seedBattle(kClock);
        setBoard(c.rows, c.counts);
        // Must be set before findBrokenGem, which reads it to choose the starting cell and so the
        // order of the records.
        GameDataMgr::getInstance()->setfinishPuzzleIndex(c.finishRow, c.finishCol);
        EXPECT_EQ(CalcLaneGemBoard::getInstance()->findBrokenGem(), c.broke);
        EXPECT_EQ(drainBroken(), c.broken);
        EXPECT_EQ(drainMoved(), c.moved);
        // The new gems are already checked through the stored board; this only empties the queue
        // so that nothing is left over for the next case.
        drainNew();
        EXPECT_EQ(boardText(), c.after);
    }
}

TEST(GemBoard, IcedGemKeepsItsCountUntilTheSnapshotIsRebuilt) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    setBoard({"1545454", "1656565", "1464646", "1545454", "5656565"}, countsWith({{3, 0, 2}}));
    GameDataMgr::getInstance()->setfinishPuzzleIndex(0, 0);
    ASSERT_TRUE(CalcLaneGemBoard::getInstance()->findBrokenGem());
    const auto broken = drainBroken();
    // The iced gem is the last one reached by the fill from (0, 0). Its record holds 2 - 1 = 1
    // layer.
    EXPECT_EQ(broken.back(), Broken(1, 3, 0, 0, 1));
    EXPECT_EQ(gemAt(3, 0), 1);
    // The board still says 2 although the record says 1. Code that needs the new layer count right
    // after a move has to take it from the record.
    EXPECT_EQ(countAt(3, 0), 2);
}

TEST(GemBoard, RefillWithAFixedClockGivesTheExactGems) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    // A different generator state before the move: the refill reseeds from the clock.
    Rand48::srand48(99);
    setBoard({"2545454", "2656565", "2464646", "2545454", "5656565"});
    GameDataMgr::getInstance()->setfinishPuzzleIndex(0, 0);
    ASSERT_TRUE(CalcLaneGemBoard::getInstance()->findBrokenGem());
    EXPECT_EQ(drainNew(), (std::vector<New>{{3, 0, 0}, {5, 1, 0}, {1, 2, 0}, {2, 3, 0}}));

    // The two-group board refills eight cells, top to bottom and left to right.
    setBoard({"2545454", "2656562", "2464642", "2545452", "5656562"});
    // The second move reseeds from the same clock, which is why both lists start with a 3 at (0,
    // 0).
    GameDataMgr::getInstance()->setfinishPuzzleIndex(3, 6);
    ASSERT_TRUE(CalcLaneGemBoard::getInstance()->findBrokenGem());
    // In column 6 rows 1 to 4 broke, yet the new gems stand in rows 0 to 3: the 4 from row 0 has
    // dropped to row 4 first, and the refill takes the cells left open at the top.
    EXPECT_EQ(drainNew(),
              (std::vector<New>{
                  {3, 0, 0}, {4, 0, 6}, {5, 1, 0}, {1, 1, 6}, {6, 2, 0}, {6, 2, 6}, {2, 3, 0}, {1, 3, 6}}));
}

TEST(GemBoard, StartingBoard) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    Rand48::srand48(kClock);
    CalcLaneGemBoard::getInstance()->createGemBoard();
    EXPECT_EQ(boardText(), (std::vector<std::string>{"5354516", "1621421", "6436563", "4512341", "3645463"}));
    // A starting board is written straight into the model; unlike a refill, it queues no new gems.
    EXPECT_EQ(GameDataMgr::getInstance()->isSizeNewGem(), 0);

    CalcLaneGemBoard* model = CalcLaneGemBoard::getInstance();
    for (long seed : {0L, 1L, 12345L, 777L}) {
        Rand48::srand48(seed);
        model->createGemBoard();
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c) {
                EXPECT_GE(gemAt(r, c), 1);
                EXPECT_LE(gemAt(r, c), 6);
                EXPECT_EQ(countAt(r, c), 0);
                for (int i = 0; i < 6; ++i) {
                    int nr, nc;
                    // getNeighbour returns false for a side that lies off the board, and nr and nc
                    // are read only when it returns true.
                    if (model->getNeighbour(r, c, i, &nr, &nc)) {
                        // With no two neighbours alike, a starting board cannot hold a group, so
                        // nothing breaks before the first move.
                        EXPECT_NE(gemAt(r, c), gemAt(nr, nc));
                    }
                }
            }
    }
}

TEST(GemBoard, BadBoardsEndWithoutHanging) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    // Empty cells and a type that is no gem: empties never group, the unknown kind groups with
    // its own kind like any other.
    setBoard({"x545..4", "x656565", "x4.4646", "x545454", "5656565"});
    GameDataMgr::getInstance()->setfinishPuzzleIndex(9, -3);  // outside the board
    // The released cell is off the board, so no group can start there. The four unknown gems in
    // column 0 must be found by the search over the other cells.
    EXPECT_TRUE(CalcLaneGemBoard::getInstance()->findBrokenGem());
    const auto broken = drainBroken();
    ASSERT_EQ(broken.size(), 4u);
    EXPECT_EQ(std::get<0>(broken[0]), 9);
    // The unmarked empty cells stay empty; the broken column is refilled.
    EXPECT_EQ(gemAt(0, 4), 0);
    // The gems above this hole, at (0, 2) and (1, 2), have not dropped into it. Gravity and refill
    // act on cells broken in this move, not on cells that were empty before.
    EXPECT_EQ(gemAt(2, 2), 0);
    for (int r = 0; r < 4; ++r) EXPECT_NE(gemAt(r, 0), 0);
    // A limit below 1 would refuse every type.
    const int t = CalcLaneGemBoard::getInstance()->createGemUseWeight(2, 3, 0);
    EXPECT_GE(t, 1);
    EXPECT_LE(t, 6);
}

TEST(GemBoard, BombCountdown) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    GameDataMgr* gd = GameDataMgr::getInstance();
    CalcLaneGemBoard* model = CalcLaneGemBoard::getInstance();

    // Fuse 1 at (2, 2): its six neighbours break (the iced one loses a layer) and so does it; the
    // bomb at (2, 3) next to it only counts down, as does the far one.
    setBoard({"4545454", "5656565", "64BB646", "4545B5B", "5656565"},
             countsWith({{2, 2, 1}, {2, 3, 4}, {3, 3, 2}, {3, 4, 5}, {3, 6, 2}}));
    // A fuse of 1 at the time of the call goes off; a higher one drops by one. The bomb's own
    // record comes after those of its neighbours, and a neighbouring bomb is left out of the
    // blast.
    EXPECT_TRUE(model->fireBoom());
    const auto broken = drainBroken();
    // Neighbours of (2, 2) in table order: (1, 2), (3, 2), (2, 1), (3, 3), (3, 1); (2, 3) is a bomb.
    EXPECT_EQ(broken, (std::vector<Broken>{{5, 1, 2, 0, -1},
                                           {4, 3, 2, 0, -1},
                                           {4, 2, 1, 0, -1},
                                           {5, 3, 3, 0, 1},
                                           {5, 3, 1, 0, -1},
                                           {14, 2, 2, 0, -1}}));
    // Only the bombs still waiting are queued as changes, row by row, with the lowered fuse: 4 to
    // 3, 5 to 4 and 2 to 1. The one that went off appears among the broken gems alone.
    std::vector<std::tuple<int, int, int, int>> changes;
    while (gd->isSizeChangeGem()) {
        const stChangeGem g = gd->popChangeGem();
        changes.emplace_back(Common::getPuzzleType(g.nType), g.nRow, g.nCol, g.nCount);
    }
    EXPECT_EQ(changes,
              (std::vector<std::tuple<int, int, int, int>>{{14, 2, 3, 3}, {14, 3, 4, 4}, {14, 3, 6, 1}}));
    // The blast is followed by gravity and refill within the same call, so the board has no holes
    // when fireBoom returns.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_NE(gemAt(r, c), 0) << r << "," << c;

    // The next countdown sets off the far bomb, whose fuse is now 1; group numbers go on.
    drainNew();
    drainMoved();
    EXPECT_TRUE(model->fireBoom());
    const auto second = drainBroken();
    ASSERT_FALSE(second.empty());
    // The bomb's own record is again the last. Its group is 1 and not 0 because the count carries
    // over from the first blast.
    EXPECT_EQ(second.back(), Broken(14, 3, 6, 1, -1));

    // A board without bombs: nothing queued.
    drainNew();
    drainMoved();
    while (gd->isSizeChangeGem()) gd->popChangeGem();
    setBoard({"4545454", "5656565", "6464646", "4545454", "5656565"});
    EXPECT_FALSE(model->fireBoom());
    // Sizes are never negative, so a sum of 0 shows that all four queues are empty.
    EXPECT_EQ(gd->isSizeBrokenGem() + gd->isSizeMoveGem() + gd->isSizeNewGem() + gd->isSizeChangeGem(), 0);

    // A bomb placed with fuse 0 goes off on the next countdown.
    setBoard({"4545454", "5656565", "6464646", "454B454", "5656565"}, countsWith({{3, 3, 0}}));
    // At 0 the bomb has to count as due. Lowering it further would take it to -1, past the value
    // that sets it off.
    EXPECT_TRUE(model->fireBoom());
}

TEST(GemBoard, SpecialPlacements) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    GameDataMgr* gd = GameDataMgr::getInstance();
    CalcLaneGemBoard* model = CalcLaneGemBoard::getInstance();
    const std::vector<std::string> plain = {"4545454", "5656565", "6464646", "4545454", "5656565"};

    setBoard(plain);
    // For a bomb the first number is the fuse; the 9 leaves no trace in the stored or queued
    // count.
    engine::Point p = model->changeGemWithSpecialType(ePUZZLETYPE_BOOM, 3, 9);
    ASSERT_GE(p.x, 0.f);
    // The returned point is x = column, y = row, the reverse of the (row, column) order that gemAt
    // and countAt take. A negative x means failure, so it is ruled out before it is used as an
    // index.
    EXPECT_EQ(gemAt(static_cast<int>(p.y), static_cast<int>(p.x)), ePUZZLETYPE_BOOM);
    EXPECT_EQ(countAt(static_cast<int>(p.y), static_cast<int>(p.x)), 3);
    ASSERT_EQ(gd->isSizeChangeGem(), 1);
    EXPECT_EQ(gd->popChangeGem().nCount, 3);

    // Ice of 2..4 layers: only those counts, on gems that were neither bombs nor iced.
    std::set<int> layers;
    // The generator runs on from one round to the next, so 60 rounds give each of the three layer
    // counts ample chance to turn up for the set comparison below.
    for (int i = 0; i < 60; ++i) {
        setBoard(plain, countsWith({{0, 0, 1}}));
        p = model->changeGemWithSpecialType(ePUZZLETYPE_ICE, 2, 4);
        ASSERT_GE(p.x, 0.f);
        const int r = static_cast<int>(p.y), c = static_cast<int>(p.x);
        // (0, 0) is the one gem already iced and must not be picked, as that would overwrite its
        // layer.
        EXPECT_FALSE(r == 0 && c == 0);
        // Ice keeps the gem's colour and sets only its count; the digit in the text minus '0' is
        // the gem type.
        EXPECT_EQ(gemAt(r, c), plain[r][c] - '0');
        layers.insert(countAt(r, c));
    }
    EXPECT_EQ(layers, (std::set<int>{2, 3, 4}));

    setBoard(plain);
    p = model->changeGemWithSpecialType(ePUZZLETYPE_CHANGEDROP, 0, 0);
    ASSERT_GE(p.x, 0.f);
    const int r = static_cast<int>(p.y), c = static_cast<int>(p.x);
    // A recolour must differ from the old colour, otherwise the player would see a change that
    // changes nothing.
    EXPECT_NE(gemAt(r, c), plain[r][c] - '0');
    EXPECT_EQ(countAt(r, c), 0);
}

TEST(GemBoard, SpecialPlacementsThatCannotSucceedChangeNothing) {
    vqtest::EngineHarness h;
    seedBattle(kClock);
    CalcLaneGemBoard* model = CalcLaneGemBoard::getInstance();
    const std::vector<std::vector<int>> allIced(5, std::vector<int>(7, 1));
    // The only plain gem (1 at (2, 2)) is ringed by iced 2..6 and a bomb: a recolour can only draw
    // its own colour there.
    const std::vector<std::string> ringed = {"BBBBBBB", "BB2BBBB", "B3145BB", "B56BBBB", "BBBBBBB"};
    std::vector<std::vector<int>> ringCounts(5, std::vector<int>(7, 2));
    // Every other cell keeps a count of 2, which rules the coloured ones out as iced, so (2, 2) is
    // the only candidate. Its neighbours hold 2, 6, 3, 4, 5 and a bomb, which leaves no colour but
    // its own 1.
    ringCounts[2][2] = 0;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::vector<int>> counts;
        // The meaning of a and b follows the kind: for a bomb a is the fuse, for ice they are the
        // lowest and highest layer count. Ranges of 5 to 2 and -3 to -1 must be refused.
        int kind, a, b;
    };
    const std::vector<Case> cases = {
        {"no gem of 1..6",
         {"BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB"},
         {},
         ePUZZLETYPE_BOOM,
         2,
         2},
        {"every gem iced",
         {"4545454", "5656565", "6464646", "4545454", "5656565"},
         allIced,
         ePUZZLETYPE_BOOM,
         2,
         2},
        {"ice range upside down",
         {"4545454", "5656565", "6464646", "4545454", "5656565"},
         {},
         ePUZZLETYPE_ICE,
         5,
         2},
        {"ice range below 0",
         {"4545454", "5656565", "6464646", "4545454", "5656565"},
         {},
         ePUZZLETYPE_ICE,
         -3,
         -1},
        {"unknown kind", {"4545454", "5656565", "6464646", "4545454", "5656565"}, {}, 7, 1, 1},
        {"recolour with no other colour possible", ringed, ringCounts, ePUZZLETYPE_CHANGEDROP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(c.rows, c.counts);
        const auto before = boardText();
        const engine::Point p = model->changeGemWithSpecialType(c.kind, c.a, c.b);
        // Failure is the point (-1, -1). Callers have to test for it before using the point as a
        // cell.
        EXPECT_EQ(p.x, -1.f);
        EXPECT_EQ(p.y, -1.f);
        EXPECT_EQ(boardText(), before);
        // The queue matters as much as the board: a queued change without a stored one would let
        // the shown gems drift from the model.
        EXPECT_EQ(GameDataMgr::getInstance()->isSizeChangeGem(), 0);
    }
}
