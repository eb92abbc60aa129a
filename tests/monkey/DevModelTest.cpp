// The development server's model keeps what the hero, equipment, mail and friend requests change,
// so the monkey's balance check covers them: what a request takes, gives, consumes and makes shows in
// the balances and in the lists the client asks for next.

#include <gtest/gtest.h>

#include <string>

#include "platform/JsonRead.h"
#include "support/DevModel.h"

namespace {

class DevModelState : public ::testing::Test {
protected:
    DevModelState() {
        state.addAccount("dev-1", "pw");
        catalog = devmodel::Catalog::fromCsv(std::string(VQ_SOURCE_DIR) + "/data");
        clock.pick = [](int) { return 0; };
    }
    json::Document ask(const std::string& tag, const std::string& body = "{}") {
        json::Document reply;
        json::parse(reply, devmodel::answer(tag, body, state, catalog, clock));
        return reply;
    }
    static int code(const json::Document& d) { return json::getInt(d, "returncode"); }
    // The sequence ids of the array `name` of a list reply.
    std::set<int> ids(const std::string& tag, const char* name) {
        const json::Document d = ask(tag);
        std::set<int> out;
        const json::Value* list = json::arrayMember(d, name);
        for (size_t i = 0; i < json::arraySize(list); ++i) out.insert(json::getInt(*json::at(list, i), "id"));
        return out;
    }
    // Draws one hero (or item) and returns its sequence id.
    int drawOne(bool hero) {
        state.gold = state.gem = state.friendPoints = 100000;
        const json::Document d = ask(hero ? "cardbuy" : "itembuy",
                                     hero ? R"({"type":100,"count":1})" : R"({"type":101,"count":1})");
        const json::Value* cards = json::arrayMember(d, hero ? "buycard" : "buyitem");
        return json::arraySize(cards) ? json::getInt(*json::at(cards, 0), "id") : 0;
    }

