// The shop family's requests, each ended every way a wait can end: accepted, refused, dropped by
// the resend popup's Cancel, unreadable, accepted with its quest refresh refused. Afterwards the
// balances, heroes and items on screen and in the game state are what the server took, no button
// stays disabled, and the screen is left by its own button and by the back key.

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/FileUtils.h"
#include "shop/DrawShowKit.h"
#include "shop/PremiumKit.h"
#include "shop/UI_PackageShop.h"
#include "support/ImageFiles.h"
#include "support/RequestSweep.h"

namespace {

using lobbykit::Reply;
using vqtest::GameSnapshot;
using vqtest::ShopBalances;
using vqtest::SweepEnd;

constexpr int kGold = 5000;
constexpr int kGem = 300;
constexpr int kFriendPoints = 40;
constexpr int kHeroRoom = 50;

class ShopSweep : public shopkit::PremiumKit,
                  public ::testing::WithParamInterface<std::tuple<int, SweepEnd>> {
public:
    using Steps = SweepSteps;
    // A row's steps and what its reply sets beside the snapshot's balances.
    struct Row {
        Steps steps;
        std::function<void(ShopBalances&)> more;
        bool opensShow = false;  // the taken reply opens a show tab over the lobby
    };
    using Build = Row (*)(ShopSweep&);

    // The shop on sub-tab `sub` (its toggle tapped), then the buy button `id` and, for a row whose
    // confirm sends, nothing more: the confirm's OK is the tap that sends.
    static Steps shopRow(ShopSweep& t, int sub, int id, const char* tag) {
        Steps s;
        s.tab = 4;
        s.tag = tag;
        s.followUp = "questlist";
        s.prepare = [&t, sub, id] {
            ASSERT_NE(shop(), nullptr);
            t.h.tapNode(shop()->getTabToggle(sub));
            t.h.frames(1);
            engine::MenuItem* buy = t.scrollTo(id);
            ASSERT_NE(buy, nullptr) << "no buy button " << id;
            t.h.tapNode(buy);
            t.h.frames(1);
            ASSERT_NE(t.confirmOk(), nullptr) << "no confirm for " << id;
        };
        s.send = [&t] { t.h.tapNode(t.confirmOk()); };
        s.leave = [&t] { t.leaveShop(); };
        return s;
    }
    // `count` heroes ("cardbuy", sequence ids from 601) or items ("itembuy", from 701) of draw row
    // `id` paid in currency `kind`, whose balance the reply leaves at `value`. Several, or an item,
    // open a show on a tab of its own.
    static Row draw(ShopSweep& t, int id, const char* tag, int count, int kind, int value, int from = 0) {
        const bool heroes = std::string(tag) == "cardbuy";
        const int hero0 = 601 + from, item0 = 701 + from;
        Row r{shopRow(t, 0, id, tag), nullptr};
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i ? "," : "") + (heroes ? shopkit::hero(hero0 + i, 100) : shopkit::item(item0 + i, 1));
        t.reply(tag, R"({"returncode":1,"item":)" + std::to_string(kind) + R"(,"value":)" + std::to_string(value) +
                         (heroes ? R"(,"buycard":[)" : R"(,"buyitem":[)") + list + "]}");
        r.steps.accepted = [=](GameSnapshot& g) {
            if (kind == 1) g.gold = value;
            if (kind == 3) g.gem = value;
            for (int i = 0; i < count; ++i)
                if (heroes)
                    g.heroes.push_back({hero0 + i, 100, 2, 0, 0, 0, 0, 0, 0});
                else
                    g.items.push_back({item0 + i, 1, 0, 0});
            std::sort(g.heroes.begin(), g.heroes.end());
            std::sort(g.items.begin(), g.items.end());
        };
        if (kind == 2) r.more = [value](ShopBalances& b) { b.friendPoint = value; };
        r.opensShow = count > 1 || !heroes;
        return r;
    }
    static Row heroDrawPremium(ShopSweep& t) { return draw(t, 11, "cardbuy", 1, 3, kGem - 25); }
    static Row heroDrawFriendship(ShopSweep& t) { return draw(t, 12, "cardbuy", 1, 2, kFriendPoints - 30); }
    static Row heroDrawGold(ShopSweep& t) { return draw(t, 13, "cardbuy", 1, 1, kGold - 100); }
    static Row heroDrawEleven(ShopSweep& t) { return draw(t, 14, "cardbuy", 11, 1, kGold - 250); }
    static Row itemDrawGold(ShopSweep& t) { return draw(t, 21, "itembuy", 1, 1, kGold - 100); }
    static Row itemDrawEleven(ShopSweep& t) { return draw(t, 24, "itembuy", 11, 3, kGem - 250); }
    // The draw-again button of the show that a first draw the server took opened: the group show's
    // after its cards are opened. The second draw's reply follows the first's.
    static Row drawAgain(ShopSweep& t, Row first, Row again) {
        const auto prepare = first.steps.prepare;
        again.steps.prepare = [&t, prepare] {
            prepare();
            t.h.tapNode(t.confirmOk());
            ASSERT_TRUE(t.settle());
            t.h.advance(3.f);
            for (engine::Node* group : t.h.byType("UI_GroupGotcha")) {
                t.h.tapNode(buttonIn(group, "Images/lobby_ui/shop/pick_btn_open_01.png"));
                t.h.advance(3.f);
            }
            ASSERT_TRUE(t.stepUntil([&t] { return t.againButton() != nullptr; })) << "no draw-again";
        };
        again.steps.send = [&t] { t.h.tapNode(t.againButton()); };
        return again;
    }
    // The first draw's reply is queued before the second's.
    static Row heroDrawAgain(ShopSweep& t) {
        Row first = draw(t, 11, "cardbuy", 1, 3, kGem - 25);
        return drawAgain(t, first, draw(t, 11, "cardbuy", 1, 3, kGem - 50, 20));
    }
    static Row groupDrawAgain(ShopSweep& t) {
        Row first = draw(t, 14, "cardbuy", 11, 1, kGold - 250);
        return drawAgain(t, first, draw(t, 14, "cardbuy", 11, 1, kGold - 500, 20));
    }
    static Row itemDrawAgain(ShopSweep& t) {
        Row first = draw(t, 23, "itembuy", 1, 3, kGem - 25);
        return drawAgain(t, first, draw(t, 23, "itembuy", 1, 3, kGem - 50, 20));
    }
    // The hero room widened for premium; its reply posts no follow-up.
    static Row inventoryExtend(ShopSweep& t) {
        Row r{shopRow(t, 0, 200, "inventoryextend"), nullptr};
        r.steps.followUp = nullptr;
        t.reply("inventoryextend",
                R"({"returncode":1,"gem":270,"gold":)" + std::to_string(kGold) + R"(,"size":55})");
        r.steps.accepted = [](GameSnapshot& g) { g.gem = kGem - 30; };
        r.more = [](ShopBalances& b) { b.heroRoom = 55; };
        return r;
    }
    // Stamina pack 1 for premium.
    static Row staminaBuy(ShopSweep& t) {
        Row r{shopRow(t, 2, 1, "staminabuy"), nullptr};
        t.reply("staminabuy", R"({"returncode":1,"stamina":25,"cost":{"id":3,"count":290}})");
        r.steps.accepted = [](GameSnapshot& g) { g.gem = kGem - 10; };
        r.more = [](ShopBalances& b) { b.stamina = 25; };
        return r;
    }
    // Gold pack 1 for premium.
    static Row goldBuy(ShopSweep& t) {
        Row r{shopRow(t, 3, 1, "goldbuy"), nullptr};
        t.reply("goldbuy", R"({"returncode":1,"cost":{"id":3,"count":295},"buy":{"id":1,"count":10000}})");
        r.steps.accepted = [](GameSnapshot& g) {
            g.gem = kGem - 5;
            g.gold = kGold + 5000;
        };
        return r;
    }
    // Premium pack 1 bought with real money: the store answers at once, its report is "cashbuy".
    static Row premiumPack(ShopSweep& t) {
        Row r{shopRow(t, 1, 1, "cashbuy"), nullptr};
        r.steps.followUp = nullptr;
        answerStoreWith(true);
        t.cashReply = R"({"returncode":1,"buy":{"id":3,"count":310}})";
        r.steps.accepted = [](GameSnapshot& g) { g.gem = kGem + 10; };
        return r;
    }

