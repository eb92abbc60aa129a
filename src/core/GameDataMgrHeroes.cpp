// Heroes, items, party teams, the Ext3 team, the collection book and inventory sorting.

#include <algorithm>

#include "core/GameDataMgr.h"
#include "core/GameDataMgrLists.h"
#include "core/TableMgr.h"

using namespace gamelists;

// ---- Hero inventory ----

int GameDataMgr::setCreatureDataInventory(stInvenCharacterInfo* info, bool) {
    // The inventory keeps the pointer itself and initInventoryData empties the list through
    // clearOwned, so the caller gives the record away. The result is 1 either way and does not
    // tell that a null was ignored.
    if (!info) return 1;
    m_vecHeroInven.push_back(info);
    // Appended last, so it is the first of its id only when the id is new.
    if (m_bHeroIndexBuilt && info->nSequenceID > 0) m_mapHeroBySequence.try_emplace(info->nSequenceID, info);
    return 1;
}

stInvenCharacterInfo* GameDataMgr::getCreatureDataInventory(int index) const {
    return at(m_vecHeroInven, index);
}

// The map is built at the first lookup after it was dropped and serves the ones that follow.
// try_emplace keeps the first record of an id, so the answer equals a front-to-back search: with
// ids 7, 9, 7 in the list, 7 finds the first record. Ids of 0 or less are never found, which lets
// callers look up an empty party slot without a check.
stInvenCharacterInfo* GameDataMgr::getCreatureDataInventorybySequenceID(int seq) const {
    if (seq <= 0) return nullptr;
    if (!m_bHeroIndexBuilt) {
        m_mapHeroBySequence.clear();
        m_mapHeroBySequence.reserve(m_vecHeroInven.size());
        for (stInvenCharacterInfo* hero : m_vecHeroInven)
            if (hero->nSequenceID > 0) m_mapHeroBySequence.try_emplace(hero->nSequenceID, hero);
        m_bHeroIndexBuilt = true;
    }
    const auto it = m_mapHeroBySequence.find(seq);
    return it == m_mapHeroBySequence.end() ? nullptr : it->second;
}

// The map holds plain pointers and depends on the order of the list, so it has to be dropped
// whenever records are removed or reordered. An append does not need this, as
// setCreatureDataInventory enters the new id itself.
void GameDataMgr::dropHeroIndex() const {
    m_bHeroIndexBuilt = false;
    m_mapHeroBySequence.clear();
}

// Copies the values into the stored record; the caller's object is neither kept nor freed. The
// loop has no break, so every record with this id is updated. Pointers to the record, including
// those in the hero index, stay valid because the object is not replaced.
void GameDataMgr::changeCreatureDataInventory(const stInvenCharacterInfo* info) {
    if (!info) return;
    for (stInvenCharacterInfo* hero : m_vecHeroInven) {
        if (hero->nSequenceID != info->nSequenceID) continue;
        hero->nCardKind = info->nCardKind;
        hero->nGrade = info->nGrade;
        hero->nTableID = info->nTableID;
        // The old level and experience are saved before the new ones overwrite them: going from
        // level 10 to 12 leaves nPrevLevel at 10. Below the next two assignments, these lines
        // would only copy the new values.
        hero->nPrevLevel = hero->nLevel;
        hero->nPrevExp = hero->nExp;
        hero->nExp = info->nExp;
        hero->nLevel = info->nLevel;
        hero->nSequenceID = info->nSequenceID;
        hero->spell1 = info->spell1;
        hero->spell2 = info->spell2;
        // Masked values copy as they are: both records use the same mask.
        hero->nATT = info->nATT;
        hero->nDEF = info->nDEF;
        hero->nHP = info->nHP;
        hero->nEnchant = info->nEnchant;
        hero->nEnchantPoint = info->nEnchantPoint;
    }
}

void GameDataMgr::initInventoryData() {
    clearOwned(m_vecHeroInven);
    // The index points at the records just cleared, so it must be gone before the next lookup.
    dropHeroIndex();
}

// ---- Item inventory ----

