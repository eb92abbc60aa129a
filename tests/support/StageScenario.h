#pragma once
// A stage battle as a player reaches it: the logged-in player of vqtest::kLoginStage (progress 12:
// auto skill and the 2x switch unlocked, no lesson; the 2x mode off) in the lobby, the login's
// party, a two-wave story stage from tables made in place (the board's combo rows, the continue
// prices and skill 106), the project's asset manifest, the battle's clocks on the harness's fixed
// epoch and the loopback game server. start() sends "gamestart" from the lobby, waits for its reply,
// and the lobby fades into the stage battle scene. Waiting for replies runs frames of no time, so the
// battle's clocks see only the battle's own frames.
// Serves the stage battle tests and the stage benchmark.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/AiFixture.h"
#include "battle/BattleFixture.h"
#include "battle/scene/GameMainLayer.h"
#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Transition.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "support/BoardScenario.h"
#include "support/EngineHarness.h"
#include "support/GameServer.h"
#include "support/LoginReplies.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/UINoticeBoard.h"

namespace stagetest {

inline constexpr int kStage = 3;
inline constexpr int kSteps[2] = {301, 302};
inline constexpr int kHeroes[3] = {10, 11, 12};  // the login's heroes
inline constexpr int kEnemy = 21;
inline constexpr int kPlayKey = 7001;
inline constexpr const char* kStepPicture = "Images/stage/stage_03.png";

struct StageScenario {
    vqtest::EngineHarness h;
    std::unique_ptr<vqtest::GameServer> server;
    LobbyLayer* lobby = nullptr;

