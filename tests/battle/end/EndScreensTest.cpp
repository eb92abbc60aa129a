// The pause popup, the option panel, the victory and defeat popups and the result screen's rules,
// each on a recording battle layer: what reaches the layer by game mode, and the ways out when a
// picture or a reply is missing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/AiFixture.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameFail.h"
#include "battle/scene/UI_GameOption.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_Result.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "net/HttpMgr.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/CustomPopup.h"

using aitest::RecordingBattleLayer;

namespace {

// Narrows the shared helper to the UI kit's own manifest. A test passes the result to
// ScreenFixture to see how a screen builds itself when the named pictures are not installed.
std::string manifestWithout(std::initializer_list<const char*> names) {
    return vqtest::manifestWithout(uikit::projectManifest(), names);
}

// One screen test's world: the engine harness, and a layer that notes the calls a screen makes on
// it in `calls`. The tests compare that list with the exact names and order they expect. The layer
// is only borrowed here; the fixture never deletes it.
struct ScreenFixture {
    vqtest::EngineHarness h;
    RecordingBattleLayer* layer = nullptr;
    explicit ScreenFixture(int mode, const std::string& manifest = uikit::projectManifest()) {
        EXPECT_TRUE(vqtest::writeManifest(h, manifest));
        uikit::putCommonRows();
        // These captions are the handles by which tapText and byText find the buttons, so each has
        // to stay different from the others.
        for (auto [id, text] : {std::pair{28, "Continue"},
                                {27, "Give up"},
                                {11, "Options"},
                                {30, "Lobby"},
                                {32, "Play again"},
                                {33, "Team"},
                                {UI_GameSuccess::kEndFailedText, "Not saved"}})
            uikit::putString(id, text);
        // The mode sits in a singleton and survives from one test to the next, so each fixture
        // sets its own before any screen is made.
        GameDataMgr::getInstance()->m_nGameMode = mode;
        layer = RecordingBattleLayer::create();
        h.runLayer(layer, 0, 10004);
    }
    // The game state outlives this fixture. A layer registered by a test would otherwise stay
    // behind as a dangling pointer for the next one. The body runs before `h` is destroyed, so the
    // engine is still up at this point.
    ~ScreenFixture() { GameDataMgr::getInstance()->setRefGamemainLayer(nullptr); }
    // Taps the button whose caption shows `text`.
    bool tapText(const std::string& text) {
        // The search yields the caption's node, while the button is its parent, so the tap goes
        // one level up. The first match is used; false means that no such caption stands on
        // screen.
        std::vector<engine::Node*> found = h.byText(text);
        if (found.empty() || !found.front()->getParent()) return false;
        h.tapNode(found.front()->getParent());
        return true;
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
};

}  // namespace

TEST(PausePopup, PausesAndRoutesItsButtonsToTheLayerItStandsOn) {
    ScreenFixture s(2);
    // A menu of the battle's own HUD under the popup.
    int hudTaps = 0;
    engine::MenuItemImage* hud = engine::MenuItemImage::create(
        "Images/popup/back.png", "Images/popup/back.png", "", [&](engine::Ref*) { ++hudTaps; });
    engine::Menu* hudMenu = engine::Menu::createWithItem(hud);
    // Menu and item together put this button at (360, 640), the very centre of the popup, so the
    // popup covers it until Continue is tapped.
    hud->setPosition(engine::Point(0.f, 0.f));
    hudMenu->setPosition(engine::Point(360.f, 640.f));
    s.layer->addChild(hudMenu, 8);

    UIPlayPopup* popup = UIPlayPopup::createPopup();
    ASSERT_NE(popup, nullptr);
    // The check after Continue looks the popup up by this tag; without it that check would pass
    // even with the popup still standing.
    popup->setTag(UIPlayPopup::kTag);
    popup->createUI(s.layer, engine::Point(360.f, 640.f));
    EXPECT_TRUE(ScreenFixture::director()->isPaused());
    ASSERT_NE(popup->getBackground(), nullptr);
    s.h.tap(engine::Point(20.f, 20.f));  // off the popup: swallowed
    EXPECT_EQ(hudTaps, 0);
    ASSERT_TRUE(s.tapText("Give up"));
    ASSERT_TRUE(s.tapText("Options"));
    // Options was found after Give up had been tapped, so neither button takes the popup down by
    // itself; Continue does that.
    EXPECT_EQ(s.layer->calls, (std::vector<std::string>{"enterMainLobby", "option"}));
    EXPECT_EQ(hudTaps, 0);
    ASSERT_TRUE(s.tapText("Continue"));
    EXPECT_FALSE(ScreenFixture::director()->isPaused());
    EXPECT_EQ(s.layer->getChildByTag(UIPlayPopup::kTag), nullptr);
    s.h.step();
    // The same spot the popup covered now reaches the HUD button, which shows that the swallowing
    // ended with the popup.
    s.h.tap(engine::Point(360.f, 640.f));
    EXPECT_EQ(hudTaps, 1);
}

TEST(PausePopup, WithoutItsBackgroundItStillOffersContinue) {
    ScreenFixture s(0, manifestWithout({"Images/play/play_popup/pa_bg.png"}));
    UIPlayPopup* popup = UIPlayPopup::createPopup();
    ASSERT_NE(popup, nullptr);
    popup->createUI(s.layer, engine::Point(360.f, 640.f));
    EXPECT_EQ(popup->getBackground(), nullptr);
    EXPECT_TRUE(ScreenFixture::director()->isPaused());
    // Without the background the other buttons are not built. The game is paused all the same, so
    // Continue has to remain as the way to unpause it.
    EXPECT_TRUE(s.h.byText("Give up").empty());
    ASSERT_TRUE(s.tapText("Continue"));
    EXPECT_FALSE(ScreenFixture::director()->isPaused());
}

TEST(GameOption, BoxesFlipTheirSettingsAndClosingHandsBackByMode) {
    struct Case {
        int mode;
        bool runningLayer;  // the layer is the game state's battle layer
        bool expectExit;
    };
    // The two mode 0 cases differ only in whether the layer is registered, which decides the
    // outcome there. Mode 2 hands back to the layer the panel stands on even when none is
    // registered.
    for (const Case c :
         {Case{2, false, true}, Case{3, true, true}, Case{0, true, true}, Case{0, false, false}}) {
        SCOPED_TRACE(c.mode);
        ScreenFixture s(c.mode);
        GameDataMgr* gd = GameDataMgr::getInstance();
        if (c.runningLayer) gd->setRefGamemainLayer(s.layer);
        // Paused beforehand, since the check after closing means something only if the game was
        // paused to begin with.
        ScreenFixture::director()->pause();
        UI_GameOption* panel = UI_GameOption::createOption("Images/option/option_main_gamebg.png");
        ASSERT_NE(panel, nullptr);
        panel->setContentsUI();
        panel->setPosition(engine::Point(360.f, 640.f));
        s.layer->addChild(panel, 102);
        // Each box is a panel child tagged with its number, and its first child is the item to
        // tap.
        auto boxItem = [&](int box) { return panel->getChildByTag(box)->getChildren().front(); };
        // Box 5, twice: the music mute and its setting come back where they were.
        const bool music = gd->getSoundOption(0);
        s.h.tapNode(boxItem(5));
        // The stored option, the mute and the tick have to agree: starting from false, one tap
        // makes all three true.
        EXPECT_EQ(gd->getSoundOption(0), !music);
        EXPECT_EQ(SndMgr::getInstance()->getMuteBGM(), !music);
        EXPECT_EQ(boxItem(5)->getChildByTag(UI_GameOption::kTagTick)->isVisible(), !music);
        s.h.tapNode(boxItem(5));
        EXPECT_EQ(gd->getSoundOption(0), music);
        // Box 7 is option flag 6.
        const bool diagram = gd->getGameSetupData(6);
        s.h.tapNode(boxItem(7));
        EXPECT_EQ(gd->getGameSetupData(6), !diagram);
        // Close: the battle layer in charge resumes; without one the game is not left paused.
        engine::Node* close = nullptr;
        // The close menu is told apart from the numbered boxes by having no tag.
        for (engine::Node* n : panel->getChildren())
            if (dynamic_cast<engine::Menu*>(n) && n->getTag() == engine::Node::kInvalidTag)
                close = n->getChildren().front();
        ASSERT_NE(close, nullptr);
        s.h.tapNode(close);
        const std::vector<std::string> expected =
            c.expectExit ? std::vector<std::string>{"exitGameOption"} : std::vector<std::string>{};
        EXPECT_EQ(s.layer->calls, expected);
        EXPECT_TRUE(s.h.byType("UI_GameOption").empty());
        // Where the layer is told of the exit, resuming is left to it, so the pause is checked
        // only when nobody was told.
        if (!c.expectExit) {
            EXPECT_FALSE(ScreenFixture::director()->isPaused());
        }
        // The director is shared, so a pause left over here would leak into the next case.
        ScreenFixture::director()->resume();
    }
}

TEST(VictoryPopup, StageLabelByDifficulty) {
    struct Case {
        int group, stage;
        const char* text;
        bool hardCaption, hellCaption;
    };
    // The group number carries the difficulty in steps of 100, and the label shows (group - 1) %
    // 100 + 1: 100 stays 100, 101 becomes 1 in hard, 200 is hard's 100, and 201 becomes 1 in hell.
    // The cases sit on both sides of each step.
    for (const Case c : {Case{100, 10, "100-10", false, false}, Case{101, 10, "1-10", true, false},
                         Case{200, 3, "100-3", true, false}, Case{201, 1, "1-1", false, true}}) {
        SCOPED_TRACE(c.text);
        ScreenFixture s(0);
        UI_GameSuccess* v = UI_GameSuccess::createUI(c.group, c.stage);
        ASSERT_NE(v, nullptr);
        s.layer->addChild(v, 200);
        EXPECT_FALSE(s.h.byText(c.text).empty());
        // A plain label goes with chageFont(null); one in a caption group stays.
        v->chageFont(nullptr);
        EXPECT_EQ(s.h.byText(c.text).empty(), !c.hardCaption && !c.hellCaption);
        v->removeFromParent();
    }
}

TEST(VictoryPopup, PvpNeedsNoReplyAndLeavesForItsReadyScreen) {
    ScreenFixture s(2);
    HttpMgr::getInstance()->setIsSuccess(false);
    UI_GameSuccess* v = UI_GameSuccess::createUI(1, 1);
    ASSERT_NE(v, nullptr);
    s.layer->addChild(v, 200);
    // A tap before the wait is over must not leave; the same tap after 2.05 s does.
    s.h.tap(engine::Point(360.f, 100.f));
    EXPECT_TRUE(s.layer->calls.empty());
    s.h.advance(2.05f);
    EXPECT_TRUE(v->isTapAllowed());
    EXPECT_TRUE(v->getTouchPrompt()->isVisible());
    // Still false, so the tap was allowed without any successful reply.
    EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
    s.h.tap(engine::Point(360.f, 100.f));
    EXPECT_EQ(s.layer->calls, (std::vector<std::string>{"gotoPvpReady"}));
}

TEST(VictoryPopup, ASoulDungeonEndWithoutAnyReplyOnRecordLeavesThroughItsPlainExit) {
    ScreenFixture s(3);
    // Names an end request as sent while no reply to it has arrived. The popup then refuses the
    // tap after its wait and shows the failure text instead.
    GameDataMgr::getInstance()->m_strBattleEndTag = "ext3end";
    UI_GameSuccess* v = UI_GameSuccess::createUI(1, 1);
    ASSERT_NE(v, nullptr);
    s.layer->addChild(v, 200);
    s.h.advance(2.05f);
    EXPECT_FALSE(v->isTapAllowed());
    std::vector<engine::Node*> text = s.h.byText("Not saved");
    ASSERT_EQ(text.size(), 1u);
    CustomPopup* popup = nullptr;
    // The search returns the text node, so the walk climbs its parents to the nearest popup, whose
    // OK button is the way out.
    for (engine::Node* up = text.front(); up && !popup; up = up->getParent())
        popup = dynamic_cast<CustomPopup*>(up);
    ASSERT_NE(popup, nullptr);
    s.h.tapNode(popup->getOkItem());
    // Not the exit that reports a loss.
    EXPECT_EQ(s.layer->calls, (std::vector<std::string>{"enterMainLobby_Result"}));
}

TEST(DefeatPopup, SoulDungeonButtonsAndAGiveUpOutsideIt) {
    ScreenFixture s(3);
    UI_GameFail* f = UI_GameFail::createUI();
    ASSERT_NE(f, nullptr);
    f->setPosition(engine::Point(360.f, 700.f));
    s.layer->addChild(f, 200);
    EXPECT_TRUE(s.h.byText("Team").empty());
    ASSERT_TRUE(s.tapText("Play again"));
    ASSERT_TRUE(s.tapText("Lobby"));
    EXPECT_EQ(s.layer->calls, (std::vector<std::string>{"gotoExt3Game", "enterMainLobby_Result"}));
    // The background does nothing; play again outside the soul dungeon does nothing.
    s.h.tap(engine::Point(20.f, 1260.f));
    // The popup was built in mode 3 and the mode changes under it, so the callback has to check
    // the mode when pressed, not when created. The count of 2 also covers the background tap
    // above.
    GameDataMgr::getInstance()->m_nGameMode = 0;
    f->callback_gotoExt3Game(nullptr);
    EXPECT_EQ(s.layer->calls.size(), 2u);
    // Each tip of the three comes up.
    std::set<int> tips;
    // The tip is drawn anew for each popup. With three equally likely tips, 40 draws miss one of
    // them less than once in a million runs.
    for (int i = 0; i < 40; ++i) {
        UI_GameFail* other = UI_GameFail::createUI();
        ASSERT_NE(other, nullptr);
        tips.insert(other->getTipText());
    }
    EXPECT_EQ(tips, (std::set<int>{5374, 5375, 5376}));
}

TEST(ResultRules, TimeBonusStarsAndExpPercent) {
    TableMgr* t = TableMgr::getInstance();
    TB_STAGE* stage = uikit::putRow(t->m_mapStage, 5);
    // Index k runs from the loosest limit to the tightest: a shorter time earns a larger bonus,
    // while the star scores rise with k.
    const int limits[3] = {300, 120, 60}, bonuses[3] = {100, 200, 300}, grades[3] = {1000, 2000, 3000};
    for (int k = 0; k < 3; ++k) {
        stage->nTimeLimit[k] = limits[k];
        stage->nTimeBonus[k] = bonuses[k];
        stage->nGradeScore[k] = grades[k];
    }
    struct Bonus {
        int seconds;
        bool defeated;
        int bonus;
    };
    // Limits are inclusive and the tightest one met wins: 60 s still earns 300, 61 s falls to the
    // 120 s limit and earns 200, and 301 s meets none. A defeat earns nothing, however quick.
    for (const Bonus b :
         {Bonus{59, false, 300}, Bonus{60, false, 300}, Bonus{61, false, 200}, Bonus{120, false, 200},
          Bonus{300, false, 100}, Bonus{301, false, 0}, Bonus{10, true, 0}})
        EXPECT_EQ(UI_Result::stageTimeBonus(5, b.seconds, b.defeated), b.bonus) << b.seconds;
    EXPECT_EQ(UI_Result::stageTimeBonus(6, 10, false), 0);  // no row
    // One star for each grade score reached, the score itself included: 1999 gives one, 2000 gives
    // two.
    for (const auto& [total, stars] :
         {std::pair{999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {3000, 3}, {9999, 3}})
        EXPECT_EQ(UI_Result::stageStars(5, total), stars) << total;
    EXPECT_EQ(UI_Result::stageStars(6, 9999), 0);
    // Level L's span runs from row L - 1's first value to row L's.
    uikit::putRow(t->m_mapExp, 1)->nExp[0] = 100;
    uikit::putRow(t->m_mapExp, 2)->nExp[0] = 300;
    // Level 2 spans 100 to 300, so 200 is (200 - 100) / 200 = 50%. The next two lie outside the
    // span and are held at 100 and 0.
    EXPECT_FLOAT_EQ(UI_Result::expPercent(2, 200), 50.f);
    EXPECT_FLOAT_EQ(UI_Result::expPercent(2, 500), 100.f);
    EXPECT_FLOAT_EQ(UI_Result::expPercent(2, 50), 0.f);
    // Level 1 has no row before it, so its span starts at 0 and 50 of 100 is half.
    EXPECT_FLOAT_EQ(UI_Result::expPercent(1, 50), 50.f);
    EXPECT_FLOAT_EQ(UI_Result::expPercent(7, 50), 0.f);  // missing rows: an empty span
}
