// The game state's heroes, items, party teams, Ext3 team, collection book and sorting.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "support/EngineHarness.h"

namespace {

// Builds a hero whose basic stats are each 10 below the full ones, so a mix-up of the two shows.
// The setters mask with the mask in force at this moment, so a test that needs a certain mask must
// set it first. The caller gets a raw pointer, which the tests either hand to the inventory or
// hold in a unique_ptr when they only copy from it.
stInvenCharacterInfo* makeHero(int seq, int att, int def, int hp, int level = 1, int grade = 1) {
    auto* hero = new stInvenCharacterInfo;
    hero->nSequenceID = seq;
    hero->nTableID = 100 + seq;
    hero->nLevel = level;
    hero->nGrade = grade;
    hero->setBasicATT(att - 10);
    hero->setBasicDEF(def - 10);
    hero->setBasicHP(hp - 10);
    hero->setATT(att);
    hero->setDEF(def);
    hero->setHP(hp);
    return hero;
}

// Reads the ids by inventory index, so the result shows the order that the last sort left behind.
std::vector<int> heroOrder(GameDataMgr* game) {
    std::vector<int> seqs;
    for (int i = 0; i < game->getCreatureDataInventorySize(); ++i)
        seqs.push_back(game->getCreatureDataInventory(i)->nSequenceID);
    return seqs;
}

std::vector<int> itemOrder(GameDataMgr* game) {
    std::vector<int> seqs;
    for (int i = 0; i < game->getItemInvenSize(); ++i) seqs.push_back(game->getItemInvenData(i)->nSequenceID);
    return seqs;
}

}  // namespace

TEST(HeroStore, MaskedStatsAreNeverHeldPlain) {
    // This comes to 1227 + 37 = 1264. The mask has to be non-zero, or a stored value could equal
    // its plain one.
    Common::setFakeKey(20261227 % 10000 + 37);
    stInvenCharacterInfo a, b;
    const int values[] = {0, 1, 250, 99999};
    for (int v : values) {
        a.setATT(v), a.setDEF(v), a.setHP(v), a.setBasicATT(v), a.setBasicDEF(v), a.setBasicHP(v);
        // The fields are read directly here to see the masked form. The getters below undo the
        // mask.
        for (int stored : {a.nATT, a.nDEF, a.nHP, a.nBasicATT, a.nBasicDEF, a.nBasicHP}) EXPECT_NE(stored, v);
        EXPECT_EQ(a.getATT(), v);
        EXPECT_EQ(a.getBasicHP(), v);
        b.setATT(v);
        EXPECT_EQ(a.nATT, b.nATT) << "equal plain values compare equal masked";
    }
    stCreature unit;
    unit.setCurHP(500), unit.setMaxHP(500), unit.setBasicMaxHP(400), unit.setATT(30), unit.setDEF(20);
    unit.setBasicATT(25), unit.setBasicDEF(15);
    EXPECT_NE(unit.nCurHP, 500);
    // Current and maximum HP share one mask, so a full-health unit can be recognised from the raw
    // fields without unmasking either.
    EXPECT_EQ(unit.nCurHP, unit.nMaxHP);
    EXPECT_EQ(unit.getCurHP(), 500);
    EXPECT_EQ(unit.getBasicMaxHP(), 400);
    EXPECT_EQ(unit.getBasicDEF(), 15);

    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // The scores are set through the game state's own setters. The raw fields of the game and
    // infinite scores are checked below, the time score only through its getter.
    game->setGameScore(1200), game->setTimeScore(3), game->setInfTotalScore(77);
    EXPECT_NE(game->m_nGameScore, 1200);
    EXPECT_NE(game->m_nInfTotalScore, 77);
    EXPECT_EQ(game->getGameScore(), 1200);
    EXPECT_EQ(game->getTimeScore(), 3);
    EXPECT_EQ(game->getInfTotalScore(), 77);
}

