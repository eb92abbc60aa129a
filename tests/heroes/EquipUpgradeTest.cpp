// The equipment enchant screen (tab 27): the preview of a material, the price, the material list of
// each mode, the refusals, the request of each mode and the result.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "heroes/ItemKit.h"
#include "heroes/UIEquipUpgrade.h"

namespace {

using itemkit::ItemSpec;
using itemkit::Reply;

// Opens the enchant screen on a listed item or on a hero's worn slot, chooses a material and
// checks what the screen shows, sends and does with the answer. Most tests call the screen's click
// methods directly: clickUpgradeBtn checks and asks, clickOkUpgradeBtn sends. An accepted enchant
// is followed by the updateitem and inventoryupdate refreshes, so the state they return must be
// served before sending. The game data and the two reply flags are shared with the tests, which
// change them to steer a case.
class EnchantScreen : public itemkit::ItemKit {
protected:
    void itemServerSetUp() override {
        // The handler holds its own copies of the shared pointers, so the flags outlive the
        // fixture if the handler does. They are read at each request, so a test can set them after
        // set-up; drop wins over refuse.
        server.on("enchantitem", [refuse = refuse, drop = drop](const vqtest::GameServer::Request&) {
            if (*drop) return Reply::drop();
            return Reply::json(*refuse ? R"({"returncode":-3})" : R"({"returncode":1,"gold":4000})");
        });
    }
    void itemSetUp() override {
        setItems({{501, itemkit::kSword, 2, 40},
                  {502, itemkit::kDagger},
                  {503, itemkit::kSpear},
                  {504, itemkit::kSword, 1},
                  {505, itemkit::kRing},
                  {506, itemkit::kMail}});
        wear(101, 1, itemkit::kSword, 4, 80);
    }
    // Mode 1 on a listed item, mode 2 on hero 101's slot.
    UIEquipUpgrade* openItem(int seq) {
        gd()->setUpgradeEquipInfo(gd()->getItemInvenDataWithSequenceID(seq), hero(101), 0);
        return openTab<UIEquipUpgrade>(27, "UIEquipUpgrade");
    }
    UIEquipUpgrade* openWorn(int slot) {
        // The null item is what makes the screen take its base from the hero's slot.
        gd()->setUpgradeEquipInfo(nullptr, hero(101), slot);
        return openTab<UIEquipUpgrade>(27, "UIEquipUpgrade");
    }
    static engine::MenuItemToggle* toggleOf(UIEquipUpgrade* s, int seq) {
        for (size_t i = 0; i < s->getRowCount(); ++i) {
            auto* t = screenkit::firstOf<engine::MenuItemToggle>(s->getRow(i));
            if (t && reinterpret_cast<intptr_t>(t->getUserData()) == seq) return t;
        }
        return nullptr;
    }
    // Keeps the row order, so comparing the result checks the order of the list as well as its
    // content.
    static std::vector<int> listed(UIEquipUpgrade* s) {
        std::vector<int> out;
        for (size_t i = 0; i < s->getRowCount(); ++i)
            if (auto* t = screenkit::firstOf<engine::MenuItemToggle>(s->getRow(i)))
                out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(t->getUserData())));
        return out;
    }
    // Works as a switch: calling it again for the chosen row unchooses it. A failed ASSERT returns
    // only from here, and the calling test goes on.
    void choose(UIEquipUpgrade* s, int seq) {
        engine::MenuItemToggle* t = toggleOf(s, seq);
        ASSERT_NE(t, nullptr) << seq;
        t->activate();
    }
    // A missing label and an invisible one both give "hidden", the word the preview table uses for
    // the maximum level.
    static std::string percent(UIEquipUpgrade* s) {
        auto* l = dynamic_cast<engine::LabelTTF*>(s->getGauge()->getChildByTag(UIEquipUpgrade::kPercentTag));
        return l && l->isVisible() ? l->getString() : "hidden";
    }
    static bool maxShown(UIEquipUpgrade* s) {
        return s->getGauge()->getChildByTag(UIEquipUpgrade::kMaxImageTag);
    }
    std::shared_ptr<std::atomic<bool>> refuse = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> drop = std::make_shared<std::atomic<bool>>(false);
};

// ---- The preview ----

