// The record makers: profiles, heroes with their equipment bonuses, items, ranks and mails read from
// reply documents, including members that are missing, mistyped or longer than their fields.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/ReplyRecords.h"
#include "core/TableMgr.h"
#include "net/HttpMgr.h"
#include "ui/WidgetKit.h"

namespace {

// EXPECT is used because the ASSERT macros return without a value and do not compile in a function
// that returns one. A text that fails to parse marks the test as failed, and the document is still
// returned.
json::Document parse(const std::string& text) {
    json::Document doc;
    EXPECT_TRUE(json::parse(doc, text)) << text;
    return doc;
}

// Creature 100 and equipment 1 weapon, 2 armour, 3..5 accessories (attack / defence / neither /
// both), each with stats that make every bonus distinct.
void putTables() {
    TableMgr* t = TableMgr::getInstance();
    TB_CREATURE* c = uikit::putRow(t->m_mapCreature, 100);
    c->nID = 100;
    c->nCardKind = 2;
    c->nGrade = 4;
    c->nBaseATT = 120;
    c->nBaseDEF = 80;
    c->nBaseHP = 900;
    struct Equip {
        int id, kind, att, def, hp, skill;
    };
    // Each of the first five rows has a single non-zero stat, so a bonus can be traced to its
    // source. Row 6 has all three and shows which one an accessory counts. The skills 501 to 504
    // differ, so they identify the accessory that was read.
    for (const Equip e :
         {Equip{1, 1, 30, 0, 0, 0}, Equip{2, 2, 0, 20, 0, 0}, Equip{3, 3, 11, 0, 0, 501},
          Equip{4, 3, 0, 12, 0, 502}, Equip{5, 3, 0, 0, 13, 503}, Equip{6, 3, 14, 15, 16, 504}}) {
        TB_EQUIP* row = uikit::putRow(t->m_mapEquip, e.id);
        row->nID = e.id;
        row->nKind = e.kind;
        row->nGrade = 2;
        row->nATT = e.att;
        row->nDEF = e.def;
        row->nHP = e.hp;
        row->nSkill = e.skill;
    }
}

// One hero with weapon 1 at enchant 2, armour 2 at enchant 0 and the given accessory at enchant 1;
// an accessory of 0 leaves that slot empty. The expectations in the stats test repeat these
// levels, so both must change together.
std::string heroJson(int accessory) {
    return R"({"inventorydata":[{"id":7,"tableid":100,"level":12,"exp":340,"spell1":11,"spell2":12,"enchant":1,)"
           R"("enchantpoint":5,"equipid1":1,"equipenchant1":2,"equipenchantexp1":40,"equipid2":2,)"
           R"("equipenchant2":0,"equipid3":)" +
           std::to_string(accessory) + R"(,"equipenchant3":1}]})";
}

}  // namespace

