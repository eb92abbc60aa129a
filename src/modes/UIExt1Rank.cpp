/*
 * Feeds the shared ranking screen with the tower's data: the traits read the GameDataMgr singleton
 * afresh on each call and keep nothing themselves. The `friends` flag has to pick the same list in
 * `record`, `size` and `byAccount`, because a row built by index is looked up again by account id
 * when tapped.
 */
#include "modes/UIExt1Rank.h"

#include "core/GameDataMgr.h"

int Ext1RankTraits::keys() { return GameDataMgr::getInstance()->m_nExt1Key; }
int Ext1RankTraits::refillSeconds() { return GameDataMgr::getInstance()->m_nExt1RefillTime; }

const stFriendRank* Ext1RankTraits::record(bool friends, int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    return friends ? gd->getExt1FriendData(i) : gd->getExt1RankData(i);
}

int Ext1RankTraits::size(bool friends) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    return friends ? gd->getExt1FriendDataSize() : gd->getExt1RankDataSize();
}

const stFriendRank* Ext1RankTraits::byAccount(bool friends, unsigned accountId) {
    return GameDataMgr::getInstance()->getRankByAccountID(
        friends ? GameDataMgr::eRankList::Ext1Friend : GameDataMgr::eRankList::Ext1, accountId);
}

int Ext1RankTraits::rowScore(const stFriendRank& r) { return r.nHighScore; }

UIExt1Rank* UIExt1Rank::create() {
    auto* screen = new UIExt1Rank();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}
