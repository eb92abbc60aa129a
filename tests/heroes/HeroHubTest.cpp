// The hero hub: its page switch and main page, the party it shows, the sub-screens' way back to
// page 4 (freed under their own handlers), a sub-screen without a hub, the hub's close, and the
// click of the buttons.

#include "engine/AudioEngine.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "heroes/HeroKit.h"
#include "heroes/UIEvolution.h"
#include "heroes/UIParty.h"
#include "heroes/UIUpgrade.h"
#include "heroes/UI_CancelHero.h"
#include "heroes/UI_Hero.h"
#include "ui/widgets/SpriteBigHeroCard.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

// The fixture opens the hub on its main page and finds buttons by tag or by position. Some tests
// call handlers directly, while others send real taps, which run a handler inside the very menu it
// may free.
class HubKit : public HeroKit {
protected:
    void heroSetUp() override { uikit::putString(5192, "T5192"); }
    void TearDown() override {
        // A test may run without opening the hub. If it did open, the fixture's own reference is
        // released after the node has left its parent.
        if (hub) {
            hub->removeFromParent();
            hub->release();
        }
        HeroKit::TearDown();
    }
    UI_Hero* open() {
        hub = UI_Hero::createHeroUI();
        lobby()->addChild(hub, 50);
        h.frames(1);
        return hub;
    }
    // The menu of the main page with `tag`.
    engine::Menu* pageButton(int tag) const {
        // The page is the hub's first child. The result is null without a hub, without a page, or
        // when the current page has no menu under this tag, so it also tells whether the main page
        // is showing.
        if (!hub || hub->getChildren().empty()) return nullptr;
        return dynamic_cast<engine::Menu*>(hub->getChildren()[0]->getChildByTag(tag));
    }
    void tapButton(int tag) {
        engine::Menu* menu = pageButton(tag);
        // ASSERT macros can return only from a void function, and they leave just this helper: the
        // calling test goes on and must check the page itself.
        ASSERT_NE(menu, nullptr) << tag;
        ASSERT_FALSE(menu->getChildren().empty());
        h.tapNode(menu->getChildren()[0]);
        h.frames(1);
    }
    // The first menu at `at` below `root`.
    static engine::Menu* menuAt(engine::Node* root, const engine::Point& at) {
        // Searches depth first and checks a child before what lies below it. Positions are
        // compared exactly and are relative to each menu's own parent.
        for (engine::Node* child : root->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && menu->getPosition() == at)
                return menu;
            if (engine::Menu* found = menuAt(child, at)) return found;
        }
        return nullptr;
    }
    // A real tap on the menu's item at `at` below `root`.
    void tapMenuAt(engine::Node* root, const engine::Point& at) {
        engine::Menu* menu = menuAt(root, at);
        ASSERT_NE(menu, nullptr) << at.x << "," << at.y;
        ASSERT_FALSE(menu->getChildren().empty());
        h.tapNode(menu->getChildren()[0]);
        h.frames(1);
    }
    // The count runs on through the test, so callers take it before a tap and compare the
    // difference.
    static int clicks() { return uikit::countCalls("playEffect", "sound/fx_20.ogg"); }
    // The picture the screen's background sprite (a direct child of `node`) was made from.
    static bool hasBackground(const engine::Node* node, const std::string& picture) {
        for (const engine::Node* child : node->getChildren())
            if (auto* sprite = dynamic_cast<const engine::Sprite*>(child); sprite && sprite->getTexture()) {
                const std::string& path = sprite->getTexture()->getPath();
                // Compares the end of the path, so a folder in front of the picture's name does
                // not matter. The size check comes first because the unsigned subtraction would
                // wrap for a shorter path.
                if (path.size() >= picture.size() &&
                    path.compare(path.size() - picture.size(), picture.size(), picture) == 0)
                    return true;
            }
        return false;
    }
    UI_Hero* hub = nullptr;
};

// One row for each page number: what the hub's single child must look like after the switch.
struct PageCase {
    int page;
    int tag;           // the child's tag, 0 for the main page
    const char* type;  // the child's type name
    const char* background;
};

TEST_F(HubKit, EachPageShowsItsScreenUnderItsTag) {
    const char* common = "Images/lobby_ui/hero/warrior_bg_common.png";
    const char* sell = "Images/lobby_ui/hero/warrior_bg_sell.png";
    // Each screen has two numbers, its own and that of its main page button: 30 goes with 5, 31
    // with 7, 32 with 8 and 33 with 6. Page 4 comes last because the hub opens on it, and asking
    // for the current page does nothing.
    const PageCase cases[] = {
        {5, 5, "UIParty", common},
        {30, 5, "UIParty", common},
        {6, 6, "UI_CancelHero", sell},
        {33, 6, "UI_CancelHero", sell},
        {7, 7, "UIUpgrade", common},
        {31, 7, "UIUpgrade", common},
        {8, 8, "UIEvolution", common},
        {32, 8, "UIEvolution", common},
        {4, -1, "Layer", "Images/lobby_ui/hero/warrior_bg_main.png"},
    };
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(hub->getCurrentPage(), 4);
    for (const PageCase& c : cases) {
        hub->createHeroSubContents(c.page);
        h.frames(1);
        // The old screen must be gone by now, so exactly one child is left.
        ASSERT_EQ(hub->getChildrenCount(), 1u) << c.page;
        engine::Node* child = hub->getChildren()[0];
        EXPECT_STREQ(child->getTypeName(), c.type) << c.page;
        EXPECT_EQ(child->getTag(), c.tag) << c.page;
        // The hub keeps the number it was asked for: after 30 it reports 30, although the child
        // carries tag 5.
        EXPECT_EQ(hub->getCurrentPage(), c.page);
        EXPECT_TRUE(hasBackground(child, c.background)) << c.page;
        // The same page again changes nothing.
        hub->createHeroSubContents(c.page);
        // Comparing the pointer shows that the screen was kept and not rebuilt.
        EXPECT_EQ(hub->getChildren()[0], child) << c.page;
    }
}

