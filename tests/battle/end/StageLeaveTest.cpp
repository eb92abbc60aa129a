// A story defeat without a continue and each of its buttons, and the pause popup of a running
// stage battle with its options, as a player meets them.
#include <gtest/gtest.h>

#include "battle/end/EndKit.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameOption.h"
#include "engine/Director.h"

using namespace endtest;

namespace {

struct DefeatCase {
    const char* name;
    const char* caption;
    int code;
};

class DefeatLeave : public ::testing::TestWithParam<DefeatCase> {};

// Enemies that fell the party in the first wave, no premium currency for a continue.
UI_GameFail* defeatWithoutContinue(EndFixture& s) {
    s.tables()->m_mapCreature[stagetest::kEnemy]->nBaseATT = 5000;
    s.tables()->m_mapCreature[stagetest::kEnemy]->nBaseHP = 100000;
    s.gd()->m_nGem = 0;
    GameMainLayer* l = s.start();
    if (!l) return nullptr;
    s.runUntil([] { return EndFixture::child<UI_GameFail>() != nullptr; }, 90.f);
    return EndFixture::child<UI_GameFail>();
}

}  // namespace

TEST_P(DefeatLeave, EachButtonStoresItsCodeAndFadesToTheLobby) {
    vqtest::Served<EndFixture> s;
    for (auto [id, text] : {std::pair{30, "Lobby"}, {32, "Retry"}, {33, "Team"}}) uikit::putString(id, text);
    UI_GameFail* f = defeatWithoutContinue(s);
    ASSERT_NE(f, nullptr);
    // No continue offer: straight to the defeat, which reports a loss.
    EXPECT_EQ(s.popupWith("Continue for 10?"), nullptr);
    // The loading overlay stays over the buttons until the loss report's reply is in.
    ASSERT_TRUE(s.pump([&] { return HttpMgr::getInstance()->getOutstandingCount() == 0; }));
    EXPECT_EQ(s.server->count("gameend"), 1u);
    EXPECT_NE(s.server->requestsOf("gameend")[0].body.find("\"result\": 0"), std::string::npos);
    std::vector<engine::Node*> caption = s.h.byText(GetParam().caption);
    ASSERT_EQ(caption.size(), 1u);
    s.h.tapNode(caption.front()->getParent());
    EXPECT_EQ(s.gd()->getGameResult(), GetParam().code);
    EXPECT_TRUE(s.atLobby());
}

INSTANTIATE_TEST_SUITE_P(StageEnd, DefeatLeave,
                         ::testing::Values(DefeatCase{"Retry", "Retry", eGAMERESULTSTATE_RETRY},
                                           DefeatCase{"Team", "Team", eGAMERESULTSTATE_TEAM},
                                           DefeatCase{"Lobby", "Lobby", eGAMERESULTSTATE_LOBBY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StagePause, TheBackKeyPausesOnceAndTheOptionsHandTheBattleBack) {
    vqtest::Served<EndFixture> s;
    for (auto [id, text] : {std::pair{28, "Continue"}, {27, "Give up"}, {11, "Options"}})
        uikit::putString(id, text);
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(s.runUntil([&] { return l->getGameState() == 3; }, 20.f));
    engine::Director* d = engine::Director::getInstance();
    s.h.backKey();
    ASSERT_NE(l->getChildByTag(UIPlayPopup::kTag), nullptr);
    EXPECT_TRUE(d->isPaused());
    s.h.backKey();  // a second press opens nothing more
    EXPECT_EQ(s.h.byType("UIPlayPopup").size(), 1u);
    // The battle stands still behind it: a slide on the board moves nothing.
    const float time = s.gd()->m_fPlayTime;
    s.slideUp(0);
    s.h.advance(1.f);
    EXPECT_EQ(s.gd()->m_fPlayTime, time);
    s.h.tapNode(s.h.byText("Options").front()->getParent());
    EXPECT_EQ(l->getChildByTag(UIPlayPopup::kTag), nullptr);
    std::vector<engine::Node*> panels = s.h.byType("UI_GameOption");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(d->isPaused());
    // Back under the options panel opens no second pause (its Continue would resume the battle
    // under the panel's touch shield): the panel's close button is the way out.
    s.h.backKey();
    EXPECT_TRUE(s.h.byType("UIPlayPopup").empty());
    EXPECT_EQ(s.h.byType("UI_GameOption").size(), 1u);
    EXPECT_TRUE(d->isPaused());
    // Closing resumes the battle; the pause popup does not come back.
    auto* panel = static_cast<UI_GameOption*>(panels.front());
    for (engine::Node* n : panel->getChildren())
        if (dynamic_cast<engine::Menu*>(n) && n->getTag() == engine::Node::kInvalidTag)
            s.h.tapNode(n->getChildren().front());
    EXPECT_FALSE(d->isPaused());
    EXPECT_TRUE(s.h.byType("UI_GameOption").empty());
    EXPECT_EQ(l->getChildByTag(UIPlayPopup::kTag), nullptr);
    s.h.advance(0.5f);
    EXPECT_GT(s.gd()->m_fPlayTime, time);
    // Give up from a second pause: the plain way home.
    s.h.backKey();
    s.h.tapNode(s.h.byText("Give up").front()->getParent());
    EXPECT_FALSE(d->isPaused());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    EXPECT_TRUE(s.atLobby());
}
