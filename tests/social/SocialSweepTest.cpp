// The social tabs' requests, each ended every way a wait can end: accepted, refused, dropped by the
// resend popup's Cancel, unreadable, accepted with its follow-up refused. Afterwards the lists show
// what the server holds, the balances what it took, no button stays disabled, and the tab is left
// by its own button and by the back key.

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "social/FriendKit.h"
#include "social/UI_MailBox.h"
#include "social/UI_VisitFriend.h"
#include "support/RequestSweep.h"

namespace {

using friendkit::GameServer;
using friendkit::listReply;
using friendkit::Reply;
using vqtest::GameSnapshot;
using vqtest::SweepEnd;

constexpr int kFriendsTab = 5;
constexpr int kMailTab = 10;
constexpr int kMailGold = 5;

class SocialSweep : public friendkit::FriendKit,
                    public ::testing::WithParamInterface<std::tuple<int, SweepEnd>> {
public:
    using Steps = SweepSteps;

    // Friends 500..502 and a request from 900, on the popup's tab `tab`.
    void openOn(int tab) {
        ASSERT_TRUE(idle());
        h.tapNode(friends()->getTabToggle(tab));
        h.frames(1);
        ASSERT_TRUE(idle());
        ASSERT_GT(friends()->getTotal(), 0);
    }
    // The friends popup's rows after the wait: the server's list again, never the emptied one.
    static void expectListed(int total) {
        EXPECT_EQ(friends()->getTotal(), total) << "the rows of tab " << friends()->getTabType();
        EXPECT_EQ(friends()->getRowCount(), static_cast<size_t>(total));
    }
    void closeFriends() {
        if (auto* visit = lobby()->getChildByTag(LobbyLayer::kVisitPopupTag))
            tapPicture(visit, "button_ok_001.png");
        tapClose(friends());
    }
    void tapPicture(engine::Node* root, const char* picture) {
        std::vector<engine::Node*> all;
        screenkit::collect(root, all);
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItem*>(n); item && screenkit::spriteOf(item, picture)) {
                h.tapNode(item);
                h.frames(2);
                return;
            }
        ADD_FAILURE() << "no " << picture;
    }

    // A row of the friends tab, the request tab or the search tab; its list follows the request.
    static Steps friendRow(SocialSweep& t, int tab, const char* tag, int menuTag, int total) {
        Steps s;
        s.tab = kFriendsTab;
        s.tag = tag;
        s.followUp = "friendlist";
        s.prepare = [&t, tab] { t.openOn(tab); };
        s.send = [&t, menuTag] { t.h.tapNode(rowButton(0, menuTag)); };
        s.accepted = [](GameSnapshot&) {};
        s.leave = [&t, total] {
            expectListed(total);
            t.closeFriends();
        };
        return s;
    }
    // Friend 500 deleted by its row's left button.
    static Steps friendDelete(SocialSweep& t) {
        return friendRow(t, UI_Friend::kTabFriends, "frienddelete", UI_Friend::kLeftMenuTag, 3);
    }
    // The request from 900 accepted, or rejected, by its row.
    static Steps friendAccept(SocialSweep& t) {
        return friendRow(t, UI_Friend::kTabRequests, "friendaccept", UI_Friend::kRightMenuTag, 1);
    }
    static Steps friendReject(SocialSweep& t) {
        return friendRow(t, UI_Friend::kTabRequests, "friendaccept", UI_Friend::kLeftMenuTag, 1);
    }
    // A friend request to the recommended stranger: its row's button, spent when the server takes it.
    static Steps friendRequest(SocialSweep& t) {
        Steps s = friendRow(t, UI_Friend::kTabSearch, "friendrequest", UI_Friend::kRightMenuTag, 1);
        s.send = [&t] {
            t.pressed = rowButton(0);
            t.h.tapNode(t.pressed);
        };
        s.spent = [&t](engine::MenuItem* item) { return item == t.pressed; };
        return s;
    }
    // Hearts to friend 501: its row's heart, the question's OK.
    static Steps heart(SocialSweep& t) {
        Steps s = friendRow(t, UI_Friend::kTabFriends, "mailsend", UI_Friend::kRightMenuTag, 3);
        s.followUp = "questlist";
        s.prepare = [&t] {
            t.openOn(UI_Friend::kTabFriends);
            t.pressed = rowButton(1);
            t.h.tapNode(t.pressed);
            t.h.frames(1);
            ASSERT_TRUE(boxSays(friends(), "T5331 F1"));
        };
        s.send = [&t] { t.press(friends()); };
        s.spent = [&t](engine::MenuItem* item) { return item == t.pressed; };
        return s;
    }
    // A visit to friend 500: its card; the reply opens the visit popup.
    static Steps visit(SocialSweep& t) {
        Steps s = friendRow(t, UI_Friend::kTabFriends, "friendvisit", 0, 3);
        s.followUp = nullptr;
        s.send = [&t] { t.h.tapNode(cardItem(0)); };
        return s;
    }
    // New recommendations: the search bar's button.
    static Steps recommend(SocialSweep& t) {
        Steps s = friendRow(t, UI_Friend::kTabSearch, "friendrecommand", 0, 1);
        s.followUp = nullptr;
        s.send = [&t] { t.h.tapNode(t.h.firstByText("T141")->getParent()); };
        s.leave = [&t] { t.closeFriends(); };
        return s;
    }

