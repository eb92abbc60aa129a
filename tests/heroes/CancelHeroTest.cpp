// The hub's hero selling screen: the price of one hero, ticking and unticking, the party refusal,
// the ten-hero limit, the sale (without a click) with its count label, and the sort cycle.

#include "engine/LabelAtlas.h"
#include "heroes/HeroKit.h"
#include "heroes/UI_CancelHero.h"
#include "heroes/UI_Hero.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// Sets up thirteen heroes, 1000 to 1011 plus the party hero 101, and opens the selling screen
// inside the hub. Ticks go through the screen's own callback, and the tests then read its total,
// its labels and the request it sends.
class CancelHeroKit : public HeroKit {
protected:
    void heroSetUp() override {
        uikit::putString(5191, "T5191");
        // Index 2 is the column of grade 3, so the archers at level 5 sell for 100 x 5 x 0.3 =
        // 150.
        uikit::putRow(TableMgr::getInstance()->m_mapLevelGold, 1)->nGold[2] = 100;
        std::vector<HeroSpec> heroes = manyHeroes(12);
        heroes.push_back({101, kKnight});
        setHeroes(heroes, {101});
        TableMgr::getInstance()->m_mapCreature.at(kMage)->nSalePrice = 70;
    }
    void TearDown() override {
        // Null when a test never called open(), as in the price test. Removal drops the lobby's
        // hold and release() drops the test's own, so both are needed.
        if (hub) {
            hub->removeFromParent();
            hub->release();
        }
        HeroKit::TearDown();
    }
    UI_CancelHero* open() {
        hub = UI_Hero::createHeroUI();
        lobby()->addChild(hub, 50);
        hub->createHeroSubContents(UI_Hero::kSellTag);
        h.frames(1);
        // Null if the hub put up another screen under tag 6, so callers assert on the result
        // before using it.
        return dynamic_cast<UI_CancelHero*>(hub->getChildByTag(6));
    }
    SpriteHeroCard* card(int seq) const {
        return InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq);
    }
    // The card's own flip, then its callback (cards below the visible rows cannot be tapped).
    void tick(UI_CancelHero* s, int seq) {
        SpriteHeroCard* c = card(seq);
        ASSERT_NE(c, nullptr) << seq;
        // The wanted state is read before the flip. The limit below holds only for ticking on, so
        // a ticked card can still be unticked at ten.
        const bool on = !c->getToggleState();
        if (on && gd()->getToggleInvenCreatureSize() >= 10) return;  // the card refuses by itself
        // The flip comes before the callback, as on a real tap. The screen may then turn the card
        // back, which is how the party hero ends up unticked.
        c->setToggleImage(on);
        s->clickinventorySellCard(c);
        h.frames(1);
    }
    UI_Hero* hub = nullptr;
};

struct PriceCase {
    const char* name;
    int salePrice, grade, level, gold;
};

// The price needs no open screen. A sale price wins over everything; otherwise grade and level
// decide, as in 100 x 20 x 0.3 = 600 for grade 3 at level 20. Grades 0 and 11 give 0.
TEST_F(CancelHeroKit, PriceOfOneHero) {
    const PriceCase cases[] = {
        {"SalePrice", 500, 3, 20, 500},
        {"GradeElevenSellsForNothing", 0, 11, 20, 0},
        {"LevelOneRowTimesLevel", 0, 3, 20, 600},
        {"Truncated", 0, 3, 7, 210},
        {"GradeZero", 0, 0, 20, 0},
    };
    // All cases rewrite this one live row, so each must set both the sale price and the grade.
    TB_CREATURE* row = TableMgr::getInstance()->m_mapCreature.at(kArcher);
    for (const PriceCase& c : cases) {
        row->nSalePrice = c.salePrice;
        row->nGrade = c.grade;
        stInvenCharacterInfo hero;
        hero.nTableID = kArcher;
        hero.nLevel = c.level;
        EXPECT_EQ(UI_CancelHero::getSellgold(&hero), c.gold) << c.name;
    }
    stInvenCharacterInfo unknown;
    unknown.nTableID = 777;
    EXPECT_EQ(UI_CancelHero::getSellgold(&unknown), 0);
    EXPECT_EQ(UI_CancelHero::getSellgold(nullptr), 0);
}

TEST_F(CancelHeroKit, TickUntickAndThePartyRefusal) {
    UI_CancelHero* s = open();
    ASSERT_NE(s, nullptr);
    tick(s, 1001);  // a mage: sale price 70
    EXPECT_EQ(s->getTotalGold(), 70);
    EXPECT_EQ(s->getGoldLabel()->getString(), "70");
    tick(s, 1000);  // an archer at level 5: 100 x 5 x 0.3
    EXPECT_EQ(s->getTotalGold(), 220);
    tick(s, 1000);
    EXPECT_EQ(s->getTotalGold(), 70);
    EXPECT_FALSE(card(1000)->getToggleState());
    tick(s, 101);  // the leader
    EXPECT_TRUE(shows("T5191"));
    EXPECT_FALSE(card(101)->getToggleState());
    EXPECT_EQ(gd()->findToggleInvenCreature(101), 0);
    EXPECT_EQ(s->getTotalGold(), 70);
    EXPECT_EQ(s->getGoldLabel()->getString(), "70");
}

