// Menus as a player uses them: pressing, sliding, releasing, and when a menu must stay silent.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/AssetManifest.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// The menu's origin is the window centre; an item at (x, y) in the menu is there on screen.
const Point kMenuOrigin(360, 640);

// Builds an item with no picture: its content size alone is the area that answers touches, centred
// on the given position. Without a callback it uses the plain create(), so the item has no handler
// at all.
MenuItem* box(float w, float h, const Point& at, MenuItem::Callback cb = nullptr) {
    MenuItem* item = cb ? MenuItem::create(std::move(cb)) : MenuItem::create();
    item->setContentSize(Size(w, h));
    item->setPosition(at);
    return item;
}

// A standard layer below everything: it sees what the menu let through.
class Floor : public Layer {
public:
    static Floor* make() {
        auto* f = new Floor();
        f->init();
        f->autorelease();
        f->setTouchEnabled(true);
        return f;
    }
    // Counts the touches that reach this layer. One swallowed by a menu doesn't arrive, so a test
    // reads 0 here as "claimed" and 1 as "let through".
    void ccTouchesBegan(const TouchSet&, Event*) override { ++began; }
    int began = 0;
};

// A screen whose button handler takes the screen away.
class SelfClosingScreen : public Layer {
public:
    // Goes up in the constructor and down in the destructor, so a test can tell that a screen is
    // gone without touching its memory. The results below are static for the same reason: they are
    // read after the screen is destroyed.
    static int alive;
    static SelfClosingScreen* make(bool useFunction) {
        auto* s = new SelfClosingScreen();
        s->init();
        s->autorelease();
        // Both ways of binding a handler lead to onClose. The lambda captures a raw pointer, which
        // adds no reference; an owning capture would close a ring from screen to menu to item and
        // back, and the screen would stay alive after its removal.
        MenuItem* close = useFunction ? MenuItem::create([s](Ref* sender) { s->onClose(sender); })
                                      : MenuItem::create(s, menu_selector(SelfClosingScreen::onClose));
        close->setContentSize(Size(80, 80));
        s->addChild(Menu::create(close));
        return s;
    }
    SelfClosingScreen() { ++alive; }
    ~SelfClosingScreen() override { --alive; }
    // The removal comes first on purpose: it drops the parent's reference, so the member accesses
    // after it work only if the dispatch in progress still holds the screen.
    void onClose(Ref*) {
        removeFromParent();
        // The screen is still ours until the handler returns (the sanitizer build catches a read
        // of freed memory here).
        closedCount_ += 1;
        // Shows that the removal took effect at once, inside the handler, and that the member
        // still holds the value just written.
        closedWithoutParent = getParent() == nullptr && closedCount_ == 1;
        ++closes;
    }
    int closedCount_ = 0;
    static bool closedWithoutParent;
    static int closes;
};
bool SelfClosingScreen::closedWithoutParent = false;
int SelfClosingScreen::closes = 0;
int SelfClosingScreen::alive = 0;

}  // namespace

TEST(Menu, ATapActivatesTheItemOnceWithItselfAsSender) {
    EngineHarness h;
    std::vector<Ref*> senders;
    MenuItem* ok = box(100, 50, Point(0, 0), [&](Ref* s) { senders.push_back(s); });
    Menu* menu = Menu::create(ok);
    h.runLayer(menu);
    EXPECT_STREQ(menu->getTypeName(), "Menu");
    // The cast names the interface under which the menu is registered with the dispatcher. Lower
    // numbers are asked first, so at -128 a menu comes before a delegate at 0.
    EXPECT_EQ(
        Director::getInstance()->getTouchDispatcher()->getPriority(static_cast<TargetedTouchDelegate*>(menu)),
        -128);

    // A 100 x 50 box centred on the origin reaches 50 to each side and 25 up and down. (45, 20)
    // lies within both limits, while (55, 0) is 5 past the right edge.
    h.tap(kMenuOrigin + Point(45, 20));  // near the corner, still inside
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], ok);
    h.tap(kMenuOrigin + Point(55, 0));  // just outside
    EXPECT_EQ(senders.size(), 1u);
}

