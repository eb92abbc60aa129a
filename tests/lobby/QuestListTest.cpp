// The quest list of lobby tab 24, built from the loopback server's "questlist" and "questreward"
// replies: rows, reward icons, states and badges, the list's end, and the claim with its refusals.

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/TableMgr.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UI_Quest.h"
#include "ui/widgets/CustomPopup.h"

using namespace screenkit;
using lobbykit::Reply;

namespace {

// Runs the quest tab from the server's reply to the rows on screen. A list of Quest values becomes
// the JSON that the loopback server returns, the lobby enters tab 24, and the tests read the
// screen built from it. Both request handlers return one shared string, so a claim is answered
// with whatever serve() stored last. The table rows have to be put in place before open(), because
// a quest without one ends the list. Rows are found again by the title that putQuest gives them,
// so the two must keep the same wording.
struct Quest {
    int id;
    int category;
    int current;
    int max;
    int itemType;
    int itemValue;
    int complete;
    // Last and defaulted, so that most initialisers can stop at seven values; quest 401 passes 9
    // here. It is sent as "type", while "questtype" stays at 1.
    int type = 1;
};

// Keeps the order of the vector, which matters to the test of the list's end. The comma goes
// before every entry but the first, so an empty vector gives "quest":[] and still parses.
std::string questReply(const std::vector<Quest>& quests) {
    std::ostringstream o;
    o << R"({"returncode":1,"quest":[)";
    for (size_t i = 0; i < quests.size(); ++i) {
        const Quest& q = quests[i];
        o << (i ? "," : "") << R"({"id":)" << q.id << R"(,"category":)" << q.category << R"(,"currentvalue":)"
          << q.current << R"(,"maxvalue":)" << q.max << R"(,"type":)" << q.type
          << R"(,"questtype":1,"itemtype":)" << q.itemType << R"(,"itemvalue":)" << q.itemValue
          << R"(,"complete":)" << q.complete << "}";
    }
    o << "]}";
    return o.str();
}

// A TB_QUEST row "Quest <id>" of `category` with its reward.
void putQuest(int id, int category, int rewardKind = 1, int rewardAmount = 100, int kind = 1) {
    TB_QUEST* q = uikit::putRow(TableMgr::getInstance()->m_mapQuest, id);
    uikit::setText(q->szTitle, ("Quest " + std::to_string(id)).c_str());
    uikit::setText(q->szDesc, "Do it.");
    // The tests pass the same category here as in the served reply, so a quest cannot belong to
    // two tabs at once.
    q->nGoal[1] = category;
    q->nKind = kind;
    // The table holds its own reward beside the reply's itemtype and itemvalue. In the icon test
    // these stay at 1 and 100 while the replies say 9, and the rows show "+9": the display follows
    // the reply.
    q->nRewardKind = rewardKind;
    q->nRewardAmount = rewardAmount;
}

class QuestList : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        // Known texts under the screen's own string ids, so that a refusal can be recognised by
        // what its popup says.
        uikit::putString(UI_Quest::kNoQuestText, "No such quest");
        uikit::putString(UI_Quest::kInventoryFullText, "Full");
        uikit::putString(UI_Quest::kItemsFullText, "Items full");
        uikit::putString(UI_Quest::kClaimText, "Claim");
        // The reply is fetched when the request arrives, not when the handler is registered, so a
        // later serve() changes the next answer.
        server.on("questlist", [this](const vqtest::GameServer::Request&) { return Reply::json(reply()); });
        server.on("questreward", [this](const vqtest::GameServer::Request&) { return Reply::json(reply()); });
    }
    std::string reply() {
        std::lock_guard<std::mutex> lock(mutex);
        // The copy is made while the lock is still held, so a handler cannot read the string
        // halfway through a serve().
        return served;
    }
    void serve(const std::vector<Quest>& quests) {
        std::lock_guard<std::mutex> lock(mutex);
        served = questReply(quests);
    }
    // Opens tab 24 and waits for the screen its reply builds.
    UI_Quest* open(const std::vector<Quest>& quests) {
        // Stored before the tab changes, because entering the tab is what sends the request.
        serve(quests);
        lobby()->changeContentLayerWithMenuIndex(24, -1);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. Callers therefore check the returned screen for null themselves.
        EXPECT_TRUE(replyOf("questlist"));
        EXPECT_TRUE(settle());
        return screen();
    }
    UI_Quest* screen() { return firstOf<UI_Quest>(lobby()); }
    // The row whose title is "Quest <id>".
    engine::Node* row(UI_Quest* q, int id) {
        // hasText compares whole labels, so "Quest 50" would not match "Quest 500". A quest that
        // is not listed gives null, which the helpers of ScreenKit accept as an empty tree.
        for (engine::Node* r : q->getRows())
            if (hasText(r, "Quest " + std::to_string(id))) return r;
        return nullptr;
    }
    // The claim button carries the quest id as its tag and may sit deep in the row, so the whole
    // subtree is searched. Null means either no row or no button; a test that wants "no button"
    // has to show by other means that the row exists.
    engine::MenuItem* claimOf(UI_Quest* q, int id) {
        engine::Node* r = row(q, id);
        if (!r) return nullptr;
        std::vector<engine::Node*> all;
        collect(r, all);
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItemImage*>(n); item && item->getTag() == id)
                return item;
        return nullptr;
    }
    bool popupSays(const std::string& text) { return h.firstByText(text) != nullptr; }

    std::mutex mutex;
    // An empty but successful list, for requests that come before the first serve().
    std::string served = R"({"returncode":1,"quest":[]})";
};

}  // namespace

