// Label sizes from the deterministic text metric: half a font size per ASCII code point, a whole one
// for others, 1.2 font sizes a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

TEST(LabelTTF, ContentSizesFollowTheMetric) {
    struct Case {
        const char* name;
        std::string text;
        float fontSize;
        // A zero width means no wrapping, and a zero height lets the number of lines set the
        // height. A non-zero value is reported as it stands: "Hello World" at width 100 gives 100
        // though its widest line is 50, and a height of 30 stays 30 with 48 of text.
        Size dimensions;
        Size expected;
        std::vector<std::string> lines;
    };
    // In the wrapped rows a space at a break is dropped, an ASCII word stays whole unless it is
    // longer than the line, and Hangul may part between syllables. At size 10 and width 25, 体力
    // takes 20 and an H would still fit, but HP moves down together. A trailing newline opens an
    // empty last line, hence 3 x 12 = 36.
    const std::vector<Case> cases = {
        {"ascii", "Hello", 20, Size(), Size(50, 24), {"Hello"}},
        {"empty", "", 20, Size(), Size(0, 0), {}},
        {"korean", "안녕하세요", 20, Size(), Size(100, 24), {"안녕하세요"}},
        {"japanese", "こんにちは。", 10, Size(), Size(60, 12), {"こんにちは。"}},
        {"mixed", "HP 100 체력", 10, Size(), Size(55, 12), {"HP 100 체력"}},
        {"four-byte code point", "a\xF0\x9F\x98\x80", 10, Size(), Size(15, 12), {"a\xF0\x9F\x98\x80"}},
        {"explicit breaks", "ab\ncdef\n", 10, Size(), Size(20, 36), {"ab", "cdef", ""}},
        {"word wrap", "Hello World", 20, Size(100, 0), Size(100, 48), {"Hello", "World"}},
        {"wrap keeps words that fit", "a b c d", 10, Size(20, 0), Size(20, 24), {"a b", "c d"}},
        {"long word is cut", "abcdefghij", 10, Size(20, 0), Size(20, 36), {"abcd", "efgh", "ij"}},
        {"korean wraps anywhere", "가나다라마", 20, Size(50, 0), Size(50, 72), {"가나", "다라", "마"}},
        {"korean with spaces", "안녕 하세요", 10, Size(30, 0), Size(30, 24), {"안녕", "하세요"}},
        {"ascii after wide", "体力HP", 10, Size(25, 0), Size(25, 24), {"体力", "HP"}},
        {"wrap and breaks", "one two\nthree", 10, Size(25, 0), Size(25, 36), {"one", "two", "three"}},
        {"exact dimensions", "Hello World", 20, Size(100, 30), Size(100, 30), {"Hello", "World"}},
        {"height only", "Hi", 10, Size(0, 50), Size(10, 50), {"Hi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* label = LabelTTF::create(c.text, "Arial", c.fontSize, c.dimensions, kTextAlignmentLeft);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.expected.width);
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.expected.height);
        EXPECT_EQ(label->getLines(), c.lines);
        EXPECT_EQ(LabelTTF::measure(c.text, c.fontSize, c.dimensions), label->getContentSize());
    }
}

// The label metric and the edit box read text through one decoder: each maximal invalid subpart is
// one U+FFFD, measured as a non-ASCII code point.
TEST(LabelTTF, InvalidUtf8ReadsAsOneReplacementPerSubpartInLabelsAndEditBoxes) {
    struct Case {
        const char* name;
        std::string text;
        size_t codePoints;
        float units;  // in ASCII advances; a wide code point is two
    };
    // A subpart ends where the next byte can't continue a valid sequence. E1 84 is a good start
    // cut short, so it is one code point and the z after it keeps its own: 2 code points, 2 + 1 =
    // 3 units. E0 can't be followed by 80, so E0 80 AF falls into three single bytes, 6 units.
    const std::vector<Case> cases = {
        {"stray bytes", "\xFF\xFE", 2, 4},
        {"cut sequence", "\xE1\x84", 1, 2},
        {"cut sequence before ascii", "\xE1\x84z", 2, 3},
        {"cut four-byte sequence before ascii", "\xF0\x9F\x98z", 2, 3},
        {"overlong slash", "\xC0\xAF", 2, 4},
        {"overlong three-byte form", "\xE0\x80\xAF", 3, 6},
        {"surrogate", "a\xED\xA0\x80", 4, 7},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 8},
        {"lead that never starts a sequence", "\xF5\x80", 2, 4},
        {"lone continuation then hangul", "\x80\xEA\xB0\x80", 2, 4},
        {"valid four-byte", "\xF0\x9F\x98\x80", 1, 2},
        {"highest code point", "\xF4\x8F\xBF\xBF", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditBox::codePointCount(c.text), c.codePoints);
        // Taking the full count returns the original bytes: the replacement matters for counting
        // and measuring and isn't written into the text.
        EXPECT_EQ(EditBox::firstCodePoints(c.text, c.codePoints), c.text);
        // Dropping one code point must cut on a subpart boundary, or the rest would count
        // differently. No row has a count of zero, so the unsigned subtraction can't wrap.
        EXPECT_EQ(EditBox::codePointCount(EditBox::firstCodePoints(c.text, c.codePoints - 1)),
                  c.codePoints - 1);
        EXPECT_FLOAT_EQ(LabelTTF::measureWidth(c.text, 10), c.units * 5);
        // Wrapping a broken string at a tiny width must neither crash nor lose bytes.
        std::string joined;
        // A width of 1 is below the 5 of even an ASCII character, so a line has to accept one code
        // point regardless, or the layout couldn't advance. The texts hold no spaces or newlines
        // that a break could drop, so the joined lines must equal the input.
        for (const std::string& l : LabelTTF::layoutLines(c.text, 10, 1)) joined += l;
        EXPECT_EQ(joined, c.text);
    }
}

