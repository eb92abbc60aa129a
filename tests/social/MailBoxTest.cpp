// The mailbox (lobby tab 10) against the loopback server: what a take or a take-all sends, what it
// reports once every "mailreceive" and "maillist" is answered, the rows of a list, paging, and the
// equipment coupon's detour through the equipment show.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/ReplyRecords.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/TableView.h"
#include "lobby/LobbyKit.h"
#include "shop/UIGotchaItem.h"
#include "social/UI_MailBox.h"
#include "ui/widgets/CustomPopup.h"

namespace {

using lobbykit::GameServer;
using lobbykit::Reply;

// In these tests kind 1 is gold, 2 friendship hearts, 4 a hero coupon, 5 stamina, 6 heroes, 7
// equipment and 11 an equipment coupon. The kind decides the tab a mail appears on: 5 on tab 0, 2
// on tab 1, 4 and 11 on tab 2, and 1, 6 and 7 on tab 3.
struct Mail {
    int id, kind, count;
    int remain = 100;
};

// The id is written into the name and message, so mail 16 shows as "S16" and "M16". The helpers
// recognise a row's name by its leading S, which the message must not share.
std::string mailJson(const std::vector<Mail>& mails) {
    std::string s = R"({"returncode":1,"mail":[)";
    for (size_t i = 0; i < mails.size(); ++i) {
        const Mail& m = mails[i];
        if (i) s += ",";
        s += R"({"id":)" + std::to_string(m.id) + R"(,"ntype":)" + std::to_string(m.kind) + R"(,"count":)" +
             std::to_string(m.count) + R"(,"name":"S)" + std::to_string(m.id) + R"(","msg":"M)" +
             std::to_string(m.id) + R"(","remaintime":)" + std::to_string(m.remain) + "}";
    }
    return s + "]}";
}

