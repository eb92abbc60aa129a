// The modal popup as a player touches it: buttons, sliding between them, the code entry, stacking
// over the loading overlay and over another popup, a handler that tears down the screen, and the
// popup built from missing pictures or missing texts.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// A screen whose buttons count what ran.
class Screen : public Layer {
public:
    // The autorelease leaves no reference with the caller: the screen lives as long as the scene
    // holds it, which matters in the tests that remove it.
    static Screen* create() {
        auto* s = new Screen();
        s->init();
        s->autorelease();
        return s;
    }
    // The popup passes the pressed menu item as sender, so the cast to Node holds. The user data
    // is read at once because the item goes away with the popup.
    void onOk(Ref* sender) {
        ++ok;
        lastSender = sender;
        lastData = static_cast<Node*>(sender)->getUserData();
    }
    void onOk2(Ref* sender) {
        ++ok2;
        lastSender = sender;
    }
    void onCancel(Ref* sender) {
        ++cancel;
        lastSender = sender;
    }
    // Takes the whole screen (the popup's parent) off the scene.
    void onOkLeave(Ref* sender) {
        (void)sender;
        ++ok;
        removeFromParentAndCleanup(true);
    }
    int ok = 0, ok2 = 0, cancel = 0;
    // Not retained. After the popup has closed it may be compared, but not followed unless the
    // test holds its own reference.
    Ref* lastSender = nullptr;
    void* lastData = nullptr;
};

// A handler object that is not the popup's parent.
class Closer : public Ref {
public:
    void onOk(Ref* sender) {
        (void)sender;
        ++ran;
        // The pointer is not retained and is cleared after use, so a second call would not touch a
        // screen that has been freed.
        if (screen) screen->removeFromParentAndCleanup(true);
        screen = nullptr;
    }
    Node* screen = nullptr;
    int ran = 0;
};

struct PopupFixture {
    EngineHarness h;
    Screen* screen = nullptr;
    Scene* scene = nullptr;
    // Rows and pictures go in before any popup is built, since its captions, font, sounds and
    // textures come from them.
    explicit PopupFixture(const std::string& extraManifest = {}, bool manifest = true) {
        if (manifest) {
            EXPECT_TRUE(uikit::installManifest(h, extraManifest));
        }
        uikit::putCommonRows();
        screen = Screen::create();
        scene = h.runLayer(screen);
        // Empties the recorded audio calls, so that countCalls sees just what the test itself
        // causes.
        AudioEngine::getInstance()->clearCalls();
    }
    // Looks the popup up afresh by its tag on each call, so null means it has closed. With two
    // popups open, the shared tag cannot tell them apart.
    CustomPopup* popup() const {
        return dynamic_cast<CustomPopup*>(screen->getChildByTag(CustomPopup::kTag));
    }
    // Without a target the handlers run on the parent screen; a target is given when another
    // object has to receive them.
    void open(int type, SEL_MenuHandler ok, SEL_MenuHandler cancel = nullptr, void* data = nullptr,
              const std::string& text = "", Ref* target = nullptr) {
        CustomPopup::Create_Popup(screen, ok, cancel, data, type, "", text, "", target);
        h.step();
    }
};

Point centreOf(const Node* n) { return EngineHarness::worldCenter(n); }

}  // namespace

// The press starts on OK and ends on Cancel. The selection must follow the finger, and the button
// under the release alone decides which handler runs.
TEST(CustomPopup, SlidingFromOkToCancelRunsOnlyCancelThenCloses) {
    PopupFixture f;
    f.open(2, menu_selector(Screen::onOk), menu_selector(Screen::onCancel));
    CustomPopup* p = f.popup();
    ASSERT_NE(p, nullptr);
    MenuItem* ok = p->getOkItem();
    MenuItem* cancel = p->getCancelItem();
    ASSERT_TRUE(ok && cancel);
    // Button positions are relative to the centre of the box, so two buttons stand 130 to either
    // side of it.
    EXPECT_EQ(ok->getPosition(), Point(-130, -130));
    EXPECT_EQ(cancel->getPosition(), Point(130, -130));

    f.h.touchDown(centreOf(ok));
    EXPECT_TRUE(ok->isSelected());
    f.h.touchMove(centreOf(cancel));
    EXPECT_FALSE(ok->isSelected());
    EXPECT_TRUE(cancel->isSelected());
    RefGuard keep(cancel);  // read the sender after the popup has gone
    f.h.touchUp(centreOf(cancel));

    // Checked without running a frame: the handler, the sound and the removal all happen within
    // the release.
    EXPECT_EQ(f.screen->ok, 0);
    EXPECT_EQ(f.screen->cancel, 1);
    EXPECT_EQ(f.screen->lastSender, cancel);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_20.ogg"), 1);
    EXPECT_EQ(f.popup(), nullptr);
    f.h.step();
}

