#pragma once
// The road of a stage between the world map and the battle, for the tests that walk it: the stage
// item shop's store rows and the helper choice's texts, "helperlist" and "getrank" replies, and a
// driver that finds the road's screens on a running lobby and taps through them.
//
//   putStoreRows({{1, 300}, {3, 5}})  store ids 101, 102, ... with (price kind, price)
//   putInfStoreRows(...)              the same in the tower's infinity store
//   helperList(n)                     n helpers, accounts 9001.., first hero of table id 10
//   stageRank(myRank)                 the player's own stage rank and three entries above it

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "shop/UI_StageShop.h"
#include "shop/iteminfo_StageShop.h"
#include "social/UISelectHelper.h"
#include "support/EngineHarness.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/CustomPopup.h"

namespace roadkit {

inline constexpr const char* kItemIcon = "Images/item/stage_item_road.png";
inline constexpr int kHelperAccount = 9001;
inline constexpr int kHelperHero = 10;  // a creature row every road test puts

// Manifest lines of the store rows' icon and the helpers' hero sheet.
inline std::string manifestLines() {
    return std::string(kItemIcon) + "\timage\t80x80\n" +
           "anim/road_hero.plist\tframes\tprefix=road_hero_ count=1 start=0 digits=2 size=90x120\n";
}

// The creature row of the helpers' hero, with an animation row whose still is on the road's sheet.
inline TB_CREATURE* putHeroRow() {
    TableMgr* t = TableMgr::getInstance();
    TB_CREATURE* hero = uikit::putRow(t->m_mapCreature, kHelperHero);
    hero->nID = kHelperHero;
    hero->nGrade = 3;
    hero->nCardKind = 1;
    hero->nBaseHP = 500;
    hero->nBaseATT = 40;
    hero->nBaseDEF = 20;
    hero->nAnimation = 77;
    uikit::setText(hero->szName, "Road hero");
    TB_ANIMATION* anim = uikit::putRow(t->m_mapAnimation, 77);
    uikit::setText(anim->szIdleSheet, "anim/road_hero");
    uikit::setText(anim->szPortrait, "road_hero_00.png");
    return hero;
}

// Every text of the road "T<n>" (5344 and 5406 with their argument).
inline void putRoadTexts() {
    static std::vector<std::string> keep;
    keep.reserve(32);
    for (int n : {44, 47, 2, 142, 144, 145, 5343, 5345, 5346, 5347, 5371, 5372, 5373, 5430, 5041}) {
        keep.push_back("T" + std::to_string(n));
        uikit::putString(n, keep.back().c_str());
    }
    uikit::putString(5344, "At most %d items");
    uikit::putString(5406, "Win in %s");
}

// Store rows 101.. with (price kind, price), named "Item <id>" (the fixtures start with no store row),
// in the stage store or (the tower's item shop) the infinity store.
template <class Row>
void putPricedRows(std::map<int, Row*>& rows, const std::vector<std::pair<int, int>>& prices) {
    int id = UI_StageShop::kFirstStoreId;
    for (const auto& [kind, price] : prices) {
        Row* row = uikit::putRow(rows, id);
        row->nID = id;
        uikit::setText(row->szName, ("Item " + std::to_string(id)).c_str());
        uikit::setText(row->szImage, kItemIcon);
        uikit::setText(row->szDesc, "A battle item");
        row->nKind = 1;
        row->nPriceKind = kind;
        row->nPrice = price;
        ++id;
    }
}
inline void putStoreRows(const std::vector<std::pair<int, int>>& prices) {
    putPricedRows(TableMgr::getInstance()->m_mapStore, prices);
}
inline void putInfStoreRows(const std::vector<std::pair<int, int>>& prices) {
    putPricedRows(TableMgr::getInstance()->m_mapInfiniteStore, prices);
}

inline std::string profileJson(int account, const std::string& name, int tableId, int level) {
    return R"({"id":"user)" + std::to_string(account) + R"(","friendname":")" + name + R"(","accountid":)" +
           std::to_string(account) +
           R"(,"lasttime":5,"partytype":[1],"party":{"readerid":1},"inven":[{"id":)" +
           std::to_string(account * 10) + R"(,"level":)" + std::to_string(level) + R"(,"tableid":)" +
           std::to_string(tableId) + R"(,"spell1":0,"spell2":0,"enchant":2}])";
}

// A "helperlist" reply of `n` helpers (names "Helper <i>"); `badTable` gives one of them a hero with
// no creature row.
inline std::string helperList(int n, int badAt = -1) {
    std::string out = R"({"returncode":1,"helper":[)";
    for (int i = 0; i < n; ++i) {
        if (i) out += ",";
        out += profileJson(kHelperAccount + i, "Helper " + std::to_string(i), i == badAt ? 9999 : kHelperHero,
                           10 + i) +
               R"(,"friendpoint":0,"accept":1})";
    }
    return out + "]}";
}

// A "getrank" reply: the player at `myRank` (0 unranked), ranks 1..3 held by accounts 8001..8003.
inline std::string stageRank(int myRank) {
    std::string out = R"({"returncode":1,"myrank":)" + profileJson(77, "Mika", kHelperHero, 5) +
                      R"(,"rank":)" + std::to_string(myRank) + R"(,"score":1500},"rankdata":[)";
    for (int r = 1; r <= 3; ++r) {
        if (r > 1) out += ",";
        out += profileJson(8000 + r, "Rival " + std::to_string(r), kHelperHero, 20) + R"(,"rank":)" +
               std::to_string(r) + R"(,"score":)" + std::to_string(5000 - r * 1000) + "}";
    }
    return out + "]}";
}

// The road's screens on the running lobby and taps through them.
struct Road {
    vqtest::EngineHarness& h;

