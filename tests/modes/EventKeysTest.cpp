// The event-key display: its text rule and icons on the component, and the screens that carry it
// as the lobby's refill timer and the stamina reply redraw them.

#include <gtest/gtest.h>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "modes/EventKeyDisplay.h"
#include "modes/ModesKit.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt1Ready.h"
#include "modes/UIExt2Rank.h"
#include "modes/UI_InfStageShop.h"

namespace {

using modeskit::first;

// Tests the key display alone, then on the four screens that carry it. The component tests build
// displays on a bare background and read the visible full icons and the countdown text. The screen
// tests open tabs 15 to 18 in a lobby and change the key data through the passing of time or a
// stamina reply. The expected text on the screens comes from eventKeyCountdown, whose own results
// are pinned by a separate test, so the two depend on each other.
int fullShown(const EventKeyDisplay& keys) {
    int n = 0;
    for (int i = 0; i < EventKeyDisplay::kMaxKeys; ++i)
        if (keys.getFullIcon(i) && keys.getFullIcon(i)->isVisible()) ++n;
    return n;
}

std::string countdown(const EventKeyDisplay& keys) {
    return keys.getCountdown() ? keys.getCountdown()->getString() : "<none>";
}

class KeyDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(uikit::installManifest(h));
        uikit::putCommonRows();
        // The parent for the displays, run as a layer so that it belongs to a live scene while
        // they are built on it.
        background = engine::Node::create();
        h.runLayer(background);
    }
    vqtest::EngineHarness h;
    engine::Node* background = nullptr;
};

}  // namespace

