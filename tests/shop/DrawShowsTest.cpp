// The three draw shows on the manual clock: when each piece appears, the buttons and their checks,
// the skip, the letter stamp of a top-kind hero, the equipment show's way back, the eleven cards'
// layout and flips.

#include <cmath>
#include <numbers>

#include "core/SpineSprite.h"
#include "engine/LabelAtlas.h"
#include "shop/ShopKit.h"
#include "support/AssetFixtures.h"

using shopkit::ShopKit;

namespace {

// Runs the hero, equipment and eleven-card draw shows in a test lobby, moving the clock by hand
// and checking the node tree, the sounds played and the requests the server got. The helpers first
// put the drawn hero or item into the game data and then start the show, because the show takes
// what it displays from there. Tests then advance to just before and just after an expected
// moment, or skip ahead with a tap. Game data, table rows and the hero show carry over between the
// passes of a loop, so passes use new sequence ids and clean up what the next one would trip over.
class DrawShows : public ShopKit {
protected:
    // Owns hero `seq` of creature `table` and starts its show of draw kind `kind`.
    void showHero(int seq, int table, int kind) {
        auto* record = new stInvenCharacterInfo();
        record->nSequenceID = seq;
        record->nTableID = table;
        gd()->setCreatureDataInventory(record, false);
        // Hands over the record as found in the inventory by its sequence id, so the hero has to
        // be stored first and `seq` should not be in use already.
        lobby()->SetNewHeroDataForUI(gd()->getCreatureDataInventorybySequenceID(seq));
        gotcha()->setGotchaType(kind);
        gotcha()->ShowGotcha(nullptr, 0);
    }
    int count(const char* type) const { return countType(gotcha(), type); }
    // Button menus sit right on the show layer.
    int buttonMenus() const {
        int n = 0;
        for (engine::Node* child : gotcha()->getChildren()) n += std::string(child->getTypeName()) == "Menu";
        return n;
    }
    // Finds the letter sprites by texture path. kelvor01 is left out because it is the title,
    // which appears after the letters. Child order is kept, so elements 0 and 1 are neighbours and
    // their distance is the letter spacing.
    std::vector<engine::Sprite*> letters() const {
        std::vector<engine::Sprite*> out;
        for (engine::Node* n : gotcha()->getBackground()->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (s && s->getTexture() &&
                s->getTexture()->getPath().find("in_txt_kelvor") != std::string::npos &&
                s->getTexture()->getPath().find("kelvor01") == std::string::npos)
                out.push_back(s);
        }
        return out;
    }
    static int visibleCount(const std::vector<engine::Sprite*>& sprites) {
        int n = 0;
        for (engine::Sprite* s : sprites) n += s->isVisible() ? 1 : 0;
        return n;
    }
    // The price of a draw-again button (the cards' own digits left out).
    static engine::LabelAtlas* atlas(engine::Node* root) {
        // Searches depth first and returns the first label met. A card is cut off with everything
        // below it, since its digits could otherwise be taken for the price. `root` must not be
        // null, as it is used at once.
        const std::string type = root->getTypeName();
        if (type == "SpriteHeroCard" || type == "RewardCard") return nullptr;
        if (auto* a = dynamic_cast<engine::LabelAtlas*>(root)) return a;
        for (engine::Node* c : root->getChildren())
            if (engine::LabelAtlas* a = atlas(c)) return a;
        return nullptr;
    }
    // Owns item `seq` of equipment `table` and opens tab 30 for it.
    void showItem(int seq, int table, int marker) {
        auto* it = new stInvenItemInfo();
        it->nSequenceID = seq;
        it->nTableID = table;
        // The grade comes from the equipment table, so `table` has to be an id that has a row
        // there.
        it->nGrade = findInIntMap(TableMgr::getInstance()->m_mapEquip, table)->nGrade;
        gd()->setItemInvenData(it);
        gd()->setItemGotchaID(seq);
        // Set before the tab changes, so the marker is in place when the show opens. Leaving the
        // show uses it up and puts it back to -1.
        lobby()->m_nItemGotchaReturnTab = marker;
        lobby()->changeContentLayerWithMenuIndex(30, -1);
    }
    // Searches the lobby anew on each call because the show removes itself when it is left. Null
    // therefore means it is gone, and a pointer kept from before a tap on OK must not be used
    // afterwards.
    UIGotchaItem* itemShow() const {
        for (engine::Node* n : lobby()->getChildren())
            if (auto* s = dynamic_cast<UIGotchaItem*>(n)) return s;
        return nullptr;
    }
    // The draw-again button (the menu item carrying the price), null when none.
    static engine::MenuItem* againItem(engine::Node* root) {
        // Climbs from the price label to the nearest menu item above it. Without a price the loop
        // does not run, so a show offering OK alone gives null. The climb is not stopped at
        // `root`.
        for (engine::Node* n = atlas(root); n; n = n->getParent())
            if (auto* item = dynamic_cast<engine::MenuItem*>(n)) return item;
        return nullptr;
    }
    // Sets the price of draw row `id`, made when missing; a negative price removes the row.
    static void priceDraw(int id, int price, int kind = 1, int currency = 3) {
        auto& rows = TableMgr::getInstance()->m_mapRandom;
        if (price < 0) {
            // The map holds plain pointers, so the row is deleted before its entry is erased.
            // Removing a row that is not there does nothing, which lets a case ask for "no row"
            // without knowing what ran before.
            if (auto it = rows.find(id); it != rows.end()) {
                delete it->second;
                rows.erase(it);
            }
            return;
        }
        TB_RANDOM* row = uikit::putRow(rows, id);
        row->nDrawKind = kind;
        row->nCurrency = currency;
        row->nPrice = price;
    }
    UI_GroupGotcha* groupShow() const {
        for (engine::Node* n : lobby()->getChildren())
            if (auto* s = dynamic_cast<UI_GroupGotcha*>(n)) return s;
        return nullptr;
    }
};

}  // namespace

