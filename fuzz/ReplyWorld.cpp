/*
 * Plays one fuzz input through the real client with nothing but canned answers behind it. The
 * constructor sets up process-wide tables, clocks and keys once; each input then goes through
 * setReply(), begin(), post(), either visitLobby() or playBattle(), and end(). Requests collect in
 * transport_, and serve() walks them with the index served_, which carries on from call to call.
 * Whatever runs frames therefore calls serve() afterwards, or the client would wait for answers.
 * tag_, reply_ and failFirst_ decide which answers are the fuzzed ones.
 */
#include "ReplyWorld.h"

#include <cstdint>

#include "battle/BattleFixture.h"
#include "battle/combat/Creature.h"
#include "battle/scene/GameMainLayer.h"
#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "lobby/LobbyLayer.h"
#include "lobby/ScrollWorldMap.h"
#include "net/HttpMgr.h"
#include "social/UISelectHelper.h"
#include "support/AssetFixtures.h"
#include "support/LoginReplies.h"
#include "support/StageTables.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/LoadingMgr.h"
#include "ui/widgets/UINoticeBoard.h"

namespace fuzzworld {

namespace {

// Far more than any reply chain of the game needs; past it every request is answered with a reply
// without a return code (a refusal), which ends any loop of follow-ups.
constexpr int kMaxAnswers = 96;
// Battle frames: coarser than the screen's, so an input plays its whole battle quickly.
constexpr float kBattleFrame = 1.f / 20.f;
// The lobby tabs that show stored numbers: the soul dungeon, the package offer, the shop, the map.
constexpr int kTabs[] = {22, 33, 4, 1};

constexpr const char* kStartReply =
    R"({"returncode":1,"currentstamina":40,"playauthkey":7001,"item":[],"goldevent":1.0,"specialmonster":[]})";
constexpr const char* kEndReply =
    R"({"returncode":1,"gem":100,"gold":5025,"stage":3,"getexp":[],)"
    R"("showreward":[{"type":1,"value":300},{"type":3,"value":5},{"type":1,"value":150}],)"
    R"("score":{"idx":3,"score":2500,"grade":2},"totalgrade":7})";

// The same instant that begin() seeds the battle with, so what is shown by date does not change
// between two runs of an input.
int64_t fixedClock64() { return 1700000000; }

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

std::string plainReply(const std::string& tag) {
    if (tag == "login") return vqtest::kLoginStage;
    if (tag == "gamestart") return kStartReply;
    if (tag == "gameend") return kEndReply;
    return R"({"returncode":1})";
}

// Looked up afresh on each call, because a step may replace or drop the layer; null when none is
// registered.
GameMainLayer* battle() { return dynamic_cast<GameMainLayer*>(gd()->getRefGamemainLayer()); }

LobbyLayer* lobby() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
}

}  // namespace

ReplyWorld::ReplyWorld() {
    AppConfig::set(AppConfig::kCipherKey, "FuzzKey-16-bytes");
    AppConfig::set(AppConfig::kCipherIv, "FuzzIV--16-bytes");
    vqtest::writeManifest(h_, uikit::projectManifest() + stagetest::unitManifest());
    stagetest::putStageTables();
    // Levels 1..60 of the experience table.
    for (int level = 1; level <= 60; ++level) uikit::putRow(TableMgr::getInstance()->m_mapExp, level);
    UINoticeBoard::setClock(&fixedClock64);
    ScrollWorldMap::setClock(&fixedClock64);
    http_ = HttpMgr::getInstance();
    // An empty handler: a reply that leads to the end of the app must not take the fuzzing process
    // with it.
    http_->setAppEnd([] {});
}

void ReplyWorld::setReply(const std::string& tag, const std::string& reply, bool failFirst) {
    tag_ = tag;
    reply_ = reply;
    failFirst_ = failFirst;
}

