// The record makers of replies. Each reads one source object of the reply through the accessor
// layer: a missing or mistyped member reads as 0 or an empty text, texts are cut to their fields,
// and longer arrays than a record has room for are cut to its slots.

#include <cstdint>
#include <limits>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/ReplyRecords.h"
#include "core/TableMgr.h"
#include "net/HttpMgr.h"

namespace {

// The member `name` of the root (index < 0) or element `index` of the root array `name`.
const json::Value* sourceObject(const json::Document& doc, const char* name, int index) {
    const json::Value* v = json::member(doc, name ? name : "");
    if (index < 0) return v;
    // Negative indexes have returned above, so the cast cannot turn one into a huge position.
    return json::at(v, static_cast<size_t>(index));
}

// An object to read from: the value itself when it is an object, else an empty one.
const json::Value& objectOr(const json::Value* v) {
    // The empty object is static because a reference to it is returned. Thanks to it the makers
    // hand back a blank record for a missing source, not null, so a caller that must tell the two
    // apart has to check the member first.
    static const json::Value empty(rapidjson::kObjectType);
    return v && v->IsObject() ? *v : empty;
}

// N is deduced from the field itself, so the limit follows the array when its size changes, and
// passing a plain pointer does not compile.
template <size_t N>
void copyField(char (&field)[N], const json::Value& obj, const char* key) {
    json::copyString(field, N, obj, key);
}

// The member "level" when it lies in 1 .. the highest level of the experience table (without that
// table only the lower bound is known); `stored` otherwise.
int levelIn(const json::Value& obj, int stored) {
    const auto& levels = TableMgr::getInstance()->m_mapExp;
    // The map is ordered by level, so its last key is the highest level.
    const int64_t top = levels.empty() ? std::numeric_limits<int>::max() : levels.rbegin()->first;
    const json::Value* v = json::member(obj, "level");
    // An integer too large for 64 signed bits also falls back to the stored level.
    if (!json::isInteger(v) || !v->IsInt64()) return stored;
    const int64_t level = v->GetInt64();
    // With a highest level of 60, a reply of 60 is taken, while 0 and 61 give the stored level.
    // The comparison is made in 64 bits, so the narrowing cast sees just values that fit.
    return level >= 1 && level <= top ? static_cast<int>(level) : stored;
}

// A level for a record the reply makes: a hero already held keeps its level, any other starts at 1.
constexpr int kFirstLevel = 1;

// The slot order has a meaning: makeHero treats slot 0 as the weapon, 1 as the armour and 2 as the
// accessory. A missing key reads as 0.
void readEquipment(stItemBasicInfo& out, const json::Value& obj) {
    static const char* const kId[3] = {"equipid1", "equipid2", "equipid3"};
    static const char* const kEnchant[3] = {"equipenchant1", "equipenchant2", "equipenchant3"};
    static const char* const kExp[3] = {"equipenchantexp1", "equipenchantexp2", "equipenchantexp3"};
    for (int i = 0; i < 3; ++i) {
        out.slot[i].nTableID = json::getInt(obj, kId[i]);
        out.slot[i].nEnchant = json::getInt(obj, kEnchant[i]);
        out.slot[i].nEnchantExp = json::getInt(obj, kExp[i]);
    }
}

// Fills the part that friend and rank records have in common. Their makers pass their own record
// here and then add the fields particular to it.
void readProfile(stFriendBasicInfo& out, const json::Value& obj) {
    copyField(out.szUserID, obj, "id");
    out.nLastTime = json::getUInt(obj, "lasttime");
    out.nAccountID = json::getUInt(obj, "accountid");
    copyField(out.szName, obj, "friendname");
    if (const json::Value* types = json::arrayMember(obj, "partytype")) {
        // The record has room for 3 types, so both limits apply: a fourth entry is ignored, and a
        // shorter array ends the loop early.
        for (size_t i = 0; i < 3 && i < json::arraySize(types); ++i)
            out.nPartyType[i] = json::asUInt(json::at(types, i));
    }
    // A missing party reads as an empty object, which gives 0 for the leader and the four members.
    const json::Value& party = objectOr(json::member(obj, "party"));
    out.nLeaderID = json::getUInt(party, "readerid");
    static const char* const kTeam[4] = {"team1id", "team2id", "team3id", "team4id"};
    for (int i = 0; i < 4; ++i) out.nTeamID[i] = json::getUInt(party, kTeam[i]);
    if (const json::Value* inven = json::arrayMember(obj, "inven")) {
        for (size_t i = 0; i < 5 && i < json::arraySize(inven); ++i) {
            const json::Value& hero = objectOr(json::at(inven, i));
            stFriendHeroInfo& h = out.hero[i];
            h.nSequenceID = json::getUInt(hero, "id");
            // These heroes belong to another player, so there is no held record to take a level
            // from; a missing or impossible level becomes 1.
            h.nLevel = static_cast<uint32_t>(levelIn(hero, kFirstLevel));
            h.nTableID = json::getUInt(hero, "tableid");
            h.nSkill1 = json::getUInt(hero, "spell1");
            h.nSkill2 = json::getUInt(hero, "spell2");
            h.nEnchant = json::getUInt(hero, "enchant");
            readEquipment(h.equip, hero);
        }
    }
}

// The bonus of an accessory: attack when its row has attack, else defence when it has defence,
// else HP.
void accessoryBonus(const TB_EQUIP* row, int enchant, int& att, int& def, int& hp) {
    // Without a row the three outputs are left untouched, so the caller must give them their
    // starting values.
    if (!row) return;
    // At most one output is written. A row with both attack and defence yields attack alone.
    if (row->nATT != 0)
        att = Common::getItemAbility(row->nID, enchant, eEQUIPTYPE_PART_ATT);
    else if (row->nDEF != 0)
        def = Common::getItemAbility(row->nID, enchant, eEQUIPTYPE_PART_DEF);
    else
        hp = Common::getItemAbility(row->nID, enchant, eEQUIPTYPE_PART_HP);
}

// Builds a new hero that the caller owns. The reply supplies ids, level and enchant, while grade,
// kind and fighting values are worked out from the local tables, so equipment and level have to be
// read before the calculation.
stInvenCharacterInfo* makeHero(const json::Value& obj, bool withAccessorySkill) {
    auto* hero = new stInvenCharacterInfo();
    readEquipment(hero->equip, obj);
    hero->nSequenceID = json::getInt(obj, "id");
    hero->nTableID = json::getInt(obj, "tableid");
    // The held hero is looked up by the sequence id read just above. Its level is used when the
    // reply's level is missing or out of range.
    const stInvenCharacterInfo* held =
        GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(hero->nSequenceID);
    hero->nLevel = levelIn(obj, held ? held->nLevel : kFirstLevel);
    hero->nExp = json::getInt(obj, "exp");
    hero->spell1 = json::getInt(obj, "spell1");
    hero->spell2 = json::getInt(obj, "spell2");
    hero->nEnchant = json::getInt(obj, "enchant");
    hero->nEnchantPoint = json::getInt(obj, "enchantpoint");

    const TableMgr* tables = TableMgr::getInstance();
    const stEquipSlotInfo& accessory = hero->equip.slot[2];
    // Looked up outside the hero's own table check because the accessory skill at the end needs
    // the row too.
    const TB_EQUIP* accessoryRow = findInIntMap(tables->m_mapEquip, accessory.nTableID);
    // A hero whose table id is unknown is still returned with the reply's values, but without
    // kind, grade or calculated values.
    if (const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, hero->nTableID)) {
        hero->nCardKind = row->nCardKind;
        hero->nGrade = row->nGrade;
        const int basicAtt = Common::caculate_Attack(row, hero->nLevel, true, hero->nEnchant);
        const int basicDef = Common::caculate_defnece(row, hero->nLevel, true, hero->nEnchant);
        const int basicHp = Common::caculate_HP(row, hero->nLevel, true, hero->nEnchant);
        const stEquipSlotInfo& weapon = hero->equip.slot[0];
        const stEquipSlotInfo& armour = hero->equip.slot[1];
        // Weapon and armour are asked for without naming a part, since each feeds one fixed value:
        // attack or defence. An accessory can raise any of three, so accessoryBonus names the
        // part.
        const int weaponBonus =
            Common::getItemAbility(weapon.nTableID, weapon.nEnchant, eEQUIPTYPE_PART_NONE);
        const int armourBonus =
            Common::getItemAbility(armour.nTableID, armour.nEnchant, eEQUIPTYPE_PART_NONE);
        // These start at 0 because accessoryBonus fills one of them at most, yet the sums below
        // use all three.
        int att = 0, def = 0, hp = 0;
        accessoryBonus(accessoryRow, accessory.nEnchant, att, def, hp);
        hero->setBasicATT(basicAtt);
        hero->setBasicDEF(basicDef);
        hero->setBasicHP(basicHp);
        // The basic values stay apart from the totals. With basic attack 100, weapon 20 and an
        // attack accessory of 5, the total is 125, and defence and HP gain nothing from that
        // accessory.
        hero->setATT(basicAtt + weaponBonus + att);
        hero->setDEF(basicDef + armourBonus + def);
        hero->setHP(basicHp + hp);
    }
    // The skill is set for heroes of the full inventory list. A hero patched from a single reply
    // object goes without it until the next inventory update.
    if (withAccessorySkill && accessoryRow) hero->spell3 = accessoryRow->nSkill;
    return hero;
}

}  // namespace

