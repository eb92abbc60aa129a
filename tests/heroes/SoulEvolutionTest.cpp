// The soul-stone evolution screen: the stone kind of each class, the need shown and asked, the
// order of the checks, the gauges, the request that leaves at once, and the reply's new hero.

#include <algorithm>

#include "engine/LabelAtlas.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "heroes/HeroUiKit.h"
#include "heroes/ServedKit.h"
#include "heroes/UISoulEvolution.h"
#include "ui/widgets/CustomPopup.h"

namespace {

using namespace herokit;

// Opens the evolution screen for a chosen hero and checks what it shows, what its button answers
// and what a confirmed evolution sends. The hero's class gives the stone kind, and the need and
// cost are tested against the game data when the button is pressed. The button answers with a
// message box, and OK in the box for a hero that meets them all sends the request. The screen
// leaves without waiting, so the reply is handled after it has gone. The constant is the gold cost
// put into the evolution table.
constexpr int kCost = 500;

// Builds on the scripted server and adds a way to open the screen for one hero and to read the
// button's answer as plain text.
class EvolutionKit : public ServedHeroKit {
protected:
    // The formats keep their placeholders, so an answer shows the numbers the screen filled in.
    // Gold equals the cost and each stone kind holds 10, the knight's exact need, so hero 201 can
    // evolve unless a test lowers something.
    void heroSetUp() override {
        uikit::putString(5163, "T5163 %d");
        uikit::putString(5164, "T5164 %d %d");
        uikit::putString(5165, "T5165");
        uikit::putString(5166, "T5166 %d %d");
        TableMgr* tables = TableMgr::getInstance();
        tables->m_mapEvolution.at(3)->nGold = kCost;
        tables->m_mapCreature.at(kKnight2)->nClass = 6;
        // Blue needs 10 (knight, class 1), red 20 (mage, class 3).
        setHeroes({{101, kKnight}, {201, kKnight, 30, 5}, {202, kKnight2, 30, 5}, {203, kDragon, 30, 5, 6}},
                  {});
        gd()->m_nGold = kCost;
        for (int kind = 1; kind <= 4; ++kind) gd()->setSoulStone(kind, 10);
    }
    // The hero is handed over through the game data, so it is set before tab 32 is entered. Going
    // to tab 1 first makes a second open() in the same test build the screen again for the new
    // hero.
    UISoulEvolution* open(int seq) {
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        gd()->m_nArgEvolution = seq;
        lobby()->changeContentLayerWithMenuIndex(32, -1);
        h.frames(1);
        auto all = h.byType("UISoulEvolution");
        return all.empty() ? nullptr : dynamic_cast<UISoulEvolution*>(all.front());
    }
    // Searches all sprites shown, not just the screen's own, and matches any part of the texture's
    // path.
    bool showsPicture(const char* path) const {
        for (engine::Node* n : h.byType("Sprite")) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (s && s->getTexture() && s->getTexture()->getPath().find(path) != std::string::npos)
                return true;
        }
        return false;
    }
    // The text the evolution button answers with (the popup closed again).
    std::string answer(UISoulEvolution* s) {
        s->clickEvolutionBtn(s->getEvolutionItem());
        h.frames(1);
        CustomPopup* box = messageBox(s);
        // "none" means that no box opened, while "?" below means that a box opened without one of
        // the four known texts.
        if (!box) return "none";
        std::string text = "?";
        for (const char* t : {"T5163", "T5164", "T5165", "T5166"})
            for (engine::Node* n : h.byType("LabelTTF"))
                if (n->getDisplayText().rfind(t, 0) == 0) text = n->getDisplayText();
        // Removing the box answers neither yes nor no, so nothing is sent, and the next call
        // cannot read this text again.
        box->removeFromParent();
        h.frames(1);
        return text;
    }
};

TEST_F(EvolutionKit, EachClassHasItsStoneKind) {
    // The index is the class. Classes 0 and 6 have no stone kind, and the kinds take in two or
    // three classes each, for example 3, 4 and 5 for kind 2.
    const int kinds[11] = {0, 1, 1, 2, 2, 2, 0, 3, 3, 4, 4};
    for (int cls = 0; cls <= 10; ++cls) EXPECT_EQ(heroui::soulStoneKind(cls), kinds[cls]) << cls;
    UISoulEvolution* s = open(201);
    ASSERT_NE(s, nullptr);
    int costs = 0;
    // The comparison adds 1 for each number label that reads 500, so the sum of 1 shows that the
    // cost appears exactly once.
    for (engine::Node* n : s->getBackground()->getChildren())
        if (auto* label = dynamic_cast<engine::LabelAtlas*>(n)) costs += label->getString() == "500";
    EXPECT_EQ(costs, 1);
    EXPECT_TRUE(showsPicture(UISoulEvolution::g_szSoulstoneArrow[1]));
    EXPECT_TRUE(shows("10"));
    // Class 6 has no kind: no arrow, and a need of 200 nobody holds.
    s = open(202);
    ASSERT_NE(s, nullptr);
    // Tries all four arrows, since a class without a kind must not borrow another kind's picture.
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_FALSE(showsPicture(UISoulEvolution::g_szSoulstoneArrow[kind]));
    // The stock is 10 of each kind, so the need of 200 fails at the first check.
    EXPECT_EQ(answer(s), "T5163 200");
    // No evolution row for the grade: no cost, no arrow, and the button does nothing.
    s = open(203);
    ASSERT_NE(s, nullptr);
    for (engine::Node* n : s->getBackground()->getChildren())
        EXPECT_EQ(dynamic_cast<engine::LabelAtlas*>(n), nullptr);
    EXPECT_EQ(answer(s), "none");
}

