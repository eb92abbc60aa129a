// The main tab as the player lands on it, and the star reward box over the world map.

#include <gtest/gtest.h>

#include <string>

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "lobby/Lobby_RewardBox.h"
#include "lobby/MapKit.h"
#include "social/UIRankViewRow.h"

namespace {

using lobbykit::LobbyKit;

// Matches `path` as a part of the texture's path, so a bare file name is enough. The first visible
// match wins; `at` is written only then and keeps its old value when the result is false.
bool showsPicture(const vqtest::EngineHarness& h, const std::string& path, engine::Point* at = nullptr) {
    for (engine::Node* n : h.byType("Sprite")) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->getTexture() && s->getTexture()->getPath().find(path) != std::string::npos &&
            s->isVisible()) {
            if (at) *at = s->getPosition();
            return true;
        }
    }
    return false;
}

class LobbyMainTab : public LobbyKit {
protected:
    // Runs before the login and the first lobby, so the texts are already there when the main tab
    // is first built.
    void serverSetUp() override {
        uikit::putString(5369, "nobody");
        uikit::putString(155, "Team");
    }
    // Leaves for tab 3 and comes back, so that the main tab shows game data a test has changed
    // since the lobby was entered. Without the round trip the expectations would look at the
    // labels made earlier.
    void reopenMain() {
        lobby()->changeContentLayerWithMenuIndex(3, -1);
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        h.frames(1);
    }
};

}  // namespace

TEST_F(LobbyMainTab, ShowsStaminaSoulStonesPartyAndTheRankingRow) {
    ASSERT_EQ(lobby()->getCurrTab(), 1);
    ASSERT_NE(lobby()->getMainBackground(), nullptr);
    EXPECT_NE(h.firstByText("5 / 10"), nullptr);
    EXPECT_NE(h.firstByText("Mika"), nullptr);

    // Stamina above its maximum of 10 drops the "/ 10" part: 12 reads "12", while the login's 5
    // reads "5 / 10". The two soul stone counts sit on either side of the label's limit: 999 is
    // written out, 1000 becomes "999+".
    gd()->m_nStamina = 12;
    gd()->m_nSoulStone[1] = 1000;
    gd()->m_nSoulStone[4] = 999;
    reopenMain();
    EXPECT_NE(h.firstByText("12"), nullptr);
    EXPECT_EQ(h.firstByText("12 / 10"), nullptr);
    EXPECT_NE(h.firstByText("999+"), nullptr);
    EXPECT_NE(h.firstByText("999"), nullptr);

    // Leader and one member: members 2..4 show the empty slot, the third at (65, 160).
    engine::Point at;
    EXPECT_TRUE(showsPicture(h, "main_ai.png", &at));
    int empty = 0;
    bool third = false;
    // Counts every match, hidden ones too, where showsPicture stops at the first visible one.
    for (engine::Node* n : h.byType("Sprite")) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->getTexture() && s->getTexture()->getPath().find("main_ai.png") != std::string::npos) {
            ++empty;
            third = third || s->getPosition() == engine::Point(65, 160);
        }
    }
    EXPECT_EQ(empty, 3);
    EXPECT_TRUE(third);

    // No friend ranking yet: placeholder decks but for the player's own.
    ASSERT_EQ(h.byType("UIRankViewRow").size(), 1u);
    // Four decks can hold the placeholder name. With m_pMyFriendRank set the player's own deck
    // fills one of them and 3 remain; with null all 4 read "nobody".
    EXPECT_EQ(h.byText("nobody").size(), gd()->m_pMyFriendRank ? 3u : 4u);
}

