// The hero hub: its page switch and main page, the party it shows, the sub-screens' way back to
// page 4 (freed under their own handlers), a sub-screen without a hub, and the hub's close.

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

class HubKit : public HeroKit {
protected:
    void heroSetUp() override { uikit::putString(5192, "T5192"); }
    void TearDown() override {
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
        if (!hub || hub->getChildren().empty()) return nullptr;
        return dynamic_cast<engine::Menu*>(hub->getChildren()[0]->getChildByTag(tag));
    }
    void tapButton(int tag) {
        engine::Menu* menu = pageButton(tag);
        ASSERT_NE(menu, nullptr) << tag;
        ASSERT_FALSE(menu->getChildren().empty());
        h.tapNode(menu->getChildren()[0]);
        h.frames(1);
    }
    UI_Hero* hub = nullptr;
};

struct PageCase {
    int page;
    int tag;           // the child's tag, 0 for the main page
    const char* type;  // the child's type name
};

TEST_F(HubKit, EachPageShowsItsScreenUnderItsTag) {
    const PageCase cases[] = {
        {5, 5, "UIParty"},        {30, 5, "UIParty"},     {6, 6, "UI_CancelHero"},
        {33, 6, "UI_CancelHero"}, {7, 7, "UIUpgrade"},    {31, 7, "UIUpgrade"},
        {8, 8, "UIEvolution"},    {32, 8, "UIEvolution"}, {4, -1, "Layer"},
    };
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(hub->getCurrentPage(), 4);
    for (const PageCase& c : cases) {
        hub->createHeroSubContents(c.page);
        h.frames(1);
        ASSERT_EQ(hub->getChildrenCount(), 1u) << c.page;
        engine::Node* child = hub->getChildren()[0];
        EXPECT_STREQ(child->getTypeName(), c.type) << c.page;
        EXPECT_EQ(child->getTag(), c.tag) << c.page;
        EXPECT_EQ(hub->getCurrentPage(), c.page);
        EXPECT_GT(child->getChildrenCount(), 0u) << c.page;  // its background and widgets
        // The same page again changes nothing.
        hub->createHeroSubContents(c.page);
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
        for (bool cancel : {false, true}) {
            tapButton(button);
            ASSERT_EQ(hub->getCurrentPage(), button);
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
            EXPECT_NE(pageButton(button), nullptr);
        }
    }
}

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
    const int first = lobby()->getCurrTab();
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    h.frames(2);
    ASSERT_EQ(lobby()->getCurrTab(), 2);
    hub->clickCloseBtn(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), first);
}

}  // namespace
