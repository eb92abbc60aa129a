#pragma once
// A PvP fight as a player reaches it: the stage scenario's logged-in player in the lobby and its
// party, 2 PvP keys and the PvP texts. The "ext2gamestart" reply names an opponent of three heroes
// of the scenario's hero rows at `enemyLevel`; "ext2gameend" is answered by `endReply` (code 1 by
// default). ranked() presses enter on the ready screen (tab 19), waits for the start's reply, the
// versus screen's 4 s and its 2 s fade; friendFight() stores a friend's party as the visit popup
// does and pushes the pass-through scene over the lobby, on through the same versus screen.

#include <string>

#include "battle/scene/GamePVPLayer.h"
#include "core/ReplyRecords.h"
#include "modes/DummySceneLayer.h"
#include "modes/UIExt2Ready.h"
#include "social/UI_Friend.h"
#include "social/UI_VisitFriend.h"
#include "support/MessengerBridge.h"
#include "support/StageScenario.h"

namespace pvptest {

inline constexpr int kPvpPlayKey = 9001;

struct PvpScenario : stagetest::StageScenario {
    int enemyLevel = 1;
    int enemyCount = 3;
    int enemyTable = 0;  // 0: the opponent's heroes are the scenario's hero rows; else all this row
    std::string endReply = R"({"returncode":1,"score":1530,"wins":3,"getpoint":30,"friendpoint":140})";
    std::chrono::milliseconds endDelay{0};
    bool dropEnd = false;  // the end's transfer breaks

    explicit PvpScenario(long long epoch = vqtest::EngineHarness::kEpoch) : StageScenario(epoch) {
        server->on("ext2gamestart", [this](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(startReply());
        });
        server->on("ext2gameend", [this](const vqtest::GameServer::Request&) {
            if (dropEnd) return vqtest::GameServer::Reply::drop();
            return vqtest::GameServer::Reply::json(endReply).after(endDelay);
        });
        for (const auto& [id, text] :
             {std::pair<int, const char*>{5177, "Use friendship?"}, {5179, "No keys"}})
            uikit::putString(id, text);
        gd()->m_nExt2Key = 2;
        gd()->m_nFriendPoint = 0;
    }

    std::unique_ptr<vqtest::MessengerBridge> bridge;

    std::string inven() const {
        std::string out = "[";
        for (int i = 0; i < enemyCount; ++i)
            out += std::string(i ? "," : "") + R"({"id":)" + std::to_string(500 + i) + R"(,"tableid":)" +
                   std::to_string(enemyTable ? enemyTable : stagetest::kHeroes[i]) + R"(,"level":)" +
                   std::to_string(enemyLevel) + "}";
        return out + "]";
    }
    std::string startReply() const {
        return R"({"returncode":1,"currentext2key":1,"playauthkey":)" + std::to_string(kPvpPlayKey) +
               R"(,"pvpscore":1480,"enemy":{"id":"foe","friendname":"Foe","accountid":88,"inven":)" +
               inven() + "}}";
    }

    // The start from the ready screen, the versus screen and its fade: the fight's layer.
    GamePVPLayer* ranked() {
        lobby->changeContentLayerWithMenuIndex(19, -1);
        h.step(0.f);
        auto screens = h.byType("UIExt2Ready");
        if (screens.empty()) return nullptr;
        static_cast<UIExt2Ready*>(screens.front())->ClickNextBtn(nullptr);
        if (!pump([] { return HttpMgr::getInstance()->isReplyArrived("ext2gamestart"); })) return nullptr;
        h.step(0.f);
        h.advance(4.1f);
        h.advance(2.1f);
        return pvp();
    }

    // The friend's party stored as the visit popup stores it, the pass-through scene pushed; its
    // versus screen shown.
    void pushFriendFight() {
        auto* foe = new stPVPInfo();
        std::snprintf(foe->szName, sizeof foe->szName, "Pal");
        for (int i = 0; i < enemyCount; ++i) {
            foe->hero[i].nSequenceID = 600 + static_cast<unsigned>(i);
            foe->hero[i].nTableID = static_cast<unsigned>(stagetest::kHeroes[i]);
            foe->hero[i].nLevel = static_cast<unsigned>(enemyLevel);
        }
        gd()->initPVPEnemyTeamInfo();
        gd()->m_pPVPEnemy = foe;
        gd()->m_nFriendFight = 1;
        gd()->m_nGameMode = 2;
        engine::Director::getInstance()->pushScene(DummySceneLayer::scene());
        h.step(0.f);
        h.step(0.f);
    }
    // The same, on through the versus screen's 4 s and its fade: the fight's layer.
    GamePVPLayer* friendFight() {
        pushFriendFight();
        h.advance(4.1f);
        h.advance(2.1f);
        return pvp();
    }

    // The messenger friend `account` named `name`: the Friends answer through the friends popup's
    // handler (its ranking request answered bare), the visit's reply and the lobby's visit popup.
    UI_VisitFriend* visitFriend(unsigned account, const char* name) {
        server->on("totalrank", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(R"({"returncode":1,"rank":[]})");
        });
        server->on("friendvisit", [this](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(R"({"returncode":1,"party":{"readerid":500},"inven":)" +
                                                   inven() + "}");
        });
        bridge = std::make_unique<vqtest::MessengerBridge>();
        const std::string id = std::to_string(account);
        bridge->answer(vqtest::MessengerBridge::kDone,
                       R"({"action":"Friends","result":{"app_friends_info":[{"user_id":)" + id +
                           R"(,"nickname":")" + name + R"("}]}})");
        h.step(0.f);
        UI_Friend::getInstance()->onAppFriendsComplete();
        if (!pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; })) return nullptr;
        if (!gd()->getFriendKakaoWithUserID(id.c_str())) return nullptr;
        stFriendBasicInfo rec;
        rec.nAccountID = account;
        std::snprintf(rec.szUserID, sizeof rec.szUserID, "%s", id.c_str());
        std::snprintf(rec.szName, sizeof rec.szName, "%s", name);
        gd()->setvisitFriendData(&rec);
        HttpMgr::getInstance()->CSFriendVisit(rec.szUserID);
        if (!pump([] {
                HttpMgr* http = HttpMgr::getInstance();
                return http->isReplyArrived("friendvisit") && http->getOutstandingCount() == 0;
            }))
            return nullptr;
        h.step(0.f);
        h.step(0.f);
        return dynamic_cast<UI_VisitFriend*>(lobby->getChildByTag(LobbyLayer::kVisitPopupTag));
    }

    // The end request's reply and its follow-ups handled (frames of no battle time).
    bool endReplied() {
        return pump([] {
            HttpMgr* http = HttpMgr::getInstance();
            return http->isReplyArrived("ext2gameend") && http->getOutstandingCount() == 0;
        });
    }
    // A fight played to its end (state 6).
    bool playToEnd(GamePVPLayer* l) {
        return play(l) && runUntil([l] { return l->getGameState() == 6; }, 301.f);
    }

    // On into the play state (the 0.6 s countdown of six steps).
    bool play(GamePVPLayer* l) {
        return l && runUntil([l] { return l->getGameState() == 3; }, 5.f);
    }

    static GamePVPLayer* pvp() { return dynamic_cast<GamePVPLayer*>(gd()->getRefGamemainLayer()); }
    template <typename T>
    static T* child() {
        GamePVPLayer* l = pvp();
        if (!l) return nullptr;
        for (engine::Node* n : l->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
};

}  // namespace pvptest
