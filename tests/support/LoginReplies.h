#pragma once
// Login replies for tests that need a logged-in player, served by the loopback game server's
// "login" handler, and a helper that logs in through it.
//
//   kLoginOk     the boot tests' reply: account 77 "Mika", best stage 3, 500 gold, no heroes.
//   kLoginStage  a player past the lobby tutorial (best stage 12, difficulty normal): stamina 5 of
//                10 with 300 s to the next point, 3 tower and 2 PvP keys refilling, 500 gold,
//                40 premium, 120 friendship points, three heroes (sequence ids 101..103) with 101
//                leading 102.
//   kQuestList   a "questlist" reply with a few quests.

#include <chrono>
#include <string>
#include <thread>

#include "net/HttpMgr.h"
#include "support/EngineHarness.h"

namespace vqtest {

inline constexpr const char* kLoginOk =
    R"({"returncode":1,"accountid":77,"userid":"dev-1","username":"Mika","stagedata":3,"today":"20260101",)"
    R"("inventorydata":[],"item":[{"id":1,"count":500}]})";

inline constexpr const char* kLoginStage =
    R"({"returncode":1,"accountid":77,"userid":"dev-1","username":"Mika","stagedata":12,"today":"20260101",)"
    R"("stamina":5,"refilltime":300,"inventorycount":50,)"
    R"("ext1key":3,"ext1refill":200,"ext2key":2,"ext2refill":400,)"
    R"("inventorydata":[{"id":101,"tableid":10,"level":5},{"id":102,"tableid":11,"level":3},)"
    R"({"id":103,"tableid":12,"level":1}],)"
    R"("partydata":{"readerid":101,"team1id":102},)"
    R"("item":[{"id":1,"count":500},{"id":2,"count":120},{"id":3,"count":40}]})";

// A "questlist" reply: quest 1 open at 3 of 10 and quest 2 finished in category 1, quest 3 claimed in
// category 2 (gold rewards).
inline constexpr const char* kQuestList =
    R"({"returncode":1,"quest":[)"
    R"({"id":1,"category":1,"currentvalue":3,"maxvalue":10,"type":1,"questtype":1,"itemtype":1,"itemvalue":100,"complete":0},)"
    R"({"id":2,"category":1,"currentvalue":5,"maxvalue":5,"type":1,"questtype":1,"itemtype":1,"itemvalue":200,"complete":1},)"
    R"({"id":3,"category":2,"currentvalue":1,"maxvalue":1,"type":1,"questtype":1,"itemtype":1,"itemvalue":300,"complete":3}]})";

// Posts "login" and steps frames until its reply and every follow-up have been handled, at most
// `maxFrames`. The server must answer "login" (and, for the follow-ups, every other tag).
inline bool logIn(EngineHarness& h, int maxFrames = 1500) {
    HttpMgr* http = HttpMgr::getInstance();
    http->CSLogin("dev-1", "pw", 1, {});
    for (int i = 0; i < maxFrames; ++i) {
        if (http->isReplyArrived("login") && http->getOutstandingCount() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.step();
    }
    return false;
}

}  // namespace vqtest
