// The equipment screen (tab 26): slots and their buttons, item rows, equipping with its questions
// and waits, promotion, and the screen's ways out.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "heroes/ItemKit.h"
#include "heroes/UIEquipManager.h"
#include "ui/widgets/RewardCard.h"

namespace {

using namespace std::chrono_literals;
using itemkit::ItemSpec;
using itemkit::Reply;

// A picture shown through Common::GetPath, with or without the language suffix.
bool hasPicture(engine::Node* root, const std::string& stem) {
    return screenkit::spriteOf(root, stem + ".png") || screenkit::spriteOf(root, stem + "_jp.png");
}

class EquipScreen : public itemkit::ItemKit {
protected:
    void itemSetUp() override {
        // The four items cover the cases the tests need: 201 carries the new badge, 202 at +5 can
        // be promoted, 203 fits the empty second slot, and 204 is an accessory. The hero already
        // wears a sword +4 in slot 1.
        setItems({{201, itemkit::kSword},
                  {202, itemkit::kAxe, 5},
                  {203, itemkit::kMail, 4},
                  {204, itemkit::kRing}});
        gd()->push_NewItemInventory(201);
        wear(101, 1, itemkit::kSword, 4);
        wear(101, 2, 0);
    }
    // `slotIndex` counts from 0, while wear(), getSelectedSlot() and the requests count slots from
    // 1: index 1 opens slot 2. Both arguments are set before the tab opens, since the screen takes
    // its hero and slot from them.
    UIEquipManager* open(int hero = 101, int slotIndex = 0) {
        gd()->m_nArgEquipHero = hero;
        gd()->m_nArgEquipSlot = slotIndex;
        return openTab<UIEquipManager>(26, "UIEquipManager");
    }
    // The row of an item sequence id.
    static engine::Node* rowOf(UIEquipManager* s, int seq) {
        // The buttons of a row carry the item's sequence id in their user data, so a row is
        // recognised by any button holding the wanted id. The inner lambda returns the row's nodes
        // by value, and the range loop keeps that list alive while it runs. No match gives null,
        // which the tests use as "not listed".
        for (size_t i = 0; i < s->getRowCount(); ++i)
            for (engine::Node* n : [&] {
                     std::vector<engine::Node*> all;
                     screenkit::collect(s->getRow(i), all);
                     return all;
                 }())
                if (auto* item = dynamic_cast<engine::MenuItem*>(n))
                    if (reinterpret_cast<intptr_t>(item->getUserData()) == seq) return s->getRow(i);
        return nullptr;
    }
    // The picture tells the buttons of one row apart. Null means that the row has no such button,
    // which is how the tests check that promote and enchant replace each other. The row itself
    // should be in the list when this is called.
    static engine::MenuItem* rowButton(UIEquipManager* s, int seq, const std::string& picture) {
        std::vector<engine::Node*> all;
        screenkit::collect(rowOf(s, seq), all);
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItem*>(n))
                if (screenkit::spriteOf(item, picture)) return item;
        return nullptr;
    }
    bool flashPlaying(UIEquipManager* s, int slot) const {
        // The flash has no tag, so it is found by its place and by having a running action. Slot 2
        // gives y = 670 - 68 + 27.5 = 629.5. If the layout of the slots moves, this formula has to
        // move with it; otherwise the checks that expect no flash would pass without testing
        // anything.
        const engine::Point at(284.5f, 670.f - 68.f * static_cast<float>(slot - 1) + 27.5f);
        for (engine::Node* n : s->getPanel()->getChildren())
            if (n->getPosition() == at && n->getNumberOfRunningActions() > 0) return true;
        return false;
    }
};

// ---- Slots ----

struct SlotCase {
    const char* name;
    int slotIndex;
    int wornTable;  // the hero's item in that slot (-1 locked, 0 empty)
    int wornEnchant;
    // Takes the hero away after the screen has opened but before the click, so the click has to
    // cope with a hero that no longer exists.
    bool dropHero;
    bool detail;
    bool enchantShown;
    bool promoteShown;
    const char* answer;  // the enchant button's refusal, "tab27", or "" for nothing
};

