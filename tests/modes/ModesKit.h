#pragma once
// Shared set-up of the event-mode screen tests: a logged-in lobby (kLoginStage: 3 tower keys
// refilling in 200 s, 2 PvP keys in 400 s) with the texts the screens show, ranking records put
// into the game state, and small queries over the open screen.

#include <cstdio>
#include <string>
#include <vector>

#include "core/GameDataMgr.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"

namespace modeskit {

// One ranking entry as the tests describe it.
struct Entry {
    unsigned account;
    int rank;
    int score;
    int highScore = 0;
    const char* name = nullptr;    // "P<account>" when null
    const char* userId = nullptr;  // "u<account>" when null
};

template <class Record>
Record* makeRecord(const Entry& e) {
    auto* r = new Record();
    r->nAccountID = e.account;
    r->nRank = e.rank;
    r->nScore = e.score;
    if constexpr (requires { r->nHighScore; }) r->nHighScore = e.highScore;
    if (e.name)
        std::snprintf(r->szName, sizeof r->szName, "%s", e.name);
    else
        std::snprintf(r->szName, sizeof r->szName, "P%u", e.account);
    if (e.userId)
        std::snprintf(r->szUserID, sizeof r->szUserID, "%s", e.userId);
    else
        std::snprintf(r->szUserID, sizeof r->szUserID, "u%u", e.account);
    return r;
}

// `n` entries: the player's own (account 77) first, then accounts 1000.. ranked 1..
inline std::vector<Entry> entries(int n) {
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            out.push_back({77, 40, 500, 900, "Mika"});
        else
            out.push_back({1000u + static_cast<unsigned>(i), i, 1000 - i, 2000 - i});
    }
    return out;
}

// Where a ranking list lives; both modes, both tabs.
inline void fillExt1(bool friends, const std::vector<Entry>& list) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    friends ? gd->initExt1FriendData() : gd->initExt1RankData();
    for (const Entry& e : list) {
        if (friends)
            gd->setExt1FriendData(makeRecord<stFriendRank>(e));
        else
            gd->setExt1RankData(makeRecord<stFriendRank>(e));
    }
}

inline void fillExt2(bool friends, const std::vector<Entry>& list) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    friends ? gd->initExt2FriendRank() : gd->initExt2Rank();
    for (const Entry& e : list) {
        if (friends)
            gd->setExt2FriendRank(makeRecord<stExt2Rank>(e));
        else
            gd->setExt2Rank(makeRecord<stExt2Rank>(e));
    }
}

// A menu item under `root` whose normal picture ends with `suffix`.
inline engine::MenuItemSprite* itemOf(engine::Node* root, const std::string& suffix) {
    std::vector<engine::Node*> all;
    screenkit::collect(root, all);
    for (engine::Node* n : all) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(n);
        if (item && !screenkit::spritesOf(item->getNormalImage(), suffix).empty()) return item;
    }
    return nullptr;
}

class ModesKit : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        const std::pair<int, const char*> texts[] = {
            {51, "Today"},
            {53, "Enter"},
            {54, "Soon"},
            {55, "Event menu"},
            {57, "Tower sub"},
            {58, "Soul sub"},
            {59, "Soon sub"},
            {60, "Soul dungeon"},
            {72, "Event"},
            {79, "PvP"},
            {80, "PvP ready"},
            {82, "Tower ready"},
            {91, "Tower"},
            {173, "PvP sub"},
            {178, "Coming"},
            {5167, "Nobody ranked"},
            {5168, "No friends ranked"},
            {5307, "Soul limit reached"},
        };
        for (const auto& [id, text] : texts) uikit::putString(id, text);
        modeSetUp();
    }
    virtual void modeSetUp() {}

    void openTab(int tab) {
        lobby()->changeContentLayerWithMenuIndex(tab, -1);
        h.frames(1);
    }
};

// The first node of `type` in the running scene, cast.
template <class T>
T* first(const vqtest::EngineHarness& h, const char* type) {
    auto all = h.byType(type);
    return all.empty() ? nullptr : dynamic_cast<T*>(all.front());
}

}  // namespace modeskit