TEST(HeroStore, LoginOrderKeepsEveryHeroAndMaskChangesRemaskNothing) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    struct Plain {
        int seq, att, def, hp;
    } heroes[] = {{1, 120, 80, 900}, {2, 120, 95, 1400}, {3, 310, 40, 700}};

    // These heroes are masked with 4242, a different mask from the one the login sets, so any
    // record that outlived the refill would read wrong.
    Common::setFakeKey(4242);
    for (const Plain& p : heroes) game->setCreatureDataInventory(makeHero(p.seq, p.att, p.def, p.hp), true);

    // The login: the new mask first, then the inventory emptied and refilled.
    Common::setFakeKey(1227 + 63);
    game->initInventoryData();
    EXPECT_EQ(game->getCreatureDataInventorySize(), 0);
    for (const Plain& p : heroes)
        EXPECT_EQ(game->setCreatureDataInventory(makeHero(p.seq, p.att, p.def, p.hp)), 1);
    for (const Plain& p : heroes) {
        const stInvenCharacterInfo* hero = game->getCreatureDataInventorybySequenceID(p.seq);
        ASSERT_NE(hero, nullptr);
        // All three heroes read back their plain numbers, which shows that the refill was both
        // masked and unmasked with the new value.
        EXPECT_EQ(hero->getATT(), p.att);
        EXPECT_EQ(hero->getDEF(), p.def);
        EXPECT_EQ(hero->getHP(), p.hp);
        EXPECT_EQ(hero->getBasicATT(), p.att - 10);
    }

    // A mask change alone leaves the stored values as they are.
    std::vector<int> stored;
    for (const Plain& p : heroes) stored.push_back(game->getCreatureDataInventorybySequenceID(p.seq)->nATT);
    // Nothing walks the inventory to convert it: the raw field is the same as before, and the
    // getter now unmasks it with the wrong value.
    Common::setFakeKey(99);
    for (size_t i = 0; i < std::size(heroes); ++i) {
        const stInvenCharacterInfo* hero = game->getCreatureDataInventorybySequenceID(heroes[i].seq);
        EXPECT_EQ(hero->nATT, stored[i]);
        EXPECT_NE(hero->getATT(), heroes[i].att);
    }
    // Setting the old mask again makes the untouched records readable, so hero 3 is back at 310.
    Common::setFakeKey(1227 + 63);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(3)->getATT(), 310);
}

