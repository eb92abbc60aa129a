// Social, shop, event and quest records of the game state: friends and messenger friends,
// rankings, mail, banners, shop event lists, battle items, quests, attendance, packages, gift
// cards and draw results.

#include <algorithm>
#include <cstring>

#include "core/GameDataMgr.h"
#include "core/GameDataMgrLists.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"

using namespace gamelists;

// ---- Owned record lists ----

stIntroXmlData* GameDataMgr::getIntroWebViewData(int i) const { return at(m_vecIntroBanner, i); }
// As with the other init functions built on clearOwned, the records are deleted, so pointers
// obtained earlier from the matching getter dangle afterwards.
void GameDataMgr::initIntroWebViewData() { clearOwned(m_vecIntroBanner); }
stEndXmlData* GameDataMgr::getEndBannerData(int i) const { return at(m_vecEndBanner, i); }
void GameDataMgr::initEndBannerData() { clearOwned(m_vecEndBanner); }
stExt2Rank* GameDataMgr::getExt2Rank(int i) const { return at(m_vecExt2Rank, i); }
void GameDataMgr::initExt2Rank() { clearOwned(m_vecExt2Rank); }
stExt2Rank* GameDataMgr::getExt2FriendRank(int i) const { return at(m_vecExt2FriendRank, i); }
void GameDataMgr::initExt2FriendRank() { clearOwned(m_vecExt2FriendRank); }

// Deleting null does nothing, and resetting the pointer keeps a second call from deleting the same
// record twice.
void GameDataMgr::initMyExt2RankData() {
    delete m_pMyExt2Rank;
    m_pMyExt2Rank = nullptr;
}

stFriendRank* GameDataMgr::getFriendRank(int i) const { return at(m_vecFriendRank, i); }
void GameDataMgr::initFriendRank() { clearOwned(m_vecFriendRank); }
stFriendInfo* GameDataMgr::getFriendManage(int i) const { return at(m_vecFriend, i); }
void GameDataMgr::initFriendManage() { clearOwned(m_vecFriend); }
stFriendInfo* GameDataMgr::getFriendSearch(int i) const { return at(m_vecFriendSearch, i); }
void GameDataMgr::initFriendSearch() { clearOwned(m_vecFriendSearch); }
stFriendInfo* GameDataMgr::getFriendRequest(int i) const { return at(m_vecFriendRequest, i); }
void GameDataMgr::initFriendRequest() { clearOwned(m_vecFriendRequest); }
stKakaoFriendInfo* GameDataMgr::getFriendKakao(int i) const { return at(m_vecKakaoFriend, i); }
void GameDataMgr::initFriendKakao() { clearOwned(m_vecKakaoFriend); }
stKakaoFriendInfo* GameDataMgr::getNoAppFriendKakao(int i) const { return at(m_vecNoAppKakaoFriend, i); }
void GameDataMgr::initNoAppFriendKakao() { clearOwned(m_vecNoAppKakaoFriend); }

// Covers the six friend lists only. The player's own record in m_pMyFriendRank and the stage and
// Ext rankings stay.
void GameDataMgr::initFriendData() {
    initFriendRank();
    initFriendManage();
    initFriendSearch();
    initFriendRequest();
    initFriendKakao();
    initNoAppFriendKakao();
}

namespace {

// Exact, case-sensitive match; the first hit wins. strnlen limits the read to the array, so an id
// that fills szUserID without a terminating zero still compares correctly. Entries must not be
// null.
stKakaoFriendInfo* findByUserID(const std::vector<stKakaoFriendInfo*>& list, const std::string& userId) {
    for (stKakaoFriendInfo* info : list)
        if (userId == std::string(info->szUserID, strnlen(info->szUserID, sizeof info->szUserID)))
            return info;
    return nullptr;
}

}  // namespace

stKakaoFriendInfo* GameDataMgr::getFriendKakaoWithUserID(const std::string& userId) const {
    return findByUserID(m_vecKakaoFriend, userId);
}

stKakaoFriendInfo* GameDataMgr::getNoAppFriendKakaoWithUserID(const std::string& userId) const {
    return findByUserID(m_vecNoAppKakaoFriend, userId);
}

