// The collection book (tab 11) and its detail popup: the rows of groups and titles, the books'
// counters, the road in through "booklist", and the popup's layout, skills, touches and closing.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/GameRecords.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "heroes/HeroKit.h"
#include "heroes/UICollection.h"
#include "heroes/UICollectionPopup.h"
#include "lobby/ScreenKit.h"
#include "ui/widgets/SpriteCollectCard.h"

namespace {

constexpr int kFirstCreature = 300;  // creature rows 300.. of the book fixtures

// Fills the collection lists in the game data directly, then opens the book through the lobby's
// tab switch as a player would. A test fills its groups first, calls open(), picks a book with
// selectTab() and compares rows() or the counter.
class Book : public herokit::HeroKit {
protected:
    void heroSetUp() override {
        for (int id = kFirstCreature; id < kFirstCreature + 80; ++id) herokit::putCreature(id, 1, 1, 3, 0);
        // Each text starts with a T, which is how rows() tells a group title from the other texts
        // in a row.
        for (int t : {179, 5000, 5001, 5002, 5003, 5004, 5006, 5007, 5008, 5009, 5320, 5308, 5309, 5310})
            uikit::putString(t, ("T" + std::to_string(t)).c_str());
        gd()->initCollectData();
    }
    // Hero book group `g` filled with `n` entries; ids 0 where `holes` says.
    int next = kFirstCreature;
    // Ids run on from group to group, so no creature appears twice, and a hole uses up no id: five
    // entries with a hole at 2 give 300, 301, 0, 302, 303. Creature rows exist for 300 to 379
    // only, so a test must stay within 80 entries.
    void fillHeroGroup(int g, int n, std::vector<int> holes = {}) {
        for (int i = 0; i < n; ++i) {
            auto* info = new CollectionInfo;
            info->nTableID = std::find(holes.begin(), holes.end(), i) != holes.end() ? 0 : next++;
            gd()->m_vecCollectHero[g].push_back(info);
        }
    }
    UICollection* open() {
        // Leaves tab 11 first if it is already shown, so that the switch below is a real change
        // and counts as a new visit.
        if (lobby()->getCurrTab() == 11) {
            lobby()->changeContentLayerWithMenuIndex(1, -1);
            h.frames(2);
        }
        lobby()->changeContentLayerWithMenuIndex(11, -1);
        h.frames(2);
        return UICollection::getInstance();
    }
    // Each made row: its title text, "cards:N", or "" for an empty row.
    static std::vector<std::string> rows(UICollection* book) {
        std::vector<std::string> out;
        // Covers only the rows made so far; a long list makes the rest when it is scrolled to its
        // end.
        for (size_t i = 0; i < book->getRowCount(); ++i) {
            engine::Node* row = book->getRow(i);
            int cards = 0;
            std::vector<engine::Node*> all;
            screenkit::collect(row, all);
            for (engine::Node* n : all)
                if (dynamic_cast<SpriteCollectCard*>(n)) ++cards;
            const std::vector<std::string> texts = screenkit::textsOf(row);
            std::string title;
            for (const std::string& t : texts)
                if (!t.empty() && t[0] == 'T') title = t;
            // Cards win over any title, so a row holding both would read as a card row.
            out.push_back(cards ? "cards:" + std::to_string(cards) : title);
        }
        return out;
    }
    // Null both when no popup is open and when the lobby is gone, so tests can use it to check
    // that the popup has closed.
    UICollectionPopup* bookPopup() const {
        return lobby() ? dynamic_cast<UICollectionPopup*>(lobby()->getChildByTag(UICollectionPopup::kTag))
                       : nullptr;
    }
    SpriteCollectCard* firstCard(UICollection* book) const {
        // Title rows hold no card and are passed over, so this is normally the first entry of the
        // first filled group.
        for (size_t i = 0; i < book->getRowCount(); ++i)
            if (auto* card = screenkit::firstOf<SpriteCollectCard>(book->getRow(i))) return card;
        return nullptr;
    }
};

// ---- Rows ----

struct GroupCase {
    const char* name;
    std::vector<int> sizes;  // hero groups 0.. filled with these many entries
    std::vector<int> holes;  // entries of group 0 with table id 0
    // Written in the form that rows() returns.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class BookGroups : public Book, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(BookGroups, TitlesThenRowsOfSix) {
    const GroupCase& c = GetParam();
    // Groups beyond the given sizes stay empty, and the first empty one ends the list right after
    // its title.
    for (size_t g = 0; g < c.sizes.size(); ++g)
        fillHeroGroup(static_cast<int>(g), c.sizes[g], g == 0 ? c.holes : std::vector<int>{});
    UICollection* book = open();
    ASSERT_NE(book, nullptr);
    book->selectTab(UI_COLLECTION_TYPE_HERO);
    EXPECT_EQ(rows(book), c.expected);
}

// Thirteen entries split into 6 + 6 + 1, and the list stops at T5006, the title of the empty third
// group. In the second case the empty first group hides the three entries of the next. In the
// third the hole at index 2 leaves two cards and drops all that follows, the second group
// included.
const GroupCase kGroups[] = {
    {"ThirteenEntries", {13, 2}, {}, {"T5000", "cards:6", "cards:6", "cards:1", "T5001", "cards:2", "T5006"}},
    {"EmptyGroupEndsTheList", {0, 3}, {}, {"T5000"}},
    {"MissingEntryEndsTheRowAndTheList", {5, 3}, {2}, {"T5000", "cards:2"}},
};
// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Hero, BookGroups, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<GroupCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(Book, HeroTitlesInOrderTwelveRowsThenMoreAtTheEnd) {
    for (int g = 0; g < 9; ++g) fillHeroGroup(g, 1);
    UICollection* book = open();
    book->selectTab(UI_COLLECTION_TYPE_HERO);
    // Nine groups of a title and one card row need 18 rows, and the empty one at the end makes 19;
    // only 12 are made at first.
    ASSERT_EQ(book->getRowCount(), 12u);
    engine::TableView* table = book->getTableView();
    table->setContentOffset(table->maxContainerOffset());
    // The title numbers do not rise with the group index: the third group is T5006 and the ninth
    // T5002.
    const std::vector<std::string> expected = {
        "T5000", "cards:1", "T5001", "cards:1", "T5006", "cards:1", "T5003", "cards:1", "T5004", "cards:1",
        "T5007", "cards:1", "T5008", "cards:1", "T5009", "cards:1", "T5002", "cards:1", ""};
    EXPECT_EQ(rows(book), expected) << "the list ends with one empty row";
    // A second scroll to the end must add nothing, or the list would grow each time the player
    // reaches it.
    table->setContentOffset(table->maxContainerOffset());
    EXPECT_EQ(book->getRowCount(), expected.size());
}