    StageScenario() {
        AppConfig::set(AppConfig::kCipherKey, "TestKey-16-bytes");
        AppConfig::set(AppConfig::kCipherIv, "TestIV--16-bytes");
        AppConfig::set(AppConfig::kServerReadTimeout, "2");
        EXPECT_TRUE(vqtest::writeManifest(h, boardtest::BoardScenario::projectManifest() + unitManifest()));
        Rand48::setClock(&vqtest::EngineHarness::epochClock);
        UINoticeBoard::setClock(&vqtest::EngineHarness::epochClock64);
        Rand48::seedWithClock();
        Common::setFakeKey(0x5a5a);
        putTables();
        server = std::make_unique<vqtest::GameServer>();
        server->on("login", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(vqtest::kLoginStage);
        });
        server->on("gamestart", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(R"({"returncode":1,"currentstamina":40,"playauthkey":)" +
                                                   std::to_string(kPlayKey) +
                                                   R"(,"item":[],"goldevent":1.0,"specialmonster":[]})");
        });
        EXPECT_TRUE(server->start());
        h.runLayer(engine::Layer::create());
        HttpMgr::getInstance()->CSLogin("dev-1", "pw", 1, {});
        EXPECT_TRUE(pump([] {
            return HttpMgr::getInstance()->isReplyArrived("login") &&
                   HttpMgr::getInstance()->getOutstandingCount() == 0;
        }));
        putAccount();
        h.runScene(LobbyLayer::scene());
        lobby = dynamic_cast<LobbyLayer*>(h.runningScene()->getChildByTag(LobbyLayer::kTag));
        EXPECT_NE(lobby, nullptr);
    }
    // Held as vqtest::Served<...>: the derived kits' handlers read their members.
    ~StageScenario() {
        EXPECT_TRUE(server->stopped()) << "hold the stage kit as vqtest::Served<Kit>";
        GameDataMgr::getInstance()->setRefGamemainLayer(nullptr);
        Rand48::setClock(nullptr);
        UINoticeBoard::setClock(nullptr);
    }
    StageScenario(const StageScenario&) = delete;
    StageScenario& operator=(const StageScenario&) = delete;

    vqtest::GameServer& gameServer() { return *server; }
    static TableMgr* tables() { return TableMgr::getInstance(); }

    // The stage picture and the units' sheet with every action in every facing.
    static std::string unitManifest() {
        std::string anims = "anim/unit_anims.plist\tanimations\tsheet=anim/unit.plist";
        for (const char* action : {"idle", "walk", "attack", "hurt", "magi"})
            for (const char* facing : {"_sw", "_wn", "_ne", "_es"})
                anims += std::string(" anim=") + action + facing +
                         " prefix=unit_ count=4 start=0 digits=2 delay=0.1";
        return std::string(kStepPicture) + "\timage\t720x400\n" +
               "anim/unit.plist\tframes\tprefix=unit_ count=4 start=0 digits=2 size=90x120\n" + anims + "\n";
    }

    static void putUnitAnimation(TB_CREATURE* row) {
        row->nAnimation = 1;
        TB_ANIMATION* anim = uikit::putRow(tables()->m_mapAnimation, 1);
        for (auto* f : {&anim->szIdleSheet, &anim->szWalkSheet, &anim->szAttackSheet, &anim->szHurtSheet,
                        &anim->szMagicSheet})
            uikit::setText(*f, "anim/unit");
        for (auto* f : {&anim->szIdleList, &anim->szWalkList, &anim->szAttackList, &anim->szHurtList,
                        &anim->szMagicList})
            uikit::setText(*f, "anim/unit_anims.plist");
        row->nSightRange = 100;
    }
    static GameDataMgr* gd() { return GameDataMgr::getInstance(); }

    // The two waves of stage 3, their enemies, the party's hero row and the score table.
    void putTables() {
        uikit::putCommonRows();
        boardtest::putComboRows();
        battletest::addSkill(106, eSKILL_TYPE_HEAL)->nTargetRange = 5;
        for (int id : kHeroes) {
            TB_CREATURE* hero = battletest::addCreatureRow(id);
            hero->nAttribute = 1 + id % 4;
            hero->fBattleScaleX = hero->fBattleScaleY = 1.f;
            putUnitAnimation(hero);
        }
        TB_CREATURE* enemy = battletest::addCreatureRow(kEnemy);
        enemy->nBaseHP = 600;
        enemy->nBaseATT = 40;
        enemy->nAttribute = 2;
        enemy->fBattleScaleX = enemy->fBattleScaleY = 1.f;
        putUnitAnimation(enemy);

        TB_STAGE* stage = uikit::putRow(tables()->m_mapStage, kStage);
        stage->nStageStep[0] = kSteps[0];
        stage->nStageStep[1] = kSteps[1];
        const int limits[3] = {300, 120, 60};
        const int bonuses[3] = {100, 200, 300};
        const int grades[3] = {1000, 2000, 3000};
        for (int k = 0; k < 3; ++k) {
            stage->nTimeLimit[k] = limits[k];
            stage->nTimeBonus[k] = bonuses[k];
            stage->nGradeScore[k] = grades[k];
        }
        stage->nComboPercent = 50;

        TB_BATTLEFORMATION* formation = uikit::putRow(tables()->m_mapBattleFormation, 3);
        for (int s = 0; s < 5; ++s) {
            formation->nSlot[s][0] = 2 * s;
            formation->nSlot[s][1] = s % 2;
        }
        TB_BATTLEFORMATION* enemyFormation = uikit::putRow(tables()->m_mapBattleFormation, 4);
        for (int s = 0; s < 5; ++s) enemyFormation->nSlot[s][1] = 2 * s;

        TB_REWARDGOLD* gold = uikit::putRow(tables()->m_mapRewardGold, 1);
        gold->nGold[0] = 25;
        gold->nWeight[0] = 10000;
        for (int w = 0; w < 2; ++w) {
            TB_STAGESTEP* step = uikit::putRow(tables()->m_mapStageStep, kSteps[w]);
            std::snprintf(step->szBackground, sizeof(step->szBackground), "%s", kStepPicture);
            std::snprintf(step->szBanner, sizeof(step->szBanner), "null");
            step->fMoveTime = 1.5f;
            step->nFormation = 4;
            step->nBaseX = 40;
            step->nBaseY = 14;
            step->nGoldDrop = 1;
            for (int i = 0; i < 1 + w; ++i) {
                step->nEnemy[i] = kEnemy;
                step->nDropValue[i] = 1;
            }
        }
        TB_POINT* point = uikit::putRow(tables()->m_mapPoint, 1);
        point->nBase = 10;
        for (float& f : point->fFactor) f = 2.f;
        uikit::putString(5091, "Continue for %d?");
        uikit::putString(5093, "The continue was refused");
        uikit::putString(5092, "The play has expired");
        uikit::putString(5034, "Resend the request?");
    }

    // After the login: the stage chosen, the 2x mode off, the third hero in the party too.
    void putAccount() {
        GameDataMgr* g = gd();
        g->setNonePuzzleModeActive(false);
        g->m_nSelectStage = kStage;
        g->m_nDifficulty = 0;
        g->setPartyMemberID(0, 103, 2);
    }

    // Frames of no time (the clocks stay put) until `done`, for at most `wall` of real time.
    bool pump(const std::function<bool()>& done, std::chrono::milliseconds wall = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + wall;
        while (!done() && std::chrono::steady_clock::now() < end) {
            h.step(0.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // "gamestart" to the server; its reply applied, the lobby's 2 s fade into the battle.
    GameMainLayer* start() {
        int items[10] = {};
        gd()->getUseStageItem(items);
        if (!HttpMgr::getInstance()->CSGameStart(kStage, 0, items)) return nullptr;
        if (!pump([] { return HttpMgr::getInstance()->isReplyArrived("gamestart"); })) return nullptr;
        h.advance(2.1f);
        return layer();
    }

    static GameMainLayer* layer() { return dynamic_cast<GameMainLayer*>(gd()->getRefGamemainLayer()); }

    // Frames of 1/60 s until `done` holds, at most `seconds` of battle time; true when it held.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        const int n = static_cast<int>(seconds * 60.f);
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            h.step();
        }
        return done();
    }

    // The party's and the enemies' living units.
    static int living(int team) {
        int n = 0;
        for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
            auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
            if (c && c->getStCreature() && c->getStCreature()->nTeam == team && CreatureAI::isLiving(c)) ++n;
        }
        return n;
    }
};

}  // namespace stagetest