// Covers a press that slides off a button as well as taps that never touch one. Neither may close
// the popup, run a handler or play a sound.
TEST(CustomPopup, ReleasingOutsideTheButtonsKeepsItOpen) {
    PopupFixture f;
    f.open(2, menu_selector(Screen::onOk), menu_selector(Screen::onCancel));
    CustomPopup* p = f.popup();
    ASSERT_NE(p, nullptr);
    f.h.touchDown(centreOf(p->getOkItem()));
    f.h.touchMove(Point(30, 30));
    f.h.touchUp(Point(30, 30));
    f.h.tap(Point(360, 900));  // on the box, away from the buttons
    f.h.tap(Point(5, 5));      // off the box
    f.h.step();
    // Comparing with the first pointer shows that the same popup stayed, not that a new one took
    // its place.
    EXPECT_EQ(f.popup(), p);
    EXPECT_FALSE(p->getOkItem()->isSelected());
    EXPECT_EQ(f.screen->ok + f.screen->cancel, 0);
    // Without a path every effect counts, so no sound at all may have been played.
    EXPECT_EQ(uikit::countCalls("playEffect"), 0);
}

TEST(CustomPopup, OkPopupLayoutOnAnOffsetParent) {
    PopupFixture f;
    f.screen->setPosition(Point(100, 50));
    int data = 7;
    f.open(1, menu_selector(Screen::onOk), nullptr, &data, "Body text");
    CustomPopup* p = f.popup();
    ASSERT_NE(p, nullptr);
    // The high z-order draws the popup over the screen's other children, while the lowest touch
    // priority puts it first in line for touches. They are separate settings and both are needed.
    EXPECT_EQ(p->getZOrder(), INT_MAX - 2);
    EXPECT_EQ(p->getTouchPriority(), INT_MIN);
    // The dispatcher knows the popup by its delegate base, whose address can differ from p when a
    // class has several bases, hence the cast. Its entry must agree with the priority that the
    // popup reports.
    EXPECT_EQ(
        Director::getInstance()->getTouchDispatcher()->getPriority(static_cast<TargetedTouchDelegate*>(p)),
        INT_MIN);
    EXPECT_EQ(p->getCancelItem(), nullptr);
    MenuItem* ok = p->getOkItem();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getPosition(), Point(0, -130));
    // Compared by address: the caller's pointer is handed on as it is and reaches the handler
    // through the item's user data.
    EXPECT_EQ(ok->getUserData(), &data);
    // The box is centred on the screen although the parent is not at the origin.
    Node* container = ok->getParent();
    // The parent is shifted by 100, 50, so the popup has to take that out again: seen from the
    // screen node, the box stands at 260, 590.
    EXPECT_EQ(uikit::worldOf(container), Point(360, 640));
    auto* back = dynamic_cast<Sprite*>(container->getChildren().front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTexture()->getPath(), "Images/popup/popup_bg.png");
    LabelTTF* body = dynamic_cast<LabelTTF*>(f.h.firstByText("Body text"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getPosition(), Point(0, 35));
    EXPECT_EQ(body->getContentSize(), Size(650, 150));
    // The font name is itself a string row, number 1000 of putCommonRows, and the caption below is
    // row 1.
    EXPECT_EQ(body->getFontName(), "TestFont");
    EXPECT_EQ(body->getColor(), Color3B(239, 232, 199));
    LabelTTF* caption = dynamic_cast<LabelTTF*>(f.h.firstByText("OK"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getParent(), ok);
    EXPECT_EQ(caption->getPosition(), Point(110, 45));

    f.h.tapNode(ok);
    EXPECT_EQ(f.screen->ok, 1);
    EXPECT_EQ(f.screen->lastData, &data);
    EXPECT_EQ(f.popup(), nullptr);
}

TEST(CustomPopup, NoticeHasItsTitleAndLowerButton) {
    PopupFixture f;
    f.open(3, nullptr, nullptr, nullptr, "Long notice");
    CustomPopup* p = f.popup();
    ASSERT_NE(p, nullptr);
    // The single button sits at -200 instead of the -130 of type 1, and the text area further down
    // is 310 high instead of 150.
    EXPECT_EQ(p->getOkItem()->getPosition(), Point(0, -200));
    LabelTTF* title = dynamic_cast<LabelTTF*>(f.h.firstByText("Notice"));
    ASSERT_NE(title, nullptr);
    // The title is a child of the background picture, so its position counts from that picture and
    // not from the centre of the box.
    auto* back = dynamic_cast<Sprite*>(title->getParent());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTexture()->getPath(), "Images/popup/popup_notice.png");
    EXPECT_EQ(title->getPosition(), Point(340, 600));
    EXPECT_EQ(title->getColor(), Color3B(255, 255, 0));
    EXPECT_EQ(title->getZOrder(), 5);
    ASSERT_FALSE(title->getChildren().empty());
    EXPECT_STREQ(title->getChildren().front()->getTypeName(), "RenderTexture");
    // Below zero, so this child is drawn behind the title's own text.
    EXPECT_EQ(title->getChildren().front()->getZOrder(), -1);
    EXPECT_EQ(dynamic_cast<LabelTTF*>(f.h.firstByText("Long notice"))->getContentSize(), Size(650, 310));
    // An OK without a selector only closes.
    f.h.tapNode(p->getOkItem());
    EXPECT_EQ(f.popup(), nullptr);
}

