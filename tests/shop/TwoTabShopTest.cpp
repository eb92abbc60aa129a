// The older two-tab shop, built by the tests into a layer of the lobby: its tab swap, the hero rows'
// checks and requests, and the packs' hand-over with the package-purchase flag cleared.

#include "engine/Layer.h"
#include "shop/ShopKit.h"
#include "shop/UI_Shop.h"

using shopkit::ShopKit;

namespace {

// Each test builds a shop through build(), then works on the returned background sprite alone:
// child tags find the two tabs' parts, and menu items are activated directly instead of being
// tapped. Visibility tells which tab is open, while popups, server counts and game data tell what
// a row did.
class TwoTabShop : public ShopKit {
protected:
    // Each text is its own key, so popupWith("T5227") can tell which refusal was raised.
    void beforeLobby() override {
        ShopKit::beforeLobby();
        static const char* texts[] = {"T5227", "T5229"};
        uikit::putString(5227, texts[0]);
        uikit::putString(5229, texts[1]);
    }
    // The UI_Shop is a temporary that is gone after the call, so the tests see just the nodes it
    // left in the layer. Each call adds a further layer to the lobby. The result is null when the
    // layer is empty or its first child is no sprite, so callers assert on it first.
    engine::Sprite* build(bool zorelFirst) {
        engine::Layer* layer = engine::Layer::create();
        lobby()->addChild(layer, 5);
        UI_Shop().setShopContent(layer, engine::Point(360.f, 640.f), zorelFirst);
        EXPECT_EQ(layer->getChildren().size(), 1u);
        return layer->getChildren().empty() ? nullptr
                                            : dynamic_cast<engine::Sprite*>(layer->getChildren()[0]);
    }
    // Not the opposite of zorelShown: a half-done swap or a missing node makes both return false.
    static bool heroShown(engine::Sprite* bg) {
        bool hero = true, zorel = true;
        for (int tag : {UI_Shop::kHeroTab, UI_Shop::kZorelButton, UI_Shop::kHeroRows})
            hero = hero && bg->getChildByTag(tag) && bg->getChildByTag(tag)->isVisible();
        // Here zorel turns true when the other tab's three nodes exist and are hidden.
        for (int tag : {UI_Shop::kZorelTab, UI_Shop::kHeroButton, UI_Shop::kZorelRows})
            zorel = zorel && bg->getChildByTag(tag) && !bg->getChildByTag(tag)->isVisible();
        return hero && zorel;
    }
    static bool zorelShown(engine::Sprite* bg) {
        bool ok = true;
        for (int tag : {UI_Shop::kHeroTab, UI_Shop::kZorelButton, UI_Shop::kHeroRows})
            ok = ok && bg->getChildByTag(tag) && !bg->getChildByTag(tag)->isVisible();
        for (int tag : {UI_Shop::kZorelTab, UI_Shop::kHeroButton, UI_Shop::kZorelRows})
            ok = ok && bg->getChildByTag(tag) && bg->getChildByTag(tag)->isVisible();
        return ok;
    }
    // Rows are picked by their order among the menu's children; a missing menu or an index past
    // the end gives null.
    static engine::MenuItem* rowOf(engine::Sprite* bg, int menuTag, size_t i) {
        engine::Node* menu = bg->getChildByTag(menuTag);
        return menu && i < menu->getChildren().size()
                   ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[i])
                   : nullptr;
    }
    static engine::MenuItem* firstItem(engine::Node* menu) {
        return menu && !menu->getChildren().empty() ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0])
                                                    : nullptr;
    }
};

}  // namespace

TEST_F(TwoTabShop, PremiumTabFirstThenTheTabButtonsSwap) {
    engine::Sprite* bg = build(true);
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(zorelShown(bg));
    firstItem(bg->getChildByTag(UI_Shop::kHeroButton))->activate();
    EXPECT_TRUE(heroShown(bg));
    firstItem(bg->getChildByTag(UI_Shop::kZorelButton))->activate();
    EXPECT_TRUE(zorelShown(bg));
    // A second shop, built while the first is still in the lobby, opens on the hero tab.
    EXPECT_TRUE(heroShown(build(false)));
}

