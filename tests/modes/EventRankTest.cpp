// The tower and PvP rankings (tabs 15 and 18), one typed suite over both screens: paging, the rows,
// the friend rows' photos, the empty-list notices, visits by account id and the photo loader's
// count through rebuilds.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <type_traits>

#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "modes/ModesKit.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt2Rank.h"
#include "social/ProfilePhotoLoader.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

namespace {

using modeskit::Entry;
using modeskit::first;

// Runs one set of ranking checks against two screen classes, whose differences sit in ModeOf: tab,
// node type name, score field and fill function. The fixture opens the tab, waits for the replies,
// puts its own entries in the lists and calls refreshRank to draw them. Photos come from a
// loopback server that makes a picture sized by the number in its address. The tests then reach
// into a row by child tags: 100 is the frame and, inside it, 102 the picture and 103 the photo.
// ModeOf has no general definition, so a further screen does not compile until it gets a
// specialization.
template <class Screen>
struct ModeOf;
template <>
struct ModeOf<UIExt1Rank> {
    static constexpr int kTab = 15;
    static constexpr const char* kType = "UIExt1Rank";
    // Picks the entry field a row must show: highScore when true, score when false.
    static constexpr bool kHighScore = true;
    static void fill(bool friends, const std::vector<Entry>& e) { modeskit::fillExt1(friends, e); }
};
template <>
struct ModeOf<UIExt2Rank> {
    static constexpr int kTab = 18;
    static constexpr const char* kType = "UIExt2Rank";
    static constexpr bool kHighScore = false;
    static void fill(bool friends, const std::vector<Entry>& e) { modeskit::fillExt2(friends, e); }
};

template <class Screen>
class EventRank : public modeskit::ModesKit {
protected:
    using Mode = ModeOf<Screen>;

    // The size follows from the number: /p3.png gives 4 + 3 = 7 pixels a side, /p50.png gives 4.
    // Numbers from 50 up are held for 150 ms, long enough for a test to rebuild the rows while a
    // download is still out.
    void modeSetUp() override {
        photos.get("/p(\\d+).png", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n >= 50) std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a slow photo
            const std::vector<uint8_t> png = vqtest::makePng(4 + n % 50, 4 + n % 50);
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        ASSERT_TRUE(photos.start());
    }

    // The screen open with its ranking replies handled, then showing `list` on the overall tab.
    Screen* open(const std::vector<Entry>& list, const std::vector<Entry>& friends = {}) {
        openTab(Mode::kTab);
        // The wait must come before the fill, or a ranking reply handled later could replace the
        // test's entries. A null result means the replies did not settle or the screen was not
        // found, so callers assert on it.
        if (!settle()) return nullptr;
        Mode::fill(false, list);
        Mode::fill(true, friends);
        Screen* s = first<Screen>(h, Mode::kType);
        // Filling changes the data alone; the rows on screen follow only after this call. The
        // visit test relies on that gap.
        if (s) s->refreshRank();
        return s;
    }
    static engine::Node* frameOf(engine::Node* row) { return row ? row->getChildByTag(100) : nullptr; }
    // A frame can hold two atlas labels, the rank and the score, and their font picture tells them
    // apart. The name is matched as part of the texture path, and labels without a texture are
    // passed over.
    static engine::LabelAtlas* atlasOf(engine::Node* frame, const char* font) {
        std::vector<engine::Node*> all;
        screenkit::collect(frame, all);
        for (engine::Node* n : all) {
            auto* a = dynamic_cast<engine::LabelAtlas*>(n);
            if (a && a->getTexture() && a->getTexture()->getPath().find(font) != std::string::npos) return a;
        }
        return nullptr;
    }
    // The tests use "u" and the account number as the id, so "u1001" belongs to the entry with
    // account 1001. The record is handed to gd() and not touched again here; snprintf cuts a text
    // too long for its field.
    void addMessengerFriend(const char* userId, const char* nick, const std::string& photoUrl) {
        auto* k = new stKakaoFriendInfo();
        std::snprintf(k->szUserID, sizeof k->szUserID, "%s", userId);
        std::snprintf(k->szNickName, sizeof k->szNickName, "%s", nick);
        k->strProfileURL = photoUrl;
        k->bAppUser = true;
        gd()->setFriendKakao(k);
    }
    // Gives null where a row has no visit button, which the row test uses to check the player's
    // own row.
    static engine::MenuItemSprite* visitOf(engine::Node* row) {
        return modeskit::itemOf(row, "friend_btn_visit_01_jp.png");
    }

    // A fixture object is made for each test, so each test has its own photo server.
    vqtest::LoopbackServer photos;
};

using Screens = ::testing::Types<UIExt1Rank, UIExt2Rank>;
// The type list goes through an alias because a comma between its types would split the macro's
// arguments.
TYPED_TEST_SUITE(EventRank, Screens);

}  // namespace

