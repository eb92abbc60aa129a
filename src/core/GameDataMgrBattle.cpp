// Battle records of the game state: the board snapshot and gem queues, the occupancy grid, the
// units and their summaries, counters, stage steps, score, combo missions and rewards.

#include <algorithm>
#include <cstring>

#include "battle/puzzle/CalcLaneGemBoard.h"
#include "core/Bounded.h"
#include "core/GameDataMgr.h"
#include "core/GameDataMgrLists.h"
#include "core/ICreature.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"

using namespace gamelists;

namespace {

// Team 1 is index 0; every other team value is the other side.
int side(int team) { return team == 1 ? 0 : 1; }

// Takes the front element out and returns it by value. An empty queue yields T{}, which is 0 for
// the id queues and an empty string for the skill messages, so a caller who must tell that from a
// stored value has to check the size first.
template <class T>
T popFront(std::deque<T>& queue) {
    if (queue.empty()) return T{};
    T front = queue.front();
    queue.pop_front();
    return front;
}

}  // namespace

// ---- Board and grid ----

void GameDataMgr::getGemBoard(stGemBoard (*out)[7]) const {
    // The pointer type carries the row width of 7 but not the number of rows, so the caller must
    // provide room for 5 of them; only a null pointer is caught.
    if (!out) return;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) out[r][c] = m_GemBoard[r][c];
}

void GameDataMgr::setGemBoard(const stGemBoard (*in)[7]) {
    if (!in) return;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) m_GemBoard[r][c] = in[r][c];
}

void GameDataMgr::initBattleBoard() {
    for (auto& column : m_nBattleBoard) std::fill(std::begin(column), std::end(column), 0);
}

int GameDataMgr::getBattleBoard(int col, int row) const {
    // The column comes first, 0 to 11, then the row, 0 to 5. Outside the grid the answer is -1,
    // which keeps it apart from 0, the value of a free cell.
    if (col < 0 || col >= 12 || row < 0 || row >= 6) return -1;
    return m_nBattleBoard[col][row];
}

// The result tells what happened: 0 for a cell outside the grid, 1 for a taken cell left alone, 2
// for a free cell filled, 3 for a forced write. With the cell holding 7, writing 9 returns 1 and
// keeps the 7; with force it returns 3 and the cell becomes 9.
int GameDataMgr::setBattleBoard(int col, int row, int value, bool force) {
    if (col < 0 || col >= 12 || row < 0 || row >= 6) return 0;
    int& cell = m_nBattleBoard[col][row];
    // Tested before the occupancy check, so a forced write also replaces a taken cell, and with
    // value 0 it frees that single cell.
    if (force) {
        cell = value;
        return 3;
    }
    if (cell != 0) return 1;
    cell = value;
    return 2;
}

bool GameDataMgr::reduceBoomCount() { return CalcLaneGemBoard::getInstance()->fireBoom(); }

void GameDataMgr::getfinishPuzzleIndex(int* row, int* col) const {
    if (row) *row = m_nFinishRow;
    if (col) *col = m_nFinishCol;
}

// ---- Gem queues ----

stBrokenGem GameDataMgr::popBrokenGem() {
    // popFront would answer an empty queue with a plain stBrokenGem{}, so the empty case is
    // handled first to give nType its masked form.
    if (m_queBrokenGem.empty()) {
        stBrokenGem none;
        none.nType = Common::getPuzzleType(0);  // an empty cell, masked like every stored type
        return none;
    }
    return popFront(m_queBrokenGem);
}

stBrokenGem GameDataMgr::frontBrokenGem() const {
    return m_queBrokenGem.empty() ? stBrokenGem{} : m_queBrokenGem.front();
}

stMovedGem GameDataMgr::popMovedGem() { return popFront(m_queMovedGem); }

stNewGem GameDataMgr::popNewGem() { return popFront(m_queNewGem); }

// The change goes to two places: popChangeGem consumes the queue, while the log keeps its entry
// after that. initGameDataMgr clears both.
void GameDataMgr::pushChangeGem(const stChangeGem& gem) {
    m_queChangeGem.push_back(gem);
    m_vecChangeGemLog.push_back(gem);
}