// Tests steer the two server handlers through mails, receive and listReply, then compare what the
// box sent and shows. A receive does not remove its mail from mails, so the server goes on listing
// a taken mail until the test changes the list.
class MailBox : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        server.on("maillist", [this](const GameServer::Request&) {
            std::lock_guard<std::mutex> lock(m_);
            // A set listReply wins over mails, which lets a test refuse the list while the mails
            // stay defined for the receive handler.
            if (!listReply.empty()) return Reply::json(listReply);
            return Reply::json(mailJson(mails));
        });
        // A receive's answer by mail id: code 1 (the default), another code, or a broken transfer.
        server.on("mailreceive", [this](const GameServer::Request& r) {
            std::lock_guard<std::mutex> lock(m_);
            // The opening quote keeps the search from matching inside "accountid". The pattern is
            // six characters long, so at + 6 is the first digit, and stoi stops at the first
            // character after the number. A body without the field counts as id 0.
            const size_t at = r.body.find("\"id\": ");
            const int id = at == std::string::npos ? 0 : std::stoi(r.body.substr(at + 6));
            const auto it = receive.find(id);
            if (it != receive.end() && it->second == "drop") return Reply::drop();
            if (it != receive.end() && it->second == "garbage") return Reply::garbage();
            if (it != receive.end()) return Reply::json(it->second);
            // The default answer echoes the mail's own kind but reports a count of 5 whatever the
            // mail held, so a mail of 10 hearts is reported as "Hearts 5". An id that is not in
            // mails is answered as kind 1.
            int kind = 1;
            for (const Mail& m : mails)
                if (m.id == id) kind = m.kind;
            return Reply::json(R"({"returncode":1,"receive":{"ntype":)" + std::to_string(kind) +
                               R"(,"count":5}})");
        });
    }
    // Most texts are just "T" and their number, so a test can tell which message appeared. 5354,
    // 5059 and 5061 keep format marks because their filled-in numbers are checked or used to
    // recognise a popup.
    void beforeLobby() override {
        for (int n : {5349, 5350, 5351, 5352, 5353, 5355, 5356, 159, 161, 5034, 1, 2})
            uikit::putString(n, texts.emplace_back("T" + std::to_string(n)).c_str());
        uikit::putString(5354, "T5354 %d %d");
        uikit::putString(5059, "Gold %d");
        uikit::putString(5061, "Hearts %d");
        gd()->m_nHeroInvenMax = 10;
        // Row 1 is what the tests' equipment refers to: the filler items and the coupon's item
        // both carry table id 1.
        TB_EQUIP* e = uikit::putRow(TableMgr::getInstance()->m_mapEquip, 1);
        e->nID = 1;
        e->nGrade = 2;
    }
    // Changes the server's answer alone. The box keeps its rows until it next asks for a list.
    void setMails(std::vector<Mail> m) {
        std::lock_guard<std::mutex> lock(m_);
        mails = std::move(m);
    }
    static UI_MailBox* box() { return UI_MailBox::getInstance(); }
    // Opens tab 10 on mailbox tab `tab` and waits until its list is built.
    void open(int tab) {
        // A failed ASSERT in the helper called next returns from open, not from the test that
        // called it.
        lobby()->changeContentLayerWithMenuIndex(10, tab);
        ASSERT_TRUE(waitBuilt());
    }
    // Settling runs further frames in which a new refresh can begin, so the pending flag is waited
    // on a second time. A false result means one of the three waits did not finish.
    bool waitBuilt() {
        return stepUntil([] { return !box()->isRefreshPending(); }) && settle() &&
               stepUntil([] { return !box()->isRefreshPending(); });
    }
    // The popups on the lobby, by text, oldest first.
    std::vector<std::string> popupTexts() const {
        std::vector<std::string> out;
        for (engine::Node* n : lobby()->getChildren()) {
            if (!dynamic_cast<CustomPopup*>(n)) continue;
            // Labels are searched over the whole scene and each is climbed to its ancestors, since
            // a text may sit at any depth inside the popup. A label belongs to this popup if the
            // climb meets it.
            for (engine::Node* label : h.byType("LabelTTF"))
                for (engine::Node* p = label; p; p = p->getParent())
                    if (p == n) {
                        const std::string t = static_cast<engine::LabelTTF*>(label)->getString();
                        // Keeps the messages and drops other labels such as "T1", "T2" or "T159".
                        // "T5034" passes too, so a resend popup left open on the lobby would show
                        // up in the result.
                        if (t.rfind("T5", 0) == 0 || t.rfind("Gold", 0) == 0 || t.rfind("Hearts", 0) == 0)
                            out.push_back(t);
                        break;
                    }
        }
        return out;
    }
    // The button is looked for as the first child of one of the slot's children, and the first
    // such menu item is returned. A row that is not on the current page gives null.
    static engine::MenuItem* takeButton(size_t row) {
        if (row >= box()->getRowCount()) return nullptr;
        engine::Node* slot = box()->getRow(row)->getChildByTag(UI_MailBox::kRowTag);
        for (engine::Node* child : slot->getChildren())
            if (!child->getChildren().empty())
                if (auto* item = dynamic_cast<engine::MenuItem*>(child->getChildren().front())) return item;
        return nullptr;
    }
    // Ids come in request order and cover the server's whole life, so a test that loops over cases
    // has to cut off those of earlier cases.
    std::vector<int> receivedIds() const {
        std::vector<int> ids;
        for (const auto& r : server.requestsOf("mailreceive"))
            ids.push_back(std::stoi(r.body.substr(r.body.find("\"id\": ") + 6)));
        return ids;
    }
    // Covers the current page, not the whole mailbox. The search stops at the first label starting
    // with S, so a row adds at most one name.
    static std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        for (size_t i = 0; i < box()->getRowCount(); ++i) {
            engine::Node* slot = box()->getRow(i)->getChildByTag(UI_MailBox::kRowTag);
            for (engine::Node* n : slot->getChildren())
                if (auto* l = dynamic_cast<engine::LabelTTF*>(n); l && l->getString().rfind("S", 0) == 0) {
                    out.push_back(l->getString());
                    break;
                }
        }
        return out;
    }

    // Room for 32 is reserved up front because putString is handed c_str pointers. Growth of the
    // vector would move the strings and could leave those pointers dangling; beforeLobby adds
    // twelve, so up to twenty more fit.
    std::vector<std::string> texts = [] {
        std::vector<std::string> v;
        v.reserve(32);
        return v;
    }();
    std::mutex m_;
    std::vector<Mail> mails;
    // Keyed by mail id: "drop" and "garbage" pick a broken transfer, other text is sent as the
    // JSON answer, and an id without an entry is accepted.
    std::map<int, std::string> receive;
    std::string listReply;  // in place of the list when set
};

}  // namespace