TEST_F(QuestList, StatesBadgesAndTheFixedParts) {
    // Quest 5 goes to category 2 and the others to category 1, so four of the five rows show at
    // first.
    for (int id : {1, 2, 3, 4, 5}) putQuest(id, id == 5 ? 2 : 1);
    UI_Quest* q = open({{1, 1, 3, 10, 1, 100, 0},
                        {2, 1, 5, 5, 1, 200, 1},
                        {3, 1, 4, 4, 1, 300, 2},
                        {4, 1, 1, 1, 1, 400, 3},
                        {5, 2, 0, 7, 1, 500, 0}});
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 24);
    EXPECT_EQ(q->getCategory(), 1);
    ASSERT_EQ(q->getRows().size(), 4u);
    ASSERT_NE(q->getTableView(), nullptr);
    EXPECT_EQ(q->numberOfCellsInTableView(q->getTableView()), 4u);
    EXPECT_EQ(q->getTab(1)->getSelectedIndex(), 1u);
    EXPECT_EQ(q->getTab(2)->getSelectedIndex(), 0u);

    // Open: the bar at current / max with its label; finished: the claim button; claimed: the stamp.
    auto* bar = firstOf<engine::ProgressTimer>(row(q, 1));
    ASSERT_NE(bar, nullptr);
    // 3 of 10 is 30 percent.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 30.f);
    EXPECT_TRUE(hasText(row(q, 1), "3/10"));
    EXPECT_TRUE(hasText(row(q, 1), "+100"));
    // The states 1 and 2 both show the button; 0 shows the bar and 3 the stamp.
    for (int id : {2, 3}) {
        ASSERT_NE(claimOf(q, id), nullptr) << id;
        EXPECT_TRUE(hasText(claimOf(q, id), "Claim"));
    }
    EXPECT_NE(spriteOf(row(q, 4), "result_icon_complete_jp.png"), nullptr);
    EXPECT_NE(spriteOf(row(q, 4), "result_slot_none.png"), nullptr);
    // The stamp found above proves that row 4 exists, so null here does mean that the button is
    // missing.
    EXPECT_EQ(claimOf(q, 4), nullptr);

    // Finished quests in category 1 only: its badge alone.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(q->getTab(k)->getChildByTag(UI_Quest::kNewBadgeTag)->isVisible(), k == 1) << k;

    q->clickBattle(nullptr);
    EXPECT_EQ(q->getCategory(), 2);
    EXPECT_EQ(q->getTab(2)->getSelectedIndex(), 1u);
    EXPECT_EQ(q->getTab(1)->getSelectedIndex(), 0u);
    ASSERT_EQ(q->getRows().size(), 1u);
    EXPECT_TRUE(hasText(q->getRows().at(0), "0/7"));
    // Category 3, for which nothing was served: the rows of the previous category must be gone.
    q->clickHero(nullptr);
    EXPECT_TRUE(q->getRows().empty());

    q->clickCloseBtn(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
}

