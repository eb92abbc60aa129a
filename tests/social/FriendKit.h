#pragma once
// Shared set-up of the friends popup and visit tests: a logged-in lobby (tests/lobby/LobbyKit.h)
// whose loopback server answers the friend tags with replies a test sets (and changes) at any time,
// the popup's texts ("T<n>", "T<n> %s" where a name is formatted in), creatures 10 and 11 with an
// animation row, and builders of reply records.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/TableMgr.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "social/UI_Friend.h"
#include "ui/widgets/CustomPopup.h"

namespace friendkit {

using lobbykit::GameServer;
using lobbykit::Reply;

// A friend record of a reply: user id "u<account>", leader creature `leader` at level 4. Ranking
// records carry the account as user id, as messenger players do.
inline std::string friendJson(int account, const std::string& name, int accept, int lastTime = 90,
                              int heart = 0, int leader = 10) {
    return R"({"id":"u)" + std::to_string(account) + R"(","accountid":)" + std::to_string(account) +
           R"(,"friendname":")" + name + R"(","lasttime":)" + std::to_string(lastTime) +
           R"(,"friendpoint":)" + std::to_string(heart) + R"(,"accept":)" + std::to_string(accept) +
           R"(,"inven":[{"id":)" + std::to_string(account * 10) + R"(,"tableid":)" + std::to_string(leader) +
           R"(,"level":4}]})";
}
inline std::string rankJson(int account, const std::string& name, int rank, int score, int lastTime = 90) {
    return R"({"id":")" + std::to_string(account) + R"(","accountid":)" + std::to_string(account) +
           R"(,"friendname":")" + name + R"(","lasttime":)" + std::to_string(lastTime) + R"(,"rank":)" +
           std::to_string(rank) + R"(,"score":)" + std::to_string(score) +
           R"(,"inven":[{"id":1,"tableid":10,"level":4}]})";
}
// {"returncode":1,"<array>":[records...]} (and more members after it when given).
inline std::string listReply(const std::string& array, const std::vector<std::string>& records,
                             const std::string& more = {}) {
    std::string out = R"({"returncode":1,")" + array + R"(":[)";
    for (size_t i = 0; i < records.size(); ++i) out += (i ? "," : "") + records[i];
    return out + "]" + more + "}";
}
// n friends "F0".."F<n-1>" of accounts 500.. with the given friendship state.
inline std::vector<std::string> friends(int n, int accept) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(friendJson(500 + i, "F" + std::to_string(i), accept));
    return out;
}

class FriendKit : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        for (const char* tag :
             {"friendlist", "friendrecommand", "friendsearch", "totalrank", "frienddelete", "friendaccept",
              "friendrequest", "friendvisit", "mailsend", "mailsendka", "invitecount"}) {
            const std::string t = tag;
            server.on(t, [this, t](const GameServer::Request&) { return cannedReply(t); });
        }
    }
    void beforeLobby() override {
        putTexts();
        TableMgr* t = TableMgr::getInstance();
        uikit::putRow(t->m_mapAnimation, 1);
        for (int id : {10, 11}) {
            TB_CREATURE* c = uikit::putRow(t->m_mapCreature, id);
            c->nID = id;
            c->nGrade = 3;
            c->nCardKind = 1;
            c->nAnimation = 1;
            uikit::setText(c->szName, id == 10 ? "Knight" : "Archer");
        }
    }

    static void putTexts() {
        static std::vector<std::string> keep;
        keep.reserve(64);
        for (int n : {5331, 5333, 5334, 5337}) {
            keep.push_back("T" + std::to_string(n) + " %s");
            uikit::putString(n, keep.back().c_str());
        }
        uikit::putString(5404, "%d d");
        uikit::putString(5405, "%d h %d m");
        for (int n : {140,  141,  142,  143,  5321, 5322, 5323, 5324, 5325, 5326, 5327, 5328, 5329, 5330,
                      5335, 5336, 5338, 5339, 5340, 5341, 5429, 5049, 5050, 5054, 5055, 5057, 5058}) {
            keep.push_back("T" + std::to_string(n));
            uikit::putString(n, keep.back().c_str());
        }
    }

    // The reply of a tag: the one set last, else a bare success.
    void setReply(const std::string& tag, GameServer::Reply reply) {
        std::lock_guard<std::mutex> hold(lock);
        replies[tag] = std::move(reply);
    }
    void setReply(const std::string& tag, const std::string& json) { setReply(tag, Reply::json(json)); }
    Reply cannedReply(const std::string& tag) {
        std::lock_guard<std::mutex> hold(lock);
        const auto it = replies.find(tag);
        return it == replies.end() ? Reply::json(R"({"returncode":1})") : it->second;
    }

    static UI_Friend* friends() { return UI_Friend::getInstance(); }
    // Tab 5 opened afresh and every request answered.
    void openFriends() {
        if (lobby()->getCurrTab() == 5) lobby()->changeContentLayerWithMenuIndex(1, -1);
        lobby()->changeContentLayerWithMenuIndex(5, -1);
        ASSERT_TRUE(settle());
        h.frames(2);
    }
    // Frames until every request is answered and the popup waits for nothing.
    bool idle() {
        return stepUntil(
            [] { return HttpMgr::getInstance()->getOutstandingCount() == 0 && !friends()->isWaiting(); });
    }

    // The menu item under `tag` of row i's frame (the right-hand 104 or the left-hand 105).
    static engine::MenuItem* rowButton(size_t i, int tag = UI_Friend::kRightMenuTag) {
        if (i >= friends()->getRowCount()) return nullptr;
        engine::Node* frame = friends()->getRow(i)->getChildByTag(UI_Friend::kFrameTag);
        engine::Node* menu = frame ? frame->getChildByTag(tag) : nullptr;
        return menu && !menu->getChildren().empty() ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0])
                                                    : nullptr;
    }
    // The tap item of row i's card.
    static engine::MenuItem* cardItem(size_t i) {
        engine::Node* frame = friends()->getRow(i)->getChildByTag(UI_Friend::kFrameTag);
        engine::Node* card = frame ? frame->getChildByTag(UI_Friend::kCardTag) : nullptr;
        return card ? screenkit::firstOf<engine::MenuItem>(card) : nullptr;
    }
    // The open message boxes on `parent`, newest last.
    static std::vector<CustomPopup*> boxes(engine::Node* parent) {
        std::vector<CustomPopup*> out;
        if (!parent) return out;
        for (engine::Node* c : parent->getChildren())
            if (auto* p = dynamic_cast<CustomPopup*>(c)) out.push_back(p);
        return out;
    }
    static bool boxSays(engine::Node* parent, const std::string& text) {
        for (CustomPopup* p : boxes(parent))
            if (screenkit::hasText(p, text)) return true;
        return false;
    }
    // Taps the OK (or Cancel) of the newest message box on `parent`.
    void press(engine::Node* parent, bool ok = true) {
        std::vector<CustomPopup*> open = boxes(parent);
        ASSERT_FALSE(open.empty());
        engine::MenuItem* item = ok ? open.back()->getOkItem() : open.back()->getCancelItem();
        ASSERT_NE(item, nullptr);
        h.tapNode(item);
        h.frames(2);
    }
    // The body of the tag's last request, once the server has it.
    std::string lastBody(const std::string& tag) {
        stepUntil([&] { return !HttpMgr::getInstance()->getTagReply(tag).pending; });
        const auto all = server.requestsOf(tag);
        return all.empty() ? std::string() : all.back().body;
    }

    std::mutex lock;
    std::map<std::string, Reply> replies;
};

}  // namespace friendkit
