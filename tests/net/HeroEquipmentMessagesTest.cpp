// The hero and equipment replies through the dispatch: the resyncs, the hero changes with their
// follow-ups and last-action codes, the enchant flags, the refusals' popups, and the item reply
// flag that the equipment screens wait for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/MessageRunner.h"

using msgkit::Case;
using msgkit::gd;
using msgkit::hero;
using msgkit::item;
using msgkit::Runner;

namespace {

// What follows a successful compose, sale, level-up, enchant or special enchant: the heroes are
// fetched again, then the quests.
const std::vector<std::string> kResyncAndQuests{"inventoryupdate", "questlist"};

HttpMgr* http() { return HttpMgr::getInstance(); }

// Puts a hero straight into the inventory without a reply, so a row can start from a known state.
// The object is handed over to the game data and not kept here.
void keepHero(int seq, int table, int level) {
    auto* h = new stInvenCharacterInfo();
    h->nSequenceID = seq;
    h->nTableID = table;
    h->nLevel = level;
    gd()->setCreatureDataInventory(h, false);
}

}  // namespace

// The rows run in order on shared game data, and later ones build on earlier ones: the level-up
// changes hero 1 from the first resync, and the refused extension expects the 20 gems left by the
// compose. Moving or removing a row can break those after it.
TEST(HeroMessages, InventoryGrowthSaleAndParty) {
    Runner r(true);
    // A row gives its name, the message tag, the server's reply, the requests expected to follow,
    // the expected popup text, a step run before the reply and the checks run after it. Trailing
    // parts may be left out, and nullptr means no step.
    r.run({
        {"the full resync",
         "inventoryupdate",
         R"({"returncode":1,"inventorydata":[)" + hero(1, 100) + "," + hero(2, 200) + "]}",
         {},
         "",
         [] {
             // Hero 9 is not in the reply, so its absence afterwards proves that the resync
             // replaces the inventory rather than adding to it. The flag is set so that its
             // clearing can be seen.
             keepHero(9, 100, 1);
             http()->m_bInventoryUpdate = true;
         },
         [] {
             EXPECT_EQ(gd()->getCreatureDataInventorySize(), 2);
             EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(9), nullptr);
             EXPECT_EQ(gd()->getCreatureDataInventory(0)->nSequenceID, 2);  // the remembered sort: grade
             EXPECT_FALSE(http()->m_bInventoryUpdate);
             EXPECT_TRUE(http()->getIsSuccess());
         }},
        {"a failed resync",
         "inventoryupdate",
         R"({"returncode":0,"inventorydata":[]})",
         {},
         "",
         nullptr,
         [] {
             // A return code of 0 counts as a failure. The empty list that comes with it must not
             // be applied, so both heroes from the row above remain.
             EXPECT_EQ(gd()->getCreatureDataInventorySize(), 2);
             EXPECT_FALSE(http()->getIsSuccess());
         }},
        {"a compose", "growthspecial",
         R"({"returncode":1,"gold":10,"gem":20,"growth":)" + hero(77, 200) + "}", kResyncAndQuests, "",
         [] { http()->m_bEnchantResult = false; },
         [] {
             EXPECT_TRUE(http()->m_bEnchantResult);
             EXPECT_EQ(gd()->m_nGrowthHeroID, 77);
             // Two different ids of the same hero are recorded: its sequence id 77 in the list of
             // new heroes and its table id 200 in the book list.
             EXPECT_EQ(gd()->m_vecNewHero.back(), 77);
             EXPECT_EQ(gd()->m_vecBookShow.back(), 200);
             EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(77), nullptr);  // the resync brings it
             // Each kind of hero change leaves its own code here: 5 for this compose, 6 for the
             // sale and 4 for the level-up further down.
             EXPECT_EQ(gd()->m_nLastServerAction, 5);
             EXPECT_EQ(gd()->m_nGem, 20);
         }},
        {"a refused compose",
         "growthspecial",
         R"({"returncode":-6})",
         {"inventoryupdate"},
         "",
         nullptr,
         [] { EXPECT_FALSE(http()->m_bEnchantResult); }},
        {"a compose during the end of service",
         "growthspecial",
         R"({"returncode":-44})",
         {},
         "The game ends"},
        {"a sale", "cardsell", R"({"returncode":1,"gold":500})", kResyncAndQuests, "", nullptr,
         [] {
             EXPECT_EQ(gd()->m_nGold, 500);
             // Still set, because the sale has only asked for the resync; the first row shows that
             // it is the resync's reply that clears the flag.
             EXPECT_TRUE(http()->m_bInventoryUpdate);
             EXPECT_EQ(gd()->m_nLastServerAction, 6);
         }},
        {"a refused sale still resyncs", "cardsell", R"({"returncode":-3})", {"inventoryupdate"}},
        {"the party saved",
         "partyplace",
         R"({"returncode":1,"readerid":1,"team1id":2,"team2id":"3","team4id":4,"partytype":[0,3,0,5]})",
         {},
         "",
         [] {
             // Places 2 and 3 get known members first, because the reply has no usable value for
             // either: team2id is a string and team3id is absent.
             gd()->initPartyData();
             gd()->setPartyMemberID(0, 8, 2);
             gd()->setPartyMemberID(0, 9, 3);
         },
         [] {
             EXPECT_EQ(gd()->getPartyLeaederID(0), 1);
             EXPECT_EQ(gd()->getPartyMemberID(0, 1), 2);
             // The string "3" is not converted to a number, so member 8 stays, and the absent
             // team3id leaves 9 in place. The integers for the leader and for places 1 and 4 are
             // taken over.
             EXPECT_EQ(gd()->getPartyMemberID(0, 2), 8);
             EXPECT_EQ(gd()->getPartyMemberID(0, 3), 9);
             EXPECT_EQ(gd()->getPartyMemberID(0, 4), 4);
             // Zeros in partytype are dropped, so [0,3,0,5] leaves two entries and the 5 moves
             // from index 3 to index 1.
             EXPECT_EQ(gd()->getTeamColorDataSize(), 2);
             EXPECT_EQ(gd()->getTeamColorDataWithIndex(1), 5);
         }},
        {"no room to buy",
         "inventoryextend",
         R"({"returncode":-33,"gem":1})",
         {},
         "T5043",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nGem, 20); }},
        {"room bought",
         "inventoryextend",
         R"({"returncode":1,"gem":2,"gold":3,"size":60})",
         {},
         "T5042",
         nullptr,
         [] {
             // The new limit is the size named in the reply, not an amount added to the old one.
             EXPECT_EQ(gd()->m_nHeroInvenMax, 60);
             EXPECT_EQ(gd()->m_nGem, 2);
         }},
        {"room bought, a reply without its balances or with one out of range keeps them",
         "inventoryextend",
         R"({"returncode":1,"gem":-4,"size":70})",
         {},
         "T5042",
         [] { gd()->m_nGold = 900; },
         [] {
             // The fields are judged one by one: the size of 70 is applied although the gem value
             // of -4 is rejected, which leaves the 2 gems of the row before, and the missing gold
             // leaves the 900 set above.
             EXPECT_EQ(gd()->m_nHeroInvenMax, 70);
             EXPECT_EQ(gd()->m_nGem, 2);
             EXPECT_EQ(gd()->m_nGold, 900);
         }},
        {"a booklist",
         "booklist",
         R"({"returncode":1,"book":[{"id":100,"master":1},{"id":200,"master":0}]})",
         {},
         "",
         [] { gd()->pushMasterCreature(300); },
         [] {
             // Hero 300 was marked beforehand and is gone afterwards, so a valid list replaces the
             // old marks. Hero 200 is listed but has master 0, so being in the book is not enough.
             EXPECT_TRUE(gd()->isMasterCreature(100));
             EXPECT_FALSE(gd()->isMasterCreature(200));
             EXPECT_FALSE(gd()->isMasterCreature(300));
         }},
        {"a booklist without its list keeps the mastered heroes",
         "booklist",
         R"({"returncode":1,"book":{}})",
         {},
         "",
         nullptr,
         [] { EXPECT_TRUE(gd()->isMasterCreature(100)); }},
        {"a level-up", "growthnormal",
         R"({"returncode":1,"gold":40,"growth":{"id":1,"tableid":100,"level":9}})", kResyncAndQuests, "",
         nullptr,
         [] {
             // The new level is visible before the resync has been answered, because the growth
             // object in the reply updates the stored hero directly.
             EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(1)->nLevel, 9);
             EXPECT_EQ(gd()->m_nLastServerAction, 4);
         }},
        {"a refused level-up", "growthnormal", R"({"returncode":-2})", {"inventoryupdate"}},
    });
}