// Advances add up, and the checks bracket three moments: the creature between 1.95 and 2.05 s, the
// card between 6.45 and 6.5 s, the buttons between 7.05 and 7.1 s. Changing one advance shifts
// each later check.
TEST_F(DrawShows, PremiumHeroShowTimeline) {
    showHero(601, 100, UIGotcha::kKindPremium);
    ASSERT_NE(gotcha()->getBackground(), nullptr);
    EXPECT_TRUE(spriteShows(gotcha(), "gotchabg00"));
    h.advance(1.95f);
    EXPECT_EQ(count("SpriteAnim"), 0);
    h.advance(0.1f);  // 2.05 s
    EXPECT_EQ(count("SpriteAnim"), 1);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_23.ogg"), 1);
    h.advance(4.4f);  // 6.45 s
    EXPECT_EQ(count("SpriteHeroCard"), 0);
    h.advance(0.05f);  // 6.5 s
    EXPECT_EQ(count("SpriteHeroCard"), 1);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_24.ogg"), 1);
    EXPECT_TRUE(letters().empty());  // a normal hero
    h.advance(0.55f);                // 7.05 s
    EXPECT_EQ(buttonMenus(), 0);
    h.advance(0.05f);  // 7.1 s
    ASSERT_EQ(buttonMenus(), 1);
    engine::LabelAtlas* price = atlas(gotcha());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "25");
    EXPECT_TRUE(spriteShows(gotcha(), "btn_discount"));
    // The achievement belongs to top-kind heroes; the next test expects one call for each of those
    // it shows.
    EXPECT_EQ(javaCalls("UnlockAchieve"), 0u);
}