// GoogleTest calls this to print a parameter; without it, a failure would show the raw bytes of
// the struct.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class EquipSlots : public EquipScreen, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(EquipSlots, PanelButtonsAndEnchantAnswer) {
    const SlotCase& c = GetParam();
    // Replaces whatever the fixture put in this slot, so the case alone decides what is worn.
    wear(101, c.slotIndex + 1, c.wornTable, c.wornEnchant);
    UIEquipManager* s = open(101, c.slotIndex);
    ASSERT_NE(s, nullptr);
    const bool locked = c.wornTable == -1;
    // A locked slot can't be selected and leaves the selection at 0; any other slot gives index +
    // 1.
    EXPECT_EQ(s->getSelectedSlot(), locked ? 0 : c.slotIndex + 1);
    EXPECT_EQ(s->getPanel()->getChildByTag(UIEquipManager::kDetailTag) != nullptr, c.detail);
    EXPECT_EQ(s->getEnchantButton()->isVisible(), c.enchantShown);
    EXPECT_EQ(s->getPromoteButton()->isVisible(), c.promoteShown);
    if (locked) {
        EXPECT_TRUE(hasPicture(s->getSlotNode(3), "Images/lobby_ui/common/infopopup/item_slot01_icon06"));
        EXPECT_EQ(s->getSlotNode(3)->getChildByTag(3), nullptr) << "no highlight on the lock";
    }
    // This must come after the checks of the panel above, which need the hero.
    if (c.dropHero) gd()->initInventoryData();
    // The stored upgrade target is cleared first, so the values read below can only come from this
    // click.
    gd()->setUpgradeEquipInfo(nullptr, nullptr, 0);
    s->clickUpgradeBtn(nullptr);
    h.frames(2);
    const std::string answer = c.answer;
    if (answer == "tab27") {
        EXPECT_EQ(lobby()->getCurrTab(), 27);
        EXPECT_EQ(gd()->m_nUpgradeHeroSeq, 101);
        // A worn item is named by its hero and slot, so its sequence id stays 0. An item from the
        // list is passed the other way round, with slot 0.
        EXPECT_EQ(gd()->m_nUpgradeItemSeq, 0);
        EXPECT_EQ(gd()->m_nUpgradeSlot, c.slotIndex + 1);
    } else {
        EXPECT_EQ(lobby()->getCurrTab(), 26);
        if (!answer.empty()) {
            EXPECT_TRUE(shows(answer));
        }
        // The remaining refusals must be absent too, which catches a wrong text as well as a
        // second message on top of the right one.
        for (const char* t : {"T5150", "T5151", "T5152"})
            if (answer != t) {
                EXPECT_FALSE(shows(t)) << t;
            }
    }
}

