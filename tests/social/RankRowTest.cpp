// The ranking row: its decks and placeholders, its photos, and a friend visit started from a row
// whose rankings were replaced by a newer reply in the meantime.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/GameDataMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "net/HttpMgr.h"
#include "net/NetKit.h"
#include "social/ProfilePhotoLoader.h"
#include "social/SocialKit.h"
#include "social/UIRankViewRow.h"
#include "support/GameServer.h"

namespace {

using vqtest::GameServer;

// Fills one row of four decks with hand-made ranking records, then reads the outcome back from the
// engine's nodes, the photo server's requests and the game server's requests. Records passed
// straight to setData stay the test's to delete, while those handed to GameDataMgr are left to it.
// Photos go through one loader reached statically from the row class, so the photo tests wait for
// it to finish before they end. The visit tests tap a card, wait for the friendvisit request or
// its reply, and check the copy kept in the game state.
stFriendRank* rank(unsigned account, const char* user, const char* name, int place, int score,
                   int leader = 10) {
    auto* r = new stFriendRank();
    r->nAccountID = account;
    std::snprintf(r->szUserID, sizeof r->szUserID, "%s", user);
    std::snprintf(r->szName, sizeof r->szName, "%s", name);
    r->nRank = place;
    r->nScore = score;
    r->hero[0].nTableID = static_cast<unsigned>(leader);
    r->hero[0].nLevel = 3;
    return r;
}

class RankRow : public socialkit::PhotoServerTest {
protected:
    void SetUp() override {
        // The base set-up installs the pictures and common rows, so it has to run before the row
        // is created.
        PhotoServerTest::SetUp();
        uikit::putString(5369, "nobody");
        // Every request gets a bare success unless a test registers its own answer, as the last
        // one does for friendvisit.
        server.onAny(
            [](const GameServer::Request&) { return GameServer::Reply::json(R"({"returncode":1})"); });
        ASSERT_TRUE(server.start());
        row = UIRankViewRow::create();
        ASSERT_NE(row, nullptr);
        h.runLayer(row);
    }
    static GameDataMgr* gd() { return GameDataMgr::getInstance(); }
    std::vector<std::string> digits() {
        std::vector<std::string> out;
        for (engine::Node* n : h.byType("LabelAtlas"))
            out.push_back(dynamic_cast<engine::LabelAtlas*>(n)->getString());
        return out;
    }
    // Looks only at the first node with this text. Null therefore means that no node shows it, or
    // that the first one is not a LabelTTF; the tests use null to prove that a text is gone.
    engine::LabelTTF* label(const std::string& text) {
        return dynamic_cast<engine::LabelTTF*>(h.firstByText(text));
    }
    // The tap item of deck d's card.
    engine::MenuItem* cardItem(int deck) {
        for (engine::Node* n : h.byType("MenuItemImage")) {
            auto* item = dynamic_cast<engine::MenuItem*>(n);
            // The user data holds the deck number plus one, so deck 0 is stored as 1 and an item
            // without user data, which reads as 0, matches no deck.
            if (item && reinterpret_cast<intptr_t>(item->getUserData()) == deck + 1) return item;
        }
        return nullptr;
    }
    // The friend is tied to a ranking record by the user id text, so it must equal the one given
    // to rank(). An empty photo address leaves the friend on the default picture.
    void addKakao(const char* user, const char* nick, const std::string& photo) {
        auto* k = new stKakaoFriendInfo();
        std::snprintf(k->szUserID, sizeof k->szUserID, "%s", user);
        std::snprintf(k->szNickName, sizeof k->szNickName, "%s", nick);
        k->strProfileURL = photo;
        gd()->setFriendKakao(k);
    }

    // The test cipher before the server is made: the server takes the configured key then.
    struct TestConfig {
        TestConfig() { netkit::useTestConfig(); }
    } config;
    // Members are built in declaration order, so this has to stay below config.
    GameServer server;
    UIRankViewRow* row = nullptr;
};

}  // namespace

