// The gift-card event screens, created by the tests: the button and its won-card list with paging
// and the draw, the barcode popup and the treasure-box result.

#include <mutex>

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/TableView.h"
#include "shop/ShopKit.h"
#include "shop/UI_GiftCard.h"
#include "shop/UI_GiftCardBarCodeInfo.h"
#include "shop/UI_GiftCardList.h"
#include "shop/UI_GiftCardResult.h"

using shopkit::ShopKit;

namespace {

// Stored as a card's image in the barcode popup test, so a sprite showing this path proves that
// the card's own image was drawn.
constexpr const char* kBarcodePicture = "Images/lobby_ui/eventbox/giftllist.png";  // any listed picture

// Fixture for the gift-card screens. It fills the string and gift tables before the lobby exists
// and answers the draw request with a reply the test chooses. Its helpers open the list and read
// back which cards a page shows.
class GiftCards : public ShopKit {
protected:
    void serverSetUp() override {
        // The reply is read when the request arrives, not when the handler is registered, so a
        // test must call setGambleReply before it clicks the draw.
        server.on("realgiftgamble", [this](const vqtest::GameServer::Request&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return lobbykit::Reply::json(m_gambleReply);
        });
    }
    void beforeLobby() override {
        ShopKit::beforeLobby();
        static std::vector<std::string> keep;
        keep.reserve(16);
        // Each text is "T" plus its id, so a test can find a label or popup by string id, as
        // popupWith("T5189") does.
        for (int n : {1, 135, 5189, 5383, 5384}) {
            keep.push_back("T" + std::to_string(n));
            uikit::putString(n, keep.back().c_str());
        }
        // These texts take a number: id 5380 with the amount 500 is displayed as "T5380 500".
        for (int n : {5380, 5381, 5382}) {
            keep.push_back("T" + std::to_string(n) + " %d");
            uikit::putString(n, keep.back().c_str());
        }
        TableMgr* t = TableMgr::getInstance();
        // Only these indexes get a row. Cards with gift index 99 in the tests below therefore
        // stand for a card without one.
        for (int idx : {1, 2, 5}) {
            TB_GIFTEVENT* r = uikit::putRow(t->m_mapGiftEvent, idx);
            std::snprintf(r->szText[1], sizeof r->szText[1], "Gift %d", idx);
            std::snprintf(r->szText[2], sizeof r->szText[2], "%s", "Images/lobby_ui/eventbox/event_icon.png");
            std::snprintf(r->szText[6], sizeof r->szText[6], "Note %d", idx);
        }
        // Each tuple is id, kind and amount. Gift 40 gives the text "T5380 500", gift 41 gives
        // "T5384", and gift 42 has a kind for which the result screen has no picture.
        for (const auto& [id, kind, amount] :
             {std::tuple{40, 1, 500}, std::tuple{41, 11, 1}, std::tuple{42, 9, 3}}) {
            TB_GIFT* g = uikit::putRow(t->m_mapGift, id);
            g->nKind = kind;
            g->nAmount = amount;
        }
    }
    void setGambleReply(std::string reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gambleReply = std::move(reply);
    }
    // `count` won cards of gift index 1 with pins "P0", "P1", ...
    static void winCards(int count, int giftIndex = 1) {
        // Pins restart at "P0" on every call, so two calls in one test produce duplicate pins. The
        // tests tell cards apart by their position in the stored list instead.
        for (int i = 0; i < count; ++i)
            gd()->pushGiftCardBarcodeInfo({"P" + std::to_string(i), giftIndex, ""});
    }
    // Each call adds another button directly to the lobby, so a test that loops has to remove the
    // previous one.
    UI_GiftCard* placeButton() {
        UI_GiftCard* button = UI_GiftCard::createUI();
        EXPECT_NE(button, nullptr);
        lobby()->addChild(button, 5);
        button->showUI(engine::Point(20.f, 1000.f));
        return button;
    }
    // The list is a child of the button, so removing the button takes the list with it. The result
    // is null when the click opened no list or the tagged child has another type, which is why
    // callers assert it.
    UI_GiftCardList* openList(UI_GiftCard* button) {
        button->clickEvent(nullptr);
        return dynamic_cast<UI_GiftCardList*>(button->getChildByTag(UI_GiftCard::kListTag));
    }
    // The pins shown on the list's page, by the cards' indexes carried on their buttons.
    static std::vector<int> shownCards(UI_GiftCardList* list) {
        std::vector<int> out;
        for (size_t i = 0; i < list->getCellCount(); ++i)
            for (engine::Node* n : allOf(list->getCell(i), "MenuItemImage")) out.push_back(n->getTag());
        return out;
    }
    // Walks depth first with the root included, so matches come out in child order. The type name
    // is compared exactly; a node of a derived type with its own name is not matched.
    static std::vector<engine::Node*> allOf(engine::Node* root, const std::string& type) {
        std::vector<engine::Node*> out;
        if (std::string(root->getTypeName()) == type) out.push_back(root);
        for (engine::Node* c : root->getChildren())
            for (engine::Node* n : allOf(c, type)) out.push_back(n);
        return out;
    }
    // Half-open: range(20, 23) gives 20, 21, 22, and equal bounds give an empty vector.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i < to; ++i) v.push_back(i);
        return v;
    }
    // Jumps to one end of the table. The paging test reads the cards right afterwards without
    // running a frame, so the page has to change within this call.
    static void scrollTo(UI_GiftCardList* list, bool end) {
        engine::TableView* t = list->getTableView();
        t->setContentOffset(end ? t->maxContainerOffset() : t->minContainerOffset(), false);
    }
    // Guards m_gambleReply, which the test body writes and the server's handler reads.
    std::mutex m_mutex;
    std::string m_gambleReply = R"({"returncode":0})";
};

}  // namespace