// The two buttons change over at +5: +4 shows enchant, while +5 and +7 show promote. The handler
// is called directly, so it answers with tab 27 even where its button is hidden. The third slot
// answers T5150 whether it is empty or filled, so the kind of slot is checked before its content,
// and a locked slot gives no answer at all.
const SlotCase kSlotCases[] = {
    {"EmptyWeaponSlot", 0, 0, 0, false, false, true, false, "T5151"},
    {"EmptyArmourSlot", 1, 0, 0, false, false, true, false, "T5151"},
    {"Plus4", 0, itemkit::kSword, 4, false, true, true, false, "tab27"},
    {"Plus5", 0, itemkit::kSword, 5, false, true, false, true, "tab27"},
    {"ServerPlus7", 1, itemkit::kMail, 7, false, true, false, true, "tab27"},
    {"LockedThird", 2, -1, 0, false, false, true, false, ""},
    {"AccessoryThird", 2, itemkit::kRing, 0, false, true, true, false, "T5150"},
    {"EmptyThird", 2, 0, 0, false, false, true, false, "T5150"},
    {"HeroGone", 0, itemkit::kSword, 4, true, true, true, false, "T5152"},
};
// The case name becomes part of the test name, so it may hold only letters and digits or
// underscores and must be unique within its table.
INSTANTIATE_TEST_SUITE_P(States, EquipSlots, ::testing::ValuesIn(kSlotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(EquipScreen, TheLockedSlotAsksThenOpensTheUnlockTabForThisHero) {
    UIEquipManager* s = open(101, 2);
    ASSERT_NE(s, nullptr);
    s->clickOnEquipLockSlot(nullptr);
    h.frames(1);
    ASSERT_TRUE(shows("T5158"));
    // Cleared after the question has opened, so the 101 found below was written by the OK button
    // and isn't left over from opening the screen.
    gd()->m_nArgHeroSeq = 0;
    engine::MenuItem* ok = itemWithCaption("OK");
    ASSERT_NE(ok, nullptr);
    h.tapNode(ok);
    h.frames(2);
    EXPECT_EQ(gd()->m_nArgHeroSeq, 101);
    EXPECT_EQ(lobby()->getCurrTab(), 31);
}

TEST_F(EquipScreen, CloseReturnsToTheHeroTabWithThisHerosPopup) {
    UIEquipManager* s = open(101, 0);
    ASSERT_NE(s, nullptr);
    s->clickCloseBtn(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getHeroSequence(), 101);
}

// ---- Rows ----

struct RowCase {
    // One listed item and what its row must show. A null icon or number means that the row has no
    // stat of its own.
    const char* name;
    int table;
    int enchant;
    const char* icon;  // null: no stat
    const char* number;
    const char* shownName;
    bool promote;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class EquipRows : public EquipScreen, public ::testing::WithParamInterface<RowCase> {
protected:
    // Replaces the fixture's items, so the list holds one row and row 0 is the item under test.
    void itemSetUp() override { setItems({{301, GetParam().table, GetParam().enchant}}); }
};

TEST_P(EquipRows, StatIconNumberAndName) {
    const RowCase& c = GetParam();
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getRowCount(), 1u);
    engine::Node* row = s->getRow(0);
    const char* icons[3] = {"Images/lobby_ui/equip/item_icon_atk1", "Images/lobby_ui/equip/item_icon_def",
                            "Images/lobby_ui/equip/item_icon_hp"};
    // All three icons are checked for every case: the expected one must be there and the other two
    // must not. With a null icon, none of them may appear.
    for (const char* icon : icons)
        EXPECT_EQ(hasPicture(row, icon), c.icon && std::string(c.icon) == icon) << icon;
    if (c.number) {
        EXPECT_TRUE(has(row, c.number)) << c.number;
    }
    EXPECT_TRUE(has(row, c.shownName));
    EXPECT_EQ(rowButton(s, 301, "item_btn_upgrade02_01.png") != nullptr, c.promote);
    EXPECT_EQ(rowButton(s, 301, "item_btn_grow02_01.png") != nullptr, !c.promote);
}

// The number includes the enchant: the sword shows 30 at +0 and 51 at +7. An accessory takes its
// icon from the stat it has, and one without any stat falls back to the HP icon with 0. The name
// gets its "+n" from enchant 1 upwards, so a plain item shows the bare name.
const RowCase kRowCases[] = {
    {"Weapon", itemkit::kSword, 0, "Images/lobby_ui/equip/item_icon_atk1", "30", "Sword", false},
    {"WeaponPlus5", itemkit::kAxe, 5, "Images/lobby_ui/equip/item_icon_atk1", "75", "Axe+5", true},
    {"ArmourPlus4", itemkit::kMail, 4, "Images/lobby_ui/equip/item_icon_def", "28", "Mail+4", false},
    {"AccessoryHp", itemkit::kRing, 0, "Images/lobby_ui/equip/item_icon_hp", "100", "Ring", false},
    {"AccessoryAtt", itemkit::kBand, 0, "Images/lobby_ui/equip/item_icon_atk1", "7", "Band", false},
    {"AccessoryDef", itemkit::kCharm, 0, "Images/lobby_ui/equip/item_icon_def", "9", "Charm", false},
    {"AccessoryBare", itemkit::kBead, 0, "Images/lobby_ui/equip/item_icon_hp", "0", "Bead", false},
    {"OtherKind", itemkit::kOdd, 0, nullptr, nullptr, "Odd", false},
    {"ServerPlus7", itemkit::kSword, 7, "Images/lobby_ui/equip/item_icon_atk1", "51", "Sword+7", true},
};
INSTANTIATE_TEST_SUITE_P(Kinds, EquipRows, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(EquipScreen, DescriptionLinesReadTheirTexts) {
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(has(rowOf(s, 201), "Sharp"));
    EXPECT_TRUE(has(rowOf(s, 203), "T5145")) << "a first line of null";
}

TEST_F(EquipScreen, FiftyItemsListFiftyRows) {
    std::vector<ItemSpec> items;
    // Five items more than the list shows. The rows stop at 50 while the counter still tells the
    // real number, "(55/50)"; the second part checks the limit itself, where nothing is cut off.
    for (int i = 0; i < 55; ++i) items.push_back({1000 + i, itemkit::kSword});
    setItems(items);
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getRowCount(), 50u);
    EXPECT_TRUE(has(s, "(55/50)"));
    items.resize(50);
    setItems(items);
    s = open();
    EXPECT_EQ(s->getRowCount(), 50u);
    EXPECT_TRUE(has(s, "(50/50)"));
}

// ---- Equipping ----

struct AskCase {
    // `question` is the first text asked, `arrow` tells whether that question shows the change
    // from a worn item to a new one, and `warning` tells whether a second question follows.
    const char* name;
    int slot;       // the slot the item goes to
    int wornTable;  // 0 empty
    int itemSeq;
    const char* question;
    bool arrow;
    bool warning;
};

void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class EquipQuestions : public EquipScreen, public ::testing::WithParamInterface<AskCase> {
protected:
    void itemSetUp() override {
        // One item for each slot: the sword goes to slot 1, the mail to slot 2 and the ring to
        // slot 3. The slot under test is then filled, emptied or locked by the case.
        setItems({{201, itemkit::kSword}, {203, itemkit::kMail}, {206, itemkit::kRing}});
        wear(101, GetParam().slot, GetParam().wornTable);
    }
};

TEST_P(EquipQuestions, AskWarnOnlyForAHigherGradeThenSend) {
    const AskCase& c = GetParam();
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    // The row's own button is passed as the sender, because the handler learns the item from it.
    s->clickWearingEquip(rowButton(s, c.itemSeq, "item_btn_take_01.png"));
    h.frames(1);
    engine::Node* ask = s->getPanel()->getChildByTag(UIEquipManager::kPopupTag);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(has(ask, c.question));
    EXPECT_EQ(screenkit::spriteOf(ask, "item_popup_icon.png") != nullptr, c.arrow);
    EXPECT_EQ(s->getPendingSlot(), c.slot);
    h.tapNode(itemWithCaption("OK"));
    h.frames(1);
    // The warning reuses the tag of the first question, so finding a node isn't enough and its
    // text must be T123. Without a warning, the OK above has already sent the request.
    engine::Node* warn = s->getPanel()->getChildByTag(UIEquipManager::kPopupTag);
    EXPECT_EQ(warn != nullptr && has(warn, "T123"), c.warning);
    if (c.warning) h.tapNode(itemWithCaption("OK"));
    ASSERT_TRUE(replyOf("equipitem"));
    // One request shows that a warned equip isn't sent by both OK buttons.
    EXPECT_EQ(countOf("equipitem"), 1u);
}

// The new item is the same sword in the three worn cases, so the worn item alone changes the
// outcome. A lower or an equal grade asks just once; the warning needs a strictly higher grade in
// the slot. An empty or locked slot has nothing to replace, so it gets the other text and no
// arrow.
const AskCase kAskCases[] = {
    {"EmptySlot", 2, 0, 203, "T127", false, false},
    {"LowerGradeWorn", 1, itemkit::kDagger, 201, "T122", true, false},
    {"EqualGradeWorn", 1, itemkit::kSword, 201, "T122", true, false},
    {"HigherGradeWorn", 1, itemkit::kAxe, 201, "T122", true, true},
    // The lock is the server's to check: an accessory is offered for a locked third slot.
    {"AccessoryWhileLocked", 3, -1, 206, "T127", false, false},
};
INSTANTIATE_TEST_SUITE_P(Worn, EquipQuestions, ::testing::ValuesIn(kAskCases),
                         [](const ::testing::TestParamInfo<AskCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(EquipScreen, AnItemOfAnotherKindCannotBeEquipped) {
    setItems({{207, itemkit::kOdd}});
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    s->clickWearingEquip(rowButton(s, 207, "item_btn_take_01.png"));
    // An item that fits no slot opens no question and leaves no pending slot, so a later OK has
    // nothing to send.
    EXPECT_EQ(s->getPanel()->getChildByTag(UIEquipManager::kPopupTag), nullptr);
    EXPECT_EQ(s->getPendingSlot(), 0);
}

// The accepted equip: one follow-up answers late, in either order.
class EquipAccepted : public EquipScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(EquipAccepted, RefreshesOnceBothResyncsHaveCome) {
    // The parameter picks which refresh is held back by 300 ms; the other is answered at once. The
    // screen must wait for both, whichever comes last.
    const bool itemsLate = GetParam();
    UIEquipManager* s = open(101, 1);
    ASSERT_NE(s, nullptr);
    engine::Node* oldRow = rowOf(s, 201);
    ASSERT_NE(oldRow, nullptr);
    EXPECT_TRUE(screenkit::spriteOf(oldRow, "item_icon_new.png")) << "new on the first build";
    EXPECT_TRUE(hasPicture(s->getSlotNode(2), "Images/lobby_ui/common/infopopup/item_slot01_icon02"));
    // The replies describe the state after the equip: mail 203 is missing from the items and
    // appears in the hero's second slot. `slot[1]` counts from 0, so it is the slot that the
    // screen and the request call 2.
    serveItems({{201, itemkit::kSword}, {202, itemkit::kAxe, 5}, {204, itemkit::kRing}},
               itemsLate ? 300ms : 0ms);
    serveHeroes(
        [](stInvenCharacterInfo& h) {
            if (h.nSequenceID == 101) h.equip.slot[1] = {itemkit::kMail, 4, 0};
        },
        itemsLate ? 0ms : 300ms);

    s->clickWearingEquip(rowButton(s, 203, "item_btn_take_01.png"));
    s->clickEquipOk(nullptr);
    ASSERT_TRUE(replyOf("equipitem"));
    const char* early = itemsLate ? "inventoryupdate" : "updateitem";
    const char* late = itemsLate ? "updateitem" : "inventoryupdate";
    ASSERT_TRUE(replyOf(early));
    h.frames(2);
    // The delay runs in real time, so on a slow machine the late reply may already be here. The
    // waiting state is checked only while that reply is really outstanding, which keeps the test
    // from failing at random.
    if (HttpMgr::getInstance()->getTagReply(late).pending) {
        EXPECT_EQ(s->getPendingSlot(), 2) << "still waiting for " << late;
        EXPECT_FALSE(flashPlaying(s, 2));
    }
    // With both replies in, the screen ends the wait, rebuilds the slots and the list, and plays
    // the flash on slot 2. The rows drop from four to three because the mail is now worn.
    ASSERT_TRUE(replyOf(late));
    h.frames(2);
    EXPECT_EQ(s->getPendingSlot(), 0);
    EXPECT_EQ(s->getSelectedSlot(), 2);
    EXPECT_TRUE(flashPlaying(s, 2));
    EXPECT_FALSE(hasPicture(s->getSlotNode(2), "Images/lobby_ui/common/infopopup/item_slot01_icon02"));
    EXPECT_TRUE(has(s->getPanel()->getChildByTag(UIEquipManager::kDetailTag), "Mail+4"));
    EXPECT_EQ(s->getRowCount(), 3u);
    EXPECT_EQ(rowOf(s, 203), nullptr);
    // The row of 201 is a new one after the rebuild, so the badge was used up by the first list.
    EXPECT_FALSE(screenkit::spriteOf(rowOf(s, 201), "item_icon_new.png")) << "the badge shows once";
    EXPECT_EQ(gd()->m_nArgEquipHero, 101);
    EXPECT_TRUE(bodyHas(lastBody("equipitem"), "\"creatureid\": 101|\"slotnum\": 2|\"itemid\": 203"));
    EXPECT_EQ(javaCalls("adbrixretention", "EquipItem"), 1);
}
INSTANTIATE_TEST_SUITE_P(Order, EquipAccepted, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "ItemsLast" : "HeroesLast");
                         });

class EquipRefused : public EquipScreen {
protected:
    void itemServerSetUp() override {
        // Replaces the kit's accepting answer with a refusal for each equip request in this
        // fixture.
        server.on("equipitem",
                  [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":-4})"); });
    }
};

TEST_F(EquipRefused, LeavesTheScreenAsItWas) {
    UIEquipManager* s = open(101, 1);
    ASSERT_NE(s, nullptr);
    // The nodes are kept so that they can be compared by address afterwards. A rebuilt list could
    // look the same, but it would consist of other nodes.
    engine::Node* row = s->getRow(0);
    engine::Node* slot = s->getSlotNode(2);
    // Opening the screen may have asked for refreshes of its own, so the count is taken now and
    // must be unchanged at the end.
    const size_t resyncs = countOf("updateitem") + countOf("inventoryupdate");
    s->clickWearingEquip(rowButton(s, 203, "item_btn_take_01.png"));
    s->clickEquipOk(nullptr);
    ASSERT_TRUE(replyOf("equipitem"));
    h.frames(3);
    EXPECT_EQ(s->getPendingSlot(), 0);
    EXPECT_EQ(s->getRow(0), row) << "the list was not rebuilt";
    EXPECT_EQ(s->getSlotNode(2), slot);
    EXPECT_FALSE(flashPlaying(s, 2));
    EXPECT_EQ(countOf("updateitem") + countOf("inventoryupdate"), resyncs);
}

// ---- Promotion ----

struct PromoteCase {
    const char* name;
    int table;
    int gold;
    const char* refusal;  // null: the question with its cost
};

void PrintTo(const PromoteCase& c, std::ostream* os) { *os << c.name; }

class PromoteChecks : public EquipScreen, public ::testing::WithParamInterface<PromoteCase> {
protected:
    // At +5 the row offers the promote button that the test presses; a lower enchant would leave
    // rowButton() with null.
    void itemSetUp() override { setItems({{401, GetParam().table, 5}}); }
};

TEST_P(PromoteChecks, RefusalsAndCost) {
    const PromoteCase& c = GetParam();
    gd()->m_nGold = c.gold;
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    s->clickPromotionBtn_slot(rowButton(s, 401, "item_btn_upgrade02_01.png"));
    h.frames(1);
    if (c.refusal) {
        EXPECT_TRUE(shows(c.refusal));
        EXPECT_EQ(s->getPromotionLayer(), nullptr);
    } else {
        ASSERT_NE(s->getPromotionLayer(), nullptr);
        // The question names the cost of an axe at +5, taken from the kit's table so that it
        // follows any change there.
        EXPECT_TRUE(has(s->getPromotionLayer(), "T5156 " + std::to_string(itemkit::goldOf(6, 4))));
    }
}

// The first two cases have 5000 gold, so the kind and the grade are what refuses them. The last
// two stand on either side of the price: one coin short is refused, and the exact amount is
// enough.
const PromoteCase kPromoteCases[] = {
    {"Accessory", itemkit::kRing, 5000, "T5153"},
    {"GradeAboveFive", itemkit::kBlade, 5000, "T5154"},
    {"GoldShort", itemkit::kAxe, itemkit::goldOf(6, 4) - 1, "T5155 640"},
    {"GoldEqual", itemkit::kAxe, itemkit::goldOf(6, 4), nullptr},
};
INSTANTIATE_TEST_SUITE_P(Items, PromoteChecks, ::testing::ValuesIn(kPromoteCases),
                         [](const ::testing::TestParamInfo<PromoteCase>& i) {
                             return std::string(i.param.name);
                         });

class Promotion : public EquipScreen {
protected:
    void itemServerSetUp() override {
        // The handler holds its own copy of the shared pointer, so it reads the same flag as the
        // test and keeps it alive for as long as the server may call it. A test can therefore
        // change the answer after the server has been set up.
        server.on("upgradeitem", [refuse = refuse](const vqtest::GameServer::Request&) {
            return Reply::json(*refuse ? R"({"returncode":-2})"
                                       : R"({"returncode":1,"item":{"tableid":2},"gold":4000})");
        });
    }
    // Atomic, because the test writes it while the server's handler may read it from another
    // thread. The member is created with the fixture, before the setup function copies it.
    std::shared_ptr<std::atomic<bool>> refuse = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(Promotion, ListedItemPlaysTheEffectThenShowsTheCard) {
    serveHeroes();
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    // A leftover id from before must not be taken for this promotion's result; the reply brings
    // table id 2.
    gd()->m_nPromotedItemID = 99;  // an earlier promotion's
    s->clickPromotionBtn_slot(rowButton(s, 202, "item_btn_upgrade02_01.png"));
    ASSERT_NE(s->getPromotionLayer(), nullptr);
    s->clickSendPromotion(nullptr);
    // An item from the list is named by its sequence id in `baseid`, with creature and slot both
    // 0.
    EXPECT_TRUE(bodyHas(HttpMgr::getInstance()->m_strLastSendBody,
                        "\"creatureid\": 0|\"slotnum\": 0|\"baseid\": 202"));
    ASSERT_TRUE(replyOf("upgradeitem"));
    ASSERT_TRUE(replyOf("updateitem"));
    ASSERT_TRUE(replyOf("inventoryupdate"));
    h.frames(2);
    // The layer stays open after the replies, but it shows the effect and not yet the card.
    ASSERT_NE(s->getPromotionLayer(), nullptr);
    EXPECT_TRUE(screenkit::firstOf<RewardCard>(s->getPromotionLayer()) == nullptr);
    // The card is due at 1.5 s. After 1.4 s it must still be missing, and the next 0.2 s bring the
    // clock to 1.6 s. The first search covers the whole panel, so a card that came up outside the
    // layer would be noticed as well.
    h.advance(1.4f);
    EXPECT_TRUE(screenkit::firstOf<RewardCard>(s->getPanel()) == nullptr) << "not before 1.5 s";
    h.advance(0.2f);
    ASSERT_NE(s->getPromotionLayer(), nullptr);
    EXPECT_NE(screenkit::firstOf<RewardCard>(s->getPromotionLayer()), nullptr);
    EXPECT_EQ(javaCalls("adbrixretention", "UpgradeItem"), 1);
    s->destroyPopupLayer(nullptr);
    EXPECT_EQ(s->getPromotionLayer(), nullptr);
}

TEST_F(Promotion, WornItemSendsTheHeroAndSlot) {
    // At +5 the worn axe makes the panel's own promote button visible, which the test relies on.
    wear(101, 1, itemkit::kAxe, 5);
    UIEquipManager* s = open(101, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->getPromoteButton()->isVisible());
    s->clickPromotionBtn(nullptr);
    ASSERT_NE(s->getPromotionLayer(), nullptr);
    s->clickSendPromotion(nullptr);
    // The reverse of a listed item: hero and slot name the item, and `baseid` is 0.
    EXPECT_TRUE(bodyHas(HttpMgr::getInstance()->m_strLastSendBody,
                        "\"creatureid\": 101|\"slotnum\": 1|\"baseid\": 0"));
}

TEST_F(Promotion, RefusedRemovesTheLayerAndShowsNoStaleCard) {
    *refuse = true;
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    // This is the id that a successful promotion would have brought. If the screen went by this
    // value instead of by the reply, a card would appear in spite of the refusal.
    gd()->m_nPromotedItemID = 2;  // an earlier promotion's
    s->clickPromotionBtn_slot(rowButton(s, 202, "item_btn_upgrade02_01.png"));
    s->clickSendPromotion(nullptr);
    ASSERT_TRUE(replyOf("upgradeitem"));
    h.frames(2);
    EXPECT_EQ(s->getPromotionLayer(), nullptr);
    EXPECT_TRUE(shows("T5157"));
    // Two seconds go well past the 1.5 s at which a successful promotion shows its card, so a
    // delayed card would be seen here.
    h.advance(2.f);
    EXPECT_EQ(screenkit::firstOf<RewardCard>(s->getPanel()), nullptr);
}

TEST_F(EquipScreen, WithNoSlotSelectedEnchantAndPromoteDoNothing) {
    // There is no slot with index 7, so nothing is selected. Both panel handlers must then return
    // without changing the tab, opening the layer or showing a message.
    UIEquipManager* s = open(101, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSelectedSlot(), 0);
    s->clickUpgradeBtn(nullptr);
    s->clickPromotionBtn(nullptr);
    h.frames(1);
    EXPECT_EQ(lobby()->getCurrTab(), 26);
    EXPECT_EQ(s->getPromotionLayer(), nullptr);
    EXPECT_EQ(h.byType("CustomPopup").size(), 0u);
}

TEST_F(EquipScreen, ARowsEnchantButtonOpensTheEnchantTabForThatItem) {
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    // The accessory comes first because its refusal leaves the screen open. The sword's click
    // leaves the tab, and after that `s` must not be used.
    s->clickUpgradeEquip(rowButton(s, 204, "item_btn_grow02_01.png"));
    h.frames(1);
    EXPECT_TRUE(shows("T5150")) << "accessories are not enchanted";
    s->clickUpgradeEquip(rowButton(s, 201, "item_btn_grow02_01.png"));
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 27);
    EXPECT_EQ(gd()->m_nUpgradeItemSeq, 201);
    EXPECT_EQ(gd()->m_nUpgradeHeroSeq, 101);
    // Slot 0 marks an item from the list, which is found by its sequence id; the hero is passed
    // along all the same.
    EXPECT_EQ(gd()->m_nUpgradeSlot, 0);
}

}  // namespace