TYPED_TEST(EventRank, TenRecordsMakeOnePageElevenTwoAndTurnsStopAtTheEnds) {
    // The fixture is a template base here, so its members need this-> and its types TestFixture::.
    TypeParam* s = this->open(modeskit::entries(10));
    ASSERT_NE(s, nullptr);
    engine::TableView* table = s->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(s->getRows().size(), 10u);
    table->setContentOffset(table->maxContainerOffset());  // at rest at the end: no second page
    EXPECT_EQ(s->getPage(), 0);

    // A page holds ten rows, so eleven entries leave one for page 1.
    TestFixture::Mode::fill(false, modeskit::entries(11));
    s->refreshRank();
    // The table is read again after the refresh, since the old pointer may no longer be the one
    // shown. The page turns below go on with the same table.
    table = s->getTableView();
    table->setContentOffset(table->minContainerOffset());  // at the top of page 0: nothing
    EXPECT_EQ(s->getPage(), 0);
    table->setContentOffset(table->maxContainerOffset());
    EXPECT_EQ(s->getPage(), 1);
    ASSERT_EQ(s->getRows().size(), 1u);
    engine::Point in = table->minContainerOffset();
    // The new page starts 10 points away from its end point. Resting exactly on that point is what
    // turns the page back, as the step to page 0 below shows, so landing there would put the two
    // turns at odds.
    EXPECT_EQ(table->getContentOffset(), engine::Point(in.x, in.y + 10));
    // P1010 is the eleventh entry: page 1 goes on right after the ten rows of page 0, with none
    // repeated or skipped.
    EXPECT_TRUE(this->h.showsText(s->getRows().at(0), "P1010"));
    table->setContentOffset(table->maxContainerOffset());  // the last page's end: nothing
    EXPECT_EQ(s->getPage(), 1);
    table->setContentOffset(table->minContainerOffset());
    EXPECT_EQ(s->getPage(), 0);
    EXPECT_EQ(s->getRows().size(), 10u);
    in = table->maxContainerOffset();
    // Turning back lands by the end of page 0, where the player left it, and not at its top.
    EXPECT_EQ(table->getContentOffset(), engine::Point(in.x, in.y + 10));
}

TYPED_TEST(EventRank, RowsShowMedalsRankScalesTheOwnFrameAndTheModesScore) {
    struct Row {
        Entry entry;
        const char* medal;  // or the rank text
        // Checked for rank texts only; the rows with a medal picture skip it.
        float scale;
    };
    // The cases sit at the steps of the text scale: 99 is drawn at 1.2, 100 and 999 at 1, 1000 at
    // 0.75. Rank 1200 shows "-" but keeps the 0.75 of its rank, so the scale does not follow the
    // length of the text. Rank 40 stands first in the list and must stay first, as the rows keep
    // the list's order.
    const Row rows[] = {
        {{77, 40, 500, 900, "Mika"}, "40", 1.2f},
        {{1001, 1, 0, 800}, "eternal_rank_madal01.png", 1.f},  // a medal whatever the score
        {{1002, 2, 700, 700}, "eternal_rank_madal02.png", 1.f},
        {{1003, 3, 600, 600}, "eternal_rank_madal03.png", 1.f},
        {{1099, 99, 90, 95}, "99", 1.2f},
        {{1100, 100, 80, 85}, "100", 1.f},
        {{1999, 999, 70, 75}, "999", 1.f},
        {{2000, 1000, 60, 65}, "1000", 0.75f},
        {{2001, 1200, 0, 10}, "-", 0.75f},
    };
    std::vector<Entry> list;
    for (const Row& r : rows) list.push_back(r.entry);
    TypeParam* s = this->open(list);
    ASSERT_NE(s, nullptr);
    // Nine entries fit on one page, so row i belongs to case i in the loop below.
    ASSERT_EQ(s->getRows().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.entry.account);
        engine::Node* row = s->getRows().at(i);
        engine::Node* frame = this->frameOf(row);
        ASSERT_NE(frame, nullptr);
        // Account 77 is the player. That row has its own frame picture, a shifted frame and no
        // visit button.
        const bool own = r.entry.account == 77;
        EXPECT_NE(screenkit::spriteOf(frame, own ? "friend_me_frame.png" : "friend_list.png"), nullptr);
        EXPECT_EQ(frame->getPosition(), own ? engine::Point(-5, -2) : engine::Point(0, 0));
        EXPECT_EQ(this->visitOf(row) != nullptr, !own);
        if (std::string(r.medal).find(".png") != std::string::npos) {
            EXPECT_NE(screenkit::spriteOf(frame, r.medal), nullptr);
        } else {
            engine::LabelAtlas* rank = this->atlasOf(frame, "friend_num_rank.png");
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(rank->getString(), r.medal);
            EXPECT_FLOAT_EQ(rank->getScale(), r.scale);
            // The own frame sits 5 points further left, so its rank text is placed 5 further
            // right: -5 + 60 = 55, in line with the other rows.
            EXPECT_EQ(rank->getPosition(), engine::Point(own ? 60 : 55, frame->getContentSize().height / 2));
        }
        engine::LabelAtlas* score = this->atlasOf(frame, "friend_num_score.png");
        ASSERT_NE(score, nullptr);
        // The same entry must show a different number on each screen, so a mix-up of the two
        // fields fails here.
        const int shown = TestFixture::Mode::kHighScore ? r.entry.highScore : r.entry.score;
        EXPECT_EQ(score->getString(), std::to_string(shown));
        EXPECT_NE(frame->getChildByTag(102), nullptr);
    }
}

