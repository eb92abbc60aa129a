// The bottom menu, the back key, the hint badges and the lobby tutorial, as a player meets them.

#include <gtest/gtest.h>

#include "core/SpineSprite.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "heroes/HeroPopup.h"
#include "lobby/LobbyKit.h"
#include "lobby/MapKit.h"
#include "lobby/ScrollWorldMap.h"

namespace {

using lobbykit::LobbyKit;

// Each text carries its own number, so a test can tell from the string on screen which line of the
// script is showing. Both ends of the range are included.
void putTutorialTexts() {
    for (int text = 5267; text <= 5303; ++text)
        uikit::putString(text, ("tutorial " + std::to_string(text)).c_str());
}

class LobbyMenu : public LobbyKit {
protected:
    void serverSetUp() override { putTutorialTexts(); }
    engine::Node* bottomButton(int tag) { return lobby()->getBottomMenuLayer()->getChildByTag(tag); }
    // Null once the last text has been tapped away; the tests use that as the sign that a lesson's
    // script is over.
    engine::Node* textBox() {
        return lobby()->getContentLayer()->getChildByTag(LobbyLayer::kTutorialTextTag);
    }
    // The label sits one level down, in the box's first child. A missing box or label gives an
    // empty string, so a comparison fails with a readable message instead of following a null
    // pointer.
    std::string textBoxText() {
        engine::Node* box = textBox();
        if (!box || box->getChildren().empty()) return {};
        auto* label = dynamic_cast<engine::LabelTTF*>(box->getChildren().front()->getChildByTag(100003));
        return label ? label->getString() : std::string();
    }
    // The tap goes to the box's first child. Each tap moves the script on by one text, and the one
    // on the last text closes the box.
    void tapTextBox() {
        engine::Node* box = textBox();
        ASSERT_TRUE(box && !box->getChildren().empty());
        h.tapNode(box->getChildren().front());
        h.frames(2);
    }
    // The finger hangs in the bottom menu layer, unlike the text box, which is in the content
    // layer. The pointer turns into true when there is one.
    bool fingerOnBottom() {
        return lobby()->getBottomMenuLayer()->getChildByTag(LobbyLayer::kTutorialFingerTag);
    }
};

class LobbyTutorialStep3 : public LobbyMenu {
protected:
    // Set after the login and before the scene is made, so that entering the lobby already starts
    // this step's lesson.
    void beforeLobby() override { gd()->m_nTutorialStep = 3; }
};

class LobbyTutorialStep4 : public LobbyMenu {
protected:
    // The override replaces the base's set-up, so it has to call it to keep the tutorial texts.
    // This lesson goes on into the world map and therefore also needs the map's pictures and
    // pieces.
    void serverSetUp() override {
        LobbyMenu::serverSetUp();
        uikit::installManifest(h, mapkit::manifestLines());
        mapkit::putPieces(2);
    }
    void beforeLobby() override { gd()->m_nTutorialStep = 4; }
};

class LobbyTutorialStep5 : public LobbyMenu {
protected:
    void beforeLobby() override { gd()->m_nTutorialStep = 5; }
};

}  // namespace

TEST_F(LobbyMenu, TheFiveButtonsOpenTheirTabsAndTheStayingScreensIgnoreThem) {
    for (int tag = 1; tag <= 5; ++tag) ASSERT_NE(bottomButton(tag), nullptr) << tag;
    tapBottom(2);
    EXPECT_EQ(lobby()->getCurrTab(), 2);
    // From the world map every button works.
    for (int tag : {3, 4, 5, 1}) {
        // Every round starts from the world map again, because the tap of the round before has
        // left it.
        lobby()->changeContentLayerWithMenuIndex(2, -1);
        tapBottom(tag);
        EXPECT_EQ(lobby()->getCurrTab(), tag);
        // The friends tab asks for its ranking; its overlay takes the taps until the reply.
        ASSERT_TRUE(settle());
    }
    // The quest list, the stage item shop and the mailbox are left through their own buttons only.
    for (int staying : {24, 6, 10}) {
        lobby()->changeContentLayerWithMenuIndex(staying, -1);
        // None of 24, 6 and 10 is the tag of a bottom button, so a tap that did switch would show
        // in the current tab.
        for (int tag = 1; tag <= 5; ++tag) {
            tapBottom(tag);
            EXPECT_EQ(lobby()->getCurrTab(), staying) << "button " << tag;
        }
    }
}

