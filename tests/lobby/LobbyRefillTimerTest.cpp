// The lobby's 1 s refill tick: countdowns run down on its ticks, a countdown at 0 asks the server
// once and not again while that request is out, and the balances change only when a reply comes.

#include <gtest/gtest.h>

#include <string>

#include "engine/LabelTTF.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyKit.h"
#include "platform/JsonRead.h"

using lobbykit::Reply;
using vqtest::GameServer;

namespace {

class LobbyRefill : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        server.on("staminarequest", [this](const GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"stamina":)" + std::to_string(staminaReply) +
                               R"(,"refilltime":0})")
                .after(staminaDelay);
        });
        server.on("gettime", [this](const GameServer::Request&) {
            return Reply::json(R"({"returncode":1})").after(timeDelay);
        });
    }
    void beforeLobby() override { quiet(); }
    // Nothing to count down: full stamina and keys, the next time request far away.
    static void quiet() {
        gd()->m_nStamina = 10;
        gd()->m_nExt1Key = 5;
        gd()->m_nExt2Key = 5;
        gd()->m_nServerTimeCount = 100000;
    }
    // The main tab's two labels, as the main tab hands them over.
    void giveLabels() {
        stamina = engine::LabelTTF::create("", "TestFont", 30);
        countdown = engine::LabelTTF::create("", "TestFont", 30);
        lobby()->getContentLayer()->addChild(stamina);
        lobby()->getContentLayer()->addChild(countdown);
        lobby()->setMainTabLabels(stamina, countdown);
    }
    void tick() { lobby()->refillStaminaTimer(1.f); }
    // Stands in for the stamina reply's handler: the reply, not the tick, changes the balances.
    void hookStaminaReply() {
        HttpMgr::getInstance()->setReplyHook("staminarequest", [](const json::Document& doc) {
            gd()->m_nStamina = json::getInt(doc, "stamina");
            gd()->m_nStaminaRefillTime = json::getInt(doc, "refilltime");
            gd()->m_nExt1Key = gd()->m_nExt2Key = 5;
        });
    }

    int staminaReply = 10;
    std::chrono::milliseconds staminaDelay{0};
    std::chrono::milliseconds timeDelay{0};
    engine::LabelTTF* stamina = nullptr;
    engine::LabelTTF* countdown = nullptr;
};

}  // namespace

TEST_F(LobbyRefill, StaminaCountsDownInMinutesAndSecondsAndShowsMaxWhenFull) {
    giveLabels();
    gd()->m_nStamina = 9;
    gd()->m_nStaminaRefillTime = 61;
    tick();
    EXPECT_EQ(gd()->m_nStaminaRefillTime, 60);
    EXPECT_EQ(countdown->getString(), "1:0");
    gd()->m_nStaminaRefillTime = 1;
    tick();
    EXPECT_EQ(gd()->m_nStaminaRefillTime, 0);
    EXPECT_EQ(countdown->getString(), "0:0");

    gd()->m_nStamina = 10;
    const size_t before = server.count("staminarequest");
    tick();
    EXPECT_EQ(countdown->getString(), "MAX");
    EXPECT_EQ(gd()->m_nStaminaRefillTime, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("staminarequest"), before);
}

TEST_F(LobbyRefill, CountdownAtZeroAsksOnceAndStaminaChangesOnlyWithTheReply) {
    staminaDelay = std::chrono::milliseconds(400);
    hookStaminaReply();
    giveLabels();
    // All three countdowns ran out in the same second.
    gd()->m_nStamina = 9;
    gd()->m_nStaminaRefillTime = 0;
    gd()->m_nExt1Key = 0;
    gd()->m_nExt1RefillTime = 0;
    gd()->m_nExt2Key = 0;
    gd()->m_nExt2RefillTime = 0;
    const size_t before = server.count("staminarequest");
    tick();
    ASSERT_TRUE(HttpMgr::getInstance()->getTagReply("staminarequest").pending);
    tick();
    tick();
    EXPECT_EQ(gd()->m_nStamina, 9);  // the tick never adds a point
    ASSERT_TRUE(replyOf("staminarequest"));
    EXPECT_EQ(server.count("staminarequest"), before + 1);
    EXPECT_EQ(gd()->m_nStamina, 10);
    tick();
    EXPECT_EQ(countdown->getString(), "MAX");
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("staminarequest"), before + 1);
}

TEST_F(LobbyRefill, NoReplyMeansTheTickAsksAgainOnceTheRequestIsBack) {
    gd()->m_nStamina = 3;
    gd()->m_nStaminaRefillTime = 0;
    staminaReply = 3;
    const size_t before = server.count("staminarequest");
    tick();
    ASSERT_TRUE(replyOf("staminarequest"));  // a reply that leaves the countdown at 0
    ASSERT_TRUE(settle());
    tick();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("staminarequest"), before + 2);
}

TEST_F(LobbyRefill, KeysCountDownOnlyBelowFive) {
    gd()->m_nExt1Key = 4;
    gd()->m_nExt1RefillTime = 10;
    gd()->m_nExt2Key = 5;
    gd()->m_nExt2RefillTime = 10;
    tick();
    EXPECT_EQ(gd()->m_nExt1RefillTime, 9);
    EXPECT_EQ(gd()->m_nExt2RefillTime, 10);
    gd()->m_nExt1Key = 5;
    gd()->m_nExt2Key = 1;
    tick();
    EXPECT_EQ(gd()->m_nExt1RefillTime, 9);
    EXPECT_EQ(gd()->m_nExt2RefillTime, 9);
}

TEST_F(LobbyRefill, ServerTimeAsksOnEveryTickUntilItsReplyButNeverTwiceAtOnce) {
    timeDelay = std::chrono::milliseconds(400);
    gd()->m_nServerTimeCount = 1;
    const size_t before = server.count("gettime");
    tick();
    EXPECT_EQ(gd()->m_nServerTimeCount, 0);
    tick();
    tick();  // its request is still out
    ASSERT_TRUE(replyOf("gettime"));
    EXPECT_EQ(server.count("gettime"), before + 1);
    EXPECT_GT(gd()->m_nServerTimeCount, 0);  // the reply set the next countdown
}

TEST_F(LobbyRefill, TheTickRunsEverySecondUntilAStageStarts) {
    gd()->m_nStamina = 9;
    gd()->m_nStaminaRefillTime = 100;
    h.advance(3.f);
    EXPECT_EQ(gd()->m_nStaminaRefillTime, 97);

    gd()->m_nSelectStage = 1012;
    gd()->m_nDifficulty = 1;
    lobby()->gameStartResponse(0);
    EXPECT_EQ(gd()->getStageIndex(), 1012);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("last_play_stage", 0), 1012);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("last_play_mode", 0), 1);
    EXPECT_FALSE(lobby()->isTouchEnabled());
    h.advance(3.f);
    EXPECT_EQ(gd()->m_nStaminaRefillTime, 97);
}

TEST_F(LobbyRefill, StaminaLabelShowsTheMaximumUpToTenAndABareNumberAbove) {
    lobby()->setCurrentStamina(3);  // no label yet: nothing happens
    giveLabels();
    lobby()->setCurrentStamina(10);
    EXPECT_EQ(stamina->getString(), "10 / 10");
    lobby()->setCurrentStamina(15);
    EXPECT_EQ(stamina->getString(), "15");
    // The labels belong to the open tab: after a switch nothing writes to them.
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    lobby()->setCurrentStamina(4);
    tick();
}
