// The game state core: construction, the store of coded table texts and the core accessors.

#include "core/GameDataMgr.h"

#include "core/GameDataMgrLists.h"
#include "core/IBattleLayer.h"
#include "core/TableMgr.h"
#include "engine/Lifetime.h"

GameDataMgr* GameDataMgr::getInstance() {
    static GameDataMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new GameDataMgr(); });
}

GameDataMgr::~GameDataMgr() {
    using gamelists::clearOwned;
    // The battle's units first: they report to the summaries as they go.
    releaseCreatureData();
    clearReleaseCreaturePool();
    initCollectData();
    m_vecItemUpgrade.clear();  // entries of the item inventory
    clearOwned(m_vecHeroInven);
    clearOwned(m_vecItemInven);
    clearOwned(m_vecSummary);
    clearOwned(m_vecIntroBanner);
    clearOwned(m_vecEndBanner);
    clearOwned(m_vecFriendRank);
    clearOwned(m_vecFriend);
    clearOwned(m_vecFriendSearch);
    clearOwned(m_vecFriendRequest);
    clearOwned(m_vecKakaoFriend);
    clearOwned(m_vecNoAppKakaoFriend);
    clearOwned(m_vecMailStamina);
    clearOwned(m_vecMailFriendPoint);
    clearOwned(m_vecMailCoupon);
    clearOwned(m_vecMailPresent);
    clearOwned(m_vecStageScore);
    clearOwned(m_vecStageRank);
    clearOwned(m_vecExt1Rank);
    clearOwned(m_vecExt1FriendRank);
    clearOwned(m_vecExt2Rank);
    clearOwned(m_vecExt2FriendRank);
    delete m_pReward;
    delete m_pMyFriendRank;
    delete m_pMyExt2Rank;
    delete m_pPVPEnemy;
    if (m_pHelperInfo != m_pChangedHero) delete m_pHelperInfo;
    delete m_pChangedHero;
}

GameDataMgr::GameDataMgr() {
    // Start values are the members' initialisers; then the stored settings, then the book from
    // whatever creature rows are loaded already (none at launch; the creature loader fills it).
    readStoredSettings();
    for (const auto& [key, row] : TableMgr::getInstance()->m_mapCreature) initPushCollectionCreature(row);
}

void GameDataMgr::setEncodedTableData(const std::string& name, std::string data) {
    m_mapEncodedTable.try_emplace(name, std::move(data));
}

const char* GameDataMgr::getEncodedTableData(const std::string& name) const {
    const std::string* text = findEncodedTableData(name);
    return text ? text->c_str() : nullptr;
}

const std::string* GameDataMgr::findEncodedTableData(const std::string& name) const {
    auto it = m_mapEncodedTable.find(name);
    return it == m_mapEncodedTable.end() ? nullptr : &it->second;
}

void GameDataMgr::initEncodedTableData() { m_mapEncodedTable.clear(); }

void GameDataMgr::setSoulStone(int kind, int count) {
    if (kind >= 0 && kind < 5) m_nSoulStone[kind] = count;
}

int GameDataMgr::getSoulStone(int kind) const { return kind >= 0 && kind < 5 ? m_nSoulStone[kind] : 0; }

ViewBattleboard* GameDataMgr::getRefViewBattleboard() const {
    if (!m_pGameMainLayer) return nullptr;
    // Mode 2 is the PvP scene, 0 and 1 the stage battle scene; the soul dungeon (3) has no view to
    // give here and nothing asks it for one.
    if (m_nGameMode == 2 || m_nGameMode == 0 || m_nGameMode == 1)
        return m_pGameMainLayer->getRefBattleBoard();
    return nullptr;
}