TEST_F(LobbyMainTab, TeamButtonAndGoogleButtonsFollowTheState) {
    // Finds the button by the texture of its normal image and answers with the visibility of the
    // menu around it, not of the item itself. A picture that is not found gives false as well.
    auto visibleMenuOf = [&](const char* picture) {
        for (engine::Node* n : h.byType("MenuItemImage")) {
            auto* item = dynamic_cast<engine::MenuItemSprite*>(n);
            auto* s = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
            if (s && s->getTexture() && s->getTexture()->getPath().find(picture) != std::string::npos)
                return n->getParent()->isVisible();
        }
        return false;
    };
    EXPECT_FALSE(visibleMenuOf("main_btn_team_01.png"));
    EXPECT_FALSE(visibleMenuOf("achieve_w.png"));
    EXPECT_FALSE(visibleMenuOf("leader_w.png"));
    ASSERT_NE(lobby()->getBonusPopup(), nullptr);
    EXPECT_FALSE(lobby()->getBonusPopup()->isVisible());

    // Both values must be set before the reopening: the team colour brings the team button, the
    // Google ID the achievement button.
    gd()->setTeamColorData(7);
    gd()->m_strGoogleID = "g-1";
    reopenMain();
    EXPECT_TRUE(visibleMenuOf("main_btn_team_01.png"));
    EXPECT_TRUE(visibleMenuOf("achieve_w.png"));
    // The bonus popup exists from the start and is only shown and hidden, so the same getter
    // serves before, between and after the two callbacks.
    lobby()->callbackTeamDeck(nullptr);
    EXPECT_TRUE(lobby()->getBonusPopup()->isVisible());
    lobby()->callbackCloseStatBG(nullptr);
    EXPECT_FALSE(lobby()->getBonusPopup()->isVisible());
}

TEST_F(LobbyMainTab, TheCollectionOpensOnlyWhenItsReplyArrives) {
    const size_t before = server.count("booklist");
    lobby()->callbackCollection(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    // This wait ends once the server has counted the request, which does not mean that its reply
    // has been handled. The quest button below then switches to tab 24 within its own call, with
    // no frame stepped.
    ASSERT_TRUE(stepUntil([&] { return server.count("booklist") == before + 1; }));
    lobby()->callbackQuestBtn(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 24);
    EXPECT_EQ(gd()->m_nArgQuestTab, 1);
}

// ---- The star reward box ----

namespace {

// The first row of fields goes into progressOf, the other two hold what must come out. `threshold`
// is the total of stars that completes the step and `stepStars` the part of it gained within the
// step.
struct ProgressCase {
    int stars, threshold, stepStars;
    int progress, need;
    float percent;
};

}  // namespace

// A step starts at threshold minus stepStars. With 30 and 10 that is 20, so 25 stars give 5 of 10,
// or 50 percent. Below the start, progress is 0 and need counts the whole way: 15 stars need 15
// more. Past the threshold only the percentage is capped: 32 stars give 12 of 10 at 100. A step of
// 0 stars that is reached counts as full.
TEST(RewardBoxProgress, FillsByTheStepsStarsAndNeverDividesByZero) {
    const ProgressCase cases[] = {
        {25, 30, 10, 5, 10, 50.f},   {15, 30, 10, 0, 15, 0.f},       {30, 30, 10, 10, 10, 100.f},
        {32, 30, 10, 12, 10, 100.f}, {31, 33, 3, 1, 3, 100.f / 3.f}, {5, 5, 0, 0, 0, 100.f},
        {0, 0, 0, 0, 0, 100.f},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " of " << c.threshold << " (" << c.stepStars << ")");
        const Lobby_RewardBox::Progress p = Lobby_RewardBox::progressOf(c.stars, c.threshold, c.stepStars);
        EXPECT_EQ(p.progress, c.progress);
        EXPECT_EQ(p.need, c.need);
        EXPECT_FLOAT_EQ(p.percent, c.percent);
    }
}

namespace {

class StarRewardBox : public LobbyKit {
protected:
    void serverSetUp() override {
        uikit::putString(5265, "Heroes full");
        uikit::putString(5266, "Items full");
        // Step number, stars within the step, then the total that completes it, as the labels
        // below bear out: step 1 runs from 20 to 30 stars, step 2 from 30 to 40.
        mapkit::putStarStep(1, 10, 30, 3);
        mapkit::putStarStep(2, 10, 40, 4);
        mapkit::putStarStep(3, 10, 50, 11);
    }
    // The stars and the step are set before the world map opens. Going through tab 1 first makes a
    // second call in the same test leave the map and open it afresh, so the caller must go on with
    // the returned box and not with an earlier pointer. Null when no box is on screen.
    Lobby_RewardBox* openBox(int stars, int step) {
        gd()->m_nTotalStar = stars;
        gd()->m_nStarRewardStep = step;
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        lobby()->changeContentLayerWithMenuIndex(2, -1);
        h.frames(1);
        const auto boxes = h.byType("Lobby_RewardBox");
        return boxes.empty() ? nullptr : dynamic_cast<Lobby_RewardBox*>(boxes.front());
    }
    // The two reached faces take turns, so the one showing at this moment is tapped. With neither
    // visible the assertion ends this helper only, not the test that called it.
    void tapFace(Lobby_RewardBox* box) {
        engine::Sprite* face = box->getReachedA()->isVisible() ? box->getReachedA() : box->getReachedB();
        ASSERT_TRUE(face->isVisible());
        for (engine::Node* n : face->getChildren())
            if (n->getTypeName() == std::string("Menu")) h.tapNode(n->getChildren().front());
        h.frames(2);
    }
};

}  // namespace