TEST_F(Book, CountersFollowTheBookShown) {
    fillHeroGroup(0, 4);
    for (int i = 0; i < 2; ++i) gd()->m_vecCollectKelvor.push_back(new CollectionInfo{next++, 1, 0});
    // The first number of the counter comes from these stored counts and the second from the
    // length of the list, so 1 of 2 entries reads "1/2".
    gd()->m_nCollectKelvorCount = 1;
    gd()->m_nCollectHeroCount = 3;
    UICollection* book = open();
    EXPECT_EQ(book->getCurrentBook(), 1);
    EXPECT_EQ(book->getCounter()->getString(), "1/2");
    EXPECT_EQ(rows(book), (std::vector<std::string>{"T5320", "cards:2", ""}));
    // Goes through the toggle's own callback, so the toggles must follow too: index 1 on the shown
    // book, 0 on the other.
    book->callbackSelectTab(book->getTabToggle(2));
    EXPECT_EQ(book->getCounter()->getString(), "3/4");
    EXPECT_EQ(book->getTabToggle(2)->getSelectedIndex(), 1u);
    EXPECT_EQ(book->getTabToggle(1)->getSelectedIndex(), 0u);
    book->selectTab(3);
    EXPECT_EQ(book->getCounter()->getString(), "0/0");
    book->selectTab(7);
    EXPECT_EQ(book->getCurrentBook(), 3) << "an unknown book keeps the one shown";
    EXPECT_EQ(book->getCounter()->getString(), "0/0");
}

