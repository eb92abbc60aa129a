// The enchant screen before the reply: each mode's material grid, the checks of the action buttons
// in their order, the rate and cost shown, the high-grade warning, the special pick's refusal, and
// the requests with their analytics events.

#include "core/Common.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "heroes/EnchantKit.h"

namespace {

using namespace herokit;

class EnchantGrid : public EnchantKit {
protected:
    void enchantSetUp() override {
        // The mage gets the base's grade 3, so hero 204 is kept out of the compose list by its
        // level 29 alone. In the same way 205 falls short by its enchant 4 and 206 by its grade 6,
        // which gives each compose condition a hero of its own.
        TableMgr::getInstance()->m_mapCreature.at(kMage)->nGrade = 3;
        setHeroes({{101, kKnight, 30, 5},
                   {201, kKnight, 30, 5},
                   {202, kKnight2, 30, 5},
                   {203, kKnight, 30, 5},
                   {204, kMage, 29, 5},
                   {205, kArcher, 30, 4},
                   {206, kDragon, 30, 5, 6},
                   {207, kKnight, 30, 5}},
                  {101});
        // The flag is set on the record that setHeroes has just made, so this has to follow it.
        hero(207)->bUse = true;  // in the Ext3 team
    }
};

TEST_F(EnchantGrid, EachModeListsItsMaterials) {
    // With base 201, strengthen drops the base itself, 101 in the party and 207 in use. Compose
    // also drops 204, 205 and 206, and special keeps just 203, since 202 is a different creature.
    // With the unknown base 999, compose and special list everyone, even 101 and 207, while
    // strengthen still drops those two and now lists 201 as well.
    const struct {
        const char* name;
        int base, mode;
        // Being a set, this checks which heroes are listed, not their order in the grid.
        std::set<int> listed;
    } cases[] = {
        {"StrengthenAnyFreeHero", 201, eENCHANT_TYPE_STRENGTHEN, {202, 203, 204, 205, 206}},
        {"ComposeSameGradeGrown", 201, eENCHANT_TYPE_COMPOSE, {202, 203}},
        {"SpecialSameCreature", 201, eENCHANT_TYPE_SPECIAL, {203}},
        {"ComposeWithoutBaseListsAll", 999, eENCHANT_TYPE_COMPOSE, {101, 201, 202, 203, 204, 205, 206, 207}},
        {"SpecialWithoutBaseListsAll", 999, eENCHANT_TYPE_SPECIAL, {101, 201, 202, 203, 204, 205, 206, 207}},
        {"StrengthenWithoutBaseStillFilters", 999, eENCHANT_TYPE_STRENGTHEN, {201, 202, 203, 204, 205, 206}},
    };
    for (const auto& c : cases) {
        UI_Enchant* s = open(c.base, c.mode);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(gridHeroes(), c.listed) << c.name;
        // The requested base is kept in the game data even when no hero has that number, as with
        // 999.
        EXPECT_EQ(gd()->m_nArgHeroSeq, c.base) << c.name;
    }
    // A mode outside 0..2 still gives a screen, with nothing on it.
    UI_Enchant* empty = open(201, 7);
    // The screen itself exists, but code that opens it with an unknown mode must expect a null
    // panel.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getPanel(), nullptr);
}

class EnchantChecks : public EnchantKit {
protected:
    void enchantSetUp() override {
        // Hero 202 serves as the material for strengthen and special. Compose wants a material at
        // level 30 and enchant 5, which is what 203 is there for.
        setHeroes({{101, kKnight}, {201, kKnight, 30, 0}, {202, kKnight, 5, 0}, {203, kKnight, 30, 5}},
                  {101});
    }
};

TEST_F(EnchantChecks, ActionButtonsCheckInOrder) {
    // Gold rows give 100 k + 3 for a grade-3 base reaching enchant k; k = 11 has no row (cost 0).
    const struct {
        const char* name;
        // `goldOffset` is added to the exact cost: 0 means just enough gold and -1 means one
        // short.
        int mode, level, enchant, goldOffset;
        const char* result;  // a refusal text, or "confirm"
    } cases[] = {
        {"StrengthenAtFourWithExactGold", eENCHANT_TYPE_STRENGTHEN, 30, 4, 0, "confirm"},
        {"StrengthenOneGoldShort", eENCHANT_TYPE_STRENGTHEN, 30, 4, -1, "T5252"},
        {"StrengthenAtFiveAfterTheGold", eENCHANT_TYPE_STRENGTHEN, 30, 5, 0, "T5253"},
        {"StrengthenAtFiveGoldFirst", eENCHANT_TYPE_STRENGTHEN, 30, 5, -1, "T5252"},
        {"ComposeAtThirtyAndFive", eENCHANT_TYPE_COMPOSE, 30, 5, -100000, "confirm"},
        {"ComposeLevelBeforeEnchant", eENCHANT_TYPE_COMPOSE, 29, 4, 0, "T5021"},
        {"ComposeEnchantFour", eENCHANT_TYPE_COMPOSE, 30, 4, 0, "T5022"},
        {"SpecialAtFive", eENCHANT_TYPE_SPECIAL, 30, 5, 0, "confirm"},
        {"SpecialAtNine", eENCHANT_TYPE_SPECIAL, 30, 9, 0, "confirm"},
        {"SpecialOneGoldShort", eENCHANT_TYPE_SPECIAL, 30, 5, -1, "T5252"},
        {"SpecialAtFour", eENCHANT_TYPE_SPECIAL, 30, 4, 0, "T5261"},
        {"SpecialAtTenNoCostRow", eENCHANT_TYPE_SPECIAL, 30, 10, -1000, "T5262"},
    };
    // Take strengthen at enchant 5 with offset -1: the gold is short and the enchant is at its
    // limit, yet the gold text T5252 appears, so gold is checked first. Compose at level 29 and
    // enchant 4 likewise fails twice and reports the level, T5021. Compose with an offset of
    // -100000 still reaches the confirmation, because it has no gold cost.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stInvenCharacterInfo* base = hero(201);
        // The base is changed before the screen opens, so that the list, the cost and the checks
        // work from the same values.
        base->nLevel = c.level;
        base->nEnchant = c.enchant;
        // Enchant 4 gives 100 * 5 + 3 = 503, so an offset of -1 leaves 502 gold. Enchant 10 would
        // need row 11, so the cost is 0; the gold is then clamped from -1000 to 0, which still
        // covers it, and the refusal comes from the enchant limit instead.
        const int cost = c.enchant + 1 <= 10 ? 100 * (c.enchant + 1) + 3 : 0;
        gd()->m_nGold = std::max(0, cost + c.goldOffset);
        UI_Enchant* s = open(201, c.mode);
        ASSERT_NE(s, nullptr);
        const int material = c.mode == eENCHANT_TYPE_COMPOSE ? 203 : 202;
        s->clickInventory(card(material));
        EXPECT_EQ(s->getMaterialSequence(), material);
        EXPECT_EQ(s->getCost(), c.mode == eENCHANT_TYPE_COMPOSE ? 0 : cost);
        press(s);
        h.frames(1);
        if (std::string(c.result) == "confirm") {
            EXPECT_NE(s->getPopupOkItem(), nullptr);
            EXPECT_NE(s->getPopupCancelItem(), nullptr);
        } else {
            EXPECT_TRUE(shows(c.result));
            EXPECT_EQ(s->getPopupOkItem(), nullptr);
        }
    }
    // No confirmation was accepted in any case, so pressing the action button alone must not have
    // sent a request of any kind.
    EXPECT_EQ(server.count("enchant") + server.count("growthspecial") + server.count("specialenchant"), 0u);
}