TEST_F(MailBox, TakesAreCheckedThenSentAndReported) {
    struct Case {
        const char* name;
        int tab;
        std::vector<Mail> mails;
        int friendship;         // balance
        int heroMax;            // the hero room (the player owns 3)
        int items;              // owned equipment
        int take;               // the row taken alone, -1 for take-all
        std::vector<int> sent;  // mail ids received
        std::vector<std::string> popups;
    };
    // The friendship cap is 300. From 290, the first 5 gives 295, the 10 would give 305 and is
    // skipped, and the last 5 reaches exactly 300, so 1 and 3 are sent and T5350 reports the skip.
    // A single take at 295 + 10 sends nothing. The player's 3 heroes fill a room of 3, and 50
    // items are past the equipment limit.
    const Case cases[] = {
        {"take-all skips what passes the cap",
         1,
         {{1, 2, 5}, {2, 2, 10}, {3, 2, 5}},
         290,
         10,
         0,
         -1,
         {1, 3},
         {"T5349", "T5350"}},
        {"a single take past the cap", 1, {{1, 2, 10}}, 295, 10, 0, 0, {}, {"T5350"}},
        {"a take to exactly 300", 1, {{1, 2, 10}}, 290, 10, 0, 0, {1}, {"Hearts 5"}},
        {"heroes full", 3, {{1, 6, 100}}, 0, 3, 0, 0, {}, {"T5355"}},
        {"hero coupon, heroes full", 2, {{1, 4, 1}}, 0, 3, 0, 0, {}, {"T5355"}},
        {"equipment past 49", 3, {{1, 7, 1}}, 0, 10, 50, 0, {}, {"T5356"}},
        {"presents: full inventories skip silently",
         3,
         {{1, 6, 1}, {2, 7, 1}, {3, 1, 9}},
         0,
         3,
         50,
         -1,
         {3},
         {"T5349"}},
        {"coupons: no take-all button, no popup after a take", 2, {{1, 4, 1}}, 0, 10, 0, 0, {1}, {}},
        {"stamina: every mail", 0, {{1, 5, 1}, {2, 5, 2}}, 0, 10, 0, -1, {1, 2}, {"T5349"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMails(c.mails);
        gd()->m_nFriendPoint = c.friendship;
        gd()->m_nHeroInvenMax = c.heroMax;
        // Equipment of the previous case would otherwise count against this one's limit. The new
        // items get distinct sequence ids from 9000 up.
        gd()->initItemInvenData();
        for (int i = 0; i < c.items; ++i) {
            auto* it = new stInvenItemInfo();
            it->nSequenceID = 9000 + i;
            it->nTableID = 1;
            gd()->setItemInvenData(it);
        }
        // Leaving for tab 1 makes the next opening a fresh one, and the popups of the previous
        // case are removed so that popupTexts reports this case alone.
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        for (engine::Node* p : h.byType("CustomPopup")) p->removeFromParent();
        open(c.tab);
        ASSERT_EQ(box()->getRowCount(), c.mails.size());
        if (c.tab == UI_MailBox::kTabCoupon) {
            EXPECT_FALSE(box()->getTakeAllButton()->isVisible());
        }
        const size_t before = server.count("mailreceive");
        if (c.take < 0)
            h.tapNode(box()->getTakeAllButton());
        else
            takeButton(static_cast<size_t>(c.take))->activate();
        ASSERT_TRUE(waitBuilt());
        std::vector<int> ids = receivedIds();
        // Drops the receives of earlier cases, leaving the ids this take sent, in order. Where the
        // take was stopped by a limit, nothing remains.
        ids.erase(ids.begin(), ids.begin() + static_cast<long>(before));
        EXPECT_EQ(ids, c.sent);
        EXPECT_EQ(popupTexts(), c.popups);
    }
}

TEST_F(MailBox, TakeAllOutcomesWaitForEveryReceiveAndTheLists) {
    struct Case {
        const char* name;
        std::map<int, std::string> receive;
        bool cancelResend;
        std::vector<std::string> popups;
        size_t lists;  // "maillist" requests after the tap
    };
    const std::string refused = R"({"returncode":-5})";
    // An accepted receive is followed by a list request of its own, so three taken give 3 lists
    // and one lost gives 2. With none accepted no such list goes out, and the box asks once
    // itself. The report appears once if at least one mail was taken and not at all if none was.
    const Case cases[] = {
        {"all taken", {}, false, {"T5349"}, 3},
        {"one refused", {{2, refused}}, false, {"T5349"}, 2},
        {"all refused", {{1, refused}, {2, refused}, {3, refused}}, false, {}, 1},
        {"one dropped by Cancel on the resend popup", {{2, "drop"}}, true, {"T5349"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(m_);
            receive = c.receive;
        }
        setMails({{1, 5, 1}, {2, 5, 1}, {3, 5, 1}});
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        for (engine::Node* p : h.byType("CustomPopup")) p->removeFromParent();
        open(UI_MailBox::kTabStamina);
        // Read after open, which asks for a list too, so the difference counts what the take-all
        // caused.
        const size_t lists = server.count("maillist");
        h.tapNode(box()->getTakeAllButton());
        if (c.cancelResend) {
            ASSERT_TRUE(stepUntil([&] { return h.firstByText("T5034") != nullptr; }));
            EXPECT_TRUE(box()->isRefreshPending());  // the dropped request is still outstanding
            // Popups without a cancel item are passed over. The loop ends after the tap because
            // closing a popup changes the nodes the search had collected.
            for (engine::Node* n : h.byType("CustomPopup"))
                if (auto* p = static_cast<CustomPopup*>(n); p->getCancelItem()) {
                    h.tapNode(p->getCancelItem());
                    break;
                }
        }
        ASSERT_TRUE(waitBuilt());
        EXPECT_EQ(popupTexts(), c.popups);
        EXPECT_EQ(server.count("maillist") - lists, c.lists);
        EXPECT_EQ(box()->getRowCount(), 3u);  // the server still lists them
    }
}

// With no usable list the box has to work out its rows from what was accepted. In the test above
// the server's list brings all three mails back, while here 1 and 3 must be gone.
TEST_F(MailBox, TakeAllKeepsWhatWasAcceptedAndLeavesTheRestInTheBoxWhenNoListComes) {
    // Three gold presents of 5; the second's receive ends otherwise than accepted, and every list
    // after the tap is refused: the box shows the second again, the gold holds the other two.
    struct Case {
        const char* name;
        std::string second;  // its answer
        bool cancelResend;
    };
    const Case cases[] = {
        {"refused", R"({"returncode":-5})", false},
        {"dropped by Cancel on the resend popup", "drop", true},
        {"unreadable, then Cancel", "garbage", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(m_);
            receive = {{2, c.second}};
            // The previous case left its refusal here. Without clearing it, open would get no list
            // and the three starting rows would be missing.
            listReply.clear();
        }
        setMails({{1, 1, 5}, {2, 1, 5}, {3, 1, 5}});
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        for (engine::Node* p : h.byType("CustomPopup")) p->removeFromParent();
        open(UI_MailBox::kTabPresent);
        ASSERT_EQ(rowNames(), (std::vector<std::string>{"S1", "S2", "S3"}));
        const long long gold = gd()->m_nGold;
        {
            // Set after the box is built and before the tap, so the first list succeeds and the
            // later ones are refused.
            std::lock_guard<std::mutex> lock(m_);
            listReply = R"({"returncode":-3})";
        }
        const size_t lists = server.count("maillist");
        h.tapNode(box()->getTakeAllButton());
        if (c.cancelResend) {
            ASSERT_TRUE(stepUntil([&] { return h.firstByText("T5034") != nullptr; }, 6000));
            for (engine::Node* n : h.byType("CustomPopup"))
                if (auto* p = static_cast<CustomPopup*>(n); p->getCancelItem()) {
                    h.tapNode(p->getCancelItem());
                    break;
                }
        }
        ASSERT_TRUE(waitBuilt());
        // Two accepted receives at the server's count of 5 add 10. The refused or cancelled one
        // must add nothing.
        EXPECT_EQ(gd()->m_nGold, gold + 10);
        EXPECT_EQ(rowNames(), (std::vector<std::string>{"S2"}));
        EXPECT_EQ(popupTexts(), (std::vector<std::string>{"T5349"}));
        // The two lists the receives sent and the one asked again, all refused.
        EXPECT_EQ(server.count("maillist") - lists, 3u);
        // The mail left behind can be taken again only if the button was released after the failed
        // lists.
        EXPECT_TRUE(box()->getTakeAllButton()->isEnabled());
    }
}

// With no accepted receive to bring a list along, the box must send the request on its own. The
// row is gone while it waits and returns with that list, and no popup tells of the refusal.
TEST_F(MailBox, ARefusedTakeAsksForTheListItselfAndShowsNothing) {
    receive[1] = R"({"returncode":-5})";
    setMails({{1, 1, 100}});
    open(UI_MailBox::kTabPresent);
    const size_t lists = server.count("maillist");
    takeButton(0)->activate();
    EXPECT_EQ(box()->getRowCount(), 0u);  // torn down while waiting
    ASSERT_TRUE(waitBuilt());
    EXPECT_EQ(server.count("maillist") - lists, 1u);
    EXPECT_TRUE(popupTexts().empty());
    EXPECT_EQ(box()->getRowCount(), 1u);
}

// Sixteen mails at 15 a page leave one on the second. The first has 59 minutes left, short of an
// hour, and shows the fixed text T5353. The others have 1500, which is 1440 + 60, so T5354 is
// filled with 1 day and 1 hour.
TEST_F(MailBox, RowsShowTimeLeftAndPagesHoldFifteen) {
    std::vector<Mail> many;
    for (int i = 1; i <= 16; ++i) many.push_back({i, 5, i, i == 1 ? 59 : 1500});
    setMails(many);
    open(UI_MailBox::kTabStamina);
    ASSERT_EQ(box()->getRowCount(), 15u);
    EXPECT_EQ(box()->getMailCount(), 16);
    auto shows = [](engine::Node* row, const std::string& text) {
        for (engine::Node* n : row->getChildByTag(UI_MailBox::kRowTag)->getChildren())
            if (auto* l = dynamic_cast<engine::LabelTTF*>(n); l && l->getString() == text) return true;
        return false;
    };
    EXPECT_TRUE(shows(box()->getRow(0), "T5353"));
    EXPECT_TRUE(shows(box()->getRow(1), "T5354 1 1"));
    EXPECT_TRUE(shows(box()->getRow(0), "M1"));
    // The sixteen mails are all stamina, so that tab carries the new mark and the friendship tab
    // does not.
    EXPECT_TRUE(box()->getTabToggle(0)->getChildByTag(UI_MailBox::kNewMarkTag)->isVisible());
    EXPECT_FALSE(box()->getTabToggle(1)->getChildByTag(UI_MailBox::kNewMarkTag)->isVisible());

    engine::TableView* t = box()->getTableView();
    t->setContentOffset(t->maxContainerOffset(), false);
    EXPECT_EQ(box()->getPage(), 1);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"S16"}));
    // The table is fetched again after the turn, since the page change may have rebuilt it and the
    // old pointer should not be relied on.
    t = box()->getTableView();
    t->setContentOffset(t->minContainerOffset(), false);
    EXPECT_EQ(box()->getPage(), 0);
    EXPECT_EQ(box()->getRowCount(), 15u);
    EXPECT_EQ(rowNames().front(), "S1");
}

