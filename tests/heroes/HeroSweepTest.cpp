// The hero tabs' requests, each ended every way a wait can end: accepted, refused, dropped by the
// resend popup's Cancel, unreadable, accepted with its refresh refused. Afterwards the state on
// screen and in the game state is what the server took, no button stays disabled, and the tab is
// left by its own button and by the back key.

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/MenuItem.h"
#include "heroes/EnchantKit.h"
#include "heroes/HeroPopup.h"
#include "heroes/ServedKit.h"
#include "heroes/UIHero_HeroInfo.h"
#include "heroes/UISoulEvolution.h"
#include "heroes/UI_NewHero.h"
#include "heroes/UI_SelectionSell.h"
#include "heroes/UI_UnlockSlot.h"
#include "lobby/ScreenKit.h"
#include "support/RequestSweep.h"

namespace {

using namespace herokit;
using vqtest::GameSnapshot;
using vqtest::SweepEnd;

// A table of request descriptions drives one parameterised test. Each static function fills a
// Steps record with the tab to open, any arguments the tab reads, the taps that lead up to the
// request, the tap that sends it and the edit that an accepted request makes to a game snapshot.
// kHeroRows lists these functions, and each test case picks one by index and hands it to sweepRow
// with the ending to play. The served replies and the snapshot edits are written separately, so a
// price or a hero id changed in one has to be changed in the other.
constexpr int kPrice = 50;

// The step builders are static and take the fixture by reference, so that the table at namespace
// scope can hold them as plain function pointers. Their lambdas capture that reference and look
// screens up when they run, because the popups they tap do not exist yet when the record is built.
class HeroSweep : public ServedHeroKit, public ::testing::WithParamInterface<std::tuple<int, SweepEnd>> {
public:
    using Steps = SweepSteps;

    // The hero popup of grid card `seq`, then its button captioned `caption`.
    void tapPopupButton(int seq, const char* caption) {
        // A frame runs after the tap so that the popup is there before its button is looked up.
        // The assertion only returns from this helper, not from the calling step, which is why
        // skillChange checks the popup again.
        h.tapNode(gridCard(seq));
        h.frames(1);
        ASSERT_NE(popup(), nullptr);
        h.tapNode(itemWithCaption(caption));
        h.frames(1);
    }

    // Hero 103 into party slot 1: its grid card, the popup's party button, the slot.
    static Steps partyPlace(HeroSweep& t) {
        Steps s;
        s.tab = 3;
        s.tag = "partyplace";
        s.prepare = [&t] { t.tapPopupButton(103, "T106"); };
        // The popup's party button only starts the choice of a slot; the tap on the card already
        // in slot 1 is what sends the request.
        s.send = [&t] { t.h.tapNode(t.newHero()->getHeroInfo(1)->getCard()); };
        // The reply names 103 for the first team place and no longer names 102. So three things
        // change: the slot, the party flag (index 5) of the hero coming in, and that of the hero
        // going out.
        s.accepted = [](GameSnapshot& g) {
            g.party[1] = 103;
            (*g.hero(103))[5] = 1;
            (*g.hero(102))[5] = 0;
        };
        s.leave = [&t] { t.tapBottom(1); };
        return s;
    }
    // Hero 103's first skill: its grid card, the popup's change button, the sub-popup's OK.
    static Steps skillChange(HeroSweep& t) {
        Steps s;
        s.tab = 3;
        s.tag = "skillchange";
        s.prepare = [&t] {
            t.tapPopupButton(103, "T98");
            ASSERT_NE(t.popup(), nullptr);
            ASSERT_NE(t.popup()->getSkillPopup(), nullptr);
        };
        // The sub-popup is reached through the hero popup at the moment of the tap, so prepare
        // must have left both open.
        s.send = [&t] { t.h.tapNode(t.popup()->getSkillOkItem()); };
        // Both values repeat the served reply: 95 gems left, and 1003 as the first spell, which
        // sits at index 4 of the hero's snapshot row.
        s.accepted = [](GameSnapshot& g) {
            g.gem = 95;
            (*g.hero(103))[4] = 1003;
        };
        // The hero popup may or may not still be up, depending on how the request ended, so it is
        // closed first if present and the tab is then left by the bottom bar.
        s.leave = [&t] {
            if (t.popup()) t.tapClose(t.popup());
            t.tapBottom(1);
        };
        return s;
    }
    // Hero 103 sold: its tick, the sell button, the confirmation's sell button.
    static Steps cardSell(HeroSweep& t) {
        Steps s;
        s.tab = 25;
        s.tag = "cardsell";
        // The sale's own reply carries gold but no hero list; the list comes from this second
        // request, whose refusal is one of the endings.
        s.followUp = "inventoryupdate";
        // The flag says whether the server took the sale. The inventory must agree with it: with
        // false, hero 103 stays in the list, so a refresh after a sale that was not taken cannot
        // remove him.
        s.serve = [&t](bool taken) {
            t.serveJson("cardsell", R"({"returncode":1,"gold":5050})");
            t.serveInventory([taken](ServedHero& h) { return !taken || h.seq != 103; });
        };
        // On this tab a tap on a card ticks it for sale instead of opening the hero popup.
        s.prepare = [&t] {
            t.h.tapNode(t.gridCard(103));
            t.h.frames(1);
            t.h.tapNode(t.itemWithCaption("T105"));
            t.h.frames(1);
        };
        s.send = [&t] {
            auto found = t.h.byType("UI_SelectionSell");
            ASSERT_FALSE(found.empty());
            engine::Node* confirm = static_cast<UI_SelectionSell*>(found.front())->getPopup();
            ASSERT_NE(confirm, nullptr);
            // The tab's sell button and the confirmation's share the caption T105. Each matching
            // label is therefore followed up through its parents, and only the one that lies under
            // the confirmation is used; tapping the first match could press the button behind it.
            for (engine::Node* label : t.h.byText("T105"))
                for (engine::Node* n = label; n; n = n->getParent())
                    if (n == confirm) {
                        // The label is a child of the button, so its parent is the node to tap.
                        t.h.tapNode(label->getParent());
                        return;
                    }
            FAIL() << "no sell button on the confirmation";
        };
        s.accepted = [](GameSnapshot& g) {
            g.gold = 5050;
            g.dropHero(103);
        };
        // The sell screen may already be gone here, and then there is nothing to close.
        s.leave = [&t] {
            auto found = t.h.byType("UI_SelectionSell");
            if (!found.empty()) t.tapClose(found.front());
        };
        return s;
    }