stMailData* GameDataMgr::getMailBoxStamina(int i) const { return at(m_vecMailStamina, i); }
void GameDataMgr::initMailBoxStamina() { clearOwned(m_vecMailStamina); }
stMailData* GameDataMgr::getMailBoxFriendshipPoint(int i) const { return at(m_vecMailFriendPoint, i); }
void GameDataMgr::initMailBoxFriendshipPoint() { clearOwned(m_vecMailFriendPoint); }
stMailData* GameDataMgr::getMailBoxCoupon(int i) const { return at(m_vecMailCoupon, i); }
void GameDataMgr::initMailBoxCoupon() { clearOwned(m_vecMailCoupon); }
stMailData* GameDataMgr::getMailBoxPresent(int i) const { return at(m_vecMailPresent, i); }
void GameDataMgr::initMailBoxPresent() { clearOwned(m_vecMailPresent); }

void GameDataMgr::initMailBoxData() {
    initMailBoxStamina();
    initMailBoxFriendshipPoint();
    initMailBoxCoupon();
    initMailBoxPresent();
}

// Searches by stage number, not by list position. Null means that no score is held for the stage,
// which getTotalGrade counts as zero stars.
stStageScore* GameDataMgr::getStageScoreData(int stage) const {
    if (stage <= 0) return nullptr;
    for (stStageScore* score : m_vecStageScore)
        if (score->nStage == stage) return score;
    return nullptr;
}

void GameDataMgr::initStageScore() { clearOwned(m_vecStageScore); }
stFriendRank* GameDataMgr::getDetailStageRankData(int i) const { return at(m_vecStageRank, i); }
void GameDataMgr::initDetailStageRankData() { clearOwned(m_vecStageRank); }
stFriendRank* GameDataMgr::getExt1RankData(int i) const { return at(m_vecExt1Rank, i); }
void GameDataMgr::initExt1RankData() { clearOwned(m_vecExt1Rank); }
stFriendRank* GameDataMgr::getExt1FriendData(int i) const { return at(m_vecExt1FriendRank, i); }

// The account id is the key in all four rankings, and null entries are skipped. The returned
// record still belongs to this object.
stFriendRank* GameDataMgr::getRankByAccountID(eRankList list, unsigned accountId) const {
    const std::vector<stFriendRank*>* entries = nullptr;
    switch (list) {
        case eRankList::Friend:
            entries = &m_vecFriendRank;
            break;
        case eRankList::Stage:
            entries = &m_vecStageRank;
            break;
        case eRankList::Ext1:
            entries = &m_vecExt1Rank;
            break;
        case eRankList::Ext1Friend:
            entries = &m_vecExt1FriendRank;
            break;
    }
    for (stFriendRank* entry : *entries)
        if (entry && entry->nAccountID == accountId) return entry;
    // The player's own friend record is held outside the vector, so the Friend list needs this
    // extra look; the other rankings have no such fallback.
    if (list == eRankList::Friend && m_pMyFriendRank && m_pMyFriendRank->nAccountID == accountId)
        return m_pMyFriendRank;
    return nullptr;
}

stExt2Rank* GameDataMgr::getExt2RankByAccountID(bool friends, unsigned accountId) const {
    // Both operands are members of the same type, so the conditional yields a reference and
    // neither vector is copied.
    for (stExt2Rank* entry : friends ? m_vecExt2FriendRank : m_vecExt2Rank)
        if (entry && entry->nAccountID == accountId) return entry;
    return nullptr;
}

// Passing null ends the visit: the flag drops and the held record goes back to a default one.
// Otherwise the record is copied, so the pointer itself is not kept.
void GameDataMgr::setvisitFriendData(const stFriendBasicInfo* friendInfo) {
    m_bVisitFriend = friendInfo != nullptr;
    m_VisitFriend = friendInfo ? *friendInfo : stFriendBasicInfo();
}
void GameDataMgr::initExt1FriendData() { clearOwned(m_vecExt1FriendRank); }

void GameDataMgr::initPVPEnemyTeamInfo() {
    delete m_pPVPEnemy;
    m_pPVPEnemy = nullptr;
}

// ---- Id lists ----

int GameDataMgr::getShopBuyCreature(int i) const { return idAt(m_vecEventHeroBuy, i, -1); }
int GameDataMgr::getShopBuyCash(int i) const { return idAt(m_vecEventCash, i, -1); }
int GameDataMgr::getFirstCharge(int i) const { return idAt(m_vecFirstCharge, i, -1); }
int GameDataMgr::getShopBuyGift(int i) const { return idAt(m_vecEventGift, i, -1); }
int GameDataMgr::getShopBuyStamina(int i) const { return idAt(m_vecEventKey, i, -1); }
int GameDataMgr::getShopBuyGold(int i) const { return idAt(m_vecEventGold, i, -1); }