TEST_F(MailBox, AnEmptyTabShowsTheNoMessagePicture) {
    setMails({});
    open(UI_MailBox::kTabFriendship);
    EXPECT_EQ(box()->getRowCount(), 0u);
    EXPECT_NE(h.firstByText("T5352"), nullptr);
    EXPECT_EQ(box()->getOpenTab(), UI_MailBox::kTabFriendship);
    // The next opening without a sub index shows the stamina tab.
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    // The sub index -1 must not bring back the friendship tab that was open before.
    lobby()->changeContentLayerWithMenuIndex(10, -1);
    ASSERT_TRUE(waitBuilt());
    EXPECT_EQ(box()->getOpenTab(), UI_MailBox::kTabStamina);
}

// The answer carries an equipment item, so the lobby moves to tab 30 and not back to the mail
// list. The test follows the show to its OK and checks that the coupon tab is rebuilt from a new
// list.
TEST_F(MailBox, AnEquipmentCouponGoesThroughTheShowAndBackToTheCouponTab) {
    receive[7] = R"({"returncode":1,"receive":{"ntype":11,"count":1},"getequipitem":{"id":55,"tableid":1}})";
    setMails({{7, 11, 1}});
    open(UI_MailBox::kTabCoupon);
    takeButton(0)->activate();
    // Waits for this one reply and not for waitBuilt, because the answer leads away from the
    // mailbox.
    ASSERT_TRUE(replyOf("mailreceive"));
    EXPECT_EQ(lobby()->getCurrTab(), 30);
    ASSERT_TRUE(settle());
    // The show's OK reopens the coupon tab, which waits for its own list.
    setMails({{8, 4, 1}, {9, 11, 1}});
    auto shows = h.byType("UIGotchaItem");
    ASSERT_FALSE(shows.empty());
    // Counted before the taps, so the single extra list at the end is the one the reopened tab
    // asked for.
    const size_t lists = server.count("maillist");
    // A tap anywhere turns the card; its OK then leaves the show.
    auto* show = static_cast<UIGotchaItem*>(shows.front());
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    h.tap(engine::Point(win.width / 2, win.height / 2));
    // The button is checked here because it is expected to exist once the card has turned.
    ASSERT_NE(show->getOkButton(), nullptr);
    h.tapNode(show->getOkButton());
    EXPECT_EQ(lobby()->getCurrTab(), 10);
    EXPECT_EQ(box()->getOpenTab(), UI_MailBox::kTabCoupon);
    // Read right after the tap with no frames between, which shows that the tab reopens in the
    // waiting state and not with its old rows.
    EXPECT_TRUE(box()->isRefreshPending());
    ASSERT_TRUE(waitBuilt());
    EXPECT_EQ(server.count("maillist"), lists + 1);
    // Ids 8 and 9 replaced 7 on the server before the OK, so these names cannot come from the list
    // the box held earlier.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"S8", "S9"}));
    EXPECT_TRUE(popupTexts().empty());  // the coupon tab reports nothing
}
