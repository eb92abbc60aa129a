// The PvP ready screen (tab 19) and the versus screen (tab 20): grade and win-rate tables, the
// record and its redraw, the reward tabs, the claim, the start's questions, body and analytics, the
// wait on the start's own reply record, and the versus names.

#include <gtest/gtest.h>

#include <atomic>

#include "battle/scene/GamePVPLayer.h"
#include "core/ReplyRecords.h"
#include "engine/MenuItem.h"
#include "modes/ModesKit.h"
#include "modes/UIExt2Load.h"
#include "modes/UIExt2Ready.h"
#include "platform/JniHelper.h"

namespace {

using modeskit::first;

// Sets up the player's record, keys and currencies in gd(), then drives the PvP ready screen on
// tab 19 through its handlers and watches requests, popups and tabs. A start goes from a press,
// perhaps through a question, to the ext2gamestart request; the screen then waits, and a reply of
// 1 leads to the versus screen on tab 20 while a refusal ends the wait. The start's reply code and
// delay are members, set before the press they belong to. Grade, win rate and versus names come
// from static functions, so their tests need no open screen.
class Ext2Screens : public modeskit::ModesKit {
protected:
    void modeSetUp() override {
        const std::pair<int, const char*> texts[] = {
            {5171, "Claimed already"}, {5174, "Rank %d (%d%%)"}, {5176, "%d days %d hours"},
            {5177, "Use friendship?"}, {5178, "Pay 5?"},         {5179, "No keys"},
            {5377, "Streak %d"},       {5378, "Wins %d"},        {5379, "Losses %d"},
        };
        for (const auto& [id, text] : texts) uikit::putString(id, text);
        server.on("ext2gamestart", [this](const lobbykit::GameServer::Request&) {
            // Read once, so the code sent and the choice to add the enemy agree even if the test
            // changes it meanwhile. Only code 1 brings an enemy and a score, the "(1500)Foe" seen
            // on the versus screen.
            const int code = startCode.load();
            std::string body = "{\"returncode\":" + std::to_string(code);
            if (code == 1)
                body += R"(,"currentext2key":1,"playauthkey":31,"pvpscore":1500,)"
                        R"("enemy":{"id":"foe","friendname":"Foe","accountid":88})";
            return lobbykit::Reply::json(body + "}").after(std::chrono::milliseconds(startDelayMs.load()));
        });
        server.on("ext2reward", [](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(R"({"returncode":-26})");
        });
    }
    // Replaces the record gd() holds: the old one is deleted, which does nothing for null, and the
    // new one must come from new because the next call deletes it. The rank percentage is fixed at
    // 3.
    void ownRecord(int rank, int score, int wins, int losses) {
        auto* mine = new stExt2Rank();
        mine->nRank = rank;
        mine->nRankPercent = 3;
        mine->nScore = score;
        mine->nTotalWin = wins;
        mine->nTotalLose = losses;
        std::snprintf(mine->szName, sizeof mine->szName, "Mika");
        delete gd()->m_pMyExt2Rank;
        gd()->m_pMyExt2Rank = mine;
    }
    UIExt2Ready* open() {
        openTab(19);
        return first<UIExt2Ready>(h, "UIExt2Ready");
    }
    std::string textOfTag(UIExt2Ready* s, int tag) {
        auto* label = dynamic_cast<engine::LabelTTF*>(s->getBackground()->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
    // A real tap, so it works only while no popup covers the button.
    void enter(UIExt2Ready* s) { h.tapNode(modeskit::itemOf(s, "fight_ready_btn_enter_01.png")); }

    std::atomic<int> startCode{1};
    std::atomic<int> startDelayMs{0};
};

}  // namespace

TEST(Ext2Grade, RankOneThenPointFloorsPickTheBadge) {
    // Rank 1 takes the first badge even with 0 points, and a rank of 0 or less takes the ninth
    // even with 9999. In between the points decide, and a floor belongs to the better grade: 5000
    // gives 2 and 4999 gives 3, 2500 gives 5 and 2499 gives 6, 1500 gives 8 and 1499 gives 9.
    const int cases[][3] = {{1, 0, 1},    {2, 5000, 2}, {2, 4999, 3}, {2, 4000, 3}, {2, 3999, 4},
                            {2, 2500, 5}, {2, 2499, 6}, {2, 2000, 6}, {2, 1800, 7}, {2, 1799, 8},
                            {2, 1500, 8}, {2, 1499, 9}, {0, 9999, 9}, {-1, 9999, 9}};
    for (const auto& c : cases) EXPECT_EQ(UIExt2Ready::getExt2Grade(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(Ext2WinRate, RoundsToTheNearestPercent) {
    // Two wins in three fights are 66.7 percent and must read 67, which cutting off the fraction
    // would miss. No fights at all gives "0%" instead of a division by zero.
    const struct {
        int wins, losses;
        const char* text;
    } cases[] = {{0, 5, "0%"}, {1, 2, "33%"}, {2, 1, "67%"}, {0, 0, "0%"}, {3, 0, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(UIExt2Ready::winRateText(c.wins, c.losses), c.text);
}

TEST_F(Ext2Screens, TheRecordShowsOnceAndAMissingRecordLeavesTheAreaEmpty) {
    delete gd()->m_pMyExt2Rank;
    // Cleared after the delete, or the screen would read a freed record.
    gd()->m_pMyExt2Rank = nullptr;
    UIExt2Ready* s = open();
    ASSERT_NE(s, nullptr);
    for (int tag = UIExt2Ready::kStreakTag; tag <= UIExt2Ready::kWinRateTag; ++tag)
        EXPECT_EQ(s->getBackground()->getChildByTag(tag), nullptr) << tag;
    // The key display does not depend on the record and is there without one.
    EXPECT_EQ(s->getKeyDisplay().getShownKeys(), gd()->m_nExt2Key);

    // Rank 2 with 2500 points is exactly on the floor of grade 5, hence the level05 badge below.
    ownRecord(2, 2500, 2, 1);
    gd()->m_nExt2WinStreak = 4;
    // This screen takes its time left from the same m_nExt1Remain as the tower: 50 hours are 2
    // days and 2 hours.
    gd()->m_nExt1Remain = 50;
    // The first call fills an area that was opened empty; the second must replace those nodes, not
    // add to them.
    s->showMyRankData();
    s->showMyRankData();
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kStreakTag), "Streak 4");
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kWinRateTag), "67%");
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kLossesTag), "Losses 1");
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kWinsTag), "Wins 2");
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kRankTag), "Rank 2 (3%)");
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kPointsTag), "2500");
    EXPECT_EQ(textOfTag(s, UIExt2Ready::kTimeLeftTag), "2 days 2 hours");
    // The loop runs over the same consecutive tags that had no node at the start, and now wants
    // exactly one for each.
    for (int tag = UIExt2Ready::kStreakTag; tag <= UIExt2Ready::kWinRateTag; ++tag) {
        int n = 0;
        for (engine::Node* c : s->getBackground()->getChildren()) n += c->getTag() == tag;
        EXPECT_EQ(n, 1) << tag;
    }
    auto* badge = dynamic_cast<engine::Sprite*>(s->getBackground()->getChildByTag(UIExt2Ready::kGradeTag));
    ASSERT_TRUE(badge && badge->getTexture());
    EXPECT_NE(badge->getTexture()->getPath().find("fight_ready_level05_jp.png"), std::string::npos);
}