void GameDataMgr::initShopData() {
    initShopBuyCreature();
    initShopBuyCash();
    initShopBuyGift();
    initShopBuyStamina();
    initShopBuyGold();
}

// Outside the list this gives 0, unlike the shop getters above, which give -1.
int GameDataMgr::getTeamColorDataWithIndex(int i) const { return idAt(m_vecPartyType, i, 0); }

// Keeps each account id once, so repeated sends to one friend don't lengthen the list.
void GameDataMgr::setCheckSendPresent(int accountId) {
    if (!contains(m_vecSentPresent, accountId)) m_vecSentPresent.push_back(accountId);
}

int GameDataMgr::getCheckSendPresent(int accountId) const {
    return contains(m_vecSentPresent, accountId) ? 1 : 0;
}

// ---- Battle items ----

void GameDataMgr::setStageItem(int id, int count) {
    // Replaces the count of a known item instead of adding to it: setting item 5 to 2 and then to
    // 7 leaves one entry with 7.
    for (stStageItem& item : m_vecStageItem) {
        if (item.nItemID == id) {
            item.nCount = count;
            return;
        }
    }
    m_vecStageItem.push_back({id, count});
}

// 0 stands both for an item that was never set and for one whose count is 0.
int GameDataMgr::getStageItemCount(int id) const {
    for (const stStageItem& item : m_vecStageItem)
        if (item.nItemID == id) return item.nCount;
    return 0;
}

// An id is listed once, so a refund pays its price once. The held flag is raised even for a
// repeated id; giveBackUseStageItem lowers it again.
void GameDataMgr::pushUseStageItem(int id) {
    if (!contains(m_vecUseStageItem, id)) m_vecUseStageItem.push_back(id);
    m_bUseStageItemHeld = true;
}

// Only takes the id off the list: nothing is refunded and the held flag stays as it was.
void GameDataMgr::removeUseStageItem(int id) {
    m_vecUseStageItem.erase(std::remove(m_vecUseStageItem.begin(), m_vecUseStageItem.end(), id),
                            m_vecUseStageItem.end());
}

// Writes at most 10 ids, so out needs room for 10. With 3 chosen items only out[0] to out[2] are
// written; the caller must preset the rest to recognise the end.
void GameDataMgr::getUseStageItem(int* out) const {
    if (out) std::copy_n(m_vecUseStageItem.begin(), std::min<size_t>(m_vecUseStageItem.size(), 10), out);
}

// Same single-entry rule as pushUseStageItem, but no held flag is kept for this list.
void GameDataMgr::pushInfStageItem(int id) {
    if (!contains(m_vecInfStageItem, id)) m_vecInfStageItem.push_back(id);
}

void GameDataMgr::getInfStageItem(int* out) const {
    if (out) std::copy_n(m_vecInfStageItem.begin(), std::min<size_t>(m_vecInfStageItem.size(), 10), out);
}

namespace {

// Adds the prices of the chosen items back to gold (price kind 1) or premium currency (kind 3) and
// shows both balances on the lobby's status bar when the lobby is running.
template <class Row>
void refund(GameDataMgr* game, const std::map<int, Row*>& store, const std::vector<int>& chosen) {
    // Sums are built in locals and written back once. With 1000 gold and 20 gem, an item of kind 1
    // at 300 and one of kind 3 at 5 give 1300 and 25.
    int gold = game->m_nGold;
    int gem = game->m_nGem;
    for (int id : chosen) {
        const Row* row = findInIntMap(store, id);
        // An id without a row in the price table is passed over, and a row of another price kind
        // changes neither balance.
        if (!row) continue;
        if (row->nPriceKind == 1)
            gold += row->nPrice;
        else if (row->nPriceKind == 3)
            gem += row->nPrice;
    }
    // The balances are stored before the lobby is looked up, so the refund counts even when no
    // status bar exists to show it.
    game->m_nGold = gold;
    game->m_nGem = gem;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        // The cast gives null when the tagged child is absent or is not a LobbyLayer, and the
        // display step is then skipped.
        if (auto* lobby = dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag))) {
            if (UITopStatus* status = lobby->getTopStatus()) {
                status->SetGold(static_cast<unsigned>(gold));
                status->SetGem(static_cast<unsigned>(gem));
            }
        }
    }
}

}  // namespace

