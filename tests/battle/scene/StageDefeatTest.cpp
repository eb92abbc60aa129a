// A story defeat: the continue offer at its price, the continue request judged by its own reply
// record, and the defeat's end request. Each long scenario is a test case of its own.
#include <gtest/gtest.h>

#include "battle/scene/StageKit.h"
#include "battle/scene/UI_GameFail.h"
#include "core/GameEnums.h"
#include "engine/Menu.h"
#include "support/AssetFixtures.h"

using namespace stagetest;
using Reply = vqtest::GameServer::Reply;

namespace {

struct DefeatFixture : StageFixture {
    // Enemies that fell the party in the first wave; `gems` of premium currency.
    explicit DefeatFixture(int gems = 100) {
        tables()->m_mapCreature[kEnemy]->nBaseATT = 5000;
        tables()->m_mapCreature[kEnemy]->nBaseHP = 100000;
        gd()->m_nGem = gems;
        platform::JniHelper::getInstance()->clearCalls();
    }
    void onContinue(Reply reply) {
        server->on("gamecontinue", [reply](const vqtest::GameServer::Request&) { return reply; });
    }
    // Plays until the battle ends in defeat.
    GameMainLayer* defeat() {
        GameMainLayer* l = start();
        if (!l) return nullptr;
        if (!runUntil([&] { return l->getGameState() == 6; }, 90.f)) return nullptr;
        h.step();
        return l;
    }
    static size_t continueEvents(const std::string& name) {
        size_t n = 0;
        for (const auto& c : platform::JniHelper::getInstance()->callsOf("adbrixretention"))
            n += !c.args.empty() && c.args[0].s == name;
        return n;
    }
};

const char* kGranted = R"({"returncode":1,"gem":90,"playauthkey":7002,"continuecnt":1})";

}  // namespace

TEST(StageDefeat, AGrantedContinueGoesOnWithTheSameWave) {
    vqtest::Served<DefeatFixture> s;
    s.onContinue(Reply::json(kGranted));
    GameMainLayer* l = s.defeat();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(s.gd()->m_bDefeat);
    ASSERT_TRUE(s.popupShows("Continue for 10?"));
    s.tapOk();
    EXPECT_TRUE(l->isContinueRequestSent());
    // Nothing is granted before the continue's own reply, whatever the shared flag says.
    HttpMgr::getInstance()->setIsSuccess(true);
    s.h.step();
    EXPECT_EQ(DefeatFixture::continueEvents("Game_ContinueBuy_Zerul_10"), 0u);
    ASSERT_TRUE(s.pump([&] { return l->getGameState() == 3; }));
    EXPECT_EQ(s.gd()->getCurrentStageNumber(), 0);
    EXPECT_FALSE(s.gd()->m_bDefeat);
    EXPECT_EQ(s.gd()->m_nPlayAuthKey, 7002);
    EXPECT_EQ(s.gd()->m_nGem, 90);
    EXPECT_FALSE(l->isEndRequestSent());
    EXPECT_FALSE(s.gd()->getBattleOutcome().bFixed) << "the defeat's outcome is discarded";
    EXPECT_EQ(DefeatFixture::continueEvents("Game_ContinueBuy_Zerul_10"), 1u);
    EXPECT_EQ(s.server->count("gamecontinue"), 1u);
    EXPECT_EQ(s.server->count("gameend"), 0u);
}

TEST(StageDefeat, ARefusedContinueShowsItsTextKeepsTheBalanceAndSendsNoEnd) {
    // Any code but 1 refuses, whatever else the reply carries.
    for (int code : {0, -2, 5}) {
        SCOPED_TRACE(code);
        vqtest::Served<DefeatFixture> s;
        s.onContinue(Reply::json(R"({"returncode":)" + std::to_string(code) +
                                 R"(,"gem":1,"playauthkey":7777,"continuecnt":1})"));
        GameMainLayer* l = s.defeat();
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(s.popupShows("Continue for 10?"));
        s.tapOk();
        ASSERT_TRUE(s.pump([&] { return s.popupShows("The continue was refused"); }));
        EXPECT_EQ(l->getGameState(), 6);
        EXPECT_FALSE(l->isContinueRequestSent());
        EXPECT_EQ(s.gd()->m_nGem, 100);
        EXPECT_EQ(s.gd()->m_nPlayAuthKey, kPlayKey);
        EXPECT_EQ(DefeatFixture::continueEvents("Game_ContinueBuy_Zerul_10"), 0u);
        // Cancel takes the defeat: its end request with nothing won.
        s.tapCancel();
        ASSERT_TRUE(s.pump([&] { return s.server->count("gameend") == 1; }));
        const std::string body = s.server->requestsOf("gameend")[0].body;
        EXPECT_NE(body.find("\"result\": 0"), std::string::npos) << body;
        EXPECT_NE(body.find("\"score\": 0"), std::string::npos) << body;
        EXPECT_EQ(s.gd()->m_strBattleEndTag, "gameend");
    }
}