TEST_F(Book, ThreeVisitsLeaveOneBackground) {
    fillHeroGroup(0, 2);
    UICollection* book = nullptr;
    for (int visit = 0; visit < 3; ++visit) book = open();
    // The same book object serves all visits, so a background left behind by an earlier one would
    // show up here as a second or third sprite.
    EXPECT_EQ(screenkit::spritesOf(book, "collection/collac_bg.png").size(), 1u);
    book->clickCloseBtn(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    // The book outlives its tab, so the pointer is still good here, but its table is null until
    // the next visit.
    EXPECT_EQ(book->getTableView(), nullptr) << "the tab switch tears the list down";
}

class BookFromServer : public Book {
protected:
    // The reply names only creature 301, which makes one of the two entries pushed by the test
    // count as collected.
    void serverSetUp() override {
        server.on("booklist", [](const vqtest::GameServer::Request&) {
            return lobbykit::Reply::json(R"({"returncode":1,"book":[{"id":301,"master":1}]})");
        });
    }
};

TEST_F(BookFromServer, TheCollectionButtonAsksForTheBookThenOpensIt) {
    for (int id : {300, 301}) {
        TB_CREATURE* row = uikit::putRow(TableMgr::getInstance()->m_mapCreature, id);
        herokit::putCreature(id, 1, 1, 3, 0);
        // The row was fetched before putCreature and is used after it, so putCreature has to fill
        // that same row in place. The book fields come last and decide the list and group the
        // entry is pushed to.
        row->nBookCategory = 2;
        row->nBookGroup = 1;
        gd()->initPushCollectionCreature(row);
    }
    // The button only asks for the book; the tab is checked after the reply has come and two
    // frames have run.
    lobby()->callbackCollection(nullptr);
    ASSERT_TRUE(replyOf("booklist"));
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 11);
    UICollection* book = UICollection::getInstance();
    book->selectTab(UI_COLLECTION_TYPE_HERO);
    EXPECT_EQ(book->getCounter()->getString(), "1/2");
}

// ---- The popup ----

class BookPopup : public Book {
protected:
    // The base set-up must run first, since it makes the creature rows and the lists. Group 3
    // brings skills 1004 and 1005, which with those of group 1 make five. Creature 300, the one
    // with skills and a description, is also the first entry filled, so firstCard() leads to it.
    void heroSetUp() override {
        Book::heroSetUp();
        herokit::putGroup(3, 1004, 1005, 0);
        TB_CREATURE* row = uikit::putRow(TableMgr::getInstance()->m_mapCreature, kFirstCreature);
        herokit::putCreature(kFirstCreature, 1, 1, 3, 0);
        row->nSkillGroup[0] = 1;
        row->nSkillGroup[1] = 3;
        uikit::setText(row->szDesc, "A brave one");
        fillHeroGroup(0, 3);
    }
    UICollectionPopup* openPopup() {
        UICollection* book = open();
        book->selectTab(UI_COLLECTION_TYPE_HERO);
        SpriteCollectCard* card = firstCard(book);
        if (!card) return nullptr;
        // A real tap on the card's frame, so the popup opens through the card's own touch
        // handling.
        h.tapNode(card->getFrame());
        h.frames(1);
        return bookPopup();
    }
    static std::vector<float> skillXs(UICollectionPopup* p) {
        std::vector<float> xs;
        std::vector<engine::Node*> all;
        screenkit::collect(p->getBackground(), all);
        // Skill buttons carry the skill id as their tag, all above 1000, which sets them apart
        // from the popup's other buttons.
        for (engine::Node* n : all)
            if (auto* item = dynamic_cast<engine::MenuItemSprite*>(n); item && item->getTag() > 1000)
                xs.push_back(item->getPosition().x);
        return xs;
    }
};

TEST_F(BookPopup, OpensAboveEverythingWithFiveSkills) {
    UICollectionPopup* p = openPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getZOrder(), INT_MAX - 1);
    EXPECT_EQ(p->getHero()->nTableID, kFirstCreature);
    EXPECT_EQ(skillXs(p), (std::vector<float>{98.f, 197.f, 299.f, 398.f, 497.f}));
    EXPECT_TRUE(h.showsText(p, "A brave one"));
    EXPECT_TRUE(h.showsText(p, "Sir Hero300"));
    // While the popup is open this flag is false and the cards behind it ignore taps.
    EXPECT_FALSE(gd()->m_bCollectTouch);
}

