// A story stage's end as a player goes through it: the victory popup, the result screen and the
// reward pick with its re-picks, the leave buttons, the defeat popup, and an end request the server
// refuses or never answers. Each scenario is a test case of its own.
#include <gtest/gtest.h>

#include "battle/end/EndKit.h"
#include "platform/JniHelper.h"
#include "platform/NativeEntry.h"

using namespace endtest;

namespace {

// The won stage up to its dealt cards.
UI_Result* dealtResult(EndFixture& s) {
    // Each step needs the one before it, so the first failure ends the chain with nullptr. Callers
    // check the pointer with ASSERT_NE before they touch the screen.
    if (!s.win()) return nullptr;
    UI_Result* r = s.toResult();
    if (!r || !s.dealCards(r)) return nullptr;
    return r;
}

// One leave button with the result code it must store. The name becomes part of the test's name,
// so it has to stay unique and free of blanks.
struct LeaveCase {
    const char* name;
    int button;  // 0 retry, 1 lobby, 2 next
    int code;
};

// Holds no state of its own: the test body builds a fresh fixture and server for each case.
class ResultLeave : public ::testing::TestWithParam<LeaveCase> {};

}  // namespace

TEST(StageEnd, AWonStageShowsTheResultAndThePickedCardIsTheGivenReward) {
    vqtest::Served<EndFixture> s;
    UI_GameSuccess* v = s.win();
    ASSERT_NE(v, nullptr);
    // Stage 3 of map 1.
    EXPECT_FALSE(s.h.byText("1-3").empty());
    // No tap before the end reply is in.
    EXPECT_FALSE(v->isTapAllowed());
    UI_Result* r = s.toResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(EndFixture::child<UI_GameSuccess>(), nullptr);
    // Score and time bonus earn their stars: the fast play time is within the shortest limit.
    const int total = s.gd()->getGameScore() + 300;
    // The best threshold reached wins. A score of 1750 plus the bonus of 300 makes 2050, so two
    // stars: indexes 0 and 1 must exist and index 2 must be null.
    const int stars = total >= 3000 ? 3 : total >= 2000 ? 2 : total >= 1000 ? 1 : 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r->getStar(i) != nullptr, i < stars) << i;
    ASSERT_TRUE(s.dealCards(r));
    // Only the three holders can be picked.
    engine::MenuItem* stray = engine::MenuItem::create();
    // The holders carry kHolderTag + 0 to + 2, so + 3 is the first tag past them. The refused
    // click must also leave the cards clickable, or the real pick below could not follow.
    stray->setTag(UI_Result::kHolderTag + 3);
    r->clickCard(stray);
    EXPECT_EQ(r->getPickedCard(), -1);
    EXPECT_TRUE(r->isCardsClickable());
    ASSERT_TRUE(s.pick(r, 2));
    EXPECT_EQ(r->getPickedCard(), 2);
    EXPECT_TRUE(s.cardShows(r->getHolder(2), "150G"));
    // The given reward sits on the picked holder. The other two rewards may lie on either
    // remaining holder, so both places are accepted.
    EXPECT_TRUE(s.cardShows(r->getHolder(0), "300G") || s.cardShows(r->getHolder(1), "300G"));
    EXPECT_TRUE(s.cardShows(r->getHolder(0), "x5") || s.cardShows(r->getHolder(1), "x5"));
    // 100 gems: the paid re-pick is offered beside OK.
    ASSERT_NE(r->getRepickButton(), nullptr);
    // With the re-pick button beside it OK stands at x 480; alone it moves to x 323, as the tests
    // without a further pick expect.
    EXPECT_EQ(r->getOkButton()->getPosition(), engine::Point(480.f, -50.f));
    // OK closes the pick: the card table goes away and the leave buttons' texts appear in its
    // place.
    s.h.tapNode(EndFixture::menuItemOf(r->getOkButton()));
    EXPECT_EQ(r->getCardTable(), nullptr);
    EXPECT_FALSE(s.h.byText(Common::GetStr(32)).empty());
}

TEST_P(ResultLeave, EachLeaveButtonStoresItsCodeAndFadesToTheLobby) {
    vqtest::Served<EndFixture> s;
    UI_Result* r = dealtResult(s);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(s.pick(r, 0));
    s.h.tapNode(EndFixture::menuItemOf(r->getOkButton()));
    // The three buttons of a stage: retry, lobby, next.
    std::vector<engine::Menu*> buttons;
    // The buttons are known by their order among the frame's children, which LeaveCase::button
    // indexes. The size check has to come before that index is used.
    for (engine::Node* n : r->getFrame()->getChildren())
        if (auto* m = dynamic_cast<engine::Menu*>(n)) buttons.push_back(m);
    ASSERT_EQ(buttons.size(), 3u);
    s.h.tapNode(EndFixture::menuItemOf(buttons[GetParam().button]));
    EXPECT_EQ(s.gd()->getGameResult(), GetParam().code);
    EXPECT_TRUE(s.atLobby());
}

