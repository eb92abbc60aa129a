// The hub's level-up and two-card growth screens: their formulas as tables, the refusals, the
// material limit, the level-up bar and choice marks, the confirmations and the requests they send.

#include "core/Common.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "heroes/HeroKit.h"
#include "heroes/HeroUiKit.h"
#include "heroes/UIEvolution.h"
#include "heroes/UIUpgrade.h"
#include "heroes/UI_Hero.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// The fixture registers texts under their ids, so a test recognises a popup by its "T" number, and
// sets up growth rows, gold prices and heroes. open() then mounts the hub on one growth page, the
// tests click its handlers directly, and refusedWith() reads and clears each refusal. The tests
// rely on the roster: 1000 to 1007 come from manyHeroes at level 5, 101 is the party, and 102 to
// 104 are at level 30.
class GrowthKit : public HeroKit {
protected:
    void heroSetUp() override {
        for (int t : {5215, 5216, 5217, 5218, 5219, 5220, 5422, 5423, 5424, 5425, 5426, 5427, 5428})
            uikit::putString(t, ("T" + std::to_string(t)).c_str());
        TableMgr* tables = TableMgr::getInstance();
        // kKnight is left out on purpose: hero 101 is of that kind, which lets a test click a card
        // without the growth flag.
        for (int id : {kMage, kArcher, kKnight2}) tables->m_mapCreature.at(id)->bUpgradable = true;
        // Grade 1 heroes read the fixture's TB_EXP column 0 (level x 100).
        tables->m_mapCreature.at(kMage)->nGrade = 1;
        tables->m_mapCreature.at(kArcher)->nGrade = 1;
        // nGold[0] is the grade 1 column. Level 5 prices the level-up tests (10 each) and level 30
        // the two-card growth (400). Level 6 gets no row, which the gold formula test uses.
        uikit::putRow(tables->m_mapLevelGold, 5)->nGold[0] = 10;
        uikit::putRow(tables->m_mapLevelGold, 30)->nGold[0] = 400;
        std::vector<HeroSpec> heroes = manyHeroes(8);
        heroes.push_back({101, kKnight});
        // 102 and 103 are the same creature at the same level, so they can pair in the two-card
        // growth. 104 differs from them in its creature alone.
        heroes.push_back({102, kArcher, 30});
        heroes.push_back({103, kArcher, 30});
        heroes.push_back({104, kMage, 30});
        setHeroes(heroes, {101});
    }
    void TearDown() override {
        // hub stays null in a test that never calls open(). Otherwise the fixture holds its own
        // reference besides the parent's, so the node is detached first and then released, before
        // the base class takes the lobby down.
        if (hub) {
            hub->removeFromParent();
            hub->release();
        }
        HeroKit::TearDown();
    }
    template <class S>
    S* open(int page, int tag) {
        // This overwrites hub without releasing an earlier one, so a test that opens twice must
        // detach, release and null it first. The result is null when the child under the tag is
        // missing or of another type, hence the ASSERT_NE after the calls.
        hub = UI_Hero::createHeroUI();
        lobby()->addChild(hub, 50);
        hub->createHeroSubContents(page);
        h.frames(1);
        return dynamic_cast<S*>(hub->getChildByTag(tag));
    }
    SpriteHeroCard* card(int seq) const {
        // Looks the card up in the current grid at each call. A sort builds new cards, so a
        // pointer kept from before it must not be used again.
        return InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq);
    }
    CustomPopup* messageBox(engine::Node* on) const {
        return on ? dynamic_cast<CustomPopup*>(on->getChildByTag(CustomPopup::kTag)) : nullptr;
    }
    // Whether `text` shows, and the popup closed for the next step.
    bool refusedWith(engine::Node* screen, const std::string& text) {
        // The frame lets the popup appear before the text is read, and the text is read before the
        // box goes. A box left open would still be found by messageBox() in the next step.
        h.frames(1);
        const bool shown = shows(text);
        if (CustomPopup* box = messageBox(screen)) box->removeFromParent();
        h.frames(1);
        return shown;
    }
    UI_Hero* hub = nullptr;
};

struct ExpCase {
    const char* name;
    // fixed goes into the creature row's nUnknown43 and given is the experience expFormula must
    // return.
    int fixed, level, exp, grade, given;
};

