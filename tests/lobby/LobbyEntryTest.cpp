// Into the lobby: the boot's start touch, the tab each way of leaving a battle opens, the review
// request, and the purchase the platform finished while the lobby was not shown.

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "boot/BootKit.h"
#include "core/Common.h"
#include "core/GameEnums.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyKit.h"
#include "lobby/UITopStatus.h"
#include "platform/Browser.h"
#include "platform/NativeEntry.h"
#include "platform/SavedLogin.h"
#include "support/ImageFiles.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CustomPopup.h"

using lobbykit::Reply;
using vqtest::GameServer;

namespace {

// ---- The boot's start touch ----

class BootToLobby : public bootkit::BootKit {
protected:
    void SetUp() override {
        BootKit::SetUp();
        // The catch-all reply keeps requests without a handler of their own from failing, while
        // login gets its full reply. The handlers are in place before the server starts.
        server.onAny([](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
        server.on("login", [](const GameServer::Request&) { return Reply::json(vqtest::kLoginOk); });
        ASSERT_TRUE(server.start());
    }
    // Null until a lobby is the running scene's child, so the waits below can poll it at any
    // moment of the boot.
    LobbyLayer* lobby() const {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s ? dynamic_cast<LobbyLayer*>(s->getChildByTag(LobbyLayer::kTag)) : nullptr;
    }
};

}  // namespace

TEST_F(BootToLobby, StartLabelTouchEntersTheLobbyWithNoWebViewLeft) {
    ASSERT_TRUE(platform::writeSavedLogin("dev-1", "pw", 1));
    f.h.runScene(LoadingLayer::scene());
    // Waits for the start label, the book list request and an empty request queue together, so the
    // tap lands when the boot has nothing left in flight.
    ASSERT_TRUE(stepUntil([&] {
        return boot() && boot()->getChildByTag(LoadingLayer::kStartLabelTag) &&
               server.count("booklist") == 1 && f.http->getOutstandingCount() == 0;
    }));
    // Being ready is not enough to enter: the lobby appears only after the touch.
    EXPECT_EQ(lobby(), nullptr);
    // Forgets the calls made during the boot, so a forceRemoveWebView found below comes from the
    // touch or later.
    jni()->clearCalls();
    f.h.tap(engine::Point(360, 640));
    ASSERT_TRUE(stepUntil([&] { return lobby() && lobby()->isEntered(); }));

    const auto& calls = jni()->calls();
    ASSERT_FALSE(calls.empty());
    // The size of the list stands for "not found". The loop stops at the first match, and the
    // check below fails if the value never changed.
    size_t firstForce = calls.size();
    for (size_t i = 0; i < calls.size() && firstForce == calls.size(); ++i)
        if (calls[i].method == "forceRemoveWebView") firstForce = i;
    EXPECT_LT(firstForce, calls.size());
    EXPECT_EQ(GameDataMgr::getInstance()->getRunningLayerTag(), LobbyLayer::kTag);
    EXPECT_EQ(f.http->m_pLobbyLayer, lobby());
    EXPECT_EQ(boot(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 1);  // game result 0 after login
    ASSERT_NE(lobby()->getTopStatus(), nullptr);
    EXPECT_EQ(lobby()->getTopStatus()->getGoldLabel()->getString(), "500");
}

// ---- The entry tab by the way the last battle was left ----

namespace {

// The fields up to rankUp are the state in which the battle was left; those from expectedTab on
// are what the entered lobby must show.
struct ResultRow {
    const char* name;
    int result;
    int selectedStage;
    int difficulty;
    bool rankUp;
    int expectedTab;
    int expectedPrev;  // -1: not checked
    int expectedStage;
    int expectedDifficulty;
    std::vector<std::string> rankRequests;  // sent at entry completion, in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResultRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const ResultRow& row, std::ostream* os) { *os << row.name; }

// The next-stage rows cover the step between difficulties: 12 leads to 13, 120 to 1001 with
// difficulty 1, and 1120 to 2001 with difficulty 2. After 2120 there is no next stage, so the
// stage stays and tab 1 opens instead of 6.
const ResultRow kResults[] = {
    {"StartUp", eGAMERESULTSTATE_NONE, 12, 0, false, 1, -1, 12, 0, {}},
    {"Retry", eGAMERESULTSTATE_RETRY, 12, 0, false, 6, -1, 12, 0, {}},
    {"Team", eGAMERESULTSTATE_TEAM, 12, 0, false, 3, -1, 12, 0, {}},
    {"NextStage", eGAMERESULTSTATE_NEXTSTAGE, 12, 0, false, 6, -1, 13, 0, {}},
    {"NextAfterLastNormal", eGAMERESULTSTATE_NEXTSTAGE, 120, 0, false, 6, -1, 1001, 1, {}},
    {"NextAfterLastHard", eGAMERESULTSTATE_NEXTSTAGE, 1120, 1, false, 6, -1, 2001, 2, {}},
    {"NextAfterLastHell", eGAMERESULTSTATE_NEXTSTAGE, 2120, 2, false, 1, -1, 2120, 2, {}},
    {"Ext1", eGAMERESULTSTATE_EXT1, 12, 0, false, 16, 15, 12, 0, {"ext1friendrank", "ext1totalrank"}},
    {"Ext2", eGAMERESULTSTATE_EXT2, 12, 0, false, 19, 18, 12, 0, {"ext2friendrank", "ext2totalrank"}},
    {"Ext3", eGAMERESULTSTATE_EXT3, 12, 0, false, 22, -1, 12, 0, {}},
    {"Lobby", eGAMERESULTSTATE_LOBBY, 12, 0, false, 1, -1, 12, 0, {}},
    // A pending rank-up wins; its screen cannot be made yet, so the result applies at once.
    {"RankUpFirst", eGAMERESULTSTATE_TEAM, 12, 0, true, 3, 13, 12, 0, {}},
};

class LobbyEntryTab : public lobbykit::LobbyKit, public ::testing::WithParamInterface<ResultRow> {
protected:
    // The state has to be set before the lobby exists, because the entry itself picks the tab from
    // it and the test body takes no further step.
    void beforeLobby() override {
        const ResultRow& row = GetParam();
        gd()->setGameResult(row.result);
        gd()->m_nSelectStage = row.selectedStage;
        gd()->m_nDifficulty = row.difficulty;
        gd()->m_bRankUpShow = row.rankUp;
        gd()->setStageIndex(row.selectedStage);
        // Marks where the requests of the entry begin, so that earlier ones are left out of the
        // ranking check.
        requestsBefore = server.total();
    }
    size_t requestsBefore = 0;
};

}  // namespace

TEST_P(LobbyEntryTab, OpensTheTabTheResultNames) {
    const ResultRow& row = GetParam();
    EXPECT_EQ(lobby()->getCurrTab(), row.expectedTab);
    if (row.expectedPrev != -1) {
        EXPECT_EQ(lobby()->getPrevTab(), row.expectedPrev);
    }
    EXPECT_EQ(gd()->m_nSelectStage, row.expectedStage);
    EXPECT_EQ(gd()->m_nDifficulty, row.expectedDifficulty);
    // Holds for each row, including the one that raised the flag: the entry uses it up.
    EXPECT_FALSE(gd()->m_bRankUpShow);
    EXPECT_EQ(gd()->getReserveCallFunc(), 0u);
    // Collects the tags in the order they were sent, so the comparison also checks that the friend
    // ranking goes before the total one. Rows with an empty list check that no ranking request was
    // sent.
    std::vector<std::string> ranking;
    const auto all = server.requests();
    for (size_t i = requestsBefore; i < all.size(); ++i)
        if (all[i].tag.find("rank") != std::string::npos) ranking.push_back(all[i].tag);
    EXPECT_EQ(ranking, row.rankRequests);
    // Runs just for the row that sends this request; in the others the list is empty and nothing
    // is checked.
    for (const auto& r : server.requestsOf("ext1totalrank")) EXPECT_EQ(r.body, "{\n    \"accountid\": 77\n}");
}

// The row names become part of the test names, so they must be unique and use letters and digits
// alone.
INSTANTIATE_TEST_SUITE_P(EveryResult, LobbyEntryTab, ::testing::ValuesIn(kResults),
                         [](const ::testing::TestParamInfo<ResultRow>& info) { return info.param.name; });

// ---- Entry, once entered ----

using LobbyEntered = lobbykit::LobbyKit;

TEST_F(LobbyEntered, RankingTabSendsAtOnceWhenEnteredAndEntryResetsModes) {
    EXPECT_EQ(gd()->m_nGameMode, 0);
    const size_t before = server.count("ext2totalrank");
    lobby()->changeContentLayerWithMenuIndex(18, -1);
    // The lobby is already entered, so the request goes out directly and nothing is left in
    // reserve for later.
    EXPECT_EQ(gd()->getReserveCallFunc(), 0u);
    ASSERT_TRUE(replyOf("ext2totalrank"));
    EXPECT_EQ(server.count("ext2friendrank"), 1u);
    EXPECT_EQ(server.count("ext2totalrank"), before + 1);
}

namespace {

class LobbyReview : public lobbykit::LobbyKit {
protected:
    // Raised before the lobby is made, because the popup is asked for during the entry.
    void beforeLobby() override { gd()->m_bReviewShow = true; }
    int popups() const {
        int n = 0;
        // Adds 1 for each direct child with the popup's tag; a popup nested deeper would not be
        // counted.
        for (engine::Node* c : lobby()->getChildren()) n += c->getTag() == CustomPopup::kTag;
        return n;
    }
};

}  // namespace

TEST_F(LobbyReview, AskedOnceThenTheLinkReportsAndOpensTheStore) {
    ASSERT_EQ(popups(), 1);
    EXPECT_FALSE(gd()->m_bReviewShow);
    // The key is stored when the player is asked, before the link is opened, so it is already set
    // when the second entry comes.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("gamereview_reward", false));
    lobby()->openReviewURL(nullptr);
    ASSERT_TRUE(replyOf("reviewreward"));
    ASSERT_FALSE(platform::openedBrowserUrls().empty());
    EXPECT_EQ(platform::openedBrowserUrls().back(),
              "market://details?id=" + AppConfig::get(AppConfig::kAppPackageId));

    // A second raised flag is cleared without asking again.
    gd()->m_bReviewShow = true;
    enterLobby();
    EXPECT_EQ(popups(), 0);
    EXPECT_FALSE(gd()->m_bReviewShow);
}

// ---- The purchase the platform finished while the lobby was not shown ----

namespace {

class LobbyPurchase : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        // Counts each request before choosing the answer, so failed attempts and resends are
        // included in cashbuys.
        server.on("cashbuy", [this](const GameServer::Request&) {
            ++cashbuys;
            return failCashbuy ? Reply::httpStatus(500) : Reply::json(R"({"returncode":1})");
        });
    }
    // These are the shop values at the time of the purchase. The tests change some of them after
    // ClearGemData and expect the reports to carry the ones set here.
    void beforeLobby() override {
        gd()->m_bPackageBuy = true;
        gd()->setPackageShopIndex(4);
        gd()->setGiftFriendID("friend-1");
        gd()->setShopBuyGift(900);
    }
    std::atomic<int> cashbuys{0};
    std::atomic<bool> failCashbuy{false};
};

}  // namespace

TEST_F(LobbyPurchase, OwnPurchaseIsReportedOnceWithTheValuesOfItsOwnTime) {
    ClearGemData(3, "sig", "data", "java-text", 1234567890123LL);
    // The shop moves on before the lobby shows again: the report keeps the purchase's package.
    gd()->setPackageShopIndex(9);
    // Starts the scene directly, so that the pending flag and the overlay can be checked before
    // the test waits for the reply.
    h.runScene(LobbyLayer::scene());
    ASSERT_TRUE(stepUntil([&] { return lobby() && lobby()->isEntered(); }));
    EXPECT_FALSE(gd()->m_bPendingPurchase);
    EXPECT_EQ(overlay(), 0);  // the report shows no loading overlay
    ASSERT_TRUE(replyOf("cashbuy"));
    ASSERT_EQ(server.count("cashbuy"), 1u);
    // The payload is rebuilt from the cash id and the purchase time passed to ClearGemData, and
    // the package is 4, not the 9 set afterwards.
    EXPECT_EQ(
        server.requestsOf("cashbuy").at(0).body,
        "{\n    \"accountid\": 77,\n    \"cashid\": 3,\n    \"signature\": \"sig\",\n    \"purchasedata\": "
        "\"data\",\n    \"payload\": \"" +
            Common::MakePurchasePayload(3, 1234567890123LL) + "\",\n    \"packageidx\": 4\n}");
    ASSERT_TRUE(settle());
    enterLobby();
    // The count stays at one over a second entry: an answered report is not repeated.
    EXPECT_EQ(server.count("cashbuy"), 1u);
}

// The purchase was made with cash id 13, but the report goes out as cashgift with id 902, and the
// payload is built from 902 as well. The friend is the one set before the purchase, not friend-2.
TEST_F(LobbyPurchase, GiftIsReportedWithItsGiftIdAndTheFriendOfItsTime) {
    ClearGemData(13, "sig", "data", "java-text", 77LL);
    gd()->setGiftFriendID("friend-2");
    enterLobby();
    ASSERT_TRUE(replyOf("cashgift"));
    ASSERT_EQ(server.count("cashgift"), 1u);
    EXPECT_EQ(
        server.requestsOf("cashgift").at(0).body,
        "{\n    \"accountid\": 77,\n    \"cashid\": 902,\n    \"signature\": \"sig\",\n    \"purchasedata\": "
        "\"data\",\n    \"friendid\": \"friend-1\",\n    \"payload\": \"" +
            Common::MakePurchasePayload(902, 77LL) + "\"\n}");
}

TEST_F(LobbyPurchase, ReportDroppedByTheResendCancelGoesAgainOnceAtTheNextEntry) {
    failCashbuy = true;
    ClearGemData(2, "sig", "data", "", 5LL);
    enterLobby();
    // Waits until the automatic resends are used up and the request is left for the player to
    // decide, hence the higher limit.
    ASSERT_TRUE(stepUntil([&] { return HttpMgr::getInstance()->getResendWaitingCount() == 1; }, 6000));
    HttpMgr::getInstance()->callbackResponseOverEnd(nullptr);
    // Copies the counter, so later checks can tell new sends from these: the first attempt plus
    // kMaxResends.
    const int dropped = cashbuys;
    EXPECT_EQ(dropped, 1 + HttpMgr::kMaxResends);

    failCashbuy = false;
    enterLobby();
    ASSERT_TRUE(replyOf("cashbuy"));
    EXPECT_EQ(cashbuys, dropped + 1);
    // The repeated report equals the first one byte for byte, so it keeps the payload of the
    // original purchase.
    EXPECT_EQ(server.requestsOf("cashbuy").back().body, server.requestsOf("cashbuy").front().body);

    ASSERT_TRUE(settle());
    enterLobby();
    EXPECT_EQ(cashbuys, dropped + 1);
}

TEST_F(LobbyPurchase, EveryUnreportedPurchaseIsKeptUntilAReplyToItArrivesRefusedIncluded) {
    // Each purchase in this test has its own signature, so the count tells the reports apart
    // although they share one request tag. The closing quote makes the match cover the whole
    // value.
    const auto sentWith = [&](const std::string& signature) {
        int n = 0;
        for (const auto& r : server.requestsOf("cashbuy"))
            n += r.body.find("\"signature\": \"" + signature + "\"") != std::string::npos;
        return n;
    };
    failCashbuy = true;
    ClearGemData(2, "first", "data", "", 5LL);
    enterLobby();
    ASSERT_TRUE(tapResendCancel());
    ASSERT_EQ(sentWith("first"), 1 + HttpMgr::kMaxResends);

    // A newer purchase finishes before the next entry: both are reported, one after the other.
    failCashbuy = false;
    ClearGemData(3, "second", "data", "", 6LL);
    enterLobby();
    // The second report goes out after the first, so seeing it sent with nothing outstanding means
    // that both were answered.
    ASSERT_TRUE(stepUntil(
        [&] { return sentWith("second") == 1 && HttpMgr::getInstance()->getOutstandingCount() == 0; }));
    h.frames(2);
    // The first attempt and its kMaxResends resends failed, and the new entry adds one more: 2 +
    // kMaxResends in all.
    EXPECT_EQ(sentWith("first"), 2 + HttpMgr::kMaxResends);
    EXPECT_TRUE(gd()->m_vecUnreported.empty());
    enterLobby();
    EXPECT_EQ(sentWith("first"), 2 + HttpMgr::kMaxResends);
    EXPECT_EQ(sentWith("second"), 1);

    // A refusal is a reply: the report is not sent again.
    server.endNext("cashbuy", GameServer::Ending::Refused, -5);
    ClearGemData(4, "third", "data", "", 7LL);
    enterLobby();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(server.endingArmed("cashbuy"));
    h.frames(2);
    enterLobby();
    EXPECT_EQ(sentWith("third"), 1);
    EXPECT_TRUE(gd()->m_vecUnreported.empty());
    EXPECT_EQ(overlay(), 0);
}

// ---- The exit popup ----

namespace {

class LobbyExit : public lobbykit::LobbyKit {
protected:
    // Counts the block layers directly under the lobby, which is how the tests see whether the
    // exit popup is up.
    int blocks() const {
        int n = 0;
        for (engine::Node* c : lobby()->getChildren()) n += dynamic_cast<BlockLayer*>(c) != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(LobbyExit, OnePopupWithTheEndBannerAndCancelReturns) {
    // The banner picture must be on disk before the popup opens. Its size of 300 by 150 is used
    // below to find the item and to work out the scales.
    ASSERT_TRUE(vqtest::writeBytes(engine::FileUtils::getInstance()->getWritablePath() + "endbanner.png",
                                   vqtest::makePng(300, 150)));
    auto* banner = new stEndXmlData();
    banner->strLink = "http://127.0.0.1/event";
    gd()->setEndBannerData(banner);
    auto* jni = platform::JniHelper::getInstance();
    jni->clearCalls();

    lobby()->displayWebView("http://127.0.0.1/page");
    lobby()->openExitPopup();  // not over the web view
    EXPECT_EQ(blocks(), 0);
    lobby()->callbackWebViewCloseBtn(nullptr);

    lobby()->openExitPopup();
    // The second call must change nothing: one block layer and one endsession call.
    lobby()->openExitPopup();
    EXPECT_EQ(blocks(), 1);
    EXPECT_TRUE(lobby()->isExitPopupShown());
    EXPECT_EQ(jni->callsOf("endsession").size(), 1u);
    EXPECT_NE(h.firstByText("OK"), nullptr);
    EXPECT_NE(h.firstByText("Cancel"), nullptr);

    // The banner is stretched over its frame; a tap opens its link.
    std::vector<engine::MenuItemSprite*> items;
    for (engine::Node* n : h.byType("MenuItemSprite"))
        items.push_back(static_cast<engine::MenuItemSprite*>(n));
    engine::MenuItemSprite* bannerItem = nullptr;
    // The banner is recognised by its width of 300, the width of the picture written above.
    for (engine::MenuItemSprite* item : items)
        if (item->getContentSize().width == 300) bannerItem = item;
    ASSERT_NE(bannerItem, nullptr);
    // The frame is 596 by 300, so the 300 by 150 picture is stretched by 596 / 300 across and 300
    // / 150 = 2 upwards, each axis on its own.
    EXPECT_FLOAT_EQ(bannerItem->getScaleX(), 596.f / 300.f);
    EXPECT_FLOAT_EQ(bannerItem->getScaleY(), 2.f);
    bannerItem->activate();
    ASSERT_FALSE(platform::openedBrowserUrls().empty());
    EXPECT_EQ(platform::openedBrowserUrls().back(), "http://127.0.0.1/event");

    lobby()->GameExitCancel(nullptr);
    EXPECT_EQ(blocks(), 0);
    EXPECT_FALSE(lobby()->isExitPopupShown());
    EXPECT_EQ(jni->callsOf("startsession").size(), 1u);
    // Cancel must also reset the shown state; otherwise the popup could not be opened a second
    // time.
    lobby()->openExitPopup();
    EXPECT_EQ(blocks(), 1);
}

// ---- Leaving for a battle ----

TEST_F(LobbyEntered, StageStartSendsTheStageHelperAndItemsOnceAndSetsTheBattleTutorial) {
    gd()->m_nSelectStage = 2;
    gd()->set_LimitAutoSkillMode(false);
    gd()->m_nHelperAccountID = 4242;
    gd()->pushUseStageItem(31);
    gd()->pushUseStageItem(33);
    lobby()->gameStartCallback(nullptr);
    lobby()->gameStartCallback(nullptr);  // refused while the first is out
    EXPECT_EQ(gd()->m_nTutorialStep, 8);
    ASSERT_TRUE(replyOf("gamestart"));
    ASSERT_EQ(server.count("gamestart"), 1u);
    // The items appear in the order they were pushed, and the body stands for both calls, as one
    // request was sent.
    EXPECT_EQ(server.requestsOf("gamestart").at(0).body,
              "{\n    \"accountid\": 77,\n    \"stageindex\": 2,\n    \"helpid\": 4242,\n    \"useitem\": [\n"
              "        31,\n        33\n    ]\n}");

    // Clears the step 8 left by the first start, so the check below shows that stage 3 sets none.
    gd()->m_nTutorialStep = 0;
    gd()->m_nSelectStage = 3;
    gd()->set_LimitPuzzleMode(true);
    lobby()->gameStartCallback(nullptr);
    EXPECT_EQ(gd()->m_nTutorialStep, 0);
    ASSERT_TRUE(settle());
}

// The entry leaves the game mode at 0, so the 3 comes from this call.
TEST_F(LobbyEntered, SoulDungeonStartSetsItsGameMode) {
    lobby()->gotoExt3Game();
    EXPECT_EQ(gd()->m_nGameMode, 3);
}