TEST(HeroStore, HeroAndItemLookupsAndUpdates) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    TB_EQUIP sword{}, ring{};
    sword.nID = 11, sword.nKind = 1;
    ring.nID = 33, ring.nKind = 3;
    // The rows must be in the table before the items are stored, since an item without a row is
    // not kept.
    TableMgr::getInstance()->m_mapEquip[11] = &sword;
    TableMgr::getInstance()->m_mapEquip[33] = &ring;

    // The hero with id 0 does take a place in the inventory, at index 0. Only the look-up by id
    // refuses it. The hero with id 7 is thus at index 1, and index 2 is the first one past the
    // end.
    stInvenCharacterInfo* zero = makeHero(0, 1, 1, 1);
    game->setCreatureDataInventory(zero);
    stInvenCharacterInfo* stored = makeHero(7, 100, 50, 800, 10);
    // Experience 40 should move to the previous value in the update below. Skill 3, the party mark
    // and the equipment should survive it.
    stored->nExp = 40, stored->spell3 = 901, stored->bParty = true, stored->equip.slot[0].nTableID = 11;
    game->setCreatureDataInventory(stored);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(0), nullptr) << "ids of 0 or less are never found";
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(-7), nullptr);
    EXPECT_EQ(game->getCreatureDataInventory(2), nullptr);
    EXPECT_EQ(game->getCreatureDataInventory(-1), nullptr);

    // The update only reads from its argument, so a copy on the stack is passed and the heap
    // original is freed by its owner.
    std::unique_ptr<stInvenCharacterInfo> made(makeHero(7, 130, 60, 950, 12, 4));
    stInvenCharacterInfo fresh = *made;
    fresh.nExp = 5, fresh.spell1 = 21, fresh.spell2 = 22, fresh.spell3 = 0, fresh.nEnchant = 2;
    // The value 1 would show if the update copied basic stats. The stored hero must keep 100 - 10
    // = 90.
    fresh.setBasicATT(1);
    // The record with the same sequence id is changed in place, so the pointer held in this test
    // stays valid. Its old level 10 and experience 40 are first saved as the previous values.
    game->changeCreatureDataInventory(&fresh);
    EXPECT_EQ(stored->nPrevLevel, 10);
    EXPECT_EQ(stored->nPrevExp, 40);
    EXPECT_EQ(stored->nLevel, 12);
    EXPECT_EQ(stored->nGrade, 4);
    EXPECT_EQ(stored->spell1, 21);
    EXPECT_EQ(stored->getATT(), 130);
    EXPECT_EQ(stored->nEnchant, 2);
    EXPECT_EQ(stored->getBasicATT(), 90) << "basic stats stay";
    EXPECT_EQ(stored->spell3, 901) << "skill 3 stays";
    EXPECT_TRUE(stored->bParty);
    EXPECT_EQ(stored->equip.slot[0].nTableID, 11);

    auto item = [](int seq, int table, int enchant) {
        auto* i = new stInvenItemInfo;
        // Table id 33 is the ring, so it gets kind 3. Any other id is made a weapon of kind 1.
        i->nSequenceID = seq, i->nTableID = table, i->nEnchant = enchant, i->nKind = table == 33 ? 3 : 1;
        return i;
    };
    game->setItemInvenData(item(1, 11, 2));
    game->setItemInvenData(item(2, 33, 0));
    game->setItemInvenData(item(3, 999, 0));  // no row: not kept
    EXPECT_EQ(game->getItemInvenSize(), 2);
    // The limit is separate from the number held: 2 items, room for 50.
    EXPECT_EQ(game->getMaxItemInvenSize(), 50);
    EXPECT_EQ(game->getItemInvenDataWithSequenceID(3), nullptr);
    EXPECT_EQ(game->getItemInvenDataWithSequenceID(0), nullptr);
    // Both items are offered as material and only the weapon is taken. The list holds the same
    // pointers as the inventory, not copies, so it has to be emptied together with it.
    for (int i = 0; i < game->getItemInvenSize(); ++i)
        game->setItemUpgradeInvenData(game->getItemInvenData(i));
    EXPECT_EQ(game->getItemUpgradeInvenSize(), 1) << "accessories are never material";
    EXPECT_EQ(game->getItemUpgradeInvenDataWithSequenceID(1), game->getItemInvenDataWithSequenceID(1));

    stInvenItemInfo upgraded = *game->getItemInvenDataWithSequenceID(1);
    // Kind 9 fits neither row and is there to show that the update leaves the kind alone. The
    // enchant level goes from 2 to 3, with 2 saved as the previous one.
    upgraded.nEnchant = 3, upgraded.nEnchantExp = 10, upgraded.nKind = 9;
    game->changeItemInvenData(&upgraded);
    const stInvenItemInfo* after = game->getItemInvenDataWithSequenceID(1);
    EXPECT_EQ(after->nPrevEnchant, 2);
    EXPECT_EQ(after->nEnchant, 3);
    EXPECT_EQ(after->nEnchantExp, 10);
    EXPECT_EQ(after->nKind, 1) << "kind stays";

    // The upgrade screen's item and hero are kept by id and survive a refill.
    game->setUpgradeEquipInfo(game->getItemInvenDataWithSequenceID(1), stored, 2);
    // Between the emptying and the refill the kept id matches nothing, so the upgrade item is null
    // for that time. Callers must expect this.
    game->initItemInvenData();
    EXPECT_EQ(game->getItemUpgradeInvenSize(), 0);
    EXPECT_EQ(game->getUpgradeItem(), nullptr);
    // The new record of id 1 differs by its enchant level of 4. Getting 4 back proves that the
    // item is looked up again on each call.
    game->setItemInvenData(item(1, 11, 4));
    ASSERT_NE(game->getUpgradeItem(), nullptr);
    EXPECT_EQ(game->getUpgradeItem()->nEnchant, 4);
    EXPECT_EQ(game->getUpgradeHero(), stored);
    EXPECT_EQ(game->m_nUpgradeSlot, 2);
}

