// The equipment tabs' requests, each ended every way a wait can end: accepted, refused, dropped by
// the resend popup's Cancel, unreadable, accepted with its item refresh refused. Afterwards the
// state on screen and in the game state is what the server took, no button stays disabled, and
// the tab is left by its own button and by the back key.

#include <tuple>

#include "engine/MenuItem.h"
#include "heroes/ItemKit.h"
#include "heroes/UIEquipManager.h"
#include "heroes/UIEquipUpgrade.h"
#include "heroes/UI_ItemSell.h"
#include "support/RequestSweep.h"

namespace {

using itemkit::ItemSpec;
using itemkit::Reply;
using vqtest::GameSnapshot;
using vqtest::SweepEnd;

// Drives one request of the equipment tabs per test and lets the shared sweep end it in the way
// the test parameter names. Each builder fills a Steps value with the tab to open, the taps that
// send the request, what the server holds afterwards and how the game snapshot changes once the
// request is accepted. Most of these steps are lambdas holding the fixture by reference, so they
// are valid only while the test object lives. They run against the start state and the default
// replies set up further down.
class EquipSweep : public itemkit::ItemKit, public ::testing::WithParamInterface<std::tuple<int, SweepEnd>> {
public:
    using Steps = SweepSteps;
    using Build = Steps (*)(EquipSweep&);

