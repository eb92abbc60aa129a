// The gold exchange, stamina points and promotion popups, created and placed by the tests.

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "shop/ShopKit.h"
#include "shop/UI_GoldShop.h"
#include "shop/UI_StaminaShop.h"
#include "shop/shop_PromotePopup.h"

using shopkit::ShopKit;

namespace {

// Drives three shop popups directly and checks the nodes they build, the text they write and what
// they send. The gold and stamina popups are first placed in the lobby with sceneinit and then
// filled by their show calls. Closing the gold popup empties it but leaves it in the lobby, so the
// same object can be shown again. The stamina purchase is followed from its button through the
// confirm popup to the request body. The promotion popup is judged by the tab it leaves selected
// on the shop behind it.
class ShopPopups : public ShopKit {
protected:
    // Looks at root first, then depth first through its children, and stops at the first match.
    // The whole string must be equal, so a label "5" does not satisfy "+5". root must not be null.
    static bool hasAtlas(const engine::Node* root, const std::string& text) {
        auto* a = dynamic_cast<const engine::LabelAtlas*>(root);
        if (a && a->getString() == text) return true;
        for (const engine::Node* child : root->getChildren())
            if (hasAtlas(child, text)) return true;
        return false;
    }
    static engine::Node* rowOf(UI_GoldShop* shop, int tag) { return findItem(shop, tag); }
};

}  // namespace

TEST_F(ShopPopups, GoldFiguresInSinglePrecision) {
    struct Case {
        int premium, bonus, type, gold;
    };
    // The base is 500 gold per premium, so 10 gives 5000. 30 with bonus 5 would be 15750, but in
    // float it lands just below and truncates to 15749. Type 1 doubles after the truncation, hence
    // 31498. Type 2 with a bonus gives 0, while a bonus of 0 gives the plain amount even for type
    // 7.
    const Case cases[] = {{10, 0, 0, 5000},    {30, 5, 0, 15749}, {30, 5, 1, 31498}, {50, 10, 0, 27500},
                          {100, 15, 0, 57500}, {100, 15, 2, 0},   {10, 0, 7, 5000}};
    for (const Case& c : cases)
        EXPECT_EQ(UI_GoldShop::getGold(c.premium, c.bonus, c.type), c.gold) << c.premium << " " << c.type;
}

TEST_F(ShopPopups, GoldExchangeBuildsFourRowsAndClosesEmptied) {
    UI_GoldShop* gold = UI_GoldShop::create();
    ASSERT_NE(gold, nullptr);
    gold->OpenGoldShop();  // no parent: nothing
    EXPECT_TRUE(gold->getChildren().empty());
    gold->sceneinit(lobby());
    EXPECT_EQ(gold->getZOrder(), UI_GoldShop::kZOrder);
    gold->ShowGoldShop();
    // Pairs of premium price and gold. The second offer carries the doubled 31498, its row shows
    // the 15749 as well.
    const std::vector<std::pair<int, int>> offers = {{10, 5000}, {30, 31498}, {50, 27500}, {100, 57500}};
    EXPECT_EQ(gold->getOffers(), offers);
    // A missing row ends the test here, because the checks below search inside the rows.
    for (int i = 0; i < 4; ++i) ASSERT_NE(rowOf(gold, i), nullptr) << i;
    // Bonus 0 (row 0) shows no "+%d" nor percent pictures; row 1 is one-plus-one with the halved figure.
    EXPECT_FALSE(spriteShows(rowOf(gold, 0), "gswap_text_per"));
    EXPECT_FALSE(hasAtlas(rowOf(gold, 0), "+0"));
    EXPECT_TRUE(hasAtlas(rowOf(gold, 1), "+5"));
    EXPECT_TRUE(spriteShows(rowOf(gold, 1), "store_icon_1+1"));
    EXPECT_TRUE(hasAtlas(rowOf(gold, 1), "15749"));
    EXPECT_TRUE(hasAtlas(rowOf(gold, 1), "31498"));
    EXPECT_TRUE(hasAtlas(rowOf(gold, 3), "57500"));
    // The row tap does nothing; reopening does not pile offers up.
    const size_t sent = server.requests().size();
    static_cast<engine::MenuItem*>(rowOf(gold, 2))->activate();
    EXPECT_EQ(server.requests().size(), sent);
    gold->closeGoldShop();
    EXPECT_TRUE(gold->getChildren().empty());
    EXPECT_EQ(gold->getParent(), lobby());
    gold->ShowGoldShop();
    EXPECT_EQ(gold->getOffers().size(), 4u);
}