// The last argument turns a case into its test name, giving Retry, Lobby and Next instead of plain
// numbers.
INSTANTIATE_TEST_SUITE_P(StageEnd, ResultLeave,
                         ::testing::Values(LeaveCase{"Retry", 0, eGAMERESULTSTATE_RETRY},
                                           LeaveCase{"Lobby", 1, eGAMERESULTSTATE_LOBBY},
                                           LeaveCase{"Next", 2, eGAMERESULTSTATE_NEXTSTAGE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StageEnd, AVideoRepickDealsAgainOnceTheVideoHasEnded) {
    vqtest::Served<EndFixture> s;
    platform::registerJavaSurface();
    // The answer must be in place before the cards are dealt and picked. Without it no video
    // button is made, as the paid re-pick test shows.
    platform::JniHelper::getInstance()->setAnswer("CheckUnityAds", platform::JavaValue::ofBool(true));
    UI_Result* r = dealtResult(s);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(s.pick(r, 1));
    ASSERT_NE(r->getVideoButton(), nullptr);
    EXPECT_EQ(r->getVideoButton()->getPosition(), engine::Point(170.f, 35.f));
    // One tap hides the paid button, calls the Java side once and marks the video as pending.
    s.h.tapNode(EndFixture::menuItemOf(r->getVideoButton()));
    EXPECT_FALSE(r->getRepickButton()->isVisible());
    EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("ShowUnityAds").size(), 1u);
    EXPECT_TRUE(s.gd()->m_bRewardVideoPending);
    // Nothing is dealt before the video's own reply.
    HttpMgr::getInstance()->setIsSuccess(true);
    // The shared success flag has just been raised by hand. The cards staying locked for 0.7 s
    // shows that this flag alone does not count as the video's reply.
    s.h.advance(0.7f);
    EXPECT_FALSE(r->isCardsClickable());
    // Calls the native entry directly, in place of the Java side that would report the end of the
    // video.
    UnityAdsComplete(true);
    UnityAdsComplete(true);  // a second report of the same video is no second draw
    // Two waits: first for the server's reply to this tag, then for the new deal, up to 5 s of
    // play, until the cards take taps again.
    ASSERT_TRUE(s.pump([&] { return HttpMgr::getInstance()->isReplyArrived("selectreward"); }));
    ASSERT_TRUE(s.runUntil([&] { return r->isCardsClickable(); }, 5.f));
    EXPECT_EQ(s.server->count("selectreward"), 1u);
    // The body tells the two kinds of re-pick apart: 1 after a video, 0 for a paid one.
    EXPECT_NE(s.server->requestsOf("selectreward")[0].body.find("\"ads\": 1"), std::string::npos);
    ASSERT_TRUE(s.pick(r, 0));
    // The second reward follows the newly picked holder 0, holder 1 keeps the first one, and 300G
    // is left for holder 2.
    EXPECT_TRUE(s.cardShows(r->getHolder(0), "x5"));
    EXPECT_TRUE(s.cardShows(r->getHolder(1), "150G"));  // the first pick stays up
    EXPECT_TRUE(s.cardShows(r->getHolder(2), "300G"));
    // After the second pick only OK, alone in the middle.
    EXPECT_FALSE(r->getRepickButton()->isVisible());
    EXPECT_EQ(r->getOkButton()->getPosition(), engine::Point(323.f, -50.f));
    // Leaving the pick takes the pending video with it.
    s.h.tapNode(EndFixture::menuItemOf(r->getOkButton()));
    EXPECT_FALSE(s.gd()->m_bRewardVideoPending);
}

TEST(StageEnd, APaidRepickWithEnoughPremiumCurrency) {
    // Plenty, and exactly the price.
    for (int gems : {100, UI_Result::kRepickPrice}) {
        // Names the gem count in a failure message, since both rounds run the same checks.
        SCOPED_TRACE(gems);
        vqtest::Served<EndFixture> s;
        s.server->on("gameend", [gems](const vqtest::GameServer::Request&) {
            std::string reply = stagetest::kGameEndReply;
            // The text replaced is nine characters long and must occur in the reply: a failed find
            // gives npos, and replace then throws.
            reply.replace(reply.find("\"gem\":100"), 9, "\"gem\":" + std::to_string(gems));
            return Reply::json(reply);
        });
        // What the server says is left after the payment. When the player has exactly the price
        // this is 0, which must still count as enough.
        const int left = gems - UI_Result::kRepickPrice;
        s.server->on("selectreward", [left](const vqtest::GameServer::Request&) {
            std::string reply = kSelectReply;
            reply.replace(reply.find("\"gem\":90"), 8, "\"gem\":" + std::to_string(left));
            return Reply::json(reply);
        });
        UI_Result* r = dealtResult(s);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(s.pick(r, 0));
        EXPECT_EQ(s.gd()->m_nGem, gems);
        ASSERT_NE(r->getRepickButton(), nullptr);
        EXPECT_EQ(r->getVideoButton(), nullptr);  // no video ready
        s.h.tapNode(EndFixture::menuItemOf(r->getRepickButton()));
        ASSERT_TRUE(s.pump([&] { return HttpMgr::getInstance()->isReplyArrived("selectreward"); }));
        ASSERT_TRUE(s.runUntil([&] { return r->isCardsClickable(); }, 5.f));
        EXPECT_NE(s.server->requestsOf("selectreward")[0].body.find("\"ads\": 0"), std::string::npos);
        // The count shown to the player has to agree with the balance in the select reply.
        EXPECT_EQ(s.gd()->m_nGem, left);
        ASSERT_TRUE(s.pick(r, 2));
        EXPECT_TRUE(s.cardShows(r->getHolder(2), "x5"));
        EXPECT_TRUE(s.cardShows(r->getHolder(0), "150G"));
    }
}

TEST(StageEnd, TooLittlePremiumCurrencyOffersOnlyOk) {
    vqtest::Served<EndFixture> s;
    s.server->on("gameend", [](const vqtest::GameServer::Request&) {
        std::string reply = stagetest::kGameEndReply;
        // Nine gems are too few for a re-pick, and no video is ready in this test either, so no
        // second pick is on offer.
        reply.replace(reply.find("\"gem\":100"), 9, "\"gem\":9");
        return Reply::json(reply);
    });
    UI_Result* r = dealtResult(s);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(s.pick(r, 1));
    EXPECT_EQ(s.gd()->m_nGem, 9);
    EXPECT_EQ(r->getRepickButton(), nullptr);
    EXPECT_FALSE(r->areCardButtonsMade());
    EXPECT_EQ(r->getOkButton()->getPosition(), engine::Point(323.f, -50.f));
    EXPECT_EQ(s.server->count("selectreward"), 0u);
}

TEST(StageEnd, ARefusedEndReplyStillLeadsBackToTheLobby) {
    vqtest::Served<EndFixture> s;
    s.server->on("gameend",
                 [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":-1})"); });
    UI_GameSuccess* v = s.win();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(s.pump([&] { return HttpMgr::getInstance()->isReplyArrived("gameend"); }));
    // After an accepted reply this wait would open the tap. Here the tap stays shut and the
    // failure popup is the way out.
    s.h.advance(2.1f);
    EXPECT_FALSE(v->isTapAllowed());
    CustomPopup* p = s.popupWith(kEndFailed);
    ASSERT_NE(p, nullptr);
    s.h.tapNode(p->getOkItem());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    EXPECT_TRUE(s.atLobby());
}