TEST_F(GrowthKit, LevelUpFormulas) {
    // A non-zero fixed value wins over the hero's own 1000. Without one, level 30 turns 1000 into
    // 1200, while level 5 gives its 300 unchanged. A level 1 hero with no experience takes 100
    // from the grade 1 column, and grade 11 has no column to read, so it gives 0.
    const ExpCase exps[] = {
        {"FixedValue", 77, 30, 1000, 1, 77},   {"AtLevel30", 0, 30, 1000, 1, 1200},
        {"AboveLevel1", 0, 5, 300, 1, 300},    {"Level1ByGrade", 0, 1, 0, 1, 100},
        {"Level1GradeEleven", 0, 1, 0, 11, 0},
    };
    // This is the shared table row, not a copy, so what a case writes stays there for the code
    // after the loop.
    TB_CREATURE* row = TableMgr::getInstance()->m_mapCreature.at(kArcher);
    for (const ExpCase& c : exps) {
        row->nUnknown43 = c.fixed;
        row->nGrade = c.grade;
        stInvenCharacterInfo hero;
        hero.nTableID = kArcher;
        hero.nLevel = c.level;
        hero.nExp = c.exp;
        EXPECT_EQ(UIUpgrade::expFormula(&hero, row), c.given) << c.name;
    }
    // The last case left grade 11 behind. The gold checks below expect the grade 1 column, so the
    // row is put back first.
    row->nUnknown43 = 0;
    row->nGrade = 1;
    stInvenCharacterInfo hero;
    hero.nTableID = kArcher;
    hero.nLevel = 5;
    EXPECT_EQ(UIUpgrade::upgradeGoldFormula(&hero), 10);
    hero.nLevel = 6;
    EXPECT_EQ(UIUpgrade::upgradeGoldFormula(&hero), 0);  // no row
    // gradeIndex counts from 0, so 0 is the grade 1 column and 10 is past the last one. Climbs: 0
    // + 250 lies between 200 and 300, which is level 3. With nothing added the level stays 5
    // although the experience is 0. A huge gain ends at level 30, and a grade index outside the
    // table gives 1 whatever the level was.
    const struct {
        const char* name;
        int level, exp, added, gradeIndex, after;
    } levels[] = {
        {"Climbs", 1, 0, 250, 0, 3},
        {"NothingAdded", 5, 0, 0, 0, 5},
        {"StopsAtTheTable", 1, 0, 1000000, 0, 30},
        {"AtLevel30", 30, 3000, 500, 0, 30},
        {"GradeOutside", 5, 0, 250, 10, 1},
    };
    for (const auto& c : levels) {
        hero.nLevel = c.level;
        hero.nExp = c.exp;
        EXPECT_EQ(UIUpgrade::lvFormula(&hero, c.added, c.gradeIndex), c.after) << c.name;
    }
}

