// The equipment sale (tab 28): prices, marking, the sale and its wait, sorting and paging, and one
// background per opening.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "heroes/ItemKit.h"
#include "heroes/UI_ItemSell.h"

namespace {

using itemkit::ItemSpec;
using itemkit::Reply;

// The ids of the "itemid" array, comma-separated, whatever the layout; "absent" without one.
std::string idsOf(const std::string& body) {
    const size_t at = body.find("\"itemid\"");
    // Gives "701,703" for a list of those two ids and an empty string for an empty list. Keeping
    // that apart from "absent" lets a test tell an empty list from a request that left the field
    // out.
    if (at == std::string::npos) return "absent";
    const size_t open = body.find('[', at), close = body.find(']', at);
    if (open == std::string::npos || close == std::string::npos) return "absent";
    std::string ids;
    // Keeping only digits and commas drops spaces, line breaks and quotes, so the comparison does
    // not depend on how the JSON was written.
    for (char ch : body.substr(open + 1, close - open - 1))
        if ((ch >= '0' && ch <= '9') || ch == ',') ids += ch;
    return ids;
}

// The tests share four items of different kinds and a sale handler that can be switched to refuse.
// The held items and the server's list start equal, and a test that sells calls serveItems to say
// what the server holds afterwards.
class ItemSale : public itemkit::ItemKit {
protected:
    void itemServerSetUp() override {
        // The handler holds its own shared pointer to the flag, because a server thread may still
        // answer while the fixture is being destroyed. The flag is atomic since the test thread
        // writes it while a server thread reads it.
        server.on("itemsell", [refuse = refuse](const vqtest::GameServer::Request&) {
            return Reply::json(*refuse ? R"({"returncode":-7})" : R"({"returncode":1,"gold":6000})");
        });
    }
    void itemSetUp() override {
        setItems({{701, itemkit::kSword},
                  {702, itemkit::kAxe, 5},
                  {703, itemkit::kMail, 2},
                  {704, itemkit::kRing}});
    }
    UI_ItemSell* open() { return openTab<UI_ItemSell>(28, "UI_ItemSell"); }
    static engine::Node* slotOf(UI_ItemSell* s, int seq) {
        // Slots are tagged with their item's sequence id. Only the rows of the page on show are
        // searched, so an item on another page gives null.
        for (size_t i = 0; i < s->getRowCount(); ++i)
            if (engine::Node* slot = s->getRow(i)->getChildByTag(seq)) return slot;
        return nullptr;
    }
    // A mark shows in four ways at once: the grey tint, the mark sprite, the pressed button
    // visible and the normal one hidden. Any of them missing counts as unmarked, and so does a
    // null slot, since the cast fails before its children are read.
    static bool looksMarked(engine::Node* slot) {
        auto* sprite = dynamic_cast<engine::Sprite*>(slot);
        return sprite && sprite->getColor() == engine::Color3B(166, 166, 166) &&
               slot->getChildByTag(UI_ItemSell::kMarkTag)->isVisible() &&
               slot->getChildByTag(UI_ItemSell::kButtonOnTag)->isVisible() &&
               !slot->getChildByTag(UI_ItemSell::kButtonTag)->isVisible();
    }
    // Returns the item ids in display order, taken from the first child of each row, so every row
    // must have at least one child.
    static std::vector<int> rowIds(UI_ItemSell* s) {
        std::vector<int> ids;
        for (size_t i = 0; i < s->getRowCount(); ++i)
            ids.push_back(s->getRow(i)->getChildren().front()->getTag());
        return ids;
    }
    std::shared_ptr<std::atomic<bool>> refuse = std::make_shared<std::atomic<bool>>(false);
};

struct PriceCase {
    const char* name;
    int table;
    int enchant;
    int price;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes; it has to stay in the same namespace as PriceCase.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class SalePrices : public ItemSale, public ::testing::WithParamInterface<PriceCase> {
protected:
    // Replaces the four shared items with the one under test and a plain sword that gives the
    // total a base.
    void itemSetUp() override {
        setItems({{801, GetParam().table, GetParam().enchant}, {802, itemkit::kSword}});
    }
};

TEST_P(SalePrices, MarkAddsAndUnmarkTakesBack) {
    const PriceCase& c = GetParam();
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    // The sword is marked first so that the total starts at 13 and not at 0. For Plus5 it then
    // goes to 13 + 63 = 76 and back to 13, which a reset to zero on unmarking would fail.
    s->toggleMark(802);
    const int before = s->getTotal();
    s->toggleMark(801);
    EXPECT_EQ(s->getTotal(), before + c.price);
    EXPECT_EQ(s->getTotalLabel()->getString(), std::to_string(before + c.price));
    EXPECT_TRUE(looksMarked(slotOf(s, 801)));
    s->toggleMark(801);
    EXPECT_EQ(s->getTotal(), before);
    EXPECT_FALSE(looksMarked(slotOf(s, 801)));
}

// A tenth of the next level's gold (100 L + 10 g): 13 at +0 grade 3, 63 at +5; nothing past the table
// or outside the grades.
const PriceCase kPrices[] = {
    {"Plus0", itemkit::kSword, 0, 13},    {"Plus5", itemkit::kSword, 5, 63},
    {"Plus10", itemkit::kSword, 10, 0},   {"Grade0", itemkit::kGrade0, 0, 0},
    {"Grade11", itemkit::kGrade11, 0, 0},
};
// The cases reach both edges of the tables: +10 would need a row for level 11, and the rows end at
// 10, while grades 0 and 11 lie on either side of the filled grades 1 to 10.
INSTANTIATE_TEST_SUITE_P(Items, SalePrices, ::testing::ValuesIn(kPrices),
                         [](const ::testing::TestParamInfo<PriceCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ItemSale, ARowTapMarksItsItem) {
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    h.frames(1);
    // Takes whatever item is in the first row, so the test does not depend on the current sort
    // order.
    engine::Node* slot = slotOf(s, rowIds(s).front());
    h.tapNode(slot);
    h.frames(1);
    EXPECT_EQ(s->getMarked().size(), 1u);
    EXPECT_TRUE(looksMarked(slot));
}

TEST_F(ItemSale, AnEleventhMarkIsRefused) {
    std::vector<ItemSpec> items;
    for (int i = 0; i < 12; ++i) items.push_back({900 + i, itemkit::kSword});
    setItems(items);
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    // Marks 900 to 909, the ten allowed, for a total of 10 x 13 = 130. Item 910 is then the
    // eleventh.
    for (int i = 0; i < 10; ++i) s->toggleMark(900 + i);
    const int total = s->getTotal();
    s->toggleMark(910);
    h.frames(1);
    // The refusal has to be told to the player, and it must leave the marks, the total and the
    // look of the slot as they were.
    EXPECT_TRUE(shows("T5146"));
    EXPECT_EQ(s->getMarked().size(), 10u);
    EXPECT_EQ(s->getTotal(), total);
    EXPECT_FALSE(looksMarked(slotOf(s, 910)));
}

TEST_F(ItemSale, MarksSurviveSortingFlippingAndPaging) {
    std::vector<ItemSpec> items;
    // Sixty items fill one page of 50 and part of a second. Mixing two kinds and five enchant
    // levels makes the sort really move rows.
    for (int i = 0; i < 60; ++i) items.push_back({1000 + i, i % 2 ? itemkit::kSword : itemkit::kMail, i % 5});
    setItems(items);
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    s->toggleMark(rowIds(s)[0]);
    s->toggleMark(rowIds(s)[3]);
    // A copy taken before the list is disturbed, so that later changes on the screen cannot alter
    // what they are compared with.
    const std::vector<int> marked = s->getMarked();
    const int total = s->getTotal();
    // Compares every row on show with the saved marks in both directions: a marked item must look
    // marked, and a row reused for another item must not keep the old look.
    auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(s->getMarked(), marked);
        EXPECT_EQ(s->getTotal(), total);
        for (size_t i = 0; i < s->getRowCount(); ++i) {
            engine::Node* slot = s->getRow(i)->getChildren().front();
            const bool isMarked = std::find(marked.begin(), marked.end(), slot->getTag()) != marked.end();
            EXPECT_EQ(looksMarked(slot), isMarked) << slot->getTag();
        }
    };
    s->callbackBtnSort(nullptr);
    ASSERT_NE(s->getSortPopup(), nullptr);
    // Stands in for the tapped sort button; the handler reads the chosen order from the sender's
    // tag, here 1.
    engine::MenuItem defence;
    defence.setTag(1);
    s->callbackBtnDetailSort(&defence);
    EXPECT_EQ(s->getSortPopup(), nullptr);
    EXPECT_EQ(gd()->m_nItemSortType, 1);
    check("sort");
    s->callbackBtnUpDown(nullptr);
    EXPECT_TRUE(gd()->m_bItemSortAsc);
    check("flip");
    engine::TableView* table = s->getTableView();
    // Scrolling to the far end is what turns the page; there is no separate button for it.
    table->setContentOffset(table->maxContainerOffset());
    EXPECT_EQ(s->getPage(), 1);
    check("page");
}

TEST_F(ItemSale, A120ItemInventoryPagesFiftyFiftyTwentyBothWays) {
    std::vector<ItemSpec> items;
    for (int i = 0; i < 120; ++i) items.push_back({2000 + i, itemkit::kSword});
    setItems(items);
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    // The table view is asked for on each call instead of being kept across page turns.
    auto toEnd = [&] {
        engine::TableView* t = s->getTableView();
        t->setContentOffset(t->maxContainerOffset());
    };
    auto toStart = [&] {
        engine::TableView* t = s->getTableView();
        t->setContentOffset(t->minContainerOffset());
    };
    const size_t sizes[3] = {50, 50, 20};
    EXPECT_EQ(s->getRowCount(), sizes[0]);
    for (int page = 1; page <= 2; ++page) {
        toEnd();
        EXPECT_EQ(s->getPage(), page);
        EXPECT_EQ(s->getRowCount(), sizes[page]);
    }
    // Page 2 starts after two pages of 50, at item 2000 + 100.
    EXPECT_EQ(rowIds(s).front(), 2100);
    toEnd();
    EXPECT_EQ(s->getPage(), 2) << "nothing after the last page";
    for (int page = 1; page >= 0; --page) {
        toStart();
        EXPECT_EQ(s->getPage(), page);
        EXPECT_EQ(s->getRowCount(), sizes[page]);
    }
    EXPECT_EQ(rowIds(s).front(), 2000);
    // A pull at the start of the first page must not go below page 0.
    toStart();
    EXPECT_EQ(s->getPage(), 0);
}

TEST_F(ItemSale, AnEmptySaleSendsAnEmptyList) {
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    s->callbackOK(nullptr);
    ASSERT_TRUE(replyOf("itemsell"));
    // An empty string means the list was sent with nothing in it; a missing field would give
    // "absent".
    EXPECT_EQ(idsOf(lastBody("itemsell")), "");
    EXPECT_EQ(javaCalls("adbrixretention", "Sellitem"), 1);
}

TEST_F(ItemSale, ASaleResetsOnceTheInventoryHasCome) {
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    s->toggleMark(701);
    s->toggleMark(703);
    // The delay holds the refresh back long enough to look at the screen between the two replies.
    // Only the server's answer changes here; the held items stay until that answer arrives.
    serveItems({{702, itemkit::kAxe, 5}, {704, itemkit::kRing}}, std::chrono::milliseconds(200));
    s->callbackOK(nullptr);
    ASSERT_TRUE(replyOf("itemsell"));
    EXPECT_EQ(idsOf(lastBody("itemsell")), "701,703");
    h.frames(2);
    // The sale's reply alone must not end the wait or clear the marks, as the sold items are still
    // in the held list at this point.
    EXPECT_TRUE(s->isWaiting()) << "until the inventory refresh";
    EXPECT_EQ(s->getMarked().size(), 2u);
    ASSERT_TRUE(replyOf("updateitem"));
    h.frames(2);
    EXPECT_FALSE(s->isWaiting());
    EXPECT_TRUE(s->getMarked().empty());
    EXPECT_EQ(s->getTotal(), 0);
    EXPECT_EQ(s->getTotalLabel()->getString(), "0");
    EXPECT_EQ(rowIds(s), (std::vector<int>{702, 704}));
    EXPECT_EQ(gd()->m_nGold, 6000);
}

TEST_F(ItemSale, ARefusedSaleKeepsTheMarks) {
    *refuse = true;
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    s->toggleMark(701);
    const int total = s->getTotal();
    s->callbackOK(nullptr);
    ASSERT_TRUE(replyOf("itemsell"));
    h.frames(2);
    // No refresh is awaited after a refusal, so the wait ends with the reply itself and the player
    // can try again with the same marks.
    EXPECT_FALSE(s->isWaiting());
    EXPECT_EQ(s->getMarked(), (std::vector<int>{701}));
    EXPECT_EQ(s->getTotal(), total);
    EXPECT_TRUE(looksMarked(slotOf(s, 701)));
}

TEST_F(ItemSale, EachOpeningKeepsOneBackgroundAndStartsUnmarked) {
    UI_ItemSell* s = open();
    ASSERT_NE(s, nullptr);
    s->toggleMark(701);
    // openTab goes through the main tab when this one is already shown, so each pass really leaves
    // and reopens the screen. The pointer is renewed each time.
    for (int visit = 0; visit < 2; ++visit) s = open();
    EXPECT_EQ(screenkit::spritesOf(s, "select_sell/scard_bg_sale01.png").size(), 1u);
    EXPECT_TRUE(s->getMarked().empty());
    EXPECT_EQ(s->getTotal(), 0);
    s->clickCloseBtn(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 26);
}

}  // namespace

namespace {

using Ending = vqtest::GameServer::Ending;

// A sale by taps (the row, the sell button) that ends otherwise than plainly accepted.
TEST_F(ItemSale, ASaleByTapsEndsAsTheServerTookIt) {
    const struct {
        const char* name;
        const char* tag;  // the request the ending is set on
        Ending ending;
        bool sold;  // the sale stands (gold 6000, item gone) and the marks are cleared
    } cases[] = {
        {"Refused", "itemsell", Ending::Refused, false},
        {"Dropped", "itemsell", Ending::Dropped, false},
        // The server may have sold: the inventory is asked again and the list shows it.
        {"Unreadable", "itemsell", Ending::Unreadable, true},
        // Accepted, its refresh refused: asked again, the sold item is not offered again.
        {"RefreshRefused", "updateitem", Ending::Refused, true},
        {"RefreshDropped", "updateitem", Ending::Dropped, true},
    };
    // All cases run in one lobby, so each starts by putting back the items, the gold and a newly
    // opened screen; otherwise a sold item or a mark would carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setItems({{701, itemkit::kSword}, {702, itemkit::kAxe, 5}});
        gd()->m_nGold = 5000;
        UI_ItemSell* s = open();
        ASSERT_NE(s, nullptr);
        h.frames(1);
        h.tapNode(slotOf(s, 701));
        h.frames(1);
        ASSERT_EQ(s->getMarked(), (std::vector<int>{701}));
        const int total = s->getTotal();
        // Must come after setItems, which also resets the server's list to hold both items.
        if (c.sold) serveItems({{702, itemkit::kAxe, 5}});
        // Set before the tap so that it applies to the request the tap leads to. For the refresh
        // cases the sale itself is still accepted and only the next updateitem fails.
        server.endNext(c.tag, c.ending);
        h.tapNode(itemWithCaption("T105"));
        h.frames(1);
        ASSERT_TRUE(s->isWaiting());
        ASSERT_TRUE(finishEnding(c.tag, c.ending));
        // The wait may last through a second refresh, so the test steps until the screen releases
        // it instead of counting frames.
        ASSERT_TRUE(stepUntil([&] { return !s->isWaiting(); }));
        ASSERT_TRUE(settle());
        h.frames(2);
        EXPECT_EQ(overlay(), 0);
        if (c.sold) {
            EXPECT_EQ(rowIds(s), (std::vector<int>{702}));
            EXPECT_EQ(gd()->getItemInvenDataWithSequenceID(701), nullptr);
            EXPECT_TRUE(s->getMarked().empty());
            EXPECT_EQ(s->getTotalLabel()->getString(), "0");
        } else {
            EXPECT_EQ(gd()->m_nGold, 5000);
            EXPECT_EQ(s->getMarked(), (std::vector<int>{701}));
            EXPECT_EQ(s->getTotal(), total);
            EXPECT_TRUE(looksMarked(slotOf(s, 701)));
        }
        // An unreadable sale reply brings no gold total, and the item refresh carries none either,
        // so gold is not checked in that case.
        if (c.ending != Ending::Unreadable || std::string(c.tag) != "itemsell") {
            EXPECT_EQ(gd()->m_nGold, c.sold ? 6000 : 5000);
        }
    }
}

}  // namespace
