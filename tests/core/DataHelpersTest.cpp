// The common data helpers: tiles and points, angles, dates, localised paths, payloads, grades.

#include <gtest/gtest.h>

#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Application.h"
#include "support/EngineHarness.h"
#include "support/Vectors.h"

TEST(DataHelpers, TilesAndPoints) {
    const engine::Point p = Common::convertTileToPoint(3, 2);
    EXPECT_FLOAT_EQ(p.x, 3 * 4.117647f);
    EXPECT_FLOAT_EQ(p.y, 2 * 3.5294116f);
    // The casts cut (12.35, 7.06) down to (12, 7), which is 2.91 by 1.98 tiles. Plain truncation
    // would give tile (2, 1), so the conversion has to round to get back to (3, 2).
    const engine::Point back = Common::convertPointToTile(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_EQ(back, engine::Point(3, 2));
    // Quotients of 2.5 and 2.51 tiles (x in points = quotient * width, truncated to an int).
    struct Case {
        int x, y;
        float tx, ty;
    } cases[] = {
        {0, 0, 0, 0},      {10, 0, 2, 0},  // 2.43 tiles
        {11, 0, 3, 0},                     // 2.67 tiles
        {0, 9, 0, 3},                      // 2.55 tiles
        {-11, -9, -2, -2},                 // negative values truncate toward zero
    };
    // The results match adding 0.5 and then cutting off the fraction: 2.67 becomes 3.17 and gives
    // 3, while -2.67 becomes -2.17 and gives -2, not -3.
    for (const Case& c : cases)
        EXPECT_EQ(Common::convertPointToTile(c.x, c.y), engine::Point(c.tx, c.ty)) << c.x;
    EXPECT_EQ(Common::convertPointToTile(0, 0), engine::Point(0, 0));
}

TEST(DataHelpers, Angles) {
    const engine::Point o(0, 0);
    // Two equal points have no direction; the result is defined as 0.
    EXPECT_FLOAT_EQ(Common::GetAngleByTwoPoint(o, o), 0.f);
    EXPECT_FLOAT_EQ(Common::GetAngleByTwoPoint(o, {1, 0}), 0.f);
    EXPECT_FLOAT_EQ(Common::GetAngleByTwoPoint(o, {0, 1}), 90.f);
    EXPECT_FLOAT_EQ(Common::GetAngleByTwoPoint(o, {-1, 0}), 180.f);
    // Angles below the x axis come back negative, so this is -90 and not 270.
    EXPECT_FLOAT_EQ(Common::GetAngleByTwoPoint(o, {0, -1}), -90.f);
    EXPECT_FLOAT_EQ(Common::GetAngleByTwoPoint({5, 5}, {6, 6}), 45.f);
}

TEST(DataHelpers, Dates) {
    struct Case {
        // Dates are decimal yyyymmdd numbers. The rows cross month and year ends and test the leap
        // rule: 2024 and 2000 have a 29 February, while 2023 and 2100 do not.
        int date, days, expected;
    } cases[] = {
        {20261231, 1, 20270101},   {20260115, -15, 20251231}, {20260131, 1, 20260201},
        {20240301, -1, 20240229},  {20230301, -1, 20230228},  {20261227, 0, 20261227},
        {20261227, 365, 20271227}, {21000228, 1, 21000301},   {20000228, 1, 20000229},
        {20260100, 0, 20251231},  // day 0 is the day before the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(Common::calcDate(c.date, c.days), c.expected) << c.date << " " << c.days;
}

TEST(DataHelpers, LocalisedPathsAndCurrency) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    struct Case {
        // The path is split at its dots and the suffix goes after the first piece. "a.b.c" loses
        // its third piece even in Korean, and a path without any piece, such as "...", comes back
        // unchanged.
        const char* path;
        const char* japanese;
        const char* korean;
    } cases[] = {
        {"Images/lobby/title.png", "Images/lobby/title_jp.png", "Images/lobby/title.png"},
        {"Sound/bgm_01.ogg", "Sound/bgm_01_jp.ogg", "Sound/bgm_01.ogg"},
        {"a.b.c", "a_jp.b", "a.b"},  // only the first two pieces
        {"noext", "noext_jp", "noext"},
        {".hidden.png", "hidden_jp.png", "hidden.png"},  // leading dots are skipped
        {"", "", ""},
        {"...", "...", "..."},
    };
    // English is expected to use the same suffixed paths as Japanese; Korean alone gets the plain
    // ones. CashIcon below, in contrast, tells all three apart.
    for (int language : {engine::kLanguageJapanese, engine::kLanguageEnglish, engine::kLanguageKorean}) {
        game->m_nLanguage = language;
        for (const Case& c : cases)
            EXPECT_EQ(Common::GetPath(c.path), language == engine::kLanguageKorean ? c.korean : c.japanese)
                << c.path << " language " << language;
    }
    game->m_nLanguage = engine::kLanguageKorean;
    EXPECT_EQ(Common::CashIcon(), "Images/lobby_ui/shop/store_text_krw.png");
    game->m_nLanguage = engine::kLanguageJapanese;
    EXPECT_EQ(Common::CashIcon(), "Images/lobby_ui/shop/store_text_yen.png");
    game->m_nLanguage = engine::kLanguageEnglish;
    EXPECT_EQ(Common::CashIcon(), "Images/lobby_ui/shop/store_text_usd.png");
}

TEST(DataHelpers, PurchasePayloadMatchesTheVectors) {
    const auto rows = vqtest::readVectors("purchase_payload.tsv");
    // Without this check an empty vector list would skip the loop and the test would pass without
    // comparing anything.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        // Each row brings its own salt, which must be in place before the payload is built. The
        // override is global, so it is cleared after the loop to keep it from reaching other
        // tests.
        AppConfig::set(AppConfig::kPurchaseSalt, row[2]);
        EXPECT_EQ(Common::MakePurchasePayload(std::stoi(row[0]), std::stoll(row[1])), row[3]) << row[0];
    }
    AppConfig::clearOverrides();
    // The standard digest of "abc"; the text ends at a NUL.
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(Common::MakePayload("abc"), abc);
    // The explicit length puts all seven bytes into the string. Getting the digest of "abc" shows
    // that hashing stopped at the NUL.
    EXPECT_EQ(Common::MakePayload(std::string("abc\0def", 7)), abc);
    // Empty input still gives a full digest, 32 bytes written as 64 hex digits.
    EXPECT_EQ(Common::MakePayload("").size(), 64u);
}

TEST(DataHelpers, CardAndSpeedGrades) {
    // Both kinds reach their maximum at the same level, 30.
    for (eCARDGRADE kind : {eCARDGRADE_NORMAL, eCARDGRADE_KELVOR}) {
        EXPECT_FALSE(Common::IsMaxLevelCard(kind, 29));
        EXPECT_TRUE(Common::IsMaxLevelCard(kind, 30));
    }
    // Grades rise every 10 points from 60, and the lower edge belongs to the higher grade: 69.99
    // is still 1 and 70 is 2. Everything from 90 up stays at 4, and slow or negative speeds give
    // 0.
    struct Case {
        float speed;
        int grade;
    } cases[] = {{59.9f, 0}, {60, 1}, {69.99f, 1}, {70, 2}, {80, 3}, {89.9f, 3}, {90, 4}, {250, 4}, {-5, 0}};
    for (const Case& c : cases) EXPECT_EQ(Common::getAttackSpdGrade(c.speed), c.grade) << c.speed;
    EXPECT_EQ(Common::toUTF("x y"), "x y");
    EXPECT_FALSE(Common::checkSpecialLetters("!@#"));
}