stChangeGem GameDataMgr::popChangeGem() { return popFront(m_queChangeGem); }

// ---- Units ----

void GameDataMgr::setCreatureData(ICreature* creature) {
    if (!creature) return;
    // The stamp is raised wherever this file changes m_vecCreature, so a value remembered from
    // earlier shows that the list may be different now. A new method that edits the list must
    // raise it too.
    ++BattleStamps::roster;
    m_vecCreature.push_back(creature);
    // The set mirrors the list: an insertion here needs the matching erase in removeCreatureData
    // or the clear in releaseCreatureData.
    m_setListedCreature.insert(creature);
    // The list holds its own reference on the sprite. It is given back in removeCreatureData when
    // the unit leaves without being pooled, or in destroyUnit when the unit is freed. Another way
    // out of the list would have to release it as well.
    if (stCreature* record = creature->getStCreature(); record && record->pSprite) record->pSprite->retain();
}

ICreature* GameDataMgr::getCreatureData(int index) const { return at(m_vecCreature, index); }

ICreature* GameDataMgr::getCreatureDataWithSequenceID(int seq) const {
    for (ICreature* creature : m_vecCreature) {
        const stCreature* record = creature->getStCreature();
        if (record && record->nSequenceID == seq) return creature;
    }
    return nullptr;
}

// Cuts the ties to the unit before it leaves: units in the list stop targeting it, its summary
// goes, then its list entry. With toPool the unit waits for clearReleaseCreaturePool to free it;
// without it, the object is not deleted here and stays with the caller.
void GameDataMgr::removeCreatureData(ICreature* creature, bool toPool) {
    if (!creature) return;
    for (ICreature* other : m_vecCreature)
        if (stCreature* record = other->getStCreature(); record && record->pTarget == creature)
            record->pTarget = nullptr;
    removeSummaryStruct(creature);
    // A fallen unit (state 13) that leaves the field no longer counts as dead: a revive would find
    // nobody.
    const bool listed = eraseFirst(m_vecCreature, creature);
    ++BattleStamps::roster;
    // Erasing through the iterator takes out a single entry, in step with eraseFirst on the list.
    // Erasing end() would be undefined, so this relies on the set holding each unit that the list
    // holds.
    if (listed) m_setListedCreature.erase(m_setListedCreature.find(creature));
    if (listed)
        if (const stCreature* record = creature->getStCreature(); record && record->nState == 13)
            decreaseDeathCreatureInfo(record->nTeam);
    if (toPool) {
        pushReleaseCreaturePool(creature);
    } else if (stCreature* record = creature->getStCreature(); listed && record && record->pSprite) {
        // The list's own reference on the sprite goes with the unit; a pooled unit keeps it until freed.
        record->pSprite->release();
    }
}

namespace {

// Takes the unit off the screen and frees it; summaries forget it first.
void destroyUnit(ICreature* creature, std::vector<stSummary*>& summaries) {
    // The summary entry stays and keeps its numbers; only the pointer is cleared. Left in place it
    // would dangle, and since setSummary compares these pointers, a new unit at the same address
    // could pick up the old entry.
    for (stSummary* summary : summaries)
        if (summary->pCreature == creature) summary->pCreature = nullptr;
    // Drop the reference the battle list took in setCreatureData; the unit lets go of its own.
    if (stCreature* record = creature->getStCreature(); record && record->pSprite) record->pSprite->release();
    // Comes after the sprite release above, because the sprite is reached through the record that
    // this call removes.
    creature->removeStCreature();
    delete creature;
}

}  // namespace

void GameDataMgr::releaseCreatureData() {
    std::vector<ICreature*> units;
    // The list is swapped into a local first, so m_vecCreature is already empty while the units
    // are destroyed, and code reached from their teardown cannot find a freed neighbour in it.
    units.swap(m_vecCreature);
    ++BattleStamps::roster;
    m_setListedCreature.clear();
    for (ICreature* creature : units) destroyUnit(creature, m_vecSummary);
}