    // Room for more heroes: the grid frame's extend button, the question's OK.
    static Steps inventoryExtend(HeroSweep& t) {
        Steps s;
        s.tab = 3;
        s.tag = "inventoryextend";
        s.prepare = [&t] {
            engine::MenuItem* extend = t.buttonOf(t.newHero(), "warrior_btn_extend_01.png");
            ASSERT_NE(extend, nullptr);
            t.h.tapNode(extend);
            t.h.frames(1);
            ASSERT_NE(messageBox(t.lobby()), nullptr);
            // The question must quote the price, so a box with another text does not count as the
            // right one.
            ASSERT_NE(t.h.firstByText("T5194 " + std::to_string(kExtendPrice)), nullptr);
        };
        s.send = [&t] { t.h.tapNode(messageBox(t.lobby())->getOkItem()); };
        // The served reply gives 100 - kExtendPrice gems, so this subtraction matches it only
        // while the kit starts the player with 100 gems.
        s.accepted = [](GameSnapshot& g) { g.gem -= kExtendPrice; };
        s.leave = [&t] { t.tapBottom(1); };
        return s;
    }

    // Hero 103's third slot unlocked with hero 104: the material's card, OK, the question's OK.
    static Steps unlockSlot(HeroSweep& t) {
        Steps s;
        s.tab = 31;
        // The screen takes its target hero from this global, so it is set as an argument of the
        // step and not in prepare, which runs with the screen already open.
        s.args = [] { gd()->m_nArgHeroSeq = 103; };
        s.tag = "unlockslot";
        s.followUp = "inventoryupdate";
        s.serve = [&t](bool taken) {
            t.serveJson("unlockslot", R"({"returncode":1,"gold":4700})");
            // The callback may edit each hero and returns whether he stays in the list. When the
            // unlock was taken, 103 gets his third slot set to 0 and 104, the material, is left
            // out.
            t.serveInventory([taken](ServedHero& h) {
                if (!taken) return true;
                if (h.seq == 103) h.equip3 = 0;
                return h.seq != 104;
            });
        };
        s.prepare = [&t] {
            ASSERT_NE(gridCard(104), nullptr);
            t.h.tapNode(gridCard(104));
            t.h.frames(1);
            // Confirms that the tap chose the material; without it, the OK below would be tested
            // on an empty choice.
            ASSERT_EQ(static_cast<UI_UnlockSlot*>(t.unlockScreen())->getMaterialSequence(), 104);
            engine::MenuItem* ok = t.buttonOf(t.unlockScreen(), "enchant/btn_ok_01.png");
            ASSERT_NE(ok, nullptr);
            t.h.tapNode(ok);
            t.h.frames(1);
            ASSERT_NE(t.unlockScreen(), nullptr);
            ASSERT_NE(messageBox(t.unlockScreen()), nullptr);
        };
        s.send = [&t] { t.h.tapNode(messageBox(t.unlockScreen())->getOkItem()); };
        // 4700 is the starting 5000 less the 300 set as the unlock price in heroSetUp. Index 8 is
        // the third equipment slot, the same field that the served list sets through equip3.
        s.accepted = [](GameSnapshot& g) {
            g.gold = 4700;
            (*g.hero(103))[8] = 0;
            g.dropHero(104);
        };
        s.leave = [&t] { t.tapClose(t.unlockScreen()); };
        return s;
    }
    // Hero 103 strengthened with hero 104: the material's card, the panel's OK, the question's OK.
    static Steps enchant(HeroSweep& t) {
        Steps s;
        s.tab = 9;
        // The enchant rows have to be in the tables, and the hero and the kind of enchant in the
        // globals, before the tab opens.
        s.args = [] {
            putEnchantRows();
            gd()->m_nArgEnchant1 = 103;
            gd()->m_nArgEnchant2 = eENCHANT_TYPE_STRENGTHEN;
        };
        s.tag = "enchant";
        s.followUp = "inventoryupdate";
        s.serve = [&t](bool taken) {
            t.serveJson("enchant", R"({"returncode":1,"result":1,"gold":4000})");
            t.serveInventory([taken](ServedHero& h) {
                if (!taken) return true;
                if (h.seq == 103) h.enchant = 1;
                return h.seq != 104;
            });
        };
        s.prepare = [&t] {
            ASSERT_NE(t.enchantScreen(), nullptr);
            ASSERT_NE(gridCard(104), nullptr);
            t.h.tapNode(gridCard(104));
            t.h.frames(1);
            ASSERT_EQ(t.enchantScreen()->getMaterialSequence(), 104);
            t.h.tapNode(buttonOf(t.enchantScreen(), "enchant/btn_ok_01.png"));
            t.h.frames(1);
            ASSERT_NE(t.enchantScreen()->getPopupOkItem(), nullptr);
        };
        s.send = [&t] { t.h.tapNode(t.enchantScreen()->getPopupOkItem()); };
        // Index 3 is the enchant level. It rises from 0 to 1 to match the served list, and the
        // material hero goes.
        s.accepted = [](GameSnapshot& g) {
            g.gold = 4000;
            (*g.hero(103))[3] = 1;
            g.dropHero(104);
        };
        // A result popup is up only after some endings, so its OK is tapped only if a popup layer
        // exists. The screen is looked up again after the frame because that tap may have changed
        // what is shown.
        s.leave = [&t] {
            // The result's OK, then the screen's close.
            if (UI_Enchant* screen = t.enchantScreen(); screen && screen->getPopupLayer())
                t.h.tapNode(buttonOf(screen->getPopupLayer(), "enchant/btn_ok_01.png"));
            t.h.frames(1);
            if (t.enchantScreen()) t.tapClose(t.enchantScreen());
        };
        return s;
    }
    UI_Enchant* enchantScreen() const {
        auto found = h.byType("UI_Enchant");
        return found.empty() ? nullptr : static_cast<UI_Enchant*>(found.front());
    }