// Walks one screen through a whole level-up, so the order matters: each step starts from the
// target, mode and materials the previous one left. The same card click means "choose as target"
// or "feed as material" depending on isTargetSelect().
TEST_F(GrowthKit, LevelUpRefusalsLimitAndRequest) {
    auto* s = open<UIUpgrade>(UI_Hero::kUpgradeTag, 7);
    ASSERT_NE(s, nullptr);
    s->clickUpgradeInventory(card(102));  // level 30
    EXPECT_TRUE(refusedWith(s, "T5218"));
    s->clickUpgradeInventory(card(101));  // no growth flag: ignored
    EXPECT_EQ(s->getTarget(), 0);
    s->clickUpgradeInventory(card(1000));
    EXPECT_EQ(s->getTarget(), 1000);
    EXPECT_EQ(s->getGainLabel(0)->getString(), "+0");
    EXPECT_EQ(s->getGainLabel(1)->getString(), "+0");  // nothing fed yet
    // Switches from choosing the target to feeding materials. From here on, clickUpgradeInventory
    // adds or removes materials.
    s->clickUpgradeHeroSelect(nullptr);
    EXPECT_FALSE(s->isTargetSelect());
    // A target alone is not enough: with no material the button answers with T5215.
    s->clickUpgrade(nullptr);
    EXPECT_TRUE(refusedWith(s, "T5215"));
    // The target cannot be fed to itself.
    s->clickUpgradeInventory(card(1000));
    EXPECT_TRUE(refusedWith(s, "T5219"));
    // As a target 101 was passed over silently, but as a material it gets a popup.
    s->clickUpgradeInventory(card(101));
    EXPECT_TRUE(refusedWith(s, "T5220"));
    // Six heroes are offered and five are kept, so the click on 1006 leaves the list as it was.
    // nExp is set before the click because the totals are worked out from the materials fed.
    for (int seq = 1001; seq <= 1006; ++seq) {
        gd()->getCreatureDataInventorybySequenceID(seq)->nExp = 200;
        s->clickUpgradeInventory(card(seq));
    }
    EXPECT_EQ(s->getMaterials(), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    // Five materials of 200 experience: 1000 reaches the level-10 threshold.
    EXPECT_EQ(s->getTotalExp(), 1000);
    EXPECT_EQ(s->getAfterLevel(), 10);
    const TB_CREATURE* archer = TableMgr::getInstance()->m_mapCreature.at(kArcher);
    // The expected values come from the same Common::caculate_HP, so this checks which levels the
    // labels use, not the formula: the current level 5 on the left, the difference between levels
    // 10 and 5 as the gain.
    EXPECT_EQ(s->getStatLabel(1)->getString(), std::to_string(Common::caculate_HP(archer, 5, false, 0)));
    EXPECT_EQ(s->getGainLabel(1)->getString(),
              "+" + std::to_string(Common::caculate_HP(archer, 10, false, 0) -
                                   Common::caculate_HP(archer, 5, false, 0)));
    // Label 0 stays at "+0" even with five levels gained, unlike the HP gain in label 1.
    EXPECT_EQ(s->getGainLabel(0)->getString(), "+0");
    // Five materials at the 10 gold of the level 5 row.
    EXPECT_EQ(s->getTotalGold(), 50);
    s->clickUpgradeInventory(card(1005));  // taken out again
    EXPECT_EQ(s->getMaterials().size(), 4u);
    // Four materials now cost 40, so 39 is one short and 40 is just enough: having exactly the
    // price is accepted.
    gd()->m_nGold = 39;
    s->clickUpgrade(nullptr);
    EXPECT_TRUE(refusedWith(s, "T5216"));
    gd()->m_nGold = 40;
    s->clickUpgrade(nullptr);
    h.frames(1);
    // The button opens a question first. The request is looked for after its OK item has been
    // tapped.
    CustomPopup* ask = messageBox(s);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(shows("T5217"));
    h.tapNode(ask->getOkItem());
    ASSERT_TRUE(replyOf("growthnormal"));
    EXPECT_TRUE(bodyHas(lastBody("growthnormal"), "\"maincardid\": 1000")) << lastBody("growthnormal");
    // Once the reply is in, the screen is back at its start: no target, no materials, and the next
    // click chooses a target.
    EXPECT_EQ(s->getTarget(), 0);
    EXPECT_TRUE(s->getMaterials().empty());
    EXPECT_TRUE(s->isTargetSelect());
}

// percent is what the bar shows and stops at 100, while label keeps the uncapped numbers.
struct GaugeCase {
    const char* name;
    int level, exp;
    std::vector<int> materialExp;  // fed by 1001, 1003, ... (level 5: their own experience)
    float percent;
    const char* label;
};

// The bar measures experience inside the target's current level. MaterialsAdd: 450 + 20 = 470,
// less the 400 where level 5 starts, is 70 of 100. FullAtMost: 450 + 120 = 570 gives 170 of 100,
// so the bar stops at 100 percent while the label reads "170/100".
TEST_F(GrowthKit, LevelUpBarFollowsTheGain) {
    // TB_EXP holds level x 100: level 5 spans 400..500, level 1 0..100.
    const GaugeCase cases[] = {
        {"HalfWay", 5, 450, {}, 50.f, "50/100"},
        {"MaterialsAdd", 5, 450, {20}, 70.f, "70/100"},
        {"FullAtMost", 5, 450, {20, 100}, 100.f, "170/100"},
        {"LevelOneFromZero", 1, 30, {}, 30.f, "30/100"},
    };
    auto* s = open<UIUpgrade>(UI_Hero::kUpgradeTag, 7);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getGauge(), nullptr);
    // The full width is read from the gauge itself, so the expected widths follow the picture's
    // size.
    const float full = s->getGauge()->getContentSize().width;
    ASSERT_GT(full, 0.f);
    EXPECT_FLOAT_EQ(s->getGauge()->getBarRect().size.width, 0.f);  // no target yet
    for (const GaugeCase& c : cases) {
        // Clears the choices of the previous case. Without it the click on 1000 would land in
        // feeding mode with a target already set.
        s->initUIData(false);
        stInvenCharacterInfo* target = gd()->getCreatureDataInventorybySequenceID(1000);
        // Level and experience are written before the click, since choosing the target is what
        // fills the bar.
        target->nLevel = c.level;
        target->nExp = c.exp;
        s->clickUpgradeInventory(card(1000));
        s->clickUpgradeHeroSelect(nullptr);
        int seq = 1001;
        for (int exp : c.materialExp) {
            gd()->getCreatureDataInventorybySequenceID(seq)->nExp = exp;
            s->clickUpgradeInventory(card(seq));
            seq += 2;
        }
        EXPECT_FLOAT_EQ(s->getGauge()->getPercentage(), c.percent) << c.name;
        EXPECT_FLOAT_EQ(s->getGauge()->getBarRect().size.width, full * c.percent / 100.f) << c.name;
        EXPECT_EQ(s->getGaugeLabel()->getString(), c.label) << c.name;
    }
    // A level whose need is 0 (equal rows) shows an empty bar.
    s->initUIData(false);
    // The last case left 1000 at level 1 with 30 experience, so both values are set again.
    gd()->getCreatureDataInventorybySequenceID(1000)->nLevel = 5;
    gd()->getCreatureDataInventorybySequenceID(1000)->nExp = 450;
    s->clickUpgradeInventory(card(1000));
    // Makes sure the bar is filled first, otherwise the zero checked below would prove nothing.
    ASSERT_GT(s->getGauge()->getPercentage(), 0.f);
    // Level 4 also ends at 400, so level 5 now spans 400 to 400 and needs 0. The percentage would
    // divide by that need. caculateExpAndGold() then recomputes the bar without a new click.
    TableMgr::getInstance()->m_mapExp.at(5)->nExp[0] = 400;
    s->caculateExpAndGold();
    EXPECT_FLOAT_EQ(s->getGauge()->getPercentage(), 0.f);
    EXPECT_FLOAT_EQ(s->getGauge()->getBarRect().size.width, 0.f);
    // No target: empty again.
    s->initUIData(false);
    EXPECT_FLOAT_EQ(s->getGauge()->getPercentage(), 0.f);
    EXPECT_EQ(s->getGaugeLabel()->getString(), "");
}

