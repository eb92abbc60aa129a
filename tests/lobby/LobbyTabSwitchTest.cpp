// The rules of the lobby's tab switch: the previous tab, identical switches, the dim, fallbacks,
// the bottom-menu animations and the screen references a switch forgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SpineSprite.h"
#include "engine/LabelTTF.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "lobby/LobbyKit.h"

namespace {

using LobbyTabSwitch = lobbykit::LobbyKit;

struct BackRow {
    std::vector<int> path;  // tabs opened in order before tab 0
    int expected;
};

}  // namespace

TEST_F(LobbyTabSwitch, TabZeroReturnsToThePreviousTabExceptScreensReachedThroughOthers) {
    const BackRow rows[] = {
        {{5}, 1},     {{5, 14}, 5},  {{3, 26}, 3}, {{3, 9}, 3}, {{9, 5}, 1},    {{13}, 1},
        {{25, 4}, 1}, {{32, 14}, 1}, {{6, 7}, 6},  {{2, 6}, 2}, {{33, 12}, 33},
    };
    for (const BackRow& row : rows) {
        enterLobby();
        gd()->m_nArgHeroSeq = 101;  // so that tab 31 and 32 find their hero
        gd()->m_nArgEvolution = 101;
        std::string trace;
        for (int tab : row.path) {
            lobby()->changeContentLayerWithMenuIndex(tab, -1);
            trace += std::to_string(tab) + " ";
        }
        lobby()->changeContentLayerWithMenuIndex(0, -1);
        EXPECT_EQ(lobby()->getCurrTab(), row.expected) << trace;
        ASSERT_TRUE(settle());
    }
}

TEST_F(LobbyTabSwitch, TheSameTabAndSubIsIgnoredAndALockedSwitchDoesNothing) {
    lobby()->changeContentLayerWithMenuIndex(4, 1);
    lobby()->changeContentLayerWithMenuIndex(4, 1);
    EXPECT_EQ(lobby()->getPrevTab(), 1);
    lobby()->changeContentLayerWithMenuIndex(4, 2);
    EXPECT_EQ(lobby()->getPrevTab(), 4);
    EXPECT_EQ(lobby()->getSubIndex(), 2);

    lobby()->setSwitchAllowed(false);
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    lobby()->setSwitchAllowed(true);
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    EXPECT_EQ(lobby()->getCurrTab(), 5);
}

TEST_F(LobbyTabSwitch, TheDimShowsOnEveryTabButTheMapAndTheScreensWithTheirOwn) {
    const std::vector<int> hidden = {2, 6, 7, 8, 10, 11, 12, 24};
    for (int tab = 1; tab <= 33; ++tab) {
        if (tab == 13 || tab == 31 || tab == 32) continue;  // they hand over to another tab here
        lobby()->changeContentLayerWithMenuIndex(tab, -1);
        const bool hide = std::find(hidden.begin(), hidden.end(), tab) != hidden.end();
        EXPECT_EQ(lobby()->getDimSprite()->isVisible(), !hide) << "tab " << tab;
    }
    ASSERT_TRUE(settle());
}

TEST_F(LobbyTabSwitch, HeroTabsWithoutTheirHeroFallBackToTheMainTab) {
    gd()->m_nArgHeroSeq = 999;
    lobby()->changeContentLayerWithMenuIndex(31, -1);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    EXPECT_EQ(lobby()->getPrevTab(), 31);
    gd()->m_nArgEvolution = 0;
    lobby()->changeContentLayerWithMenuIndex(32, -1);
    EXPECT_EQ(lobby()->getCurrTab(), 1);

    // The hero tab's argument is used once.
    gd()->m_nArgHeroSeq = 102;
    lobby()->changeContentLayerWithMenuIndex(3, -1);
    EXPECT_EQ(gd()->m_nArgHeroSeq, 0);
}