TEST_F(DrawShows, TopKindHeroStampsItsLettersWithTheLanguageSpacing) {
    for (const auto& [language, step] : {std::pair{0, 82.f}, std::pair{9, 75.f}}) {
        SCOPED_TRACE(language);
        gd()->m_nLanguage = language;
        // Both passes use the same show object, so it is emptied first; otherwise letters() could
        // also count the sprites of the pass before.
        gotcha()->CloseGotchaUI();
        // The ids come out as 602 and 611, so each language shows a hero of its own.
        showHero(602 + language, 200, UIGotcha::kKindGold);
        EXPECT_TRUE(spriteShows(gotcha(), "gotchabg01"));  // gold whatever the caller's look
        h.advance(6.5f);                                   // the card
        const auto stamped = letters();
        ASSERT_EQ(stamped.size(), 9u);
        EXPECT_FLOAT_EQ(stamped[1]->getPositionX() - stamped[0]->getPositionX(), step);
        EXPECT_EQ(visibleCount(stamped), 0);
        // The checks fit one letter every 0.2 s, starting 0.3 s after the card: the second at 0.5
        // s and the ninth at 0.3 + 8 * 0.2 = 1.9 s.
        h.advance(0.3f);  // 0.3 s after the card (within a frame)
        EXPECT_EQ(visibleCount(stamped), 1);
        h.advance(0.2f);
        EXPECT_EQ(visibleCount(stamped), 2);
        h.advance(1.4f);  // 1.9 s
        EXPECT_EQ(visibleCount(stamped), 9);
        engine::Node* title = nullptr;
        for (engine::Node* n : gotcha()->getBackground()->getChildren())
            if (spriteShows(n, "in_txt_kelvor01")) title = n;
        ASSERT_NE(title, nullptr);
        // All nine letters are out at this point, yet the title still waits; it has to be there
        // 0.3 s later.
        EXPECT_FALSE(title->isVisible());
        h.advance(0.3f);  // 2.2 s
        EXPECT_TRUE(title->isVisible());
        // By now the first letter's stamp movement is over, so this is its resting height and
        // size.
        EXPECT_FLOAT_EQ(stamped[0]->getPositionY(), 810.f);
        EXPECT_FLOAT_EQ(stamped[0]->getScale(), 1.f);
    }
    // One unlock for each of the two passes.
    EXPECT_EQ(javaCalls("UnlockAchieve"), 2u);
    // Nine letters in two passes make 18. The check is "at least", so other plays of the same
    // sound do no harm.
    EXPECT_GE(uikit::countCalls("playEffect", "sound/fx_22.ogg"), 18);
    // The gold draw offers only OK.
    EXPECT_EQ(atlas(gotcha()), nullptr);
}

TEST_F(DrawShows, MovingToAnotherLayerKeepsTheHeroToShow) {
    engine::Layer* other = engine::Layer::create();
    lobby()->addChild(other);
    auto* record = new stInvenCharacterInfo();
    record->nSequenceID = 605;
    record->nTableID = 100;
    gd()->setCreatureDataInventory(record, false);
    lobby()->SetNewHeroDataForUI(record);
    gotcha()->ShowGotcha(other, 0);
    // ShowGotcha moved the show from the lobby to the given layer. The hero was handed over before
    // that move, so the id 605 below shows that changing the parent did not drop it.
    EXPECT_EQ(gotcha()->getParent(), other);
    EXPECT_EQ(gotcha()->getSequenceID(), 605);
    EXPECT_NE(gotcha()->getBackground(), nullptr);
    gotcha()->CloseGotchaUI();
    gotcha()->sceneinit(lobby());
    EXPECT_EQ(gotcha()->getParent(), lobby());
}

TEST_F(DrawShows, TapSkipsToTheCardWithoutTheCreature) {
    showHero(610, 100, UIGotcha::kKindFriendPoints);
    h.advance(0.1f);
    // Calls the tap handler at 0.1 s, well before the creature is due at about 2 s.
    gotcha()->click_Gotcha(nullptr);
    EXPECT_EQ(count("clickBlockLayer"), 0);
    EXPECT_EQ(count("SpriteHeroCard"), 1);
    // Brings the clock to 3.1 s, past the creature's usual moment, so a start that was still
    // pending after the skip would show up here.
    h.advance(3.f);
    EXPECT_EQ(count("SpriteAnim"), 0);
    ASSERT_NE(atlas(gotcha()), nullptr);
    EXPECT_EQ(atlas(gotcha())->getString(), "30");
    EXPECT_FALSE(spriteShows(gotcha(), "btn_discount"));
}

