// The party team-colour evaluator: the frame budget, the met rows in key order, the best row by
// priority, the overlay, the inputs' reset, explicit heroes against the current party, and table
// values outside the count arrays.

#include <array>
#include <initializer_list>

#include "heroes/HeroKit.h"
#include "heroes/TeamColorMgr.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

using namespace herokit;

// A TB_PARTY row: its priority and up to five entries of (type, card kind, grade, class).
void putParty(int key, int priority, std::initializer_list<std::array<int, 4>> entries) {
    TB_PARTY* row = uikit::putRow(TableMgr::getInstance()->m_mapParty, key);
    row->nUnknown2 = priority;
    int e = 0;
    for (const auto& entry : entries) {
        for (int k = 0; k < 4; ++k) row->nValue[e * 4 + k] = entry[k];
        ++e;
    }
}

class TeamColorKit : public HeroKit {
protected:
    void heroSetUp() override {
        TableMgr::getInstance()->m_mapParty.clear();
        // Creature type (column 3) 2 for the knight.
        TableMgr::getInstance()->m_mapCreature.at(kKnight)->nBookCategory = 2;
    }
    std::vector<int> owned() const {
        std::vector<int> keys;
        for (int i = 0; i < gd()->getTeamColorDataSize(); ++i)
            keys.push_back(gd()->getTeamColorDataWithIndex(i));
        return keys;
    }
    TeamColorMgr* mgr() const { return TeamColorMgr::getInstance(); }
};

TEST_F(TeamColorKit, PartyRowsTakeThreeFramesAndKeepTheBestByPriority) {
    // The party is knight (class 1, type 2) and mage (class 3), both grade 3.
    for (int k = 0; k < 120; ++k) putParty(1000 + k, 1, {{0, 0, 10, 0}});  // nobody at grade 10
    putParty(1003, 5, {{0, 0, 0, 1}});
    putParty(1004, 50, {{0, 0, 0, 1}, {0, 0, 0, 1}});  // two of class 1: not met
    putParty(1050, 9, {{0, 0, 3, 0}, {0, 0, 3, 3}});
    putParty(1110, 9, {{2, 1, 0, 0}});  // same priority: not better
    gd()->setTeamColorData(999);        // the list is emptied first
    mgr()->calcPartyTeamColor();
    EXPECT_FALSE(mgr()->isDone());
    EXPECT_TRUE(LoadingMgr::getInstance()->IsShow());
    h.frames(1);
    EXPECT_EQ(mgr()->getCurrentKey(), 1050);
    h.frames(1);
    EXPECT_FALSE(mgr()->isDone());
    h.frames(1);
    EXPECT_TRUE(mgr()->isDone());
    EXPECT_FALSE(LoadingMgr::getInstance()->IsShow());
    EXPECT_EQ(owned(), (std::vector<int>{1003, 1050, 1110}));
    EXPECT_EQ(mgr()->getBestKey(), 1050);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mgr()->getInput(i), -1);
}

TEST_F(TeamColorKit, ExplicitHeroesThenTheCurrentPartyAndValuesOutsideTheArrays) {
    putParty(1000, 1, {{0, 0, 6, 9}});    // the dragon
    putParty(1001, 1, {{0, 0, 0, 3}});    // the mage
    putParty(1002, 1, {{7, 9, 40, -5}});  // outside every array: counts nothing
    TableMgr::getInstance()->m_mapCreature.at(kArcher)->nClass = 50;
    TableMgr::getInstance()->m_mapCreature.at(kArcher)->nGrade = -3;
    mgr()->setCalcPartyData(103, 104, 105, 0, 999);
    mgr()->calcPartyTeamColor();
    h.frames(2);
    ASSERT_TRUE(mgr()->isDone());
    EXPECT_EQ(owned(), (std::vector<int>{1000, 1002}));
    // Inputs are back to -1: the next run is the current party (knight, mage).
    mgr()->calcPartyTeamColor();
    h.frames(2);
    ASSERT_TRUE(mgr()->isDone());
    EXPECT_EQ(owned(), (std::vector<int>{1001, 1002}));
}

}  // namespace

namespace {

// Evaluations started while one runs hold one overlay count between them, released at the end.
TEST_F(TeamColorKit, ARestartWhileEvaluatingLeavesNoOverlayBehind) {
    for (int k = 0; k < 120; ++k) putParty(1000 + k, 1, {{0, 0, 3, 0}});
    ASSERT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
    mgr()->calcPartyTeamColor();
    h.frames(1);
    mgr()->calcPartyTeamColor();
    mgr()->calcPartyTeamColor();
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 1);
    h.frames(4);
    ASSERT_TRUE(mgr()->isDone());
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
    EXPECT_FALSE(LoadingMgr::getInstance()->IsShow());
    EXPECT_EQ(gd()->getTeamColorDataSize(), 120);
    // The next evaluation shows and hides it again.
    mgr()->calcPartyTeamColor();
    EXPECT_TRUE(LoadingMgr::getInstance()->IsShow());
    h.frames(4);
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
}

}  // namespace
