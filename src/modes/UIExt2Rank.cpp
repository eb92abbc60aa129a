/*
 * Feeds the shared UIEventRank screen with the PvP data: the traits forward each question to the
 * GameDataMgr singleton, where a friends flag chooses between the friend ranking and the overall
 * one.
 */
#include "modes/UIExt2Rank.h"

#include "core/GameDataMgr.h"

int Ext2RankTraits::keys() { return GameDataMgr::getInstance()->m_nExt2Key; }
int Ext2RankTraits::refillSeconds() { return GameDataMgr::getInstance()->m_nExt2RefillTime; }

const stExt2Rank* Ext2RankTraits::record(bool friends, int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    return friends ? gd->getExt2FriendRank(i) : gd->getExt2Rank(i);
}

// Chooses by the same flag as record, so the count and the entries describe the same list.
int Ext2RankTraits::size(bool friends) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    return friends ? gd->getExt2FriendRankSize() : gd->getExt2RankSize();
}

const stExt2Rank* Ext2RankTraits::byAccount(bool friends, unsigned accountId) {
    return GameDataMgr::getInstance()->getExt2RankByAccountID(friends, accountId);
}

int Ext2RankTraits::rowScore(const stExt2Rank& r) { return r.nScore; }

UIExt2Rank* UIExt2Rank::create() {
    auto* screen = new UIExt2Rank();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}