TEST(ReplyRecords, ProfilesAreCutToTheirFieldsAndSlots) {
    // Longer than the name field, which keeps the first 255 characters.
    const std::string longName(300, 'n');
    // The profile under test is the second element, behind an empty one, so a maker that ignored
    // the index would read only zeros. "team2id" and "team3id" are left out on purpose, and
    // "inven" has six entries for five hero slots.
    const json::Document doc = parse(
        R"({"friend":[{},{"id":"user-1","friendname":")" + longName +
        R"(","accountid":4294967295,"lasttime":12,"partytype":[1,2,3,4],)"
        R"("party":{"readerid":31,"team1id":32,"team4id":35},"inven":[{"id":31,"level":9,"tableid":100,)"
        R"("spell1":1,"spell2":2,"enchant":3,"equipid3":5,"equipenchantexp3":77},{},{},{},{},{"id":99}],)"
        R"("friendpoint":3,"accept":1}]})");
    // The makers return a new record that the caller owns, hence the unique_ptr here and below.
    std::unique_ptr<stFriendInfo> f(HttpMgr::getInstance()->makeFriendData(doc, "friend", 1));
    EXPECT_STREQ(f->szUserID, "user-1");
    EXPECT_EQ(std::string(f->szName), longName.substr(0, 255));
    // The highest 32-bit unsigned value, which a read as signed int could not represent.
    EXPECT_EQ(f->nAccountID, 4294967295u);
    EXPECT_EQ(f->nLastTime, 12u);
    EXPECT_EQ(f->nPartyType[2], 3u);
    EXPECT_EQ(f->nLeaderID, 31u);
    EXPECT_EQ(f->nTeamID[0], 32u);
    // A team member absent from "party" leaves 0 in its own place; the ones after it do not move
    // up.
    EXPECT_EQ(f->nTeamID[1], 0u);
    EXPECT_EQ(f->nTeamID[3], 35u);
    EXPECT_EQ(f->hero[0].nSkill2, 2u);
    // The numbers in the member names start at 1 and the slots at 0, so "equipid3" fills slot[2].
    EXPECT_EQ(f->hero[0].equip.slot[2].nTableID, 5);
    EXPECT_EQ(f->hero[0].equip.slot[2].nEnchantExp, 77);
    EXPECT_EQ(f->hero[4].nSequenceID, 0u);  // the sixth hero has no slot
    EXPECT_EQ(f->nFriendPoint, 3);
    EXPECT_EQ(f->nAccept, 1);

    // No arrays, wrong types, a missing element: zeros and empty texts.
    const json::Document bad = parse(
        R"({"me":{"id":5,"friendname":null,"accountid":"12","partytype":{"0":1},"party":[1],"inven":"x"}})");
    stFriendBasicInfo info;
    info.nPartyType[0] = 9;
    // Index -1 means that the member is the record itself; 0 and above pick an element of an
    // array.
    HttpMgr::getInstance()->makeFriendBasicInfoData(&info, bad, "me", -1);
    EXPECT_STREQ(info.szUserID, "");
    // A number sent as text is not converted: "12" gives 0.
    EXPECT_EQ(info.nAccountID, 0u);
    EXPECT_EQ(info.nPartyType[0], 9u);  // left as it was: not an array
    EXPECT_EQ(info.hero[0].nTableID, 0u);
    // This document has no "friend" at all, yet the maker still returns a record instead of null,
    // so callers get zeros to read.
    std::unique_ptr<stFriendInfo> missing(HttpMgr::getInstance()->makeFriendData(bad, "friend", 4));
    EXPECT_EQ(missing->nAccountID, 0u);
}