TEST_F(Ext2Screens, RewardTabsSwapTheirPictureAndTheClaimGoesOnce) {
    UIExt2Ready* s = open();
    ASSERT_NE(s, nullptr);
    s->ClickShowRewardBtn(nullptr);
    s->ClickShowRewardBtn(nullptr);  // one popup
    ASSERT_NE(s->getRewardSprite(), nullptr);
    // Looks the picture up anew at each call, so it also holds when a tab change puts in another
    // sprite.
    auto picture = [&] {
        auto* p = dynamic_cast<engine::Sprite*>(
            s->getRewardSprite()->getChildByTag(UIExt2Ready::kRewardPictureTag));
        return p && p->getTexture() ? p->getTexture()->getPath() : std::string("<none>");
    };
    EXPECT_NE(picture().find("fight_reward_reward_jp.png"), std::string::npos);
    // The popup opens on the rank rewards; index 1 marks the chosen tab.
    EXPECT_EQ(s->getRankTab()->getSelectedIndex(), 1u);
    s->clickRankGradeTab(nullptr);
    EXPECT_NE(picture().find("fight_reward_grade_jp.png"), std::string::npos);
    EXPECT_EQ(s->getRankTab()->getSelectedIndex(), 0u);
    EXPECT_EQ(s->getGradeTab()->getSelectedIndex(), 1u);
    s->ClickHideRewardBtn(nullptr);
    EXPECT_EQ(s->getRewardLayer(), nullptr);
    // With no popup open, hiding it again must do nothing.
    s->ClickHideRewardBtn(nullptr);

    gd()->m_bExt2Reward = false;
    s->ClickGetRewardBtn(nullptr);
    // Comes before the first reply is handled. The first press has raised the flag, so this one
    // only brings the notice and the server counts one claim.
    s->ClickGetRewardBtn(nullptr);
    EXPECT_NE(h.firstByText("Claimed already"), nullptr);
    ASSERT_TRUE(replyOf("ext2reward"));
    EXPECT_EQ(server.count("ext2reward"), 1u);
    EXPECT_TRUE(gd()->m_bExt2Reward);
}