// Pays back only while the items are held, then lowers the flag. The ids stay listed, so
// getUseStageItem still reports the choice; cancelUseStageItem drops them as well.
void GameDataMgr::giveBackUseStageItem() {
    if (isUseStageItemHeld()) refund(this, TableMgr::getInstance()->m_mapStore, m_vecUseStageItem);
    m_bUseStageItemHeld = false;
}

// The refund reads the chosen ids, so the list may be cleared only after it.
void GameDataMgr::cancelUseStageItem() {
    giveBackUseStageItem();
    m_vecUseStageItem.clear();
}

// No flag guards this refund: each call pays for all listed items, and the list stays filled.
void GameDataMgr::giveBackInfStageItem() {
    refund(this, TableMgr::getInstance()->m_mapInfiniteStore, m_vecInfStageItem);
}

void GameDataMgr::cancelInfStageItem() {
    refund(this, TableMgr::getInstance()->m_mapInfiniteStore, m_vecInfStageItem);
    m_vecInfStageItem.clear();
}

// ---- World-map friend markers ----

void GameDataMgr::setFriendWorldMapData() {
    m_vecFriendMapEntry.clear();
    // Adds up to three markers for one stage, in the order of m_vecFriendRank, so that list's
    // order decides which friends are shown. Both friend lists must be filled beforehand.
    auto markStage = [this](int stage) {
        int shown = 0;
        for (const stFriendRank* rank : m_vecFriendRank) {
            if (shown == 3) break;
            // The player is left out. The account id is signed here and unsigned in the records,
            // hence the cast.
            if (rank->nStage != stage || rank->nAccountID == static_cast<unsigned>(m_nAccountID)) continue;
            const stKakaoFriendInfo* kakao = getFriendKakaoWithUserID(
                std::string(rank->szUserID, strnlen(rank->szUserID, sizeof rank->szUserID)));
            // Without a matching messenger record there is no picture address. Such a friend
            // doesn't use up a place: if the second of five has none, the first, third and fourth
            // are shown.
            if (!kakao) continue;
            stFriendMapEntry entry;
            entry.nStage = stage;
            copyText(entry.szProfileURL, kakao->strProfileURL.c_str());
            m_vecFriendMapEntry.push_back(entry);
            ++shown;
        }
    };
    // Going stage by stage keeps the entries of one stage next to each other, which
    // getFriendWorldMapData relies on. Stages outside these two ranges get no markers.
    for (int stage = 1; stage <= 120; ++stage) markStage(stage);
    for (int stage = 1001; stage <= 1121; ++stage) markStage(stage);
}

// n counts from 1. The returned text lies inside the entry list, so it is valid only until
// setFriendWorldMapData rebuilds that list.
const char* GameDataMgr::getFriendWorldMapData(int stage, int n) const {
    if (n < 1) return nullptr;
    int seen = 0;
    bool inStage = false;
    for (const stFriendMapEntry& entry : m_vecFriendMapEntry) {
        if (entry.nStage != stage) {
            // Entries of a stage are adjacent, so the first foreign one after them ends the
            // search. With stages 3, 3, 5, asking for the third marker of stage 3 stops at the 5
            // and gives null.
            if (inStage) break;
            continue;
        }
        inStage = true;
        if (++seen == n) return entry.szProfileURL;
    }
    return nullptr;
}

// ---- Quests ----

namespace {

// Categories index the quest arrays directly, without subtracting 1, so this check must come
// before each access with a caller's number.
bool validCategory(int category) { return category >= 1 && category <= 4; }

// Claimable first, then open, then claimed; by id within a group.
int questGroup(const stQuestInfo& q) {
    return q.nComplete == 1 || q.nComplete == 2 ? 0 : q.nComplete == 3 ? 2 : 1;
}

// For example, quest 12 open, quest 7 with nComplete 3 and quest 9 with nComplete 2 end up as 9,
// 12, 7.
void sortQuests(std::vector<stQuestInfo>& list) {
    std::stable_sort(list.begin(), list.end(), [](const stQuestInfo& a, const stQuestInfo& b) {
        const int ga = questGroup(a), gb = questGroup(b);
        if (ga != gb) return ga < gb;
        return a.nQuestID < b.nQuestID;
    });
}

}  // namespace

// The first record for an id wins; a later one is dropped, not merged. New quests are appended
// unsorted, so sortAllQuestData belongs after loading.
void GameDataMgr::setQuestData(int category, const stQuestInfo& quest) {
    if (!validCategory(category)) return;
    auto& list = m_vecQuest[category];
    for (const stQuestInfo& held : list)
        if (held.nQuestID == quest.nQuestID) return;
    list.push_back(quest);
}