TEST(ReplyRecords, HeroStatsAddTheirEquipmentBonuses) {
    putTables();
    HttpMgr* http = HttpMgr::getInstance();
    const TB_CREATURE* row = TableMgr::getInstance()->m_mapCreature[100];
    // The expected values come from the same Common functions, for the level 12 that heroJson
    // sends. The test therefore checks which parts are added together, not the formulas
    // themselves.
    const int att = Common::caculate_Attack(row, 12, true, 1);
    const int def = Common::caculate_defnece(row, 12, true, 1);
    const int hp = Common::caculate_HP(row, 12, true, 1);
    const int weapon = Common::getItemAbility(1, 2, eEQUIPTYPE_PART_NONE);
    const int armour = Common::getItemAbility(2, 0, eEQUIPTYPE_PART_NONE);
    // With a bonus of 0 the sums below would hold even if the maker ignored the equipment.
    ASSERT_GT(weapon, 0);
    ASSERT_GT(armour, 0);
    struct Case {
        int accessory;
        int att, def, hp, skill;
    };
    const Case cases[] = {
        {3, Common::getItemAbility(3, 1, eEQUIPTYPE_PART_ATT), 0, 0, 501},
        {4, 0, Common::getItemAbility(4, 1, eEQUIPTYPE_PART_DEF), 0, 502},
        {5, 0, 0, Common::getItemAbility(5, 1, eEQUIPTYPE_PART_HP), 503},
        {6, Common::getItemAbility(6, 1, eEQUIPTYPE_PART_ATT), 0, 0, 504},  // attack wins
        {0, 0, 0, 0, 0},
    };
    // Set before a hero is made, so that storing and reading use the same key and the raw field
    // differs from what its getter returns.
    Common::setFakeKey(0x5a5a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory);
        const json::Document doc = parse(heroJson(c.accessory));
        std::unique_ptr<stInvenCharacterInfo> hero(http->makeInventoryData(doc, 0));
        EXPECT_EQ(hero->nSequenceID, 7);
        EXPECT_EQ(hero->nExp, 340);
        EXPECT_EQ(hero->nEnchantPoint, 5);
        EXPECT_EQ(hero->nCardKind, 2);
        EXPECT_EQ(hero->nGrade, 4);
        EXPECT_EQ(hero->equip.slot[0].nEnchantExp, 40);
        EXPECT_EQ(hero->getBasicATT(), att);
        // For accessory 3 this is basic attack + weapon + accessory, while defence gets the armour
        // only and HP stays basic. Each part of the equipment must reach its own stat and no
        // other.
        EXPECT_EQ(hero->getATT(), att + weapon + c.att);
        EXPECT_EQ(hero->getDEF(), def + armour + c.def);
        EXPECT_EQ(hero->getHP(), hp + c.hp);
        EXPECT_NE(hero->nATT, hero->getATT());  // held masked
        EXPECT_EQ(hero->spell3, c.skill);
        // The per-message maker leaves the accessory's skill to the full inventory.
        std::unique_ptr<stInvenCharacterInfo> single(
            http->makeInventoryDataWithString(doc, "inventorydata", 0));
        EXPECT_EQ(single->spell3, 0);
        // Apart from the skill, both makers must agree on the same hero, here on the total attack.
        EXPECT_EQ(single->getATT(), hero->getATT());
    }

    // Without equipment the totals are the basic stats; without a creature row there are none.
    const json::Document bare = parse(R"({"getcreature":{"id":8,"tableid":100,"level":12,"enchant":1}})");
    // The hero is the member itself, not an array element, so the index is -1.
    std::unique_ptr<stInvenCharacterInfo> plain(http->makeInventoryDataWithString(bare, "getcreature", -1));
    EXPECT_EQ(plain->getATT(), plain->getBasicATT());
    EXPECT_EQ(plain->getHP(), hp);
    // Creature 555 has no table row, but accessory 3 has one; this separates what depends on the
    // creature from what depends on the equipment.
    const json::Document unknown = parse(R"({"inventorydata":[{"id":9,"tableid":555,"equipid3":3}]})");
    std::unique_ptr<stInvenCharacterInfo> stray(http->makeInventoryData(unknown, 0));
    EXPECT_EQ(stray->nGrade, 0);
    // Read from the raw field, because the getter unmasks and need not give 0 for a stat that was
    // never stored.
    EXPECT_EQ(stray->nATT, 0);      // no stats were stored
    EXPECT_EQ(stray->spell3, 501);  // the accessory row is there even without the creature's
}

TEST(ReplyRecords, ItemsTakeTheBonusOfTheirKind) {
    putTables();
    // The second item has no enchant, which counts as level 0, and table id 404 has no equipment
    // row.
    const json::Document doc =
        parse(R"({"items":[{"id":1,"tableid":1,"enchant":2,"enchantexp":50},{"id":2,"tableid":2},)"
              R"({"id":3,"tableid":5,"enchant":1},{"id":4,"tableid":404}]})");
    HttpMgr* http = HttpMgr::getInstance();
    std::unique_ptr<stInvenItemInfo> weapon(http->makeItemInventoryData(doc, "items", 0));
    EXPECT_EQ(weapon->nKind, 1);
    EXPECT_EQ(weapon->nEnchantExp, 50);
    EXPECT_EQ(weapon->nATT, Common::getItemAbility(1, 2, eEQUIPTYPE_PART_NONE));
    EXPECT_EQ(weapon->nDEF, 0);
    std::unique_ptr<stInvenItemInfo> armour(http->makeItemInventoryData(doc, "items", 1));
    EXPECT_EQ(armour->nDEF, Common::getItemAbility(2, 0, eEQUIPTYPE_PART_NONE));
    std::unique_ptr<stInvenItemInfo> accessory(http->makeItemInventoryData(doc, "items", 2));
    // Row 5 has neither attack nor defence, so its bonus goes to HP.
    EXPECT_EQ(accessory->nHP, Common::getItemAbility(5, 1, eEQUIPTYPE_PART_HP));
    EXPECT_EQ(accessory->nATT + accessory->nDEF, 0);
    std::unique_ptr<stInvenItemInfo> unknown(http->makeItemInventoryData(doc, "items", 3));
    // The table id comes from the reply and is kept even without a row; the kind comes from the
    // row and stays 0.
    EXPECT_EQ(unknown->nTableID, 404);
    EXPECT_EQ(unknown->nKind, 0);
}