// These rows share state as well: hero 1 and the 4 gems from the first row and the 70 gold from
// the enchant are relied on further down.
TEST(HeroMessages, SkillEnchantRebirthEvolutionAndSlots) {
    Runner r(true);
    r.run({
        {"a skill changed",
         "skillchange",
         R"({"returncode":1,"gem":4,"change":{"id":1,"tableid":100,"level":9,"spell1":33}})",
         {},
         "",
         [] {
             // Empties the inventory so that hero 1 is the only one, whatever was there before.
             gd()->initInventoryData();
             keepHero(1, 100, 9);
         },
         [] {
             EXPECT_EQ(gd()->m_nGem, 4);
             // The reply has no separate key for the changed skill; 33 is the spell1 of the
             // returned hero, which is also written to the stored hero.
             EXPECT_EQ(gd()->m_nChangedSkillID, 33);
             // Stops the row's checks here if no hero was recorded, as the next line reads through
             // the pointer.
             ASSERT_NE(gd()->m_pChangedHero, nullptr);
             EXPECT_EQ(gd()->m_pChangedHero->nSequenceID, 1);
             EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(1)->spell1, 33);
         }},
        {"a refused skill change without its popup",
         "skillchange",
         R"({"returncode":-1,"gem":99})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nGem, 4); }},
        {"an enchant that failed its roll", "enchant",
         R"({"returncode":1,"gold":70,"result":0,"enchant":{"id":1,"tableid":100,"level":9,"enchant":2}})",
         kResyncAndQuests, "",
         [] {
             // Both flags start out opposite to what is expected, so each check proves a change
             // made by the reply.
             http()->m_bEnchantResult = false;
             gd()->setEnchantSuccess(true);
         },
         [] {
             // Two separate answers: m_bEnchantResult says that the server carried out the
             // request, while the success flag follows the roll in "result". A failed roll with
             // return code 1 thus still takes the gold and the hero data from the reply.
             EXPECT_TRUE(http()->m_bEnchantResult);
             EXPECT_FALSE(gd()->getEnchantSuccess());
             EXPECT_EQ(gd()->m_nGold, 70);
             EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(1)->nEnchant, 2);
             EXPECT_EQ(gd()->m_nLastServerAction, 8);
         }},
        {"a refused enchant",
         "enchant",
         R"({"returncode":-5})",
         {},
         "",
         nullptr,
         [] { EXPECT_FALSE(http()->m_bEnchantResult); }},
        {"a special enchant", "specialenchant", R"({"returncode":1,"gold":"x"})", kResyncAndQuests, "",
         [] { gd()->setEnchantSuccess(false); },
         [] {
             // This reply carries no "result" key, so return code 1 alone counts as success.
             EXPECT_TRUE(gd()->getEnchantSuccess());
             // The true left here is what the next row, -9, has to turn off; the rows after it set
             // the flag themselves.
             EXPECT_TRUE(http()->m_bEnchantResult);
             // A gold value that is text is ignored, which keeps the 70 from the enchant above.
             EXPECT_EQ(gd()->m_nGold, 70);
         }},
        {"special enchant -9",
         "specialenchant",
         R"({"returncode":-9})",
         {},
         "T5018",
         nullptr,
         [] { EXPECT_FALSE(http()->m_bEnchantResult); }},
        {"special enchant -13",
         "specialenchant",
         R"({"returncode":-13})",
         {},
         "T5346",
         [] { http()->m_bEnchantResult = true; },
         [] { EXPECT_FALSE(http()->m_bEnchantResult); }},
        {"special enchant -50",
         "specialenchant",
         R"({"returncode":-50})",
         {},
         "",
         [] { http()->m_bEnchantResult = true; },
         [] { EXPECT_FALSE(http()->m_bEnchantResult); }},
        {"a rebirth",
         "rebirth",
         R"({"returncode":1,"gold":{"id":1,"count":300},"rebirth":)" + hero(50, 200) + "}",
         {"questlist"},
         "",
         nullptr,
         [] {
             // Gold arrives here as an object with id and count instead of a plain number, and the
             // count of 300 becomes the balance.
             EXPECT_EQ(gd()->m_nGold, 300);
             // Only the quest list is requested after a rebirth, so the handler itself must put
             // the returned hero into the inventory. A compose leaves that to the resync.
             EXPECT_EQ(gd()->getCreatureDataInventory(0)->nSequenceID, 50);
             EXPECT_EQ(gd()->m_vecNewHero.back(), 50);
             EXPECT_EQ(gd()->m_nLastServerAction, 8);
         }},
        {"a refused rebirth", "rebirth", R"({"returncode":-13})", {}, "T5014"},
        {"an evolution sets balances, not amounts",
         "evolution",
         R"({"returncode":1,"gold":[{"id":13,"count":7},{"id":1,"count":50},{"id":4,"count":9},{"id":"12"}],)"
         R"("evolution":)" +
             hero(51, 100) + "}",
         {"questlist"},
         "",
         [] {
             // Starts with 30 soul stones so that the two readings differ: a balance gives 7, an
             // added amount would give 37.
             gd()->setSoulStone(2, 30);
             gd()->m_nGem = 4;
         },
         [] {
             // Entry 13 sets soul stone 2 and entry 1 sets the gold. Entry 4 with count 9 leaves
             // the gems at 4, and the last entry, with a text id and no count, does not disturb
             // the others.
             EXPECT_EQ(gd()->getSoulStone(2), 7);
             EXPECT_EQ(gd()->m_nGold, 50);
             EXPECT_EQ(gd()->m_nGem, 4);
             // As with the rebirth, no hero resync follows, so hero 51 has to come from this
             // reply.
             EXPECT_NE(gd()->getCreatureDataInventorybySequenceID(51), nullptr);
         }},
        {"evolution -31", "evolution", R"({"returncode":-31})", {}, "T5069"},
        {"evolution -13", "evolution", R"({"returncode":-13})", {}, "T5070"},
        {"a slot unlocked",
         "unlockslot",
         R"({"returncode":1,"gold":5,"unlock":{"id":1}})",
         {"inventoryupdate"},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nGold, 5); }},
        {"a refused unlock",
         "unlockslot",
         R"({"returncode":-1,"gold":6})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nGold, 5); }},
    });
}