TEST(HeroStore, IdLists) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_EQ(game->setToggleInvenCreature(5), 1);
    // The second call answers 0 because the id is already listed. It does not take the id out,
    // despite the name: the size stays 1 and the id is still found.
    EXPECT_EQ(game->setToggleInvenCreature(5), 0);
    EXPECT_EQ(game->getToggleInvenCreatureSize(), 1);
    EXPECT_EQ(game->getToggleInvenCreature(1), 0);
    EXPECT_EQ(game->findToggleInvenCreature(5), 1);
    game->removeToggleInvenCreature(5);
    EXPECT_EQ(game->findToggleInvenCreature(5), 0);

    // Pushes 90, 90 and then 2 to 9, which fills the list to its limit of ten. The next push
    // answers 0 and adds nothing.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(game->pushSellCreatureCard(i < 2 ? 90 : i), 1);  // duplicates allowed
    EXPECT_EQ(game->pushSellCreatureCard(50), 0);
    EXPECT_EQ(game->m_vecSellHero.size(), 10u);
    int out[10] = {};
    // The call is given no length, so the array needs room for all ten ids.
    game->getSellCreatureCard(out);
    EXPECT_EQ(out[0], 90);
    EXPECT_EQ(out[9], 9);
    // Each pop removes a single copy. Two pops use up both 90s and the third finds none.
    EXPECT_EQ(game->popSellCreatureCard(90), 1);
    EXPECT_EQ(game->popSellCreatureCard(90), 1);
    EXPECT_EQ(game->popSellCreatureCard(90), 0);

    game->push_NewCreatureInventory(3);
    game->push_NewItemInventory(4);
    // Id 4 was pushed as an item only, and the hero list does not know it. A successful check also
    // removes the id, which is why asking for 3 twice gives 1 and then 0.
    EXPECT_EQ(game->check_NewCreatureInventory(4), 0);
    EXPECT_EQ(game->check_NewCreatureInventory(3), 1);
    EXPECT_EQ(game->check_NewCreatureInventory(3), 0);
    EXPECT_EQ(game->check_NewItemInventory(4), 1);
    game->pushMasterCreature(101);
    EXPECT_TRUE(game->isMasterCreature(101));
    game->initMasterCreature();
    EXPECT_FALSE(game->isMasterCreature(101));
}

TEST(HeroStore, PartyTeamsWithAMissingHero) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    for (int seq : {1, 2, 3}) game->setCreatureDataInventory(makeHero(seq, 10, 10, 10));

    game->setPartyMemberID(1, 1, 0);  // team 1 of a single team: nothing
    EXPECT_TRUE(game->m_vecPartyTeam.empty());
    game->setPartyTeamMaxnum(3);
    // The arguments are team, hero id and slot, while the getter takes team and slot. Hero 2 goes
    // to slot 1 of team 2, and the same slot of team 0 stays 0.
    game->setPartyMemberID(2, 2, 1);
    ASSERT_EQ(game->m_vecPartyTeam.size(), 3u);
    EXPECT_EQ(game->getPartyMemberID(2, 1), 2);
    EXPECT_EQ(game->getPartyMemberID(0, 1), 0);
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(2)->bParty);

    game->setPartyMemberID(0, 1, 0);
    // The slot stores the id without needing the hero. That is why the look-up of slot 2 gives
    // null below while the membership test for 44 still succeeds.
    game->setPartyMemberID(0, 44, 2);  // a hero the player does not hold
    EXPECT_FALSE(game->getCreatureDataInventorybySequenceID(3)->bParty);
    game->setPartyMemberID(0, 3, 5);  // no slot 5: nothing written, the hero still marked
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(3)->bParty);
    // The leader is whoever sits in slot 0. Team 3 is past the last of three teams and gives 0.
    EXPECT_EQ(game->getPartyLeaederID(0), 1);
    EXPECT_EQ(game->getPartyLeaederID(3), 0);
    EXPECT_EQ(game->getPartyMemberID(0, 5), 0);
    EXPECT_EQ(game->getMyTeamLeaderInfo(), game->getCreatureDataInventorybySequenceID(1));
    EXPECT_EQ(game->getMyTeamPartyInfo(2), nullptr) << "the missing hero";
    EXPECT_EQ(game->getMyTeamPartyInfo(3), nullptr) << "an empty slot";
    EXPECT_EQ(game->getMyTeamPartyInfo(7), nullptr);
    EXPECT_EQ(game->IsPartyMember(44), 1);
    EXPECT_EQ(game->IsPartyMember(0), 1) << "id 0 matches an empty slot";
    EXPECT_EQ(game->IsPartyMember(2), 0) << "team 2 is not the current one";
    EXPECT_EQ(game->getPartyMemberNumber(44), 2);
    // Hero 3 carries the party mark from the call with slot 5 but sits in no slot, so its number
    // is -1. The mark alone does not prove membership.
    EXPECT_EQ(game->getPartyMemberNumber(3), -1);

    game->setPartyMemberID(0, 3, 0);  // replaces the leader; hero 1 keeps its flag
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(1)->bParty);
    // The marks are cleared by hand so that those seen afterwards can only come from the rebuild.
    // Team 0 now holds 3, none and 44, and team 2 holds hero 2, so heroes 2 and 3 are marked and
    // hero 1 is not. The rebuild goes through every team, not just the current one.
    for (int seq : {1, 2, 3}) game->getCreatureDataInventorybySequenceID(seq)->bParty = false;
    game->setPartyMemberFlag();
    EXPECT_FALSE(game->getCreatureDataInventorybySequenceID(1)->bParty);
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(2)->bParty);
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(3)->bParty);

    game->initPartyData();
    EXPECT_EQ(game->getPartyTeamMaxnum(), 1);
    EXPECT_TRUE(game->m_vecPartyTeam.empty());
    EXPECT_EQ(game->getMyTeamLeaderInfo(), nullptr);
    // With the rows gone there is no empty slot left for id 0 to match.
    EXPECT_EQ(game->IsPartyMember(0), 0);

    game->setPartyTeamMaxnum(2);
    game->setPartyMemberID(1, 2, -1);  // no such slot: the rows are still made
    ASSERT_EQ(game->m_vecPartyTeam.size(), 2u);
    EXPECT_EQ(game->getPartyMemberID(1, 0), 0);
}

