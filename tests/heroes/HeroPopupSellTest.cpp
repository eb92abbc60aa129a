// The hero popup's sell path: the party refusal, the confirmation with name and price, the one-id
// sale, the lesson steps that ignore it, the clicks, and the price of one hero.

#include "heroes/HeroKit.h"
#include "ui/widgets/CustomPopup.h"

namespace {

using namespace herokit;

class SellPathKit : public HeroKit {
protected:
    void heroSetUp() override {
        // The sale texts are not among those of putTexts(). Text 5030 takes the hero's name and
        // the price, in that order.
        uikit::putString(5029, "T5029");
        uikit::putString(5030, "T5030 %s %d");
        // The gold column is the grade less one, so index 2 is the price of a grade 3 hero at
        // level 5, here 150.
        uikit::putRow(TableMgr::getInstance()->m_mapLevelGold, 5)->nGold[2] = 150;
    }
    HeroPopup* open(int seq) {
        // The popup gets no party callback, and the information type is enough because the tests
        // call clickOnSell() directly instead of tapping a button.
        HeroPopup* p = HeroPopup::Create_Popup(lobby(), gd()->getCreatureDataInventorybySequenceID(seq),
                                               nullptr, nullptr, ePOPUP_INFO);
        h.frames(1);
        return p;
    }
    CustomPopup* messageBox(engine::Node* on) const {
        return on ? dynamic_cast<CustomPopup*>(on->getChildByTag(CustomPopup::kTag)) : nullptr;
    }
};

TEST_F(SellPathKit, APartyMemberIsRefused) {
    HeroPopup* p = open(101);
    ASSERT_NE(p, nullptr);
    // Sound calls add up over the whole test, so the count is taken before the action and only the
    // difference is checked.
    const int clicks = uikit::countCalls("playEffect", "sound/fx_20.ogg");
    p->clickOnSell(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5029"));
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_20.ogg"), clicks + 1);
    EXPECT_EQ(popup(), p);
}

TEST_F(SellPathKit, ConfirmedSaleClosesThePopupAndSendsTheHeroAlone) {
    HeroPopup* p = open(103);
    ASSERT_NE(p, nullptr);
    p->clickOnSell(nullptr);
    h.frames(1);
    // The confirmation is a child of the hero popup, not of the lobby, so it is looked up on p and
    // must be fetched before p closes.
    CustomPopup* ask = messageBox(p);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(shows("T5030 Hero12 150"));
    // Asking alone sends nothing; the request goes out only after OK.
    EXPECT_EQ(server.count("cardsell"), 0u);
    h.tapNode(ask->getOkItem());
    h.frames(2);
    EXPECT_EQ(popup(), nullptr);
    ASSERT_TRUE(replyOf("cardsell"));
    EXPECT_EQ(server.count("cardsell"), 1u);
    EXPECT_EQ(sellIds(lastBody("cardsell")), "103");
}

TEST_F(SellPathKit, LessonStepsThreeAndFiveIgnoreSellAndCancel) {
    for (int step : {3, 5}) {
        gd()->m_nTutorialStep = step;
        HeroPopup* p = open(103);
        ASSERT_NE(p, nullptr);
        const int clicks = uikit::countCalls("playEffect", "sound/fx_20.ogg");
        p->clickOnSell(nullptr);
        p->clickCancelBtn(nullptr);
        h.frames(1);
        EXPECT_EQ(messageBox(p), nullptr) << step;
        EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_20.ogg"), clicks) << step;
        EXPECT_EQ(popup(), p) << step;
        // The ignored buttons leave the popup open, so it is removed by hand before the next step
        // opens its own.
        p->destroyHeroPopup();
        h.frames(1);
    }
    // The same cancel outside the lesson closes the popup and plays the click, which shows that
    // the step alone held it back above.
    gd()->m_nTutorialStep = 0;
    HeroPopup* p = open(103);
    const int clicks = uikit::countCalls("playEffect", "sound/fx_20.ogg");
    p->clickCancelBtn(nullptr);
    h.frames(1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_20.ogg"), clicks + 1);
}

struct GoldCase {
    const char* name;
    bool row;
    int salePrice, grade, level, gold;
};

// Lets the test framework print the case by its name instead of as raw bytes.
void PrintTo(const GoldCase& c, std::ostream* os) { *os << c.name; }

// A sale price in the creature row comes before the level gold, so 700 beats 150. Without one, the
// grade picks the column, and grades 0 and 11 lie outside it and give 0. A level or creature
// without a row also gives 0.
const GoldCase kGold[] = {
    {"SalePriceWins", true, 700, 3, 5, 700},
    {"LevelGoldAtTheGrade", true, 0, 3, 5, 150},
    {"GradeElevenSellsForNothing", true, 0, 11, 5, 0},
    {"GradeZeroSellsForNothing", true, 0, 0, 5, 0},
    {"NoLevelRow", true, 0, 3, 40, 0},
    {"NoCreatureRow", false, 0, 3, 5, 0},
};

class SellGoldTest : public SellPathKit, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(SellGoldTest, Price) {
    const GoldCase& c = GetParam();
    // The grade goes into the creature row and the hero record's own grade is left alone, so these
    // cases show that the price follows the table. The row has to exist, since at() throws
    // otherwise.
    TB_CREATURE* row = TableMgr::getInstance()->m_mapCreature.at(kArcher);
    row->nSalePrice = c.salePrice;
    row->nGrade = c.grade;
    stInvenCharacterInfo hero;
    // No creature row has id 777, which makes this the case of an unknown creature.
    hero.nTableID = c.row ? kArcher : 777;
    hero.nLevel = c.level;
    EXPECT_EQ(HeroPopup::getSellgold(&hero), c.gold);
    EXPECT_EQ(HeroPopup::getSellgold(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SellGoldTest, ::testing::ValuesIn(kGold),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
