// The quest-complete popup over a logged-in lobby: its build for a quest with and without a row,
// the dimmed area, the level-master form and where each button leads.

#include <gtest/gtest.h>

#include <string>

#include "core/TableMgr.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UI_QuestEffect.h"
#include "social/UI_MailBox.h"

using namespace screenkit;

namespace {

// Puts two quest rows in place before the lobby exists, opens the popup for a chosen quest and
// follows its buttons to the lobby tab they lead to. The popup writes the quest's category to
// m_nArgQuestTab, so the tests set that field first to see whether it changes.
class QuestEffect : public lobbykit::LobbyKit {
protected:
    void beforeLobby() override {
        uikit::putString(UI_QuestEffect::kLineText, "Quest complete!");
        uikit::putString(UI_QuestEffect::kQuestButtonText, "Quests");
        uikit::putString(UI_QuestEffect::kMailText, "Mail");
        putQuest(1, 3, "First steps");
        putQuest(60, 2, "Beat a boss");
    }
    // The category goes into nGoal[1], the value the tests later expect in m_nArgQuestTab: quest
    // 60 gives 2 and quest 1 gives 3.
    static void putQuest(int id, int category, const char* title) {
        TB_QUEST* q = uikit::putRow(TableMgr::getInstance()->m_mapQuest, id);
        uikit::setText(q->szTitle, title);
        q->nGoal[1] = category;
    }
    UI_QuestEffect* show(int questId) {
        UI_QuestEffect* popup = UI_QuestEffect::createUI(questId);
        // Placed one above the lobby's top layer, so the popup gets the touches first.
        if (popup) lobby()->addChild(popup, LobbyLayer::kTopZ + 1);
        return popup;
    }
    UI_QuestEffect* shown() { return firstOf<UI_QuestEffect>(lobby()); }
    engine::MenuItem* buttonOf(engine::Node* menu) {
        // Takes the menu's first child, and gives null for a missing or empty menu.
        return menu && !menu->getChildren().empty() ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0])
                                                    : nullptr;
    }
};

}  // namespace

TEST_F(QuestEffect, AQuestWithARowShowsItsTitleAndRemembersItsCategory) {
    // Differs from quest 60's category, so the 2 below must have been written by the popup.
    gd()->m_nArgQuestTab = 1;
    UI_QuestEffect* popup = show(60);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getPanel(), nullptr);
    EXPECT_TRUE(hasText(popup->getPanel(), "Beat a boss"));
    EXPECT_TRUE(hasText(popup->getPanel(), "Quest complete!"));
    EXPECT_TRUE(hasText(popup->getButtonMenu(), "Quests"));
    EXPECT_EQ(gd()->m_nArgQuestTab, 2);
    EXPECT_NE(spriteOf(popup, "result_frame01.png"), nullptr);
    EXPECT_NE(spriteOf(popup, "result_frame02.png"), nullptr);
    EXPECT_NE(spriteOf(popup, "result_txt_complete_jp.png"), nullptr);

    // The dimmed area keeps the popup and reaches nothing below.
    const int tab = lobby()->getCurrTab();
    // A point outside the panel, on the dimmed area.
    h.tap(engine::Point(20, 300));
    h.frames(2);
    EXPECT_EQ(shown(), popup);
    EXPECT_EQ(lobby()->getCurrTab(), tab);

    popup->clickExit(nullptr);
    // Checked without a frame in between: the exit removes the popup at once.
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(QuestEffect, AQuestWithoutARowHasAnEmptyTitleAndKeepsTheTab) {
    gd()->m_nArgQuestTab = 4;
    UI_QuestEffect* popup = show(999);
    ASSERT_NE(popup, nullptr);
    // With no row there is no category to take, so the old value 4 stays.
    EXPECT_EQ(gd()->m_nArgQuestTab, 4);
    EXPECT_TRUE(hasText(popup->getPanel(), ""));
    EXPECT_FALSE(hasText(popup->getPanel(), "Beat a boss"));
}

TEST_F(QuestEffect, TheQuestButtonOpensTheQuestList) {
    UI_QuestEffect* popup = show(60);
    ASSERT_NE(popup, nullptr);
    h.tapNode(buttonOf(popup->getButtonMenu()));
    h.step();
    EXPECT_EQ(lobby()->getCurrTab(), 24);
    // The button also removes the popup, so it does not stay over the quest list.
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(QuestEffect, TheLevelMasterFormsMailButtonOpensTheMailbox) {
    gd()->setlvMasterEffect(true);
    lobby()->showQuestEffect();
    UI_QuestEffect* popup = shown();
    ASSERT_NE(popup, nullptr);
    // Showing the popup uses up the flag, so the same event does not bring it up twice.
    EXPECT_FALSE(gd()->getlvMasterEffect());
    EXPECT_TRUE(hasText(popup->getPanel(), "First steps"));  // always quest 1
    EXPECT_EQ(gd()->m_nArgQuestTab, 3);
    EXPECT_TRUE(hasText(popup->getButtonMenu(), "Mail"));
    // Searches the whole popup, not just the button menu, so the quest caption may not appear
    // anywhere.
    EXPECT_FALSE(hasText(popup, "Quests"));
    h.tapNode(buttonOf(popup->getButtonMenu()));
    h.step();
    EXPECT_EQ(lobby()->getCurrTab(), 10);
    EXPECT_EQ(shown(), nullptr);
    // On its presents tab.
    EXPECT_EQ(UI_MailBox::getInstance()->getOpenTab(), UI_MailBox::kTabPresent);
}