struct PreviewCase {
    const char* name;
    int baseEnchant, baseExp;
    int material;  // 0: none chosen
    const char* level;
    const char* percentText;  // "hidden" with the max picture
    // Stops at 100 even where the text goes on, as with 290%.
    float bar;
    const char* stat;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class EnchantPreview : public EnchantScreen, public ::testing::WithParamInterface<PreviewCase> {
protected:
    // Replaces the base fixture's items rather than adding to them, so only the 60x items are set
    // here.
    void itemSetUp() override {
        const PreviewCase& c = GetParam();
        setItems({{601, itemkit::kSword, c.baseEnchant, c.baseExp},
                  {602, itemkit::kDagger},
                  {603, itemkit::kSpear},
                  {604, itemkit::kSword}});
    }
};

TEST_P(EnchantPreview, LevelGaugeAndStat) {
    const PreviewCase& c = GetParam();
    UIEquipUpgrade* s = openItem(601);
    ASSERT_NE(s, nullptr);
    // The price belongs to the level after the base's: a +2 base is charged for +3, even when the
    // material lifts it to +4.
    const std::string price = std::to_string(itemkit::goldOf(c.baseEnchant + 1, 3));
    EXPECT_EQ(s->getGoldLabel()->getString(), price) << "the next level's price at the base's grade";
    if (c.material) choose(s, c.material);
    h.advance(0.6f);
    EXPECT_EQ(s->getLevelLabel()->getString(), c.level);
    EXPECT_EQ(percent(s), c.percentText);
    EXPECT_EQ(maxShown(s), std::string(c.percentText) == "hidden");
    EXPECT_FLOAT_EQ(s->getGauge()->getPercentage(), c.bar);
    EXPECT_EQ(s->getStatLabel()->getString(), c.stat);
    EXPECT_EQ(s->getGoldLabel()->getString(), price) << "the material does not change the price";
}

// A level takes 100 experience and the stat here is 30 plus 3 per level. From +2 with 40, a
// material worth 250 gives 290: two levels up to +4, the text keeps the full 290%, the bar stops
// at 100 and the stat goes from 36 to 42. From +4 with 80, a material worth 100 gives 180 but ends
// at +5, the highest level, where the maximum picture replaces the text.
const PreviewCase kPreviews[] = {
    {"Plus2Worth30", 2, 40, 602, "+2", "70%", 70.f, "(36)"},
    {"Plus2Worth250", 2, 40, 603, "+4", "290%", 100.f, "(36->42)"},
    {"Plus4Worth100", 4, 80, 604, "+5", "hidden", 100.f, "(42->45)"},
    {"Plus5AtOpening", 5, 0, 0, "+5", "hidden", 100.f, "(45)"},
    {"Plus5NeverPasses5", 5, 0, 603, "+5", "hidden", 100.f, "(45)"},
    {"NothingChosen", 1, 25, 0, "+1", "25%", 25.f, "(33)"},
};
INSTANTIATE_TEST_SUITE_P(Materials, EnchantPreview, ::testing::ValuesIn(kPreviews),
                         [](const ::testing::TestParamInfo<PreviewCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(EnchantScreen, ChoosingASecondRowTurnsTheFirstOffAndUnchoosingClearsThePreview) {
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    choose(s, 502);
    EXPECT_EQ(s->getMaterialSequence(), 502);
    choose(s, 503);
    EXPECT_EQ(toggleOf(s, 502)->getSelectedIndex(), 0u);
    EXPECT_EQ(s->getMaterialSequence(), 503);
    EXPECT_EQ(s->getLevelLabel()->getString(), "+4");
    // The same row a second time takes the material away, and the level falls back from the
    // previewed +4 to the base's +2.
    choose(s, 503);
    EXPECT_EQ(s->getMaterialSequence(), 0);
    EXPECT_EQ(s->getLevelLabel()->getString(), "+2");
}

TEST_F(EnchantScreen, MaterialListsOfBothModes) {
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(listed(s), (std::vector<int>{502, 503, 504, 506})) << "no base, no accessory";
    EXPECT_TRUE(has(s, "(4/50)"));
    s = openWorn(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getMode(), 2);
    // The base is now the worn sword, which is not in the inventory, so 501 becomes a material
    // too; ring 505 stays out.
    EXPECT_EQ(listed(s), (std::vector<int>{501, 502, 503, 504, 506}));
}

// ---- Refusals ----

TEST_F(EnchantScreen, RefusalsBeforeTheQuestion) {
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    s->clickUpgradeBtn(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5159"));
    choose(s, 502);
    // One short of the +3 price that a +2 base pays. A material is already chosen, so gold is the
    // only thing left to refuse.
    gd()->m_nGold = itemkit::goldOf(3, 3) - 1;
    s->clickUpgradeBtn(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5161"));
    EXPECT_EQ(s->getPanel()->getChildByTag(UIEquipUpgrade::kPopupTag), nullptr);
    gd()->m_nGold = itemkit::goldOf(3, 3);
    s->clickUpgradeBtn(nullptr);
    h.frames(1);
    ASSERT_NE(s->getPanel()->getChildByTag(UIEquipUpgrade::kPopupTag), nullptr) << "equal gold passes";
    EXPECT_TRUE(has(s->getPanel()->getChildByTag(UIEquipUpgrade::kPopupTag), "T125"));
}

TEST_F(EnchantScreen, APlus5BaseAnswers5160EvenWithAMaterial) {
    setItems({{601, itemkit::kSword, 5}, {602, itemkit::kDagger}});
    UIEquipUpgrade* s = openItem(601);
    ASSERT_NE(s, nullptr);
    // With a material chosen, the missing-material refusal cannot be what answers, so the message
    // comes from the level limit.
    choose(s, 602);
    s->clickUpgradeBtn(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5160"));
}

TEST_F(EnchantScreen, ABaseWithoutRowReturnsToTheEquipmentTab) {
    // Item 99 has no table row, so the screen cannot show a base and hands over to tab 26. The
    // returned screen is not used, since it does not stay.
    wear(101, 2, 99);
    gd()->m_nArgEquipHero = 101;
    openWorn(2);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 26);
}

// ---- Sending and the result ----

TEST_F(EnchantScreen, BodiesOfBothModes) {
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    choose(s, 502);
    // Sends without the question. A listed base is named by baseid with creature and slot 0; a
    // worn one by creature and slot with baseid 0.
    s->clickOkUpgradeBtn(nullptr);
    EXPECT_TRUE(bodyHas(HttpMgr::getInstance()->m_strLastSendBody,
                        "\"creatureid\": 0|\"slotnum\": 0|\"baseid\": 501|\"subid\": 502"));
    EXPECT_EQ(javaCalls("adbrixretention", "EnchantItem"), 1);
    EXPECT_EQ(s->getMaterialSequence(), 0) << "the material is forgotten once sent";
    // The first request has to finish before the screen is opened again for the other mode.
    ASSERT_TRUE(settle());
    s = openWorn(1);
    ASSERT_NE(s, nullptr);
    choose(s, 502);
    s->clickOkUpgradeBtn(nullptr);
    EXPECT_TRUE(bodyHas(HttpMgr::getInstance()->m_strLastSendBody,
                        "\"creatureid\": 101|\"slotnum\": 1|\"baseid\": 0|\"subid\": 502"));
}

// The accepted enchant: busy until the base effect ends; the badge stamps only on a new level.
struct ResultCase {
    const char* name;
    int newEnchant;
    bool stamps;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class EnchantResult : public EnchantScreen, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(EnchantResult, BusyThroughTheEffectThenTheNewState) {
    const ResultCase& c = GetParam();
    serveHeroes();
    // Served before sending, because the refresh after the enchant reads it. Dagger 502 is used
    // up, and as base 501 is not listed, spear 503 is the one row left.
    serveItems({{501, itemkit::kSword, c.newEnchant, 10}, {503, itemkit::kSpear}});
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    choose(s, 502);
    s->clickOkUpgradeBtn(nullptr);
    EXPECT_TRUE(s->isBusy());
    ASSERT_TRUE(replyOf("enchantitem"));
    ASSERT_TRUE(replyOf("updateitem"));
    ASSERT_TRUE(replyOf("inventoryupdate"));
    h.frames(2);
    EXPECT_EQ(s->getRowCount(), 1u) << "the list rebuilt from the new inventory";
    EXPECT_EQ(gd()->m_nUpgradeItemSeq, 501);
    // Sending has cleared the material, so a click that got through would show T5159; its absence
    // shows that busy blocks the click.
    s->clickUpgradeBtn(nullptr);
    h.frames(1);
    EXPECT_FALSE(shows("T5159")) << "busy: the button does nothing";
    // Brackets the end of the effect: still busy after about 2.5 seconds, free by about 2.7.
    h.advance(2.5f);
    EXPECT_TRUE(s->isBusy());
    h.advance(0.2f);
    EXPECT_FALSE(s->isBusy());
    EXPECT_EQ(s->getLevelLabel()->getString(), "+" + std::to_string(c.newEnchant));
    h.advance(0.6f);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_22.ogg"), c.stamps ? 1 : 0);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_25.ogg"), 1);
}

// The base starts at +2, so 3 is a new level and stamps the badge, while 2 only adds experience.
const ResultCase kResults[] = {{"LevelChanged", 3, true}, {"SameLevel", 2, false}};
INSTANTIATE_TEST_SUITE_P(Levels, EnchantResult, ::testing::ValuesIn(kResults),
                         [](const ::testing::TestParamInfo<ResultCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(EnchantScreen, RefusedShows5157AndReturnsToTab26) {
    *refuse = true;
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    choose(s, 502);
    s->clickOkUpgradeBtn(nullptr);
    ASSERT_TRUE(replyOf("enchantitem"));
    // The refusal is handled over the next frames, which also carry the change of tab.
    h.frames(3);
    EXPECT_TRUE(shows("T5157"));
    EXPECT_EQ(lobby()->getCurrTab(), 26);
}

TEST_F(EnchantScreen, DroppedShows5157AndReturnsToTab26) {
    *drop = true;
    // Gives the resend popup a text the test can wait for.
    uikit::putString(5034, "T5034");
    UIEquipUpgrade* s = openItem(501);
    ASSERT_NE(s, nullptr);
    choose(s, 502);
    s->clickOkUpgradeBtn(nullptr);
    ASSERT_TRUE(stepUntil([&] { return shows("T5034"); }));
    // Cancel gives the request up, and the screen then ends as it does after a refusal.
    h.tapNode(itemWithCaption("Cancel"));
    h.frames(3);
    EXPECT_TRUE(shows("T5157"));
    EXPECT_EQ(lobby()->getCurrTab(), 26);
}

// By taps (the enchant button, the question's OK): an accepted enchant whose refresh fails asks
// the inventories again and shows the new state; nothing stays busy.
TEST_F(EnchantScreen, AnAcceptedEnchantWhoseRefreshFailsAsksAgainAndShowsTheNewState) {
    using Ending = vqtest::GameServer::Ending;
    const struct {
        const char* name;
        const char* tag;
        Ending ending;
    } cases[] = {
        {"ItemsRefused", "updateitem", Ending::Refused},
        {"ItemsDropped", "updateitem", Ending::Dropped},
        {"HeroesUnreadable", "inventoryupdate", Ending::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and the case before has used up 502 and lowered the gold,
        // so both are restored.
        setItems({{501, itemkit::kSword, 2, 40}, {502, itemkit::kDagger}, {503, itemkit::kSpear}});
        gd()->m_nGold = 5000;
        serveHeroes();
        serveItems({{501, itemkit::kSword, 3, 10}, {503, itemkit::kSpear}});
        UIEquipUpgrade* s = openItem(501);
        ASSERT_NE(s, nullptr);
        choose(s, 502);
        const size_t asked = countOf("updateitem") + countOf("inventoryupdate");
        // Spoils only the next request with this tag; the repeated one gets the normal answer.
        server.endNext(c.tag, c.ending);
        h.tapNode(itemWithCaption("T117"));
        h.frames(1);
        engine::Node* question = s->getPanel()->getChildByTag(UIEquipUpgrade::kPopupTag);
        ASSERT_NE(question, nullptr);
        engine::MenuItem* ok = nullptr;
        // Keeps the OK whose parents lead to this question, as other buttons may carry the same
        // caption.
        for (engine::Node* label : h.byText("OK"))
            for (engine::Node* n = label; n; n = n->getParent())
                if (n == question) ok = dynamic_cast<engine::MenuItem*>(label->getParent());
        ASSERT_NE(ok, nullptr);
        h.tapNode(ok);
        h.frames(1);
        ASSERT_TRUE(s->isBusy());
        ASSERT_TRUE(finishEnding(c.tag, c.ending));
        h.frames(2);
        // Two refresh requests, each sent twice, make four more than were counted before sending.
        EXPECT_GE(countOf("updateitem") + countOf("inventoryupdate"), asked + 4) << "both asked twice";
        EXPECT_EQ(gd()->m_nGold, 4000);
        EXPECT_EQ(gd()->getItemInvenDataWithSequenceID(502), nullptr);
        EXPECT_EQ(s->getRowCount(), 1u) << "the list rebuilt from the new inventory";
        // Longer than the base effect, so the screen should be free again.
        h.advance(3.f);
        EXPECT_FALSE(s->isBusy());
        EXPECT_EQ(s->getLevelLabel()->getString(), "+3");
        EXPECT_EQ(overlay(), 0);
        // Unlike a refused enchant, a failed refresh does not send the player back to tab 26.
        EXPECT_EQ(lobby()->getCurrTab(), 27);
    }
}

}  // namespace