TEST(CustomPopup, CodeEntryLimitsTheCodeAndDoneStoresIt) {
    PopupFixture f;
    // Cleared first, so a code left by an earlier test cannot pass for one stored here.
    GameDataMgr::getInstance()->m_strMoveCode.clear();
    f.open(4, menu_selector(Screen::onOk), nullptr, nullptr, "Enter your code");
    CustomPopup* p = f.popup();
    ASSERT_NE(p, nullptr);
    EditBox* box = p->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), Point(0, -10));
    EXPECT_EQ(box->getContentSize(), Size(450, 80));
    EXPECT_EQ(box->getMaxLength(), 25);
    EXPECT_EQ(box->getReturnType(), kKeyboardReturnTypeDone);
    EXPECT_NE(f.h.firstByText("Enter Code"), nullptr);
    // The text stands at 65 here, against 35 in the plain OK popup, with the entry box at -10
    // below it.
    EXPECT_EQ(dynamic_cast<LabelTTF*>(f.h.firstByText("Enter your code"))->getPosition(), Point(0, 65));

    f.h.tap(Point(60, 1200));  // anywhere but the buttons opens the keyboard
    ASSERT_TRUE(box->isKeyboardOpen());
    // The prompt gives way as soon as the keyboard opens, before anything is typed.
    EXPECT_EQ(f.h.firstByText("Enter Code"), nullptr);
    // A to Y is 25 letters, exactly the maximum length, so the next letter tests the limit itself.
    const std::string code25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    EXPECT_TRUE(box->typeText(code25));
    // The call still returns true for a refused letter, so the refusal shows only in the entered
    // text on the next line.
    EXPECT_TRUE(box->typeText("Z"));  // the 26th is refused
    EXPECT_EQ(p->getEnteredText(), code25);
    EXPECT_NE(f.h.firstByText(code25), nullptr);
    // The return key stores the code, and this is checked before OK is tapped, so OK cannot be
    // what stored it.
    EXPECT_TRUE(box->pressReturn());
    EXPECT_EQ(GameDataMgr::getInstance()->m_strMoveCode, code25);
    EXPECT_EQ(box->getText(), "");  // the box's own text is never kept

    f.h.tapNode(p->getOkItem());
    EXPECT_EQ(f.screen->ok, 1);
    EXPECT_EQ(f.popup(), nullptr);
}

TEST(CustomPopup, OpenedOverTheLoadingOverlayItStillTakesTouches) {
    PopupFixture f;
    // A screen button under the overlay.
    MenuItemImage* under =
        MenuItemImage::create("Images/popup/button_ok_001.png", "Images/popup/button_ok_001.png", f.screen,
                              menu_selector(Screen::onOk2));
    ASSERT_NE(under, nullptr);
    Menu* menu = Menu::createWithItem(under);
    under->setPosition(Point(0, 400));
    f.screen->addChild(menu);
    LoadingMgr::getInstance()->ShowLoading(0, nullptr);
    f.h.step();
    ASSERT_TRUE(LoadingMgr::getInstance()->IsShow());
    // Shows that the overlay really blocks the screen; without this, the popup taking a touch
    // below would prove nothing.
    f.h.tapNode(under);
    EXPECT_EQ(f.screen->ok2, 0);  // the overlay's blocker takes it

    f.open(1, menu_selector(Screen::onOk));
    ASSERT_NE(f.popup(), nullptr);
    f.h.tapNode(f.popup()->getOkItem());
    EXPECT_EQ(f.screen->ok, 1);
    EXPECT_EQ(f.popup(), nullptr);
    // Closing the popup must leave the overlay up, since the loading it covers has not ended.
    EXPECT_TRUE(LoadingMgr::getInstance()->IsShow());
}

