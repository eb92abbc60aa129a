// The rank-up screen as the lobby opens it after a ranked stage: the two rows and their swap, the
// OK that shows only after it and leads on to the tab of the last battle, and the cases where no
// screen or no row is made.

#include <string>

#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "social/UI_RankUp.h"
#include "support/StageRoad.h"

namespace {

class RankUp : public lobbykit::LobbyKit {
protected:
    void beforeLobby() override {
        roadkit::putHeroRow();
        uikit::putRow(TableMgr::getInstance()->m_mapStage, 3);
        // Unranked, now 2nd past the friend who was 2nd.
        stRankUp& r = gd()->m_RankUp;
        r = stRankUp{};
        r.nBeforeRank = 0;
        r.nOtherBeforeRank = 2;
        r.nAfterRank = 2;
        r.nOtherAfterRank = 3;
        r.nMyTableID = roadkit::kHelperHero;
        r.nOtherTableID = roadkit::kHelperHero;
        uikit::setText(r.szMyName, "Mika");
        uikit::setText(r.szOtherName, "Rival");
        gd()->m_nRankUpValue = 1;
        // The last battle asked for a retry of stage 3.
        gd()->setStageIndex(3);
        gd()->m_nSelectStage = 3;
        gd()->setGameResult(eGAMERESULTSTATE_RETRY);
    }
    static UI_RankUp* screen(LobbyLayer* lobby) {
        return lobby ? dynamic_cast<UI_RankUp*>(lobby->getChildByTag(LobbyLayer::kRankUpTag)) : nullptr;
    }
    static std::string digits(UI_RankUp* s, int rowTag) {
        engine::Node* row = s->getChildByTag(UI_RankUp::kTagMenu)
                                ->getChildByTag(UI_RankUp::kTagBackdrop)
                                ->getChildren()
                                .front()
                                ->getChildByTag(rowTag);
        auto* label = row ? dynamic_cast<engine::LabelAtlas*>(row->getChildByTag(UI_RankUp::kTagListPicture)
                                                                  ->getChildByTag(UI_RankUp::kTagRankDigits))
                          : nullptr;
        return label ? label->getString() : "?";
    }
    static engine::Node* item(UI_RankUp* s, int tag) {
        return s->getChildByTag(UI_RankUp::kTagMenu)->getChildByTag(tag);
    }
};

}  // namespace

TEST_F(RankUp, TheRowsSwapThenTheOkLeadsOnToTheTabOfTheLastBattle) {
    lobby()->changeContentLayerWithMenuIndex(13, -1);
    UI_RankUp* s = screen(lobby());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getZOrder(), LobbyLayer::kTopZ);
    EXPECT_EQ(digits(s, UI_RankUp::kTagMyRow), "-");
    EXPECT_EQ(digits(s, UI_RankUp::kTagFriendRow), "2");
    EXPECT_FALSE(item(s, UI_RankUp::kTagOk)->isVisible());
    EXPECT_TRUE(screenkit::hasText(s, "Mika"));
    EXPECT_TRUE(screenkit::hasText(s, "Rival"));
    // While the rows wait and move, a tap where the OK will be does nothing.
    const engine::Point ok = vqtest::EngineHarness::worldCenter(item(s, UI_RankUp::kTagOk));
    h.tap(ok);
    h.advance(1.0f);
    h.tap(ok);
    EXPECT_EQ(screen(lobby()), s);
    h.advance(1.1f);
    EXPECT_EQ(digits(s, UI_RankUp::kTagMyRow), "2");
    EXPECT_EQ(digits(s, UI_RankUp::kTagFriendRow), "3");
    EXPECT_TRUE(item(s, UI_RankUp::kTagOk)->isVisible());
    EXPECT_TRUE(item(s, UI_RankUp::kTagOkOver)->isVisible());
    // Next to the button: nothing.
    h.tap(engine::Point(ok.x + 200, ok.y));
    EXPECT_EQ(screen(lobby()), s);
    h.tap(ok);
    h.frames(2);
    EXPECT_EQ(screen(lobby()), nullptr);
    EXPECT_EQ(gd()->m_nRankUpValue, 0);
    EXPECT_EQ(lobby()->getCurrTab(), 6);  // the retry's stage item shop
    // A later tab 13 without a new rank-up shows nothing and goes on at once.
    lobby()->changeContentLayerWithMenuIndex(13, -1);
    EXPECT_EQ(screen(lobby()), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 6);
}

TEST_F(RankUp, InALessonTheOkOnlyCloses) {
    gd()->m_nTutorialStep = 3;
    lobby()->changeContentLayerWithMenuIndex(13, -1);
    UI_RankUp* s = screen(lobby());
    ASSERT_NE(s, nullptr);
    h.advance(2.1f);
    h.tapNode(item(s, UI_RankUp::kTagOk));
    h.frames(2);
    EXPECT_EQ(screen(lobby()), nullptr);
    EXPECT_EQ(gd()->m_nRankUpValue, 0);
    EXPECT_EQ(lobby()->getCurrTab(), 13);
}

TEST_F(RankUp, WithoutLeadersNoRowIsMadeAndTheOkShowsAtOnce) {
    gd()->m_RankUp.nMyTableID = 0;
    gd()->m_RankUp.nOtherTableID = 0;
    lobby()->changeContentLayerWithMenuIndex(13, -1);
    UI_RankUp* s = screen(lobby());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(item(s, UI_RankUp::kTagOk)->isVisible());
    EXPECT_EQ(digits(s, UI_RankUp::kTagMyRow), "?");
    // Nothing to show without a rank-up state: no screen, and the copy it was handed is freed.
    EXPECT_EQ(UI_RankUp::createUI_Rankup(engine::Point(0, 0), nullptr), nullptr);
    gd()->m_nRankUpValue = 0;
    EXPECT_EQ(UI_RankUp::createUI_Rankup(engine::Point(0, 0), new stRankUp(gd()->m_RankUp)), nullptr);
}