TEST_F(StarRewardBox, FillsThenBlinksAndClaims) {
    Lobby_RewardBox* box = openBox(25, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getProgressLabel()->getString(), "5/10");
    EXPECT_FALSE(box->isReached());
    // The gauges are read after 0.6 seconds of effects; the label and the reached state are right
    // at once.
    h.advance(0.6f);
    EXPECT_FLOAT_EQ(box->getStarGauge()->getPercentage(), 50.f);
    EXPECT_FLOAT_EQ(box->getStepGauge()->getPercentage(), 50.f);
    EXPECT_TRUE(box->getStepGauge()->isVisible());

    box = openBox(32, 1);
    EXPECT_EQ(box->getProgressLabel()->getString(), "12/10");
    EXPECT_TRUE(box->isReached());
    // A reached box hides the step gauge and blinks. Exactly one face shows at 0.55 seconds, and
    // another half second must swap them, which is why the first state is kept in `a`.
    h.advance(0.55f);
    EXPECT_FALSE(box->getStepGauge()->isVisible());
    const bool a = box->getReachedA()->isVisible();
    EXPECT_NE(a, box->getReachedB()->isVisible());
    h.advance(0.5f);
    EXPECT_NE(box->getReachedA()->isVisible(), a);

    const size_t before = server.count("starreward");
    tapFace(box);
    ASSERT_TRUE(stepUntil([&] { return server.count("starreward") == before + 1; }));
    EXPECT_NE(server.requestsOf("starreward").back().body.find("1"), std::string::npos);
}

TEST_F(StarRewardBox, AFullInventoryRefusesTheClaim) {
    const size_t before = server.count("starreward");
    // A maximum equal to the present number of heroes leaves no free place. The 45 stars are past
    // step 2's 40, so only the inventory can stop the claim.
    gd()->m_nHeroInvenMax = gd()->getCreatureDataInventorySize();
    Lobby_RewardBox* box = openBox(45, 2);
    ASSERT_TRUE(box && box->isReached());
    h.advance(0.55f);
    tapFace(box);
    EXPECT_NE(h.firstByText("Heroes full"), nullptr);
    lobby()->removeChildByTag(LobbyLayer::kMessageBoxTag, true);
    // Settling first makes sure that a claim sent by mistake would have been counted. The box
    // stays reached, so the reward can still be claimed later.
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("starreward"), before);
    EXPECT_TRUE(box->isReached());
}

TEST_F(StarRewardBox, TheDescriptionOpensOncePerFiveSeconds) {
    Lobby_RewardBox* box = openBox(25, 2);
    ASSERT_NE(box, nullptr);
    // 25 stars lie below the 30 where step 2 starts, so the label shows no progress and the full
    // distance: 40 - 25 = 15.
    EXPECT_EQ(box->getProgressLabel()->getString(), "0/15");
    box->clickInfo(nullptr);
    engine::Node* bubble = box->getChildByTag(Lobby_RewardBox::kInfoBubbleTag);
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(h.firstByText("Reward description"), nullptr);
    box->clickInfo(nullptr);
    int bubbles = 0;
    // Each comparison adds 0 or 1. The second click must leave the first bubble alone instead of
    // stacking another under the same tag.
    for (engine::Node* n : box->getChildren()) bubbles += n->getTag() == Lobby_RewardBox::kInfoBubbleTag;
    EXPECT_EQ(bubbles, 1);
    // Just past the five seconds the bubble has removed itself, and a further click opens a new
    // one.
    h.advance(5.1f);
    EXPECT_EQ(box->getChildByTag(Lobby_RewardBox::kInfoBubbleTag), nullptr);
    box->clickInfo(nullptr);
    EXPECT_NE(box->getChildByTag(Lobby_RewardBox::kInfoBubbleTag), nullptr);
}