TEST(ReplyRecords, RanksMailsAndStageScores) {
    HttpMgr* http = HttpMgr::getInstance();
    const json::Document doc = parse(
        R"({"myrank":{"id":"me","rank":4,"rankpercent":10,"score":900,"totalwin":7,"totallose":2,"wins":3},)"
        R"("rankdata":[{"id":"a","rank":1,"score":5,"highscore":"99","wins":8},{"rank":2,"highscore":77,)"
        R"("remaintime":60,"option1":1,"stage":1012}],)"
        R"("mail":[{"id":1,"ntype":3,"itemid":0,"count":50,"sender":"s","name":")" +
        std::string(200, 'm') +
        R"(","msg":"hi","msgidx":"4","remaintime":30},{"msgidx":6}],)"
        R"("stage":[{"idx":1001,"grade":3,"score":12345}]})");
    GameDataMgr* data = GameDataMgr::getInstance();
    // The streak is not part of the rank record: makeExt2RankData writes it into the shared
    // GameDataMgr as a side effect, so it needs a known start.
    data->m_nExt2WinStreak = 0;
    // This entry carries "wins":8, so taking the streak from another player's record would show up
    // as 8.
    std::unique_ptr<stExt2Rank> other(http->makeExt2RankData(doc, "rankdata", 0));
    EXPECT_EQ(data->m_nExt2WinStreak, 0);  // only the player's own record carries the streak
    std::unique_ptr<stExt2Rank> mine(http->makeExt2RankData(doc, "myrank", -1));
    EXPECT_EQ(data->m_nExt2WinStreak, 3);
    EXPECT_EQ(mine->nRankPercent, 10);
    EXPECT_EQ(mine->nTotalLose, 2);

    // The high score of this entry is the text "99", which counts as missing and gives 0, while
    // its rank is still read.
    std::unique_ptr<stFriendRank> stringHigh(http->makeDetailStageRankData(doc, "rankdata", 0));
    EXPECT_EQ(stringHigh->nHighScore, 0);
    EXPECT_EQ(stringHigh->nRank, 1);
    std::unique_ptr<stFriendRank> intHigh(http->makeDetailStageRankData(doc, "rankdata", 1));
    EXPECT_EQ(intHigh->nHighScore, 77);
    std::unique_ptr<stFriendRank> friendRank(http->makeFriendRankData(doc, "rankdata", 1));
    EXPECT_TRUE(friendRank->bOption);
    EXPECT_EQ(friendRank->nRemainTime, 60);
    EXPECT_EQ(friendRank->nStage, 1012);
    // The same entry gave 77 through makeDetailStageRankData; makeFriendRankData does not take
    // "highscore".
    EXPECT_EQ(friendRank->nHighScore, 0);

    std::unique_ptr<stMailData> mail(http->makeMailData(doc, "mail", 0));
    EXPECT_EQ(mail->nType, 3);
    EXPECT_EQ(mail->nCount, 50);
    // The sent name has 200 characters and the mail's field keeps 127.
    EXPECT_EQ(std::string(mail->szName), std::string(127, 'm'));
    EXPECT_EQ(mail->nMsgIdx, 0);  // not an integer
    std::unique_ptr<stMailData> second(http->makeMailData(doc, "mail", 1));
    // The counterpart to the text "4" above: sent as a number, the index is taken, though the mail
    // has no other members.
    EXPECT_EQ(second->nMsgIdx, 6);

    std::unique_ptr<stStageScore> score(http->makeStageScoreData(doc, 0));
    EXPECT_EQ(score->nStage, 1001);
    EXPECT_EQ(score->nGrade, 3);
    EXPECT_EQ(score->nScore, 12345);
    // Index 5 lies past the single stage entry; as with the other makers, the result is a zeroed
    // record and not null.
    std::unique_ptr<stStageScore> none(http->makeStageScoreData(doc, 5));
    EXPECT_EQ(none->nStage, 0);
}