TEST(EventKeyCountdown, MaxFromFiveKeysElseMinutesAndSeconds) {
    struct Case {
        int keys, seconds;
        const char* text;
    };
    // From five keys on the seconds are ignored. 75 seconds are 01:15, 6000 are 100:00 because
    // minutes do not roll over into hours, and a negative rest is shown as 00:00.
    const Case cases[] = {{5, 30, "MAX"},      {9, 0, "MAX"},   {4, 75, "01:15"},
                          {0, 6000, "100:00"}, {3, 0, "00:00"}, {2, -4, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(eventKeyCountdown(c.keys, c.seconds), c.text) << c.keys << " " << c.seconds;
}

TEST_F(KeyDisplay, ShowsTheFullKeysAndTheCountdownAtTheModesPlaces) {
    struct Case {
        int keys, seconds, full;
        const char* text;
    };
    // Seven keys light five icons, as there are no more places, but getShownKeys still reports 7.
    const Case cases[] = {{5, 10, 5, "MAX"}, {7, 10, 5, "MAX"}, {4, 75, 4, "01:15"}, {0, 6000, 0, "100:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EventKeyDisplay keys;
        keys.build(background, engine::Point(20, 750), kExt1KeyStyle, c.keys, c.seconds);
        ASSERT_NE(keys.getNode(), nullptr);
        EXPECT_EQ(keys.getNode()->getPosition(), engine::Point(20, 750));
        EXPECT_EQ(fullShown(keys), c.full);
        EXPECT_EQ(countdown(keys), c.text);
        EXPECT_EQ(keys.getShownKeys(), c.keys);
        EXPECT_EQ(keys.getCountdown()->getPosition(), engine::Point(154, 52));
        EXPECT_EQ(keys.getFullIcon(4)->getPosition(), engine::Point(118, 5));
    }
    EventKeyDisplay swords;
    swords.build(background, engine::Point(26, 748), kExt2KeyStyle, 2, 0);
    EXPECT_EQ(swords.getCountdown()->getPosition(), engine::Point(148, 53));
    EXPECT_NE(screenkit::spriteOf(swords.getNode(), "fight_rank_sword_02.png"), nullptr);
    EXPECT_EQ(fullShown(swords), 2);
    // The displays built before share this background but use another style, so five means one
    // sword for each place.
    EXPECT_EQ(screenkit::spritesOf(background, "fight_rank_sword_01.png").size(), 5u);
}

TEST_F(KeyDisplay, TheSameCountAgainRedrawsOnlyTheCountdown) {
    EventKeyDisplay keys;
    keys.build(background, engine::Point(0, 0), kExt1KeyStyle, 3, 100);
    ASSERT_EQ(fullShown(keys), 3);
    // Icon 4 should be hidden with three keys. Turning it on by hand shows whether show() touches
    // the icons.
    keys.getFullIcon(4)->setVisible(true);  // a mark the icons are left alone
    keys.show(3, 99);
    // Three keys plus the marked icon: the count did not change, so the icons were left alone
    // while the time moved on to 01:39.
    EXPECT_EQ(fullShown(keys), 4);
    EXPECT_EQ(countdown(keys), "01:39");
    keys.show(2, 99);
    // A different count redraws them, and the marked icon goes out with the rest.
    EXPECT_EQ(fullShown(keys), 2);
}

namespace {

class EventKeyScreens : public modeskit::ModesKit {
protected:
    void modeSetUp() override {
        // Five keys for both modes and no time left, which is the state shown as "MAX".
        server.on("staminarequest", [](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(
                R"({"returncode":1,"stamina":5,"refilltime":300,"ext1key":5,"ext1refill":0,"ext2key":5,"ext2refill":0})");
        });
    }
    // Returns a pointer into the open screen, so it must not be used after the tab changes. Null
    // means that the screen did not settle or was not found.
    const EventKeyDisplay* openKeys(int tab) {
        openTab(tab);
        if (!settle()) return nullptr;
        switch (tab) {
            case 15:
                if (auto* s = first<UIExt1Rank>(h, "UIExt1Rank")) return &s->getKeyDisplay();
                break;
            case 16:
                if (auto* s = first<UIExt1Ready>(h, "UIExt1Ready")) return &s->getKeyDisplay();
                break;
            case 17:
                if (auto* s = first<UI_InfStageShop>(h, "UI_InfStageShop")) return &s->getKeyDisplay();
                break;
            case 18:
                if (auto* s = first<UIExt2Rank>(h, "UIExt2Rank")) return &s->getKeyDisplay();
                break;
            default:
                break;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(EventKeyScreens, TheLobbyTimerCountsEachScreensKeysDown) {
    struct Case {
        int tab;
        bool ext1;
    };
    for (const Case& c : {Case{15, true}, Case{16, true}, Case{17, true}, Case{18, false}}) {
        SCOPED_TRACE(c.tab);
        const EventKeyDisplay* keys = openKeys(c.tab);
        ASSERT_NE(keys, nullptr);
        // References, so that they follow the lobby's timer; the value before the step is copied
        // separately.
        const int& seconds = c.ext1 ? gd()->m_nExt1RefillTime : gd()->m_nExt2RefillTime;
        const int& count = c.ext1 ? gd()->m_nExt1Key : gd()->m_nExt2Key;
        EXPECT_EQ(fullShown(*keys), count);
        EXPECT_EQ(countdown(*keys), eventKeyCountdown(count, seconds));
        const int before = seconds;
        // One second of game time, after which both the stored time and the drawn text must have
        // moved on by one.
        h.advance(1.f);
        EXPECT_EQ(seconds, before - 1);
        EXPECT_EQ(countdown(*keys), eventKeyCountdown(count, seconds));
        // Leaves the screen before the next one is opened, so each pass starts from the main tab.
        openTab(1);
    }
}

TEST_F(EventKeyScreens, AStaminaReplyOfFiveKeysShowsMaxAtOnceOnTheTowerScreensButTheShop) {
    for (int tab : {15, 16, 17}) {
        SCOPED_TRACE(tab);
        // Set before the screen is built: 3 keys and 200 seconds show 03:20, so a later "MAX" can
        // only come from a redraw.
        gd()->m_nExt1Key = 3;
        gd()->m_nExt1RefillTime = 200;
        const EventKeyDisplay* keys = openKeys(tab);
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(countdown(*keys), "MAX");
        HttpMgr::getInstance()->CSStaminaRequest();
        ASSERT_TRUE(replyOf("staminarequest"));
        // The data changes on all three tabs, the shop included; what differs is whether the
        // drawing follows.
        EXPECT_EQ(gd()->m_nExt1Key, 5);
        // The reply redraws tabs 15 and 16; the shop keeps its drawing until it is built again.
        const bool redrawn = tab != 17;
        EXPECT_EQ(countdown(*keys) == "MAX", redrawn);
        EXPECT_EQ(fullShown(*keys), redrawn ? 5 : 3);
        openTab(1);
    }
}