TEST_F(RankRow, FourPlaceholderDecksWithoutEntries) {
    row->setData(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(h.byText("nobody").size(), 4u);
    EXPECT_EQ(h.byText("-").size(), 8u);  // the rank digits and the score labels
    EXPECT_EQ(digits(), (std::vector<std::string>(4, "-")));
    bool separator = false;
    for (engine::Node* n : h.byType("Sprite")) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->getTexture() && s->getTexture()->getPath().find("main_line.png") != std::string::npos)
            separator = s->getPosition() == engine::Point(363, -40);
    }
    EXPECT_TRUE(separator);
    // Default colours stand in for the "not set" value.
    EXPECT_EQ(label("nobody")->getColor(), engine::Color3B(255, 227, 95));
    row->setColorFont(engine::Color3B(43, 43, 43));
    // The colour is checked after a fresh fill, so the test does not depend on setColorFont
    // recolouring labels that already exist.
    row->setData(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(label("nobody")->getColor(), engine::Color3B(43, 43, 43));
}

TEST_F(RankRow, RankZeroAndScoreZeroAndTheHighScoreMode) {
    stFriendRank* first = rank(5, "u5", "Ann", 1, 300);
    stFriendRank* unranked = rank(6, "u6", "Bo", 0, 0);
    first->nHighScore = 900;
    row->setData(first, unranked, nullptr, nullptr);
    EXPECT_NE(label("Ann"), nullptr);
    EXPECT_NE(label("300"), nullptr);
    const std::vector<std::string> d = digits();
    // Four entries although only two records were given: the empty decks have their digits too.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], "1");
    EXPECT_EQ(d[1], "-");
    // Bo's score label is empty, not "0".
    EXPECT_EQ(label("0"), nullptr);
    row->setMode(true);
    // The same records are filled in again after the mode change. 900 replaces 300, and the
    // missing 300 also shows that the first fill's labels are gone.
    row->setData(first, unranked, nullptr, nullptr);
    EXPECT_NE(label("900"), nullptr);
    EXPECT_EQ(label("300"), nullptr);
    delete first;
    delete unranked;
}

TEST_F(RankRow, MessengerFriendsShowTheirPhotoOrTheDefaultPicture) {
    addKakao("u5", "Annie", url("/p3.png"));
    addKakao("u6", "Bobby", "");
    stFriendRank* a = rank(5, "u5", "Ann", 1, 300);
    stFriendRank* b = rank(6, "u6", "Bo", 2, 200);
    row->setData(a, b, nullptr, nullptr);
    // The messenger nickname wins over the ranking name: the record says Ann, the deck shows
    // Annie.
    EXPECT_NE(label("Annie"), nullptr);
    EXPECT_NE(label("Bobby"), nullptr);
    // The default picture at once, stretched over its holder.
    auto holderWithPicture = [&](const char* picture) -> engine::Node* {
        for (engine::Node* n : h.byType("Sprite")) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            // The depth of -1 picks out a picture placed behind its holder, as the photo loader
            // does, from other sprites that use the same file.
            if (s && n->getZOrder() == -1 && s->getTexture() &&
                s->getTexture()->getPath().find(picture) != std::string::npos)
                return n;
        }
        return nullptr;
    };
    engine::Node* fallback = holderWithPicture("friend_icon_default.png");
    ASSERT_NE(fallback, nullptr);
    // The picture is 96 pixels wide and its holder 100, so the scale is about 1.04.
    EXPECT_FLOAT_EQ(fallback->getScaleX(), 100.f / 96.f);
    ASSERT_TRUE(stepUntil([] { return UIRankViewRow::photoLoader().getImageRequestCount() == 0; }));
    // Two friends but one request, since Bobby has no address to fetch.
    EXPECT_EQ(photos.requestCount(), 1u);
    delete a;
    delete b;
}

TEST_F(RankRow, ASecondFillDropsThePhotosStillWaiting) {
    // u + 1 steps over the letter, so "u3" gives the path /p3.png.
    for (const char* u : {"u1", "u2", "u3", "u4"}) addKakao(u, u, url(std::string("/p") + (u + 1) + ".png"));
    stFriendRank* r[4] = {rank(1, "u1", "A", 1, 1), rank(2, "u2", "B", 2, 1), rank(3, "u3", "C", 3, 1),
                          rank(4, "u4", "D", 4, 1)};
    row->setData(r[0], r[1], r[2], r[3]);
    // Four photos asked for: the first is in flight and three wait.
    EXPECT_EQ(UIRankViewRow::photoLoader().getWaitingCount(), 3u);
    row->setData(r[3], nullptr, nullptr, nullptr);
    // The second fill drops p2, p3 and p4 from the queue, then queues p4 anew for its only friend.
    // p1 is still in flight, so p4 has to wait; without the drop the count would be 4.
    EXPECT_EQ(UIRankViewRow::photoLoader().getWaitingCount(), 1u);
    ASSERT_TRUE(stepUntil([] {
        return UIRankViewRow::photoLoader().getImageRequestCount() == 0 &&
               UIRankViewRow::photoLoader().getWaitingCount() == 0;
    }));
    const auto asked = photos.requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].path, "/p1.png");
    EXPECT_EQ(asked[1].path, "/p4.png");
    // The records are freed only after the row's last fill and the last photo wait.
    for (stFriendRank* e : r) delete e;
}