TEST(LabelTTF, KeepsItsSettingsAndResizesWithItsString) {
    EngineHarness h;
    LabelTTF* label = LabelTTF::create("Gold", "NanumGothic", 24, Size(), kTextAlignmentRight,
                                       kVerticalTextAlignmentBottom);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getTypeName(), "LabelTTF");
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(label->getFontName(), "NanumGothic");
    EXPECT_FLOAT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getHorizontalAlignment(), kTextAlignmentRight);
    EXPECT_EQ(label->getVerticalAlignment(), kVerticalTextAlignmentBottom);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 48);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 28.8f);
    label->setColor(Color3B::YELLOW);
    EXPECT_EQ(label->getColor(), Color3B::YELLOW);

    h.runLayer(label);
    label->setString("Gold 1,250");
    EXPECT_EQ(label->getString(), "Gold 1,250");
    EXPECT_EQ(label->getDisplayText(), "Gold 1,250");
    // Ten characters of 12 each; the height stays at one line, 1.2 x 24 = 28.8.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 120);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 28.8f);
    EXPECT_EQ(h.firstByText("Gold 1,250"), label);

    label->setFontSize(10);
    EXPECT_EQ(label->getContentSize(), Size(50, 12));
    // At size 10 the text needs 50, so a width of 30 breaks it at the space into lines of 20 and
    // 25. The reported width is the 30 asked for, and two lines of 12 make 24.
    label->setDimensions(Size(30, 0));
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"Gold", "1,250"}));
    EXPECT_EQ(label->getContentSize(), Size(30, 24));

    LabelTTF* blank = LabelTTF::create();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getContentSize(), Size(0, 0));
    // A negative font size measures as nothing rather than as a negative width, and create still
    // returns a label, which is dereferenced here.
    EXPECT_EQ(LabelTTF::create("x", "Arial", -5)->getContentSize(), Size(0, 0));
}
