// The shared hero grid: layout, the filter, badges, rows prepared ahead and on scroll, and what
// survives a reload and a tab switch.

#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "heroes/HeroKit.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// The fixture builds the shared InventoryMgr grid under its own holder layer, then reads back the
// cards made, by tag or by hero. The grid is a singleton, so a filter set before makeGrid() is
// still in force when the cards are built.
class HeroGrid : public HeroKit {
protected:
    InventoryMgr* grid() { return InventoryMgr::getInstance(); }
    // A grid of the hero tab's settings on a layer of the content layer.
    engine::Layer* makeGrid() {
        // Passing true keeps a condition set earlier, which the filter test depends on. The frame
        // at the end lets the new layer settle before a test looks at it.
        grid()->initInventory(true);
        engine::Layer* layer = grid()->createInventory(engine::Size(600, 300), false, false, nullptr, nullptr,
                                                       0, 10, InventoryMgr::kInvenNormal, 10, 0);
        holder = engine::Layer::create();
        lobby()->getContentLayer()->addChild(holder);
        holder->addChild(layer, 2);
        h.frames(1);
        return layer;
    }
    std::vector<int> cardTags() const {
        std::vector<int> tags;
        for (SpriteHeroCard* c : InventoryMgr::getInstance()->getCards()) tags.push_back(c->getTag());
        return tags;
    }
    std::vector<int> cardSeqs() const {
        std::vector<int> seqs;
        // Each card made must have a hero, since its info is read without a null check.
        for (SpriteHeroCard* c : InventoryMgr::getInstance()->getCards())
            seqs.push_back(c->getCharacterInfo()->nSequenceID);
        return seqs;
    }
    engine::Layer* holder = nullptr;
};

// Twelve heroes at five a row fill rows of 5, 5 and 2. Card i belongs to hero 1000 + i, so 1003,
// first in the party list, is the leader at cards[3], and 1000 is an ordinary member at cards[0].
TEST_F(HeroGrid, FiveCardsARowInRows151HighWithBadges) {
    setHeroes(manyHeroes(12), {1003, 1000});
    gd()->push_NewCreatureInventory(1001);
    makeGrid();
    EXPECT_EQ(grid()->getCardsPerRow(), 5);
    EXPECT_EQ(grid()->getCellSize().height, 151.f);
    EXPECT_EQ(grid()->getRowCount(), 3);
    EXPECT_EQ(grid()->getCardsMade(), 12);
    const auto& cards = grid()->getCards();
    ASSERT_EQ(cards.size(), 12u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cards[i]->getPosition().x, 115.f * i);
    // Card 7 is the third of the second row: 7 % 5 = 2, and 2 x 115 = 230.
    EXPECT_EQ(cards[7]->getPosition().x, 230.f);
    EXPECT_TRUE(cards[3]->isLeaderMark());
    EXPECT_FALSE(cards[0]->isLeaderMark());
    EXPECT_TRUE(cards[0]->getCharacterInfo()->bParty);
    EXPECT_NE(cards[1]->getBackground()->getChildByTag(SpriteHeroCard::kTagNew), nullptr);

    // "New" shows only in the first grid built after the hero came.
    makeGrid();
    EXPECT_EQ(grid()->getCards()[1]->getBackground()->getChildByTag(SpriteHeroCard::kTagNew), nullptr);
}