TEST_F(QuestList, IconScaleAndAmountPerRewardType) {
    // Types 4 and 10 show a ticket without an amount, 11 shows neither icon nor amount, and 8
    // shows an amount without an icon.
    const struct {
        int type;
        const char* icon;  // null: none
        float scale;
        bool amount;
    } cases[] = {
        {1, "result_icon_coin.png", 1.f, true},
        {2, "result_icon_heart.png", 1.f, true},
        {3, "result_icon_zerul.png", 1.f, true},
        {4, "result_icon_ticket_jp.png", 0.98f, false},
        {5, "result_icon_star.png", 1.f, true},
        {10, "result_icon_ticket_jp.png", 0.98f, false},
        {11, nullptr, 1.f, false},
        {12, "evol_icon_b.png", 0.7f, true},
        {13, "evol_icon_r.png", 0.7f, true},
        {14, "evol_icon_y.png", 0.7f, true},
        {15, "evol_icon_g.png", 0.7f, true},
        {16, "loser_icon_ticket.png", 0.7f, true},
        {8, nullptr, 1.f, true},
    };
    std::vector<Quest> quests;
    int id = 200;
    for (const auto& c : cases) {
        putQuest(id, 3);
        // Ids run from 200 in the order of the cases, with the amount 9 for all of them.
        quests.push_back({id++, 3, 1, 5, c.type, 9, 3});
    }
    UI_Quest* q = open(quests);
    ASSERT_NE(q, nullptr);
    // The quests are in category 3, and the rows hold the chosen category alone.
    q->clickHero(nullptr);
    id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        engine::Node* r = row(q, id++);
        ASSERT_NE(r, nullptr);
        // Counts over all the icon names, so a second, wrong icon fails as well as a missing one.
        size_t icons = 0;
        for (const char* name :
             {"result_icon_coin.png", "result_icon_heart.png", "result_icon_zerul.png",
              "result_icon_ticket_jp.png", "result_icon_star.png", "evol_icon_b.png", "evol_icon_r.png",
              "evol_icon_y.png", "evol_icon_g.png", "loser_icon_ticket.png"})
            icons += spritesOf(r, name).size();
        EXPECT_EQ(icons, c.icon ? 1u : 0u);
        // Guards the null icon, from which no std::string may be built.
        if (c.icon) {
            EXPECT_FLOAT_EQ(spriteOf(r, c.icon)->getScale(), c.scale);
        }
        EXPECT_EQ(hasText(r, "+9"), c.amount);
    }
}