    // Package 1 (product 3) on offer when the shop tab opens, bought by its buy button: the store
    // answers at once, the report is "cashbuy", and the taken reply offers package 2.
    static Row packageOffer(ShopSweep& t) {
        Row r{};
        Steps& s = r.steps;
        s.tab = 4;
        s.tag = "cashbuy";
        s.args = [] {
            const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
            for (const auto& [index, product] : {std::pair{1, 3}, std::pair{2, 4}}) {
                uikit::putRow(TableMgr::getInstance()->m_mapPackage, index)->nProduct = product;
                const std::string name = "package_" + std::to_string(index) + ".png";
                ASSERT_TRUE(vqtest::writeBytes(dir + name, vqtest::makePng(40, 20)));
                gd()->setPackageImage(name, index, true);
            }
            gd()->setPackageShopIndex(1);
            gd()->setViewPackageShop(true);
        };
        s.prepare = [&t] { ASSERT_NE(t.offerButton(0), nullptr) << "no package offer"; };
        s.send = [&t] { t.h.tapNode(t.offerButton(0)); };
        // The offer's cancel leads to the main shop, whose close leads out.
        s.leave = [&t] {
            if (engine::MenuItem* cancel = t.offerButton(1)) {
                t.h.tapNode(cancel);
                t.h.frames(2);
            }
            t.leaveShop();
        };
        answerStoreWith(true);
        t.cashReply = R"({"returncode":1,"buy":{"id":3,"count":310},"packageidx":1})";
        s.accepted = [](GameSnapshot& g) { g.gem = kGem + 10; };
        return r;
    }
    // The package offer's buttons in order: buy, cancel (null when no offer shows).
    engine::MenuItem* offerButton(size_t n) const {
        auto found = h.byType("UI_PackageShop");
        if (found.empty()) return nullptr;
        engine::Node* popup = static_cast<UI_PackageShop*>(found.front())->getPurchasePopup();
        if (!popup) return nullptr;
        std::vector<engine::MenuItem*> items;
        for (engine::Node* menu : popup->getChildren())
            for (engine::Node* item : menu->getChildren())
                if (auto* m = dynamic_cast<engine::MenuItem*>(item)) items.push_back(m);
        return n < items.size() ? items[n] : nullptr;
    }

protected:
    void beforeLobby() override {
        PremiumKit::beforeLobby();
        setLists({1, 2, 3}, {}, {1, 1, 1});
        gd()->m_nGold = kGold;
        gd()->m_nGem = kGem;
        gd()->m_nFriendPoint = kFriendPoints;
        gd()->m_nStamina = 20;
        gd()->m_nHeroInvenMax = kHeroRoom;
        gd()->m_nMoreDrawHero = 11;
        gd()->m_nMoreDrawItem = 23;
        gd()->m_nGroupDrawHero = 14;
        gd()->m_nGroupDrawItem = 24;
    }
    void serverSetUp() override {
        PremiumKit::serverSetUp();
        for (const char* tag : {"cardbuy", "itembuy", "inventoryextend", "staminabuy", "goldbuy"})
            server.on(tag, [this, tag](const vqtest::GameServer::Request&) {
                std::lock_guard<std::mutex> lock(repliesMutex);
                auto& [queue, answered] = replies[tag];
                const std::string& json = queue.at(std::min(answered++, queue.size() - 1));
                return Reply::json(json);
            });
    }
    // The replies to the tag's requests in order; the last one answers any later request.
    void reply(const std::string& tag, const std::string& json) {
        std::lock_guard<std::mutex> lock(repliesMutex);
        replies[tag].first.push_back(json);
    }