void GameDataMgr::setItemInvenData(stInvenItemInfo* item) {
    if (!item) return;
    // The caller must not go on using its pointer without looking the item up again, because an
    // item whose table id has no row is deleted right here.
    if (!findInIntMap(TableMgr::getInstance()->m_mapEquip, item->nTableID)) {
        delete item;  // handed over, but an item without a row is never kept
        return;
    }
    m_vecItemInven.push_back(item);
}

stInvenItemInfo* GameDataMgr::getItemInvenData(int index) const { return at(m_vecItemInven, index); }

stInvenItemInfo* GameDataMgr::getItemInvenDataWithSequenceID(int seq) const {
    if (seq <= 0) return nullptr;
    for (stInvenItemInfo* item : m_vecItemInven)
        if (item->nSequenceID == seq) return item;
    return nullptr;
}

void GameDataMgr::changeItemInvenData(const stInvenItemInfo* item) {
    if (!item) return;
    for (stInvenItemInfo* stored : m_vecItemInven) {
        if (stored->nSequenceID != item->nSequenceID) continue;
        stored->nTableID = item->nTableID;
        // Each previous value is taken just before its field changes, so an enchant going from 4
        // to 5 leaves nPrevEnchant at 4. An update that repeats the same enchant makes the two
        // equal.
        stored->nPrevEnchant = stored->nEnchant;
        stored->nEnchant = item->nEnchant;
        stored->nPrevEnchantExp = stored->nEnchantExp;
        stored->nEnchantExp = item->nEnchantExp;
    }
}

void GameDataMgr::initItemInvenData() {
    // The material list points into the inventory.
    m_vecItemUpgrade.clear();
    clearOwned(m_vecItemInven);
}

void GameDataMgr::setItemUpgradeInvenData(stInvenItemInfo* item) {
    if (!item) return;
    // The material list borrows its pointers from the item inventory and leaves out kind 3 and
    // items without a row. Duplicates are not checked, so an item passed in twice is listed twice.
    const TB_EQUIP* row = findInIntMap(TableMgr::getInstance()->m_mapEquip, item->nTableID);
    if (row && row->nKind != 3) m_vecItemUpgrade.push_back(item);
}

stInvenItemInfo* GameDataMgr::getItemUpgradeInvenData(int index) const { return at(m_vecItemUpgrade, index); }

stInvenItemInfo* GameDataMgr::getItemUpgradeInvenDataWithSequenceID(int seq) const {
    if (seq <= 0) return nullptr;
    for (stInvenItemInfo* item : m_vecItemUpgrade)
        if (item->nSequenceID == seq) return item;
    return nullptr;
}

// ---- Id lists ----

int GameDataMgr::setToggleInvenCreature(int seq) {
    // An id is added only if it is not there yet; 0 reports that nothing changed. That is why
    // removing a single entry in removeToggleInvenCreature is enough.
    if (contains(m_vecToggleHero, seq)) return 0;
    m_vecToggleHero.push_back(seq);
    return 1;
}

void GameDataMgr::removeToggleInvenCreature(int seq) { eraseFirst(m_vecToggleHero, seq); }

int GameDataMgr::findToggleInvenCreature(int seq) const { return contains(m_vecToggleHero, seq) ? 1 : 0; }

int GameDataMgr::getToggleInvenCreature(int index) const { return idAt(m_vecToggleHero, index, 0); }

int GameDataMgr::pushSellCreatureCard(int seq) {
    // At most 10 ids are held, the size getSellCreatureCard expects of its buffer. An eleventh is
    // refused with 0 and the list stays as it was.
    if (m_vecSellHero.size() >= 10) return 0;
    m_vecSellHero.push_back(seq);
    return 1;
}

int GameDataMgr::popSellCreatureCard(int seq) { return eraseFirst(m_vecSellHero, seq) ? 1 : 0; }

void GameDataMgr::getSellCreatureCard(int* out) const {
    if (!out) return;
    // Only the ids present are written. With 3 cards, out[3] to out[9] keep what the caller had in
    // them, so the buffer has to be filled with a known value beforehand.
    const size_t n = std::min<size_t>(m_vecSellHero.size(), 10);
    std::copy_n(m_vecSellHero.begin(), n, out);
}

// Asking also removes the id, so the next call for the same hero returns 0 unless the id was
// listed again. The record's bNew does not change here; it follows at the next
// sortCreatureDataInventory.
int GameDataMgr::check_NewCreatureInventory(int seq) { return eraseFirst(m_vecNewHero, seq) ? 1 : 0; }