// Follows the mark through two targets, a material, a sort and a reset. Grid cards are looked up
// anew for each check, while shown is the one card above the grid, reused for whichever target is
// chosen.
TEST_F(GrowthKit, LevelUpChoiceMarkFollowsTheTarget) {
    auto* s = open<UIUpgrade>(UI_Hero::kUpgradeTag, 7);
    ASSERT_NE(s, nullptr);
    SpriteHeroCard* shown = s->getTargetCard();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getCharacterInfo(), nullptr);
    s->clickUpgradeInventory(card(1000));
    EXPECT_TRUE(heroui::hasChoiceMark(card(1000)));
    s->clickUpgradeInventory(card(1002));  // another target: the mark moves
    EXPECT_FALSE(heroui::hasChoiceMark(card(1000)));
    EXPECT_TRUE(heroui::hasChoiceMark(card(1002)));
    ASSERT_NE(shown->getCharacterInfo(), nullptr);
    EXPECT_EQ(shown->getCharacterInfo()->nSequenceID, 1002);
    // While the target can still be changed, the mark sits on the grid card alone. The card above
    // gets its own mark after the switch to feeding.
    EXPECT_FALSE(heroui::hasChoiceMark(shown));
    s->clickUpgradeHeroSelect(nullptr);
    EXPECT_TRUE(heroui::hasChoiceMark(shown));  // the chosen target above the grid
    s->clickUpgradeInventory(card(1001));
    EXPECT_TRUE(heroui::hasChoiceMark(card(1001)));
    // A sort rebuilds the grid: the marks come back on the new cards.
    s->clickSortMenuBtn(nullptr);
    EXPECT_TRUE(heroui::hasChoiceMark(card(1002)));
    EXPECT_TRUE(heroui::hasChoiceMark(card(1001)));
    EXPECT_FALSE(heroui::hasChoiceMark(card(1000)));
    // With a target set, cancel clears the choices and stays on the screen. With nothing chosen it
    // leads back to the hub's main page instead.
    s->clickCancel(nullptr);  // with a target: the reset
    EXPECT_FALSE(heroui::hasChoiceMark(card(1002)));
    EXPECT_FALSE(heroui::hasChoiceMark(card(1001)));
    EXPECT_EQ(shown->getCharacterInfo(), nullptr);
    EXPECT_FALSE(heroui::hasChoiceMark(shown));
}