void GameDataMgr::pushReleaseCreaturePool(ICreature* creature) {
    // Pooled twice, a unit would be freed twice.
    if (!creature ||
        std::find(m_vecReleasePool.begin(), m_vecReleasePool.end(), creature) != m_vecReleasePool.end())
        return;
    m_vecReleasePool.push_back(creature);
    // A unit in the pool is still a live object, so its sprite's actions are stopped at once and
    // do not run on until clearReleaseCreaturePool frees it.
    if (stCreature* record = creature->getStCreature(); record && record->pSprite)
        record->pSprite->stopAllActions();
    creature->removeAdditionalStatus(true);
    creature->removeDotSkill(true);
    creature->initSubState(true);
}

void GameDataMgr::clearReleaseCreaturePool() {
    std::vector<ICreature*> units;
    units.swap(m_vecReleasePool);
    for (ICreature* creature : units) destroyUnit(creature, m_vecSummary);
}

// ---- Summaries ----

void GameDataMgr::initSummary() {
    clearOwned(m_vecSummary);
    // Entry 0 has no unit and collects the totals of team 1. It has to exist before
    // addSummaryStruct is called: the searches for a unit start at index 1 and would miss a unit
    // stored at 0.
    m_vecSummary.push_back(new stSummary());
}

void GameDataMgr::addSummaryStruct(ICreature* creature) {
    auto* summary = new stSummary();
    summary->pCreature = creature;
    m_vecSummary.push_back(summary);
}

// Adds the delta to the unit's own entry and, for team 1, to the totals in entry 0 as well. A
// delta of 120 damage for a team 1 unit raises nDamage by 120 in both. A unit without an entry
// changes nothing, not even the totals.
void GameDataMgr::setSummary(ICreature* creature, const stSummary& delta) {
    if (!creature) return;
    // A unit has one entry (made with it, cleared when it is freed), and the battle's tick asks
    // for the units in their order, which is the entries' order: the entry after the last one
    // found is tried first.
    size_t i = m_nSummaryHint;
    // The hint is only a guess and may lie past the end or on another unit, for example after
    // removeSummaryStruct, so its range and its unit are both checked before use. If either fails,
    // the search starts over from index 1.
    if (i >= m_vecSummary.size() || m_vecSummary[i]->pCreature != creature)
        for (i = 1; i < m_vecSummary.size() && m_vecSummary[i]->pCreature != creature; ++i) {
        }
    if (i < m_vecSummary.size()) {
        m_nSummaryHint = i + 1;
        addSummaryData(m_vecSummary[i], &delta);
        const stCreature* record = creature->getStCreature();
        if (record && record->nTeam == 1 && !m_vecSummary.empty()) addSummaryData(m_vecSummary[0], &delta);
        return;
    }
}

void GameDataMgr::addSummaryData(stSummary* to, const stSummary* from) {
    if (!to || !from) return;
    to->nDamage += from->nDamage;
    to->nDamaged += from->nDamaged;
    to->nHealed += from->nHealed;
    to->nHeal += from->nHeal;
    to->fLiveTime += from->fLiveTime;
}

stSummary* GameDataMgr::getSummary(int index) const { return at(m_vecSummary, index); }

void GameDataMgr::removeSummaryStruct(ICreature* creature) {
    // Entry 0 (the team totals) has no unit and is never removed.
    if (!creature) return;
    for (size_t i = 1; i < m_vecSummary.size(); ++i) {
        if (m_vecSummary[i]->pCreature != creature) continue;
        delete m_vecSummary[i];
        // Later entries move down one place, so indexes kept for getSummary no longer fit.
        // m_nSummaryHint needs no correction because setSummary checks it.
        m_vecSummary.erase(m_vecSummary.begin() + static_cast<long>(i));
        return;
    }
}

// ---- Counters and queues ----

void GameDataMgr::initDeathCreatureInfo(int team) {
    // A team of 0 or less clears both counts. The other counter methods have no such case: there
    // side() sends 0 to index 1.
    if (team <= 0)
        m_nDeathCount[0] = m_nDeathCount[1] = 0;
    else
        m_nDeathCount[side(team)] = 0;
}

void GameDataMgr::increaseDeathCreatureInfo(int team) { ++m_nDeathCount[side(team)]; }

