// Game messages against the loopback game server: the follow-ups of a battle end and of an equip in
// the order the server receives them, and the guarded battle start.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/MessageRunner.h"
#include "support/GameServer.h"

using namespace std::chrono_literals;
using msgkit::gd;
using vqtest::GameServer;

namespace {

// The client fixture is declared before the server, so the server is destroyed first. Texts and
// tables are loaded before a test sends anything, because reply handling looks rows up in them.
struct Loopback {
    netkit::Fixture f{true};
    GameServer server;
    Loopback() {
        msgkit::putTexts();
        msgkit::putTables();
    }
    // Runs frames until every request has had its reply handled and `total` reached the server.
    bool settle(size_t total) {
        // Gives up after 1500 rounds of at least 2 ms, so about three seconds or more. Replies are
        // handled in the frame step, which is why waiting alone would not be enough.
        for (int i = 0; i < 1500; ++i) {
            // Both conditions are needed: the count alone could be reached while the last reply is
            // still unhandled, and no outstanding request alone could be true before the
            // follow-ups are sent. More requests than expected also pass here; the comparison of
            // tags catches those.
            if (server.total() >= total && f.http->getOutstandingCount() == 0) return true;
            std::this_thread::sleep_for(2ms);
            f.h.step();
        }
        return false;
    }
    std::vector<std::string> tags() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.tag);
        return out;
    }
};

// The text is captured by value, since the handler runs long after this call has returned.
GameServer::Handler answer(std::string reply) {
    return [reply](const GameServer::Request&) { return GameServer::Reply::json(reply); };
}

}  // namespace

// One battle end has to lead to five further requests. Only the replies whose effects are checked
// are scripted; the other follow-ups matter here for their place in the order.
TEST(GameMessagesLoopback, ABattleEndAsksForItsFollowUpsInOrder) {
    Loopback l;
    // Three rewards are shown, and the last, with value 41, is the one expected in m_GivenReward.
    // The same 41 is the id of the item that the resync below delivers.
    l.server.on("gameend", answer(R"({"returncode":1,"gem":5,"gold":600,"stage":12,"showreward":[)"
                                  R"({"type":1,"value":5},{"type":3,"value":2},{"type":7,"value":41}]})"));
    l.server.on("updateitem", answer(R"({"returncode":1,"iteminven":[{"id":41,"tableid":2}]})"));
    l.server.on("questlist", answer(R"({"returncode":1,"quest":[{"id":3,"category":1,"complete":2}]})"));
    ASSERT_TRUE(l.server.start());
    l.f.http->m_nAccountID = 42;
    // This flag and the success flag start out false, so finding them true at the end shows that
    // the replies set them.
    gd()->m_bEquipReply = false;
    l.f.http->setIsSuccess(false);
    l.f.http->CSGameEnd(nullptr, 600, 0, 0, 777, 1, 12345, 3);
    // Six is the battle end plus its five follow-ups.
    ASSERT_TRUE(l.settle(6));
    EXPECT_EQ(l.tags(), (std::vector<std::string>{"gameend", "updateitem", "staminarequest", "maillist",
                                                  "questlist", "totalrank"}));
    // The null pointer and the two zeros passed above have no key of their own in this body.
    EXPECT_EQ(
        l.server.requestsOf("gameend").at(0).body,
        "{\n    \"accountid\": 42,\n    \"getgold\": 600,\n    \"playauthkey\": 777,\n    \"result\": 1,\n"
        "    \"score\": 12345,\n    \"grade\": 3\n}");
    EXPECT_TRUE(l.f.http->getIsSuccess());
    EXPECT_TRUE(gd()->m_bEquipReply);
    EXPECT_NE(gd()->getItemInvenDataWithSequenceID(41), nullptr);
    EXPECT_EQ(gd()->m_GivenReward.nValue, 41);
    EXPECT_TRUE(gd()->isQuestEffect());
    EXPECT_EQ(netkit::Fixture::overlay(), 0);
}

// The equip's own success does not end the wait; the flag turns true only with the reply to
// updateitem, the last of the three requests.
TEST(GameMessagesLoopback, AnEquipEndsItsWaitWithTheItemResync) {
    Loopback l;
    // The key equipid1 counts from one while the slots count from zero, so its value 1 is looked
    // for in slot[0].
    l.server.on("inventoryupdate",
                answer(R"({"returncode":1,"inventorydata":[{"id":8,"tableid":100,"equipid1":1}]})"));
    l.server.on("updateitem", answer(R"({"returncode":1,"iteminven":[{"id":2,"tableid":2}]})"));
    ASSERT_TRUE(l.server.start());
    gd()->m_bEquipReply = false;
    l.f.http->CSEquipItem(8, 1, 77);
    ASSERT_TRUE(l.settle(3));
    EXPECT_EQ(l.tags(), (std::vector<std::string>{"equipitem", "inventoryupdate", "updateitem"}));
    EXPECT_TRUE(gd()->m_bEquipReply);
    // Stops the test on a missing hero, because the next line dereferences the pointer.
    ASSERT_NE(gd()->getCreatureDataInventorybySequenceID(8), nullptr);
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(8)->equip.slot[0].nTableID, 1);
    EXPECT_EQ(gd()->getItemInvenSize(), 1);
}

TEST(GameMessagesLoopback, TheBattleStartIsGuardedUntilItsReply) {
    Loopback l;
    // The 50 ms delay keeps the reply away while the second call is made.
    l.server.on("gamestart", [](const GameServer::Request&) {
        return GameServer::Reply::json(R"({"returncode":1,"playauthkey":31,"currentstamina":4})").after(50ms);
    });
    ASSERT_TRUE(l.server.start());
    const int items[10] = {3};
    EXPECT_TRUE(l.f.http->CSGameStart(1001, 0, items));
    EXPECT_FALSE(l.f.http->CSGameStart(1001, 0, items));
    ASSERT_TRUE(l.settle(1));
    // The refused call never reached the server. After the reply the same arguments are accepted
    // again, and since the server's total is cumulative, the next wait is for 2.
    EXPECT_EQ(l.server.count("gamestart"), 1u);
    EXPECT_EQ(gd()->m_nPlayAuthKey, 31);
    EXPECT_TRUE(l.f.http->CSGameStart(1001, 0, items));
    ASSERT_TRUE(l.settle(2));
    EXPECT_EQ(l.server.count("gamestart"), 2u);
}