    // Mail 203 onto hero 101's armour slot: the row's take button, the question's OK.
    static Steps equipItem(EquipSweep& t) {
        Steps s;
        s.tab = 26;
        s.args = [] {
            gd()->m_nArgEquipHero = 101;
            gd()->m_nArgEquipSlot = 1;
        };
        s.tag = "equipitem";
        s.followUp = "updateitem";
        // The worn +4 sword does not return to the list when the mail replaces it, so the accepted
        // inventory is the held items less 203.
        s.serve = [&t](bool taken) {
            t.serveItems(taken ? std::vector<ItemSpec>{{201, itemkit::kSword},
                                                       {202, itemkit::kAxe, 5},
                                                       {204, itemkit::kDagger}}
                               : t.held());
            t.serveHeroes([taken](stInvenCharacterInfo& h) {
                if (taken && h.nSequenceID == 101) h.equip.slot[1] = {itemkit::kMail, 0, 0};
            });
        };
        s.prepare = [&t] {
            t.h.tapNode(t.rowButton(203, "item_btn_take_01.png"));
            t.h.frames(1);
        };
        // The popup is looked up when this step runs, because it does not exist until prepare has
        // tapped the row.
        s.send = [&t] { t.tapIn(t.question(), "OK"); };
        // Must mirror what serve(true) hands out and the reply's gold; change them together.
        s.accepted = [](GameSnapshot& g) {
            (*g.hero(101))[7] = itemkit::kMail;
            g.dropItem(203);
        };
        s.leave = [&t] { t.tapClose(t.screenOf("UIEquipManager")); };
        return s;
    }
    // Axe 202 promoted: the row's promote button, the promotion's OK.
    static Steps upgradeItem(EquipSweep& t) {
        // Copies the equip steps to keep tab 26, its hero and slot and the updateitem follow-up;
        // the fields not assigned below are inherited.
        Steps s = equipItem(t);
        s.tag = "upgradeitem";
        // Item 202 keeps its sequence number but turns from an axe at +5 into a blade at +0, which
        // is why accepted zeroes column 2.
        s.serve = [&t](bool taken) {
            t.serveItems(taken ? std::vector<ItemSpec>{{201, itemkit::kSword},
                                                       {202, itemkit::kBlade},
                                                       {203, itemkit::kMail},
                                                       {204, itemkit::kDagger}}
                               : t.held());
            t.serveHeroes();
        };
        s.prepare = [&t] {
            t.h.tapNode(t.rowButton(202, "item_btn_upgrade02_01.png"));
            t.h.frames(1);
        };
        s.send = [&t] {
            auto* screen = static_cast<UIEquipManager*>(t.screenOf("UIEquipManager"));
            // A failed ASSERT leaves only this lambda, not the whole test; it keeps the tap off a
            // missing layer.
            ASSERT_NE(screen->getPromotionLayer(), nullptr);
            t.tapIn(screen->getPromotionLayer(), "OK");
        };
        s.accepted = [](GameSnapshot& g) {
            g.gold = 4000;
            (*g.item(202))[1] = itemkit::kBlade;
            (*g.item(202))[2] = 0;
        };
        s.leave = [&t] {
            auto* screen = static_cast<UIEquipManager*>(t.screenOf("UIEquipManager"));
            // The promotion layer may still be open at this point, so it is dismissed before the
            // tab's own close button is tapped.
            if (screen && screen->getPromotionLayer()) t.tapIn(screen->getPromotionLayer(), "OK");
            t.tapClose(t.screenOf("UIEquipManager"));
        };
        return s;
    }
    // Sword 201 enchanted with dagger 204: the material's toggle, the enchant button, the OK.
    static Steps enchantItem(EquipSweep& t) {
        Steps s;
        s.tab = 27;
        s.args = [] { gd()->setUpgradeEquipInfo(gd()->getItemInvenDataWithSequenceID(201), hero(101), 0); };
        s.tag = "enchantitem";
        s.followUp = "updateitem";
        // Dagger 204 is used up and sword 201 goes from +0 to +1 with 5 experience, the same
        // values accepted writes to columns 2 and 3.
        s.serve = [&t](bool taken) {
            t.serveItems(taken ? std::vector<ItemSpec>{{201, itemkit::kSword, 1, 5},
                                                       {202, itemkit::kAxe, 5},
                                                       {203, itemkit::kMail}}
                               : t.held());
            t.serveHeroes();
        };
        s.prepare = [&t] {
            engine::Node* screen = t.screenOf("UIEquipUpgrade");
            ASSERT_NE(screen, nullptr);
            auto* upgrade = static_cast<UIEquipUpgrade*>(screen);
            engine::MenuItemToggle* toggle = nullptr;
            for (size_t i = 0; i < upgrade->getRowCount(); ++i)
                if (auto* tg = screenkit::firstOf<engine::MenuItemToggle>(upgrade->getRow(i)))
                    if (reinterpret_cast<intptr_t>(tg->getUserData()) == 204) toggle = tg;
            ASSERT_NE(toggle, nullptr);
            // The material has to be chosen before the enchant button is tapped, or the screen
            // refuses instead of asking its question.
            t.h.tapNode(toggle);
            t.h.frames(1);
            t.h.tapNode(t.itemWithCaption("T117"));
            t.h.frames(1);
        };
        s.send = [&t] {
            auto* upgrade = static_cast<UIEquipUpgrade*>(t.screenOf("UIEquipUpgrade"));
            t.tapIn(upgrade->getPanel()->getChildByTag(UIEquipUpgrade::kPopupTag), "OK");
        };
        s.accepted = [](GameSnapshot& g) {
            g.gold = 4000;
            (*g.item(201))[2] = 1;
            (*g.item(201))[3] = 5;
            g.dropItem(204);
        };
        s.leave = [&t] { t.tapClose(t.screenOf("UIEquipUpgrade")); };
        return s;
    }
    // Sword 201 sold: its row, the sell button.
    static Steps itemSell(EquipSweep& t) {
        Steps s;
        s.tab = 28;
        s.tag = "itemsell";
        s.followUp = "updateitem";
        s.serve = [&t](bool taken) {
            t.serveItems(taken ? std::vector<ItemSpec>{{202, itemkit::kAxe, 5},
                                                       {203, itemkit::kMail},
                                                       {204, itemkit::kDagger}}
                               : t.held());
            t.serveHeroes();
        };
        s.prepare = [&t] {
            auto* sale = static_cast<UI_ItemSell*>(t.screenOf("UI_ItemSell"));
            ASSERT_NE(sale, nullptr);
            t.h.frames(1);
            for (size_t i = 0; i < sale->getRowCount(); ++i)
                if (engine::Node* slot = sale->getRow(i)->getChildByTag(201)) t.h.tapNode(slot);
            t.h.frames(1);
            // Rows without a slot tagged 201 are skipped silently above, so this is what catches a
            // sword that was never found or marked.
            ASSERT_EQ(sale->getMarked().size(), 1u);
        };
        // No question comes in between here: this tap sends the request.
        s.send = [&t] { t.h.tapNode(t.itemWithCaption("T105")); };
        s.accepted = [](GameSnapshot& g) {
            g.gold = 6000;
            g.dropItem(201);
        };
        s.leave = [&t] { t.tapClose(t.screenOf("UI_ItemSell")); };
        return s;
    }

protected:
    // These handlers only accept; the other endings have to come from the sweep, not from here.
    void itemServerSetUp() override {
        server.on("equipitem",
                  [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
        server.on("upgradeitem", [](const vqtest::GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"item":{"tableid":8},"gold":4000})");
        });
        server.on("enchantitem", [](const vqtest::GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"gold":4000})");
        });
        server.on("itemsell", [](const vqtest::GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"gold":6000})");
        });
    }
    // The 5000 gold differs from the 4000 and 6000 in the replies, so a total that was not applied
    // shows up.
    void itemSetUp() override {
        setItems(held());
        wear(101, 1, itemkit::kSword, 4);
        wear(101, 2, 0);
        gd()->m_nGold = 5000;
    }
    // Serves as the start state and as the inventory after a request that was not taken, so a
    // refresh then changes nothing.
    static std::vector<ItemSpec> held() {
        return {
            {201, itemkit::kSword}, {202, itemkit::kAxe, 5}, {203, itemkit::kMail}, {204, itemkit::kDagger}};
    }
    // Null when no such screen is open. Callers static_cast the result, which checks nothing, so
    // the name must match the class they cast to.
    engine::Node* screenOf(const char* type) const {
        auto found = h.byType(type);
        return found.empty() ? nullptr : found.front();
    }
    engine::Node* question() const {
        auto* s = static_cast<UIEquipManager*>(screenOf("UIEquipManager"));
        return s ? s->getPanel()->getChildByTag(UIEquipManager::kPopupTag) : nullptr;
    }
    // Taps the button captioned `text` inside `root`.
    void tapIn(engine::Node* root, const std::string& text) {
        ASSERT_NE(root, nullptr);
        // More than one button can read OK, so each matching label is followed up through its
        // parents until root is met; the label's direct parent is the button.
        for (engine::Node* label : h.byText(text))
            for (engine::Node* n = label; n; n = n->getParent())
                if (n == root) {
                    h.tapNode(label->getParent());
                    // One tap only: it may close the popup, and the labels collected before it
                    // should not be used after that.
                    return;
                }
        FAIL() << "no " << text << " button";
    }
    // The sequence number picks the item and the picture picks which of its buttons, such as take
    // or promote. Null when the screen is closed or nothing matches.
    engine::MenuItem* rowButton(int seq, const std::string& picture) const {
        auto* s = static_cast<UIEquipManager*>(screenOf("UIEquipManager"));
        if (!s) return nullptr;
        for (size_t i = 0; i < s->getRowCount(); ++i) {
            std::vector<engine::Node*> all;
            screenkit::collect(s->getRow(i), all);
            for (engine::Node* n : all)
                if (auto* item = dynamic_cast<engine::MenuItem*>(n))
                    if (reinterpret_cast<intptr_t>(item->getUserData()) == seq &&
                        screenkit::spriteOf(item, picture))
                        return item;
        }
        return nullptr;
    }
};

struct EquipRow {
    // Becomes part of the test name, so it must be unique and made of letters and digits.
    const char* name;
    EquipSweep::Build steps;
};

// Every request the equipment tabs' buttons send.
const EquipRow kEquipRows[] = {
    {"EquipItem", EquipSweep::equipItem},
    {"UpgradeItem", EquipSweep::upgradeItem},
    {"EnchantItem", EquipSweep::enchantItem},
    {"ItemSell", EquipSweep::itemSell},
};

TEST_P(EquipSweep, TheTabShowsWhatTheServerTookAndStaysUsable) {
    const auto [index, end] = GetParam();
    sweep(kEquipRows[index].steps(*this), end);
}

// The range follows the table's size, so a new row in kEquipRows is run with each ending without a
// change here.
INSTANTIATE_TEST_SUITE_P(Requests, EquipSweep,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kEquipRows))),
                                            ::testing::ValuesIn(vqtest::kSweepEnds)),
                         [](const ::testing::TestParamInfo<std::tuple<int, SweepEnd>>& i) {
                             return std::string(kEquipRows[std::get<0>(i.param)].name) + "_" +
                                    vqtest::sweepEndName(std::get<1>(i.param));
                         });

}  // namespace