void GameDataMgr::decreaseDeathCreatureInfo(int team) {
    int& count = m_nDeathCount[side(team)];
    // The count stops at 0, so a decrease without an earlier increase cannot make it negative.
    if (count > 0) --count;
}

int GameDataMgr::getDeathCreatureInfo(int team) const { return m_nDeathCount[side(team)]; }

int GameDataMgr::popDeathMyCreatureSequenceID() { return popFront(m_queDeathHero); }

int GameDataMgr::popReviveMyCreatureSequenceID() { return popFront(m_queReviveHero); }

void GameDataMgr::initCreatureTeamHp(int team) {
    // m_nTeamHp keeps two numbers a side, the maximum at 2 * s and the current value at 2 * s + 1.
    // Team 1 uses indexes 0 and 1, the other side 2 and 3.
    const int s = side(team);
    m_nTeamHp[2 * s] = m_nTeamHp[2 * s + 1] = 0;
}

// The sums run in 64 bits and stay in the int range, so heroes at their stat limits cannot wrap them.
void GameDataMgr::setAddCurrentTeamHp(int value, int team) {
    // The value is added to what is already there, so initCreatureTeamHp must run before a team is
    // summed up again. With a sum of 2147483000, adding 1000 gives 2147483647 and no negative
    // number.
    int& sum = m_nTeamHp[2 * side(team) + 1];
    sum = bounded::clampInt(static_cast<int64_t>(sum) + value);
}

void GameDataMgr::setAddMaxTeamHp(int value, int team) {
    int& sum = m_nTeamHp[2 * side(team)];
    sum = bounded::clampInt(static_cast<int64_t>(sum) + value);
}

int GameDataMgr::getMaxTeamHp(int team) const { return m_nTeamHp[2 * side(team)]; }

int GameDataMgr::getCurrentTeamHp(int team) const { return m_nTeamHp[2 * side(team) + 1]; }

void GameDataMgr::initQueSkillMessage() {
    for (auto& queue : m_queSkillMsg) queue.clear();
}

void GameDataMgr::pushQueSkillMessage(int team, const TB_SKILL* skill) {
    if (!skill) return;
    // A text row found for the skill's id takes the place of the announcement stored in the skill
    // row itself.
    const TB_SKILL_TEXT* text = Common::SkillText(skill->nID);
    const char* announce = text ? text->szAnnounce : skill->szAnnounce;
    m_queSkillMsg[side(team)].emplace_back(announce, strnlen(announce, sizeof skill->szAnnounce));
}

std::string GameDataMgr::popskillMessage(int team) { return popFront(m_queSkillMsg[side(team)]); }

int GameDataMgr::sizeSkillQue(int team) const { return static_cast<int>(m_queSkillMsg[side(team)].size()); }

// ---- Stage flow ----

void GameDataMgr::pushStagestepIndex(int id) {
    if (id != 0) m_vecStageStep.push_back(id);
}

int GameDataMgr::getStageStepIndex(int index) const { return idAt(m_vecStageStep, index, 0); }

bool GameDataMgr::IsNextStage() {
    // The number moves on before the test, so each call advances the battle, even one that returns
    // false. With 3 steps, a number of 1 becomes 2 and the result is true; the next call makes it
    // 3 and returns false. Game mode 1 counts the rows of m_mapInfinite in place of the pushed
    // steps.
    ++m_nCurrentStageNumber;
    const size_t steps =
        m_nGameMode == 1 ? TableMgr::getInstance()->m_mapInfinite.size() : m_vecStageStep.size();
    return m_nCurrentStageNumber < static_cast<int>(steps);
}

void GameDataMgr::setMyBattleFormation(eBATTLEFORMATION formation) {
    m_nFormation = formation;
    // A formation without a row still sets all five points, to the default point, so no position
    // of the previous formation stays behind.
    const TB_BATTLEFORMATION* row = findInIntMap(TableMgr::getInstance()->m_mapBattleFormation, formation);
    for (int slot = 0; slot < 5; ++slot)
        m_ptFormation[slot] = row ? engine::Point(static_cast<float>(row->nSlot[slot][0]),
                                                  static_cast<float>(row->nSlot[slot][1]))
                                  : engine::Point();
}

