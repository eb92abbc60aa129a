/*
 * Drives an EditBox with simulated touches and keyboard input and checks its text, its label and
 * the calls its delegate receives. The fixture puts the box inside an Entry layer that is also its
 * delegate; Entry logs each call as a string, so a test can compare order and number. Edits made
 * through openKeyboard, typeText and deleteBackward are reported to the delegate, while setText
 * and setMaxLength change the text silently. Entry empties the box when an edit ends, so a test
 * that wants the typed text has to read it before the keyboard closes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Behaves like the code-entry popup: clears its label on begin, keeps the typed text, empties the
// box's own text on end and reads what it kept on return.
class Entry : public Layer, public EditBoxDelegate {
public:
    static Entry* create() {
        auto* e = new Entry();
        e->init();
        e->autorelease();
        return e;
    }
    std::vector<std::string> calls;
    std::string kept;
    std::string onReturn;
    bool removeOnReturn = false;

    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed " + text);
        kept = text;
    }
    void editBoxEditingDidEnd(EditBox* box) override {
        calls.push_back("ended");
        // Text set from code sends no changed call, so `kept` still holds the typed text when the
        // return call comes.
        box->setText("");
    }
    void editBoxReturn(EditBox* box) override {
        calls.push_back("return");
        onReturn = kept;
        // Runs while the box is still inside pressReturn, so the box may lose its parent in the
        // middle of its own call.
        if (removeOnReturn) box->removeFromParent();
    }
};

// A swallowing handler behind the box.
class Behind : public Layer {
public:
    static Behind* create() {
        auto* b = new Behind();
        b->init();
        b->setTouchEnabled(true);
        b->autorelease();
        return b;
    }
    int began = 0;
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, 0, true);
    }
    bool ccTouchBegan(Touch*, Event*) override {
        // Claims whatever touch arrives, so the count stays 0 exactly when something ahead of this
        // layer swallowed the touch.
        ++began;
        return true;
    }
};

// A 450 x 80 box centred at (360, 640): it spans (135, 600)..(585, 680).
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture exists only as a manifest row here, and the row has to be written before the
        // sprite asks for the name.
        FileUtils::getInstance()->writeStringToFile(h.tempDir() + "/assets/manifest.tsv",
                                                    "Images/name_input2.png\timage\t60x40\n");
        entry = Entry::create();
        box = EditBox::create(Size(450, 80), Scale9Sprite::create("Images/name_input2.png"));
        box->setPosition(360, 640);
        box->setDelegate(entry);
        entry->addChild(box);
        h.runLayer(entry);
    }

    EngineHarness h;
    // Neither pointer is owned by the fixture: the entry is autoreleased and run by the harness,
    // and the box is a child of the entry.
    Entry* entry = nullptr;
    EditBox* box = nullptr;
};

}  // namespace

TEST_F(EditBoxTest, MaxLengthCountsCodePoints) {
    struct Case {
        const char* name;
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
        size_t changes;
    };
    const Case cases[] = {
        {"Korean cut at the limit", 5, {"안녕하세요반가워요"}, "안녕하세요", 1},
        {"Japanese cut at the limit", 4, {"こんにちは"}, "こんにち", 1},
        {"mixed widths", 3, {"a한b글c"}, "a한b", 1},
        {"four-byte code points", 2, {"😀😁😂"}, "😀😁", 1},
        {"typed piece by piece, refused once full", 2, {"안", "녕", "하", "세"}, "안녕", 2},
        {"no limit", 0, {"가나다라마바사아자차카타파하"}, "가나다라마바사아자차카타파하", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is emptied and the log cleared before the keyboard opens, so the count below
        // holds just this case's calls.
        box->setText("");
        box->setMaxLength(c.maxLength);
        entry->calls.clear();
        box->openKeyboard();
        // A piece refused because the box is full still returns true; it only sends no changed
        // call. With limit 2 the four typed pieces give two changes, so three calls with began.
        for (const std::string& piece : c.typed) EXPECT_TRUE(box->typeText(piece));
        EXPECT_EQ(box->getText(), c.expected);
        EXPECT_EQ(entry->calls.size(), 1 + c.changes);  // began + the pieces that changed the text
        box->closeKeyboard();
    }
}

TEST_F(EditBoxTest, LengthLimitAlsoCutsTextSetFromCodeAndTheCurrentText) {
    box->setMaxLength(25);
    // 14 + 12 = 26 syllables, one more than the limit of 25, so setText has to drop exactly the
    // last one.
    const std::string thirty = "가나다라마바사아자차카타파하가나다라마바사아자차카타";
    ASSERT_EQ(EditBox::codePointCount(thirty), 26u);
    box->setText(thirty);
    EXPECT_EQ(EditBox::codePointCount(box->getText()), 25u);
    // A Hangul syllable takes three bytes in UTF-8, so 25 whole ones are 75 bytes.
    EXPECT_EQ(box->getText().size(), 75u);  // never a broken sequence
    // Lowering the limit shortens the text already in the box, with no new setText.
    box->setMaxLength(3);
    EXPECT_EQ(box->getText(), "가나다");
    EXPECT_TRUE(entry->calls.empty());  // code changes tell nobody
}

TEST_F(EditBoxTest, BrokenUtf8CountsOnePerInvalidSubpartAndIsNeverSplitFurther) {
    // The pieces are joined at run time because a hex escape takes every hex digit after it:
    // written in one literal, \x82 and the b would be read as a single escape.
    const std::string broken = std::string("a\xE2\x82") + "b" + "\xFF" + "한";
    EXPECT_EQ(EditBox::codePointCount(broken), 5u);  // a, E2 82 (cut short), b, FF, 한
    EXPECT_EQ(EditBox::firstCodePoints(broken, 2), "a\xE2\x82");
    EXPECT_EQ(EditBox::firstCodePoints(broken, 4), std::string("a\xE2\x82") + "b\xFF");
    EXPECT_EQ(EditBox::firstCodePoints("한글", 1), "한");
    box->setMaxLength(2);
    box->setText(broken);
    EXPECT_EQ(box->getText(), "a\xE2\x82");
    // 0 lifts the limit; it has to come before setText, or the text would be cut to two units
    // again.
    box->setMaxLength(0);
    box->setText(broken);
    box->openKeyboard();
    // Three deletions take the Hangul syllable, the FF byte and the b. The fourth takes E2 82 as
    // one unit, the same grouping that codePointCount uses.
    EXPECT_TRUE(box->deleteBackward());
    EXPECT_TRUE(box->deleteBackward());
    EXPECT_TRUE(box->deleteBackward());
    EXPECT_EQ(box->getText(), "a\xE2\x82");
    EXPECT_TRUE(box->deleteBackward());
    EXPECT_EQ(box->getText(), "a");
}

TEST_F(EditBoxTest, DoneEndsThenReturnsAfterBeganAndChanged) {
    // Opens the keyboard by a tap on the centre of the box, where most other tests call
    // openKeyboard directly.
    h.tap(Point(360, 640));
    ASSERT_TRUE(box->isKeyboardOpen());
    box->typeText("AB12");
    box->typeText("x");
    // The return key closes the keyboard by itself, and the delegate hears ended before return.
    EXPECT_TRUE(box->pressReturn());
    EXPECT_FALSE(box->isKeyboardOpen());
    EXPECT_EQ(entry->calls,
              (std::vector<std::string>{"began", "changed AB12", "changed AB12x", "ended", "return"}));
    EXPECT_EQ(entry->onReturn, "AB12x");
    EXPECT_EQ(box->getText(), "");  // emptied by the delegate on end

    // Dismissed without the return key: ended only. Closed: typing goes nowhere.
    entry->calls.clear();
    box->openKeyboard();
    box->closeKeyboard();
    EXPECT_FALSE(box->typeText("zz"));
    EXPECT_FALSE(box->pressReturn());
    EXPECT_EQ(entry->calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(EditBoxTest, BackspaceRemovesOneCodePoint) {
    box->openKeyboard();
    // Five bytes but three code points: one backspace has to take all three bytes of the last one.
    box->typeText("ab한");
    EXPECT_TRUE(box->deleteBackward());
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_EQ(entry->calls.back(), "changed ab");
}

TEST_F(EditBoxTest, LabelShowsPlaceholderTextOrDots) {
    box->setPlaceHolder("Enter Code");
    // Different colours for placeholder and text let the test see which of the two the label is
    // showing.
    box->setPlaceholderFontColor(Color3B::WHITE);
    box->setFontColor(Color3B::YELLOW);
    struct Case {
        EditBoxInputFlag flag;
        std::string text;
        std::string shown;
        Color3B colour;
    };
    // A password shows one dot, the bytes E2 97 8F, for each code point: the five bytes of the
    // third row give three dots. An empty password box still shows its placeholder in clear.
    const Case cases[] = {
        {kEditBoxInputFlagSensitive, "", "Enter Code", Color3B::WHITE},
        {kEditBoxInputFlagSensitive, "abc", "abc", Color3B::YELLOW},
        {kEditBoxInputFlagPassword, "ab한", "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F", Color3B::YELLOW},
        {kEditBoxInputFlagPassword, "", "Enter Code", Color3B::WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box->setInputFlag(c.flag);
        box->setText(c.text);
        EXPECT_EQ(box->getLabel()->getString(), c.shown);
        EXPECT_EQ(box->getLabel()->getColor(), c.colour);
    }
    EXPECT_EQ(box->getTypeName(), std::string("EditBox"));
    EXPECT_FALSE(h.byType("EditBox").empty());
}

TEST_F(EditBoxTest, InputModesFilterWhatTheKeyboardTypes) {
    struct Case {
        EditBoxInputMode mode;
        std::string typed;
        std::string expected;
    };
    // The filter drops single characters and keeps the rest of the piece: numeric mode turns
    // 12a한3.4 into 1234 by removing the letter, the syllable and the point. Line breaks go in
    // single-line mode and stay in the any mode.
    const Case cases[] = {
        {kEditBoxInputModeNumeric, "12a한3.4", "1234"},
        {kEditBoxInputModeDecimal, "1.5x", "1.5"},
        {kEditBoxInputModeSingleLine, "ab\ncd\r", "abcd"},
        {kEditBoxInputModeAny, "ab\ncd", "ab\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setText("");
        box->setInputMode(c.mode);
        box->openKeyboard();
        box->typeText(c.typed);
        EXPECT_EQ(box->getText(), c.expected);
        box->closeKeyboard();
    }
}

TEST_F(EditBoxTest, ATapOnTheBoxOpensTheKeyboardAndIsSwallowed) {
    Behind* behind = Behind::create();
    entry->addChild(behind);
    struct Case {
        const char* name;
        Point down;
        Point up;
        bool visible;
        bool enabled;
        bool opens;
    };
    // The box starts at x = 135 and y = 600, so (200, 610) lies just inside its lower edge, (200,
    // 500) below it and (100, 640) to its left.
    const Case cases[] = {
        {"tap on the box", Point(200, 610), Point(200, 610), true, true, true},
        {"released off the box", Point(200, 610), Point(200, 500), true, true, false},
        {"tap beside the box", Point(100, 640), Point(100, 640), true, true, false},
        {"hidden", Point(360, 640), Point(360, 640), false, true, false},
        {"disabled", Point(360, 640), Point(360, 640), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setVisible(c.visible);
        box->setEnabled(c.enabled);
        behind->began = 0;
        entry->calls.clear();
        h.touchDown(c.down);
        h.touchMove(c.up);
        h.touchUp(c.up);
        EXPECT_EQ(box->isKeyboardOpen(), c.opens);
        // The claim is settled when the finger goes down, so a touch released off the box is still
        // kept from the layer behind although it opens nothing. Among the visible and enabled
        // rows, (200, 610) is the one start point inside the box.
        const bool claimed = c.visible && c.enabled && c.down == Point(200, 610);
        EXPECT_EQ(behind->began, claimed ? 0 : 1);
        // Also called when nothing was opened, so that no case starts with the keyboard of the one
        // before.
        box->closeKeyboard();
        box->setVisible(true);
        box->setEnabled(true);
    }
}

TEST_F(EditBoxTest, DisablingWhileEditingEndsTheEdit) {
    box->openKeyboard();
    // Ends the edit as a dismissal does: the delegate hears ended but no return.
    box->setEnabled(false);
    EXPECT_FALSE(box->isKeyboardOpen());
    // A disabled box ignores the request, which is why the log below holds a single began.
    box->openKeyboard();
    EXPECT_FALSE(box->isKeyboardOpen());
    EXPECT_EQ(entry->calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(EditBoxTest, DelegateMayRemoveTheBoxOnReturn) {
    entry->removeOnReturn = true;
    box->openKeyboard();
    box->typeText("code");
    // The delegate takes the box off the tree during this call, so the test does not use `box`
    // after it.
    box->pressReturn();
    EXPECT_EQ(entry->getChildrenCount(), 0u);
    // Runs frames after the removal, so that anything still pointing at the box would be used
    // here.
    h.frames(2);
    EXPECT_EQ(entry->onReturn, "code");
}

TEST_F(EditBoxTest, BackgroundFillsTheBoxAndAMissingPictureStillGivesABox) {
    ASSERT_NE(box->getBackground(), nullptr);
    EXPECT_EQ(box->getBackground()->getContentSize(), Size(450, 80));
    EditBox* bare = EditBox::create(Size(100, 40), Scale9Sprite::create("Images/not_there.png"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getBackground(), nullptr);
    // This box has no parent, no delegate and no background, and must still take typing.
    bare->openKeyboard();
    EXPECT_TRUE(bare->typeText("ok"));
    EXPECT_EQ(bare->getText(), "ok");
}