TYPED_TEST(EventRank, FriendRowsNameMessengerFriendsAndShowTheirPhotoOrTheDefault) {
    this->addMessengerFriend("u1001", "Kay", this->photos.url("/p3.png"));
    this->addMessengerFriend("u1002", "Lou", "");
    TypeParam* s =
        this->open({}, {{77, 5, 10, 10, "Mika"}, {1001, 1, 30, 30, "Ann"}, {1002, 2, 20, 20, "Bo"}});
    ASSERT_NE(s, nullptr);
    // The handler is called directly and needs no sender. The friend list was filled in open, but
    // its rows are drawn only when this tab is chosen.
    s->ClickFriendRank(nullptr);
    ASSERT_EQ(s->getTab(), 1);
    ASSERT_EQ(s->getRows().size(), 3u);
    engine::Node* own = s->getRows().at(0);
    engine::Node* photoRow = s->getRows().at(1);
    engine::Node* defaultRow = s->getRows().at(2);
    EXPECT_TRUE(this->h.showsText(own, "Mika"));
    EXPECT_TRUE(this->h.showsText(photoRow, "Ann (Kay)"));
    EXPECT_TRUE(this->h.showsText(defaultRow, "Bo (Lou)"));

    // The player is no messenger friend: the leader card, which taps like the visit button.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(this->frameOf(own)->getChildByTag(102))->getChildren().empty(),
              false);
    // The default picture at once, stretched over the 100 x 100 picture frame.
    engine::Node* picture = this->frameOf(defaultRow)->getChildByTag(102);
    auto* fallback = dynamic_cast<engine::Sprite*>(this->frameOf(defaultRow)->getChildByTag(103));
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(fallback->getTexture()->getPath().find("friend_icon_default.png"), std::string::npos);
    EXPECT_EQ(fallback->getPosition(), picture->getPosition());
    // The picture's own width times its scale must give 100, whatever the size of the file.
    EXPECT_FLOAT_EQ(fallback->getContentSize().width * fallback->getScaleX(), 100.f);
    // The downloaded photo (7 x 7 pixels) comes later, under the picture frame.
    ASSERT_TRUE(this->stepUntil([&] { return this->frameOf(photoRow)->getChildByTag(103) != nullptr; }));
    // A width of 7 identifies the picture as the one made for /p3.png, and its scale is then 100 /
    // 7, about 14.3.
    auto* photo = dynamic_cast<engine::Sprite*>(this->frameOf(photoRow)->getChildByTag(103));
    EXPECT_FLOAT_EQ(photo->getContentSize().width, 7.f);
    EXPECT_FLOAT_EQ(photo->getContentSize().width * photo->getScaleX(), 100.f);
    EXPECT_LT(photo->getZOrder(), this->frameOf(photoRow)->getChildByTag(102)->getZOrder());
}

TYPED_TEST(EventRank, EmptyListsShowTheirTabsNotice) {
    TypeParam* s = this->open({}, {});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(this->h.showsText(s, "Nobody ranked"));
    s->ClickFriendRank(nullptr);
    EXPECT_TRUE(this->h.showsText(s, "No friends ranked"));
    EXPECT_FALSE(this->h.showsText(s, "Nobody ranked"));
    // Index 1 is the chosen look of a tab and 0 the other, so both tabs are checked after a
    // switch.
    EXPECT_EQ(s->getFriendTab()->getSelectedIndex(), 1u);
    EXPECT_EQ(s->getTotalTab()->getSelectedIndex(), 0u);
    s->ClickTotalRank(nullptr);
    EXPECT_TRUE(this->h.showsText(s, "Nobody ranked"));
}