// Returns a copy, so editing it doesn't change the held quest. A bad category or index gives a
// default record.
stQuestInfo GameDataMgr::getQuestData(int category, int index) const {
    if (!validCategory(category)) return {};
    const auto& list = m_vecQuest[category];
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : stQuestInfo{};
}

int GameDataMgr::getQuestDataSize(int category) const {
    return validCategory(category) ? static_cast<int>(m_vecQuest[category].size()) : 0;
}

// Swaps in a quest for the held one of the same nQuestLine, which may have a different id. The
// table supplies the line, because the quest record is looked up there by id.
void GameDataMgr::changeQuestData(int category, const stQuestInfo& quest) {
    if (!validCategory(category)) return;
    const auto& quests = TableMgr::getInstance()->m_mapQuest;
    auto& list = m_vecQuest[category];
    if (const TB_QUEST* row = findInIntMap(quests, quest.nQuestID)) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            const TB_QUEST* heldRow = findInIntMap(quests, it->nQuestID);
            if (heldRow && heldRow->nQuestLine == row->nQuestLine) {
                // Erasing and appending invalidate the iterator, so the function must return
                // before the loop advances. Sorting then moves the new quest from the end to its
                // place.
                list.erase(it);
                list.push_back(quest);
                sortQuests(list);
                return;
            }
        }
    }
    // Reached when the quest has no table row or no held quest shares its line. It stays at the
    // end until the next sort.
    list.push_back(quest);
}

// Clears the live lists but not the backup, so backupQuestData can run first, then this and a
// reload, and checkQuestData can still compare.
void GameDataMgr::initQuestData() {
    for (auto& list : m_vecQuest) list.clear();
}

void GameDataMgr::sortAllQuestData() {
    for (int category = 1; category <= 4; ++category) sortQuests(m_vecQuest[category]);
}

void GameDataMgr::backupQuestData() {
    for (int category = 1; category <= 4; ++category) m_vecQuestBackup[category] = m_vecQuest[category];
}

// Compares the live quests with the copy made by backupQuestData, then puts the progressed quest
// closest to its goal into m_UpdateQuest. The backup is used up by this.
void GameDataMgr::checkQuestData() {
    std::vector<stQuestInfo> progressed;
    for (int category = 1; category <= 4; ++category) {
        auto& backup = m_vecQuestBackup[category];
        for (const stQuestInfo& quest : m_vecQuest[category]) {
            auto it = std::find_if(backup.begin(), backup.end(),
                                   [&](const stQuestInfo& old) { return old.nQuestID == quest.nQuestID; });
            // A quest that was not in the backup is new, and its value doesn't count as progress.
            if (it == backup.end()) continue;
            if (it->nCurrentValue < quest.nCurrentValue) progressed.push_back(quest);
            // Must follow the comparison, since it invalidates the iterator. A matched entry is
            // not needed again, and later searches get shorter.
            backup.erase(it);
        }
    }
    // A second call without a fresh backup therefore finds no progress and sets m_UpdateQuest to a
    // default record.
    for (auto& backup : m_vecQuestBackup) backup.clear();

    stQuestInfo picked;
    float best = 0.f;
    bool found = false;
    for (const stQuestInfo& quest : progressed) {
        // A quest without a goal has no ratio to compare.
        if (quest.nCurrentValue == 0 || quest.nCurrentValue == quest.nMaxValue || quest.nMaxValue == 0)
            continue;
        // The cast comes before the multiplication, so large values don't overflow an int and
        // fractions survive. 3 of 10 gives 30 and 4 of 5 gives 80, so the latter is picked; 5 of 5
        // was skipped as finished.
        const float ratio =
            static_cast<float>(quest.nCurrentValue) * 100 / static_cast<float>(quest.nMaxValue);
        // The strict comparison keeps the earlier quest on a tie, so lower categories win.
        if (!found || ratio > best) {
            picked = quest;
            best = ratio;
            found = true;
        }
    }
    m_UpdateQuest = picked;
}

// Id 0 counts as no quest: a pending effect is then left alone. Otherwise a new quest replaces one
// that hasn't been popped yet.
void GameDataMgr::setEffectQuestData(const stQuestInfo& quest) {
    if (quest.nQuestID == 0) return;
    m_EffectQuest = quest;
    m_bQuestEffect = true;
}

