// The attendance sheet (stamps, rewards, closing) and the quest banner (texts and timeline), each on
// a plain layer of the harness with table rows put straight into the tables.

#include <gtest/gtest.h>

#include <string>

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/AudioEngine.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UI_Alarm.h"
#include "lobby/UI_Attendance.h"
#include "support/AssetFixtures.h"
#include "support/EngineHarness.h"
#include "ui/WidgetKit.h"

using namespace screenkit;
using engine::Point;

namespace {

constexpr const char* kStamp = "attendance_stamp_jp.png";
// Rows and showUI must use the same group. The login reply of the tutorial tests spells this 3 out
// as text, so change both together.
constexpr int kGroup = 3;

// The kind picks the icon and the amount is the number on it, except for boxes, which show 1.
void putGift(int id, int kind, int amount) {
    TB_GIFT* g = uikit::putRow(TableMgr::getInstance()->m_mapGift, id);
    uikit::setText(g->szName, "Gift");
    g->nKind = kind;
    g->nAmount = amount;
}

// Rows add up until initAttendanceData empties the list, so a test that wants its own days has to
// call that first.
void putDay(int day, int gift) {
    TB_ATTENDANCE row{kGroup, day, gift};
    GameDataMgr::getInstance()->pushAttendanceData(&row);
}

// Gives each test a full sheet of 28 days with the same 500 coin gift on a plain layer, without a
// lobby around it.
class AttendanceSheet : public ::testing::Test {
protected:
    void SetUp() override {
        uikit::installManifest(h);
        uikit::putCommonRows();
        uikit::putString(UI_Attendance::kDateText, "Day %d");
        uikit::putSound(UI_Attendance::kStampEffect, "sound/fx_22.ogg");
        putGift(1, 1, 500);
        for (int d = 1; d <= 28; ++d) putDay(d, 1);
        layer = engine::Layer::create();
        h.runLayer(layer);
    }
    // The sheet is built by showUI before it joins the layer. The z order lies just below the
    // largest int, which puts it over anything else on the layer.
    UI_Attendance* open(int today) {
        UI_Attendance* s = UI_Attendance::createUI();
        s->showUI(kGroup, today);
        s->setPosition(Point(360, 640));
        layer->addChild(s, 2147483645);
        return s;
    }
    // Reads the sheet's parent even after it has closed, so the caller must hold a reference with
    // retain.
    bool onScreen(UI_Attendance* s) const { return s->getParent() == layer; }

    vqtest::EngineHarness h;
    engine::Layer* layer = nullptr;
};

// Day 8 opens the second row of seven, and the rows lie 110 apart. Day 1 is at y 368, day 8 at
// 258, and day 28 in the fourth row at 368 - 3 * 110 = 38.
struct StampCase {
    int today;
    Point animated;  // the cell of today, in the days' container
};

class AttendanceStamps : public AttendanceSheet, public ::testing::WithParamInterface<StampCase> {};

}  // namespace

TEST_P(AttendanceStamps, EarlierDaysStampedTodayLandsThenTheRewardAndHint) {
    const StampCase c = GetParam();
    UI_Attendance* sheet = open(c.today);
    ASSERT_NE(sheet->getSheet(), nullptr);
    // Today's stamp exists from the start but is hidden, so the count is today's number and not
    // one less.
    auto stamps = spritesOf(sheet, kStamp);
    ASSERT_EQ(stamps.size(), static_cast<size_t>(c.today));
    int visible = 0;
    engine::Sprite* today = nullptr;
    // With all earlier days visible, the one hidden stamp left over must be today's.
    for (auto* s : stamps) {
        if (s->isVisible())
            ++visible;
        else
            today = s;
    }
    EXPECT_EQ(visible, c.today - 1);
    ASSERT_NE(today, nullptr);
    // The stamp starts at five times its size and shrinks to 1 as it lands.
    EXPECT_FLOAT_EQ(today->getScale(), 5.f);
    EXPECT_EQ(today->getPosition(), c.animated);
    EXPECT_EQ(UI_Attendance::cellCentre(c.today), c.animated);
    // The hint tells that a tap will close the sheet, so it must not appear while taps are still
    // ignored.
    EXPECT_EQ(sheet->getSheet()->getChildByTag(UI_Attendance::kHintTag), nullptr);

    // Long enough for the landing and the shake that follows it.
    h.advance(1.8f);
    EXPECT_TRUE(today->isVisible());
    EXPECT_FLOAT_EQ(today->getScale(), 1.f);
    EXPECT_EQ(today->getPosition(), c.animated);  // the shake comes back
    EXPECT_NE(sheet->getSheet()->getChildByTag(UI_Attendance::kHintTag), nullptr);
    EXPECT_TRUE(hasText(sheet, "Day " + std::to_string(c.today)));
    // Stamps of earlier days appear silently, so day 28 also plays the sound once.
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_22.ogg"), 1);
    // Today's reward under the date line: the 29th coin icon, at 0.8.
    auto coins = spritesOf(sheet->getSheet(), "attendance_gift_coin.png");
    // 28 cells with a coin each, plus the reward under the date line. That one is added last,
    // which is why back() finds it.
    ASSERT_EQ(coins.size(), 29u);
    EXPECT_FLOAT_EQ(coins.back()->getScale(), 0.8f);
    EXPECT_EQ(coins.back()->getPosition(), Point(sheet->getSheet()->getContentSize().width / 2, 145));
}

