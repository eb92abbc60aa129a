// Number labels drawn from a character grid picture.

#include <gtest/gtest.h>

#include <string>

#include "engine/LabelAtlas.h"
#include "engine/Texture2D.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

// The cells are 16 x 23, so the six characters of "+1,000" give 6 x 16 = 96 wide. One label serves
// the whole table, so setString has to recompute the size; the empty text drops the width to 0 but
// keeps the height of 23.
TEST(LabelAtlas, ContentSizeIsCharactersTimesTheItemSize) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "fonts/gold.png\timage\t256x23\n"));
    struct Case {
        const char* text;
        Size size;
    } cases[] = {{"0", Size(16, 23)}, {"", Size(0, 23)}, {"12345", Size(80, 23)}, {"+1,000", Size(96, 23)}};
    LabelAtlas* label = LabelAtlas::create("0", "fonts/gold.png", 16, 23, '+');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    for (const Case& c : cases) {
        label->setString(c.text);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getDisplayText(), c.text);
    }
    EXPECT_STREQ(label->getTypeName(), "LabelAtlas");
}

// A byte's cell number is its distance from the start character; dividing by the row length gives
// the row, and the remainder the column. '9' is 9 cells after '0', so its x is 9 x 16 = 144 in row
// 0.
TEST(LabelAtlas, EachByteShowsItsCellFromTheStartCharacter) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    // digits.png is 160 x 48: ten cells of 16 x 24 a row, two rows.
    LabelAtlas* label = LabelAtlas::create("09:*", "anims/digits.png", 16, 24, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture()->getContentSize(), Size(160, 48));
    EXPECT_EQ(label->getItemsPerRow(), 10u);
    Rect cell;
    ASSERT_TRUE(label->cellForIndex(0, &cell));
    EXPECT_EQ(cell, Rect(0, 0, 16, 24));
    ASSERT_TRUE(label->cellForIndex(1, &cell));
    EXPECT_EQ(cell, Rect(144, 0, 16, 24));
    ASSERT_TRUE(label->cellForIndex(2, &cell));  // ':' is the eleventh cell: second row
    EXPECT_EQ(cell, Rect(0, 24, 16, 24));
    EXPECT_FALSE(label->cellForIndex(3, &cell));  // '*' comes before '0'
    EXPECT_FALSE(label->cellForIndex(4, &cell));  // past the text
    // 160 / 16 columns by 48 / 24 rows make 20 cells, numbered 0 to 19, so 'Z' - '0' = 42 has no
    // cell although index 0 is inside the text.
    label->setString("Z");                        // cell 42: past the grid
    EXPECT_FALSE(label->cellForIndex(0, &cell));
}

TEST(LabelAtlas, NullWithoutAPictureOrItemSize) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeAsset(h, "fonts/broken.png", "\x89PNG\r\n\x1a\n garbage"));
    ASSERT_TRUE(vqtest::writeManifest(h, "fonts/ok.png\timage\t100x20\n"));
    EXPECT_EQ(LabelAtlas::create("1", "fonts/missing.png", 10, 20, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "fonts/broken.png", 10, 20, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "fonts/ok.png", 0, 20, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "fonts/ok.png", 10, 0, '0'), nullptr);
    // The same picture with both item sizes positive: this success shows that the two nulls above
    // come from the zero width and the zero height, not from ok.png.
    EXPECT_NE(LabelAtlas::create("1", "fonts/ok.png", 10, 20, '0'), nullptr);
}