    // The buy button `id`, the list dragged up until it shows inside the list's view.
    engine::MenuItem* scrollTo(int id) {
        engine::TableView* table = shop()->getTableView();
        if (!table) return nullptr;
        const engine::Point bottom = table->convertToWorldSpace(engine::Point(0, 0));
        const engine::Size view = table->getViewSize();
        const engine::Point middle(bottom.x + view.width / 2, bottom.y + view.height / 2);
        for (int i = 0; i < 12; ++i) {
            engine::MenuItem* buy = buyButton(id);
            if (buy && h.worldCenter(buy).y > bottom.y + 10.f && h.worldCenter(buy).y < bottom.y + view.height - 10.f)
                return buy;
            h.drag(middle, engine::Point(middle.x, middle.y + 150.f), 8, true);
            h.advance(1.f);
        }
        return nullptr;
    }
    // The OK of the shop's confirm (null when none is open).
    engine::MenuItem* confirmOk() const {
        for (CustomPopup* p : popups())
            if (p->getCancelItem() && p->getOkItem()) return p->getOkItem();
        return nullptr;
    }
    // The draw show's OK when one is up, then the shop's close button.
    // The hero show's OK, then the shop's close button.
    void leaveShop() {
        if (engine::MenuItem* ok = showOk()) {
            h.tapNode(ok);
            h.frames(1);
        }
        finishShows();
        if (shop() && lobby()->getCurrTab() == 4) tapClose(shop());
    }
    // The group show's cards opened and its OK, the item show's OK: both lead back to the shop.
    void finishShows() {
        for (const char* show : {"UI_GroupGotcha", "UIGotchaItem"}) {
            auto found = h.byType(show);
            if (found.empty()) continue;
            if (engine::MenuItem* open = buttonIn(found.front(), "Images/lobby_ui/shop/pick_btn_open_01.png")) {
                h.tapNode(open);
                h.advance(3.f);
            }
            if (engine::MenuItem* ok = buttonIn(found.front(), "Images/popup/button_ok_001.png")) {
                h.tapNode(ok);
                h.frames(2);
            }
        }
    }
    // The draw-again button of the show that is up (null while none shows one).
    engine::MenuItem* againButton() const {
        if (engine::MenuItem* again = showButton(drawshow::kPremiumAgain.images[0])) return again;
        for (const auto& [show, look] : {std::pair{"UIGotchaItem", &drawshow::kPremiumAgain},
                                         std::pair{"UI_GroupGotcha", &drawshow::kElevenAgain}})
            for (engine::Node* n : h.byType(show))
                if (engine::MenuItem* again = buttonIn(n, look->images[0])) return again;
        return nullptr;
    }
    engine::MenuItem* showOk() const { return showButton("Images/popup/button_ok_001.png"); }
    engine::MenuItem* showButton(const char* picture) const { return buttonIn(gotcha(), picture); }
    static bool shown(const engine::Node* node) {
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    // The visible button under `root` showing `picture` (null when none).
    static engine::MenuItem* buttonIn(engine::Node* root, const char* picture) {
        if (!root) return nullptr;
        std::vector<engine::Node*> all;
        screenkit::collect(root, all);
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItem*>(n))
                if (shown(item) && screenkit::spriteOf(item, picture)) return item;
        return nullptr;
    }