TEST_F(GrowthKit, TwoCardGrowthCostAndRequirements) {
    TB_CREATURE row{};
    // The row carries nothing but a grade. Grade 1 costs the 400 of the level 30 gold row, while 0
    // and 11 fall outside the grade columns and cost 0.
    for (int grade : {0, 1, 11}) {
        row.nGrade = grade;
        EXPECT_EQ(UIEvolution::evolutionGoldFormula(&row), grade == 1 ? 400 : 0) << grade;
    }
    auto* s = open<UIEvolution>(UI_Hero::kSpecialTag, 8);
    ASSERT_NE(s, nullptr);
    // Slot 2 cannot be clicked while slot 1 is empty.
    s->clickSlotCard(s->getSlotCard(UIEvolution::kSlot2));
    EXPECT_TRUE(refusedWith(s, "T5426"));
    s->clickEvolutionInventory(card(1000));  // level 5
    EXPECT_TRUE(refusedWith(s, "T5428"));
    s->clickEvolutionInventory(card(101));
    EXPECT_TRUE(refusedWith(s, "T5425"));
    s->clickEvolutionInventory(card(102));
    EXPECT_EQ(s->getSlotSeq(UIEvolution::kSlot1), 102);
    // Each slot has its own text for a card that is already in it: T5423 for slot 1 here, T5424
    // for slot 2 further down.
    s->clickEvolutionInventory(card(102));
    EXPECT_TRUE(refusedWith(s, "T5423"));
    // Gives the mage a card kind unlike the archer's. As 104 is level 30, the kind is what is left
    // to refuse it.
    TableMgr::getInstance()->m_mapCreature.at(kMage)->nCardKind = 2;
    s->clickEvolutionInventory(card(104));  // another card kind
    EXPECT_TRUE(refusedWith(s, "T5427"));
    s->clickEvolutionInventory(card(103));
    EXPECT_EQ(s->getSlotSeq(UIEvolution::kSlot2), 103);
    EXPECT_EQ(s->getCost(), 400);
    s->clickEvolutionInventory(card(103));
    EXPECT_TRUE(refusedWith(s, "T5424"));
    // One gold below the cost of 400 is refused, and exactly 400 passes.
    gd()->m_nGold = 399;
    s->clickEvolution(nullptr);
    EXPECT_TRUE(refusedWith(s, "T5422"));
    gd()->m_nGold = 400;
    s->clickEvolution(nullptr);
    h.frames(1);
    CustomPopup* ask = messageBox(s);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(shows("T5217"));
    h.tapNode(ask->getOkItem());
    ASSERT_TRUE(replyOf("growthspecial"));
    // The slot order decides the ids: slot 1 is sent as maincardid1 and slot 2 as maincardid2.
    EXPECT_TRUE(bodyHas(lastBody("growthspecial"), "\"maincardid1\": 102|\"maincardid2\": 103|\"gem\": 0"))
        << lastBody("growthspecial");
    EXPECT_EQ(s->getSlotSeq(UIEvolution::kSlot1), 0);
    EXPECT_EQ(s->getSlotSeq(UIEvolution::kSlot2), 0);
}

TEST_F(GrowthKit, SortCyclesWrapAndReloadTheGrid) {
    for (int page : {UI_Hero::kUpgradeTag, UI_Hero::kSpecialTag}) {
        // open() replaces hub and TearDown() frees just the last one, so the first page's hub is
        // released here.
        if (hub) {
            hub->removeFromParent();
            hub->release();
            hub = nullptr;
        }
        // The two calls return different pointer types. Casting one to engine::Layer* gives the
        // conditional a common type.
        engine::Layer* screen = page == UI_Hero::kUpgradeTag
                                    ? static_cast<engine::Layer*>(open<UIUpgrade>(page, 7))
                                    : open<UIEvolution>(page, 8);
        ASSERT_NE(screen, nullptr) << page;
        auto* growth = dynamic_cast<UIEvolution*>(screen);
        // growth is null on the level-up page, so the slot and its mark are checked on the
        // two-card page alone.
        if (growth) growth->clickEvolutionInventory(card(102));  // slot 1, marked on the grid
        // There are five orders, 0 to 4, so the steps read 1, 2, 3, 4 and then 0. Ending at 0 also
        // gives the second page the same starting point, as the order is kept in the game data
        // too.
        for (int step = 1; step <= 5; ++step) {
            if (auto* u = dynamic_cast<UIUpgrade*>(screen)) {
                u->clickSortMenuBtn(nullptr);
                EXPECT_EQ(u->getSort(), step % 5) << page;
            } else if (auto* e = dynamic_cast<UIEvolution*>(screen)) {
                e->clickSortMenuBtn(nullptr);
                EXPECT_EQ(e->getSort(), step % 5) << page;
            }
            EXPECT_EQ(gd()->m_nHeroSortType, step % 5) << page;
            EXPECT_NE(card(1000), nullptr) << page;
            if (growth) {
                EXPECT_TRUE(heroui::hasChoiceMark(card(102))) << step;
            }
        }
    }
}

}  // namespace