TEST_F(TwoTabShop, HeroRowsCheckBalanceAndRoomThenSend) {
    engine::Sprite* bg = build(false);
    ASSERT_NE(bg, nullptr);
    struct Case {
        const char* name;
        size_t row;
        int gems, room;       // premium balance, hero inventory maximum over the owned heroes
        const char* refusal;  // the popup on the background, or null when a request goes
        const char* tag;
        const char* body;
    };
    // 29 against 30 gems brackets the premium price, with room to spare so that the balance alone
    // can refuse. The coupon row passes with 0 gems, and the extension row passes with 0 gems and
    // a full inventory.
    const Case cases[] = {
        {"premium draw, 29", 0, 29, 5, "T5227", nullptr, nullptr},
        {"premium draw, 30 and full", 0, 30, 0, "T5229", nullptr, nullptr},
        {"premium draw, 30 with room", 0, 30, 5, nullptr, "cardbuy", "\"type\": 1"},
        {"coupon draw, full", 2, 0, 0, "T5229", nullptr, nullptr},
        {"coupon draw with room", 2, 0, 1, nullptr, "cardbuy", "\"type\": 3"},
        {"inventory extension", 3, 0, 0, nullptr, "inventoryextend", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gd()->m_nGem = c.gems;
        // Counted afresh for each case: room 0 makes the maximum equal to the heroes owned, which
        // is full.
        gd()->m_nHeroInvenMax = gd()->getCreatureDataInventorySize() + c.room;
        // Two cases expect T5229, so a popup left from the first would satisfy the second.
        for (CustomPopup* p : popups()) p->removeFromParent();
        const size_t sent = c.tag ? server.count(c.tag) : 0;
        engine::MenuItem* row = rowOf(bg, UI_Shop::kHeroRows, c.row);
        ASSERT_NE(row, nullptr);
        row->activate();
        if (c.refusal) {
            CustomPopup* popup = popupWith(c.refusal);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->getParent(), bg);
            // Refused cases have a null tag, which the request checks below could not take.
            continue;
        }
        ASSERT_TRUE(replyOf(c.tag));
        ASSERT_EQ(server.count(c.tag), sent + 1);
        if (c.body) {
            EXPECT_NE(server.requestsOf(c.tag).back().body.find(c.body), std::string::npos);
        }
        HttpMgr::getInstance()->clearReplyHooks();
        // Follow-up requests must end here, or they would shift the counts of the next case and
        // the total taken after the loop.
        ASSERT_TRUE(settle());
    }
    // The gold row does nothing.
    const size_t total = server.total();
    rowOf(bg, UI_Shop::kHeroRows, 1)->activate();
    h.frames(3);
    EXPECT_EQ(server.total(), total);
}

TEST_F(TwoTabShop, PackRowsHandOverProductsFourToOneWithThePackageFlagCleared) {
    engine::Sprite* bg = build(true);
    ASSERT_NE(bg, nullptr);
    // Products run against the icons: row 0 has product 4 with icon 01, row 3 has product 1 with
    // icon 04.
    const int products[] = {4, 3, 2, 1};
    for (size_t i = 0; i < 4; ++i) {
        engine::MenuItem* row = rowOf(bg, UI_Shop::kZorelRows, i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getTag(), products[i]);
        EXPECT_TRUE(spriteShows(row, "store_icon_zerul_0" + std::to_string(i + 1)));
        // Set again before each row, so that every row has to clear the flag itself.
        gd()->m_bPackageBuy = true;
        row->activate();
        EXPECT_FALSE(gd()->m_bPackageBuy) << i;
    }
}
