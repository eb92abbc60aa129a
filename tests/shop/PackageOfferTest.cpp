// The package offer on the shop tab: when it shows, its buttons, the purchase's round trip to the
// next package, and the package flag of a package given up in the store.

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "shop/PremiumKit.h"
#include "shop/UI_PackageShop.h"
#include "support/ImageFiles.h"

using shopkit::PremiumKit;

namespace {

// Packages 1 (product 3) and 2 (product 4) with pictures, 3 (product 11) with one, 4 without a
// table row but with a picture, 5 with a disabled picture entry.
class PackageOffer : public PremiumKit {
protected:
    void beforeLobby() override {
        PremiumKit::beforeLobby();
        for (const auto& [index, product] :
             {std::pair{1, 3}, std::pair{2, 4}, std::pair{3, 11}, std::pair{5, 2}})
            uikit::putRow(TableMgr::getInstance()->m_mapPackage, index)->nProduct = product;
        const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
        for (int index : {1, 2, 3, 4, 5}) {
            const std::string name = "package_" + std::to_string(index) + ".png";
            ASSERT_TRUE(vqtest::writeBytes(dir + name, vqtest::makePng(40, 20)));
            gd()->setPackageImage(name, index, index != 5);
        }
        setLists({1, 2, 3}, {}, {});
    }
    void offer(int index) {
        gd()->setPackageShopIndex(index);
        gd()->setViewPackageShop(true);
        if (lobby()->getCurrTab() == 4) lobby()->changeContentLayerWithMenuIndex(1, -1);
        lobby()->changeContentLayerWithMenuIndex(4, -1);
        h.frames(2);
    }
    UI_PackageShop* shown() const {
        auto v = h.byType("UI_PackageShop");
        return v.empty() ? nullptr : static_cast<UI_PackageShop*>(v.front());
    }
    // The offer's menu items: the picture, buy, cancel and close, by their handler's position.
    engine::MenuItem* offerBuyButton() const { return itemOn(shown()->getPurchasePopup(), 0); }
    engine::MenuItem* cancelButton() const { return itemOn(shown()->getPurchasePopup(), 1); }
    static engine::MenuItem* itemOn(engine::Node* popup, size_t n) {
        std::vector<engine::MenuItem*> items;
        for (engine::Node* menu : popup->getChildren())
            for (engine::Node* item : menu->getChildren())
                if (auto* m = dynamic_cast<engine::MenuItem*>(item)) items.push_back(m);
        return n < items.size() ? items[n] : nullptr;
    }
    // The picture's menu item: the sprite item on the background.
    engine::MenuItem* pictureItem() const {
        for (engine::Node* n : h.byType("MenuItemSprite"))
            for (engine::Node* p = n; p; p = p->getParent())
                if (p == shown()) return static_cast<engine::MenuItem*>(n);
        return nullptr;
    }
    static std::vector<int> products() {
        std::vector<int> out;
        for (const auto& c : jni()->callsOf("onPurchaseGem")) out.push_back(c.args.at(0).i);
        return out;
    }
};

}  // namespace

TEST_F(PackageOffer, ShowsOnlyWithAPictureAndItsButtonsClearTheFlag) {
    // A disabled picture entry: the main shop, the flag kept.
    offer(5);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(h.byType("UI_Shop_2").empty());
    EXPECT_TRUE(gd()->getViewPackageShop());

    // Cancel: the main shop on the tab of its previous visit.
    lobby()->changeContentLayerWithMenuIndex(4, UI_Shop_2::kTabStamina);
    h.frames(1);
    offer(1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(h.byType("UI_Shop_2").empty());
    h.tapNode(cancelButton());
    h.frames(1);
    EXPECT_FALSE(gd()->getViewPackageShop());
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    EXPECT_EQ(shop()->getCurrentTab(), UI_Shop_2::kTabStamina);

    // Close: the main tab.
    offer(1);
    ASSERT_NE(shown(), nullptr);
    auto closes = h.byType("MenuItemImage");
    engine::MenuItem* close = nullptr;
    for (engine::Node* n : closes)
        if (n->getParent() && n->getParent()->getPosition() == engine::Point(605.f, 762.f))
            close = static_cast<engine::MenuItem*>(n);
    ASSERT_NE(close, nullptr);
    h.tapNode(close);
    h.frames(1);
    EXPECT_FALSE(gd()->getViewPackageShop());
    EXPECT_EQ(lobby()->getCurrTab(), 1);
}

TEST_F(PackageOffer, BuyingHandsOverOwnProductsOnlyAndTheReplyOffersTheNextPackage) {
    struct Case {
        const char* name;
        int index;
        bool byPicture;
        std::vector<int> products;
        bool packageFlag;
    };
    const Case cases[] = {
        {"buy button", 1, false, {3}, true},
        {"the picture buys as well", 2, true, {4}, true},
        {"product 11 would come back as a gift", 3, false, {}, false},
        {"no table row", 4, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gd()->m_bPackageBuy = false;
        offer(c.index);
        ASSERT_NE(shown(), nullptr);
        jni()->clearCalls();
        engine::MenuItem* button = c.byPicture ? pictureItem() : offerBuyButton();
        ASSERT_NE(button, nullptr);
        button->activate();
        EXPECT_EQ(products(), c.products);
        EXPECT_EQ(gd()->m_bPackageBuy, c.packageFlag);
        EXPECT_FALSE(gd()->getViewPackageShop());
        EXPECT_NE(shown(), nullptr);  // stays until the reply's popup is confirmed
    }

    // The round trip: package 1 bought, reply code 1, 5044's OK shows package 2's offer.
    gd()->m_bPackageBuy = false;
    cashReply = R"({"returncode":1,"cost":{"id":3,"count":90},"buy":{"id":1,"count":500},"packageidx":1})";
    answerStoreWith(true);
    offer(1);
    offerBuyButton()->activate();
    ASSERT_TRUE(replyOf("cashbuy"));
    const std::string body = server.requestsOf("cashbuy").back().body;
    EXPECT_NE(body.find("\"packageidx\": 1"), std::string::npos) << body;
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("packageBuy_Index", -1), 1);
    EXPECT_FALSE(gd()->m_bPackageBuy);
    EXPECT_EQ(gd()->getPackageShopIndex(), 2);
    tapOk(popupWith("T5044"));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 4);
    jni()->clearCalls();
    offerBuyButton()->activate();
    EXPECT_EQ(products(), (std::vector<int>{4}));
}

TEST_F(PackageOffer, APackageGivenUpInTheStoreDoesNotRideAlongWithTheNextPack) {
    engine::UserDefault::getInstance()->setIntegerForKey("packageBuy_Index", 7);
    offer(1);
    offerBuyButton()->activate();  // the store gives it up: no answer
    ASSERT_TRUE(gd()->m_bPackageBuy);
    answerStoreWith(true);
    openShop(UI_Shop_2::kTabPremium);
    buyButton(2)->activate();
    tapOk(popupWith("T5246 20"));
    ASSERT_TRUE(replyOf("cashbuy"));
    const std::string body = server.requestsOf("cashbuy").back().body;
    EXPECT_NE(body.find("\"cashid\": 2"), std::string::npos) << body;
    EXPECT_NE(body.find("\"packageidx\": 0"), std::string::npos) << body;
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("packageBuy_Index", -1), 7);
}
