// The soul dungeon's table-like rules: the lane of a summon draw, the roster's cooldown dials and
// the soul-type pictures of the battle and the ready screen.

#include <gtest/gtest.h>

#include <string>

#include "battle/BattleFixture.h"
#include "battle/scene/GameGraveLayer.h"
#include "battle/scene/UI_GraveHero.h"
#include "modes/UI_Ext3Ready.h"
#include "ui/WidgetKit.h"

TEST(GraveRules, SummonLaneByDraw) {
    struct Case {
        long draw;
        int row, z;
    };
    const Case cases[] = {{0, 4, 5}, {49, 4, 5}, {50, 9, 3}, {99, 9, 3}, {100, 14, 1}, {149, 14, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        int row = -1, z = -1;
        GameGraveLayer::laneForDraw(c.draw, &row, &z);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(z, c.z);
    }
}

TEST(GraveRules, CooldownDials) {
    struct Case {
        float cooldown;  // < 0: no row
        float duration;
        int start;
    };
    // 10 s: half is 5 s, 1 s of it is the global dial, the own dial runs 4 s from 80 %.
    const Case cases[] = {{10.f, 4.f, 80}, {2.f, 0.1f, 1}, {-1.f, 1.f, 100}, {3.f, 0.5f, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        TB_SKILL* row = nullptr;
        if (c.cooldown >= 0.f) {
            row = battletest::addSkill(900, 1);
            row->fCooldown = c.cooldown;
        }
        float duration = 0.f;
        int start = 0;
        UI_GraveHero::coolTimeOf(row, &duration, &start);
        EXPECT_FLOAT_EQ(duration, c.duration);
        EXPECT_EQ(start, c.start);
    }
}

TEST(GraveRules, SoulTypePicturesOnlyForTheEightTypes) {
    for (int type : {-1, 0, 8, 100}) {
        SCOPED_TRACE(type);
        EXPECT_STREQ(GameGraveLayer::strGraveType(type), "");
        EXPECT_STREQ(UI_Ext3Ready::strSoulType(type), "");
    }
    EXPECT_STREQ(GameGraveLayer::strGraveType(1), "Images/lobby_ui/grave/loser_hp_icon_b.png");
    EXPECT_STREQ(UI_Ext3Ready::strSoulType(7), "Images/lobby_ui/grave/loser_hp_icon_all.png");
}

TEST(GraveRules, ResetTimerHoursAndMinutes) {
    uikit::putString(5272, "%d h %d m");
    EXPECT_EQ(UI_Ext3Ready::timerText(3600 + 59), "1 h 0 m");
    EXPECT_EQ(UI_Ext3Ready::timerText(3600 - 1), "0 h 59 m");
    EXPECT_EQ(UI_Ext3Ready::timerText(0), "0 h 0 m");
}