TEST(CustomPopup, TheNewerOfTwoPopupsTakesTheTouch) {
    PopupFixture f;
    f.open(1, menu_selector(Screen::onOk));
    f.open(1, menu_selector(Screen::onOk2));
    ASSERT_EQ(f.screen->getChildrenCount(), 2u);
    // The box is centred at 360, 640 and a lone OK stands 130 lower, at y 510. Both popups have
    // their button there, so the same point tests which one answers.
    const Point okAt(360, 640 - 130);
    f.h.tap(okAt);
    EXPECT_EQ(f.screen->ok2, 1);
    EXPECT_EQ(f.screen->ok, 0);
    // One tap closes one popup: the older one must not also react to the touch that closed the
    // newer.
    EXPECT_EQ(f.screen->getChildrenCount(), 1u);
    f.h.step();
    f.h.tap(okAt);
    EXPECT_EQ(f.screen->ok, 1);
    EXPECT_EQ(f.popup(), nullptr);
}

TEST(CustomPopup, AHandlerThatRemovesTheScreenDoesNotUseTheFreedPopup) {
    {
        PopupFixture f;
        f.open(1, menu_selector(Screen::onOkLeave));
        ASSERT_NE(f.popup(), nullptr);
        f.h.tapNode(f.popup()->getOkItem());
        // The screen may already be freed here, so its counters must not be read. The scene and
        // the recorded sounds serve as evidence instead.
        EXPECT_TRUE(f.scene->getChildren().empty());
        EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_20.ogg"), 1);
        f.h.step();
    }
    {
        // The handler's target is not the parent, so nothing else holds the screen.
        PopupFixture f;
        // The test owns this first reference until the release at the end, so reading ran is valid
        // even after the screen has gone.
        auto* closer = new Closer();
        closer->screen = f.screen;
        f.open(1, menu_selector(Closer::onOk), nullptr, nullptr, "", closer);
        ASSERT_NE(f.popup(), nullptr);
        f.h.tapNode(f.popup()->getOkItem());
        EXPECT_EQ(closer->ran, 1);
        EXPECT_TRUE(f.scene->getChildren().empty());
        f.h.step();
        closer->release();
    }
}

// A null parent and the types 0, 5 and -1, which lie outside 1 to 4, must be turned away without
// adding a child.
TEST(CustomPopup, RefusedInputShowsNothing) {
    PopupFixture f;
    CustomPopup::Create_Popup(nullptr, nullptr, nullptr, nullptr, 1, "", "x", "", nullptr);
    for (int type : {0, 5, -1})
        CustomPopup::Create_Popup(f.screen, nullptr, nullptr, nullptr, type, "", "", "", nullptr);
    EXPECT_EQ(f.screen->getChildrenCount(), 0u);
}

TEST(CustomPopup, MissingPicturesAndTexts) {
    // Only the background is listed: no button picture, no notice background.
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "Images/popup/popup_bg.png\timage\t680x420\n"));
    Screen* screen = Screen::create();
    h.runLayer(screen);

    CustomPopup::Create_Popup(screen, menu_selector(Screen::onOk), nullptr, nullptr, 1, "", "", "", nullptr);
    auto* one = dynamic_cast<CustomPopup*>(screen->getChildByTag(CustomPopup::kTag));
    ASSERT_NE(one, nullptr);  // shown without its button
    EXPECT_EQ(one->getOkItem(), nullptr);
    h.step();
    // This is where the OK button would be, at 640 - 130 = 510. With no button there, the tap must
    // not close the popup.
    h.tap(Point(360, 510));
    EXPECT_EQ(screen->getChildByTag(CustomPopup::kTag), one);
    // Closed by hand, so that the next lookup by tag can find nothing but the popup of type 2.
    one->destroyPopup();

    CustomPopup::Create_Popup(screen, nullptr, nullptr, nullptr, 2, "", "", "", nullptr);
    EXPECT_EQ(screen->getChildByTag(CustomPopup::kTag), nullptr);  // no Cancel: not shown at all

    CustomPopup::Create_Popup(screen, nullptr, nullptr, nullptr, 3, "", "", "", nullptr);
    EXPECT_NE(screen->getChildByTag(CustomPopup::kTag), nullptr);
    EXPECT_TRUE(h.byType("LabelTTF").empty());  // no background, so no title; no string rows either

    // Text numbers without rows give empty captions and titles.
    screen->removeAllChildren();
    // With the full manifest the background and button exist again, so the labels are created and
    // what is tested is their missing text.
    ASSERT_TRUE(uikit::installManifest(h));
    CustomPopup::Create_Popup(screen, nullptr, nullptr, nullptr, 3, "", "", "", nullptr);
    auto labels = h.byType("LabelTTF");
    ASSERT_EQ(labels.size(), 2u);  // the title and the OK caption
    for (Node* l : labels) EXPECT_EQ(static_cast<LabelTTF*>(l)->getString(), "");
}