    devmodel::State state;
    devmodel::Catalog catalog;
    devmodel::Clock clock;
};

TEST_F(DevModelState, HeroChangesTakeTheirPriceAndMaterialAndShowInTheNextInventory) {
    const int a = drawOne(true), b = drawOne(true), c = drawOne(true);
    ASSERT_TRUE(a && b && c) << "the development draw rows give no hero";
    ASSERT_EQ(ids("inventoryupdate", "inventorydata"), (std::set<int>{1, 2, 3, a, b, c}));

    // Enchant: the material goes, the gold is taken, the main hero's level shows.
    state.gold = 1000;
    json::Document d =
        ask("enchant", "{\"maincard\":" + std::to_string(a) + ",\"subcard\":" + std::to_string(b) + "}");
    EXPECT_EQ(code(d), 1);
    EXPECT_EQ(json::getInt(d, "gold"), state.gold);
    EXPECT_LT(state.gold, 1000);
    EXPECT_EQ(json::getInt(*json::member(d, "enchant"), "enchant"), 1);
    EXPECT_EQ(ids("inventoryupdate", "inventorydata"), (std::set<int>{1, 2, 3, a, c}));

    // Refusals change nothing: material already gone, a party hero, a hero enchanted with itself,
    // a sale of a hero not owned, not enough gold.
    const int64_t gold = state.gold;
    for (const std::string& bad :
         {"{\"maincard\":" + std::to_string(a) + ",\"subcard\":" + std::to_string(b) + "}",
          "{\"maincard\":" + std::to_string(a) + ",\"subcard\":1}",
          "{\"maincard\":" + std::to_string(a) + ",\"subcard\":" + std::to_string(a) + "}"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(code(ask("enchant", bad)), 1);
    }
    EXPECT_NE(code(ask("cardsell", R"({"sellcardid":[9999]})")), 1);
    EXPECT_NE(code(ask("cardsell", R"({"sellcardid":[2]})")), 1);
    EXPECT_EQ(state.gold, gold);
    state.gold = 10;
    EXPECT_NE(code(ask("enchant",
                       "{\"maincard\":" + std::to_string(a) + ",\"subcard\":" + std::to_string(c) + "}")),
              1);
    EXPECT_EQ(state.heroes.count(c), 1u);

    // A sale pays and removes; a party change moves who may be sold.
    state.gold = 0;
    d = ask("cardsell", "{\"sellcardid\":[" + std::to_string(c) + "]}");
    EXPECT_EQ(code(d), 1);
    EXPECT_GT(state.gold, 0);
    EXPECT_EQ(json::getInt(d, "gold"), state.gold);
    EXPECT_EQ(ids("inventoryupdate", "inventorydata"), (std::set<int>{1, 2, 3, a}));
    EXPECT_EQ(code(ask("partyplace", "{\"readerid\":" + std::to_string(a) + ",\"team1id\":2}")), 1);
    EXPECT_EQ(code(ask("cardsell", R"({"sellcardid":[3]})")), 1);
    EXPECT_NE(code(ask("cardsell", "{\"sellcardid\":[" + std::to_string(a) + "]}")), 1);
}

TEST_F(DevModelState, EquipmentIsWornSoldAndEnchantedOnTheServerSide) {
    const int sword = drawOne(false), spare = drawOne(false);
    ASSERT_TRUE(sword && spare) << "the development draw rows give no item";
    EXPECT_EQ(
        code(ask("equipitem", "{\"creatureid\":1,\"slotnum\":0,\"itemid\":" + std::to_string(sword) + "}")),
        1);
    json::Document d = ask("inventoryupdate");
    const json::Value* heroes = json::arrayMember(d, "inventorydata");
    int worn = 0;
    for (size_t i = 0; i < json::arraySize(heroes); ++i)
        if (json::getInt(*json::at(heroes, i), "id") == 1)
            worn = json::getInt(*json::at(heroes, i), "equipid1");
    EXPECT_EQ(worn, state.tableOf.at(sword));

    state.gold = 1000;
    d = ask("enchantitem", "{\"creatureid\":1,\"slotnum\":0,\"baseid\":" + std::to_string(sword) +
                               ",\"subid\":" + std::to_string(spare) + "}");
    EXPECT_EQ(code(d), 1);
    EXPECT_EQ(json::getInt(d, "gold"), state.gold);
    EXPECT_EQ(ids("updateitem", "iteminven"), (std::set<int>{sword}));

    // A sold item leaves the hero it was on.
    const int64_t before = state.gold;
    EXPECT_EQ(code(ask("itemsell", "{\"itemid\":[" + std::to_string(sword) + "]}")), 1);
    EXPECT_GT(state.gold, before);
    EXPECT_TRUE(ids("updateitem", "iteminven").empty());
    EXPECT_TRUE(state.equipped[1].empty());
    EXPECT_NE(code(ask("itemsell", "{\"itemid\":[" + std::to_string(sword) + "]}")), 1);
}

TEST_F(DevModelState, MailIsTakenOnceAndFriendsComeAndGo) {
    // Each mail's amount goes to its balance once; the list no longer has it.
    struct Case {
        int id;
        int64_t devmodel::State::*balance;
        int64_t amount;
    };
    for (const Case c : {Case{1, &devmodel::State::gold, 200}, Case{2, &devmodel::State::friendPoints, 10},
                         Case{3, &devmodel::State::gem, 5}, Case{4, &devmodel::State::stamina, 3}}) {
        SCOPED_TRACE(c.id);
        const int64_t before = state.*c.balance;
        ASSERT_EQ(ids("maillist", "mail").count(c.id), 1u);
        const json::Document d = ask("mailreceive", "{\"id\":" + std::to_string(c.id) + "}");
        EXPECT_EQ(code(d), 1);
        EXPECT_EQ(json::getInt(*json::member(d, "receive"), "count"), c.amount);
        EXPECT_EQ(state.*c.balance, before + c.amount);
        EXPECT_EQ(ids("maillist", "mail").count(c.id), 0u);
        EXPECT_NE(code(ask("mailreceive", "{\"id\":" + std::to_string(c.id) + "}")), 1);
        EXPECT_EQ(state.*c.balance, before + c.amount);
    }

    auto accepted = [&] {
        std::string names;
        const json::Document d = ask("friendlist");
        const json::Value* list = json::arrayMember(d, "friend");
        for (size_t i = 0; i < json::arraySize(list); ++i)
            names += json::getString(*json::at(list, i), "friendname") + "=" +
                     std::to_string(json::getInt(*json::at(list, i), "accept")) + " ";
        return names;
    };
    EXPECT_EQ(accepted(), "Helper A=1 Asker=0 ");
    EXPECT_EQ(code(ask("friendaccept", R"({"friendid":"Asker","accept":1})")), 1);
    EXPECT_EQ(accepted(), "Helper A=1 Asker=1 ");
    EXPECT_NE(code(ask("friendaccept", R"({"friendid":"Asker","accept":1})")), 1);
    EXPECT_EQ(code(ask("frienddelete", R"({"friendid":2001})")), 1);
    EXPECT_EQ(accepted(), "Asker=1 ");
    EXPECT_EQ(code(ask("frienddelete", R"({"friendid":2001})")), -29);
}

}  // namespace