TEST(StageEnd, ADroppedEndRequestCancelledAtTheResendStillLeadsBackToTheLobby) {
    vqtest::Served<EndFixture> s;
    s.server->on("gameend", [](const vqtest::GameServer::Request&) { return Reply::drop(); });
    ASSERT_NE(s.win(), nullptr);
    // Dropped requests are sent again by the client before it asks the player, so this wait gets
    // up to 60 s. The server has then seen the request ten times.
    ASSERT_TRUE(
        s.pump([&] { return s.popupWith("Resend the request?") != nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(s.server->count("gameend"), 10u);
    s.h.tapNode(s.popupWith("Resend the request?")->getCancelItem());
    // Cancelling clears the record: the request is neither pending nor arrived. The victory screen
    // must read this state as a failed end too, or it would wait forever.
    const HttpMgr::TagReply rec = HttpMgr::getInstance()->getTagReply("gameend");
    EXPECT_FALSE(rec.pending);
    EXPECT_FALSE(rec.arrived);
    s.h.advance(2.1f);
    CustomPopup* p = s.popupWith(kEndFailed);
    ASSERT_NE(p, nullptr);
    s.h.tapNode(p->getOkItem());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    EXPECT_TRUE(s.atLobby());
}

TEST(StageEnd, AVictoryWhoseResultScreenCannotBeBuiltLeavesOnTheTap) {
    vqtest::Served<EndFixture> s;
    // The picture has to be missing before the win. The tap then finds no result screen to open
    // and must store the lobby code itself.
    s.withoutPictures({"Images/play/result/result_frame.png"});
    ASSERT_NE(s.win(), nullptr);
    EXPECT_EQ(s.toResult(), nullptr);
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    EXPECT_TRUE(s.atLobby());
}

TEST(StageEnd, AResultScreenWithoutItsPromptShowsItsLeaveButtonsAfterItsWait) {
    vqtest::Served<EndFixture> s;
    // Both pictures are taken away, so whichever of the two is asked for, no prompt can be made.
    s.withoutPictures(
        {"Images/play/success/success_btn_touch.png", "Images/play/success/success_btn_touch_jp.png"});
    ASSERT_NE(s.win(), nullptr);
    UI_Result* r = s.toResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getTouchPrompt(), nullptr);
    // The leave buttons must not be there at once; after 1.1 s the lobby text has to show exactly
    // once, with no cards dealt.
    EXPECT_TRUE(s.h.byText(Common::GetStr(30)).empty());
    s.h.advance(1.1f);
    EXPECT_EQ(r->getCardTable(), nullptr);
    ASSERT_EQ(s.h.byText(Common::GetStr(30)).size(), 1u);
    // The text found is a label. Its parent is the node that takes the tap.
    s.h.tapNode(s.h.byText(Common::GetStr(30)).front()->getParent());
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    EXPECT_TRUE(s.atLobby());
}
