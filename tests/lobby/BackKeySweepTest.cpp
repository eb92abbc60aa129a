// The back key swept over every tab of the lobby and over the questions its buttons open: back
// answers the question on top, a tap where its buttons stood sends none of their requests, no
// popup of an earlier tab is left behind, and at most six presses bring any tab back to tab 1.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UI_Option.h"
#include "modes/UI_Ext3Ready.h"
#include "shop/ShopKit.h"
#include "social/UI_RankUp.h"
#include "support/LobbyTabs.h"
#include "ui/widgets/CustomPopup.h"

namespace {

using lobbytabs::kRows;
using lobbytabs::TabRow;

constexpr int kMaxBackPresses = 6;

class Sweep : public shopkit::ShopKit {
protected:
    void serverSetUp() override {
        server.on("questlist", [](const vqtest::GameServer::Request&) {
            return lobbykit::Reply::json(vqtest::kQuestList);
        });
    }
    // A visible, enabled button inside `root` whose picture ends with `suffix`.
    static engine::MenuItem* buttonWith(engine::Node* root, const std::string& suffix) {
        for (engine::Sprite* s : screenkit::spritesOf(root, suffix)) {
            auto* item = dynamic_cast<engine::MenuItem*>(s->getParent());
            if (item && item->isEnabled() && item->isVisibleInTree()) return item;
        }
        return nullptr;
    }
    // Tabs 13, 29 and 30 sit over the lobby and ignore the back key: their own buttons close them.
    void closeOverLobby() {
        for (int round = 0; round < 30; ++round) {
            engine::Node* over = nullptr;
            for (const char* type : {"UI_RankUp", "UI_GroupGotcha", "UIGotchaItem"})
                if (!h.byType(type).empty()) over = h.byType(type).front();
            if (!over) return;
            engine::Node* button = nullptr;
            std::vector<engine::Node*> all;
            screenkit::collect(over, all);
            for (engine::Node* n : all)
                if (dynamic_cast<UI_RankUp*>(over) && n->getTag() == UI_RankUp::kTagOk) button = n;
            for (const char* picture : {"button_ok_001.png", "pick_btn_open_01.png"})
                if (!button) button = buttonWith(over, picture);
            if (button) h.tapNode(button);
            h.advance(0.5f);
        }
        FAIL() << "a screen over the lobby did not close";
    }
    // Presses back until tab 1; false when more than kMaxBackPresses were needed.
    bool backToMainTab(int& presses) {
        presses = 0;
        while (lobby() && lobby()->getCurrTab() != 1 && presses <= kMaxBackPresses) {
            h.backKey();
            ++presses;
            if (!stepUntil([&] { return lobby() && lobby()->isEntered(); }) || !settle()) return false;
            h.frames(2);
        }
        return lobby() && lobby()->getCurrTab() == 1 && presses <= kMaxBackPresses;
    }
};

// A question a tab's button opens: how to open it by tapping and what its buttons would send.
struct Question {
    const char* name;
    int tab, sub;
    int text;                                     // the question's text number
    const char* shown;                            // how it reads with the fixture's texts
    void (*fixture)(GameDataMgr* gd);             // the state that makes the button ask
    std::function<engine::Node*(Sweep&)> button;  // the button to tap; null: see `why`
    std::vector<std::string> tags;                // requests of the question's buttons
    const char* why = nullptr;                    // a row that opens no question says why
};

void putQuestionTexts() {
    static std::vector<std::string> keep;  // the table keeps the pointers
    keep.reserve(8);
    for (int text : {10, 172, 5357, 53, 5187}) {
        keep.push_back("Q" + std::to_string(text));
        uikit::putString(text, keep.back().c_str());
    }
}
void noTicket(GameDataMgr* gd) {
    gd->initExt3Member();
    gd->setExt3Member(0, 101);
    gd->setDailySoulType(2);
    gd->setExt3Level(1);
    gd->setDailySoul(0);
    gd->m_nExt3Ticket = 0;
    gd->m_nGem = 100;
}
// Premium enough for a draw, and the shop itself (an earlier row put a package on offer).
void gems(GameDataMgr* gd) {
    gd->m_nGem = 100;
    gd->setViewPackageShop(false);
}
void nothing(GameDataMgr*) {}

// The options' account tab, then its button labelled `text`.
engine::Node* accountButton(Sweep& s, const char* text, vqtest::EngineHarness& h) {
    (void)s;
    auto* o =
        dynamic_cast<UI_Option*>(h.byType("UI_Option").empty() ? nullptr : h.byType("UI_Option").front());
    if (!o) return nullptr;
    h.tapNode(o->getChildByTag(UI_Option::kTabMenuTag)->getChildByTag(UI_Option::kAccountTab));
    h.step();
    engine::Node* label = h.firstByText(text);
    return label ? label->getParent() : nullptr;
}

}  // namespace