TEST(Menu, PressSelectsSlidingMovesTheSelectionAndReleaseActivatesTheItemUnderTheFinger) {
    EngineHarness h;
    std::string fired;
    // The boxes cover y from 75 to 125 and from -125 to -75, so the menu's origin lies in the gap
    // between them.
    MenuItem* a = box(100, 50, Point(0, 100), [&](Ref*) { fired += "a"; });
    MenuItem* b = box(100, 50, Point(0, -100), [&](Ref*) { fired += "b"; });
    Menu* menu = Menu::create(a, b);
    h.runLayer(menu);

    h.touchDown(kMenuOrigin + Point(0, 100));
    EXPECT_TRUE(a->isSelected());
    h.touchMove(kMenuOrigin);  // between the two
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // The menu claimed this touch at the press, so it goes on following the finger. The selection
    // can therefore pass to an item where the press didn't begin, and that item fires on release.
    h.touchMove(kMenuOrigin + Point(0, -100));
    EXPECT_TRUE(b->isSelected());
    h.touchUp(kMenuOrigin + Point(0, -100));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(fired, "b");

    // Released off every item, or cancelled: nothing fires and nothing stays selected.
    h.touchDown(kMenuOrigin + Point(0, 100));
    h.touchUp(kMenuOrigin);
    h.touchDown(kMenuOrigin + Point(0, 100));
    // The finger is still over the item here, so position can't be what stops the handler: a
    // cancel clears the selection without activating, unlike a release at the same point.
    h.touchCancel(kMenuOrigin + Point(0, 100));
    EXPECT_EQ(fired, "b");
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

TEST(Menu, TheFirstVisibleEnabledItemInChildOrderWins) {
    EngineHarness h;
    std::string fired;
    // The items overlap completely, so child order alone decides. Each tap appends one digit; if a
    // touch reached several items, or a disabled or hidden one, the final string would differ from
    // "123".
    MenuItem* first = box(100, 100, Point(), [&](Ref*) { fired += "1"; });
    MenuItem* second = box(100, 100, Point(), [&](Ref*) { fired += "2"; });
    MenuItem* third = box(100, 100, Point(), [&](Ref*) { fired += "3"; });
    h.runLayer(Menu::create(first, second, third));

    h.tap(kMenuOrigin);
    first->setEnabled(false);
    h.tap(kMenuOrigin);
    second->setVisible(false);
    h.tap(kMenuOrigin);
    EXPECT_EQ(fired, "123");
}

TEST(Menu, AnItemWithoutAHandlerStillClaimsAndSwallowsItsTouch) {
    EngineHarness h;
    Floor* floor = Floor::make();
    MenuItem* silent = box(100, 100, Point());
    Scene* scene = Scene::create();
    scene->addChild(floor);
    scene->addChild(Menu::create(silent));
    h.runScene(scene);

    h.tap(kMenuOrigin);
    // The floor's count shows the swallowing: having no handler doesn't make the item transparent,
    // so such an item can serve as a blocker.
    EXPECT_EQ(floor->began, 0);
    h.tap(Point(10, 10));  // away from the item: the menu declines
    EXPECT_EQ(floor->began, 1);
}

TEST(Menu, AMenuThatMayNotAnswerLetsTheTouchThrough) {
    struct Case {
        const char* name;
        // Runs once the scene is on screen, so each row changes a menu that is already registered
        // for touches.
        std::function<void(EngineHarness&, Scene*, Node* holder, Menu*)> apply;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"as built", [](EngineHarness&, Scene*, Node*, Menu*) {}, true},
        {"hidden", [](EngineHarness&, Scene*, Node*, Menu* m) { m->setVisible(false); }, false},
        {"hidden ancestor", [](EngineHarness&, Scene*, Node* holder, Menu*) { holder->setVisible(false); },
         false},
        {"disabled", [](EngineHarness&, Scene*, Node*, Menu* m) { m->setEnabled(false); }, false},
        {"covered by a pushed scene",
         [](EngineHarness& h, Scene*, Node*, Menu*) {
             // The pushed scene has a floor of its own, and the menu beneath stays in its scene,
             // still enabled and visible. Being covered is therefore the one reason left for it
             // not to answer.
             Scene* top = Scene::create();
             top->addChild(Floor::make());
             h.director()->pushScene(top);
             h.step();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        int fired = 0;
        Floor* floor = Floor::make();
        // A plain node between scene and menu lets a row hide an ancestor while the menu's own
        // visible flag stays true.
        Node* holder = Node::create();
        Menu* menu = Menu::create(box(100, 100, Point(), [&](Ref*) { ++fired; }));
        holder->addChild(menu);
        Scene* scene = Scene::create();
        scene->addChild(floor);
        scene->addChild(holder);
        h.runScene(scene);

        c.apply(h, scene, holder, menu);
        h.tap(kMenuOrigin);
        EXPECT_EQ(fired, c.answers ? 1 : 0);
        // The touch goes either to the menu or to the floor, so the floor's count is the opposite
        // of the menu's. After a push this floor's scene is no longer running, and its count isn't
        // checked.
        if (h.runningScene() == scene) {
            EXPECT_EQ(floor->began, c.answers ? 0 : 1);
        }
    }
}

TEST(Menu, AMenuEnteredOutsideTheRunningSceneDoesNotAnswer) {
    EngineHarness h;
    Floor* floor = Floor::make();
    h.runLayer(floor);
    int fired = 0;
    // Entered by hand without being in any scene: registered, running, but not on screen.
    Menu* stray = Menu::create(box(100, 100, Point(), [&](Ref*) { ++fired; }));
    // The parentless menu gets its enter call by hand. The assertion below confirms that it counts
    // as running, so its silence must come from not belonging to the running scene.
    stray->onEnter();
    ASSERT_TRUE(stray->isRunning());

    h.tap(kMenuOrigin);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(floor->began, 1);
    // Pairs with the onEnter above; nobody else would make this call, because the menu has no
    // parent to pass an exit on.
    stray->onExit();
}

TEST(Menu, TouchPriorityDecidesBetweenAMenuAndAnotherSwallower) {
    EngineHarness h;
    int fired = 0;
    Menu* menu = Menu::create(box(100, 100, Point(), [&](Ref*) { ++fired; }));
    // A dimming popup layer that swallows every touch at a priority above menus.
    Menu* popupBlocker = Menu::create(box(720, 1280, Point()));
    popupBlocker->setTouchPriority(-200);
    Scene* scene = Scene::create();
    scene->addChild(menu);
    scene->addChild(popupBlocker);
    h.runScene(scene);

    h.tap(kMenuOrigin);
    EXPECT_EQ(fired, 0);
    // Until now the blocker at -200 was asked before the menu at its default -128. Moving to -300
    // must reorder a live registration, not just store a number for the next time the menu enters.
    menu->setTouchPriority(-300);  // after registration
    h.tap(kMenuOrigin);
    EXPECT_EQ(fired, 1);
}

TEST(Menu, AHandlerMayRemoveItsOwnScreen) {
    for (bool useFunction : {false, true}) {
        SCOPED_TRACE(useFunction ? "function object" : "selector");
        EngineHarness h;
        // The counters are static and outlast an iteration, so they are reset for both the
        // selector round and the function round.
        SelfClosingScreen::alive = 0;
        Scene* scene = Scene::create();
        SelfClosingScreen* screen = SelfClosingScreen::make(useFunction);
        scene->addChild(screen);
        h.runScene(scene);
        ASSERT_EQ(SelfClosingScreen::alive, 1);

        // The scene holds the only lasting reference: the screen goes as soon as the handler and
        // the menu's dispatch let go of it.
        SelfClosingScreen::closes = 0;
        SelfClosingScreen::closedWithoutParent = false;
        // This tap destroys the screen, so the local pointer to it must not be used afterwards;
        // the checks read the static results and the scene instead.
        h.tap(kMenuOrigin);
        EXPECT_EQ(SelfClosingScreen::closes, 1);
        EXPECT_TRUE(SelfClosingScreen::closedWithoutParent);
        EXPECT_EQ(SelfClosingScreen::alive, 0);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        // If the destroyed menu were still listed in the dispatcher, this second tap at the same
        // point would call into freed memory.
        h.tap(kMenuOrigin);  // nothing is registered any more
        h.step();
    }
}

TEST(Menu, AlignmentStacksScaledItemsAroundTheOrigin) {
    EngineHarness h;
    MenuItem* a = box(100, 40, Point());
    MenuItem* b = box(60, 30, Point());
    b->setScale(2.f);  // counts as 120 x 60
    Menu* menu = Menu::create(a, b);

    menu->alignItemsVerticallyWithPadding(10);  // 40 + 10 + 60 = 110 tall
    // The stack is centred, so its top edge is at 110 / 2 = 55. The first child goes on top: 55 -
    // 20 = 35 for a, then 55 - 40 - 10 - 30 = -25 for b.
    EXPECT_EQ(a->getPosition(), Point(0, 35));
    EXPECT_EQ(b->getPosition(), Point(0, -25));

    menu->alignItemsHorizontallyWithPadding(20);  // 100 + 20 + 120 = 240 wide
    // From the left edge at -120, a's centre is at -120 + 50 = -70 and b's at -120 + 100 + 20 + 60
    // = 60. The y values left by the vertical pass go back to 0.
    EXPECT_EQ(a->getPosition(), Point(-70, 0));
    EXPECT_EQ(b->getPosition(), Point(60, 0));

    menu->alignItemsVertically();  // default padding 5: 105 tall
    // The top edge is at 52.5: 52.5 - 20 = 32.5 for a, and 52.5 - 40 - 5 - 30 = -22.5 for b.
    EXPECT_EQ(a->getPosition(), Point(0, 32.5f));
    EXPECT_EQ(b->getPosition(), Point(0, -22.5f));
}

TEST(Menu, OpacityCascadesToItemsAndTheirImages) {
    EngineHarness h;
    Sprite* normal = Sprite::create();
    normal->setContentSize(Size(80, 40));
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr);
    Menu* menu = Menu::create(item);
    h.runLayer(menu);

    // Set on the menu alone, the value has to travel through the item down to its image. The
    // displayed opacity is derived from the parents and the node's own stays as it was, so
    // restoring the menu to 255 brings the image back to full.
    menu->setOpacity(128);
    EXPECT_EQ(item->getDisplayedOpacity(), 128);
    EXPECT_EQ(normal->getDisplayedOpacity(), 128);
    menu->setOpacity(255);
    EXPECT_EQ(normal->getDisplayedOpacity(), 255);
}

TEST(MenuItem, SpriteItemShowsTheImageForItsState) {
    EngineHarness h;
    auto sized = [](float w, float hgt) {
        Sprite* s = Sprite::create();
        s->setContentSize(Size(w, hgt));
        return s;
    };
    Sprite* normal = sized(120, 60);
    Sprite* pressed = sized(110, 55);
    Sprite* off = sized(100, 50);
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, off);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getTypeName(), "MenuItemSprite");
    // The three images differ in size, so this shows that the item takes its size from the normal
    // one.
    EXPECT_EQ(item->getContentSize(), Size(120, 60));
    h.runLayer(Menu::create(item));

    EXPECT_EQ(item->getVisibleImage(), normal);
    h.touchDown(kMenuOrigin);
    EXPECT_EQ(item->getVisibleImage(), pressed);
    // Exchanging images works through their visible flags: the pressed one is shown and the normal
    // one hidden, so the two aren't drawn over each other.
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    h.touchUp(kMenuOrigin);
    EXPECT_EQ(item->getVisibleImage(), normal);
    item->setEnabled(false);
    EXPECT_EQ(item->getVisibleImage(), off);

    // Without selected or disabled images the normal one stands in.
    MenuItemSprite* plain = MenuItemSprite::create(sized(10, 10), nullptr);
    // Called directly, without a menu or a touch, because the fallback depends on the item's state
    // alone.
    plain->selected();
    EXPECT_EQ(plain->getVisibleImage(), plain->getNormalImage());
    plain->setEnabled(false);
    EXPECT_EQ(plain->getVisibleImage(), plain->getNormalImage());
    EXPECT_EQ(MenuItemSprite::create(nullptr, sized(1, 1)), nullptr);
}