TEST_F(CancelHeroKit, AnEleventhTickIsRefused) {
    UI_CancelHero* s = open();
    ASSERT_NE(s, nullptr);
    int total = 0;
    for (int seq = 1000; seq < 1010; ++seq) {
        tick(s, seq);
        // Even numbers are archers at 150 and odd ones mages at 70, so ten ticks make 5 x 150 + 5
        // x 70 = 1100.
        total += seq % 2 ? 70 : 150;
    }
    EXPECT_EQ(s->getTotalGold(), total);
    tick(s, 1010);
    EXPECT_FALSE(card(1010)->getToggleState());
    EXPECT_EQ(s->getTotalGold(), total);
}

TEST_F(CancelHeroKit, SaleSendsTheTickedAndResetsTheLabels) {
    UI_CancelHero* s = open();
    ASSERT_NE(s, nullptr);
    // 13 heroes: the label starts at 13 - 1 over the slots.
    EXPECT_EQ(s->getCountLabel()->getString(), "12/50");
    tick(s, 1000);
    tick(s, 1003);
    // Counted after the ticks, so that only a sound from the sale itself could change the number.
    const int clicks = uikit::countCalls("playEffect", "sound/fx_20.ogg");
    s->clickSellBtn(nullptr);
    ASSERT_TRUE(replyOf("cardsell"));
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_20.ogg"), clicks);  // the sale plays no click
    EXPECT_EQ(sellIds(lastBody("cardsell")), "1000,1003");
    EXPECT_EQ(s->getTotalGold(), 0);
    EXPECT_EQ(s->getGoldLabel()->getString(), "0");
    EXPECT_EQ(s->getCountLabel()->getString(), "10/50");  // heroes - 2 - 1
    EXPECT_FALSE(card(1000)->getToggleState());
    // The first reply stays stored under the same tag, so only a new serial shows that the second
    // one has come.
    const uint64_t first = HttpMgr::getInstance()->getTagReply("cardsell").serial;
    s->clickSellBtn(nullptr);
    ASSERT_TRUE(stepUntil([&] {
        const HttpMgr::TagReply r = HttpMgr::getInstance()->getTagReply("cardsell");
        return r.serial != first && r.arrived;
    }));
    EXPECT_EQ(server.count("cardsell"), 2u);
    // With nothing ticked the request still goes out, and its id field is present but empty.
    EXPECT_EQ(sellIds(lastBody("cardsell")), "");
    EXPECT_NE(lastBody("cardsell").find("\"sellcardid\""), std::string::npos);
}

TEST_F(CancelHeroKit, CountLabelOfZeroReadsHeroesMinusOne) {
    UI_CancelHero* s = open();
    ASSERT_NE(s, nullptr);
    // Zero is not shown as a count: it makes the label work out 13 - 1 itself. Other values are
    // shown as given.
    s->updateInventorySizeFont(0);
    EXPECT_EQ(s->getCountLabel()->getString(), "12/50");
    s->updateInventorySizeFont(5);
    EXPECT_EQ(s->getCountLabel()->getString(), "5/50");
}

TEST_F(CancelHeroKit, SortCycleWrapsAndSortsTheInventory) {
    UI_CancelHero* s = open();
    ASSERT_NE(s, nullptr);
    for (int step = 1; step <= 5; ++step) {
        s->clickSortMenuBtn(nullptr);
        // Five sorts, starting from 0: the presses give 1, 2, 3, 4 and then 0 again.
        EXPECT_EQ(s->getSort(), step % 5);
    }
    // The level sort puts the highest level first and the grid follows.
    gd()->getCreatureDataInventorybySequenceID(1007)->nLevel = 29;
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(3);
    s->clickSortBtn(item);
    h.frames(1);
    std::vector<int> order;
    // The party hero is left out, so the check does not depend on where the sort places it.
    for (int i = 0; i < gd()->getCreatureDataInventorySize(); ++i)
        if (gd()->getCreatureDataInventory(i)->nSequenceID != 101)
            order.push_back(gd()->getCreatureDataInventory(i)->nSequenceID);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], 1007);
    // The grid was rebuilt in the new order.
    ASSERT_NE(card(1007), nullptr);
    // Card tags rise along the grid, so the smaller tag is the earlier place.
    EXPECT_LT(card(1007)->getTag(), card(1000)->getTag());
    EXPECT_EQ(s->getSort(), 0);
}

}  // namespace