    std::mutex repliesMutex;
    std::map<std::string, std::pair<std::vector<std::string>, size_t>> replies;
};

using ShopRow = vqtest::SweepRow<ShopSweep::Build>;

// Every request the shop family's buttons send.
const ShopRow kShopRows[] = {
    {"HeroDrawPremium", ShopSweep::heroDrawPremium, nullptr},
    {"HeroDrawFriendship", ShopSweep::heroDrawFriendship, nullptr},
    {"HeroDrawGold", ShopSweep::heroDrawGold, nullptr},
    {"HeroDrawAgain", ShopSweep::heroDrawAgain, nullptr},
    {"HeroDrawEleven", ShopSweep::heroDrawEleven, nullptr},
    {"ItemDrawGold", ShopSweep::itemDrawGold, nullptr},
    {"ItemDrawEleven", ShopSweep::itemDrawEleven, nullptr},
    {"InventoryExtend", ShopSweep::inventoryExtend, "its reply posts no follow-up"},
    {"StaminaBuy", ShopSweep::staminaBuy, nullptr},
    {"GoldBuy", ShopSweep::goldBuy, nullptr},
    {"PremiumPack", ShopSweep::premiumPack, "its reply posts no follow-up"},
    {"GroupDrawAgain", ShopSweep::groupDrawAgain, nullptr},
    {"ItemDrawAgain", ShopSweep::itemDrawAgain, nullptr},
    {"PackageOffer", ShopSweep::packageOffer, "its reply posts no follow-up"},
    {"StageShopItem", nullptr,
     "no button of the stage item shop or the tower's shop calls their buy handler; their OK leads to a "
     "battle start, swept with the modes"},
    {"GiftCardGamble", nullptr, "no lobby tab or button opens the gift-card screen"},
};

TEST_P(ShopSweep, TheShopShowsWhatTheServerTookAndStaysUsable) {
    const auto [index, end] = GetParam();
    const ShopRow& row = kShopRows[index];
    if (!row.steps) GTEST_SKIP() << row.why;
    Row r = row.steps(*this);
    if (end == SweepEnd::FollowUpFailed && !r.steps.followUp) GTEST_SKIP() << row.why;
    // The balances beside the snapshot's, held when the tap that sends is next.
    ShopBalances before;
    const auto prepare = r.steps.prepare;
    r.steps.prepare = [&before, prepare] {
        if (prepare) prepare();
        before = ShopBalances::take();
    };
    // A show the reply opened plays to its end and is closed by its own buttons before the checks,
    // as the player would: it covers the lobby, and the sweep opens the shop again behind it.
    if (r.opensShow) {
        const auto accepted = r.steps.accepted;
        r.steps.accepted = [this, accepted](GameSnapshot& g) {
            accepted(g);
            h.advance(8.f);
            finishShows();
        };
    }
    sweep(r.steps, end);
    if (HasFatalFailure()) return;
    ShopBalances expected = before;
    if (vqtest::sweepTaken(end) && r.more) r.more(expected);
    EXPECT_EQ(ShopBalances::take(), expected);
    EXPECT_TRUE(vqtest::barShowsBalances());
}

INSTANTIATE_TEST_SUITE_P(Requests, ShopSweep, ::testing::ValuesIn(vqtest::sweepCases(kShopRows)),
                         [](const ::testing::TestParamInfo<vqtest::SweepCase>& i) {
                             return vqtest::sweepCaseName(kShopRows, i.param);
                         });

}  // namespace