TEST_F(Ext2Screens, TheStartAsksByKeysFriendshipAndPremiumCurrency) {
    // With a key in hand, 299 friendship points start at once and 300 bring the question. Without
    // a key, 5 gems are enough for the offer to pay, while 4 bring just the notice that there are
    // no keys.
    const struct {
        int keys, friendship, gems;
        const char* question;  // null: sent at once
        bool pay;
    } cases[] = {{1, 299, 0, nullptr, false},
                 {1, 300, 0, "Use friendship?", false},
                 {0, 0, 5, "Pay 5?", true},
                 {0, 0, 4, "No keys", false}};
    for (const auto& c : cases) {
        UIExt2Ready* s = open();
        ASSERT_NE(s, nullptr);
        gd()->m_nExt2Key = c.keys;
        gd()->m_nFriendPoint = c.friendship;
        gd()->m_nGem = c.gems;
        // A refusal keeps the lobby on tab 19, where the end of the pass checks it.
        startCode = -3;  // stay on the screen
        const size_t before = server.count("ext2gamestart");
        // Clears the calls of earlier passes, so the events compared below come from this start
        // alone.
        platform::JniHelper::getInstance()->clearCalls();
        s->ClickNextBtn(nullptr);
        if (c.question) {
            ASSERT_NE(h.firstByText(c.question), nullptr) << c.question;
            // While the question is up nothing has been sent; the answer does that.
            EXPECT_FALSE(HttpMgr::getInstance()->getTagReply("ext2gamestart").pending);
            // The notice offers no way to go on, so no request or event follows in this case.
            if (c.gems == 4) continue;
            // Stands in for the player's answer: pay with gems, or start without using friendship.
            c.pay ? s->ClickZorelNextBtn(nullptr) : s->ClickStartNoFriendship(nullptr);
        }
        ASSERT_TRUE(stepUntil([&] { return server.count("ext2gamestart") == before + 1; }));
        const std::string body = server.requests().back().body;
        // The flag in the body is 1 only for the paid start. The space after the colon is part of
        // the text searched for.
        EXPECT_NE(body.find(c.pay ? "\"zerulstart\": 1" : "\"zerulstart\": 0"), std::string::npos) << body;
        std::vector<std::string> events;
        for (const auto& call : platform::JniHelper::getInstance()->callsOf("adbrixretention"))
            if (!call.args.empty()) events.push_back(call.args[0].s);
        // The order counts too: the start is reported first, then the purchase.
        const std::vector<std::string> expected =
            c.pay ? std::vector<std::string>{"StartExt2", "Ext2_StaminaBuy_Zerul_5"}
                  : std::vector<std::string>{"StartExt2"};
        EXPECT_EQ(events, expected);
        ASSERT_TRUE(settle());
        // One more frame after the reply lets the screen see the refusal and end its wait.
        h.frames(1);
        EXPECT_FALSE(s->isWaiting());
        EXPECT_EQ(lobby()->getCurrTab(), 19);
    }
}