TEST(StageDefeat, DroppedContinuePostsAndACancelledResendGrantNothing) {
    vqtest::Served<DefeatFixture> s;
    s.onContinue(Reply::drop());
    GameMainLayer* l = s.defeat();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(s.popupShows("Continue for 10?"));
    s.tapOk();
    ASSERT_TRUE(s.pump([&] { return s.popupShows("Resend the request?"); }));
    // The failed transfer must not read as success, however the shared flag stands.
    HttpMgr::getInstance()->setIsSuccess(true);
    s.tapCancel();
    ASSERT_TRUE(s.pump([&] { return s.popupShows("The continue was refused"); }));
    EXPECT_EQ(l->getGameState(), 6);
    EXPECT_TRUE(s.gd()->m_bDefeat);
    EXPECT_EQ(s.gd()->m_nPlayAuthKey, kPlayKey);
    EXPECT_EQ(DefeatFixture::continueEvents("Game_ContinueBuy_Zerul_10"), 0u);
}

TEST(StageDefeat, OneGemShortOfThePriceShowsTheDefeatAtOnce) {
    vqtest::Served<DefeatFixture> s(9);
    GameMainLayer* l = s.defeat();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(s.popupShows("Continue for 10?"));
    EXPECT_TRUE(l->isEndRequestSent());
    EXPECT_EQ(s.gd()->m_strBattleEndTag, "gameend");
    ASSERT_TRUE(s.pump([&] { return s.server->count("gameend") == 1; }));
    EXPECT_EQ(s.server->count("gamecontinue"), 0u);
}

TEST(StageDefeat, AnotherRequestsExpiredCodeDoesNotEndTheBattle) {
    vqtest::Served<DefeatFixture> s(9);
    s.server->on("gameend",
                 [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    s.server->on("staminarequest",
                 [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":-6})"); });
    GameMainLayer* l = s.defeat();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(s.pump([] { return HttpMgr::getInstance()->isReplyArrived("gameend"); }));
    // Another request's reply leaves code -6 and a clear success flag behind.
    HttpMgr::getInstance()->CSStaminaRequest();
    ASSERT_TRUE(s.pump([] { return HttpMgr::getInstance()->isReplyArrived("staminarequest"); }));
    EXPECT_EQ(HttpMgr::getInstance()->m_nReturnCode, -6);
    HttpMgr::getInstance()->setIsSuccess(false);
    s.h.frames(3);
    EXPECT_FALSE(s.popupShows("The play has expired"));
    // Its own reply with -6 does.
    s.server->on("gameend",
                 [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":-6})"); });
    HttpMgr::getInstance()->CSGameEnd(nullptr, 0, 0, 0, kPlayKey, 0, 0, 0);
    ASSERT_TRUE(s.pump([&] { return s.popupShows("The play has expired"); }));
    EXPECT_FALSE(l->isEndRequestSent());
}

TEST(StageDefeat, WithoutItsFramePictureTheDefeatPopupStillLeadsOut) {
    vqtest::Served<DefeatFixture> s(9);
    ASSERT_TRUE(vqtest::writeManifest(
        s.h,
        vqtest::manifestWithout(boardtest::BoardScenario::projectManifest() + StageScenario::unitManifest(),
                                {"Images/play/fail/fail_frame.png"})));
    GameMainLayer* l = s.defeat();
    ASSERT_NE(l, nullptr);
    UI_GameFail* popup = nullptr;
    for (engine::Node* n : l->getChildren())
        if (auto* p = dynamic_cast<UI_GameFail*>(n)) popup = p;
    ASSERT_NE(popup, nullptr);
    // Retry, team and lobby, placed as around a frame of the usual size.
    std::vector<engine::Menu*> buttons;
    for (engine::Node* n : popup->getChildren())
        if (auto* m = dynamic_cast<engine::Menu*>(n); m && m != popup->getBackMenu()) buttons.push_back(m);
    ASSERT_EQ(buttons.size(), 3u);
    const engine::Size f = UI_GameFail::kDefaultFrameSize;
    EXPECT_EQ(buttons[1]->getPosition(), engine::Point(0.f, -f.height / 2.f - 200.f));
    // The end's reply and what follows it come back first: while a request is out, its overlay
    // takes the tap.
    ASSERT_TRUE(s.pump([] {
        HttpMgr* http = HttpMgr::getInstance();
        return http->isReplyArrived("gameend") && http->getOutstandingCount() == 0;
    }));
    s.h.tapNode(buttons[1]->getChildren().front());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    s.h.advance(1.2f);
    EXPECT_NE(dynamic_cast<LobbyLayer*>(s.h.runningScene()->getChildByTag(LobbyLayer::kTag)), nullptr);
}