// Only the flag is lowered. The record stays, so a second call returns the same quest again; the
// flag tells whether one is pending.
stQuestInfo GameDataMgr::popEffectQuestData() {
    m_bQuestEffect = false;
    return m_EffectQuest;
}

int GameDataMgr::isNewQuestCateGory(int category) const {
    for (const stQuestInfo& quest : m_vecNewQuest)
        if (quest.nCategory == category) return 1;
    return 0;
}

// ---- Attendance, packages, gift cards, draws ----

int GameDataMgr::getAttendanceData(int key, int day) const {
    // Days count from 1 and the array from 0, so day 28 reads slot 27. A result of 0 can also mean
    // that the key is absent.
    if (day < 1 || day > 28) return 0;
    for (const stAttendanceInfo& info : m_vecAttendance[day - 1])
        if (info.nKey == key) return info.nValue;
    return 0;
}

void GameDataMgr::setPackageImage(const std::string& file, int index, bool enabled) {
    m_vecPackageImage.push_back({index, file, enabled});
}

std::string GameDataMgr::getPackageImage(int index) const {
    // The first entry with this index decides. If it is disabled the result is empty, even when a
    // later entry with the same index is enabled.
    for (const stPackageURLImage& image : m_vecPackageImage)
        if (image.nIndex == index) return image.bEnable ? image.strFile : std::string();
    return {};
}

BarcodeInfo GameDataMgr::getGiftCardBarcodeInfo(int i) const {
    return i >= 0 && i < static_cast<int>(m_vecBarcode.size()) ? m_vecBarcode[i] : BarcodeInfo{};
}

void GameDataMgr::setGroupGotcha(const int* ids, int type) {
    // A non-null ids must point to at least 11 values; null sets all slots to 0.
    for (int i = 0; i < 11; ++i) m_nGroupDraw[i] = ids ? ids[i] : 0;
    m_nGroupDrawType = type;
}

// ---- Sorts ----

namespace {

// The player's own record first, the others by rank ascending.
template <class Rank>
void sortOwnFirst(std::vector<Rank*>& list, int accountId) {
    const unsigned own = static_cast<unsigned>(accountId);
    // Records at ranks 1, 2 and 3, with the player at 3, come out as 3, 1, 2. Entries are
    // dereferenced unchecked, so the list must hold no null, though the lookups by account id
    // tolerate it.
    std::stable_sort(list.begin(), list.end(), [own](const Rank* a, const Rank* b) {
        const bool ao = a->nAccountID == own, bo = b->nAccountID == own;
        if (ao != bo) return ao;
        // Two own records count as equal. Answering true both ways would break the ordering that
        // the sort requires.
        if (ao) return false;
        return a->nRank < b->nRank;
    });
}

}  // namespace

void GameDataMgr::sortExt1FriendRank() { sortOwnFirst(m_vecExt1FriendRank, m_nAccountID); }

void GameDataMgr::sortExt2FriendRank() { sortOwnFirst(m_vecExt2FriendRank, m_nAccountID); }

// Ascending by nNo; banners with equal numbers keep the order in which they were added.
void GameDataMgr::sortIntroWebViewData() {
    std::stable_sort(m_vecIntroBanner.begin(), m_vecIntroBanner.end(),
                     [](const stIntroXmlData* a, const stIntroXmlData* b) { return a->nNo < b->nNo; });
}

void GameDataMgr::sortEndBannerData() {
    std::stable_sort(m_vecEndBanner.begin(), m_vecEndBanner.end(),
                     [](const stEndXmlData* a, const stEndXmlData* b) { return a->nNo < b->nNo; });
}

// ---- Stars ----

int GameDataMgr::getTotalGrade(int first, int count) const {
    if (count <= 0) return 0;  // no stages, no stars
    int stars = 0;
    // A stage without a score adds no stars but still counts toward the maximum below.
    for (int stage = first; stage < first + count; ++stage)
        if (const stStageScore* score = getStageScoreData(stage)) stars += score->nGrade;
    const double s = stars;
    const double m = 3.0 * count;
    // For 10 stages the maximum is 30, with steps at 30, 18 and 9: 20 stars give 2, 10 give 1 and
    // 8 give 0. The highest step must be tested first, since a full score passes all three tests.
    if (s >= m) return 3;
    if (s >= 0.6 * m) return 2;
    if (s >= 0.3 * m) return 1;
    return 0;
}