TEST_F(LobbyMenu, TheBackKeyClosesPopupsFirstThenReturns) {
    // The stage item shop returns to the world map it came from, the world map to the main tab.
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    // The way in matters: the shop is opened from the world map, and the two back keys then
    // retrace 6, 2, 1.
    lobby()->changeContentLayerWithMenuIndex(6, -1);
    h.backKey();
    EXPECT_EQ(lobby()->getCurrTab(), 2);
    h.backKey();
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    // The helper choice returns to the stage item shop; the hero tab to the main tab.
    lobby()->changeContentLayerWithMenuIndex(6, -1);
    lobby()->changeContentLayerWithMenuIndex(7, -1);
    h.backKey();
    EXPECT_EQ(lobby()->getCurrTab(), 6);
    lobby()->changeContentLayerWithMenuIndex(3, -1);
    h.backKey();
    EXPECT_EQ(lobby()->getCurrTab(), 1);

    // A visit popup goes first, whatever the tab.
    lobby()->changeContentLayerWithMenuIndex(3, -1);
    // A bare node under the popup's tag is enough here. One key press must do one thing only:
    // remove it and leave tab 3 open.
    engine::Node* visit = engine::Node::create();
    lobby()->addChild(visit, 20, LobbyLayer::kVisitPopupTag);
    h.backKey();
    EXPECT_EQ(lobby()->getChildByTag(LobbyLayer::kVisitPopupTag), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 3);

    // An open hero popup holds the hero tab: the key closes the popup.
    for (int id : {10, 11, 12}) uikit::putRow(TableMgr::getInstance()->m_mapCreature, id)->nGrade = 1;
    // Used on two tabs, since the same popup meets the back key differently: on tab 3 it is
    // closed, on tab 1 it stays behind the exit popup.
    auto openHero = [&] {
        return HeroPopup::Create_Popup(lobby(), gd()->getCreatureDataInventorybySequenceID(101), nullptr,
                                       nullptr, 1);
    };
    ASSERT_NE(openHero(), nullptr);
    h.frames(1);
    h.backKey();
    // The hero popup is looked for two frames after the key, whereas the visit popup is already
    // gone when the key returns.
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
    EXPECT_EQ(lobby()->getChildByTag(HeroPopup::kTag), nullptr);
    EXPECT_FALSE(lobby()->isExitPopupShown());

    // On the main tab the exit popup comes before the hero popup, which stays.
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    ASSERT_NE(openHero(), nullptr);
    h.frames(1);
    h.backKey();
    EXPECT_TRUE(lobby()->isExitPopupShown());
    EXPECT_NE(lobby()->getChildByTag(HeroPopup::kTag), nullptr);
}

namespace {

struct StoreBadgeCase {
    int gem;
    int best;
    int tab;
    bool shown;
};

}  // namespace

// The first three cases mark the limits: the badge needs at least 30 gems and a best stage below
// 1000, so 29 gems or stage 1000 hide it. The last two share the same figures and differ only in
// the tab: no badge while the store, tab 4, is open.
TEST_F(LobbyMenu, StoreBadgeFollowsPremiumCurrencyAndProgress) {
    const StoreBadgeCase cases[] = {
        {30, 999, 1, true}, {29, 999, 1, false}, {30, 1000, 1, false}, {40, 12, 4, false}, {40, 12, 2, true}};
    for (const StoreBadgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "gem " << c.gem << " best " << c.best << " tab " << c.tab);
        lobby()->changeContentLayerWithMenuIndex(c.tab, -1);
        gd()->m_nGem = c.gem;
        gd()->m_nBestStage = c.best;
        // Called by hand after the figures are set, because the tab was opened with the old ones.
        lobby()->initPromote_BuyCreature(true);
        EXPECT_EQ(bottomButton(4)->getChildByTag(203) != nullptr, c.shown);
    }
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    lobby()->initPromote_BuyCreature(true);
    ASSERT_NE(bottomButton(4)->getChildByTag(203), nullptr);
    // The gems and the stage still allow the badge from the last case, so it is the false alone
    // that takes it away.
    lobby()->initPromote_BuyCreature(false);
    EXPECT_EQ(bottomButton(4)->getChildByTag(203), nullptr);
}

namespace {

struct PartyBadgeCase {
    int spareKind;  // card kind of the hero outside the party
    int best;
    bool shown;
};

}  // namespace

// With best stage 12 the spare hero brings the badge only if its card is of kind 1. At stage 1000
// a spare of kind 2 is enough.
TEST_F(LobbyMenu, HeroesBadgeCountsSpareHeroesAgainstKelvorCards) {
    // Two of the three heroes are in the party: one spare.
    const PartyBadgeCase cases[] = {{1, 12, true}, {2, 12, false}, {2, 1000, true}};
    for (const PartyBadgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.spareKind << " best " << c.best);
        for (int id : {10, 11, 12}) uikit::putRow(TableMgr::getInstance()->m_mapCreature, id)->nCardKind = 1;
        // Hero 12 is the one outside the party. The line above puts all three rows back to kind 1,
        // so nothing carries over from the case before.
        TableMgr::getInstance()->m_mapCreature[12]->nCardKind = c.spareKind;
        gd()->m_nBestStage = c.best;
        lobby()->initPromote_Party(true);
        EXPECT_EQ(bottomButton(3)->getChildByTag(201) != nullptr, c.shown);
    }
}

