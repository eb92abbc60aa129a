// The lobby's top status bar (caps, shortcuts, and the balances other code writes through it) and
// the entry points replies call on the lobby.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "lobby/LobbyKit.h"
#include "lobby/UITopStatus.h"
#include "ui/widgets/CustomPopup.h"

using lobbykit::Reply;
using vqtest::GameServer;

namespace {

using Setter = void (UITopStatus::*)(unsigned);
using Getter = engine::LabelTTF* (UITopStatus::*)() const;

// Pointers to members let one test body serve all four balances: set writes a value through the
// bar, label fetches the text that should then show it.
struct CapRow {
    const char* name;
    Setter set;
    Getter label;
    unsigned value;
    const char* shown;
};

void PrintTo(const CapRow& row, std::ostream* os) { *os << row.name; }

// The rows sit around each limit: 9999 is shown as it is, while 10000, one above, still shows
// 9999. UINT_MAX guards against a signed comparison: as a 32-bit int it would be -1 and slip under
// the cap instead of showing 9999999.
const CapRow kCaps[] = {
    {"StaminaBelow", &UITopStatus::SetStar, &UITopStatus::getStarLabel, 9999, "9999"},
    {"StaminaAbove", &UITopStatus::SetStar, &UITopStatus::getStarLabel, 10000, "9999"},
    {"PremiumAbove", &UITopStatus::SetGem, &UITopStatus::getGemLabel, 100000, "99999"},
    {"PremiumBelow", &UITopStatus::SetGem, &UITopStatus::getGemLabel, 30, "30"},
    {"GoldAbove", &UITopStatus::SetGold, &UITopStatus::getGoldLabel, 10000000, "9999999"},
    {"GoldHuge", &UITopStatus::SetGold, &UITopStatus::getGoldLabel, UINT_MAX, "9999999"},
    {"FriendshipAt", &UITopStatus::setFriendShip, &UITopStatus::getFriendShipLabel, 300, "300"},
    {"FriendshipAbove", &UITopStatus::setFriendShip, &UITopStatus::getFriendShipLabel, 301, "300"},
    {"FriendshipZero", &UITopStatus::setFriendShip, &UITopStatus::getFriendShipLabel, 0, "0"},
};

class TopStatusCap : public lobbykit::LobbyKit, public ::testing::WithParamInterface<CapRow> {};
using TopStatus = lobbykit::LobbyKit;

}  // namespace

TEST_P(TopStatusCap, ShowsTheValueCappedAndLeavesTheBalance) {
    const CapRow& row = GetParam();
    UITopStatus* bar = lobby()->getTopStatus();
    ASSERT_NE(bar, nullptr);
    // The setters may change only the label. In the GoldAbove row the text becomes 9999999 while
    // m_nGold has to keep the value read here.
    const int gold = gd()->m_nGold;
    (bar->*row.set)(row.value);
    // The parentheses around the member pointer expression are required, because a call binds
    // tighter than ->*.
    EXPECT_EQ((bar->*row.label)()->getString(), row.shown);
    EXPECT_EQ(gd()->m_nGold, gold);
}

// The row name alone is the test name here, so each name in kCaps has to be unique.
INSTANTIATE_TEST_SUITE_P(Caps, TopStatusCap, ::testing::ValuesIn(kCaps),
                         [](const ::testing::TestParamInfo<CapRow>& info) { return info.param.name; });

TEST_F(TopStatus, LobbyFillsTheBarFromTheLogin) {
    UITopStatus* bar = lobby()->getTopStatus();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getStarLabel()->getString(), "5");
    EXPECT_EQ(bar->getGemLabel()->getString(), "40");
    EXPECT_EQ(bar->getGoldLabel()->getString(), "500");
    EXPECT_EQ(bar->getFriendShipLabel()->getString(), "120");
    // The bar's origin is y 1201. The tap in the next test is worked out from the same 1280 - 79,
    // so moving the bar means changing both.
    EXPECT_EQ(bar->getPosition(), engine::Point(0, 1280 - 79));
}

// The first button is tapped on screen at (488, 1248), which is 47 from the bar's origin in y; the
// others are called directly with no sender. Gold, gem and key open tab 4 with sub 3, 1 and 2, and
// the options button opens tab 12.
TEST_F(TopStatus, ButtonsOpenTheShopTabsAndTheOptionsExceptInTheTutorial) {
    UITopStatus* bar = lobby()->getTopStatus();
    // The gold plus button, tapped where the player sees it.
    h.tap(engine::Point(468 + 20, 1280 - 79 + 27 + 20));
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    EXPECT_EQ(lobby()->getSubIndex(), 3);

    bar->addGem(nullptr);
    EXPECT_EQ(lobby()->getSubIndex(), 1);
    bar->addGem(nullptr);  // the same tab and sub: nothing changes
    EXPECT_EQ(lobby()->getPrevTab(), 4);
    EXPECT_EQ(lobby()->getSubIndex(), 1);
    bar->addKey(nullptr);
    EXPECT_EQ(lobby()->getSubIndex(), 2);
    bar->check_Option(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 12);

    // The lobby is on tab 12 at this point, so a gold button that still worked would show up as a
    // change to tab 4.
    gd()->m_nTutorialStep = 3;
    bar->addGold(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 12);
}