TEST_F(QuestList, GiftLabelIsTheNamesFirstThreeBytes) {
    TB_GIFT* plain = uikit::putRow(TableMgr::getInstance()->m_mapGift, 900);
    uikit::setText(plain->szName, "ABCDEF");
    TB_GIFT* local = uikit::putRow(TableMgr::getInstance()->m_mapGift, 901);
    uikit::setText(local->szName, "Korean");
    TB_GIFT_TEXT* jp = uikit::putRow(TableMgr::getInstance()->m_mapGiftTextJP, 901);
    uikit::setText(jp->szName, "XYZW");
    // Differs from szName, so a label taken from the wrong column would read "sec" and not "XYZ".
    uikit::setText(jp->szText2, "second");
    for (int id : {300, 301, 302}) putQuest(id, 1);
    // For types 4 and 10 the item value is the gift's id. 900 has a base row only, 901 also has a
    // JP row, which wins, and 999 has none.
    UI_Quest* q = open({{300, 1, 0, 1, 4, 900, 3}, {301, 1, 0, 1, 10, 901, 3}, {302, 1, 0, 1, 4, 999, 3}});
    ASSERT_NE(q, nullptr);
    auto labelOn = [&](int id) {
        engine::Sprite* ticket = spriteOf(row(q, id), "result_icon_ticket_jp.png");
        auto texts = ticket ? textsOf(ticket) : std::vector<std::string>{};
        return texts.empty() ? std::string("<none>") : texts.front();
    };
    EXPECT_EQ(labelOn(300), "ABC");
    EXPECT_EQ(labelOn(301), "XYZ");
    EXPECT_EQ(labelOn(302), "");
}

TEST_F(QuestList, ProgressLabelForSpecialKindsLargeGoalsAndNoGoal) {
    // Kind 7 comes from the table row, while quest 401 gets its 9 from the reply. Either one turns
    // 4 of 10 into "0/1" with an empty bar.
    putQuest(400, 1, 1, 100, 7);
    putQuest(401, 1);
    putQuest(402, 1);
    putQuest(403, 1);
    UI_Quest* q = open({{400, 1, 4, 10, 1, 1, 0},
                        {401, 1, 4, 10, 1, 1, 0, 9},
                        {402, 1, 50000, 100000, 1, 1, 0},
                        {403, 1, 3, 0, 1, 1, 0}});
    ASSERT_NE(q, nullptr);
    // 50000 of 100000 gives 50 percent, with the longer label at the smaller scale. A goal of 0
    // leaves the bar at 0 instead of dividing by it.
    const struct {
        int id;
        const char* text;
        float percent;
        float scale;
    } cases[] = {
        {400, "0/1", 0, 1.5f}, {401, "0/1", 0, 1.5f}, {402, "50000/100000", 50, 1.2f}, {403, "3/0", 0, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* bar = firstOf<engine::ProgressTimer>(row(q, c.id));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent);
        // Searched under the bar, not the row, so that the reward's label cannot be taken for it.
        auto* label = firstOf<engine::LabelAtlas>(bar);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getScale(), c.scale);
    }
}

TEST_F(QuestList, TheListEndsAtAQuestWithoutARowAndAtFifty) {
    putQuest(500, 1);
    putQuest(502, 1);
    // 502 does have a table row, so its absence shows that the list stops at 501 and does not
    // merely skip it.
    UI_Quest* q = open({{500, 1, 0, 1, 1, 1, 0}, {501, 1, 0, 1, 1, 1, 0}, {502, 1, 0, 1, 1, 1, 0}});
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->getRows().size(), 1u);  // 501 has no row: 502 is not shown
    EXPECT_NE(row(q, 500), nullptr);

    std::vector<Quest> many;
    // Sixty quests, all with rows, so that the limit alone can shorten the list.
    for (int id = 600; id < 660; ++id) {
        putQuest(id, 4);
        many.push_back({id, 4, 0, 1, 1, 1, 0});
    }
    // Leaves the tab first, so that open() enters it afresh and asks for the new list.
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    q = open(many);
    ASSERT_NE(q, nullptr);
    q->clickFriend(nullptr);
    EXPECT_EQ(q->getRows().size(), 50u);
}