TEST(HeroStore, Ext3Team) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    for (int seq : {1, 2}) game->setCreatureDataInventory(makeHero(seq, 10, 10, 10));
    // The arguments are slot and hero id. Slots run from 0 to 14, so the writes to 15 and -1 below
    // are dropped.
    game->setExt3Member(0, 1);
    game->setExt3Member(14, 2);
    game->setExt3Member(15, 2);
    game->setExt3Member(-1, 2);
    EXPECT_EQ(game->getExt3Member(14), 2);
    EXPECT_EQ(game->getExt3Member(15), 0);
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(1)->bUse);
    // The answer is inverted: 0 means that the hero is in the team, 1 that it is not.
    EXPECT_EQ(game->isNoneExt3Member(1), 0);
    EXPECT_EQ(game->isNoneExt3Member(7), 1);
    // Takes the slot and the id together, clearing the slot and the hero's use mark.
    game->removeExt3Member(0, 1);
    EXPECT_FALSE(game->getCreatureDataInventorybySequenceID(1)->bUse);
    EXPECT_EQ(game->getExt3Member(0), 0);
    // Emptying the team must also release its heroes. Hero 2 was still in slot 14, and its use
    // mark goes with it.
    game->initExt3Member();
    EXPECT_FALSE(game->getCreatureDataInventorybySequenceID(2)->bUse);
    EXPECT_EQ(game->getExt3Member(14), 0);
    EXPECT_EQ(game->getExt3AddSlot(), -1);
}