TEST_F(GiftCards, ButtonOpensListThatBlocksTheWorldMapUntilClosed) {
    gd()->m_nCouponCount = 7;
    UI_GiftCard* button = placeButton();
    ASSERT_NE(button->getCountLabel(), nullptr);
    // The label holds this text until resetCouponCount copies the real count into it; showing the
    // button does not do so.
    EXPECT_EQ(button->getCountLabel()->getString(), "999");
    button->resetCouponCount();
    EXPECT_EQ(button->getCountLabel()->getString(), "7");
    UI_GiftCardList* list = openList(button);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(gd()->getWordlMapBlock());
    EXPECT_NE(h.firstByText("7"), nullptr);
    // No card: the empty-list picture.
    EXPECT_EQ(list->getCellCount(), 0u);
    EXPECT_TRUE(spriteShows(list, "giftllist.png"));
    list->clickExitBtn(nullptr);
    EXPECT_FALSE(gd()->getWordlMapBlock());
    EXPECT_EQ(button->getChildByTag(UI_GiftCard::kListTag), nullptr);
}

TEST_F(GiftCards, ListPagesByTenAndEndsAtACardWithoutARow) {
    struct Case {
        // For 23 cards the pages are 0-9, 10-19 and 20-22, and scrolling to the start then goes
        // back one page to 10-19, not to the first. With exactly 10 cards there is no second page,
        // so every scroll leaves 0-9 in place.
        const char* name;
        int cards;
        std::vector<std::vector<int>> pages;  // after opening, then each scroll (end, end, start)
    };
    const Case cases[] = {
        {"23 cards", 23, {range(0, 10), range(10, 20), range(20, 23), range(10, 20)}},
        {"exactly 10", 10, {range(0, 10), range(0, 10), range(0, 10), range(0, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the cards of the previous case; otherwise the second case would start with 23
        // cards already stored and page through 33.
        gd()->initGiftCardBarcode();
        winCards(c.cards);
        UI_GiftCard* button = placeButton();
        UI_GiftCardList* list = openList(button);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(shownCards(list), c.pages[0]);
        scrollTo(list, true);
        EXPECT_EQ(shownCards(list), c.pages[1]);
        scrollTo(list, true);
        EXPECT_EQ(shownCards(list), c.pages[2]);
        scrollTo(list, false);
        EXPECT_EQ(shownCards(list), c.pages[3]);
        button->removeFromParent();
    }
    // A card whose gift index has no row ends its page.
    gd()->initGiftCardBarcode();
    winCards(3);
    // This card lands at index 3. The two cards pushed after it have rows but are still not shown,
    // because the page stops at the first card without a row rather than skipping it.
    gd()->pushGiftCardBarcodeInfo({"X", 99, ""});
    winCards(2);
    UI_GiftCardList* list = openList(placeButton());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shownCards(list), range(0, 3));
}

TEST_F(GiftCards, DrawNeedsACouponAndAnOpenSetting) {
    UI_GiftCard* button = placeButton();
    gd()->m_nCouponCount = 0;
    UI_GiftCardList* list = openList(button);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getDrawMenu(), nullptr);
    // Having no coupons does not disable the menu; the count is checked on the click, which
    // answers with the popup.
    EXPECT_TRUE(list->getDrawMenu()->isEnabled());
    // Baseline for the check after the click: five frames pass before the count is compared, so a
    // request sent with a short delay would be noticed too.
    const size_t sent = server.count("realgiftgamble");
    list->clickCoupon(nullptr);
    CustomPopup* popup = popupWith("T5189");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), lobby());
    h.frames(5);
    EXPECT_EQ(server.count("realgiftgamble"), sent);
    list->clickExitBtn(nullptr);

    // The list is closed before this change and opened again after it, because the test reads the
    // menu state of a newly built list.
    gd()->setGiftCardSetup(1, 1);
    list = openList(button);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->getDrawMenu()->isEnabled());
}