void ReplyWorld::begin() {
    battletest::seedBattle(1700000000);
    // An empty layer replaces the scene of the previous input before the login is answered.
    h_.runLayer(engine::Layer::create());
    const std::string tag = tag_;
    tag_.clear();  // the login of every input is the same
    gd()->initFriendManage();
    http_->CSLogin("dev-1", "pw", 1, {});
    serve();
    // Restored only after the login is served, so failFirst_ is not used up there. The lobby's own
    // requests below already count: if one has the fuzzed tag, it gets the fuzzed reply.
    tag_ = tag;
    stagetest::putStageAccount();
    h_.runScene(LobbyLayer::scene());
    h_.step();
    serve();
}

void ReplyWorld::post(const std::string& tag) {
    http_->SendRequest("{}", tag);
    serve();
}

void ReplyWorld::serve() {
    // The size is read again each round, since a reply may queue follow-ups. The budget is per
    // call: answers 0 to 95 are regular, and from the 97th request on each gets "{}".
    for (int answered = 0; served_ < transport_.size(); ++served_, ++answered) {
        const std::string tag = transport_.tagAt(served_);
        if (answered >= kMaxAnswers)
            transport_.reply(served_, "{}");
        else if (tag != tag_)
            transport_.reply(served_, plainReply(tag));
        else if (failFirst_) {
            failFirst_ = false;
            transport_.fail(served_);
        } else
            transport_.reply(served_, reply_);
        // Asked after each answer, so that no question is still open when the next request is
        // served.
        if (http_->getResendWaitingCount() != 0) http_->callbackResponseOverEnd(nullptr);
    }
}

void ReplyWorld::visitLobby() {
    for (int tab : kTabs) {
        // Fetched again for each tab: the step or a reply of the previous one may have changed the
        // scene.
        LobbyLayer* l = lobby();
        if (!l) return;
        l->changeContentLayerWithMenuIndex(tab, -1);
        h_.step();
        serve();
    }
    h_.runScene(LobbyLayer::scene());
    h_.frames(2);
    serve();
}

bool ReplyWorld::runUntil(bool (*done)(), float seconds) {
    // The condition is tested before the first step, so one that already holds costs no frame.
    // Time is counted in played frames: 3 seconds are about 60 steps.
    for (float t = 0.f; t < seconds && !done(); t += kBattleFrame) {
        h_.step(kBattleFrame);
        serve();
    }
    return done();
}

void ReplyWorld::playBattle() {
    int helper = 0;
    if (const stFriendInfo* friendInfo = gd()->getFriendManage(0)) {
        helper = static_cast<int>(friendInfo->nAccountID);
        gd()->setHelperInfo(new stInvenCharacterInfo(UISelectHelper::makeInventoryData(*friendInfo)), helper);
    }
    // A fuzzed "gamestart" has started the battle already (when its reply let it).
    if (tag_ != "gamestart") {
        int items[10] = {};
        gd()->getUseStageItem(items);
        if (!http_->CSGameStart(stagetest::kStage, helper, items)) return;
        serve();
    }
    // The lobby's fade into the battle.
    if (!runUntil([] { return battle() != nullptr; }, 3.f)) return;
    // Also stops when the battle layer has gone, so a battle that closes itself does not use up
    // the 10 seconds.
    if (!runUntil([] { return battle() == nullptr || battle()->getGameState() == 3; }, 10.f)) return;
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        stCreature* r = c ? c->getStCreature() : nullptr;
        if (r && r->nTeam == 2) r->setCurHP(1);
    }
    runUntil([] { return battle() == nullptr || !gd()->m_strBattleEndTag.empty(); }, 30.f);
    // The condition never holds, so this simply plays about 40 more frames for the result.
    runUntil([] { return false; }, 2.f);
}

bool ReplyWorld::end() {
    serve();
    // Judged before the teardown below, whose own requests and overlays must not count for the
    // input.
    const bool clean = http_->getOutstandingCount() == 0 && http_->getResendWaitingCount() == 0 &&
                       LoadingMgr::getInstance()->getRefCount() == 0;
    // Cleared so that battle() cannot find this input's layer during the next one.
    gd()->setRefGamemainLayer(nullptr);
    h_.runLayer(engine::Layer::create());
    h_.step();
    serve();
    // Objects waiting in the pool are released now and not in the middle of the next input.
    engine::AutoreleasePool::getInstance()->clear();
    return clean;
}

}  // namespace fuzzworld
