// The stage battle played headless from the game-start reply to the applied end reply.
#include <gtest/gtest.h>

#include "battle/combat/RewardMgr.h"
#include "battle/scene/StageKit.h"

using namespace stagetest;

namespace {

// The digest of the scripted stage below; any change to the battle's rules or their order shows
// here. Printed in full when it differs.
constexpr uint64_t kStageDigest = 420111963784100749ull;

std::vector<std::string> tagsAfter(const vqtest::GameServer& server, const std::string& first) {
    std::vector<std::string> out;
    bool seen = false;
    for (const auto& r : server.requests()) {
        if (seen) out.push_back(r.tag);
        if (r.tag == first) seen = true;
    }
    return out;
}

// One play of the scripted stage from a clock epoch: what the end state's entry showed and the
// outcome after the applied reply (with the end body), apart from the board and the generator.
vqtest::Replay playScripted(long long epoch) {
    vqtest::Replay out;
    vqtest::Served<StageFixture> s(epoch);
    // Critical, guard and evade chances on both sides: the seed reaches the outcome, not only
    // the board.
    for (int id : {kHeroes[0], kHeroes[1], kHeroes[2], kEnemy}) {
        TB_CREATURE* row = s.tables()->m_mapCreature[id];
        row->fCritical = 30.f;
        row->fGuard = 20.f;
        row->fEvade = 15.f;
    }
    GameMainLayer* l = s.start();
    EXPECT_NE(l, nullptr);
    if (!l) return out;
    EXPECT_EQ(s.gd()->m_nPlayAuthKey, kPlayKey);
    EXPECT_EQ(s.server->count("gamestart"), 1u);

    // Each wave: one slide once the wave has stood for half a second.
    std::vector<int> states;
    int moved = -1;
    float waveStart = 0.f;
    const bool ended = s.runUntil(
        [&] {
            if (states.empty() || states.back() != l->getGameState()) {
                states.push_back(l->getGameState());
                waveStart = static_cast<float>(vqtest::EngineHarness::simulatedSeconds());
                if (l->getGameState() == 6) out.outcome = StageFixture::endEntryLines(l);
            }
            const int wave = s.gd()->getCurrentStageNumber();
            if (l->getGameState() == 3 && moved != wave &&
                vqtest::EngineHarness::simulatedSeconds() - waveStart > 0.5) {
                moved = wave;
                // Column 0 up by one makes a red group of four; the refill is the generator's.
                s.loadBoard({"2311414", "1315355", "5245353", "1251443", "5235113"});
                s.slideUp(0);
            }
            return !s.gd()->m_strBattleEndTag.empty();
        },
        120.f);
    EXPECT_TRUE(ended) << s.digest();
    if (!ended) return out;
    EXPECT_EQ(states, (std::vector<int>{2, 5, 3, 5, 3, 6}));
    EXPECT_EQ(s.gd()->m_strBattleEndTag, "gameend");
    out.outcome += StageFixture::outcomeLines();
    out.rest = StageFixture::boardLines();

    EXPECT_TRUE(s.pump([&] {
        return HttpMgr::getInstance()->getOutstandingCount() == 0 &&
               tagsAfter(*s.server, "gameend").size() >= 4;
    }));
    const auto ends = s.server->requestsOf("gameend");
    EXPECT_EQ(ends.size(), 1u);
    if (ends.size() != 1) return out;
    // The time bonus sent is the one shown: the play time was under the shortest limit.
    EXPECT_EQ(s.gd()->getTimeScore(), 300);
    EXPECT_NE(ends[0].body.find("\"playauthkey\": " + std::to_string(kPlayKey)), std::string::npos)
        << ends[0].body;
    EXPECT_NE(ends[0].body.find("\"result\": 1"), std::string::npos) << ends[0].body;
    EXPECT_NE(ends[0].body.find("\"score\": " + std::to_string(s.gd()->getGameScore() + 300)),
              std::string::npos)
        << ends[0].body;

    // The applied reply: balances, reward cards and the follow-ups in their order.
    EXPECT_EQ(s.gd()->m_nGold, 5025);
    EXPECT_EQ(s.gd()->m_ShowReward[0].nType, 1);
    EXPECT_EQ(s.gd()->m_ShowReward[0].nValue, 300);
    EXPECT_EQ(s.gd()->m_GivenReward.nValue, 150);
    EXPECT_EQ(s.gd()->m_nTotalStar, 7);
    EXPECT_EQ(tagsAfter(*s.server, "gameend"),
              (std::vector<std::string>{"staminarequest", "maillist", "questlist", "totalrank"}));
    out.outcome += "state " + std::to_string(l->getGameState()) + " score label " +
                   l->getScoreLabel()->getString() + "\n" + ends[0].body + "\n";
    return out;
}

}  // namespace

TEST(StageBattle, ScriptedStagePlaysFromTheStartReplyToTheAppliedEndReply) {
    vqtest::expectGoldenReplay(playScripted, kStageDigest);
}