TEST(HeroStore, CollectionBook) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // Card kind 2 files a row as kelvor whatever its category. Otherwise category 1 means monster,
    // 0 keeps the row out and the rest count as heroes. Groups count from 1 here but from 0 in the
    // look-ups, so monster group 12 is index 11.
    struct Row {
        int id, group, category, kind;
    } rows[] = {
        {1, 1, 2, 2},   // kelvor, group 1
        {2, 2, 2, 2},   // kelvor, group 2: no entry
        {3, 1, 1, 1},   // monster group 1
        {4, 12, 1, 1},  // monster group 12
        {5, 3, 2, 1},   // hero group 3
        {6, 10, 3, 1},  // hero group 10: no entry
        {7, 0, 2, 1},   // no group
        {8, 2, 0, 1},   // not in the book
        {9, 4, 5, 1},   // an unknown book kind files as a hero but is never found again
    };
    // The creature map holds the addresses of these rows, and being static they stay valid after
    // the test returns.
    static TB_CREATURE table[std::size(rows)] = {};
    for (size_t i = 0; i < std::size(rows); ++i) {
        table[i].nID = rows[i].id, table[i].nBookGroup = rows[i].group;
        table[i].nBookCategory = rows[i].category, table[i].nCardKind = rows[i].kind;
        TableMgr::getInstance()->m_mapCreature[rows[i].id] = &table[i];
        game->initPushCollectionCreature(&table[i]);
    }
    // Row 1 is the one kelvor entry, rows 3 and 4 are the monsters, rows 5 and 9 the heroes. Rows
    // 2, 6, 7 and 8 are counted nowhere.
    EXPECT_EQ(game->getMaxKelvorHeroCount(), 1);
    EXPECT_EQ(game->getMaxMonseterCount(), 2);
    EXPECT_EQ(game->getMaxHeroCount(), 2);
    // The arguments are a group index and a count. A group with one entry passes for 1, while a
    // group index outside the kind's range fails even for 0.
    EXPECT_TRUE(game->bMaxSizeCollectionKelvorHero(0, 1));
    EXPECT_FALSE(game->bMaxSizeCollectionKelvorHero(1, 0));
    EXPECT_TRUE(game->bMaxSizeCollectionCreature(11, 1));
    EXPECT_TRUE(game->bMaxSizeCollectionHero(2, 1));
    EXPECT_FALSE(game->bMaxSizeCollectionHero(9, 0));
    ASSERT_NE(game->getCollectionInfo(0, 0, UI_COLLECTION_TYPE_KELVOR), nullptr);
    EXPECT_EQ(game->getCollectionInfo(1, 0, UI_COLLECTION_TYPE_KELVOR), nullptr);
    EXPECT_EQ(game->getCollectionInfo(11, 0, UI_COLLECTION_TYPE_MONSTER)->nTableID, 4);
    // Hero group 3 has a single entry, at position 0, so position 1 is null.
    EXPECT_EQ(game->getCollectionInfo(2, 1, UI_COLLECTION_TYPE_HERO), nullptr);
    EXPECT_EQ(game->getCollectionInfo(12, 0, UI_COLLECTION_TYPE_MONSTER), nullptr);
    EXPECT_EQ(game->getCollectionInfo(0, 0, static_cast<UI_COLLECTION_TYPE>(4)), nullptr);

    // The count goes up on each call even for the same creature, so one monster gives 2 here. The
    // master mark just takes the value of the last call, hence 0.
    game->chageCollectionCreatureInfo(3, true);
    game->chageCollectionCreatureInfo(3, false);  // every call counts
    game->chageCollectionCreatureInfo(2, true);   // no entry
    game->chageCollectionCreatureInfo(77, true);  // no row
    EXPECT_EQ(game->m_nCollectMonsterCount, 2);
    EXPECT_EQ(game->getCollectionInfo(0, 0, UI_COLLECTION_TYPE_MONSTER)->bMaster, 0);

    // The queue: counted once when set obtained, gone on the next walk.
    for (int id : {5, 7, 2, 404}) game->pushBookShowCreatureID(id);
    // On this walk 5 has an entry, is set obtained and counted, and stays queued. 7 and 2 have
    // rows but no entry, so they stay as well. 404 has no row and is removed.
    game->checkShowBookCreture();
    EXPECT_EQ(game->m_nCollectHeroCount, 1);
    EXPECT_EQ(game->m_vecBookShow, (std::vector<int>{5, 7, 2})) << "an id without a row is dropped";
    // Now 5 is already obtained, so it leaves the queue without being counted again.
    game->checkShowBookCreture();
    EXPECT_EQ(game->m_nCollectHeroCount, 1);
    EXPECT_EQ(game->m_vecBookShow, (std::vector<int>{7, 2}));
    // The queue becomes 7, 2, 9, 1. The walk stops at 9, so creature 1 behind it is not reached
    // and the kelvor count stays 0.
    game->pushBookShowCreatureID(9);
    game->pushBookShowCreatureID(1);
    game->checkShowBookCreture();  // the unknown book kind ends the walk before the kelvor id
    EXPECT_EQ(game->m_nCollectKelvorCount, 0);

    // This resets the counts and marks but keeps the filed entries, so the hero entry can still be
    // looked up and reads as not obtained.
    game->initCollectionCreatureInfo();
    EXPECT_EQ(game->m_nCollectHeroCount + game->m_nCollectMonsterCount + game->m_nCollectKelvorCount, 0);
    EXPECT_EQ(game->getCollectionInfo(2, 0, UI_COLLECTION_TYPE_HERO)->bObtain, 0);
}