    static GameDataMgr* gd() { return GameDataMgr::getInstance(); }
    LobbyLayer* lobby() const {
        engine::Scene* s = h.runningScene();
        return s ? dynamic_cast<LobbyLayer*>(s->getChildByTag(LobbyLayer::kTag)) : nullptr;
    }
    UI_StageShop* shop() const {
        auto all = h.byType("UI_StageShop");
        return all.empty() ? nullptr : static_cast<UI_StageShop*>(all.front());
    }
    static UISelectHelper* helper() { return UISelectHelper::getInstance(); }
    // Steps frames (sleeping a little for the transfers) until `done`, at most `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            h.step();
        }
        return done();
    }
    bool settle() {
        return stepUntil([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
    }
    // The back key once no request is out (while one is, it does nothing), then the frames until
    // the lobby shows `tab`.
    bool backTo(int tab) {
        if (!settle()) return false;
        h.backKey();
        return stepUntil([&] { return lobby() && lobby()->getCurrTab() == tab; });
    }

    void tapTile(int slot) {
        UI_StageShop* s = shop();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->getTile(slot), nullptr);
        h.tapNode(s->getTile(slot));
    }
    // The popup on the lobby showing `text`, or null.
    CustomPopup* popupWith(const std::string& text) const {
        for (engine::Node* n : h.byText(text))
            for (engine::Node* up = n; up; up = up->getParent())
                if (auto* p = dynamic_cast<CustomPopup*>(up)) return p;
        return nullptr;
    }
    void closePopups() {
        for (engine::Node* n : h.byType("CustomPopup")) static_cast<CustomPopup*>(n)->destroyPopup();
        h.frames(2);
    }
    // The shop's OK or Cancel by its caption.
    void tapCaption(const std::string& caption) {
        std::vector<engine::Node*> labels = h.byText(caption);
        ASSERT_FALSE(labels.empty()) << caption;
        h.tapNode(labels.front()->getParent());
        h.frames(2);
    }
    // OK in the shop: the helper choice opens and its list is built from the reply.
    bool toHelper() {
        tapCaption("T44");
        if (!lobby() || lobby()->getCurrTab() != UI_StageShop::kTabHelper) return false;
        return stepUntil([] { return helper()->getTableView() != nullptr && !helper()->isWaitingForList(); });
    }
    // The helper row of list index i on the shown page.
    engine::Node* helperRow(int i) const { return helper()->getRow(i); }
    void tapHelperRow(int i) {
        engine::Node* row = helperRow(i);
        ASSERT_NE(row, nullptr);
        h.tapNode(row->getChildByTag(UISelectHelper::kTagFrame));
        h.frames(2);
    }
    // The start button and the star's flight; "gamestart" goes out at its end.
    void tapStart() {
        ASSERT_NE(helper()->getStartMenu(), nullptr);
        h.tapNode(helper()->getStartMenu()->getChildren().front());
        h.advance(1.7f);
    }
};

}  // namespace roadkit