    // Hero 104 evolved: the screen's evolution button, the question's OK; the screen goes to the
    // hero tab at once and the reply adds the new form.
    static Steps evolution(HeroSweep& t) {
        Steps s;
        s.tab = 32;
        // Prepares hero 104 for the evolution: level 30, enchant 5, a price of 500 gold and ten
        // soul stones. The .at(3) throws if the kit has no such evolution row.
        s.args = [] {
            stInvenCharacterInfo* h = gd()->getCreatureDataInventorybySequenceID(104);
            h->nLevel = 30;
            h->nEnchant = 5;
            TableMgr::getInstance()->m_mapEvolution.at(3)->nGold = 500;
            gd()->setSoulStone(1, 10);
            gd()->m_nArgEvolution = 104;
        };
        s.tag = "evolution";
        s.followUp = "questlist";
        s.prepare = [&t] {
            auto found = t.h.byType("UISoulEvolution");
            ASSERT_FALSE(found.empty());
            // Kept in the fixture because the later steps need this same screen to find its
            // message box and its close button.
            t.evolutionScreen = found.front();
            t.h.tapNode(static_cast<UISoulEvolution*>(found.front())->getEvolutionItem());
            t.h.frames(1);
            ASSERT_NE(messageBox(t.evolutionScreen), nullptr);
        };
        s.send = [&t] { t.h.tapNode(messageBox(t.evolutionScreen)->getOkItem()); };
        // Gold is 5000 - 500 = 4500, and the new hero 400 starts at level 1 with enchant 0. Hero
        // 104 stays in the expected list.
        s.accepted = [](GameSnapshot& g) {
            g.gold = 4500;
            g.heroes.push_back({400, kMage, 1, 0, 1001, 0, 0, 0, 0});
            // The new row is appended, so the list is sorted again to keep the order by sequence
            // id that the comparison relies on.
            std::sort(g.heroes.begin(), g.heroes.end());
        };
        s.leave = [&t] { t.tapClose(t.evolutionScreen); };
        return s;
    }
    engine::Node* evolutionScreen = nullptr;