    // A gold present of kMailGold on the mailbox's present tab; one take, or the take-all.
    static Steps mailTake(SocialSweep& t, bool all) {
        Steps s;
        s.tab = kMailTab;
        s.args = [] { UI_MailBox::getInstance()->setExtRunnigTab(UI_MailBox::kTabPresent); };
        s.tag = "mailreceive";
        s.followUp = "maillist";
        s.prepare = [&t] {
            ASSERT_TRUE(t.stepUntil([] { return !UI_MailBox::getInstance()->isRefreshPending(); }));
            ASSERT_EQ(UI_MailBox::getInstance()->getOpenTab(), UI_MailBox::kTabPresent);
            ASSERT_EQ(UI_MailBox::getInstance()->getRowCount(), 1u);
        };
        s.send = [&t, all] {
            t.h.tapNode(all ? UI_MailBox::getInstance()->getTakeAllButton() : takeButton());
        };
        s.accepted = [](GameSnapshot& g) { g.gold += kMailGold; };
        s.leave = [&t] {
            // The present is gone only when the server took it.
            const bool taken = vqtest::sweepTaken(std::get<1>(t.GetParam()));
            EXPECT_TRUE(t.stepUntil([] { return !UI_MailBox::getInstance()->isRefreshPending(); }));
            EXPECT_EQ(UI_MailBox::getInstance()->getRowCount(), taken ? 0u : 1u);
            t.tapClose(UI_MailBox::getInstance());
        };
        return s;
    }
    static Steps mailTakeOne(SocialSweep& t) { return mailTake(t, false); }
    static Steps mailTakeAll(SocialSweep& t) { return mailTake(t, true); }
    static engine::MenuItem* takeButton() {
        UI_MailBox* box = UI_MailBox::getInstance();
        if (box->getRowCount() == 0) return nullptr;
        std::vector<engine::Node*> all;
        screenkit::collect(box->getRow(0), all);
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItem*>(n)) return item;
        return nullptr;
    }

protected:
    void serverSetUp() override {
        FriendKit::serverSetUp();
        std::vector<std::string> list = friendkit::friends(3, 1);
        list.push_back(friendkit::friendJson(900, "Asker", 0));
        setReply("friendlist", listReply("friend", list));
        setReply("friendrecommand", listReply("recommand", {friendkit::friendJson(700, "Stranger", 2)}));
        setReply("friendvisit",
                 R"({"returncode":1,"party":{"readerid":50},"inven":[{"id":50,"tableid":11,"level":20}]})");
        // The present stays on the server until a receive of it is answered with code 1.
        server.on("maillist", [this](const GameServer::Request&) {
            std::lock_guard<std::mutex> hold(lock);
            return Reply::json(
                mailHeld
                    ? R"({"returncode":1,"mail":[{"id":1,"ntype":1,"count":5,"name":"S","msg":"M","remaintime":100}]})"
                    : R"({"returncode":1,"mail":[]})");
        });
        server.on("mailreceive", [this](const GameServer::Request&) {
            std::lock_guard<std::mutex> hold(lock);
            mailHeld = false;
            return Reply::json(R"({"returncode":1,"receive":{"ntype":1,"count":5}})");
        });
    }

    engine::MenuItem* pressed = nullptr;  // the row button the row's tap spends
    bool mailHeld = true;
};

using SocialRow = lobbykit::SweepRow<SocialSweep>;

// Every request the social tabs' buttons send.
const SocialRow kSocialRows[] = {
    {"FriendDelete", SocialSweep::friendDelete, nullptr},
    {"FriendAccept", SocialSweep::friendAccept, nullptr},
    {"FriendReject", SocialSweep::friendReject, nullptr},
    {"FriendRequest", SocialSweep::friendRequest, nullptr},
    {"Heart", SocialSweep::heart, nullptr},
    {"Visit", SocialSweep::visit, "its reply posts no follow-up"},
    {"Recommend", SocialSweep::recommend, "its reply posts no follow-up"},
    {"MailTakeOne", SocialSweep::mailTakeOne, nullptr},
    {"MailTakeAll", SocialSweep::mailTakeAll, nullptr},
    {"StarPresent", nullptr, "the ranking tab builds its star-present button hidden: no player can tap it"},
    {"HelperChoice", nullptr,
     "choosing a helper sends nothing; its start sends the stage start, swept with the modes"},
};

TEST_P(SocialSweep, TheTabShowsWhatTheServerTookAndStaysUsable) {
    const auto [index, end] = GetParam();
    sweepRow(*this, kSocialRows[index], end);
}

INSTANTIATE_TEST_SUITE_P(Requests, SocialSweep, ::testing::ValuesIn(lobbykit::sweepCases(kSocialRows)),
                         [](const ::testing::TestParamInfo<std::tuple<int, SweepEnd>>& i) {
                             return lobbykit::sweepCaseName(kSocialRows, i.param);
                         });

}  // namespace