TEST_F(LobbyTabSwitch, ASwitchForgetsTheOpenTabsScreensAndLabels) {
    auto* stamina = engine::LabelTTF::create("", "TestFont", 30);
    lobby()->getContentLayer()->addChild(stamina);
    lobby()->setMainTabLabels(stamina, nullptr);
    lobby()->getContentLayer()->addChild(engine::Sprite::create("Images/popup/back.png"));
    // Tab 8 has no screen of its own.
    lobby()->changeContentLayerWithMenuIndex(8, -1);
    EXPECT_EQ(lobby()->getContentLayer()->getChildrenCount(), 0u);
    // Entry points addressed to screens that went away do nothing.
    lobby()->setCurrentStamina(3);
    lobby()->partyReload();
    lobby()->updateHeroSize();
    lobby()->reloadStageShop();
    lobby()->refreshRankData();
    lobby()->resetRewardBox();
    lobby()->refreshStamina_Ext1Shop();
    lobby()->SetNewHeroDataForUI(nullptr);
    lobby()->close_GotchaUI();
    lobby()->setVisitFriendUI();
    lobby()->removeNewImageOnFriendBtn();
    lobby()->removeTutorialTextBox();
    EXPECT_EQ(lobby()->getCurrTab(), 8);
}

namespace {

// Bottom-menu buttons as the lobby menu makes them: skeleton buttons tagged 1..5.
class LobbyMenuAnimations : public lobbykit::LobbyKit {
protected:
    void beforeLobby() override {
        uikit::installManifest(
            h,
            "Images/test/button.json\tskeleton\tanims=main_animation,adven_animation,"
            "warrior_animation,store_animation,friend_animation,stop_animation size=144x145\n"
            "Images/test/button.atlas\tatlas\t-\n");
    }
    void addButtons() {
        for (int tag = 1; tag <= 5; ++tag) {
            SpineSprite* b = SpineSprite::createWithSpine(
                "Images/test/button.json", "Images/test/button.atlas", 1.f, nullptr, nullptr, 144, 145);
            ASSERT_NE(b, nullptr);
            b->setTag(tag);
            lobby()->getBottomMenuLayer()->addChild(b);
            b->setAnimation("main_animation", true, 0);
        }
    }
    std::string animation(int tag) const {
        auto* b = dynamic_cast<SpineSprite*>(lobby()->getBottomMenuLayer()->getChildByTag(tag));
        return b && b->GetSpineData() ? b->GetSpineData()->getCurrentAnimationName() : "";
    }
    bool looping(int tag) const {
        auto* b = dynamic_cast<SpineSprite*>(lobby()->getBottomMenuLayer()->getChildByTag(tag));
        return b && b->GetSpineData() && b->GetSpineData()->isLooping();
    }
};

}  // namespace

TEST_F(LobbyMenuAnimations, TheOpenTabsButtonPlaysAndTheOthersStop) {
    addButtons();
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    EXPECT_EQ(animation(2), "adven_animation");
    EXPECT_EQ(animation(1), "stop_animation");
    EXPECT_FALSE(looping(1));  // played once on the map
    EXPECT_TRUE(looping(3));
    lobby()->changeContentLayerWithMenuIndex(9, -1);
    EXPECT_EQ(animation(3), "warrior_animation");
    lobby()->changeContentLayerWithMenuIndex(12, -1);
    EXPECT_EQ(animation(4), "store_animation");
    EXPECT_EQ(animation(3), "stop_animation");
    lobby()->changeContentLayerWithMenuIndex(14, -1);  // not a menu tab: unchanged
    EXPECT_EQ(animation(4), "store_animation");
    lobby()->changeContentLayerWithMenuIndex(11, -1);
    for (int tag = 1; tag <= 5; ++tag) EXPECT_EQ(animation(tag), "stop_animation") << tag;
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    EXPECT_EQ(animation(5), "friend_animation");
    ASSERT_TRUE(settle());
}

// A rank-up screen that cannot be made hands over to the tab of the last game result from inside
// the switch: that tab's own bottom-menu look stands, not the rank-up's "every button stops".
TEST_F(LobbyMenuAnimations, ARankUpThatCannotBeMadeLeavesTheFallbackTabsLook) {
    addButtons();
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    gd()->m_nRankUpValue = 0;  // nothing to show: the screen is not made
    gd()->setStageIndex(1);
    gd()->setGameResult(eGAMERESULTSTATE_LOBBY);
    lobby()->changeContentLayerWithMenuIndex(13, -1);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    EXPECT_EQ(animation(1), "main_animation");
    for (int tag = 2; tag <= 5; ++tag) EXPECT_EQ(animation(tag), "stop_animation") << tag;
    ASSERT_TRUE(settle());
}