// Fills the caller's record and allocates nothing; a null record comes straight back. The source
// is found in up to two steps, first by name and index, then by the inner name and index inside
// that object. A negative inner index takes the inner member itself, and any other takes that
// element of it.
stItemBasicInfo* HttpMgr::makeItemBasicInfoData(stItemBasicInfo* out, const json::Document& doc,
                                                const char* name, int index, const char* innerName,
                                                int innerIndex) {
    if (!out) return out;
    const json::Value* source = sourceObject(doc, name, index);
    if (innerName && innerName[0] != '\0')
        source = innerIndex < 0 ? json::member(source, innerName)
                                : json::at(json::member(source, innerName), static_cast<size_t>(innerIndex));
    readEquipment(*out, objectOr(source));
    return out;
}

// Fills a record the caller already has, whereas makeFriendData allocates one.
stFriendBasicInfo* HttpMgr::makeFriendBasicInfoData(stFriendBasicInfo* out, const json::Document& doc,
                                                    const char* name, int index) {
    if (out) readProfile(*out, objectOr(sourceObject(doc, name, index)));
    return out;
}

// The returned record is new and belongs to the caller, even when the source object is missing.
stFriendInfo* HttpMgr::makeFriendData(const json::Document& doc, const char* name, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, name, index));
    auto* info = new stFriendInfo();
    readProfile(*info, obj);
    info->nFriendPoint = json::getInt(obj, "friendpoint");
    info->nAccept = json::getInt(obj, "accept");
    return info;
}