TEST_F(EnchantChecks, NoMaterialShowsNothingAndClosesAnOpenPopup) {
    gd()->m_nGold = 0;
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    press(s);  // no cost shown: the gold check passes, then nothing
    h.frames(1);
    EXPECT_FALSE(shows("T5252"));
    EXPECT_EQ(s->getPopupOkItem(), nullptr);
    gd()->m_nGold = 5000;
    s->clickInventory(card(202));
    press(s);
    ASSERT_NE(s->getPopupOkItem(), nullptr);
    // The cancel button is passed as the sender, and closing this way leaves the material chosen.
    // Closing a result, by contrast, ends with no material.
    s->clickBtnCloseOnPopup(s->getPopupCancelItem());
    EXPECT_EQ(s->getPopupLayer(), nullptr);
    EXPECT_EQ(s->getMaterialSequence(), 202);  // the cancel keeps the pick
}

class EnchantLabels : public EnchantKit {
protected:
    void enchantSetUp() override {
        TableMgr* tables = TableMgr::getInstance();
        // The materials differ in grade: the mage's 2 has a rate column, while the archer's 11
        // lies outside the table. The base stays a grade-3 knight.
        tables->m_mapCreature.at(kMage)->nGrade = 2;
        tables->m_mapCreature.at(kArcher)->nGrade = 11;
        setHeroes({{101, kKnight}, {201, kKnight, 30, 2}, {202, kMage, 5, 0, 2}, {203, kArcher, 5, 0, 11}},
                  {101});
        hero(201)->nEnchantPoint = 7;
    }
};