int GameDataMgr::check_NewItemInventory(int seq) { return eraseFirst(m_vecNewItem, seq) ? 1 : 0; }

bool GameDataMgr::isMasterCreature(int tableId) const { return contains(m_vecMasterHero, tableId); }

// ---- Party ----

void GameDataMgr::setPartyMemberID(int team, int seq, int slot) {
    // The rows up to this team are made on demand just below, so setting team 2 first also creates
    // teams 0 and 1, filled with zeros.
    if (team < 0 || team >= m_nPartyTeamMax) return;
    while (static_cast<int>(m_vecPartyTeam.size()) < team + 1) m_vecPartyTeam.push_back({});
    // A slot outside 0..4 writes nothing, but the rows are made and the hero is still marked.
    if (slot >= 0 && slot <= 4) {
        // A row has six numbers: the leader at 0 and the five slots at 1 to 5. Slot 2 is written
        // to row[3]; slot 0 goes to row[1] and again to row[0], so hero 42 placed there appears in
        // both. The two must change together, as getPartyLeaederID reads only row[0].
        std::array<int, 6>& row = m_vecPartyTeam[team];
        row[1 + slot] = seq;
        if (slot == 0) row[0] = seq;
    }
    // A hero this replaces keeps its flag; the party screens refresh the flags themselves.
    if (stInvenCharacterInfo* hero = getCreatureDataInventorybySequenceID(seq)) hero->bParty = true;
}

int GameDataMgr::getPartyLeaederID(int team) const {
    // Two upper limits are needed: m_nPartyTeamMax says how many teams are allowed, while the
    // vector has only the rows that were made so far.
    if (team < 0 || team >= m_nPartyTeamMax || team >= static_cast<int>(m_vecPartyTeam.size())) return 0;
    return m_vecPartyTeam[team][0];
}

int GameDataMgr::getPartyMemberID(int team, int slot) const {
    if (team < 0 || team >= m_nPartyTeamMax || team >= static_cast<int>(m_vecPartyTeam.size())) return 0;
    if (slot < 0 || slot > 4) return 0;
    return m_vecPartyTeam[team][1 + slot];
}

stInvenCharacterInfo* GameDataMgr::getMyTeamLeaderInfo() const {
    // An unset leader has id 0, which the lookup turns into null. Callers get the same null for a
    // hero who is no longer in the inventory.
    return getCreatureDataInventorybySequenceID(getPartyLeaederID(m_nCurrentPartyTeam));
}

stInvenCharacterInfo* GameDataMgr::getMyTeamPartyInfo(int slot) const {
    return getCreatureDataInventorybySequenceID(getPartyMemberID(m_nCurrentPartyTeam, slot));
}

int GameDataMgr::IsPartyMember(int seq) const {
    const int team = m_nCurrentPartyTeam;
    if (team < 0 || team >= static_cast<int>(m_vecPartyTeam.size())) return 0;
    for (int slot = 0; slot < 5; ++slot)
        if (m_vecPartyTeam[team][1 + slot] == seq) return 1;
    return 0;
}

int GameDataMgr::getPartyMemberNumber(int seq) const {
    const int team = m_nCurrentPartyTeam;
    if (team < 0 || team >= static_cast<int>(m_vecPartyTeam.size())) return -1;
    // The search leaves out row[0], the second copy of the leader, so the leader is reported as
    // slot 0 and a member's result lies between 0 and 4.
    for (int slot = 0; slot < 5; ++slot)
        if (m_vecPartyTeam[team][1 + slot] == seq) return slot;
    return -1;
}

void GameDataMgr::setPartyMemberFlag() {
    // The smaller of the two limits keeps the loop off rows that were not made yet and off rows
    // above the allowed number. Flags are only set below, for all these teams and not just the
    // current one, so a hero who left a team keeps the flag unless it is cleared first.
    const int teams = std::min(m_nPartyTeamMax, static_cast<int>(m_vecPartyTeam.size()));
    for (int team = 0; team < teams; ++team)
        for (int slot = 0; slot < 5; ++slot)
            if (stInvenCharacterInfo* hero =
                    getCreatureDataInventorybySequenceID(m_vecPartyTeam[team][1 + slot]))
                hero->bParty = true;
}