TEST_F(RankRow, AVisitAfterTheRankingsWereReplacedFindsTheFriendAgain) {
    gd()->setFriendRank(rank(5, "u5", "Ann", 1, 300));
    gd()->setFriendRank(rank(6, "u6", "Bo", 2, 200));
    row->setRankList(GameDataMgr::eRankList::Friend);
    row->setData(gd()->getFriendRank(0), gd()->getFriendRank(1), nullptr, nullptr);

    // A newer ranking reply replaces every record; Bo is now first, under a new user id text.
    gd()->initFriendRank();
    gd()->setFriendRank(rank(6, "u6-new", "Bo", 1, 400));
    // The row was not filled again, so Bo's card is still deck 1 although his new record is at
    // index 0. The tap can find him by neither his old place nor his old record, only by account
    // 6, which both records share.
    engine::MenuItem* bo = cardItem(1);
    ASSERT_NE(bo, nullptr);
    h.tapNode(bo);
    ASSERT_TRUE(stepUntil([&] { return server.count("friendvisit") == 1; }));
    // The new id text shows that the request was built from the current record, not from what the
    // row was filled with.
    EXPECT_NE(server.requestsOf("friendvisit")[0].body.find("u6-new"), std::string::npos)
        << server.requestsOf("friendvisit")[0].body;
    stFriendBasicInfo* visited = gd()->getvisitFriendData();
    ASSERT_NE(visited, nullptr);
    EXPECT_EQ(visited->nAccountID, 6u);
    // The casts compare bare addresses across two different types: the visit data must not be the
    // ranking record itself.
    EXPECT_NE(static_cast<void*>(visited), static_cast<void*>(gd()->getFriendRank(0)));

    // Ann left the ranking: her card does nothing.
    engine::MenuItem* ann = cardItem(0);
    ASSERT_NE(ann, nullptr);
    h.tapNode(ann);
    // Runs 30 frames to give an unwanted request time to reach the server; the count of 1 below is
    // Bo's visit.
    stepUntil([] { return false; }, 30);
    EXPECT_EQ(server.count("friendvisit"), 1u);
}

TEST_F(RankRow, TheVisitReplyFillsTheGameStatesOwnCopy) {
    server.on("friendvisit", [](const GameServer::Request&) {
        // The leader id 42 matches the inventory entry with id 42, which supplies level 9 for the
        // first hero. Id 43 has no entry.
        return GameServer::Reply::json(R"({"returncode":1,"party":{"readerid":42,"team1id":43},)"
                                       R"("inven":[{"id":42,"tableid":10,"level":9}]})");
    });
    gd()->setFriendRank(rank(6, "u6", "Bo", 1, 200));
    row->setData(gd()->getFriendRank(0), nullptr, nullptr, nullptr);
    h.tapNode(cardItem(0));
    ASSERT_TRUE(stepUntil([] { return HttpMgr::getInstance()->isReplyArrived("friendvisit"); }));
    // The wait ends when the reply has arrived; these frames leave room for it to be applied.
    h.frames(2);
    stFriendBasicInfo* visited = gd()->getvisitFriendData();
    ASSERT_NE(visited, nullptr);
    EXPECT_EQ(visited->nLeaderID, 42u);
    // rank() gave this hero level 3, so 9 can only come from the reply.
    EXPECT_EQ(visited->hero[0].nLevel, 9u);
    // The ranking record itself is left as the ranking reply made it.
    EXPECT_EQ(gd()->getFriendRank(0)->nLeaderID, 0u);
    // The rankings go; the copy stays.
    gd()->initFriendRank();
    // Reading the id after the list was emptied shows that the visit data does not live inside it.
    EXPECT_EQ(gd()->getvisitFriendData()->nLeaderID, 42u);
}
