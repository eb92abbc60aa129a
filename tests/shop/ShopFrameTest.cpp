// The main shop's frame on a logged-in lobby: list lengths and the scroll-append, the tab kept
// between visits, the offer-wall button, the modal lock, and the rebuilds asked from outside a
// visit.

#include "shop/ShopKit.h"

using shopkit::ShopKit;

namespace {

struct ListCase {
    const char* name;
    int ids;                      // stamina ids 1..ids listed, every one with a row
    int missingAt;                // a position whose id has no row (-1 none)
    std::vector<size_t> lengths;  // after the visit, then after each scroll to the end
};

class ShopFrame : public ShopKit {
protected:
    // A confirmed first-charge purchase: its reply asks the shop to rebuild.
    void serverSetUp() override {
        server.on("cashbuy", [](const vqtest::GameServer::Request&) {
            return lobbykit::Reply::json(R"({"returncode":1,"packageidx":-1,"firstcharge":[3]})");
        });
    }
    void cashBuyReply() {
        HttpMgr::getInstance()->clearReplyHooks();
        HttpMgr::getInstance()->SendRequest("{}", "cashbuy");
        ASSERT_TRUE(replyOf("cashbuy"));
        ASSERT_TRUE(settle());
    }
};

}  // namespace

TEST_F(ShopFrame, ListLengthsAndTheScrollAppend) {
    const ListCase cases[] = {
        {"fewer than twelve", 5, -1, {5, 5}},
        {"twenty", 20, -1, {12, 15, 18, 20, 20}},
        {"an id without a row ends the list", 20, 3, {3, 3}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        gd()->initShopBuyStamina();
        for (int i = 0; i < c.ids; ++i) {
            const int id = 100 + i;
            if (i != c.missingAt) {
                TB_KEYCHANGE* r = uikit::putRow(TableMgr::getInstance()->m_mapKeyChange, id);
                r->nCurrency = 3;
                r->nPrice = 1;
                r->nAmount = 1;
            } else {
                auto& rows = TableMgr::getInstance()->m_mapKeyChange;
                if (auto it = rows.find(id); it != rows.end()) {
                    delete it->second;  // put there by an earlier case
                    rows.erase(it);
                }
            }
            gd()->setShopBuyStamina(id);
        }
        openShop(2);
        EXPECT_EQ(shop()->getRowCount(), c.lengths[0]);
        for (size_t scroll = 1; scroll < c.lengths.size(); ++scroll) {
            engine::TableView* table = shop()->getTableView();
            ASSERT_NE(table, nullptr);
            table->setContentOffset(table->maxContainerOffset(), false);
            EXPECT_EQ(shop()->getRowCount(), c.lengths[scroll]) << "scroll " << scroll;
            EXPECT_EQ(table->getNumberOfCells(), c.lengths[scroll]);
        }
        // Another tab and back rebuilds from the first row.
        shop()->clickActiveBuyGold(nullptr);
        shop()->clickActiveBuyStamina(nullptr);
        EXPECT_EQ(shop()->getRowCount(), c.lengths[0]);
    }
}

TEST_F(ShopFrame, SubTabOutsideTheRangeKeepsTheLastTab) {
    openShop(-1);
    EXPECT_EQ(shop()->getCurrentTab(), 0);  // the first visit
    const std::pair<int, int> visits[] = {{3, 3}, {-1, 3}, {7, 3}, {2, 2}, {1, 1}, {-5, 1}};
    for (const auto& [sub, tab] : visits) {
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        openShop(sub);
        EXPECT_EQ(shop()->getCurrentTab(), tab) << "sub " << sub;
        for (int t = 0; t < UI_Shop_2::kTabCount; ++t)
            EXPECT_EQ(shop()->getTabToggle(t)->getSelectedIndex(), t == tab ? 1u : 0u) << "sub " << sub;
    }
    EXPECT_TRUE(spriteShows(lobby(), "Images/lobby_ui/shop/shop_bg.png"));
}

TEST_F(ShopFrame, FreeGemButtonOnThePremiumTabOnlyOpensTheOfferWall) {
    openShop(0);
    for (int tab : {0, 1, 2, 3, 1}) {
        engine::MenuItemToggle* toggle = shop()->getTabToggle(tab);
        ASSERT_NE(toggle, nullptr);
        toggle->activate();
        EXPECT_EQ(shop()->getCurrentTab(), tab);
        EXPECT_EQ(shop()->getFreeGemMenu()->isVisible(), tab == 1) << "tab " << tab;
    }
    EXPECT_EQ(javaCalls("ShowOfferWall"), 0u);
    engine::Node* item = shop()->getFreeGemMenu()->getChildren().at(0);
    static_cast<engine::MenuItem*>(item)->activate();
    EXPECT_EQ(javaCalls("ShowOfferWall"), 1u);
    CustomPopup* popup = popupWith("T5431");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), lobby());
}

TEST_F(ShopFrame, ModalLockOfTheFriendPicker) {
    openShop(2);
    EXPECT_FALSE(shop()->isActiveSelectFriendUI());
    shop()->enableAllToggle(false);
    EXPECT_FALSE(shop()->getTableView()->isTouchEnabled());
    for (int t = 0; t < UI_Shop_2::kTabCount; ++t) EXPECT_FALSE(shop()->getTabToggle(t)->isEnabled());
    shop()->enableAllToggle(true);
    EXPECT_TRUE(shop()->getTableView()->isTouchEnabled());
    for (int t = 0; t < UI_Shop_2::kTabCount; ++t) EXPECT_TRUE(shop()->getTabToggle(t)->isEnabled());
    engine::Node* picker = engine::Node::create();
    shop()->getBackground()->addChild(picker, 0, UI_Shop_2::kFriendPickerTag);
    EXPECT_TRUE(shop()->isActiveSelectFriendUI());
}

TEST_F(ShopFrame, RebuildsFromOutsideAVisitOnlyWhileShown) {
    // Before any visit: nothing is built, the premium tab is remembered for the next one.
    cashBuyReply();
    EXPECT_EQ(gd()->getFirstCharge(0), 3);
    EXPECT_EQ(shop()->getBackground(), nullptr);
    EXPECT_EQ(shop()->getTableView(), nullptr);
    shop()->showBuyZerul();
    EXPECT_EQ(shop()->getTableView(), nullptr);
    EXPECT_EQ(shop()->getCurrentTab(), 1);
    openShop(-1);
    EXPECT_EQ(shop()->getCurrentTab(), 1);
    ASSERT_NE(shop()->getTableView(), nullptr);

    // After a visit, on another tab: the list stays torn down.
    shop()->clickActiveBuyStamina(nullptr);
    EXPECT_EQ(shop()->getRowCount(), 3u);
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    h.frames(1);
    EXPECT_EQ(shop()->getTableView(), nullptr);
    cashBuyReply();
    shop()->showBuyZerul();
    EXPECT_EQ(shop()->getTableView(), nullptr);
    EXPECT_EQ(shop()->getRowCount(), 0u);

    // While shown the purchase reply's rebuild acts.
    openShop(2);
    shop()->getTableView()->addChild(engine::Node::create(), 0, 4242);
    cashBuyReply();
    ASSERT_NE(shop()->getTableView(), nullptr);
    EXPECT_EQ(shop()->getTableView()->getChildByTag(4242), nullptr);
    EXPECT_EQ(shop()->getRowCount(), 3u);
}

TEST_F(ShopFrame, CloseButtonGoesToTheMainTab) {
    openShop(0);
    shop()->clickCloseBtn(nullptr);
    h.frames(1);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    EXPECT_EQ(shop()->getTableView(), nullptr);
}