TEST_F(BookPopup, ATouchHidesTheExplanationAndASkillRefillsIt) {
    UICollectionPopup* p = openPopup();
    ASSERT_NE(p, nullptr);
    // Only carries the skill id to the handler. It lives on the stack, so nothing may keep a
    // pointer to it after the test.
    engine::MenuItem skill;
    skill.setTag(1002);
    p->clickSpell(&skill);
    ASSERT_TRUE(p->getSkillPanel()->isVisible());
    EXPECT_TRUE(h.showsText(p->getSkillPanel(), "Skill1002"));
    h.tapNode(h.firstByText("A brave one"));  // anywhere off the buttons
    h.frames(1);
    EXPECT_FALSE(p->getSkillPanel()->isVisible());
    std::vector<engine::Node*> all;
    screenkit::collect(p->getBackground(), all);
    engine::MenuItem* button = nullptr;
    // The second skill is opened by tapping its real button, which checks that the touch that
    // hides the panel does not keep it hidden.
    for (engine::Node* n : all)
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(n); item && item->getTag() == 1005)
            button = item;
    ASSERT_NE(button, nullptr);
    h.tapNode(button);
    h.frames(1);
    EXPECT_TRUE(p->getSkillPanel()->isVisible());
    EXPECT_TRUE(h.showsText(p->getSkillPanel(), "Skill1005"));
}

TEST_F(BookPopup, CardsIgnoreTapsWhileOpenAndTheBackKeyCloses) {
    UICollectionPopup* p = openPopup();
    ASSERT_NE(p, nullptr);
    SpriteCollectCard* card = firstCard(UICollection::getInstance());
    // The card counts its requests for a popup, so an ignored tap shows as an unchanged number.
    const int asked = card->getPopupRequests();
    h.tapNode(card->getFrame());
    h.frames(1);
    EXPECT_EQ(card->getPopupRequests(), asked);
    h.backKey();
    h.frames(2);
    EXPECT_EQ(bookPopup(), nullptr);
    // Both ways of closing, the back key here and the button below, must set the flag again, or
    // the cards would stay dead.
    EXPECT_TRUE(gd()->m_bCollectTouch);
    EXPECT_EQ(lobby()->getCurrTab(), 11) << "the back key closed the popup only";
    h.tapNode(card->getFrame());
    h.frames(1);
    EXPECT_EQ(card->getPopupRequests(), asked + 1);
    ASSERT_NE(bookPopup(), nullptr);
    bookPopup()->clickCloseBtn(nullptr);
    h.frames(1);
    EXPECT_EQ(bookPopup(), nullptr);
    EXPECT_TRUE(gd()->m_bCollectTouch);
}

TEST_F(BookPopup, KeepsItsOwnRecordWhenTheBookChanges) {
    UICollectionPopup* p = openPopup();
    ASSERT_NE(p, nullptr);
    // Another book replaces the rows and the card that was tapped, so the popup must not depend on
    // the card's record.
    UICollection::getInstance()->selectTab(UI_COLLECTION_TYPE_MONSTER);
    h.frames(2);
    EXPECT_EQ(p->getHero()->nTableID, kFirstCreature);
    EXPECT_EQ(p->getHero()->nLevel, 30);
}

TEST_F(BookPopup, NothingForANullParentRecordOrRow) {
    stInvenCharacterInfo sample;
    sample.nTableID = kFirstCreature;
    EXPECT_EQ(UICollectionPopup::create_Popup(nullptr, &sample), nullptr);
    EXPECT_EQ(UICollectionPopup::create_Popup(lobby(), nullptr), nullptr);
    // No creature row has this id. As with the null arguments, creation must fail before it clears
    // the touch flag, because there would be no popup whose closing could set it again.
    sample.nTableID = 9999;
    EXPECT_EQ(UICollectionPopup::create_Popup(lobby(), &sample), nullptr);
    EXPECT_EQ(bookPopup(), nullptr);
    EXPECT_TRUE(gd()->m_bCollectTouch);
}

}  // namespace
