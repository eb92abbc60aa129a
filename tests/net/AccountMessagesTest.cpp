// The account and login replies on their own: what the login writes, the day counter, the return
// codes that end the app or offer a restore, and replies that lack what they should hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/LoadingLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "net/NetKit.h"
#include "platform/SavedLogin.h"
#include "support/RecordingTransport.h"

using netkit::Fixture;
using vqtest::RecordingTransport;

namespace {

// Each test makes its own fixture, and `f` is declared before `t`, so it is built first and
// destroyed last. The popup texts are set here because the tests compare whole captions, with the
// return code put in place of `%d`.
struct AccountFixture {
    Fixture f;
    RecordingTransport t;
    AccountFixture() {
        uikit::putString(5040, "Login failed (%d)");
        uikit::putString(5036, "Restore the account?");
        uikit::putString(5420, "Restored");
        // Files the replies write, such as the saved login, go to the harness's temporary
        // directory.
        engine::FileUtils::getInstance()->setWritablePath(f.h.tempDir());
    }
    // Sends a request of `tag` and answers it with `reply`.
    void answer(const std::string& tag, const std::string& reply) {
        // The body is an empty object because only the reply matters here. The request just sent
        // is the newest one, so its index is size() - 1.
        f.http->SendRequest("{}", tag);
        t.reply(t.size() - 1, reply);
    }
    // `first` must not be larger than the number of requests sent. With 1 the login itself is
    // skipped and only its follow-ups remain.
    std::vector<std::string> tagsFrom(size_t first) const {
        const std::vector<std::string> all = t.tags();
        return std::vector<std::string>(all.begin() + static_cast<long>(first), all.end());
    }
};

}  // namespace

TEST(AccountMessages, LoginProgressTutorialAndBalances) {
    struct Case {
        int stage, best, difficulty, tutorial;
    };
    // Each thousand is a difficulty and 120 its last stage, so 120 rolls over to 1000 with
    // difficulty 1, and 1120 to 2000 with difficulty 2. 2120 has nothing after it and stays. With
    // nothing cleared the tutorial is at step 1, and after stage 1 at step 3.
    const Case cases[] = {
        {120, 1000, 1, 0}, {2120, 2120, 2, 0}, {0, 0, 0, 1}, {1, 1, 0, 3}, {1120, 2000, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        AccountFixture a;
        GameDataMgr* gd = GameDataMgr::getInstance();
        a.answer("login", R"({"returncode":1,"accountid":9,"stagedata":)" + std::to_string(c.stage) +
                              R"(,"item":[{"id":14,"count":7},{"id":7,"count":7},{"id":1,"count":300}]})");
        EXPECT_EQ(gd->m_nBestStage, c.best);
        EXPECT_EQ(gd->m_nDifficulty, c.difficulty);
        EXPECT_EQ(gd->m_nOpenDifficulty, c.difficulty);
        EXPECT_EQ(gd->m_nTutorialStep, c.tutorial);
        // The item ids pick the balance: 14 is read back as soul stone 3, 7 as stage item 7, and 1
        // as gold.
        EXPECT_EQ(gd->getSoulStone(3), 7);
        EXPECT_EQ(gd->getStageItemCount(7), 7);
        EXPECT_EQ(gd->m_nGold, 300);
        EXPECT_EQ(a.f.http->m_nAccountID, 9u);
    }
}

TEST(AccountMessages, LoginSendsItsFollowUpsInOrderEvenWithoutItsArrays) {
    AccountFixture a;
    a.answer("login",
             R"({"returncode":1,"inventorydata":7,"item":"x","stage":{},"barcode":[1,{"pin":"../x"}]})");
    // Arrays of the wrong type (a number, a string, an object) must not stop the login halfway.
    // The vectors are compared whole, so a missing, extra or reordered follow-up fails too.
    EXPECT_EQ(a.tagsFrom(1),
              (std::vector<std::string>{"gettime", "totalrank", "questlist", "updateitem", "booklist"}));
    // A pin that is not a plain file name gives no picture name.
    ASSERT_EQ(GameDataMgr::getInstance()->getGiftCardBarcodeSize(), 2);
    // Both barcode entries are counted, even the first, which is a bare number. Index 1 is the one
    // whose pin climbs out of its directory.
    EXPECT_EQ(GameDataMgr::getInstance()->getGiftCardBarcodeInfo(1).strImage, "");
    EXPECT_EQ(GameDataMgr::getInstance()->getCreatureDataInventorySize(), 0);
}

TEST(AccountMessages, GetTimeCountsDownToMidnight) {
    struct Case {
        const char* time;
        int left;
    };
    // The count is 86400 less the seconds of the day gone by: 12:30:15 leaves 86400 - 43200 - 1800
    // - 15 = 41385. A reply without a time of day counts as midnight and gives the whole day.
    const Case cases[] = {{"2026-01-01 23:59:59", 1},
                          {"2026-01-01 00:00:00", 86400},
                          {"2026-01-01", 86400},
                          {"", 86400},
                          {"2026-01-01 12:30:15", 86400 - 12 * 3600 - 30 * 60 - 15}};
    AccountFixture a;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        a.answer("gettime", std::string(R"({"returncode":1,"time":")") + c.time + "\"}");
        EXPECT_EQ(GameDataMgr::getInstance()->m_nServerTimeCount, c.left);
    }
}