TEST_F(QuestList, AClaimSendsTheQuestAndTheReplyRebuildsOnItsCategory) {
    putQuest(700, 2, 1, 500);
    UI_Quest* q = open({{700, 2, 1, 1, 1, 500, 1}});
    ASSERT_NE(q, nullptr);
    q->clickBattle(nullptr);
    engine::MenuItem* claim = claimOf(q, 700);
    ASSERT_NE(claim, nullptr);
    // Replaced after the list was built and before the tap: the claim's answer then reports the
    // same quest as claimed, state 3.
    serve({{700, 2, 1, 1, 1, 500, 3}});
    h.tapNode(claim);
    ASSERT_TRUE(replyOf("questreward"));
    ASSERT_TRUE(settle());
    auto sent = server.requestsOf("questreward");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("700"), std::string::npos);
    EXPECT_EQ(gd()->m_nArgQuestReward1, 1);
    EXPECT_EQ(gd()->m_nArgQuestReward2, 500);
    EXPECT_EQ(gd()->m_nArgQuestTab, 2);
    // Fetched again instead of using q, because the reply rebuilds the screen.
    UI_Quest* rebuilt = screen();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->getCategory(), 2);
    EXPECT_NE(spriteOf(row(rebuilt, 700), "result_icon_complete_jp.png"), nullptr);
}

TEST_F(QuestList, RefusalsSendNothing) {
    putQuest(800, 1, 2, 10);  // friendship points
    putQuest(801, 1, 4, 1);   // hero gift
    putQuest(802, 1, 11, 1);  // equipment gift
    UI_Quest* q = open({{800, 1, 1, 1, 2, 10, 1}, {801, 1, 1, 1, 4, 1, 1}, {802, 1, 1, 1, 11, 1, 1}});
    ASSERT_NE(q, nullptr);
    // Calls the handler with a bare item that has just the tag, so a quest without a button, such
    // as 899, can be tried too.
    auto claim = [&](int id) {
        engine::MenuItem* item = engine::MenuItem::create();
        item->setTag(id);
        q->clickReward(item);
    };
    const size_t before = server.count("questreward");
    // Each refusal in its own popup, closed before the next.
    auto refusedWith = [&](int id, const char* text) {
        claim(id);
        // Read before the popup is closed; afterwards the text would be gone and the result false.
        const bool shown = popupSays(text);
        if (auto* p = dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag)))
            p->destroyPopup();
        h.step();
        return shown;
    };

    EXPECT_TRUE(refusedWith(899, "No such quest"));  // no row

    // 291 + 10 = 301, one above the 300 that still passes below.
    gd()->m_nFriendPoint = 291;
    // A leftover value, so that the clearing can be seen.
    gd()->m_nArgQuestReward1 = 5;
    EXPECT_TRUE(refusedWith(800, "Full"));
    EXPECT_EQ(gd()->m_nArgQuestReward1, 0);  // cleared before the refusal

    // Lowers the limit to the number of heroes owned, which makes the inventory full without
    // adding any.
    gd()->m_nHeroInvenMax = gd()->getCreatureDataInventorySize();
    EXPECT_TRUE(refusedWith(801, "Full"));
    // Adds as many items as the limit allows on top of those already held, so the inventory is
    // full whatever it started with.
    for (int i = 0; i < gd()->getMaxItemInvenSize(); ++i)
        gd()->m_vecItemInven.push_back(new stInvenItemInfo());
    EXPECT_TRUE(refusedWith(802, "Items full"));
    // Gives a wrongly sent request time to show up before the counts are compared.
    h.frames(2);
    EXPECT_EQ(server.count("questreward"), before);
    EXPECT_EQ(HttpMgr::getInstance()->getOutstandingCount(), 0u);

    gd()->m_nFriendPoint = 290;  // 290 + 10 = 300: allowed
    claim(800);
    EXPECT_TRUE(replyOf("questreward"));
    EXPECT_EQ(server.count("questreward"), before + 1);
}

TEST(QuestListShared, TheSharedInstanceIsMadeOnceAndKept) {
    vqtest::EngineHarness h;
    UI_Quest* shared = UI_Quest::getInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(UI_Quest::getInstance(), shared);
    h.frames(2);  // not autoreleased: it outlives the frames
    EXPECT_EQ(shared->getCategory(), 1);
}