// Day 1 has no earlier stamp, day 8 begins a new row and day 28 is the last cell.
INSTANTIATE_TEST_SUITE_P(Days, AttendanceStamps,
                         ::testing::Values(StampCase{1, Point(31, 368)}, StampCase{8, Point(32, 258)},
                                           StampCase{28, Point(518, 38)}),
                         [](const ::testing::TestParamInfo<StampCase>& info) {
                             // Gives names such as Today8. Test names must be unique and made of
                             // letters, digits or underscores.
                             return "Today" + std::to_string(info.param.today);
                         });

TEST_F(AttendanceSheet, RewardNumbersByKindAndDaysWithoutAGift) {
    putGift(2, 4, 300);   // box: always 1
    putGift(3, 10, 700);  // box too
    putGift(4, 99, 50);   // another kind: no icon, still stamped
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Drops the 28 coin days of SetUp, which would otherwise fill the cells this test expects to
    // be empty.
    gd->initAttendanceData();
    putDay(1, 2);
    putDay(2, 3);
    putDay(3, 4);
    putDay(4, 1);
    putDay(5, 77);  // no gift row: empty
    // Today is day 6, so days 1 to 5 all count as past and no stamp is animated.
    UI_Attendance* sheet = open(6);
    auto boxes = spritesOf(sheet, "attendance_gift_box.png");
    ASSERT_EQ(boxes.size(), 2u);
    // The amounts 300 and 700 must not show up on the boxes.
    for (auto* b : boxes) EXPECT_TRUE(hasText(b, "1"));
    auto coin = spriteOf(sheet, "attendance_gift_coin.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(hasText(coin, "500"));
    // Days 1..4 stamped; day 3 has its stamp but no icon; day 5 nothing; day 6 has no gift row either.
    EXPECT_EQ(spritesOf(sheet, kStamp).size(), 4u);
    size_t icons = 0;
    for (const char* kind : {"coin", "heart", "zerul", "box", "star"})
        icons += spritesOf(sheet, std::string("attendance_gift_") + kind + ".png").size();
    // Two boxes for days 1 and 2 and a coin for day 4. Today has no gift, so no fourth icon
    // appears under the date line.
    EXPECT_EQ(icons, 3u);
}

TEST_F(AttendanceSheet, TapsBeforeTheStampLandsAreIgnoredTheFirstAfterCloses) {
    UI_Attendance* sheet = open(3);
    // Closing takes the sheet off the layer, which may drop the last reference. The extra one
    // keeps the pointer valid for onScreen until the release at the end.
    sheet->retain();
    // One second in, the stamp is still on its way, so this tap must do nothing. After another
    // second it has landed and the same tap closes the sheet.
    h.advance(1.0f);
    h.tap(Point(20, 20));
    h.step();
    EXPECT_TRUE(onScreen(sheet));
    h.advance(1.0f);
    h.tap(Point(20, 20));
    h.step();
    EXPECT_FALSE(onScreen(sheet));
    sheet->release();
}

TEST_F(AttendanceSheet, ClosableAtOnceWhenTodayCannotBeStamped) {
    // One day past the last cell and one before the first: neither has a cell to stamp.
    for (int today : {29, 0}) {
        SCOPED_TRACE(today);
        UI_Attendance* sheet = open(today);
        sheet->retain();
        // The date line and the hint at once: no stamp will land.
        EXPECT_NE(sheet->getSheet()->getChildByTag(UI_Attendance::kHintTag), nullptr);
        h.tap(Point(20, 20));
        h.step();
        EXPECT_FALSE(onScreen(sheet));
        sheet->release();
    }
    // Here the day itself is within the sheet but has no row, which must lead to the same result
    // as a day out of range.
    GameDataMgr::getInstance()->initAttendanceData();
    putDay(1, 1);
    UI_Attendance* sheet = open(2);  // day 2 has no gift row
    sheet->retain();
    // The one stamp is that of day 1.
    EXPECT_EQ(spritesOf(sheet, kStamp).size(), 1u);
    h.tap(Point(20, 20));
    h.step();
    EXPECT_FALSE(onScreen(sheet));
    sheet->release();
}

// Builds its own harness instead of using the fixture, because the picture has to be missing from
// the manifest before it is written.
TEST(AttendanceSheetBuild, WithoutTheSheetPictureTheEmptyLayerClosesOnATap) {
    vqtest::EngineHarness h;
    std::string manifest = uikit::projectManifest();
    const std::string line = "Images/lobby_ui/attendance/attendance_popup_jp.png";
    // Removes the text from the path up to and including its line end. With the path at 10 and the
    // line end at 60, that is 60 - 10 + 1 = 51 characters. If the path were not found, erase would
    // throw.
    manifest.erase(manifest.find(line), manifest.find('\n', manifest.find(line)) - manifest.find(line) + 1);
    ASSERT_TRUE(vqtest::writeManifest(h, manifest));
    uikit::putCommonRows();
    engine::Layer* layer = engine::Layer::create();
    h.runLayer(layer);
    UI_Attendance* sheet = UI_Attendance::createUI();
    ASSERT_NE(sheet, nullptr);
    sheet->showUI(kGroup, 3);
    // A null sheet is how the caller sees that the picture failed to load. The layer itself still
    // exists and has to be closable.
    EXPECT_EQ(sheet->getSheet(), nullptr);
    layer->addChild(sheet);
    sheet->retain();
    // No time passes before this tap, since there is no stamp to wait for.
    h.tap(Point(20, 20));
    h.step();
    EXPECT_EQ(sheet->getParent(), nullptr);
    sheet->release();
}

// ---- The quest banner ----

namespace {

class QuestBanner : public ::testing::Test {
protected:
    void SetUp() override {
        uikit::installManifest(h);
        uikit::putCommonRows();
        parent = engine::Layer::create();
        h.runLayer(parent);
    }
    static void putQuest(int id, int kind) {
        TB_QUEST* q = uikit::putRow(TableMgr::getInstance()->m_mapQuest, id);
        uikit::setText(q->szTitle, "Win battles");
        uikit::setText(q->szDesc, "Win 10 battles.");
        q->nKind = kind;
    }
    // Starts from a fresh stQuestInfo so that no field of an earlier notice stays behind. There is
    // a single slot for the notice, so a second call replaces the first.
    static void progressed(int id, int current, int max, int type) {
        stQuestInfo& q = GameDataMgr::getInstance()->m_UpdateQuest;
        q = stQuestInfo();
        q.nQuestID = id;
        q.nCurrentValue = current;
        q.nMaxValue = max;
        q.nType = type;
    }
    vqtest::EngineHarness h;
    engine::Layer* parent = nullptr;
};

}  // namespace

TEST_F(QuestBanner, ProgressTextByKindAndType) {
    const struct {
        int kind, type, current, max;
        // Kind 7 or type 9 turns the progress into 0/1, whatever the values are. The other two
        // rows print current and maximum as they stand.
        const char* text;
    } cases[] = {{1, 1, 3, 10, "3/10"}, {7, 1, 3, 10, "0/1"}, {1, 9, 3, 10, "0/1"}, {2, 2, 0, 5, "0/5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        putQuest(40, c.kind);
        progressed(40, c.current, c.max, c.type);
        // Time does not advance in this test, so alarms of earlier rows are still on the parent.
        // The checks therefore look into this alarm's own banner.
        UI_Alarm* alarm =
            UI_Alarm::createUI(parent, UIALARMTYPE_QUEST, UIALARMT_APPEAR_ALPHA, UIALARMT_DISAPPEAR_ALPHA);
        ASSERT_NE(alarm, nullptr);
        EXPECT_EQ(alarm->getParent(), parent);
        EXPECT_EQ(alarm->getZOrder(), UI_Alarm::kZOrder);
        ASSERT_NE(alarm->getBanner(), nullptr);
        EXPECT_TRUE(hasText(alarm->getBanner(), "Win battles"));
        EXPECT_TRUE(hasText(alarm->getBanner(), "Win 10 battles."));
        EXPECT_TRUE(hasText(alarm->getBanner(), c.text));
        // Creating the banner uses up the notice by setting its quest id back to 0.
        EXPECT_EQ(GameDataMgr::getInstance()->getUpdateQuestInfo().nQuestID, 0);  // shown once
    }
}

TEST_F(QuestBanner, ShownFromAFifthOfASecondGoneWithItsLayerAtFiveSeven) {
    putQuest(41, 1);
    // Banner after banner: each alarm leaves the parent with its banner, none piles up.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        progressed(41, 3, 10, 1);
        UI_Alarm* alarm = UI_Alarm::createUI(parent, 1, 1, 1);
        ASSERT_NE(alarm, nullptr);
        // The alarm leaves its parent when it ends. This reference keeps it readable for the
        // checks made afterwards.
        engine::RefGuard hold(alarm);
        engine::Sprite* banner = alarm->getBanner();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getPosition(), Point(360, 1280 - 180));
        // The steps add up: hidden at 0.15 s, visible at 0.25 s, fully opaque by 0.75 s, still
        // there at 5.6 s and gone at 5.8 s.
        h.advance(0.15f);
        EXPECT_FALSE(banner->isVisible());
        h.advance(0.1f);
        EXPECT_TRUE(banner->isVisible());
        h.advance(0.5f);
        EXPECT_EQ(banner->getOpacity(), 255);
        h.advance(4.85f);  // 5.6 s
        EXPECT_EQ(alarm->getBanner(), banner);
        EXPECT_EQ(alarm->getParent(), parent);
        h.advance(0.2f);  // 5.8 s
        EXPECT_EQ(alarm->getBanner(), nullptr);
        EXPECT_EQ(alarm->getParent(), nullptr);
        // Checked in both rounds, since an alarm left over from the first would show up here.
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
}

TEST(QuestBannerBuild, WithoutTheBannerPictureNoLayerIsLeft) {
    vqtest::EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(
        h, vqtest::manifestWithout(uikit::projectManifest(), {"Images/lobby_ui/quest/quest_back.png"})));
    uikit::putCommonRows();
    engine::Layer* parent = engine::Layer::create();
    h.runLayer(parent);
    TB_QUEST* q = uikit::putRow(TableMgr::getInstance()->m_mapQuest, 44);
    uikit::setText(q->szTitle, "Win battles");
    GameDataMgr::getInstance()->m_UpdateQuest.nQuestID = 44;
    EXPECT_EQ(UI_Alarm::createUI(parent, 1, 1, 1), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(GameDataMgr::getInstance()->getUpdateQuestInfo().nQuestID, 0);  // the notice is spent
    // Longer than a banner lives, so anything still scheduled for the failed alarm would have run
    // by now.
    h.advance(6.f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(QuestBanner, NoQuestRowOrASecondCallShowsNothing) {
    progressed(42, 1, 2, 1);  // no row
    EXPECT_EQ(UI_Alarm::createUI(parent, 1, 1, 1), nullptr);
    // Without a parent there is nothing to attach to, so null comes back here as well.
    EXPECT_EQ(UI_Alarm::createUI(nullptr, 1, 1, 1), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    putQuest(43, 1);
    progressed(43, 1, 2, 1);
    EXPECT_NE(UI_Alarm::createUI(parent, 1, 1, 1), nullptr);
    // The call before spent the notice, so this one finds quest id 0 and creates nothing.
    EXPECT_EQ(UI_Alarm::createUI(parent, 1, 1, 1), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// ---- On the lobby's entry ----

namespace {

// A coin on each of the 28 days of group kGroup.
void putSheetRows() {
    uikit::putString(UI_Attendance::kDateText, "Day %d");
    putGift(1, 1, 500);
    // Clears the list first, so that the sheet has exactly one row for each day.
    GameDataMgr::getInstance()->initAttendanceData();
    for (int d = 1; d <= 28; ++d) putDay(d, 1);
}

class AttendanceOnEntry : public lobbykit::LobbyKit {
protected:
    // The lobby looks at these values as it is entered, so they have to be in place before that.
    void beforeLobby() override {
        putSheetRows();
        GameDataMgr* g = gd();
        g->m_bNewDay = true;
        g->m_nAttendanceGroup = kGroup;
        g->m_nAttendanceNum = 2;
    }
};

}  // namespace

TEST_F(AttendanceOnEntry, ANewDayOpensTheSheetAboveTheLobbyUntilTheStampHasLanded) {
    UI_Attendance* sheet = firstOf<UI_Attendance>(lobby());
    ASSERT_NE(sheet, nullptr);
    // Showing the sheet clears the flag, so a later entry does not open it again.
    EXPECT_FALSE(gd()->m_bNewDay);
    EXPECT_EQ(sheet->getParent(), lobby());
    EXPECT_EQ(sheet->getZOrder(), LobbyLayer::kTopZ);
    EXPECT_EQ(sheet->getPosition(), Point(360, 640));
    // The stamp has not landed yet, so this tap must leave the sheet open.
    h.tap(Point(20, 20));
    h.step();
    EXPECT_EQ(firstOf<UI_Attendance>(lobby()), sheet);
    h.advance(2.f);
    h.tap(Point(20, 20));
    h.step();
    EXPECT_EQ(firstOf<UI_Attendance>(lobby()), nullptr);
}

namespace {

// A new player: the login names the next day and no stage played yet (tutorial step 1).
class AttendanceInTheTutorial : public lobbykit::LobbyKit {
protected:
    // Runs before the login, so the first lobby already sees a player who has not played a stage.
    void serverSetUp() override { setLogin(0); }
    void beforeLobby() override { putSheetRows(); }
    // Starts from the untouched reply on each call. Otherwise a second call would no longer find
    // the texts it wants to replace.
    void setLogin(int bestStage) {
        loginReply = vqtest::kLoginStage;
        replace("\"stagedata\":12", "\"stagedata\":" + std::to_string(bestStage));
        replace("\"today\":\"20260101\"", "\"today\":\"20260102\"");
        replace("\"returncode\":1,", R"("returncode":1,"attendancegroup":3,"attendancenum":2,)");
    }
    // Changes the first match. If the text is missing, the test fails here instead of quietly
    // logging in with the wrong reply.
    void replace(const std::string& from, const std::string& to) {
        const size_t at = loginReply.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        loginReply.replace(at, from.size(), to);
    }
    bool tutorialBoxShown() const {
        return lobby()->getContentLayer()->getChildByTag(LobbyLayer::kTutorialTextTag) != nullptr;
    }
};

}  // namespace

TEST_F(AttendanceInTheTutorial, TheSheetWaitsForTheFirstEntryAfterTheTutorialAndShowsOnce) {
    // The first entry of the day is in the tutorial: its text box stays uncovered.
    EXPECT_EQ(gd()->m_nTutorialStep, 1);
    EXPECT_TRUE(tutorialBoxShown());
    EXPECT_EQ(firstOf<UI_Attendance>(lobby()), nullptr);
    // The day's sheet was held back, so the flag must survive for a later entry.
    EXPECT_TRUE(gd()->m_bNewDay);

    struct Entry {
        const char* name;
        int bestStage;
        bool sheet;
    };
    // The order matters, as each entry builds on the state the one before left: held back again,
    // then shown, then already used up.
    const Entry entries[] = {
        {"a second login the same day, still in the tutorial", 0, false},
        {"the same day past the tutorial", 12, true},
        {"once more the same day", 12, false},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        setLogin(e.bestStage);
        ASSERT_TRUE(vqtest::logIn(h));
        enterLobby();
        UI_Attendance* sheet = firstOf<UI_Attendance>(lobby());
        EXPECT_EQ(sheet != nullptr, e.sheet);
        // The flag stays set just while the sheet is still owed. That is true for the first entry
        // (no sheet, stage 0) and false for the other two: one has shown it, the other comes after
        // that.
        EXPECT_EQ(gd()->m_bNewDay, !e.sheet && e.bestStage == 0);
        if (sheet) {
            EXPECT_EQ(gd()->m_nTutorialStep, 0);
            // Lets the stamp land so that the tap closes the sheet before the next login.
            h.advance(2.f);
            h.tap(Point(20, 20));
            h.step();
            EXPECT_EQ(firstOf<UI_Attendance>(lobby()), nullptr);
        }
    }
}