// A screen waits until m_bEquipReply is true. A refusal that sends no follow-up must set it at
// once, since nothing else will; a success leaves it false until the reply to updateitem arrives.
// A new outcome has to keep one of these two ways, or the screen would go on waiting.
TEST(EquipmentMessages, EveryOutcomeEndsTheScreensWait) {
    Runner r(true);
    // Run before a reply, so that a true seen afterwards can only come from that reply.
    auto clearFlag = [] { gd()->m_bEquipReply = false; };
    // Builds the check for rows that look at nothing but the flag. The expected value is captured
    // by copy because the check runs after this call has returned.
    auto flagSet = [](bool set) { return [set] { EXPECT_EQ(gd()->m_bEquipReply, set); }; };
    // Heroes first, items last: the item reply is the one that ends the wait, so by then the
    // heroes are meant to be up to date too.
    const std::vector<std::string> both{"inventoryupdate", "updateitem"};
    r.run({
        {"the item resync keeps items with a table row",
         "updateitem",
         R"({"returncode":1,"iteminven":[)" + item(1, 1) + "," + item(2, 99) + "," + item(3, 3) + "]}",
         {},
         "",
         clearFlag,
         [] {
             // Item 2 names table row 99, which the test tables lack, so it is dropped and items 1
             // and 3 remain.
             EXPECT_EQ(gd()->getItemInvenSize(), 2);
             EXPECT_EQ(gd()->getItemInvenDataWithSequenceID(2), nullptr);
             EXPECT_TRUE(gd()->m_bEquipReply);
             EXPECT_TRUE(http()->getIsSuccess());
         }},
        {"a failed resync keeps the items",
         "updateitem",
         R"({"returncode":-1,"iteminven":[]})",
         {},
         "",
         clearFlag,
         [] {
             // The empty list of a failed resync is not applied, yet the flag is set: the wait
             // ends even though the items could not be refreshed.
             EXPECT_EQ(gd()->getItemInvenSize(), 2);
             EXPECT_TRUE(gd()->m_bEquipReply);
             EXPECT_FALSE(http()->getIsSuccess());
         }},
        {"equipped: both resyncs follow", "equipitem", R"({"returncode":1})", both, "", clearFlag,
         flagSet(false)},
        {"a refused equip", "equipitem", R"({"returncode":-4})", {}, "", clearFlag, flagSet(true)},
        {"sold",
         "itemsell",
         R"({"returncode":1,"gold":77})",
         {"updateitem"},
         "",
         clearFlag,
         [] {
             EXPECT_EQ(gd()->m_nGold, 77);
             // The sale succeeded and its item resync has only been requested, so the wait goes
             // on.
             EXPECT_FALSE(gd()->m_bEquipReply);
         }},
        {"a refused sale", "itemsell", R"({"returncode":-4,"gold":1})", {}, "", clearFlag, flagSet(true)},
        {"enchanted without an integer gold", "enchantitem", R"({"returncode":1,"gold":"5"})", both, "",
         [] { http()->m_bEnchantResult = false; },
         [] {
             EXPECT_TRUE(http()->m_bEnchantResult);
             // The text "5" is not taken as a number, so the balance is still the 77 of the sale.
             // The refused sale in between carried a gold of 1, which was ignored as well.
             EXPECT_EQ(gd()->m_nGold, 77);
         }},
        {"enchanted", "enchantitem", R"({"returncode":1,"gold":60})", both, "", nullptr,
         [] { EXPECT_EQ(gd()->m_nGold, 60); }},
        {"a refused enchant",
         "enchantitem",
         R"({"returncode":-2})",
         {},
         "",
         clearFlag,
         [] {
             // No resync follows this refusal, so the flag has to be set right here. The enchant
             // result, true after the earlier success, is turned off.
             EXPECT_TRUE(gd()->m_bEquipReply);
             EXPECT_FALSE(http()->m_bEnchantResult);
         }},
        {"promoted without a table id", "upgradeitem", R"({"returncode":1,"item":{"id":3}})", both, "",
         [] { gd()->m_nPromotedItemID = 11; }, [] { EXPECT_EQ(gd()->m_nPromotedItemID, 11); }},
        {"promoted", "upgradeitem", R"({"returncode":1,"item":{"tableid":3},"gold":9})", both, "", nullptr,
         [] {
             // The id comes from tableid inside the item object; the row before had only an id
             // there and kept the 11. This 3 in turn must outlast the refused promotion below,
             // whose reply names table id 1.
             EXPECT_EQ(gd()->m_nPromotedItemID, 3);
             EXPECT_EQ(gd()->m_nGold, 9);
         }},
        {"a refused promotion still resyncs the items",
         "upgradeitem",
         R"({"returncode":-2,"item":{"tableid":1}})",
         {"updateitem"},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nPromotedItemID, 3); }},
    });
}