void GameDataMgr::initPartyData() {
    // With one team allowed, setPartyMemberID refuses team 1 and above until m_nPartyTeamMax is
    // raised. The heroes' bParty flags are not touched here.
    m_nPartyTeamMax = 1;
    m_nCurrentPartyTeam = 0;
    m_vecPartyTeam.clear();
}

// ---- Ext3 team ----

void GameDataMgr::setExt3Member(int slot, int seq) {
    if (slot < 0 || slot > 14) return;
    // Slots run from 0 to 14. Only the hero coming in has the flag changed here; removeExt3Member
    // is the method that clears it for a hero going out.
    m_nExt3Team[slot] = seq;
    if (stInvenCharacterInfo* hero = getCreatureDataInventorybySequenceID(seq)) hero->bUse = true;
}

// The flag is cleared for the hero named by seq, not for the one read from the slot, so the two
// arguments must belong together.
void GameDataMgr::removeExt3Member(int slot, int seq) {
    if (slot < 0 || slot > 14) return;
    m_nExt3Team[slot] = 0;
    if (stInvenCharacterInfo* hero = getCreatureDataInventorybySequenceID(seq)) hero->bUse = false;
}

int GameDataMgr::getExt3Member(int slot) const { return slot >= 0 && slot <= 14 ? m_nExt3Team[slot] : 0; }

void GameDataMgr::setExt3MemberFlag() {
    for (int seq : m_nExt3Team)
        if (stInvenCharacterInfo* hero = getCreatureDataInventorybySequenceID(seq)) hero->bUse = true;
}

void GameDataMgr::initExt3Member() {
    // The id is passed by value, so it is still known after removeExt3Member has set the slot to
    // 0. Going through that method, and not just zeroing the array, also clears bUse on the heroes
    // found.
    for (int slot = 0; slot < 15; ++slot) removeExt3Member(slot, m_nExt3Team[slot]);
}

int GameDataMgr::isNoneExt3Member(int seq) const {
    for (int held : m_nExt3Team)
        if (held == seq) return 0;
    return 1;
}

// ---- Collection book ----

namespace {

enum class BookFamily { None, Kelvor, Monster, Hero, EndWalk };

// The book list a creature row's entry lives in, and which counter it raises.
BookFamily bookListFor(GameDataMgr* game, const TB_CREATURE* row, std::vector<CollectionInfo*>** list) {
    *list = nullptr;
    // Book groups in the table count from 1 and the list arrays from 0, so group 12 is list 11. A
    // group of 0 or less would index in front of the array; both callers turn such rows away
    // first.
    const int group = row->nBookGroup;
    // Card kind 2 is decided before the category is looked at, so the category has no say for such
    // a row. There is a single list for this kind, reached only with group 1.
    if (row->nCardKind == 2) {
        if (group != 1) return BookFamily::None;
        *list = &game->m_vecCollectKelvor;
        return BookFamily::Kelvor;
    }
    if (row->nBookCategory == 1) {
        if (group > 12) return BookFamily::None;
        *list = &game->m_vecCollectMonster[group - 1];
        return BookFamily::Monster;
    }
    if (row->nBookCategory == 2 || row->nBookCategory == 3) {
        if (group > 9) return BookFamily::None;
        *list = &game->m_vecCollectHero[group - 1];
        return BookFamily::Hero;
    }
    // EndWalk and None both leave the list null, but checkShowBookCreture treats them differently:
    // it steps over a row whose group is out of range and stops at a row of a category not handled
    // above.
    return BookFamily::EndWalk;
}

CollectionInfo* findEntry(const std::vector<CollectionInfo*>& list, int tableId) {
    for (CollectionInfo* info : list)
        if (info->nTableID == tableId) return info;
    return nullptr;
}

}  // namespace