engine::Point GameDataMgr::getMyBattleFormationPos(int slot) const {
    return slot >= 0 && slot < 5 ? m_ptFormation[slot] : engine::Point(-14.f, 0.f);
}

void GameDataMgr::init_Specialmonster() {
    for (auto& slot : m_nSpecialMonster) slot[0] = slot[1] = 0;
}

void GameDataMgr::setGame_Specialmonster(int slot, int id, int step) {
    if (slot < 0 || slot >= 3) return;
    m_nSpecialMonster[slot][0] = id;
    m_nSpecialMonster[slot][1] = step;
}

int GameDataMgr::getStageSpecialMonster(int step) const {
    // The loop below has no early exit, so when two slots are set to the same step the later slot
    // wins. The result is 0 when no slot matches.
    int id = 0;
    for (const auto& slot : m_nSpecialMonster)
        if (slot[1] == step) id = slot[0];
    return id;
}

// ---- Score ----

// The play time counts in whole seconds, as the count-up and the result screen show it.
void GameDataMgr::CalcTimeScore() {
    const TB_STAGE* stage = findInIntMap(TableMgr::getInstance()->m_mapStage, m_nSelectStage);
    if (!stage) return;
    const int seconds = static_cast<int>(m_fPlayTime);
    int bonus = 0;
    // Limits are tried from index 2 down to 0 and the first one met decides. With limits of 180,
    // 120 and 60 at indexes 0 to 2, a time of 60.9 counts as 60 and earns the bonus of index 2,
    // while 100 earns that of index 1. Beyond all three the bonus is 0.
    for (int k = 2; k >= 0; --k) {
        if (seconds <= stage->nTimeLimit[k]) {
            bonus = stage->nTimeBonus[k];
            break;
        }
    }
    setTimeScore(bonus);
}

// The grade is the index of the first threshold the score falls short of, or 3 if it reaches them
// all. With 1000, 2000 and 3000, a score of 2500 gives 2 and exactly 3000 gives 3. The time score
// is part of the sum, so CalcTimeScore has to run first.
int GameDataMgr::getTotalGrade() {
    const TB_STAGE* stage = findInIntMap(TableMgr::getInstance()->m_mapStage, m_nSelectStage);
    if (!stage) return m_nTotalGrade;
    const int score = getGameScore() + getTimeScore();
    int grade = 3;
    for (int k = 0; k < 3; ++k) {
        if (score < stage->nGradeScore[k]) {
            grade = k;
            break;
        }
    }
    m_nTotalGrade = grade;
    return grade;
}

void GameDataMgr::init_GameResult_Combo() {
    std::fill(std::begin(m_nComboCount), std::end(m_nComboCount), 0);
}

void GameDataMgr::plus_GameResult_Combo(int grade) {
    if (grade >= 0 && grade < 6) ++m_nComboCount[grade];
}

int GameDataMgr::getGameResult_Combo(int grade) const {
    return grade >= 0 && grade < 6 ? m_nComboCount[grade] : 0;
}

// ---- Missions ----

void GameDataMgr::initStageMission() {
    for (auto& list : m_vecMission) list.clear();
}

void GameDataMgr::pushStageStepMission(int step) {
    // Picks the missions of this step out of all pools and files each copy under its own mission
    // type, whatever pool it came from. Calls add to the lists, so without initStageMission in
    // between, repeating a step lists its missions twice.
    if (step == 0) return;
    for (const auto& pool : m_vecMissionPool)
        for (const stMissionInfo& mission : pool)
            if (mission.nStageStep == step && mission.nMissionType >= 0 && mission.nMissionType < 5)
                m_vecMission[mission.nMissionType].push_back(mission);
}

int GameDataMgr::getMissionSize(int type) const {
    return type >= 0 && type < 5 ? static_cast<int>(m_vecMission[type].size()) : 0;
}

int GameDataMgr::getNormalMissionIndex(int percent) const {
    const std::vector<stMissionInfo>& list = m_vecMission[1];
    const int n = static_cast<int>(list.size());
    if (n <= 0) return 0;
    // Maps the percentage onto the list. With 3 missions, 50 gives 1.5, cut to index 1; 100 gives
    // 3, which the clamp below brings back to 2, the last index.
    int index = static_cast<int>(static_cast<float>(percent) / 100 * static_cast<float>(n));
    index = std::clamp(index, 0, n - 1);
    return list[index].nMissionID;
}