stMailData* HttpMgr::makeMailData(const json::Document& doc, const char* name, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, name, index));
    auto* mail = new stMailData();
    mail->nMailID = json::getInt(obj, "id");
    // fileMail chooses the mailbox by this type, so a mail without one gets 0.
    mail->nType = json::getInt(obj, "ntype");
    mail->nItemID = json::getInt(obj, "itemid");
    mail->nCount = json::getInt(obj, "count");
    copyField(mail->szSender, obj, "sender");
    copyField(mail->szName, obj, "name");
    copyField(mail->szMsg, obj, "msg");
    // Read just when present, so a mail without an index keeps the record's default and is not
    // given index 0.
    if (json::hasInteger(obj, "msgidx")) mail->nMsgIdx = json::getInt(obj, "msgidx");
    mail->nRemainTime = json::getInt(obj, "remaintime");
    return mail;
}

stStageScore* HttpMgr::makeStageScoreData(const json::Document& doc, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, "stage", index));
    auto* score = new stStageScore();
    score->nStage = json::getInt(obj, "idx");
    score->nGrade = json::getInt(obj, "grade");
    score->nScore = json::getInt(obj, "score");
    return score;
}

// Shares its record type with makeFriendRankData but fills other fields: this one has the high
// score, that one the stage, the remaining time and the option.
stFriendRank* HttpMgr::makeDetailStageRankData(const json::Document& doc, const char* name, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, name, index));
    auto* rank = new stFriendRank();
    readProfile(*rank, obj);
    rank->nRank = json::getInt(obj, "rank");
    rank->nScore = json::getInt(obj, "score");
    if (json::hasInteger(obj, "highscore")) rank->nHighScore = json::getInt(obj, "highscore");
    return rank;
}