// The group counts from 0 here, unlike nBookGroup in the table, so a hero row with group 3 has its
// entry under group 2. An unknown type or a group out of range gives null.
CollectionInfo* GameDataMgr::getCollectionInfo(int group, int index, UI_COLLECTION_TYPE type) const {
    switch (type) {
        case UI_COLLECTION_TYPE_KELVOR:
            return group == 0 ? at(m_vecCollectKelvor, index) : nullptr;
        case UI_COLLECTION_TYPE_HERO:
            return group >= 0 && group < 9 ? at(m_vecCollectHero[group], index) : nullptr;
        case UI_COLLECTION_TYPE_MONSTER:
            return group >= 0 && group < 12 ? at(m_vecCollectMonster[group], index) : nullptr;
        default:
            return nullptr;
    }
}

void GameDataMgr::chageCollectionCreatureInfo(int tableId, bool mastered) {
    const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, tableId);
    if (!row || row->nBookGroup <= 0) return;
    std::vector<CollectionInfo*>* list;
    const BookFamily family = bookListFor(this, row, &list);
    // None and EndWalk both end here, so past this line the family is Kelvor, Monster or Hero.
    // That is what makes the last else below the hero case.
    if (!list) return;
    CollectionInfo* info = findEntry(*list, tableId);
    if (!info) return;
    info->bObtain = 1;
    info->bMaster = mastered ? 1 : 0;
    if (family == BookFamily::Kelvor)
        ++m_nCollectKelvorCount;
    else if (family == BookFamily::Monster)
        ++m_nCollectMonsterCount;
    else
        ++m_nCollectHeroCount;
}

// Walks the waiting ids and enters them in the book. A new entry gets its flag and raises its
// counter, yet its id stays in m_vecBookShow; the next call that reaches it sees bObtain set and
// removes it. An id queued twice is therefore counted once, as the second one finds the flag
// already set.
void GameDataMgr::checkShowBookCreture() {
    TableMgr* tables = TableMgr::getInstance();
    // The index moves on only when the id stays in the queue. After an erase the next id has slid
    // into place i, and stepping on would skip it.
    for (size_t i = 0; i < m_vecBookShow.size();) {
        const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, m_vecBookShow[i]);
        if (!row) {
            // Without a row the id can never be entered; drop it so the queue does not grow.
            m_vecBookShow.erase(m_vecBookShow.begin() + static_cast<long>(i));
            continue;
        }
        if (row->nBookGroup <= 0) {
            ++i;
            continue;
        }
        std::vector<CollectionInfo*>* list;
        const BookFamily family = bookListFor(this, row, &list);
        // This leaves the whole method, not just the current id. Changes made for the ids in front
        // of it remain.
        if (family == BookFamily::EndWalk) return;
        CollectionInfo* info = list ? findEntry(*list, row->nID) : nullptr;
        if (!info) {
            ++i;
            continue;
        }
        if (info->bObtain) {
            m_vecBookShow.erase(m_vecBookShow.begin() + static_cast<long>(i));
            continue;
        }
        info->bObtain = 1;
        if (family == BookFamily::Kelvor)
            ++m_nCollectKelvorCount;
        else if (family == BookFamily::Monster)
            ++m_nCollectMonsterCount;
        else
            ++m_nCollectHeroCount;
        ++i;
    }
}

void GameDataMgr::initCollectionCreatureInfo() {
    // The entries themselves stay in their lists, so getMaxHeroCount and getMaxMonseterCount give
    // the same totals before and after.
    m_nCollectHeroCount = m_nCollectMonsterCount = m_nCollectKelvorCount = 0;
    // The counters count obtained entries, so the flags go with them.
    auto reset = [](std::vector<CollectionInfo*>& list) {
        for (CollectionInfo* info : list) info->bObtain = info->bMaster = 0;
    };
    reset(m_vecCollectKelvor);
    for (auto& list : m_vecCollectHero) reset(list);
    for (auto& list : m_vecCollectMonster) reset(list);
}

int GameDataMgr::getMaxHeroCount() const {
    int n = 0;
    for (const auto& list : m_vecCollectHero) n += static_cast<int>(list.size());
    return n;
}

int GameDataMgr::getMaxMonseterCount() const {
    int n = 0;
    for (const auto& list : m_vecCollectMonster) n += static_cast<int>(list.size());
    return n;
}

bool GameDataMgr::bMaxSizeCollectionCreature(int group, int n) const {
    // True only for exactly n entries, not for more than n. A group out of range is false even
    // when n is 0.
    return group >= 0 && group < 12 && static_cast<int>(m_vecCollectMonster[group].size()) == n;
}

