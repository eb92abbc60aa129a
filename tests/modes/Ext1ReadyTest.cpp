// The tower's ready screen (tab 16): the record and its grade, the redraw, the reward claim and
// its flag, the reward table, the party cards and the buttons' tabs.

#include <gtest/gtest.h>

#include <atomic>

#include "heroes/HeroPopup.h"
#include "modes/ModesKit.h"
#include "modes/UIExt1Ready.h"

namespace {

using modeskit::first;

// Checks the tower's ready screen by writing season values straight into gd(), opening tab 16 and
// reading labels and badge back by their tags on the background node. Setup registers the texts
// the labels are built from, and a claim reply whose code and delay a test can change between
// presses. A claim raises m_bExt1Reward at once; the reply then leaves it up or takes it down, and
// while it is up another press is refused without a request. The grade rule needs no screen and is
// tested on its own.
class Ext1Ready : public modeskit::ModesKit {
protected:
    void modeSetUp() override {
        const std::pair<int, const char*> texts[] = {
            {5171, "Claimed already"}, {5172, "Floor %d"},  {5173, "Plays %d"},
            {5174, "Rank %d (%d%%)"},  {5175, "Points %d"}, {5176, "%d days %d hours"},
        };
        for (const auto& [id, text] : texts) uikit::putString(id, text);
        for (int id : {10, 11, 12}) uikit::putRow(TableMgr::getInstance()->m_mapCreature, id)->nGrade = 1;
        // The code and the delay are read when a request comes in, so a test must set them before
        // the press they are meant for.
        server.on("ext1reward", [this](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json("{\"returncode\":" + std::to_string(rewardCode.load()) + "}")
                .after(std::chrono::milliseconds(rewardDelayMs.load()));
        });
    }
    UIExt1Ready* open() {
        openTab(16);
        return first<UIExt1Ready>(h, "UIExt1Ready");
    }
    std::string textOfTag(UIExt1Ready* s, int tag) {
        auto* label = dynamic_cast<engine::LabelTTF*>(s->getBackground()->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
    // Returns the whole texture path, so callers search it for the file name.
    std::string badgeOf(UIExt1Ready* s) {
        auto* badge =
            dynamic_cast<engine::Sprite*>(s->getBackground()->getChildByTag(UIExt1Ready::kGradeTag));
        return badge && badge->getTexture() ? badge->getTexture()->getPath() : "<none>";
    }
    // Goes through a real tap, which reaches the button only while nothing lies over it. Later
    // presses in a test call the handler instead.
    void claim(UIExt1Ready* s) { h.tapNode(modeskit::itemOf(s, "eternal_ready_btn_reward02_01.png")); }

    // Atomic because the reply handler may read them on another thread than the test's.
    std::atomic<int> rewardCode{-26};
    std::atomic<int> rewardDelayMs{0};
};

}  // namespace

TEST(Ext1Grade, RanksThenPercentilesPickTheBadge) {
    struct Case {
        int rank, percentile, grade;
    };
    // Up to rank 200 the rank alone decides: 1, then up to 10, 50, 100 and 200, give grades 1 to
    // 5, so rank 200 at 90 percent is still 5. Beyond that the percentile counts: 0 or less gives
    // 6, 4 gives 7, 5 to 29 gives 8, and 30 or more gives 9. A rank of 0 or below means 9 whatever
    // the percentile.
    const Case cases[] = {{0, 1, 9},   {-3, 0, 9},  {1, 50, 1},   {10, 0, 2},   {11, 0, 3},   {50, 0, 3},
                          {51, 0, 4},  {100, 0, 4}, {101, 0, 5},  {200, 90, 5}, {201, 0, 6},  {201, -1, 6},
                          {201, 4, 7}, {201, 5, 8}, {201, 29, 8}, {201, 30, 9}, {5000, 99, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(UIExt1Ready::getExt1Grade(c.rank, c.percentile), c.grade) << c.rank << " " << c.percentile;
}

TEST_F(Ext1Ready, TheRecordShowsTheSeasonAndRedrawsInPlace) {
    gd()->m_nExt1MyMaxStage = 33;
    gd()->m_nExt1MyTryCount = 7;
    gd()->m_nExt1MyRank = 201;
    // Rank 201 is just past the ranks that decide alone, so the 4 percent picks grade 7 and its
    // badge.
    gd()->m_nExt1MyRankPercent = 4;
    gd()->m_nExt1MyHighScore = 12345;
    // Counted in hours: 50 = 2 x 24 + 2, shown as "2 days 2 hours".
    gd()->m_nExt1Remain = 50;
    UIExt1Ready* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(textOfTag(s, UIExt1Ready::kFloorTag), "Floor 33");
    EXPECT_EQ(textOfTag(s, UIExt1Ready::kPlaysTag), "Plays 7");
    EXPECT_EQ(textOfTag(s, UIExt1Ready::kRankTag), "Rank 201 (4%)");
    EXPECT_EQ(textOfTag(s, UIExt1Ready::kPointsTag), "Points 12345");
    EXPECT_EQ(textOfTag(s, UIExt1Ready::kTimeLeftTag), "2 days 2 hours");
    EXPECT_NE(badgeOf(s).find("eternal_ready_level07_jp.png"), std::string::npos);

    gd()->m_nExt1MyRank = 1;
    // Called twice so that a redraw which adds nodes without taking the old ones away is caught by
    // the count below.
    s->showMyRankData();
    s->showMyRankData();
    // The tags from floor to grade are consecutive numbers, so the loop covers the whole record.
    // Each must be on exactly one child.
    for (int tag = UIExt1Ready::kFloorTag; tag <= UIExt1Ready::kGradeTag; ++tag) {
        int n = 0;
        for (engine::Node* c : s->getBackground()->getChildren()) n += c->getTag() == tag;
        EXPECT_EQ(n, 1) << tag;
    }
    EXPECT_NE(badgeOf(s).find("eternal_ready_level01_jp.png"), std::string::npos);

    // Grades outside 1 to 9 have no badge of their own and fall back to the ninth.
    for (int grade : {0, 10}) {
        // The old badge goes first, or the lookup by tag could find it instead of the new one.
        s->getBackground()->removeChildByTag(UIExt1Ready::kGradeTag, true);
        s->ShowGradeSprite(grade);
        EXPECT_NE(badgeOf(s).find("eternal_ready_level09_jp.png"), std::string::npos) << grade;
    }
}

TEST_F(Ext1Ready, ASecondClaimIsRefusedAtOnceAndTheReplyDecidesTheFlag) {
    UIExt1Ready* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(gd()->m_bExt1Reward);
    // The delay keeps the first claim open while the second press is made.
    rewardDelayMs = 200;
    claim(s);
    // Raised by the press itself, before the reply; this is what stops the second press.
    EXPECT_TRUE(gd()->m_bExt1Reward);
    s->ClickGetRewardBtn(nullptr);  // before the first reply (the loading overlay takes taps)
    EXPECT_NE(h.firstByText("Claimed already"), nullptr);
    ASSERT_TRUE(replyOf("ext1reward"));
    EXPECT_EQ(server.count("ext1reward"), 1u);
    EXPECT_TRUE(gd()->m_bExt1Reward);  // -26: claimed before

    // Any other refusal lets the player try again.
    gd()->m_bExt1Reward = false;
    rewardDelayMs = 0;
    // Set before the press, together with the flag, which would otherwise refuse it.
    rewardCode = -5;
    s->ClickGetRewardBtn(nullptr);  // the popup above takes taps
    // Shows that this press did send a request, so the wait below is for its reply and not the
    // earlier one.
    ASSERT_TRUE(HttpMgr::getInstance()->getTagReply("ext1reward").pending);
    ASSERT_TRUE(replyOf("ext1reward"));
    EXPECT_EQ(HttpMgr::getInstance()->getTagReply("ext1reward").returnCode, -5);
    EXPECT_FALSE(gd()->m_bExt1Reward);
    s->ClickGetRewardBtn(nullptr);
    // Three requests in all: the first claim, the one refused with -5 and this one. The press
    // refused on the spot sent none.
    EXPECT_TRUE(stepUntil([&] { return server.count("ext1reward") == 3; }));
}

TEST_F(Ext1Ready, TheRewardTableOpensOverTheScreenAndATapClosesIt) {
    UIExt1Ready* s = open();
    ASSERT_NE(s, nullptr);
    h.tapNode(modeskit::itemOf(s, "eternal_ready_btn_reward01_01.png"));
    engine::Node* table = s->getBackground()->getChildByTag(UIExt1Ready::kRewardTableTag);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(screenkit::spriteOf(table, "eternal_reward_bg_jp.png"), nullptr);
    // The table's picture is itself the item to tap. The frame after it lets the removal take
    // effect before the lookup.
    h.tapNode(modeskit::itemOf(table, "eternal_reward_bg_jp.png"));
    h.frames(1);
    EXPECT_EQ(s->getBackground()->getChildByTag(UIExt1Ready::kRewardTableTag), nullptr);
    s->ClickHideRewardBtn(nullptr);  // nothing to close
}

TEST_F(Ext1Ready, APartyCardOpensTheHeroPopupToLookAt) {
    UIExt1Ready* s = open();
    ASSERT_NE(s, nullptr);
    std::vector<engine::Node*> all;
    screenkit::collect(s, all);
    // Tag 0 alone is not enough to tell a party card, so the item must carry user data too. The
    // loop does not stop at a match; the last one found is used.
    engine::MenuItem* leader = nullptr;
    for (engine::Node* n : all)
        if (auto* item = dynamic_cast<engine::MenuItem*>(n);
            item && item->getUserData() && item->getTag() == 0)
            leader = item;
    ASSERT_NE(leader, nullptr);
    s->callbackHeroCard(leader);
    auto* popup = first<HeroPopup>(h, "HeroPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getHeroSequence(), 101);
    EXPECT_EQ(popup->getPopupType(), 1);
}

TEST_F(Ext1Ready, ItsButtonsLeadToTheRankingTheShopAndTheHeroTab) {
    struct Case {
        const char* picture;
        int tab;
    };
    // Both close buttons go back to the ranking on tab 15, not to the main tab.
    const Case cases[] = {{"common_btn_close_01.png", 15},
                          {"closebtn.png", 15},
                          {"eternal_rank_btn_ready_01.png", 17},
                          {"eternal_ready_btn_team_01.png", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        UIExt1Ready* s = open();
        ASSERT_NE(s, nullptr);
        h.tapNode(modeskit::itemOf(s, c.picture));
        h.frames(1);
        EXPECT_EQ(lobby()->getCurrTab(), c.tab);
        // The opened tab may have requests out, so they are settled before the next pass changes
        // the tab.
        ASSERT_TRUE(settle());
        openTab(1);
    }
}