int GameDataMgr::getSpeCialMissionIndex(int type, int roll, int value, bool below) {
    if (type < 0 || type >= 5 || m_vecMissionPool[type].empty()) return 0;
    std::vector<stMissionInfo>& list = m_vecMission[type];
    int sum = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const bool eligible = below ? it->nThreshold <= value : it->nThreshold >= value;
        if (!eligible) continue;
        sum += it->nWeight;
        if (sum < roll) {
            const int id = it->nMissionID;
            list.erase(it);
            return id;
        }
    }
    return 0;
}

void GameDataMgr::popStageMission(int type, int id) {
    if (type < 0 || type >= 5) return;
    auto& list = m_vecMission[type];
    auto it =
        std::find_if(list.begin(), list.end(), [id](const stMissionInfo& m) { return m.nMissionID == id; });
    if (it != list.end()) list.erase(it);
}

// ---- Rewards ----

void GameDataMgr::initReward() {
    delete m_pReward;
    m_pReward = new stRewardInfo();
}

void GameDataMgr::setRewardCreatureData(int seq) {
    // The record is made on demand, so the reward setters also work before initReward. A later
    // initReward replaces the record and drops what they stored.
    if (!m_pReward) m_pReward = new stRewardInfo();
    m_pReward->nValue[0] = seq;
}

void GameDataMgr::setRewardMoneyData(int gold, int gem, int dropSum) {
    if (!m_pReward) m_pReward = new stRewardInfo();
    m_pReward->nValue[5] = gold;
    m_pReward->nValue[6] = gem;
    m_pReward->nValue[7] = dropSum;
}

st_ShowRewardInfo GameDataMgr::getShowRewardInfo(int index) const {
    return index >= 0 && index < 3 ? m_ShowReward[index] : st_ShowRewardInfo{};
}

void GameDataMgr::setHelperInfo(stInvenCharacterInfo* hero, int accountId) {
    // The manager takes over the hero object and deletes the one it held. Handing in the same
    // pointer again must not free it, hence the comparison; a null hero frees the old one and
    // leaves no helper.
    if (hero != m_pHelperInfo) delete m_pHelperInfo;
    m_pHelperInfo = hero;
    m_nHelperAccountID = accountId;
}

// ---- Battle reset ----

void GameDataMgr::initGameDataMgr() {
    for (auto& row : m_GemBoard)
        for (stGemBoard& cell : row) cell = {};
    initBattleBoard();

    m_queBrokenGem.clear();
    m_queMovedGem.clear();
    m_queNewGem.clear();
    m_queChangeGem.clear();
    m_vecChangeGemLog.clear();

    releaseCreatureData();
    // removeCreatureData takes a pooled unit off the list, so freeing the list alone would leave
    // the units in the pool behind.
    clearReleaseCreaturePool();

    m_bFightFinish = false;
    m_bDefeat = false;
    m_BattleOutcome = {};

    m_vecStageStep.clear();
    m_queDeathHero.clear();
    m_queReviveHero.clear();
    std::fill(std::begin(m_nTeamHp), std::end(m_nTeamHp), 0);

    // Runs after both unit lists are emptied, because destroyUnit still walks the old summaries.
    // From here on only the totals entry exists until units are added.
    initSummary();
    initReward();

    m_nHelperData = 0;
    m_nFinishRow = 0;
    m_nFinishCol = 0;
    m_bCollectTouch = true;
    m_nChangeGemAni = 0;
    m_nRankUpValue = 0;
    m_nLimitTurnCount = 1;
    m_nContinueReply = 0;
    m_nInfClearStage = 0;
    m_bLvMasterEffect = false;
    m_bNonePuzzleOffered = false;
    m_nContinueCount = 0;
    m_strBattleEndTag.clear();
    m_bRewardVideoPending = false;

    m_nDeathCount[0] = m_nDeathCount[1] = 0;
}