TEST_F(HubKit, MainPageShowsTheParty) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(hub->getLeaderCard(), nullptr);
    EXPECT_EQ(hub->getLeaderCard()->getCharacterInfo()->nSequenceID, 101);
    ASSERT_NE(hub->getMemberCard(1), nullptr);
    EXPECT_EQ(hub->getMemberCard(1)->getCharacterInfo()->nSequenceID, 102);
    EXPECT_TRUE(shows("T5192"));
    for (int tag : {30, 31, 32, 33}) EXPECT_NE(pageButton(tag), nullptr) << tag;
}

TEST_F(HubKit, ButtonsOpenTheSubScreensWhoseCloseAndEmptyCancelReturn) {
    ASSERT_NE(open(), nullptr);
    const int buttons[] = {30, 31, 32, 33};
    for (int button : buttons) {
        // Each button is tried twice, once with the close handler and once with cancel while
        // nothing is chosen. Both must lead back to page 4.
        for (bool cancel : {false, true}) {
            tapButton(button);
            ASSERT_EQ(hub->getCurrentPage(), button);
            // Fetched anew on each pass, since leaving frees the screen. It must not be touched
            // after the click below.
            engine::Node* screen = hub->getChildren()[0];
            if (auto* s = dynamic_cast<UIParty*>(screen))
                cancel ? s->clickPartyMemberCancel(nullptr) : s->clickCloseBtn(nullptr);
            else if (auto* s = dynamic_cast<UIUpgrade*>(screen))
                cancel ? s->clickCancel(nullptr) : s->clickCloseBtn(nullptr);
            else if (auto* s = dynamic_cast<UIEvolution*>(screen))
                cancel ? s->clickCancel(nullptr) : s->clickCloseBtn(nullptr);
            else if (auto* s = dynamic_cast<UI_CancelHero*>(screen))
                cancel ? s->clickCancelBtn(nullptr) : s->clickCloseBtn(nullptr);
            h.frames(1);
            EXPECT_EQ(hub->getCurrentPage(), 4) << button << cancel;
            // The main page is built again on return, so its button can be found for the next
            // pass.
            EXPECT_NE(pageButton(button), nullptr);
        }
    }
}

TEST_F(HubKit, ButtonTapsClickAndFreeTheirScreen) {
    // The four screens keep their close and cancel menus at the same two positions, so one loop
    // serves them all.
    const engine::Point close(605, 762), cancel(500, 70);
    ASSERT_NE(open(), nullptr);
    for (int button : {30, 31, 32, 33}) {
        for (const engine::Point& exit : {close, cancel}) {
            int before = clicks();
            tapButton(button);
            ASSERT_EQ(hub->getCurrentPage(), button);
            // One tap must play the sound exactly once, neither doubled nor missing.
            EXPECT_EQ(clicks(), before + 1) << button;
            engine::Node* screen = hub->getChildren()[0];
            before = clicks();
            tapMenuAt(screen, engine::Point(67, 150));  // the sort cycle
            EXPECT_EQ(clicks(), before + 1) << button;
            // Close, or cancel with nothing chosen: the button's own tap frees its screen.
            before = clicks();
            // Here the handler runs from the screen's own menu item while that screen is being
            // freed. Calling the handler directly, as the test above does, would not cover this
            // path.
            tapMenuAt(screen, exit);
            EXPECT_EQ(hub->getCurrentPage(), UI_Hero::kMainPage) << button << " at y " << exit.y;
            EXPECT_EQ(clicks(), before + 1) << button;
        }
    }
    const int before = clicks();
    // Back on the main page, the hub's own close menu sits at the same position and must click
    // once as well.
    tapMenuAt(hub, close);
    EXPECT_EQ(clicks(), before + 1);
}

// The screens are created on their own here, with no hub to return to, so close hides them instead
// of switching to page 4.
TEST_F(HubKit, ASubScreenWithoutAHubHidesOnClose) {
    UI_CancelHero* sell = UI_CancelHero::createCancellHero();
    UIParty* party = UIParty::createPartyUI();
    UIUpgrade* upgrade = UIUpgrade::createUpgrade();
    UIEvolution* evolution = UIEvolution::createEvolution();
    ASSERT_TRUE(sell && party && upgrade && evolution);
    sell->clickCloseBtn(nullptr);
    party->clickCloseBtn(nullptr);
    upgrade->clickCloseBtn(nullptr);
    evolution->clickCloseBtn(nullptr);
    EXPECT_FALSE(sell->isVisible());
    EXPECT_FALSE(party->isVisible());
    EXPECT_FALSE(upgrade->isVisible());
    EXPECT_FALSE(evolution->isVisible());
}

TEST_F(HubKit, CloseOpensTabZeroWhichReopensThePreviousTab) {
    ASSERT_NE(open(), nullptr);
    // The starting tab is remembered before moving to tab 2, which makes it the previous tab when
    // the hub closes.
    const int first = lobby()->getCurrTab();
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    h.frames(2);
    ASSERT_EQ(lobby()->getCurrTab(), 2);
    hub->clickCloseBtn(nullptr);
    h.frames(2);
    // The lobby ends on the tab from before tab 2, so closing the hub works as a step back.
    EXPECT_EQ(lobby()->getCurrTab(), first);
}

}  // namespace