    // The button showing `picture` under `root` (null when none).
    static engine::MenuItem* buttonOf(engine::Node* root, const char* picture) {
        std::vector<engine::Node*> all;
        screenkit::collect(root, all);
        // The nodes are tried in the order collect gives them and the first match wins, so a
        // picture used by several buttons needs a narrower root.
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItem*>(n); item && screenkit::spriteOf(item, picture))
                return item;
        return nullptr;
    }
    engine::Node* unlockScreen() const {
        auto found = h.byType("UI_UnlockSlot");
        return found.empty() ? nullptr : found.front();
    }

protected:
    // The base registers its own handlers first. Those added here give fixed replies for requests
    // whose answer does not depend on whether they were taken; the others are set by each row's
    // serve.
    void serverSetUp() override {
        ServedHeroKit::serverSetUp();
        server.on("evolution", [](const vqtest::GameServer::Request&) {
            return Reply::json(
                R"({"returncode":1,"gold":[{"id":1,"count":4500},{"id":12,"count":0}],"evolution":)" +
                heroJson({400, kMage, 1, 0, 0, 0}) + "}");
        });
        server.on("inventoryextend", [](const vqtest::GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"gem":)" + std::to_string(100 - kExtendPrice) +
                               R"(,"gold":5000,"size":55})");
        });
        server.on("partyplace", [](const vqtest::GameServer::Request&) {
            return Reply::json(
                R"({"returncode":1,"readerid":101,"team1id":103,"team2id":0,"team3id":0,"team4id":0})");
        });
        server.on("skillchange", [](const vqtest::GameServer::Request&) {
            return Reply::json(
                R"({"returncode":1,"gem":95,"change":{"id":103,"tableid":12,"level":5,"spell1":1003,"spell2":1004}})");
        });
    }
    void heroSetUp() override {
        for (int t : {105, 111, 129, 5213, 5214}) uikit::putString(t, ("T" + std::to_string(t)).c_str());
        uikit::putString(5149, "T5149 %d");
        putPrice(UI_UnlockSlot::kPriceRow, 300);
        // Hero 103's sale price. The cardsell reply states the total of 5050 as a literal, 5000
        // plus this 50, and does not follow a change of kPrice.
        TableMgr::getInstance()->m_mapCreature.at(kArcher)->nSalePrice = kPrice;
        gd()->setPartyMemberFlag();
    }
    UI_NewHero* newHero() const {
        auto found = h.byType("UI_NewHero");
        return found.empty() ? nullptr : static_cast<UI_NewHero*>(found.front());
    }
    static SpriteHeroCard* gridCard(int seq) { return card(seq); }
};

using HeroRow = lobbykit::SweepRow<HeroSweep>;

// Every request the hero tabs' buttons send.
const HeroRow kHeroRows[] = {
    {"PartyPlace", HeroSweep::partyPlace, "its reply posts no follow-up"},
    {"SkillChange", HeroSweep::skillChange, "its reply posts no follow-up"},
    {"CardSell", HeroSweep::cardSell, nullptr},
    {"InventoryExtend", HeroSweep::inventoryExtend, "its reply posts no follow-up"},
    {"Enchant", HeroSweep::enchant, nullptr},
    {"UnlockSlot", HeroSweep::unlockSlot, nullptr},
    {"Evolution", HeroSweep::evolution, nullptr},
};

TEST_P(HeroSweep, TheTabShowsWhatTheServerTookAndStaysUsable) {
    const auto [index, end] = GetParam();
    sweepRow(*this, kHeroRows[index], end);
}

// The generated cases hold indices into kHeroRows, and the names are built from the same table, so
// a new row there is enough to add its tests.
INSTANTIATE_TEST_SUITE_P(Requests, HeroSweep, ::testing::ValuesIn(lobbykit::sweepCases(kHeroRows)),
                         [](const ::testing::TestParamInfo<std::tuple<int, SweepEnd>>& i) {
                             return lobbykit::sweepCaseName(kHeroRows, i.param);
                         });

}  // namespace