bool GameDataMgr::bMaxSizeCollectionHero(int group, int n) const {
    return group >= 0 && group < 9 && static_cast<int>(m_vecCollectHero[group].size()) == n;
}

bool GameDataMgr::bMaxSizeCollectionKelvorHero(int group, int n) const {
    return group == 0 && static_cast<int>(m_vecCollectKelvor.size()) == n;
}

// ---- Sorting ----
// New cards first, then party members, then the key. The keys read the masked totals directly.

namespace {

template <int (*Key)(const stInvenCharacterInfo*), bool Ascending>
struct HeroOrder {
    // Heroes that tie on everything compare false both ways, as std::stable_sort requires.
    // Ascending turns only the key. Sorted by attack downwards, a new hero with 50 comes before a
    // party member with 90, and that one before any other hero with 200.
    bool operator()(const stInvenCharacterInfo* a, const stInvenCharacterInfo* b) const {
        if (a->bNew != b->bNew) return a->bNew;
        if (a->bParty != b->bParty) return a->bParty;
        const int ka = Key(a), kb = Key(b);
        return Ascending ? ka < kb : ka > kb;
    }
};

// The totals are stored masked, and masked numbers need not sort like the real ones, so they go
// through Common::getFakeKey before they are compared. Level and grade are plain fields and are
// read as they are.
int keyATT(const stInvenCharacterInfo* h) { return Common::getFakeKey(h->nATT); }
int keyDEF(const stInvenCharacterInfo* h) { return Common::getFakeKey(h->nDEF); }
int keyHP(const stInvenCharacterInfo* h) { return Common::getFakeKey(h->nHP); }
int keyLevel(const stInvenCharacterInfo* h) { return h->nLevel; }
int keyGrade(const stInvenCharacterInfo* h) { return h->nGrade; }

// Items of the key's kind first (by grade, then the value); the others by kind ascending, then
// grade.
template <int Kind, int stInvenItemInfo::*Value, bool Ascending>
struct ItemOrder {
    bool operator()(const stInvenItemInfo* a, const stInvenItemInfo* b) const {
        // For Kind 1 downwards, an item of kind 1 with grade 5 and attack 30 comes before one with
        // grade 4 and attack 90, because grade is compared ahead of the value. Both come before
        // any item of kind 2 or 3.
        const bool ak = a->nKind == Kind, bk = b->nKind == Kind;
        if (ak != bk) return ak;
        // Kinds outside the key keep this rising order in both directions; Ascending turns only
        // the grades within them.
        if (!ak && a->nKind != b->nKind) return a->nKind < b->nKind;
        if (a->nGrade != b->nGrade) return Ascending ? a->nGrade < b->nGrade : a->nGrade > b->nGrade;
        // Value is compared only within the key's kind. Other items of equal kind and grade are
        // ties, and the stable sort leaves them in their earlier order.
        if (!ak) return false;
        return Ascending ? a->*Value < b->*Value : a->*Value > b->*Value;
    }
};

struct compareUseATT : HeroOrder<keyATT, false> {};
struct compareUseDEF : HeroOrder<keyDEF, false> {};
struct compareUseHP : HeroOrder<keyHP, false> {};
struct compareUseLEVEL : HeroOrder<keyLevel, false> {};
struct compareUseGRADE : HeroOrder<keyGrade, false> {};
struct compareUseATTAsce : HeroOrder<keyATT, true> {};
struct compareUseDEFAsce : HeroOrder<keyDEF, true> {};
struct compareUseHPAsce : HeroOrder<keyHP, true> {};
struct compareUseLEVELAsce : HeroOrder<keyLevel, true> {};
struct compareUseGRADEAsce : HeroOrder<keyGrade, true> {};

// Each order pairs a kind with the one value it is ranked by: 1 with nATT, 2 with nDEF and 3 with
// nHP. The two have to be changed together.
struct compareUseItemATT : ItemOrder<1, &stInvenItemInfo::nATT, false> {};
struct compareUseItemDEF : ItemOrder<2, &stInvenItemInfo::nDEF, false> {};
struct compareUseItemHP : ItemOrder<3, &stInvenItemInfo::nHP, false> {};
struct compareUseItemATTAsce : ItemOrder<1, &stInvenItemInfo::nATT, true> {};
struct compareUseItemDEFAsce : ItemOrder<2, &stInvenItemInfo::nDEF, true> {};
struct compareUseItemHPAsce : ItemOrder<3, &stInvenItemInfo::nHP, true> {};

}  // namespace

