// Game-state records that the table loading fills: the collection book, the combo-mission pool
// and the attendance rewards.

#include <algorithm>

#include "core/GameDataMgr.h"
#include "core/TableRecords.h"

// Card kind 2 is decided first and has just group 1, so its other groups are dropped. Otherwise
// category 1 picks the monster lists (groups 1 to 12) and any other non-zero category the hero
// lists (1 to 9): category 1, group 12 lands in m_vecCollectMonster[11], while category 2, group
// 10 leaves list null.
void GameDataMgr::initPushCollectionCreature(const TB_CREATURE* row) {
    if (!row || row->nBookGroup <= 0 || row->nBookCategory == 0) return;
    const int group = row->nBookGroup;
    std::vector<CollectionInfo*>* list = nullptr;
    if (row->nCardKind == 2) {
        if (group == 1) list = &m_vecCollectKelvor;
    } else if (row->nBookCategory == 1) {
        if (group <= 12) list = &m_vecCollectMonster[group - 1];
    } else if (group <= 9) {
        list = &m_vecCollectHero[group - 1];
    }
    if (!list) return;
    auto* info = new CollectionInfo;
    info->nTableID = row->nID;
    list->push_back(info);
}

void GameDataMgr::initCollectData() {
    // The lists own their entries through raw pointers, so each is deleted before clear();
    // pointers kept from an earlier fill dangle afterwards.
    auto drop = [](std::vector<CollectionInfo*>& list) {
        for (CollectionInfo* info : list) delete info;
        list.clear();
    };
    drop(m_vecCollectKelvor);
    for (auto& list : m_vecCollectHero) drop(list);
    for (auto& list : m_vecCollectMonster) drop(list);
}

void GameDataMgr::pushMissionInfo(int type, const stMissionInfo& info) {
    if (type >= 0 && type < 5) m_vecMissionPool[type].push_back(info);
}

void GameDataMgr::initMissionPool() {
    for (auto& pool : m_vecMissionPool) pool.clear();
}

void GameDataMgr::pushAttendanceData(const TB_ATTENDANCE* row) {
    // Days count from 1 and the array from 0, so day 28 fills index 27.
    if (!row || row->nDay < 1 || row->nDay > 28) return;
    m_vecAttendance[row->nDay - 1].push_back({row->nGroup, row->nGift});
}

void GameDataMgr::initAttendanceData() {
    for (auto& day : m_vecAttendance) day.clear();
}

// Rewards with equal keys stay in the order they were pushed.
void GameDataMgr::sortAttendanceData() {
    for (auto& day : m_vecAttendance)
        std::stable_sort(day.begin(), day.end(),
                  [](const stAttendanceInfo& a, const stAttendanceInfo& b) { return a.nKey < b.nKey; });
}
