/*
 * Finds which TB_PARTY rows a party of five heroes fulfils, spreading the work over frames.
 * setCalcPartyData stores the hero ids, calcPartyTeamColor tallies the heroes and starts the walk,
 * and calcScheduler tests the keys with isMet until the last one, then sets m_bDone. The ids go
 * back to -1 at the end, so they must be set again before each evaluation of chosen heroes.
 */
#include "heroes/TeamColorMgr.h"

#include <climits>

#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Lifetime.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

// Table values become indexes only inside their arrays.
template <int N>
void countIn(int (&counts)[N], int value) {
    if (value >= 0 && value < N) ++counts[value];
}

}  // namespace

TeamColorMgr* TeamColorMgr::getInstance() {
    static TeamColorMgr* instance = nullptr;
    return engine::lifetime::singleRef(instance, [] {
        auto* m = new TeamColorMgr();
        m->init();
        return m;  // kept by its creation reference until a reset
    });
}

void TeamColorMgr::setCalcPartyData(int id1, int id2, int id3, int id4, int id5) {
    const int ids[5] = {id1, id2, id3, id4, id5};
    for (int i = 0; i < 5; ++i) m_nInput[i] = ids[i];
}

void TeamColorMgr::calcPartyTeamColor() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tables = TableMgr::getInstance();
    m_bDone = false;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // One overlay count per evaluation, however often it is restarted before it ends.
    if (!m_bHoldsOverlay) {
        LoadingMgr* loading = LoadingMgr::getInstance();
        const int before = loading->getRefCount();
        loading->ShowLoading(0.f, scene);
        m_bHoldsOverlay = loading->getRefCount() > before;
    }
    gd->initTeamColorData();
    for (int& c : m_nType) c = 0;
    for (int& c : m_nCardKind) c = 0;
    for (int& c : m_nGrade) c = 0;
    for (int& c : m_nClass) c = 0;
    for (int i = 0; i < 5; ++i) {
        // The first id alone decides the source: when it is negative all five slots come from the
        // current party, otherwise each id is looked up in the inventory. A slot without a hero or
        // a table row adds to no tally.
        const stInvenCharacterInfo* hero = m_nInput[0] < 0
                                               ? gd->getMyTeamPartyInfo(i)
                                               : gd->getCreatureDataInventorybySequenceID(m_nInput[i]);
        const TB_CREATURE* row = hero ? findInIntMap(tables->m_mapCreature, hero->nTableID) : nullptr;
        if (!row) continue;
        countIn(m_nType, row->nBookCategory);
        countIn(m_nCardKind, row->nCardKind);
        countIn(m_nGrade, row->nGrade);
        countIn(m_nClass, row->nClass);
    }
    m_nCurKey = kFirstKey;
    // The key range is as long as the table has rows: 120 rows give keys 1000 to 1119, walked in
    // three frames of 50, 50 and 20.
    m_nEndKey = kFirstKey + static_cast<int>(tables->m_mapParty.size());
    m_nBestKey = 0;
    m_nBestValue = INT_MIN;
    if (scene && getParent() != scene) {
        // The creation reference keeps the object alive between the two parents.
        removeFromParentAndCleanup(false);
        scene->addChild(this);
    }
    unschedule(schedule_selector(TeamColorMgr::calcScheduler));
    schedule(schedule_selector(TeamColorMgr::calcScheduler));
}

// nValue holds five groups of four: type, card kind, grade, class. Each non-zero value asks for
// one hero, so type 2 in three groups needs m_nType[2] to be at least 3.
bool TeamColorMgr::isMet(const TB_PARTY& row) const {
    int type[4] = {}, kind[4] = {}, grade[11] = {}, cls[11] = {};
    for (int e = 0; e < 5; ++e) {
        const int* v = &row.nValue[e * 4];
        if (v[0]) countIn(type, v[0]);
        if (v[1]) countIn(kind, v[1]);
        if (v[2]) countIn(grade, v[2]);
        if (v[3]) countIn(cls, v[3]);
    }
    for (int i = 1; i <= 3; ++i)
        if (m_nType[i] < type[i] || m_nCardKind[i] < kind[i]) return false;
    for (int i = 1; i <= 10; ++i)
        if (m_nGrade[i] < grade[i] || m_nClass[i] < cls[i]) return false;
    return true;
}

void TeamColorMgr::calcScheduler(float) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const auto& rows = TableMgr::getInstance()->m_mapParty;
    for (int n = 0; n < kKeysPerFrame && m_nCurKey < m_nEndKey; ++n, ++m_nCurKey) {
        const TB_PARTY* row = findInIntMap(rows, m_nCurKey);
        if (!row || !isMet(*row)) continue;
        gd->setTeamColorData(m_nCurKey);
        // The priority is the row's first integer (column 2).
        if (row->nUnknown2 > m_nBestValue) {
            // The test is strictly greater, so among rows of equal priority the lowest key stays
            // the best.
            m_nBestValue = row->nUnknown2;
            m_nBestKey = m_nCurKey;
        }
    }
    if (m_nCurKey < m_nEndKey) return;
    unschedule(schedule_selector(TeamColorMgr::calcScheduler));
    for (int& id : m_nInput) id = -1;
    if (m_bHoldsOverlay) LoadingMgr::getInstance()->HideLoading();
    m_bHoldsOverlay = false;
    m_bDone = true;
}