TEST(HeroStore, HeroSortByEveryType) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // The mask must be set before the cards are made, since the sort needs their real stats and
    // not the masked ones.
    Common::setFakeKey(5151);
    // seq, ATT, DEF, HP, level, grade; hero 4 is new, hero 3 in the party.
    struct Card {
        int seq, att, def, hp, level, grade;
    } cards[] = {{1, 100, 60, 900, 20, 3},
                 {2, 300, 20, 500, 10, 5},
                 {3, 50, 90, 100, 30, 1},
                 {4, 10, 10, 200, 5, 2},
                 {5, 200, 40, 700, 25, 4}};
    for (const Card& c : cards)
        game->setCreatureDataInventory(makeHero(c.seq, c.att, c.def, c.hp, c.level, c.grade));
    game->getCreatureDataInventorybySequenceID(3)->bParty = true;
    // Only the id is put in the list of new heroes. The test never sets the hero's own new mark,
    // which is checked after the sorts.
    game->push_NewCreatureInventory(4);

    // New heroes come first, then party heroes, in both directions; only the rest follow the
    // chosen key. By falling ATT that rest is 2 (300), 5 (200), 1 (100), so the full order is 4,
    // 3, 2, 5, 1.
    struct Case {
        eTAG_HERO_SORTUI type;
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {eTAG_HERO_SORTUI_ATT, false, {4, 3, 2, 5, 1}},
        {eTAG_HERO_SORTUI_ATT, true, {4, 3, 1, 5, 2}},
        {eTAG_HERO_SORTUI_DEF, false, {4, 3, 1, 5, 2}},
        {eTAG_HERO_SORTUI_DEF, true, {4, 3, 2, 5, 1}},
        {eTAG_HERO_SORTUI_HP, false, {4, 3, 1, 5, 2}},
        {eTAG_HERO_SORTUI_HP, true, {4, 3, 2, 5, 1}},
        // A new level-5 card before a party level-30 card, the party card before an idle level 25.
        {eTAG_HERO_SORTUI_LEVEL, false, {4, 3, 5, 1, 2}},
        {eTAG_HERO_SORTUI_LEVEL, true, {4, 3, 2, 1, 5}},
        {eTAG_HERO_SORTUI_GRADE, false, {4, 3, 2, 5, 1}},
        {eTAG_HERO_SORTUI_GRADE, true, {4, 3, 1, 5, 2}},
    };
    for (const Case& c : cases) {
        game->sortCreatureDataInventory(c.type, c.ascending);
        EXPECT_EQ(heroOrder(game), c.order) << "type " << c.type << " ascending " << c.ascending;
        EXPECT_EQ(game->m_nHeroSortType, c.type);
        EXPECT_EQ(game->m_bHeroSortAsc, c.ascending);
    }
    // The new mark is still there after ten sorts, so sorting does not use it up.
    EXPECT_TRUE(game->getCreatureDataInventorybySequenceID(4)->bNew);
    EXPECT_FALSE(game->getCreatureDataInventorybySequenceID(1)->bNew);
    const std::vector<int> before = heroOrder(game);
    // An unknown type leaves the order alone, but it is still recorded as the last sort type.
    game->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(9), false);
    EXPECT_EQ(heroOrder(game), before);
    EXPECT_EQ(game->m_nHeroSortType, 9);
}