TEST_F(DrawShows, DrawAgainChecksTheBalanceAndRoom) {
    // A premium draw again has to send this id as its type; a friendship draw sends 4 whatever is
    // set here.
    gd()->m_nMoreDrawHero = 11;
    struct Case {
        const char* name;
        int kind, gems, friends, max;
        const char* popup;  // or null: the draw is sent
        const char* body;
    };
    // The balances sit on both sides of each price: 25 gems and 30 points are enough, 24 and 29
    // are not. The last case has gems enough, so only the lack of room can refuse it.
    const Case cases[] = {
        {"premium, 25", UIGotcha::kKindPremium, 25, 0, 100, nullptr, "\"type\": 11"},
        {"premium, 24", UIGotcha::kKindPremium, 24, 0, 100, "T5223", nullptr},
        {"friendship, 30", UIGotcha::kKindFriendPoints, 0, 30, 100, nullptr, "\"type\": 4"},
        {"friendship, 29", UIGotcha::kKindFriendPoints, 0, 29, 100, "T5224", nullptr},
        {"inventory full", UIGotcha::kKindPremium, 25, 0, 0, "T5222", nullptr},
    };
    int seq = 620;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showHero(seq++, 100, c.kind);
        gotcha()->click_Gotcha(nullptr);
        // In the full timeline the buttons follow the card by about 0.6 s, so one second after the
        // skip they are up.
        h.advance(1.f);
        gd()->m_nGem = c.gems;
        gd()->m_nFriendPoint = c.friends;
        // A max of 0 stands for a full inventory. The limit is then the current count, read here
        // because showHero adds a hero in each case.
        gd()->m_nHeroInvenMax = c.max ? c.max : gd()->getCreatureDataInventorySize();
        // The server's count runs on through all the cases, so only the difference from this value
        // says whether this case sent a draw.
        const size_t sent = server.count("cardbuy");
        gotcha()->callbackContinueBtn(nullptr);
        if (c.popup) {
            CustomPopup* popup = popupWith(c.popup);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->getParent(), lobby());
            EXPECT_NE(gotcha()->getBackground(), nullptr);  // the final picture stays
            popup->destroyPopup();
            h.frames(1);
        } else {
            ASSERT_TRUE(replyOf("cardbuy"));
            ASSERT_EQ(server.count("cardbuy"), sent + 1);
            EXPECT_NE(server.requestsOf("cardbuy").back().body.find(c.body), std::string::npos);
            // Sending the draw empties the show, while a refusal above leaves its background
            // standing.
            EXPECT_EQ(gotcha()->getChildrenCount(), 0u);
            HttpMgr::getInstance()->clearReplyHooks();
        }
        gotcha()->CloseGotchaUI();
    }
}

TEST_F(DrawShows, EquipmentShowTimelineAndItsWayBack) {
    // Currency 3 marks a premium draw, which is what puts draw again beside OK. With currency 1,
    // further down, OK stands alone.
    gd()->m_nItemDrawCurrency = 3;
    showItem(700, 2, -1);
    UIGotchaItem* show = itemShow();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(spriteShows(show, "gotchabg01"));
    h.advance(3.45f);
    EXPECT_EQ(countType(show, "RewardCard"), 0);
    h.advance(0.05f);
    EXPECT_EQ(countType(show, "RewardCard"), 1);
    ASSERT_NE(atlas(show), nullptr);  // draw again after a premium single draw
    EXPECT_EQ(atlas(show)->getString(), "25");

    // OK goes back by the marker and the show removes itself.
    struct Way {
        int marker, tab;
    };
    gd()->m_nItemDrawCurrency = 1;
    int seq = 710;
    // Markers 2 and 10 name the tab to go back to. -1, meaning none, and 7 both end at the shop,
    // tab 4.
    for (const Way w : {Way{2, 2}, Way{10, 10}, Way{-1, 4}, Way{7, 4}}) {
        SCOPED_TRACE(w.marker);
        UI_Shop_2::getInstance()->showBuyZerul();  // the shop's tab is 1 until the show asks for 0
        showItem(seq++, 1, w.marker);
        ASSERT_NE(itemShow(), nullptr);
        itemShow()->click_Gotcha(nullptr);
        EXPECT_EQ(atlas(itemShow()), nullptr);  // OK alone
        ASSERT_NE(itemShow()->getOkButton(), nullptr);
        // The previous way back's requests end before the tap: the loading overlay takes taps.
        ASSERT_TRUE(settle());
        h.tapNode(itemShow()->getOkButton());
        h.frames(1);
        EXPECT_EQ(lobby()->getCurrTab(), w.tab);
        if (w.tab == 4) {
            EXPECT_EQ(UI_Shop_2::getInstance()->getCurrentTab(), 0);
        }
        // Leaving uses up both the marker and the item id; a marker left behind would send the
        // next show's OK to the wrong tab.
        EXPECT_EQ(lobby()->m_nItemGotchaReturnTab, -1);
        EXPECT_EQ(gd()->getItemGotchaID(), 0);
        EXPECT_EQ(itemShow(), nullptr);
    }
    // A mail item after a premium draw offers draw again too; it also clears the marker.
    gd()->m_nItemDrawCurrency = 3;
    gd()->m_nMoreDrawItem = 23;
    showItem(720, 1, 10);
    itemShow()->click_Gotcha(nullptr);
    ASSERT_NE(atlas(itemShow()), nullptr);
    itemShow()->callbackContinueBtn(nullptr);
    ASSERT_TRUE(replyOf("itembuy"));
    EXPECT_NE(server.requestsOf("itembuy").back().body.find("\"type\": 23"), std::string::npos);
    // The marker was 10, so OK would have gone to tab 10. Draw again goes to the shop instead and
    // still resets the marker.
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    EXPECT_EQ(lobby()->m_nItemGotchaReturnTab, -1);
    EXPECT_EQ(itemShow(), nullptr);

    // A full inventory refuses draw again and keeps the picture.
    gd()->initItemInvenData();
    // These 49 and the item shown next make 50, which leaves no room for another. The eleven-card
    // test owns 39 for the same reason: 39 + 11 still fits.
    ownItems(49);
    showItem(730, 1, -1);
    itemShow()->click_Gotcha(nullptr);
    itemShow()->callbackContinueBtn(nullptr);
    EXPECT_NE(popupWith("T5222"), nullptr);
    EXPECT_NE(itemShow()->getBackground(), nullptr);
}