stFriendRank* HttpMgr::makeFriendRankData(const json::Document& doc, const char* name, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, name, index));
    auto* rank = new stFriendRank();
    readProfile(*rank, obj);
    rank->nRemainTime = json::getInt(obj, "remaintime");
    rank->bOption = json::getInt(obj, "option1") != 0;
    rank->nRank = json::getInt(obj, "rank");
    rank->nScore = json::getInt(obj, "score");
    rank->nStage = json::getInt(obj, "stage");
    return rank;
}

// Besides making the record, this can change the game state: for a negative index the winning
// streak in GameDataMgr is updated when the reply has it.
stExt2Rank* HttpMgr::makeExt2RankData(const json::Document& doc, const char* name, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, name, index));
    auto* rank = new stExt2Rank();
    readProfile(*rank, obj);
    rank->nRank = json::getInt(obj, "rank");
    rank->nRankPercent = json::getInt(obj, "rankpercent");
    rank->nScore = json::getInt(obj, "score");
    rank->nTotalWin = json::getInt(obj, "totalwin");
    rank->nTotalLose = json::getInt(obj, "totallose");
    // Only the player's own record ("myrank") carries the winning streak.
    if (index < 0 && json::hasInteger(obj, "wins"))
        GameDataMgr::getInstance()->m_nExt2WinStreak = json::getInt(obj, "wins");
    return rank;
}

// Used for the entries of the full list, so the accessory's skill is included.
stInvenCharacterInfo* HttpMgr::makeInventoryData(const json::Document& doc, int index) {
    return makeHero(objectOr(sourceObject(doc, "inventorydata", index)), true);
}

// With index -1 it reads a single hero from the reply's root, as the growth, enchant, rebirth and
// evolution handlers do. The accessory's skill is left out.
stInvenCharacterInfo* HttpMgr::makeInventoryDataWithString(const json::Document& doc, const char* name,
                                                           int index) {
    return makeHero(objectOr(sourceObject(doc, name, index)), false);
}

stInvenItemInfo* HttpMgr::makeItemInventoryData(const json::Document& doc, const char* name, int index) {
    const json::Value& obj = objectOr(sourceObject(doc, name, index));
    auto* item = new stInvenItemInfo();
    item->nSequenceID = json::getInt(obj, "id");
    item->nTableID = json::getInt(obj, "tableid");
    item->nEnchant = json::getInt(obj, "enchant");
    item->nEnchantExp = json::getInt(obj, "enchantexp");
    const TB_EQUIP* row = findInIntMap(TableMgr::getInstance()->m_mapEquip, item->nTableID);
    // An item unknown to the table keeps the ids and enchant from the reply but gets no kind,
    // grade or bonus.
    if (!row) return item;
    item->nKind = row->nKind;
    item->nGrade = row->nGrade;
    // Kind 1 gives attack and kind 2 defence; kind 3 is an accessory, whose row decides which one
    // of the three values it raises. Other kinds get no bonus.
    switch (row->nKind) {
        case 1:
            item->nATT = Common::getItemAbility(item->nTableID, item->nEnchant, eEQUIPTYPE_PART_NONE);
            break;
        case 2:
            item->nDEF = Common::getItemAbility(item->nTableID, item->nEnchant, eEQUIPTYPE_PART_NONE);
            break;
        case 3:
            accessoryBonus(row, item->nEnchant, item->nATT, item->nDEF, item->nHP);
            break;
        default:
            break;
    }
    return item;
}