// Two locks are checked one after the other. While the text is up no switch is allowed, not even
// by the heroes button; once it is read, switching is allowed again but the lesson still lets only
// button 3 through.
TEST_F(LobbyTutorialStep3, OnlyTheHeroesButtonWorksAndOnlyAfterTheTextIsRead) {
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    EXPECT_EQ(textBoxText(), "tutorial 5268");
    EXPECT_FALSE(lobby()->isSwitchAllowed());

    tapBottom(2);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    tapBottom(3);  // the box is still up
    EXPECT_EQ(lobby()->getCurrTab(), 1);

    tapTextBox();
    EXPECT_EQ(textBoxText(), "tutorial 5297");
    // The finger must wait for the last text: it appears when the box closes, not when the second
    // text comes up.
    EXPECT_FALSE(fingerOnBottom());
    tapTextBox();
    EXPECT_EQ(textBox(), nullptr);
    EXPECT_TRUE(lobby()->isSwitchAllowed());
    ASSERT_TRUE(fingerOnBottom());
    EXPECT_EQ(lobby()->getBottomMenuLayer()->getChildByTag(LobbyLayer::kTutorialFingerTag)->getPosition(),
              engine::Point(350, 110));

    tapBottom(2);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    tapBottom(3);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
    EXPECT_FALSE(fingerOnBottom());
    // The hero tab brings its own lesson.
    EXPECT_EQ(textBoxText(), "tutorial 5301");
    EXPECT_EQ(lobby()->getTutorialPhase(), 3);
}

TEST_F(LobbyTutorialStep3, MainTabButtonsOtherThanThePartyDoNothing) {
    // The two texts are read away first. With the box still up every switch is barred, and the
    // loop would not show that the lesson itself holds these buttons back.
    tapTextBox();
    tapTextBox();
    const size_t booklists = server.count("booklist");
    // The callbacks are called directly with a null sender, so the check does not depend on where
    // the buttons lie or whether something covers them.
    for (auto callback : {&LobbyLayer::callbackArena, &LobbyLayer::callbackMailBoxBtn,
                          &LobbyLayer::callbackQuestBtn, &LobbyLayer::callbackCollection}) {
        (lobby()->*callback)(nullptr);
        h.frames(2);
        EXPECT_EQ(lobby()->getCurrTab(), 1);
    }
    // The collection opens through a request, so an unchanged tab does not prove that its button
    // did nothing. The count of "booklist" requests, taken once nothing is outstanding, does.
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("booklist"), booklists);
    lobby()->callbackParty(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
}

// One text longer than step 3: 5269, 5298, then the closing 5297 that the lessons share. The hero
// tab then opens with 5302, where step 3 gets 5301.
TEST_F(LobbyTutorialStep5, TheLongScriptEndsOnTheHeroesButton) {
    EXPECT_EQ(textBoxText(), "tutorial 5269");
    tapTextBox();
    EXPECT_EQ(textBoxText(), "tutorial 5298");
    tapTextBox();
    EXPECT_EQ(textBoxText(), "tutorial 5297");
    tapTextBox();
    EXPECT_EQ(textBox(), nullptr);
    EXPECT_TRUE(fingerOnBottom());
    tapBottom(3);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
    EXPECT_EQ(textBoxText(), "tutorial 5302");
}

TEST_F(LobbyTutorialStep4, TheMainTabLessonLeadsOverTheAdventureButtonToStageTwo) {
    EXPECT_EQ(textBoxText(), "tutorial 5295");
    tapTextBox();
    EXPECT_EQ(textBoxText(), "tutorial 5297");
    tapTextBox();
    ASSERT_TRUE(fingerOnBottom());
    // The finger's place tells the lessons apart: x 215 for the adventure button here, x 350 for
    // the heroes button in step 3.
    EXPECT_EQ(lobby()->getBottomMenuLayer()->getChildByTag(LobbyLayer::kTutorialFingerTag)->getPosition(),
              engine::Point(215, 110));
    // The text is already read, so these taps are refused by the lesson and not by the box.
    for (int tag : {1, 3, 4, 5}) {
        tapBottom(tag);
        EXPECT_EQ(lobby()->getCurrTab(), 1) << tag;
    }
    tapBottom(2);
    ASSERT_EQ(lobby()->getCurrTab(), 2);
    EXPECT_FALSE(fingerOnBottom());
    ScrollWorldMap* map = lobby()->getWorldMap();
    ASSERT_TRUE(map && map->getCentrePiece());
    // On the map the lesson points at the centre piece itself, so the pointer is looked for among
    // that piece's children.
    EXPECT_NE(map->getCentrePiece()->getChildByTag(ScrollWorldMap::kTutorialPointerTag), nullptr);
    // The difficulty choice stays shut during a lesson.
    map->callbackWorldMapBtnMode(map->getModeButton());
    // The difficulty panel would be a child of the mode button's normal image, so its absence
    // there shows that the callback opened nothing.
    auto* item = dynamic_cast<engine::MenuItemSprite*>(map->getModeButton());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage()->getChildByTag(ScrollWorldMap::kModePanelTag), nullptr);
}