TEST(MenuItem, ImageItemNeedsItsNormalImageOnly) {
    EngineHarness h;
    // The manifest lists two pictures and leaves out ui/btn_missing.png. A missing disabled
    // picture just leaves that image null, while a missing normal picture makes create return
    // null.
    FileUtils::getInstance()->writeStringToFile(h.tempDir() + "/assets/manifest.tsv",
                                                "ui/btn.png\timage\t200x80\n"
                                                "ui/btn_on.png\timage\t200x80\n");
    MenuItemImage* item = MenuItemImage::create("ui/btn.png", "ui/btn_on.png", "ui/btn_missing.png");
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getTypeName(), "MenuItemImage");
    EXPECT_EQ(item->getContentSize(), Size(200, 80));
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);

    EXPECT_EQ(MenuItemImage::create("ui/nothing.png", "ui/btn_on.png"), nullptr);
}

TEST(MenuItem, ToggleAdvancesBeforeCallingAndShowsOnlyTheSelectedItem) {
    EngineHarness h;
    MenuItem* off = box(60, 30, Point());
    MenuItem* on = box(80, 40, Point());
    std::vector<size_t> seen;
    // The handler asks the sender for its index, so what it records depends on the order inside
    // the toggle. Advancing first, the first tap from index 0 reports 1 and the second wraps round
    // to 0; calling first would give 0, 1.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, off,
        on);
    ASSERT_NE(toggle, nullptr);
    EXPECT_STREQ(toggle->getTypeName(), "MenuItemToggle");
    EXPECT_EQ(toggle->selectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
    h.runLayer(Menu::create(toggle));

    h.tap(kMenuOrigin);
    h.tap(kMenuOrigin);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 0}));
    // Setting the index in code swaps the single child and takes on its size, but doesn't call the
    // handler: the record still has two entries at the end.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren()[0], on);
    EXPECT_EQ(toggle->getContentSize(), Size(80, 40));
    // With two items the valid indexes are 0 and 1; a value beyond them leaves the selection at 1.
    toggle->setSelectedIndex(7);  // ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setEnabled(false);
    h.tap(kMenuOrigin);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(MenuItem, LabelItemTakesTheLabelsSizeAndGreysOutWhenDisabled) {
    EngineHarness h;
    int fired = 0;
    LabelTTF* text = LabelTTF::create("Start", "Arial", 40);
    text->setColor(Color3B::YELLOW);
    MenuItemLabel* item = MenuItemLabel::create(text, [&](Ref*) { ++fired; });
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getTypeName(), "MenuItemLabel");
    // Five characters at half of 40 give 5 x 20 = 100, and one line is 1.2 x 40 = 48. The longer
    // "Continue" below makes 8 x 20 = 160, so setString must resize the item as well as the label.
    EXPECT_EQ(item->getContentSize(), Size(100, 48));
    item->setPosition(Point(0, -300));
    h.runLayer(Menu::create(item));

    h.tapNode(h.firstByText("Start"));
    EXPECT_EQ(fired, 1);
    item->setString("Continue");
    EXPECT_EQ(item->getContentSize(), Size(160, 48));
    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    h.tapNode(item);
    EXPECT_EQ(fired, 1);
    // The label's yellow was replaced by the disabled colour, so the item has to remember the
    // earlier colour when it greys out in order to put it back here.
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B::YELLOW);
    EXPECT_EQ(MenuItemLabel::create(nullptr), nullptr);
}

TEST(Menu, AMenuThatStopsAnsweringDuringAPressDoesNotFireOnRelease) {
    struct Case {
        const char* name;
        std::function<void(Node* holder, Menu*)> apply;
    };
    const std::vector<Case> cases = {
        {"hidden", [](Node*, Menu* m) { m->setVisible(false); }},
        {"hidden ancestor", [](Node* holder, Menu*) { holder->setVisible(false); }},
        {"disabled", [](Node*, Menu* m) { m->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        int fired = 0;
        Node* holder = Node::create();
        Menu* menu = Menu::create(box(100, 100, Point(), [&](Ref*) { ++fired; }));
        holder->addChild(menu);
        Scene* scene = Scene::create();
        scene->addChild(holder);
        h.runScene(scene);

        h.touchDown(kMenuOrigin);
        // The change falls between press and release, when the menu has already claimed the touch
        // and selected its item. Checking whether it may answer at the press alone isn't enough;
        // the release has to check again.
        c.apply(holder, menu);
        // The finger hasn't moved and is still over the item, so a handler that stays silent here
        // does so because of the changed state, not because of the position.
        h.touchUp(kMenuOrigin);
        EXPECT_EQ(fired, 0);
    }
}