TEST_F(DrawShows, EquipmentShowsOkStandsWhollyOnScreenAndTakesATapAtItsCentre) {
    // Plain and gold backgrounds, OK alone and beside draw again.
    struct Case {
        int table, currency;
    };
    int seq = 740;
    // Equipment 2 brings the gold background and equipment 1 the plain one; currency 3 adds draw
    // again, which shares the space with OK.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{1, 3}, Case{2, 3}}) {
        SCOPED_TRACE(testing::Message() << "equipment " << c.table << ", currency " << c.currency);
        gd()->m_nItemDrawCurrency = c.currency;
        showItem(seq++, c.table, -1);
        ASSERT_NE(itemShow(), nullptr);
        itemShow()->click_Gotcha(nullptr);
        engine::MenuItem* ok = itemShow()->getOkButton();
        ASSERT_NE(ok, nullptr);
        const engine::Size size = ok->getContentSize();
        // Two opposite corners are enough for an upright rectangle. They are converted to world
        // space, so the position and scale of the button's parents count too.
        for (const engine::Point corner : {engine::Point(0, 0), engine::Point(size.width, size.height)}) {
            const engine::Point at = ok->convertToWorldSpace(corner);
            EXPECT_TRUE(at.x >= 0 && at.x <= 720 && at.y >= 0 && at.y <= 1280) << at.x << ", " << at.y;
        }
        // A tap at a screen point, not a call of the handler, so anything lying over the button's
        // centre and taking the touch makes the checks below fail.
        h.tap(vqtest::EngineHarness::worldCenter(ok));
        h.frames(1);
        EXPECT_EQ(itemShow(), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), 4);
    }
}