TEST(AccountMessages, LoginFailuresEndOnlyAfterOkAndClearTheSavedLoginForMinusOneAndTwo) {
    struct Case {
        int code;
        bool cleared;
    };
    // -1 and -2 drop the saved login, while -7 also ends the app but keeps it for the next start.
    for (const Case& c : {Case{-1, true}, Case{-2, true}, Case{-7, false}}) {
        SCOPED_TRACE(c.code);
        AccountFixture a;
        // A saved login must exist beforehand, otherwise the read at the end would fail for every
        // code and prove nothing.
        ASSERT_TRUE(platform::writeSavedLogin("u1", "p1", 1));
        a.answer("login", R"({"returncode":)" + std::to_string(c.code) + "}");
        EXPECT_TRUE(a.f.popupShows("Login failed (" + std::to_string(c.code) + ")"));
        // The popup alone must not end the app; only its OK does, so the player gets to read the
        // code.
        EXPECT_EQ(a.f.ended, 0);
        a.f.popup()->getOkItem()->activate();
        EXPECT_EQ(a.f.ended, 1);
        platform::SavedLogin s;
        EXPECT_EQ(platform::readSavedLogin(s), !c.cleared);
        EXPECT_EQ(a.t.size(), 1u);  // no follow-ups
    }
}

TEST(AccountMessages, AConfirmedRestoreLogsInAgainWithTheSavedLogin) {
    AccountFixture a;
    ASSERT_TRUE(platform::writeSavedLogin("u1", "p1", 1));
    LoadingLayer* boot = LoadingLayer::create();
    ASSERT_NE(boot, nullptr);
    // The boot layer has to be on the screen, as both popups of this flow are looked up under it.
    a.f.screen->addChild(boot);
    a.answer("login", R"({"returncode":2,"accountid":55})");
    CustomPopup* ask = a.f.popup(boot);
    ASSERT_NE(ask, nullptr);
    ask->getOkItem()->activate();
    ASSERT_EQ(a.t.tagAt(a.t.size() - 1), "redoaccount");
    // The id comes from the login reply, 55, and not from the saved login. Bodies are compared as
    // text, so the indentation counts.
    EXPECT_EQ(a.t.plainBodyAt(a.t.size() - 1), "{\n    \"accountid\": 55\n}");
    a.t.reply(a.t.size() - 1, R"({"returncode":1})");
    CustomPopup* done = a.f.popup(boot);
    ASSERT_NE(done, nullptr);
    done->getOkItem()->activate();
    // The size is unsigned, so size() - 2 would wrap around with fewer than two requests.
    ASSERT_GE(a.t.size(), 2u);
    EXPECT_EQ(a.t.tagAt(a.t.size() - 2), "gettime");
    EXPECT_EQ(a.t.tagAt(a.t.size() - 1), "login");
    // The second login is built from the stored u1 and p1, which is why they were written before
    // the first reply.
    EXPECT_EQ(a.t.plainBodyAt(a.t.size() - 1),
              "{\n    \"userid\": \"u1\",\n    \"password\": \"p1\",\n    \"version\": 1,\n    "
              "\"kafriends\": []\n}");
}

TEST(AccountMessages, UnknownCheckVersionCodeTellsThePlayerAndOkAsksAgain) {
    AccountFixture a;
    a.answer("checkversion", R"({"returncode":-9})");
    EXPECT_FALSE(a.f.http->getIsSuccess());
    EXPECT_TRUE(a.f.popupShows("Login failed (-9)"));
    a.f.popup()->getOkItem()->activate();
    // Unlike a failed login, OK here keeps the app running and repeats the request.
    EXPECT_EQ(a.f.ended, 0);
    // Exactly one repeat: the first request has index 0, the new one index 1, which the next
    // checks read.
    ASSERT_EQ(a.t.size(), 2u);
    EXPECT_EQ(a.t.tagAt(1), "checkversion");
    EXPECT_EQ(a.t.plainBodyAt(1), "{\n    \"version\": 1\n}");
}

TEST(AccountMessages, ThePackageIndexIsReadOnlyWhenItIsAnInteger) {
    struct Case {
        const char* value;
        int index;
    };
    // The index is the reply's value plus one, so 3 gives 4. Anything but an integer counts as 0
    // and gives 1; 2.9 is not cut to 2, which would give 3.
    const Case cases[] = {{"3", 4}, {"0", 1}, {"2.9", 1}, {"\"3\"", 1}, {"null", 1}, {"[3]", 1}};
    AccountFixture a;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The fixture is shared by all cases, so -5 marks the index first. A reply that left it
        // alone would show as -5 and not pass on the previous case's 1.
        GameDataMgr::getInstance()->setPackageShopIndex(-5);
        a.answer("login", std::string(R"({"returncode":1,"today":"20261227","packageidx":)") + c.value + "}");
        EXPECT_EQ(GameDataMgr::getInstance()->getPackageShopIndex(), c.index);
    }
}