// Early rows fail several checks at once, and the text shows which comes first. The first row
// lacks stones, gold, level and enchant, yet the answer speaks of stones; with 10 stones it moves
// on to gold.
TEST_F(EvolutionKit, StonesThenGoldThenEnchantAndLevel) {
    const struct {
        const char* name;
        int stones, gold, level, enchant;
        const char* text;
    } cases[] = {
        {"StonesFirst", 9, 0, 29, 4, "T5163 10"},
        {"GoldNext", 10, kCost - 1, 29, 4, "T5164 500 500"},
        {"LevelThirtyEnchantFour", 10, kCost, 30, 4, "T5165"},
        {"EnchantFiveLevelTwentyNine", 10, kCost, 29, 5, "T5165"},
        {"AllMet", 10, kCost, 30, 5, "T5166 10 500"},
    };
    UISoulEvolution* s = open(201);
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        // The values change under an open screen, so the button must read them at the press and
        // not keep those from when it was built.
        gd()->setSoulStone(1, c.stones);
        gd()->m_nGold = c.gold;
        stInvenCharacterInfo* hero = gd()->getCreatureDataInventorybySequenceID(201);
        hero->nLevel = c.level;
        hero->nEnchant = c.enchant;
        EXPECT_EQ(answer(s), c.text) << c.name;
    }
    // Even the row that meets all needs only asks. Without OK no request leaves.
    EXPECT_EQ(server.count("evolution"), 0u);
}

TEST_F(EvolutionKit, GaugesFillAtTwoHundredAndShowTheExactCount) {
    gd()->setSoulStone(1, 250);
    gd()->setSoulStone(2, 50);
    ASSERT_NE(open(201), nullptr);
    std::vector<float> pcts;
    for (engine::Node* n : h.byType("ProgressTimer"))
        pcts.push_back(dynamic_cast<engine::ProgressTimer*>(n)->getPercentage());
    // Sorted so that the test does not depend on the order in which the gauges are found.
    std::sort(pcts.begin(), pcts.end());
    // A gauge is the count out of 200: 10 gives 5, 50 gives 25, and 250 would give 125 but stops
    // at 100. The label still shows 250.
    EXPECT_EQ(pcts, (std::vector<float>{5.f, 5.f, 25.f, 100.f}));
    EXPECT_TRUE(shows("250 "));
}

TEST_F(EvolutionKit, OkSendsAndLeavesAtOnceAndTheReplyKeepsTheNewHero) {
    serveJson("evolution", R"({"returncode":1,"gold":[{"id":1,"count":0},{"id":12,"count":0}],)"
                           R"("evolution":{"id":400,"tableid":11,"level":1,"enchant":0}})");
    UISoulEvolution* s = open(201);
    ASSERT_NE(s, nullptr);
    s->clickEvolutionBtn(s->getEvolutionItem());
    h.frames(1);
    CustomPopup* ask = messageBox(s);
    ASSERT_NE(ask, nullptr);
    h.tapNode(ask->getOkItem());
    // Checked without running a frame or waiting for the server, so the change of tab must come
    // from the tap itself.
    EXPECT_EQ(lobby()->getCurrTab(), 3);  // before any reply
    ASSERT_TRUE(replyOf("evolution"));
    ASSERT_TRUE(settle());
    h.frames(5);
    // The request names the hero by its sequence number, 201, not by its table id.
    EXPECT_TRUE(bodyHas(lastBody("evolution"), "\"maincard\": 201")) << lastBody("evolution");
    const stInvenCharacterInfo* grown = gd()->getCreatureDataInventorybySequenceID(400);
    ASSERT_NE(grown, nullptr);
    // The grown hero arrives under a new number, 400, and with another table id, so it is looked
    // up by the number the reply gave.
    EXPECT_EQ(grown->nTableID, kMage);
    // Gold and stones began at exactly the price, 500 and 10, so both end at 0.
    EXPECT_EQ(gd()->m_nGold, 0);
    EXPECT_EQ(gd()->getSoulStone(1), 0);
}

}  // namespace