TEST_F(DrawShows, ElevenCardsLayoutFlipsAndExit) {
    // Ten heroes of grade 3 and one of grade 4 in slot 2.
    int ids[11];
    for (int i = 0; i < 11; ++i) {
        auto* record = new stInvenCharacterInfo();
        record->nSequenceID = 800 + i;
        // Creature 300 is the grade-4 hero; its slot, 2, is the one expected to glow later.
        record->nTableID = i == 2 ? 300 : 100;
        gd()->setCreatureDataInventory(record, false);
        ids[i] = 800 + i;
    }
    // Type 6 is the eleven-hero draw, repeated through "cardbuy"; the next test's type 7 is the
    // equipment one, repeated through "itembuy". The ids have to be stored before tab 29 opens,
    // since the show builds its cards from them.
    gd()->setGroupGotcha(ids, 6);
    lobby()->changeContentLayerWithMenuIndex(29, -1);
    UI_GroupGotcha* show = groupShow();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(spriteShows(show, "Images/play/result/resultbackimage.png"));
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    const engine::Point c(win.width / 2, win.height / 2);
    h.advance(1.55f);
    EXPECT_FALSE(show->getOpenAllMenu()->isVisible());
    h.advance(0.1f);  // the last card lands at 1.6 s
    EXPECT_TRUE(show->getOpenAllMenu()->isVisible());
    for (int i = 0; i < 10; ++i) {
        // Ten cards stand on a circle of radius 285, 36 degrees apart. Card 0 is straight to the
        // right of the centre, at c.x + 285, and card 5 is opposite it at 180 degrees, at c.x -
        // 285. The eleventh card, index 10, takes the centre.
        const double a = 36.0 * i * std::numbers::pi / 180.0;
        EXPECT_NEAR(show->getCard(i)->getPositionX(), c.x + 285.0 * std::cos(a), 0.01) << i;
        EXPECT_NEAR(show->getCard(i)->getPositionY(), c.y + 285.0 * std::sin(a), 0.01) << i;
    }
    EXPECT_EQ(show->getCard(10)->getPosition(), c);

    // A flip opens its card half way; the grade-4 card glows, a grade-3 one does not.
    auto face = [&](int i) { return show->getCard(i)->getChildByTag(UI_GroupGotcha::kFaceTag); };
    show->turnOverCard(show->getCard(2)->getChildByTag(UI_GroupGotcha::kBackTag)->getChildren().at(0));
    h.tapNode(show->getCard(3)->getChildByTag(UI_GroupGotcha::kBackTag)->getChildren().at(0));  // a real tap
    // The face must still be hidden after this advance and be visible 0.04 s later, which brackets
    // the half-way point of the flip.
    h.advance(0.33f);
    EXPECT_FALSE(face(2)->isVisible());
    h.advance(0.04f);
    EXPECT_TRUE(face(2)->isVisible());
    EXPECT_TRUE(face(3)->isVisible());
    ASSERT_NE(show->getCard(2)->getChildByTag(UI_GroupGotcha::kGlowTag), nullptr);
    EXPECT_TRUE(show->getCard(2)->getChildByTag(UI_GroupGotcha::kGlowTag)->isVisible());
    EXPECT_EQ(show->getCard(3)->getChildByTag(UI_GroupGotcha::kGlowTag), nullptr);
    // Tapping a turned card again does nothing.
    show->turnOverCard(show->getCard(2)->getChildByTag(UI_GroupGotcha::kBackTag)->getChildren().at(0));
    // Card 3 was turned once and card 2 was asked twice. Equal action counts show that the second
    // request started nothing new.
    EXPECT_EQ(show->getCard(2)->getNumberOfRunningActions(), show->getCard(3)->getNumberOfRunningActions());

    // Draw again: 5226 with ten free places, the request with eleven.
    gd()->m_nGroupDrawHero = 14;
    // Covers the usual price of 250, so the refusal below can only come from the missing place.
    gd()->m_nGem = 250;
    // Opening all the cards swaps the buttons: open-all goes, and retry and exit come.
    h.tapNode(vqtest::EngineHarness::menuItemOf(show->getOpenAllMenu()));
    EXPECT_FALSE(show->getOpenAllMenu()->isVisible());
    EXPECT_TRUE(show->getRetryMenu()->isVisible());
    EXPECT_TRUE(show->getExitMenu()->isVisible());
    gd()->m_nHeroInvenMax = gd()->getCreatureDataInventorySize() + 10;
    h.tapNode(vqtest::EngineHarness::menuItemOf(show->getRetryMenu()));
    EXPECT_NE(popupWith("T5226"), nullptr);
    EXPECT_EQ(groupShow(), show);

    // Exit clears the ids, keeps the type and goes to the shop's draws.
    show->callback_Exit(nullptr);
    h.frames(1);
    EXPECT_EQ(groupShow(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    EXPECT_EQ(gd()->getGroupGotchaType(), 6);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(gd()->getGroupGotcha()[i], 0);
}

TEST_F(DrawShows, ElevenCardsDrawAgainSendsWithElevenPlaces) {
    // With ids of zero the cards have no hero or item behind them, so the test needs no inventory
    // for the show itself.
    const int ids[11] = {};
    gd()->setGroupGotcha(ids, 7);
    lobby()->changeContentLayerWithMenuIndex(29, -1);
    UI_GroupGotcha* show = groupShow();
    ASSERT_NE(show, nullptr);
    // The last card lands at 1.6 s and open-all appears with it, so the button can be tapped now.
    h.advance(1.7f);
    // No card has a face: all-open counts none of them.
    h.tapNode(vqtest::EngineHarness::menuItemOf(show->getOpenAllMenu()));
    EXPECT_TRUE(show->getExitMenu()->isVisible());
    gd()->m_nGroupDrawItem = 24;
    // One gem short of 250. The popup's text carries the price after its message number.
    gd()->m_nGem = 249;
    h.tapNode(vqtest::EngineHarness::menuItemOf(show->getRetryMenu()));
    ASSERT_NE(popupWith("T5225 250"), nullptr);
    h.tapNode(popupWith("T5225 250")->getOkItem());
    EXPECT_EQ(popupWith("T5225 250"), nullptr);
    gd()->m_nGem = 250;
    // Leaves exactly the eleven places needed, so with 250 gems neither check stands in the way.
    ownItems(39);
    h.tapNode(vqtest::EngineHarness::menuItemOf(show->getRetryMenu()));
    ASSERT_TRUE(replyOf("itembuy"));
    // The eleven items are asked for in a single request that carries the count.
    EXPECT_NE(server.requestsOf("itembuy").back().body.find("\"count\": 11"), std::string::npos);
    EXPECT_EQ(groupShow(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 4);
}

TEST_F(DrawShows, DrawAgainShowsChecksAndChargesThePriceOfTheDrawItSends) {
    // The repeat hero draw and draw 4 priced unlike the usual 25 and 30; without a row the usual
    // prices stand.
    struct Case {
        const char* name;
        int kind, repeatId, price;  // price < 0: the row is missing
        int shown;
        const char* refusal;
        const char* body;
    };
    // A price of -1 removes the row, and the shown price then falls back to 25 gems or 30 points.
    // The body checked is the same with or without a row, because only the price depends on it.
    const Case cases[] = {
        {"premium, priced row", UIGotcha::kKindPremium, 11, 40, 40, "T5223", "\"type\": 11"},
        {"premium, no row", UIGotcha::kKindPremium, 99, -1, 25, "T5223", "\"type\": 99"},
        {"friendship, draw 4 priced", UIGotcha::kKindFriendPoints, 11, 45, 45, "T5224", "\"type\": 4"},
        {"friendship, no draw 4", UIGotcha::kKindFriendPoints, 11, -1, 30, "T5224", "\"type\": 4"},
    };
    priceDraw(11, 40);
    int seq = 640;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gd()->m_nMoreDrawHero = c.repeatId;
        // A premium draw takes its price from the repeat id, a friendship draw from the friend
        // draw's own row. Row 11 still holds 40 in the last two cases, so seeing 45 and 30 there
        // shows that it is not used. The kind also serves as the row's currency.
        priceDraw(c.kind == UIGotcha::kKindPremium ? c.repeatId : UIGotcha::kFriendDrawId, c.price, 1,
                  c.kind);
        gd()->m_nHeroInvenMax = 100;
        showHero(seq++, 100, c.kind);
        h.tap(engine::Point(20.f, 20.f));  // skip to the card
        h.advance(1.f);
        engine::LabelAtlas* label = atlas(gotcha());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(c.shown));
        // A reference, so the assignments below change the player's real gem or friend-point
        // balance.
        int& balance = c.kind == UIGotcha::kKindPremium ? gd()->m_nGem : gd()->m_nFriendPoint;

        // One short of the price: refused, the picture stays.
        balance = c.shown - 1;
        const size_t sent = server.count("cardbuy");
        // Taps the menu item that carries the price, so the label checked and the button pressed
        // belong together.
        h.tapNode(againItem(gotcha()));
        h.frames(1);
        CustomPopup* refusal = popupWith(c.refusal);
        ASSERT_NE(refusal, nullptr);
        EXPECT_NE(gotcha()->getBackground(), nullptr);
        tapOk(refusal);
        EXPECT_EQ(popupWith(c.refusal), nullptr);

        // Exactly the price: the draw shown is the draw sent.
        balance = c.shown;
        h.tapNode(againItem(gotcha()));
        ASSERT_TRUE(replyOf("cardbuy"));
        ASSERT_EQ(server.count("cardbuy"), sent + 1);
        EXPECT_NE(server.requestsOf("cardbuy").back().body.find(c.body), std::string::npos);
        EXPECT_EQ(gotcha()->getChildrenCount(), 0u);
        ASSERT_TRUE(settle());  // the reply's follow-ups, under the loading overlay
        HttpMgr::getInstance()->clearReplyHooks();
    }

    // The equipment show's label names the repeat equipment draw's price (its balance is the
    // server's to check).
    gd()->m_nItemDrawCurrency = 3;
    gd()->m_nMoreDrawItem = 23;
    for (const auto& [price, shown] : {std::pair{35, 35}, std::pair{-1, 25}}) {
        SCOPED_TRACE(price);
        // 35 prices the row; -1 removes it, and the label has to fall back to 25.
        priceDraw(23, price, 2, 3);
        // Gives the ids 785 and 775, so the two passes do not share an item.
        showItem(750 + shown, 1, -1);
        ASSERT_NE(itemShow(), nullptr);
        h.tap(engine::Point(20.f, 20.f));
        ASSERT_NE(atlas(itemShow()), nullptr);
        EXPECT_EQ(atlas(itemShow())->getString(), std::to_string(shown));
        itemShow()->CallbackOKBtn(nullptr);
        h.frames(1);
    }
}

TEST_F(DrawShows, ElevenCardsDrawAgainShowsAndChecksThePriceOfTheEleventhDraw) {
    const int ids[11] = {};
    gd()->m_nGroupDrawHero = 14;
    struct Case {
        int price;  // < 0: no row for draw 14
        const char* shown;
    };
    // The priced pass runs the whole way to the sent draw. The pass without a row still shows the
    // usual 250 but must not sell.
    for (const Case c : {Case{260, "260"}, Case{-1, "250"}}) {
        SCOPED_TRACE(c.shown);
        priceDraw(14, c.price, 1, 3);
        gd()->setGroupGotcha(ids, 6);
        lobby()->changeContentLayerWithMenuIndex(29, -1);
        UI_GroupGotcha* show = groupShow();
        ASSERT_NE(show, nullptr);
        h.advance(1.7f);
        h.tapNode(show->getOpenAllMenu()->getChildren().at(0));
        h.frames(1);
        ASSERT_TRUE(show->getRetryMenu()->isVisible());
        ASSERT_NE(atlas(show->getRetryMenu()), nullptr);
        EXPECT_EQ(atlas(show->getRetryMenu())->getString(), c.shown);
        // Exactly eleven free places, so room cannot be what refuses the draw and only the price
        // checks are left.
        gd()->m_nHeroInvenMax = gd()->getCreatureDataInventorySize() + 11;
        const size_t sent = server.count("cardbuy");
        // One short of 260, yet more than the 250 shown without a row. In that pass the gems would
        // be enough, so nothing being sent comes from the missing row.
        gd()->m_nGem = 259;
        h.tapNode(againItem(show->getRetryMenu()));
        h.frames(1);
        if (c.price < 0) {
            // Without its row the draw is not offered for sale: nothing happens.
            EXPECT_TRUE(popups().empty());
            EXPECT_EQ(groupShow(), show);
            EXPECT_EQ(server.count("cardbuy"), sent);
            // Leaves through Exit, so that the next groupShow() search cannot find this show.
            h.tapNode(show->getExitMenu()->getChildren().at(0));
            h.frames(1);
            continue;
        }
        CustomPopup* refusal = popupWith("T5225 260");
        ASSERT_NE(refusal, nullptr);
        tapOk(refusal);
        gd()->m_nGem = 260;
        h.tapNode(againItem(show->getRetryMenu()));
        ASSERT_TRUE(replyOf("cardbuy"));
        EXPECT_EQ(server.count("cardbuy"), sent + 1);
        EXPECT_NE(server.requestsOf("cardbuy").back().body.find("\"type\": 14"), std::string::npos);
        EXPECT_EQ(groupShow(), nullptr);
        ASSERT_TRUE(settle());
        HttpMgr::getInstance()->clearReplyHooks();
    }
}

TEST_F(DrawShows, AnEquipmentShowWithoutItsBackgroundLeavesTheLobbyToTheTaps) {
    // With the pictures the show's tap catcher takes the taps; without them nothing is left on the
    // lobby and the bottom menu answers.
    struct Case {
        bool pictures;
        int tabAfterTap;
    };
    int seq = 760;
    for (const Case c : {Case{false, 2}, Case{true, 30}}) {
        SCOPED_TRACE(c.pictures);
        const std::string all = uikit::projectManifest();
        // The manifest is written anew in each pass, so the second pass has back the two
        // backgrounds that the first one left out.
        ASSERT_TRUE(vqtest::writeManifest(
            h, c.pictures ? all
                          : vqtest::manifestWithout(all, {"Images/lobby_ui/shop/gotchabg00.png",
                                                          "Images/lobby_ui/shop/gotchabg01.png"})));
        showItem(seq++, 1, -1);
        // Without its background the show must not stay on the lobby at all, not even as an empty
        // node.
        EXPECT_EQ(itemShow() != nullptr, c.pictures);
        auto* button = dynamic_cast<SpineSprite*>(lobby()->getBottomMenuLayer()->getChildByTag(2));
        ASSERT_NE(button, nullptr);
        // A real tap on the bottom menu's button 2. The tab number tells who got it: 2 if the menu
        // answered, 30 if the show took the touch and stayed.
        h.tapNode(button->getMenuItem());
        h.frames(2);
        EXPECT_EQ(lobby()->getCurrTab(), c.tabAfterTap);
    }
}