void GameDataMgr::sortCreatureDataInventory(eTAG_HERO_SORTUI type, bool ascending) {
    m_nHeroSortType = type;
    m_bHeroSortAsc = ascending;
    // bNew is rebuilt from m_vecNewHero before the sort because HeroOrder reads it. bParty is used
    // as it stands, so setPartyMemberFlag has to run first if members were added without their
    // flag.
    for (stInvenCharacterInfo* hero : m_vecHeroInven) hero->bNew = contains(m_vecNewHero, hero->nSequenceID);
    // A new order may put another record of a repeated id first.
    dropHeroIndex();
    // Each comparator is a type of its own, so the lambda is generic and takes whichever one the
    // switch creates. The sort is stable: sorting by level and then by grade leaves heroes of
    // equal grade, with the same new and party flags, in level order.
    auto sortBy = [this](auto order) {
        std::stable_sort(m_vecHeroInven.begin(), m_vecHeroInven.end(), order);
    };
    switch (type) {
        case eTAG_HERO_SORTUI_ATT:
            ascending ? sortBy(compareUseATTAsce()) : sortBy(compareUseATT());
            break;
        case eTAG_HERO_SORTUI_DEF:
            ascending ? sortBy(compareUseDEFAsce()) : sortBy(compareUseDEF());
            break;
        case eTAG_HERO_SORTUI_HP:
            ascending ? sortBy(compareUseHPAsce()) : sortBy(compareUseHP());
            break;
        case eTAG_HERO_SORTUI_LEVEL:
            ascending ? sortBy(compareUseLEVELAsce()) : sortBy(compareUseLEVEL());
            break;
        case eTAG_HERO_SORTUI_GRADE:
            ascending ? sortBy(compareUseGRADEAsce()) : sortBy(compareUseGRADE());
            break;
        // Another type leaves the order alone, although the stored sort type, the direction and
        // the bNew flags have already been updated above.
        default:
            break;
    }
}

void GameDataMgr::sortItemInvenData(eTAG_ITEM_TYPE type, bool ascending) {
    m_nItemSortType = type;
    m_bItemSortAsc = ascending;
    auto sortBy = [this](auto order) {
        // Only the pointers move, so the entries of m_vecItemUpgrade still refer to the right
        // objects. Indexes obtained earlier for getItemInvenData do not survive the sort.
        std::stable_sort(m_vecItemInven.begin(), m_vecItemInven.end(), order);
    };
    switch (type) {
        case eTAG_ITEM_TYPE_ATT:
            ascending ? sortBy(compareUseItemATTAsce()) : sortBy(compareUseItemATT());
            break;
        case eTAG_ITEM_TYPE_DEF:
            ascending ? sortBy(compareUseItemDEFAsce()) : sortBy(compareUseItemDEF());
            break;
        case eTAG_ITEM_TYPE_HP:
            ascending ? sortBy(compareUseItemHPAsce()) : sortBy(compareUseItemHP());
            break;
        default:
            break;
    }
}

// ---- Screen hand-over ----

void GameDataMgr::setUpgradeEquipInfo(stInvenItemInfo* item, stInvenCharacterInfo* hero, int slot) {
    // Ids are kept in place of pointers, so clearing or reloading an inventory in between leaves
    // nothing dangling here. A null item or hero is stored as 0, which the lookups by sequence id
    // answer with null.
    m_nUpgradeItemSeq = item ? item->nSequenceID : 0;
    m_nUpgradeHeroSeq = hero ? hero->nSequenceID : 0;
    m_nUpgradeSlot = slot;
}

void GameDataMgr::setChangedHero(stInvenCharacterInfo* hero) {
    // The manager owns the changed hero and deletes the previous one, so the object passed in must
    // not belong to another owner such as m_vecHeroInven. Passing the same pointer again keeps it;
    // null frees the old one.
    if (hero != m_pChangedHero) delete m_pChangedHero;
    m_pChangedHero = hero;
}