TEST_F(Sweep, EveryTabAndItsQuestionsUnderTheBackKey) {
    putQuestionTexts();
    // Every tab: opened, the screens over the lobby closed by their buttons, then back to tab 1.
    for (const TabRow& row : kRows) {
        SCOPED_TRACE(testing::Message() << "tab " << row.tab << " " << row.name);
        ASSERT_TRUE(stepUntil([&] { return lobby() && lobby()->isEntered(); }));
        row.args(gd());
        lobby()->changeContentLayerWithMenuIndex(row.tab, row.sub);
        h.frames(3);
        ASSERT_TRUE(settle());
        if (row.tab == 29 || row.tab == 30) {
            // A draw show over the lobby leaves the key to its buttons; their close goes on to the
            // shop through a scene of its own, so the sweep takes the show away itself.
            const char* type = row.tab == 29 ? "UI_GroupGotcha" : "UIGotchaItem";
            ASSERT_FALSE(h.byType(type).empty());
            h.backKey();
            h.frames(2);
            EXPECT_FALSE(h.byType(type).empty());
            EXPECT_EQ(lobby()->getCurrTab(), row.tab);
            h.byType(type).front()->removeFromParent();
        }
        closeOverLobby();
        // A draw show's close may come back to a new lobby scene.
        ASSERT_TRUE(stepUntil([&] { return lobby() && lobby()->isEntered(); }));
        ASSERT_TRUE(settle());
        int presses = 0;
        EXPECT_TRUE(backToMainTab(presses)) << presses << " presses";
        EXPECT_TRUE(popups().empty()) << "a popup of an earlier tab is left";
        for (CustomPopup* p : popups()) p->destroyPopup();
        h.frames(1);
    }

    const Question questions[] = {
        {"delete account",
         12,
         -1,
         5357,
         "Q5357",
         nothing,
         [this](Sweep& s) { return accountButton(s, "Q10", h); },
         {"deleteaccount"}},
        {"enter a transfer code",
         12,
         -1,
         172,
         "Q172",
         nothing,
         [this](Sweep& s) { return accountButton(s, "Q172", h); },
         {"checkmove"}},
        {"soul dungeon for premium",
         22,
         -1,
         5187,
         "Q5187",
         noTicket,
         [this](Sweep&) -> engine::Node* {
             auto found = h.byType("UI_Ext3Ready");
             engine::Sprite* enter =
                 found.empty() ? nullptr : screenkit::spriteOf(found.front(), "loser_ready_btn2_01.png");
             return enter ? enter->getParent() : nullptr;
         },
         {"ext3start"}},
        {"premium hero draw",
         4,
         0,
         5242,
         nullptr,
         gems,
         nullptr,
         {"cardbuy"},
         "its buy buttons sit in a scrolling table the tap does not reach here; the shop's taps test covers "
         "it"},
        {"friends",
         5,
         -1,
         0,
         nullptr,
         nothing,
         nullptr,
         {},
         "its confirms ask about a friend: the list needs a friend fixture"},
        {"mailbox", 10, -1, 0, nullptr, nothing, nullptr, {}, "an empty mailbox has no row to confirm"},
        {"enchant",
         9,
         -1,
         0,
         nullptr,
         nothing,
         nullptr,
         {},
         "its confirm needs a material hero picked from the grid"},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.name);
        if (!q.button) {
            EXPECT_NE(q.why, nullptr);
            continue;
        }
        q.fixture(gd());
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        lobby()->changeContentLayerWithMenuIndex(q.tab, q.sub);
        h.frames(2);
        ASSERT_TRUE(settle());
        engine::Node* button = q.button(*this);
        ASSERT_NE(button, nullptr);
        h.tapNode(button);
        h.frames(1);
        ASSERT_EQ(popups().size(), 1u);
        CustomPopup* popup = popups().front();
        ASSERT_TRUE(h.showsText(popup, q.shown)) << "text " << q.text;
        std::vector<engine::Point> stood;
        for (engine::MenuItem* item : {popup->getOkItem(), popup->getCancelItem()})
            if (item) stood.push_back(vqtest::EngineHarness::worldCenter(item));
        std::vector<size_t> sent;
        for (const std::string& tag : q.tags) sent.push_back(server.count(tag));
        h.backKey();
        h.frames(2);
        EXPECT_TRUE(popups().empty());
        EXPECT_EQ(lobby()->getCurrTab(), q.tab);
        for (const engine::Point& at : stood) {
            h.tap(at);
            ASSERT_TRUE(settle());
            for (CustomPopup* p : popups()) p->destroyPopup();  // what the tap opened anew
            h.frames(1);
        }
        for (size_t i = 0; i < q.tags.size(); ++i) EXPECT_EQ(server.count(q.tags[i]), sent[i]) << q.tags[i];
        int presses = 0;
        EXPECT_TRUE(backToMainTab(presses)) << presses << " presses";
        EXPECT_TRUE(popups().empty());
    }
}