TEST_F(GiftCards, WonCardJoinsTheOpenListAndInGameGiftShowsItsResult) {
    UI_GiftCard* button = placeButton();
    gd()->m_nCouponCount = 2;
    // Occupies index 0, so the card won below is stored at index 1 and the open list should then
    // show 0 and 1.
    winCards(1);
    UI_GiftCardList* list = openList(button);
    ASSERT_NE(list, nullptr);
    auto* jni = platform::JniHelper::getInstance();

    // A won card: the pin's barcode is made because no such image exists.
    jni->clearCalls();
    // A filled pin makes this a won card: pinindex 2 selects the gift row whose text is "Gift 2",
    // and coupon is the new balance, seen later as "1" on the button.
    setGambleReply(R"({"returncode":1,"pin":"12345678","pinindex":2,"giftindex":0,"coupon":1})");
    list->clickCoupon(nullptr);
    ASSERT_TRUE(replyOf("realgiftgamble"));
    ASSERT_EQ(gd()->getGiftCardBarcodeSize(), 2);
    EXPECT_EQ(gd()->getGiftCardBarcodeInfo(1).strImage, "12345678.png");
    ASSERT_EQ(jni->callsOf("create_barcode").size(), 1u);
    EXPECT_EQ(jni->callsOf("create_barcode")[0].args.at(0).s, "12345678");
    auto results = h.byType("UI_GiftCardResult");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(spriteShows(results[0], "event_txt01.png"));
    EXPECT_NE(h.firstByText("Gift 2"), nullptr);
    // The lobby's slot is empty, so the test refreshes the placed button itself.
    button->resetCouponCount();
    EXPECT_EQ(shownCards(list), range(0, 2));
    EXPECT_EQ(button->getCountLabel()->getString(), "1");
    // Closes the first result so that the search after the next draw finds exactly one.
    static_cast<UI_GiftCardResult*>(results[0])->clickExitBtn(nullptr);

    // An in-game gift: mail flag and the not-won result; no card added.
    HttpMgr::getInstance()->clearReplyHooks();
    gd()->m_bNewMail = false;
    // An empty pin with giftindex 40 takes the in-game path: the gift's kind 1 and amount 500 lead
    // to the coin picture and the text "T5380 500".
    setGambleReply(R"({"returncode":1,"pin":"","pinindex":0,"giftindex":40,"coupon":0})");
    list->clickCoupon(nullptr);
    ASSERT_TRUE(replyOf("realgiftgamble"));
    EXPECT_TRUE(gd()->m_bNewMail);
    EXPECT_EQ(gd()->getGiftCardBarcodeSize(), 2);
    results = h.byType("UI_GiftCardResult");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(spriteShows(results[0], "attendance_gift_coin.png"));
    EXPECT_NE(h.firstByText("T5380 500"), nullptr);
}