TEST_F(HeroGrid, FilteredHeroesLeaveNoHolesAndTagsSkipTheirScanSteps) {
    setHeroes(manyHeroes(8), {});
    auto* c = new InventoryCondition();
    c->bTableUse = true;
    c->nTableID = kArcher;  // the even ones
    // The reset comes before the condition is set, and makeGrid() then initialises with true so
    // that the condition stays.
    grid()->initInventory(false);
    grid()->setInventorCondition(c);
    makeGrid();
    EXPECT_EQ(cardSeqs(), (std::vector<int>{1000, 1002, 1004, 1006}));
    // A tag is 100 plus the hero's place in the scan, counting the filtered ones. Hero 1002 is
    // third in the scan and gets 102, yet its card is the second made and sits at x 115.
    EXPECT_EQ(cardTags(), (std::vector<int>{100, 102, 104, 106}));
    EXPECT_EQ(grid()->getCards()[1]->getPosition().x, 115.f);
    EXPECT_EQ(grid()->getCardsMade(), 4);

    // The filter outlives a reload, not a tab switch.
    grid()->reloadInventory();
    EXPECT_EQ(cardSeqs(), (std::vector<int>{1000, 1002, 1004, 1006}));
    EXPECT_EQ(overlay(), 0);
    // Building the hero tab's own grid drops the condition, so all 8 heroes are back.
    lobby()->changeContentLayerWithMenuIndex(3, -1);
    h.frames(2);
    EXPECT_EQ(grid()->getInventorCondition(), nullptr);
    EXPECT_EQ(grid()->getCardsMade(), 8);
}

TEST_F(HeroGrid, FiftyHeroesArePreparedAtOnceAndTheEndAddsNothing) {
    setHeroes(manyHeroes(50), {});
    makeGrid();
    // 50 heroes at five a row are exactly the ten rows prepared at the start, which leaves nothing
    // for the scroll to add.
    EXPECT_EQ(grid()->getRowCount(), 10);
    EXPECT_EQ(grid()->getCardsMade(), 50);
    engine::TableView* table = grid()->getTableView();
    ASSERT_NE(table, nullptr);
    table->setContentOffset(table->maxContainerOffset());
    grid()->scrollViewDidScroll(table);
    EXPECT_EQ(grid()->getCardsMade(), 50);
}

TEST_F(HeroGrid, TheEndOfALongListAddsUpToTenRowsOnceAndTheStartNone) {
    setHeroes(manyHeroes(120), {});
    makeGrid();
    ASSERT_EQ(grid()->getRowCount(), 10);
    engine::TableView* table = grid()->getTableView();
    ASSERT_NE(table, nullptr);
    // In this table the minimum offset is the start of the list and the maximum is its end.
    table->setContentOffset(table->minContainerOffset());
    grid()->scrollViewDidScroll(table);
    EXPECT_EQ(grid()->getRowCount(), 10);

    table->setContentOffset(table->maxContainerOffset());
    EXPECT_EQ(grid()->getRowCount(), 20);  // the scroll callback itself, once
    grid()->scrollViewDidScroll(table);    // moved back off the end: nothing more
    EXPECT_EQ(grid()->getRowCount(), 20);
    EXPECT_FALSE(grid()->isBusy());
    // Adding ten rows moves the offset 170 per row away from the new end. That is why the second
    // callback, at the same offset, adds nothing.
    EXPECT_EQ(table->getContentOffset().y, table->maxContainerOffset().y - 170.f * 10);

    table->setContentOffset(table->maxContainerOffset());
    grid()->scrollViewDidScroll(table);
    // Four rows were left of the 24, so the last step adds 4 and not 10.
    EXPECT_EQ(grid()->getRowCount(), 24);  // 120 heroes in 24 rows
    EXPECT_EQ(grid()->getCardsMade(), 120);
}

TEST_F(HeroGrid, TheInventoryReplyRebuildsTheHeroTabsGridInPlace) {
    lobby()->changeContentLayerWithMenuIndex(3, -1);
    h.frames(2);
    engine::Layer* before = grid()->getInventoryLayer();
    ASSERT_NE(before, nullptr);
    // Parent and position are saved first, because the reload replaces the layer and before must
    // not be used after it.
    engine::Node* parent = before->getParent();
    const engine::Point at = before->getPosition();
    grid()->reloadInventory();
    ASSERT_NE(grid()->getInventoryLayer(), nullptr);
    EXPECT_EQ(grid()->getInventoryLayer()->getParent(), parent);
    EXPECT_EQ(grid()->getInventoryLayer()->getPosition(), at);
    EXPECT_EQ(grid()->getCardsMade(), 5);
    EXPECT_EQ(overlay(), 0);
}

}  // namespace