TYPED_TEST(EventRank, AVisitLooksTheEntryUpInTheListAsItIsNow) {
    TypeParam* s = this->open({{77, 5, 10, 10, "Mika"}, {1001, 1, 30, 30, "Ann"}, {1002, 2, 20, 20, "Bo"}});
    ASSERT_NE(s, nullptr);
    // Both buttons are taken before the list changes, so they carry what the rows were built with.
    engine::MenuItemSprite* ann = this->visitOf(s->getRows().at(1));
    engine::MenuItemSprite* bo = this->visitOf(s->getRows().at(2));
    ASSERT_TRUE(ann && bo);
    // A new reply replaced the list without a rebuild: Ann moved and was renamed, Bo is gone.
    TestFixture::Mode::fill(
        false, {{77, 5, 10, 10, "Mika"}, {1003, 1, 40, 40}, {1001, 2, 30, 30, "Ann2", "u1001b"}});
    // Requests are counted against this start value, so those sent earlier do not matter.
    const size_t before = this->server.count("friendvisit");
    // Bo's account is no longer in the list, so the press sends nothing. The two frames give a
    // wrongly sent request time to show up.
    s->clickVisitWithKakaoFriend(bo);
    this->h.frames(2);
    EXPECT_EQ(this->server.count("friendvisit"), before);
    s->clickVisitWithKakaoFriend(ann);
    ASSERT_TRUE(this->replyOf("friendvisit"));
    ASSERT_EQ(this->server.count("friendvisit"), before + 1);
    // The request carries the id from the new entry, "u1001b". An id or row index kept from the
    // old rows would give another result.
    EXPECT_NE(this->server.requestsOf("friendvisit").back().body.find("u1001b"), std::string::npos);
    ASSERT_NE(this->gd()->getvisitFriendData(), nullptr);
    EXPECT_STREQ(this->gd()->getvisitFriendData()->szName, "Ann2");
    // The picture carries the same account id.
    auto* card = dynamic_cast<engine::Node*>(this->frameOf(s->getRows().at(1))->getChildByTag(102));
    ASSERT_NE(card, nullptr);
    engine::MenuItemSprite* tap = modeskit::itemOf(card, "friend_list_photo.png");
    ASSERT_NE(tap, nullptr);
    // With equal user data, a tap on the picture looks up the same entry as the visit button.
    EXPECT_EQ(tap->getUserData(), ann->getUserData());
}

TYPED_TEST(EventRank, ThePhotoCountStaysAtZeroOrAboveThroughRebuildsWhileAPhotoIsOut) {
    std::vector<Entry> friends = {{77, 5, 10, 10, "Mika"}};
    // With the player this makes 12 friends: ten rows on page 0 and two on page 1. The photo
    // numbers run from 50 to 60, all of them slow.
    for (unsigned n = 0; n < 11; ++n) {
        const unsigned account = 1001 + n;
        friends.push_back({account, static_cast<int>(n + 1), 100, 100});
        const std::string id = "u" + std::to_string(account);
        this->addMessengerFriend(id.c_str(), "K", this->photos.url("/p" + std::to_string(50 + n) + ".png"));
    }
    TypeParam* s = this->open({}, friends);
    ASSERT_NE(s, nullptr);
    // The loader belongs to the screen class and not to one screen object, so its count outlives a
    // rebuild of the rows.
    ProfilePhotoLoader& loader = TypeParam::photoLoader();
    s->ClickFriendRank(nullptr);
    // One download is out at a time, while the other photos of the page wait their turn.
    ASSERT_EQ(loader.getImageRequestCount(), 1);
    // The rebuild comes while that download is out. Its count could be taken off twice, once by
    // the rebuild and once when the download ends, which would leave it at -1.
    s->refreshRank();
    EXPECT_GE(loader.getImageRequestCount(), 0);
    engine::TableView* table = s->getTableView();
    table->setContentOffset(table->maxContainerOffset());
    ASSERT_EQ(s->getPage(), 1);
    EXPECT_GE(loader.getImageRequestCount(), 0);
    EXPECT_EQ(loader.getWaitingCount(), 2u);  // only the new page's two photos wait
    // Keeps the lowest count seen on the way. A dip to -1 that is made up again would not show in
    // the final value.
    int least = 1;
    ASSERT_TRUE(this->stepUntil([&] {
        least = std::min(least, loader.getImageRequestCount());
        // Both must be zero: the count alone can be 0 between two photos while others still wait.
        return loader.getImageRequestCount() == 0 && loader.getWaitingCount() == 0;
    }));
    EXPECT_GE(least, 0);
    // The queue still works: the photos of page 2's rows arrived.
    ASSERT_EQ(s->getRows().size(), 2u);
    for (engine::Node* row : s->getRows()) EXPECT_NE(this->frameOf(row)->getChildByTag(103), nullptr);
    // The other screen's loader was never used.
    EXPECT_EQ((&loader == &UIExt1Rank::photoLoader()), (std::is_same_v<TypeParam, UIExt1Rank>));
}