// ---- Equip and promotion by taps, as the server ends them ----

namespace {

using Ending = vqtest::GameServer::Ending;

// One way in which the server ends a request. With a null tag, the ending falls on the test's own
// request, equip or promotion; otherwise it falls on the named refresh that follows an accepted
// request.
struct WaitCase {
    const char* name;
    const char* tag;  // the request the ending is set on
    Ending ending;
    bool taken;  // the request itself was accepted (its refresh failed and was asked again)
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const WaitCase kWaitCases[] = {
    {"Refused", nullptr, Ending::Refused, false},
    {"Dropped", nullptr, Ending::Dropped, false},
    {"ItemRefreshRefused", "updateitem", Ending::Refused, true},
    {"ItemRefreshDropped", "updateitem", Ending::Dropped, true},
    {"HeroRefreshRefused", "inventoryupdate", Ending::Refused, true},
};

class EquipEnds : public EquipScreen, public ::testing::WithParamInterface<WaitCase> {
protected:
    // The button with caption `text` inside the screen's open question.
    engine::MenuItem* questionButton(UIEquipManager* s, const std::string& text) const {
        engine::Node* question = s->getPanel()->getChildByTag(UIEquipManager::kPopupTag);
        // Several labels on the screen can carry the same caption, so each one is followed up
        // through its parents, and it counts only if the open question is among them. The button
        // is the label's direct parent. Without an open question nothing matches, and the result
        // is null.
        for (engine::Node* label : h.byText(text))
            for (engine::Node* n = label; n; n = n->getParent())
                if (n == question) return dynamic_cast<engine::MenuItem*>(label->getParent());
        return nullptr;
    }
    void end(const char* own) {
        const WaitCase& c = GetParam();
        // The ending applies to the next request with this tag, so it must be set before the tap
        // that sends it.
        server.endNext(c.tag ? c.tag : own, c.ending);
    }
    bool finish(const char* own) {
        const WaitCase& c = GetParam();
        // Uses the same choice of tag as end(); both must be called with the same `own`, or the
        // test would wait for a request that ends differently.
        return finishEnding(c.tag ? c.tag : own, c.ending);
    }
};

TEST_P(EquipEnds, AnEquipShowsWhatTheServerTookAndTheButtonsWorkAgain) {
    const WaitCase& c = GetParam();
    UIEquipManager* s = open(101, 1);
    ASSERT_NE(s, nullptr);
    engine::Node* row = rowOf(s, 203);
    // These replies show the mail as worn whether or not the equip was accepted. In the cases that
    // weren't taken, an empty slot at the end therefore also shows that no such refresh was
    // applied.
    serveItems({{201, itemkit::kSword}, {202, itemkit::kAxe, 5}, {204, itemkit::kRing}});
    serveHeroes([](stInvenCharacterInfo& h) {
        if (h.nSequenceID == 101) h.equip.slot[1] = {itemkit::kMail, 4, 0};
    });
    end("equipitem");
    h.tapNode(rowButton(s, 203, "item_btn_take_01.png"));
    h.frames(1);
    ASSERT_NE(questionButton(s, "OK"), nullptr);
    // Both steps are real taps, so the buttons have to be reachable and enabled. The fixture's
    // wait is over when the pending slot returns to 0.
    h.tapNode(questionButton(s, "OK"));
    h.frames(1);
    ASSERT_EQ(s->getPendingSlot(), 2);
    ASSERT_TRUE(finish("equipitem"));
    // The pending slot is cleared a little after the request ends, so the test steps on until it
    // is 0 and then lets the remaining traffic finish before it looks at the screen.
    ASSERT_TRUE(stepUntil([&] { return s->getPendingSlot() == 0; }));
    ASSERT_TRUE(settle());
    h.frames(2);
    EXPECT_EQ(overlay(), 0);
    // An accepted equip has to show even if its refresh failed at first: the item leaves the list
    // and the game data, and the hero wears it. Without acceptance the old row node is still in
    // place, and tapping it must open the question again.
    if (c.taken) {
        EXPECT_EQ(rowOf(s, 203), nullptr);
        EXPECT_EQ(hero(101)->equip.slot[1].nTableID, itemkit::kMail);
        EXPECT_EQ(gd()->getItemInvenDataWithSequenceID(203), nullptr);
        EXPECT_TRUE(flashPlaying(s, 2));
    } else {
        EXPECT_EQ(rowOf(s, 203), row) << "the list was not rebuilt";
        EXPECT_EQ(hero(101)->equip.slot[1].nTableID, 0);
        EXPECT_FALSE(flashPlaying(s, 2));
        // The take button asks again.
        h.tapNode(rowButton(s, 203, "item_btn_take_01.png"));
        h.frames(1);
        EXPECT_NE(questionButton(s, "OK"), nullptr);
    }
}

TEST_P(EquipEnds, APromotionShowsWhatTheServerTookAndThePromoteButtonsWorkAgain) {
    const WaitCase& c = GetParam();
    serveHeroes();
    server.on("upgradeitem", [](const vqtest::GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"item":{"tableid":2},"gold":4000})");
    });
    UIEquipManager* s = open();
    ASSERT_NE(s, nullptr);
    h.tapNode(rowButton(s, 202, "item_btn_upgrade02_01.png"));
    h.frames(1);
    ASSERT_NE(s->getPromotionLayer(), nullptr);
    engine::MenuItem* ok = nullptr;
    // "OK" may also appear elsewhere, so just the label that has the promotion layer above it
    // supplies the button.
    for (engine::Node* label : h.byText("OK"))
        for (engine::Node* n = label; n; n = n->getParent())
            if (n == s->getPromotionLayer()) ok = dynamic_cast<engine::MenuItem*>(label->getParent());
    ASSERT_NE(ok, nullptr);
    end("upgradeitem");
    h.tapNode(ok);
    h.frames(1);
    ASSERT_TRUE(finish("upgradeitem"));
    ASSERT_TRUE(settle());
    h.frames(2);
    EXPECT_EQ(overlay(), 0);
    if (c.taken) {
        // The gold is taken from the promotion's own reply, so it is 4000 even in the cases where
        // the refresh had trouble.
        EXPECT_EQ(gd()->m_nGold, 4000);
        // Goes 0.1 s past the 1.5 s of the effect, after which the card must be there.
        h.advance(1.6f);
        ASSERT_NE(s->getPromotionLayer(), nullptr);
        EXPECT_NE(screenkit::firstOf<RewardCard>(s->getPromotionLayer()), nullptr);
    } else {
        EXPECT_EQ(s->getPromotionLayer(), nullptr);
        EXPECT_EQ(gd()->m_nGold, 5000);
        EXPECT_TRUE(shows("T5157"));
        auto* box = dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag));
        ASSERT_NE(box, nullptr);
        // The message box lies over the screen and is closed first, so that the next tap can reach
        // the row's promote button.
        h.tapNode(box->getOkItem());
        h.frames(1);
        h.tapNode(rowButton(s, 202, "item_btn_upgrade02_01.png"));
        h.frames(1);
        EXPECT_NE(s->getPromotionLayer(), nullptr);
    }
}

// Both tests of this fixture run with each of the five endings, so a new entry in the table adds
// an equip case and a promotion case.
INSTANTIATE_TEST_SUITE_P(Ends, EquipEnds, ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