TEST_F(TopStatus, StageItemRefundShowsBothBalances) {
    auto* gold = uikit::putRow(TableMgr::getInstance()->m_mapStore, 7);
    gold->nID = 7;
    // Price kind 1 is refunded as gold and kind 3, below, as gems. The two prices differ so that a
    // mix-up would show: swapped, the bar would read 505 and 140.
    gold->nPriceKind = 1;
    gold->nPrice = 100;
    auto* gem = uikit::putRow(TableMgr::getInstance()->m_mapStore, 8);
    gem->nID = 8;
    gem->nPriceKind = 3;
    gem->nPrice = 5;
    gd()->pushUseStageItem(7);
    gd()->pushUseStageItem(8);
    // Queuing the items took nothing from the balances, so cancelling adds the prices to the
    // login's 500 gold and 40 gems: 500 + 100 = 600 and 40 + 5 = 45.
    gd()->cancelUseStageItem();
    EXPECT_EQ(lobby()->getTopStatus()->getGoldLabel()->getString(), "600");
    EXPECT_EQ(lobby()->getTopStatus()->getGemLabel()->getString(), "45");
}

TEST_F(TopStatus, LoginFriendshipPointsReachTheBar) {
    // The entry with id 2 carries the friendship points. 305 is above the bar's limit of 300, so
    // the balance and the label must differ after the login. The reply has to be set before logIn
    // asks for it.
    loginReply = R"({"returncode":1,"accountid":77,"stagedata":12,"item":[{"id":2,"count":305}]})";
    ASSERT_TRUE(vqtest::logIn(h));
    EXPECT_EQ(gd()->m_nFriendPoint, 305);
    EXPECT_EQ(lobby()->getTopStatus()->getFriendShipLabel()->getString(), "300");
}

TEST_F(TopStatus, PackageShopLoadRebuildsTheShopTab) {
    lobby()->changeContentLayerWithMenuIndex(4, -1);
    HttpMgr::getInstance()->loadPackageShop(nullptr);
    EXPECT_TRUE(gd()->getViewPackageShop());
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    // Switching to the tab and sub already open is ignored, so the rebuild goes through the blank
    // tab 33 and back to 4. The previous tab is the trace of that detour.
    EXPECT_EQ(lobby()->getPrevTab(), 33);
}

// ---- Entry points of replies ----

using LobbyReplies = lobbykit::LobbyKit;

// The same call is made from two tabs: on 22 it leaves the tab alone and shows no popup, on 23 it
// returns to 22 and shows one.
TEST_F(LobbyReplies, SoulPartyOnTheAddHeroTabGoesBackToTheReadyTabWithAMessage) {
    lobby()->changeContentLayerWithMenuIndex(22, -1);
    lobby()->receiveSoulPartyPacket();
    EXPECT_EQ(lobby()->getCurrTab(), 22);
    EXPECT_EQ(lobby()->getChildByTag(CustomPopup::kTag), nullptr);
    lobby()->changeContentLayerWithMenuIndex(23, -1);
    lobby()->receiveSoulPartyPacket();
    EXPECT_EQ(lobby()->getCurrTab(), 22);
    ASSERT_NE(lobby()->getChildByTag(CustomPopup::kTag), nullptr);
    EXPECT_NE(h.firstByText("Soul party saved"), nullptr);
}

TEST_F(LobbyReplies, QuestListOutsideTheQuestTabChangesNoTab) {
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    lobby()->createQuestUI();
    EXPECT_EQ(lobby()->getCurrTab(), 5);
    lobby()->changeContentLayerWithMenuIndex(24, -1);
    // The tab's own request has to finish first, so that its reply cannot arrive between the
    // direct call below and the counts.
    ASSERT_TRUE(replyOf("questlist"));
    lobby()->createQuestUI();  // the quest screen: the content layer is rebuilt over a dim
    EXPECT_EQ(lobby()->getCurrTab(), 24);
    // Two children are the dim and the screen. With the single UI_Quest below, this shows that a
    // rebuild replaces the content and does not stack a second screen on it.
    EXPECT_EQ(lobby()->getContentLayer()->getChildrenCount(), 2u);
    EXPECT_EQ(h.byType("UI_Quest").size(), 1u);
}

TEST_F(LobbyReplies, WebViewKeepsOneBarAndCloses) {
    auto* jni = platform::JniHelper::getInstance();
    // Calls recorded while the lobby was opening would spoil the exact counts below.
    jni->clearCalls();
    gd()->m_sizeFrame = engine::Size(720, 1280);
    lobby()->displayWebView("http://127.0.0.1/page");
    lobby()->displayWebView("http://127.0.0.1/page");
    EXPECT_TRUE(lobby()->isWebViewShown());
    int bars = 0;
    for (engine::Node* c : lobby()->getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(c);
        // The bar is recognised by its z-order and scale, and each match adds 1. Comparing the
        // scale exactly works because 1.5 has an exact float form.
        bars += s && c->getZOrder() == 10 && c->getScale() == 1.5f;
    }
    EXPECT_EQ(bars, 1);
    const auto shown = jni->callsOf("displayWebView");
    // Both displayWebView calls reach the platform, though only one bar is made. The size checks
    // are ASSERTs because the lines after them index into the lists.
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown.back().args.size(), 6u);
    // The web view reaches down to the bar's top: 1280 - (60 * 1.5 - 1).
    EXPECT_EQ(shown.back().args[3].i, 1280 - 89);
    EXPECT_EQ(jni->callsOf("setWebViewUrlParam").back().args.at(0).s, "http://127.0.0.1/page");
    lobby()->callbackWebViewCloseBtn(nullptr);
    EXPECT_FALSE(lobby()->isWebViewShown());
    // One close is enough for two displays: the platform is told to remove the view once.
    EXPECT_EQ(jni->callsOf("removeWebView").size(), 1u);
    bars = 0;
    // This count is wider than the first one: any child at z-order 10 counts, whatever its type or
    // scale, so nothing may be left at that level.
    for (engine::Node* c : lobby()->getChildren()) bars += c->getZOrder() == 10;
    EXPECT_EQ(bars, 0);
}