TEST_F(ShopPopups, StaminaOpensFullAndTimeLineRewritesOnChange) {
    UI_StaminaShop* stamina = UI_StaminaShop::create();
    ASSERT_NE(stamina, nullptr);
    stamina->sceneinit(lobby());
    EXPECT_FALSE(stamina->isVisible());
    stamina->ShowStaminaShop(0, 500);
    ASSERT_NE(stamina->getPointsLabel(), nullptr);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(stamina->getStar(i) && stamina->getStar(i)->isVisible()) << i;
    EXPECT_EQ(stamina->getPointsLabel()->getString(), "현재 총 60포인트 누적 되었습니다 ");
    EXPECT_EQ(stamina->getTimeLabel()->getString(), " ");

    // Each star stands for ten points: stars 0 and 1 stay, star 2 is the first hidden one, and the
    // label reads 20.
    stamina->setPointStarUI(2);
    EXPECT_TRUE(stamina->getStar(1)->isVisible());
    EXPECT_FALSE(stamina->getStar(2)->isVisible());
    EXPECT_EQ(stamina->getPointsLabel()->getString(), "현재 총 20포인트 누적 되었습니다 ");
    struct Case {
        int seconds;
        std::string text;
    };
    // A larger unit starts only above its limit: 3600 seconds still read as 60 minutes and 3601 as
    // 1 hour, 60 still read as 60 seconds and 61 as 1 minute.
    const Case cases[] = {{3600, "다음 포인트 누적까지 60 분 남음  "},
                          {3601, "다음 포인트 누적까지 1 시간 남음  "},
                          {60, "다음 포인트 누적까지 60초 남음  "},
                          {61, "다음 포인트 누적까지 1 분 남음  "}};
    for (const Case& c : cases) {
        stamina->setRemainTimeInfoString(c.seconds, false);
        EXPECT_EQ(stamina->getTimeLabel()->getString(), c.text) << c.seconds;
    }
    // Same whole minute: one rewrite only (a marker written in between survives).
    stamina->setRemainTimeInfoString(150, false);
    // 150 and 170 seconds both hold 2 whole minutes, so the second call has to leave the label
    // alone.
    stamina->getTimeLabel()->setString("marker");
    stamina->setRemainTimeInfoString(170, false);
    EXPECT_EQ(stamina->getTimeLabel()->getString(), "marker");

    stamina->closeStaminaShop();
    EXPECT_FALSE(stamina->isVisible());
    EXPECT_TRUE(stamina->getChildren().empty());
    // The stars went with the children, so the getter has to give null and not a pointer to a
    // removed node.
    EXPECT_EQ(stamina->getStar(0), nullptr);
}

TEST_F(ShopPopups, StaminaBuyConfirmSendsPackOne) {
    UI_StaminaShop* stamina = UI_StaminaShop::create();
    stamina->sceneinit(lobby());
    stamina->ShowStaminaShop(0, 0);
    gd()->m_nGem = 0;  // no balance check
    engine::Node* buy = nullptr;
    // The button is recognised by its picture; if several items showed it, the last one would be
    // used.
    for (engine::Node* n : h.byType("MenuItemImage"))
        if (spriteShows(n, "stamina_btn_dia")) buy = n;
    ASSERT_NE(buy, nullptr);
    static_cast<engine::MenuItem*>(buy)->activate();
    CustomPopup* popup = popupWith(" 5제룰를 사용해서 스테미나 충전을 하시겠습니까?");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), stamina);
    ASSERT_NE(popup->getCancelItem(), nullptr);
    const size_t sent = server.count("staminabuy");
    tapOk(popup);
    ASSERT_TRUE(replyOf("staminabuy"));
    ASSERT_EQ(server.count("staminabuy"), sent + 1);
    const std::string body = server.requestsOf("staminabuy").back().body;
    EXPECT_NE(body.find("\"id\": 1"), std::string::npos) << body;
}

TEST_F(ShopPopups, PromotionBuySwitchesShownShopToPremiumTab) {
    openShop(0);
    ASSERT_EQ(shop()->getCurrentTab(), 0);
    // Closing comes first because buying moves the shop to tab 1, after which the expected tab 0
    // could no longer be seen.
    for (bool buy : {false, true}) {
        SCOPED_TRACE(buy);
        shop_PromotePopup* popup = shop_PromotePopup::createPopup();
        ASSERT_NE(popup, nullptr);
        lobby()->addChild(popup, 5);
        popup->showUI(engine::Point(360.f, 640.f));
        EXPECT_EQ(countType(popup, "BlockLayer"), 1);
        if (buy)
            popup->clickBuyzerul(nullptr);
        else
            popup->closePopup(nullptr);
        EXPECT_TRUE(h.byType("shop_PromotePopup").empty());
        EXPECT_EQ(shop()->getCurrentTab(), buy ? 1 : 0);
    }
}