TEST_F(GiftCards, BarcodePopupGroupsThePinAndShowsOnlyASafeImage) {
    struct Pin {
        std::string pin, shown;
    };
    // Every group of up to four characters is followed by a space, including a short last one, so
    // ten digits become "1234 5678 90 ". An empty pin gives no groups and no space.
    for (const Pin& p : {Pin{"12345678", "1234 5678 "}, Pin{"1234567890", "1234 5678 90 "}, Pin{"", ""}})
        EXPECT_EQ(UI_GiftCardBarCodeInfo::groupPin(p.pin), p.shown) << p.pin;

    gd()->pushGiftCardBarcodeInfo({"12345678", 1, kBarcodePicture});
    HttpMgr::addGiftCardBarcode("../../x", 1);  // the helper refuses this pin as a file name
    gd()->pushGiftCardBarcodeInfo({"55556666", 99, kBarcodePicture});
    ASSERT_EQ(gd()->getGiftCardBarcodeInfo(1).strImage, "");
    struct Case {
        int entry;
        bool shown, barcode;
    };
    // Entries are positions in the order the cards were added: 0 has a row and an image, 1 has a
    // row but no image, 2 has an image but no row. The row decides whether the popup appears, the
    // image only whether the barcode is drawn.
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(c.entry);
        lobby()->showGiftCardBarCodeInfo(c.entry);
        auto popups = h.byType("UI_GiftCardBarCodeInfo");
        // A card without its row leaves nothing on the lobby, not an invisible layer.
        ASSERT_EQ(popups.size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        EXPECT_EQ(popups[0]->getParent(), lobby());
        EXPECT_EQ(countType(popups[0], "Sprite") > 0, c.shown);
        EXPECT_EQ(spriteShows(popups[0], kBarcodePicture), c.barcode);
        if (c.shown) {
            EXPECT_NE(h.firstByText("Gift 1"), nullptr);
        }
        // Clears the lobby for the next entry, whose popup count would otherwise include this one.
        popups[0]->removeFromParent();
    }
}

TEST_F(GiftCards, ResultBoxOpensAfterItsShakesAndOffersOkLater) {
    lobby()->showGiftCardResult(false, 41);
    auto results = h.byType("UI_GiftCardResult");
    ASSERT_EQ(results.size(), 1u);
    auto* result = static_cast<UI_GiftCardResult*>(results[0]);
    EXPECT_TRUE(spriteShows(result, "coupon_item"));
    EXPECT_NE(h.firstByText("T5384"), nullptr);
    ASSERT_NE(result->getBoxHolder(), nullptr);
    // The steps add up from the opening: at 1.1 s the first box picture shows, at 1.3 s the second
    // one without the OK button, and at 2.1 s the box holder is gone and OK is there.
    h.advance(1.1f);
    EXPECT_TRUE(spriteShows(result, "event_box01.png"));
    h.advance(0.2f);
    EXPECT_TRUE(spriteShows(result, "event_box02.png"));
    EXPECT_FALSE(spriteShows(result, "btn_ok_01.png"));
    h.advance(0.8f);
    EXPECT_EQ(result->getBoxHolder(), nullptr);
    ASSERT_TRUE(spriteShows(result, "btn_ok_01.png"));
    result->clickExitBtn(nullptr);
    EXPECT_TRUE(h.byType("UI_GiftCardResult").empty());

    // A gift of a kind without a look: no picture, an empty text; the close works mid-show.
    lobby()->showGiftCardResult(false, 42);
    results = h.byType("UI_GiftCardResult");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(spriteShows(results[0], "event_txt02.png"));
    h.advance(0.3f);
    static_cast<UI_GiftCardResult*>(results[0])->clickExitBtn(nullptr);
    // Closing happened 0.3 s in, before the box opens. Running 2 s more passes all the later steps
    // of the show, so one still pending would act after the screen was closed.
    h.advance(2.f);
    EXPECT_TRUE(h.byType("UI_GiftCardResult").empty());
}
