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
#include "support/StageTables.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/UINoticeBoard.h"

namespace stagetest {

struct StageScenario {
    vqtest::EngineHarness h;
    std::unique_ptr<vqtest::GameServer> server;
    LobbyLayer* lobby = nullptr;

    // `epoch` is where the battle clocks (and so the seeds) start.
    explicit StageScenario(long long epoch = vqtest::EngineHarness::kEpoch) : h(epoch) {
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
    static std::string unitManifest() { return stagetest::unitManifest(); }
    static void putUnitAnimation(TB_CREATURE* row) { stagetest::putUnitAnimation(row); }
    static GameDataMgr* gd() { return GameDataMgr::getInstance(); }
    void putTables() { putStageTables(); }
    void putAccount() { putStageAccount(); }

    // Tower floors 1..count, floor n on row n, one `enemy` each.
    static void putTowerFloors(int count, int enemy = kEnemy, int clearBonus = 0) {
        for (int row = 1; row <= count; ++row) {
            TB_INFINITE* r = uikit::putRow(tables()->m_mapInfinite, row);
            uikit::setText(r->szBackground, kStepPicture);
            uikit::setText(r->szBanner, "null");
            r->nFloor = row;
            r->fMoveTime = 1.f;
            r->nBaseX = 40;
            r->nBaseY = 14;
            r->nEnemy[0] = enemy;
            r->nClearBonus = clearBonus;
        }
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
