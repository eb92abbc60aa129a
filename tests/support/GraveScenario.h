#pragma once
// A soul-dungeon battle as a player reaches it: the stage scenario's logged-in player in the lobby,
// today's soul type 1 and level 0 (soul stage 11), a phase row of kTimeLimit seconds, two statues
// of kStatueHp, two waves of one enemy each (different rows and mana rewards), the login's three
// heroes plus three more in the soul party, and hero 101's active skill. start() sends "ext3start"
// from the ready screen's path, waits for its reply and the lobby's 2 s fade, and play() runs the
// ready countdown into the play state. "ext3end" is answered by `endReply` (code 1 by default).

#include <string>

#include "battle/combat/Creature.h"
#include "battle/scene/GameGraveLayer.h"
#include "battle/scene/UI_GraveHero.h"
#include "support/StageScenario.h"

namespace gravetest {

inline constexpr int kSoulType = 1;
inline constexpr int kSoulStage = 11;
inline constexpr int kPhase = 5;
inline constexpr float kTimeLimit = 90.f;
inline constexpr int kOwnStatue = 50;
inline constexpr int kEnemyStatue = 51;
inline constexpr int kStatueHp = 2000;
inline constexpr int kWaves[2] = {401, 402};
inline constexpr int kWaveEnemy[2] = {31, 32};  // not the stage scenario's enemy row
inline constexpr int kManaReward[2] = {40, 70};
inline constexpr int kSkill = 601;
inline constexpr int kSkillCost = 200;
inline constexpr int kGravePlayKey = 8001;
inline constexpr int kMembers[6] = {101, 102, 103, 104, 105, 106};

struct GraveScenario : stagetest::StageScenario {
    std::string endReply = R"({"returncode":1,"ticket":2})";
    std::chrono::milliseconds endDelay{0};

    explicit GraveScenario(long long epoch = vqtest::EngineHarness::kEpoch) : StageScenario(epoch) {
        putGraveTables();
        server->on("ext3start", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(R"({"returncode":1,"ticket":2,"playauthkey":)" +
                                                   std::to_string(kGravePlayKey) + "}");
        });
        server->on("ext3end", [this](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(endReply).after(endDelay);
        });
        putParty();
    }
    // The server stops first: its handler reads the members above, which go before the base (and
    // its server) is destroyed.
    ~GraveScenario() {
        if (server) server->stop();
    }

    static void putGraveTables() {
        TB_SOULSTAGE* soul = uikit::putRow(tables()->m_mapSoulStage, kSoulStage);
        soul->nBossPhase = kPhase;
        soul->nWaveInterval = 10;
        soul->nOwnStatue = kOwnStatue;
        soul->nEnemyStatue = kEnemyStatue;
        soul->nWave[0] = kWaves[0];
        soul->nWave[1] = kWaves[1];
        TB_PHASE* phase = uikit::putRow(tables()->m_mapPhase, kPhase);
        phase->fEnrageTime = kTimeLimit;
        for (int id : {kOwnStatue, kEnemyStatue}) {
            TB_CREATURE* statue = battletest::addCreatureRow(id);
            statue->nBaseHP = kStatueHp;
            statue->nBaseATT = 0;
            statue->fMoveSpeed = 0.f;
            statue->fBattleScaleX = statue->fBattleScaleY = 1.f;
            putUnitAnimation(statue);
            statue->nSightRange = 0;
        }
        for (int w = 0; w < 2; ++w) {
            TB_CREATURE* enemy = battletest::addCreatureRow(kWaveEnemy[w]);
            enemy->nManaReward = kManaReward[w];
            enemy->fBattleScaleX = enemy->fBattleScaleY = 1.f;
            putUnitAnimation(enemy);
            TB_STAGESTEP* step = uikit::putRow(tables()->m_mapStageStep, kWaves[w]);
            step->nEnemy[0] = kWaveEnemy[w];
        }
        TB_SKILL* skill = battletest::addSkill(kSkill, eSKILL_TYPE_HEAL);
        skill->nSoulValue = kSkillCost;
        skill->fCooldown = 10.f;
        skill->nCastMode = 1;
        uikit::putString(5092, "The play has expired");
    }

    // Three more heroes of the login's kinds; six members in slots 0..5, hero 101 with the skill.
    void putParty() {
        for (int i = 0; i < 3; ++i) {
            auto* hero = new stInvenCharacterInfo();
            hero->nSequenceID = 104 + i;
            hero->nTableID = stagetest::kHeroes[i];
            hero->nLevel = 1;
            gd()->setCreatureDataInventory(hero);
        }
        if (stInvenCharacterInfo* lead = gd()->getCreatureDataInventorybySequenceID(101))
            lead->spell1 = kSkill;
        gd()->initExt3Member();
        for (int i = 0; i < 6; ++i) gd()->setExt3Member(i, kMembers[i]);
        gd()->setDailySoulType(kSoulType);
        gd()->setExt3Level(0);
        gd()->m_nExt3Ticket = 3;
    }

    // "ext3start" answered, the lobby's fade into the battle done.
    GameGraveLayer* start() {
        HttpMgr::getInstance()->CSExt3Start(kSoulStage, false);
        if (!pump([] { return HttpMgr::getInstance()->isReplyArrived("ext3start"); })) return nullptr;
        h.advance(2.1f);
        return grave();
    }
    // On into the play state (the 0.6 s countdown of six steps).
    GameGraveLayer* play() {
        GameGraveLayer* l = start();
        if (!l || !runUntil([l] { return l->getGameState() == 3; }, 5.f)) return nullptr;
        return l;
    }

    static GameGraveLayer* grave() { return dynamic_cast<GameGraveLayer*>(gd()->getRefGamemainLayer()); }
    static Creature* statue(int side) {
        GameGraveLayer* l = grave();
        return l ? Creature::findInBattle(l->getStatueID(side)) : nullptr;
    }
    // The end request's reply and its follow-ups handled (frames of no battle time): the scene
    // waits for the loading overlay to go.
    bool endReplied() {
        return pump([] {
            HttpMgr* http = HttpMgr::getInstance();
            return http->isReplyArrived("ext3end") && http->getOutstandingCount() == 0;
        });
    }
    template <typename T>
    static T* child() {
        GameGraveLayer* l = grave();
        if (!l) return nullptr;
        for (engine::Node* n : l->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
};

}  // namespace gravetest
