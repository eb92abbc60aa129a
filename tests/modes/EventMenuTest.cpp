// The event menu (tab 14): the rows' doors, the soul dungeon's daily gauge and warning, close.

#include <gtest/gtest.h>

#include "engine/ProgressTimer.h"
#include "modes/ModesKit.h"
#include "modes/UIBattleLobby.h"

namespace {

using modeskit::first;

// Opens lobby tab 14, taps its rows and close buttons, and reads the outcome from the current tab,
// the warning text and the gauge. A row's position in getRows() is also the tag of the menu item
// inside it, which is how rowItem finds what to tap. The loops that stay in the lobby go back to
// tab 1 between passes, so a new visit to tab 14 picks up the count just set with setDailySoul.
class EventMenu : public modeskit::ModesKit {
protected:
    UIBattleLobby* openMenu() {
        openTab(14);
        return first<UIBattleLobby>(h, "UIBattleLobby");
    }
    // Searches the row's whole subtree, because the item need not be a direct child. The tag test
    // passes over other menu items in the row, and the result is null if none carries the row's
    // index. A row outside the list throws from at().
    engine::MenuItem* rowItem(UIBattleLobby* menu, int row) {
        engine::Node* layer = menu->getRows().at(static_cast<size_t>(row));
        std::vector<engine::Node*> all;
        screenkit::collect(layer, all);
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItem*>(n); item && item->getTag() == row) return item;
        return nullptr;
    }
};

}  // namespace

TEST_F(EventMenu, EachRowOpensItsModeAndTheComingSoonRowNothing) {
    struct Case {
        int row;
        int tab;
    };
    // Row 3 is the coming-soon row: the tab stays 14 after the tap. Row 2 has its own test below
    // because of its warning.
    const Case cases[] = {{0, 15}, {1, 18}, {3, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        UIBattleLobby* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getRows().size(), 4u);
        engine::MenuItem* item = rowItem(menu, c.row);
        ASSERT_NE(item, nullptr);
        h.tapNode(item);
        h.frames(1);
        EXPECT_EQ(lobby()->getCurrTab(), c.tab);
        ASSERT_TRUE(settle());
        openTab(1);
    }
}

TEST_F(EventMenu, TheSoulDungeonWarnsFromThirtyEntriesAndOpensItsPickerEitherWay) {
    // 29 and 30 lie on either side of the limit. The picker, tab 21, must open for both.
    for (int entries : {29, 30}) {
        SCOPED_TRACE(entries);
        gd()->setDailySoul(entries);
        UIBattleLobby* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        h.tapNode(rowItem(menu, 2));
        h.frames(1);
        EXPECT_EQ(lobby()->getCurrTab(), 21);
        // Comparing two booleans checks both directions: at 29 the warning must be absent, at 30
        // it must be there.
        EXPECT_EQ(h.firstByText("Soul limit reached") != nullptr, entries == 30);
        openTab(1);
    }
}

TEST_F(EventMenu, TheDailyGaugeShowsTodaysEntriesOutOfThirty) {
    struct Case {
        int entries;
        float percent;
        const char* label;
    };
    // 15 of 30 gives 50 percent. At 31 the bar stops at 100 while the label still tells the true
    // count, "31 / 30".
    const Case cases[] = {
        {0, 0.f, "0 / 30"}, {15, 50.f, "15 / 30"}, {30, 100.f, "30 / 30"}, {31, 100.f, "31 / 30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        gd()->setDailySoul(c.entries);
        UIBattleLobby* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        auto* bar = first<engine::ProgressTimer>(h, "ProgressTimer");
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent);
        EXPECT_TRUE(h.showsText(menu->getRows().at(2), c.label));
        // Built once a visit: a later count is not followed.
        gd()->setDailySoul(c.entries + 1);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent);
        openTab(1);
    }
}

TEST_F(EventMenu, BothCloseButtonsLeadToTheMainTab) {
    for (const char* picture : {"common_btn_close_01.png", "closebtn.png"}) {
        SCOPED_TRACE(picture);
        UIBattleLobby* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // The first tap leaves the menu, so the second button is looked up in a menu opened anew.
        engine::MenuItemSprite* close = modeskit::itemOf(menu, picture);
        ASSERT_NE(close, nullptr);
        h.tapNode(close);
        h.frames(1);
        EXPECT_EQ(lobby()->getCurrTab(), 1);
    }
}