TEST_F(EnchantLabels, RateAndCostOfTheWorkedCaseAndAGradeWithoutColumn) {
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPointLabel()->getString(), "(+7%)");
    // A grade-11 material has no column: the labels stay as they were.
    s->clickInventory(card(203));
    EXPECT_EQ(s->getRateLabel()->getString(), "");
    EXPECT_EQ(s->getCost(), 0);
    // Base grade 3, material grade 2: rate row 3 at index 1; base enchant 2: gold row 3 at index 2.
    s->clickInventory(card(202));
    EXPECT_EQ(s->getRateLabel()->getString(), "20%");
    EXPECT_EQ(s->getSecondRateLabel()->getString(), "2%");
    EXPECT_EQ(s->getCostNumber()->getString(), "303");
    EXPECT_EQ(s->getCost(), 303);
    EXPECT_EQ(s->getMaterialSlot()->getChildren().size(), 1u);
    EXPECT_EQ(s->getChosenCard(), card(202));
    // Sorting takes the mark away; the slot and the action still use the material.
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(3);
    s->callbackBtnSort(nullptr);
    ASSERT_NE(s->getSortPopup(), nullptr);
    s->callbackBtnDetailSort(item);
    h.frames(1);
    EXPECT_EQ(s->getSortPopup(), nullptr);
    EXPECT_EQ(gd()->m_nHeroSortType, 3);
    // The screen keeps the pick in two ways: as a card in the grid, which is lost when the grid is
    // rebuilt, and as a sequence number, which stays. Actions must go by the number.
    EXPECT_EQ(s->getChosenCard(), nullptr);
    EXPECT_EQ(s->getMaterialSequence(), 202);
    EXPECT_EQ(s->getMaterialSlot()->getChildren().size(), 1u);
    press(s);
    EXPECT_NE(s->getPopupOkItem(), nullptr);
    // A pick after the grid was rebuilt under the chosen card finds the new card.
    s->clickInventory(card(202));
    // This rebuilds the grid, so card(202) on the next line has to be looked up again; a card
    // pointer kept from before would no longer belong to the grid.
    s->callbackBtnUpDown(nullptr);
    s->clickInventory(card(202));
    EXPECT_EQ(s->getChosenCard(), card(202));
}

class EnchantSend : public EnchantKit {
protected:
    void enchantSetUp() override {
        // Grade 5 is what brings up the extra warning, so the dragon is the one material here that
        // triggers it. The mage in the next test goes straight from the confirmation to the
        // request.
        TableMgr::getInstance()->m_mapCreature.at(kDragon)->nGrade = 5;
        setHeroes({{101, kKnight},
                   {201, kKnight, 30, 2},
                   {202, kMage, 5, 0},
                   {203, kDragon, 5, 0, 5},
                   {204, kKnight, 30, 6},
                   {205, kKnight, 30, 5}},
                  {101});
    }
};