// The look-up by sequence id answers the first stored record of the id after every kind of change
// of the inventory: appends before and after a look-up, a sort that puts another record of a
// repeated id first, and emptying.
TEST(HeroStore, LookupBySequenceFollowsEveryInventoryChange) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    Common::setFakeKey(5151);
    stInvenCharacterInfo* low = makeHero(8, 10, 10, 10, 1);
    game->setCreatureDataInventory(low);
    game->setCreatureDataInventory(makeHero(9, 10, 10, 10, 2));
    // This look-up comes before the next appends on purpose: a result or index remembered here
    // must not hide records added later.
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(8), low);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(10), nullptr);

    // Appended after the first look-up: a new id is found, a repeated one still answers the first.
    stInvenCharacterInfo* high = makeHero(8, 10, 10, 10, 40);
    stInvenCharacterInfo* late = makeHero(10, 10, 10, 10, 3);
    // Id 8 is now held twice, at level 1 and at level 40. Storing does not reject or replace a
    // repeated id.
    game->setCreatureDataInventory(high);
    game->setCreatureDataInventory(late);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(8), low);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(10), late);

    // Highest level first: the level-40 record of id 8 is now the first of its id.
    game->sortCreatureDataInventory(eTAG_HERO_SORTUI_LEVEL, false);
    ASSERT_EQ(game->getCreatureDataInventory(0), high);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(8), high);
    // Lowest level first puts the level-1 record ahead again, so the answer for id 8 changes back
    // without any record being added or removed.
    game->sortCreatureDataInventory(eTAG_HERO_SORTUI_LEVEL, true);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(8), low);

    game->initInventoryData();
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(8), nullptr);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(10), nullptr);
    // The id is used again with a new record. The look-up must give this pointer and not the one
    // from before the emptying.
    stInvenCharacterInfo* again = makeHero(10, 10, 10, 10);
    game->setCreatureDataInventory(again);
    EXPECT_EQ(game->getCreatureDataInventorybySequenceID(10), again);
}
TEST(HeroStore, ItemSortByEveryType) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // All six items share this one row, which is there just so that they are kept. The sort keys
    // come from the items' own fields.
    static TB_EQUIP row{};
    row.nID = 1;
    TableMgr::getInstance()->m_mapEquip[1] = &row;
    // seq, kind, grade, ATT, DEF, HP
    struct Item {
        int seq, kind, grade, att, def, hp;
    } items[] = {{1, 1, 2, 50, 0, 0}, {2, 1, 3, 10, 0, 0}, {3, 1, 2, 70, 0, 0},
                 {4, 2, 1, 0, 40, 0}, {5, 3, 4, 0, 0, 90}, {6, 2, 5, 0, 20, 0}};
    for (const Item& i : items) {
        auto* item = new stInvenItemInfo;
        item->nSequenceID = i.seq, item->nTableID = 1, item->nKind = i.kind, item->nGrade = i.grade;
        item->nATT = i.att, item->nDEF = i.def, item->nHP = i.hp;
        game->setItemInvenData(item);
    }
    // Groups of equal keys in their expected order; the order inside a group is not checked.
    using Groups = std::vector<std::set<int>>;
    // The kind that gives the chosen stat leads: weapons for ATT, armour for DEF, accessories for
    // HP. The others follow by kind number. Within a kind, grade comes before the stat: item 2 has
    // ATT 10 but grade 3, so by falling ATT it precedes item 3 (grade 2, ATT 70) and item 1 (grade
    // 2, ATT 50). The direction turns grade and stat around, but not the order of the kinds. Items
    // 1 and 3 tie for DEF and HP, having the same grade and 0 in both.
    struct Case {
        eTAG_ITEM_TYPE type;
        bool ascending;
        Groups order;
    } cases[] = {
        {eTAG_ITEM_TYPE_ATT, false, {{2}, {3}, {1}, {6}, {4}, {5}}},
        {eTAG_ITEM_TYPE_ATT, true, {{1}, {3}, {2}, {4}, {6}, {5}}},
        {eTAG_ITEM_TYPE_DEF, false, {{6}, {4}, {2}, {1, 3}, {5}}},
        {eTAG_ITEM_TYPE_DEF, true, {{4}, {6}, {1, 3}, {2}, {5}}},
        {eTAG_ITEM_TYPE_HP, false, {{5}, {2}, {1, 3}, {6}, {4}}},
        {eTAG_ITEM_TYPE_HP, true, {{5}, {1, 3}, {2}, {4}, {6}}},
    };
    for (const Case& c : cases) {
        game->sortItemInvenData(c.type, c.ascending);
        const std::vector<int> order = itemOrder(game);
        Groups actual;
        size_t at = 0;
        // The sorted ids are cut into pieces as large as the expected groups. Sizes 1, 1, 1, 2, 1
        // give positions 0, 1, 2, 3 to 4, and 5. Comparing the pieces as sets lets tied items come
        // in either order.
        for (const auto& group : c.order) {
            actual.emplace_back(order.begin() + static_cast<long>(at),
                                order.begin() + static_cast<long>(std::min(order.size(), at + group.size())));
            at += group.size();
        }
        EXPECT_EQ(actual, c.order) << "type " << c.type << " ascending " << c.ascending;
    }
    const std::vector<int> before = itemOrder(game);
    // As with heroes, an unknown type moves nothing, yet both the type and the direction are
    // recorded.
    game->sortItemInvenData(static_cast<eTAG_ITEM_TYPE>(5), true);
    EXPECT_EQ(itemOrder(game), before);
    EXPECT_EQ(game->m_nItemSortType, 5);
    EXPECT_TRUE(game->m_bItemSortAsc);
}