TEST_F(Ext2Screens, OnlyTheStartsOwnSuccessOpensTheVersusScreen) {
    gd()->m_nExt2Key = 2;
    // With keys and no friendship points a press sends the start at once, with no question in
    // between.
    gd()->m_nFriendPoint = 0;
    UIExt2Ready* s = open();
    ASSERT_NE(s, nullptr);
    // A refusal (-5: text 5179) ends the wait; a later success of another reply opens nothing.
    startCode = -5;
    enter(s);
    ASSERT_TRUE(replyOf("ext2gamestart"));
    h.frames(1);
    EXPECT_NE(h.firstByText("No keys"), nullptr);
    EXPECT_FALSE(s->isWaiting());
    // Raises the shared success flag by hand, as another request's reply would. The screen no
    // longer waits, so the flag must not open tab 20.
    HttpMgr::getInstance()->setIsSuccess(true);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 19);

    // A new press, its reply delayed behind the ranking replies that also set the success flag.
    startCode = 1;
    startDelayMs = 300;
    // Sent before the start and answered without its 300 ms delay, so these replies come in first.
    lobby()->call_Ext2RankPacket();
    // Called directly because the notice from the refused start may still cover the button.
    s->ClickNextBtn(nullptr);
    ASSERT_TRUE(stepUntil([&] {
        return HttpMgr::getInstance()->isReplyArrived("ext2totalrank") &&
               HttpMgr::getInstance()->getIsSuccess();
    }));
    // The shared flag says success, yet the start's own reply is still out: a screen that trusted
    // the flag would have changed tabs by now.
    EXPECT_TRUE(s->isWaiting());
    EXPECT_EQ(lobby()->getCurrTab(), 19);
    ASSERT_TRUE(stepUntil([&] { return lobby()->getCurrTab() == 20; }));
    auto* versus = first<UIExt2Load>(h, "UIExt2Load");
    ASSERT_NE(versus, nullptr);
    // The score comes from the start's reply, not from the player's record.
    EXPECT_EQ(versus->getEnemyName()->getString(), "(1500)Foe");
    EXPECT_EQ(versus->getMyName()->getString(), UIExt2Load::myNameText());
}

TEST_F(Ext2Screens, TheVersusNamesCarryScoresOnlyInARankedFight) {
    ownRecord(5, 1200, 1, 1);
    auto* enemy = new stPVPInfo();
    std::snprintf(enemy->szName, sizeof enemy->szName, "Foe");
    enemy->nPVPScore = 900;
    gd()->initPVPEnemyTeamInfo();
    // Stored after the init call, so that the call cannot replace the enemy set here.
    gd()->m_pPVPEnemy = enemy;
    EXPECT_EQ(UIExt2Load::myNameText(), "(1200)Mika");
    EXPECT_EQ(UIExt2Load::enemyNameText(), "(900)Foe");
    // A friend fight drops both scores, and the player's name then comes from m_strUserName
    // instead of the record.
    gd()->m_nFriendFight = 1;
    EXPECT_EQ(UIExt2Load::myNameText(), gd()->m_strUserName);
    EXPECT_EQ(UIExt2Load::enemyNameText(), "Foe");
    gd()->m_nFriendFight = 0;
    delete gd()->m_pMyExt2Rank;
    // Ranked again but without a record: the plain user name is used, with no score in front.
    gd()->m_pMyExt2Rank = nullptr;
    EXPECT_EQ(UIExt2Load::myNameText(), gd()->m_strUserName);
}