TEST_F(EnchantSend, AGradeFiveMaterialWarnsAndOnlyItsOkSends) {
    // The accepted request asks for the heroes again, so the inventory reply has to be in place
    // before anything is sent.
    serveInventory();
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    s->clickInventory(card(203));
    press(s);
    confirm(s);
    h.frames(1);
    CustomPopup* warning = messageBox(s);
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(shows("T5214"));
    // The confirmation stays open beneath the warning with its OK disabled, so a second tap there
    // can't send past the question.
    EXPECT_FALSE(s->getPopupOkItem()->isEnabled());
    h.tapNode(warning->getCancelItem());  // closes the confirmation too; the pick stays
    h.frames(1);
    EXPECT_EQ(s->getPopupLayer(), nullptr);
    EXPECT_EQ(s->getMaterialSequence(), 203);
    EXPECT_FALSE(s->isWaiting());
    press(s);
    confirm(s);
    h.frames(1);
    warning = messageBox(s);
    ASSERT_NE(warning, nullptr);
    h.tapNode(warning->getOkItem());
    ASSERT_TRUE(replyOf("enchant"));
    // One request in total shows that the cancelled first round sent nothing.
    EXPECT_EQ(server.count("enchant"), 1u);
    EXPECT_TRUE(bodyHas(lastBody("enchant"), "\"maincard\": 201|\"subcard\": 203")) << lastBody("enchant");
}

TEST_F(EnchantSend, EachModeSendsItsRequestAndEvent) {
    serveInventory();
    // The gem count travels in the compose request alone, and 77 is easy to find in its body.
    gd()->m_nGem = 77;
    // Compose and special use the same pair, 204 at enchant 6 and 205 at 5, which meets the
    // conditions of both.
    const struct {
        int mode, base, material;
        const char* tag;
        const char* body;
        const char* event;
    } cases[] = {
        {eENCHANT_TYPE_STRENGTHEN, 201, 202, "enchant", "\"maincard\": 201|\"subcard\": 202", "EnchantHero"},
        {eENCHANT_TYPE_COMPOSE, 204, 205, "growthspecial",
         "\"maincardid1\": 204|\"maincardid2\": 205|\"gem\": 77", "UpgradeHero"},
        {eENCHANT_TYPE_SPECIAL, 204, 205, "specialenchant", "\"maincard\": 204|\"subcard\": 205",
         "EvolutionHero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        gd()->m_nGold = 5000;  // the replies before took it away
        UI_Enchant* s = open(c.base, c.mode);
        ASSERT_NE(s, nullptr);
        s->clickInventory(card(c.material));
        press(s);
        ASSERT_NE(s->getPopupOkItem(), nullptr);
        h.tapNode(s->getPopupOkItem());  // the confirmation takes touches over its dimming layer
        h.frames(1);
        // Once sent, the pick, its mark and the slot are cleared and both buttons are disabled, so
        // the same material can't be sent twice. The body checked below still names the material,
        // so it must be taken before the pick is cleared.
        EXPECT_TRUE(s->isWaiting());
        EXPECT_EQ(s->getMaterialSequence(), 0);
        EXPECT_EQ(s->getChosenCard(), nullptr);
        EXPECT_EQ(s->getMaterialSlot()->getChildren().size(), 0u);
        EXPECT_FALSE(s->getPopupOkItem()->isEnabled());
        EXPECT_FALSE(s->getPopupCancelItem()->isEnabled());
        ASSERT_TRUE(replyOf(c.tag));
        EXPECT_TRUE(bodyHas(lastBody(c.tag), c.body)) << lastBody(c.tag);
        // The event names differ between the modes, so the count is 1 in each pass even though the
        // calls add up over the loop.
        EXPECT_EQ(javaCalls("adbrixretention", c.event), 1);
        // The follow-up traffic has to finish before the next pass, or a late reply could act on
        // the newly opened screen.
        ASSERT_TRUE(settle());
        h.frames(2);
    }
}

TEST_F(EnchantSend, ASpecialPickOfAnotherCreatureIsRefused) {
    UI_Enchant* s = open(204, eENCHANT_TYPE_SPECIAL);
    ASSERT_NE(s, nullptr);
    // The special grid lists knights for this base, so the mage has no card to tap there. One is
    // built by hand to reach the check inside clickInventory itself.
    SpriteHeroCard* other = SpriteHeroCard::createHerocard(hero(202), false, nullptr, nullptr);
    s->clickInventory(other);
    h.frames(1);
    EXPECT_TRUE(shows("T5260"));
    EXPECT_EQ(s->getMaterialSlot()->getChildren().size(), 0u);
    EXPECT_EQ(s->getCost(), 0);
    s->clickInventory(card(205));
    EXPECT_EQ(s->getMaterialSlot()->getChildren().size(), 1u);
    // The base stands at enchant 6, so the cost is that of reaching 7: 703.
    EXPECT_EQ(s->getCost(), 100 * 7 + 3);
}

}  // namespace
