// The options popup of lobby tab 12 over a logged-in lobby: the setup and sound tabs, the account
// tab's pages and requests, the account deletion by its reply, the handlers nothing calls, and the
// credits scene it pushes.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/ControlSlider.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "lobby/CreditLayer.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UI_Option.h"
#include "platform/Browser.h"
#include "platform/MessageBox.h"
#include "platform/SavedLogin.h"
#include "ui/widgets/CustomPopup.h"

using namespace screenkit;
using engine::Point;
using lobbykit::Reply;

namespace {

// Each test opens the options on a logged-in lobby, drives them by real taps or by calling a
// handler directly, and then reads the outcome from the game state, the stored settings, the
// recorded platform calls and the requests the test server received. The deletion tests steer the
// server through deleteCode and dropDelete, which must be set before the request goes out.
class Options : public lobbykit::LobbyKit {
protected:
    // The handler reads both fields anew for every request, so one test can run through a refusal,
    // a dropped connection and an acceptance without registering again. A drop wins over the code,
    // and a code other than 1 is answered with -1.
    void serverSetUp() override {
        server.on("deleteaccount", [this](const vqtest::GameServer::Request&) {
            if (dropDelete) return Reply::drop();
            return Reply::json(deleteCode == 1 ? R"({"returncode":1})" : R"({"returncode":-1})");
        });
    }
    // Gives null when the switch leaves no options popup in the lobby, so callers assert the
    // result before using it.
    UI_Option* open() {
        lobby()->changeContentLayerWithMenuIndex(12, -1);
        h.step();
        return firstOf<UI_Option>(lobby());
    }
    // Calls the tab handler itself, so it also rebuilds a tab that is already selected. Panels,
    // sliders and boxes fetched before the call belong to the old content and must be fetched
    // again.
    void tab(UI_Option* o, int t) {
        engine::Node* menu = o->getChildByTag(UI_Option::kTabMenuTag);
        o->clickTab(menu->getChildByTag(t));
    }
    // Found by position, not by tag: it holds only while the setup tab is open and its panel is
    // the content layer's first child.
    engine::Node* setupPanel(UI_Option* o) { return o->getContentLayer()->getChildren().at(0); }
    engine::Node* soundPanel(UI_Option* o) {
        return o->getContentLayer()->getChildByTag(UI_Option::kSoundPanelTag);
    }
    // The item of the check-box menu `tag` on `panel`.
    // (The sound panel's sliders share the mute boxes' tags.)
    engine::MenuItem* box(engine::Node* panel, int tag) {
        // Menu and item carry the same tag: box(panel, 2) finds the menu tagged 2, then the item
        // tagged 2 inside it. Without the type test a slider with that tag could be taken for the
        // menu.
        for (engine::Node* n : panel->getChildren())
            if (dynamic_cast<engine::Menu*>(n) && n->getTag() == tag)
                return dynamic_cast<engine::MenuItem*>(n->getChildByTag(tag));
        return nullptr;
    }
    // The account tab's button labelled `text`.
    engine::MenuItem* button(UI_Option* o, const std::string& text) {
        engine::Node* label = nullptr;
        std::vector<engine::Node*> all;
        collect(o->getContentLayer(), all);
        // The loop does not stop at a match, so of two labels with the same text the last one
        // collected counts.
        for (engine::Node* n : all)
            if (auto* l = dynamic_cast<engine::LabelTTF*>(n); l && l->getString() == text) label = l;
        // The label has to be a direct child of its menu item; with anything in between the cast
        // gives null.
        return label ? dynamic_cast<engine::MenuItem*>(label->getParent()) : nullptr;
    }
    // Counts the settings in the file on disk, not those in memory, by its closing tags: five keys
    // inside the root make six "</", so the result is 5. An empty text gives -1.
    static int storedKeys() {
        engine::UserDefault* ud = engine::UserDefault::getInstance();
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(ud->getFilePath());
        int n = 0;
        for (size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 2)) ++n;
        return n - 1;  // the root
    }
    // Null once the popup is gone, which the tests use to check that a question has closed.
    CustomPopup* popup() { return dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag)); }

    // Atomic because the server's handler reads them while the test body may change them.
    std::atomic<int> deleteCode{1};
    std::atomic<bool> dropDelete{false};
    lobbykit::AppEndCounter appEnds;
    // A reference into appEnds, so it has to be declared after it.
    int& ended = appEnds.ended;
};

}  // namespace

TEST_F(Options, AFreshInstallShowsEveryFlagTheBoxesAtTheirRowsAndFlagFiveCovered) {
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getChildByTag(UI_Option::kContentTag), o->getContentLayer());
    engine::Node* panel = setupPanel(o);
    // Heights by flag number. The sixth, 231, belongs to flag 5 and is also where the cover sprite
    // is expected below.
    const float ys[8] = {594, 523, 452, 376, 304, 231, 159, 86};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(box(panel, i), nullptr);
        engine::Node* menu = box(panel, i)->getParent();
        EXPECT_EQ(menu->getPosition(), Point(588, ys[i]));
        EXPECT_EQ(menu->isVisible(), i != UI_Option::kHiddenFlag);
        // Flag 5 follows the server's option, off in the login reply.
        EXPECT_EQ(box(panel, i)->getChildByTag(UI_Option::kTickTag)->isVisible(),
                  i != UI_Option::kHiddenFlag);
    }
    auto cover = spriteOf(panel, "option_btn_cover.png");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getPosition(), Point(588, 231));

    // A tap on a box flips and stores its flag at once.
    h.tapNode(box(panel, 2));
    EXPECT_FALSE(gd()->getGameSetupData(2));
    EXPECT_FALSE(box(panel, 2)->getChildByTag(UI_Option::kTickTag)->isVisible());
    // The default passed is true, so false can only come from a value that was really stored.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("show_battleemoticon", true));

    // Tapping the selected tab rebuilds it, still selected.
    tab(o, 1);
    // Looked up after the rebuild, to read the toggle as the tab handler left it.
    auto* first =
        dynamic_cast<engine::MenuItemToggle*>(o->getChildByTag(UI_Option::kTabMenuTag)->getChildByTag(1));
    EXPECT_EQ(first->getSelectedIndex(), 1u);
    // The rebuilt box takes its tick from the stored flag, so the tap above survives the rebuild.
    EXPECT_FALSE(box(setupPanel(o), 2)->getChildByTag(UI_Option::kTickTag)->isVisible());
}

TEST_F(Options, TheHiddenFlagAsksTheServerAndWaitsForItsReply) {
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    engine::Node* tick = box(setupPanel(o), 5)->getChildByTag(UI_Option::kTickTag);
    // With messages blocked the call only brings up the notice: the tick must still agree with the
    // flag afterwards.
    gd()->m_bBlockMessage = true;
    o->toggle_CheckBox(5, tick);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(h.firstByText(
                  "\xec\xb9\xb4\xec\xb9\xb4\xec\x98\xa4\xed\x86\xa1 \xec\x97\xb0\xea\xb2\xb0\xeb\x90\x9c "
                  "\xec\x95\xb1 \xea\xb4\x80\xeb\xa6\xac\xec\x97\x90\xec\x84\x9c\n \xeb\xa8\xbc\xec\xa0\x80 "
                  "\xec\x88\x98\xec\x8b\xa0\xec\x84\xa4\xec\xa0\x95\xec\x9d\x84 \xed\x97\x88\xec\x9a\xa9"
                  "\xed\x95\xb4\xec\x95\xbc \xed\x95\xa9\xeb\x8b\x88\xeb\x8b\xa4."),
              nullptr);
    const bool flag = gd()->getGameSetupData(5);
    EXPECT_EQ(tick->isVisible(), flag);
    // Counted after the blocked try, so the single request expected below belongs to the second
    // call.
    const size_t before = server.count("optionset");
    popup()->destroyPopup();

    gd()->m_bBlockMessage = false;
    o->toggle_CheckBox(5, tick);
    // The tick turns at once while the flag keeps its old value; only the reply may change the
    // flag.
    EXPECT_EQ(tick->isVisible(), !flag);
    EXPECT_EQ(gd()->getGameSetupData(5), flag);  // till the reply
    ASSERT_TRUE(replyOf("optionset"));
    auto sent = server.requestsOf("optionset");
    ASSERT_EQ(sent.size(), before + 1);
    // The request carries the wanted value, not the present one: with the flag off it must hold
    // "option1": 1. The match includes the space after the colon.
    EXPECT_NE(sent.back().body.find(flag ? "\"option1\": 0" : "\"option1\": 1"), std::string::npos)
        << sent.back().body;
}

TEST_F(Options, MutingMusicPausesItAndDisablesItsSliderUntilTheTabIsOpenedAgain) {
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    tab(o, 2);
    engine::Node* panel = soundPanel(o);
    ASSERT_NE(panel, nullptr);
    auto* music = dynamic_cast<engine::ControlSlider*>(panel->getChildByTag(UI_Option::kMusicTag));
    auto* effects = dynamic_cast<engine::ControlSlider*>(panel->getChildByTag(UI_Option::kEffectsTag));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_FLOAT_EQ(music->getValue(), 1.f);
    EXPECT_FLOAT_EQ(effects->getValue(), 1.f);
    EXPECT_FALSE(box(panel, UI_Option::kMusicTag)->getChildByTag(UI_Option::kTickTag)->isVisible());
    EXPECT_FALSE(box(panel, UI_Option::kEffectsTag)->getChildByTag(UI_Option::kTickTag)->isVisible());

    // Taken as a base, since music may have been paused before this point; only the difference
    // counts.
    const int pauses = uikit::countCalls("pauseMusic");
    h.tapNode(box(panel, UI_Option::kMusicTag));
    EXPECT_EQ(uikit::countCalls("pauseMusic"), pauses + 1);
    // True means muted here, so the box's tick shows the mute and not the sound.
    EXPECT_TRUE(gd()->getSoundOption(0));
    EXPECT_FALSE(music->isEnabled());
    EXPECT_TRUE(box(panel, UI_Option::kMusicTag)->getChildByTag(UI_Option::kTickTag)->isVisible());

    tab(o, 2);  // kept as it always was: enabled while muted
    // The tab was rebuilt, so the earlier slider pointer is stale and must not be used again.
    music = dynamic_cast<engine::ControlSlider*>(soundPanel(o)->getChildByTag(UI_Option::kMusicTag));
    EXPECT_TRUE(music->isEnabled());
    // The mute itself outlasts the rebuild even though the new slider accepts input.
    EXPECT_TRUE(SndMgr::getInstance()->getMuteBGM());

    effects = dynamic_cast<engine::ControlSlider*>(soundPanel(o)->getChildByTag(UI_Option::kEffectsTag));
    effects->setValue(0.55f);
    // Sends the change event by hand so that the popup's handler runs with the value just set; it
    // has to reach both the sound manager and the saved volume.
    effects->sendActionsForControlEvents(engine::kControlEventValueChanged);
    EXPECT_NEAR(SndMgr::getInstance()->getVolumeEffect(), 0.55f, 1e-6);
    EXPECT_NEAR(gd()->getSoundVolume(3), 0.55f, 1e-6);
}

TEST_F(Options, AccountPagesCarryTheEncodedUserId) {
    // Holds the characters that would break a query string. Encoded, "a&b c=d" becomes
    // "a%26b+c%3dd": the ampersand as %26, the space as a plus, the equals sign as %3d in lower
    // case.
    gd()->m_strUserID = "a&b c=d";
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    tab(o, 3);
    auto* jni = platform::JniHelper::getInstance();
    // Drops the calls made so far, so the web view count below covers this test's taps alone.
    jni->clearCalls();
    uikit::putString(6, "Support");
    uikit::putString(7, "Coupon");
    uikit::putString(9, "Prologue");
    // The captions are read while the tab is built. Opening it again after the strings are in
    // place lets button() find them.
    tab(o, 3);

    h.tapNode(button(o, "Support"));
    ASSERT_FALSE(platform::openedBrowserUrls().empty());
    EXPECT_EQ(platform::openedBrowserUrls().back(),
              "http://127.0.0.1:8081/zerul/question.vexlo?id=a%26b+c%3dd&os_kind=&game_code=QV&version=1");

    h.tapNode(button(o, "Coupon"));
    auto retention = jni->callsOf("adbrixretention");
    ASSERT_FALSE(retention.empty());
    EXPECT_EQ(retention.back().args.at(0).s, "OpenCouponMenu");
    auto url = jni->callsOf("setWebViewUrlParam");
    // Exactly one address goes to the web view: the coupon page opens inside the app, while the
    // support page went to the browser.
    ASSERT_EQ(url.size(), 1u);
    EXPECT_EQ(url[0].args.at(0).s, "http://127.0.0.1:8081/PM/coupon/coupon.vexlo?userdata=a%26b+c%3dd");
    // Closes the web view before the next pages are opened.
    lobby()->callbackWebViewCloseBtn(nullptr);

    o->click_Prologue(nullptr);
    EXPECT_EQ(platform::openedBrowserUrls().back(), "http://127.0.0.1:8081/prologue.html");
    o->click_OfficialCafe(nullptr);
    EXPECT_EQ(platform::openedBrowserUrls().back(), "http://127.0.0.1:8081/community.html");
    // The coupon tap recorded an event of the same kind, so the last one is the one to read.
    EXPECT_EQ(jni->callsOf("adbrixretention").back().args.at(0).s, "OpenCommunity");
}

TEST_F(Options, TransferCodesAndTheLinkToggle) {
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    // A value to lose: opening the code entry must clear the old code before a new one is typed.
    gd()->m_strMoveCode = "OLD";
    tab(o, 3);
    o->click_EnterCode(nullptr);
    EXPECT_EQ(gd()->m_strMoveCode, "");
    ASSERT_NE(popup(), nullptr);
    engine::EditBox* edit = popup()->getEditBox();
    ASSERT_NE(edit, nullptr);
    edit->openKeyboard();
    ASSERT_TRUE(edit->typeText("CODE42"));
    // Return ends the typing before OK is tapped, as a player would do it.
    ASSERT_TRUE(edit->pressReturn());
    h.tapNode(popup()->getOkItem());
    ASSERT_TRUE(replyOf("checkmove"));
    EXPECT_NE(server.requestsOf("checkmove").back().body.find("CODE42"), std::string::npos);

    o->click_MakeCode(nullptr);
    EXPECT_TRUE(replyOf("createmove"));
    ASSERT_TRUE(settle());
    // A message left by the reply would lie over the tab and take the taps that follow.
    if (popup()) popup()->destroyPopup();
    h.step();

    auto* jni = platform::JniHelper::getInstance();
    for (bool linked : {true, false}) {
        SCOPED_TRACE(linked);
        gd()->m_bLinked = linked;
        // The toggle takes its face from the link state when the tab is built, so the tab is
        // reopened after each change of m_bLinked.
        tab(o, 3);
        if (popup()) popup()->destroyPopup();  // the last reply's message
        h.step();
        // Cleared in each pass, so the counts below are those of one tap.
        jni->clearCalls();
        engine::MenuItemToggle* toggle = firstOf<engine::MenuItemToggle>(o->getContentLayer());
        ASSERT_NE(toggle, nullptr);
        // Index 0 is the linked face and index 1 the unlinked one.
        EXPECT_EQ(toggle->getSelectedIndex(), linked ? 0u : 1u);
        const size_t disconnects = server.count("disconnect");
        h.tapNode(toggle);
        ASSERT_TRUE(settle());
        // A linked account logs out on the platform and sends one disconnect. An unlinked one only
        // starts the sign-in and sends no disconnect.
        EXPECT_EQ(jni->callsOf("Logout").size(), linked ? 1u : 0u);
        EXPECT_EQ(jni->callsOf("SignIn").size(), linked ? 0u : 1u);
        EXPECT_EQ(server.count("disconnect"), disconnects + (linked ? 1 : 0));
    }
}

TEST_F(Options, OnlyTheDeletionsCodeOneReplyWipesTheSettingsAndEndsTheApp) {
    // Two settings are written first, so that there is something a wrong wipe would remove.
    gd()->setGameSetupData(0, false);
    engine::UserDefault::getInstance()->setStringForKey("gift_friend", "kept");
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    // Taken after those writes; a count made earlier would differ without any wipe.
    const int keys = storedKeys();
    // The count alone would miss one key being swapped for another, so two keys are also checked
    // by name.
    auto untouched = [&] {
        return storedKeys() == keys && ud->hasKey("gift_friend") && ud->hasKey("show_fxeffect");
    };
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);

    deleteCode = -1;
    o->click_MemberLeave(nullptr);
    ASSERT_NE(popup(), nullptr);
    h.tapNode(popup()->getOkItem());
    ASSERT_TRUE(replyOf("deleteaccount"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(untouched());
    EXPECT_EQ(ended, 0);
    // After a refusal the same popup object is still there, neither closed nor rebuilt.
    EXPECT_EQ(firstOf<UI_Option>(lobby()), o);

    dropDelete = true;
    // Runs the handler of the question's OK directly, without opening the question again.
    o->popupOk_Unregister(nullptr);
    // A dropped request ends up waiting to be sent again. Until it does, nothing can be said about
    // how the popup treats the failure.
    ASSERT_TRUE(stepUntil([] { return HttpMgr::getInstance()->getResendWaitingCount() > 0; }));
    EXPECT_TRUE(untouched());
    EXPECT_EQ(ended, 0);
    // The resend question is removed without an answer, so it cannot cover the last round.
    if (CustomPopup* resend = popup()) resend->destroyPopup();
    h.step();

    dropDelete = false;
    deleteCode = 1;
    // Gives the deletion a saved login to remove; without it the last check would pass for
    // nothing.
    ASSERT_TRUE(platform::writeSavedLogin("dev-1", "pw", 1));
    o->popupOk_Unregister(nullptr);
    ASSERT_TRUE(stepUntil([&] { return ended > 0; }));
    // The wiped file is not empty: five keys are in it when the app ends, two of them checked by
    // name below, while gift_friend is gone.
    EXPECT_EQ(storedKeys(), 5);
    EXPECT_TRUE(ud->hasKey("tutorial_party_organiation"));
    EXPECT_TRUE(ud->hasKey("last_play_mode"));
    EXPECT_FALSE(ud->hasKey("gift_friend"));
    platform::SavedLogin saved;
    EXPECT_FALSE(platform::readSavedLogin(saved));
}

TEST_F(Options, UnwiredHandlersLogoutErrorBoxesAndTheUnregistration) {
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    uikit::putString(5358, "Log out?");
    o->click_Logout(nullptr);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(h.firstByText("Log out?"), nullptr);
    popup()->destroyPopup();

    // A guest ends at once, the saved login untouched.
    ASSERT_TRUE(platform::writeSavedLogin("dev-1", "pw", 1));
    // The guest flag decides whether the saved login is cleared before the app ends.
    gd()->SetGuestMode(true);
    o->popupOK_Logout(nullptr);
    // The counter is never reset in this test, so the three ways out are expected as 1, 2 and 3.
    EXPECT_EQ(ended, 1);
    platform::SavedLogin saved;
    EXPECT_TRUE(platform::readSavedLogin(saved));

    // Otherwise both stores are emptied first.
    const std::string legacy =
        engine::FileUtils::getInstance()->getWritablePath() + platform::kLegacyLoginFile;
    // The 8 is the length of "old,pw,1"; it has to change together with the text.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFile(legacy, "old,pw,1", 8, false));
    gd()->SetGuestMode(false);
    o->popupOK_Logout(nullptr);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(platform::readSavedLogin(saved));
    // An empty text is enough here: whether the file is gone or merely emptied makes no difference
    // to the check.
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(legacy), "");
    o->onAuthComplete(true);
    EXPECT_EQ(ended, 3);

    o->onLogoutErrorComplete("no network");
    o->onAuthErrorComplete("denied");
    o->onUnregisterErrorComplete("later");
    // Each handler uses its own name as the box's title, which also proves the order in which the
    // boxes were shown.
    const auto& boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, "onLogoutErrorComplete");
    EXPECT_EQ(boxes[0].text, "no network");
    EXPECT_EQ(boxes[1].title, "onAuthErrorComplete");
    EXPECT_EQ(boxes[2].title, "onUnregisterErrorComplete");

    const size_t deletes = server.count("deleteaccount");
    // True must send nothing and false must send the deletion. The final count, one more than
    // before, would also reveal a request from the first call that had already been answered.
    o->onAuthComplete_UnRegister(true);
    h.frames(2);
    EXPECT_EQ(HttpMgr::getInstance()->getOutstandingCount(), 0u);
    o->onAuthComplete_UnRegister(false);
    ASSERT_TRUE(replyOf("deleteaccount"));
    EXPECT_EQ(server.count("deleteaccount"), deletes + 1);
}

// ---- The credits ----

namespace {

// The two rows are joined by animation id 9. A credits entry whose creature has no row is skipped,
// so the number of walkers is set by the rows put here.
void putWalker(int creature) {
    TableMgr* t = TableMgr::getInstance();
    TB_CREATURE* c = uikit::putRow(t->m_mapCreature, creature);
    c->nID = creature;
    c->nAnimation = 9;
    TB_ANIMATION* a = uikit::putRow(t->m_mapAnimation, 9);
    uikit::setText(a->szName, "walker");
}

// Null while another scene runs or when the first child of the running scene is not the credits,
// so it also tells whether the push has taken place.
CreditLayer* runningCredits() {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<CreditLayer*>(s->getChildren()[0]) : nullptr;
}

}  // namespace

TEST_F(Options, CreditsArePushedWithTheFriendlyFightStateAndATouchPopsThem) {
    putWalker(51501);  // the first staff entry; every other entry has no creature row
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    // Kept to prove that leaving the credits returns to this very scene and not to a newly built
    // lobby.
    engine::Scene* lobbyScene = engine::Director::getInstance()->getRunningScene();
    o->click_Developer(nullptr);
    EXPECT_EQ(gd()->m_nFriendFight, 1);
    // A pushed scene starts running only with a later frame, so the credits cannot be looked up
    // right after the call.
    h.frames(2);
    CreditLayer* credits = runningCredits();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->getStaffLayer(), nullptr);
    EXPECT_EQ(credits->getStaffLayer()->getChildrenCount(), 1u);  // the others skipped
    // Five seconds in is well before the thanks start, so the touch leaves the credits in the
    // middle of the walk.
    h.advance(5.f);
    h.tap(Point(360, 640));
    h.frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), lobbyScene);
    EXPECT_NE(lobby(), nullptr);
}

TEST_F(Options, TheThanksStartWhenTheLastWalkerHasLeft) {
    putWalker(51501);
    // Set before the scene is created, since the thanks name the player.
    gd()->m_strUserName = "Mika";
    engine::Director::getInstance()->pushScene(CreditLayer::scene());
    h.frames(2);
    CreditLayer* credits = runningCredits();
    ASSERT_NE(credits, nullptr);
    // The two advances bracket the start: not yet after 19.5 seconds, but begun by 20.5. A change
    // to the walkers' speed or spacing has to keep it in that window.
    h.advance(19.5f);
    EXPECT_FALSE(credits->isThanksStarted());
    EXPECT_NE(h.firstByText("Staff 01"), nullptr);
    h.advance(1.f);
    EXPECT_TRUE(credits->isThanksStarted());
    EXPECT_NE(h.firstByText("Special Thanks to"), nullptr);
    EXPECT_NE(h.firstByText("And Mika"), nullptr);
    // With the same single walker the layer holds one child early on in the test above; with the
    // thanks running it holds 27.
    EXPECT_EQ(credits->getStaffLayer()->getChildrenCount(), 27u);
}

// The back key acts on the question on top, not on the tab under it: deletion's Cancel runs, the
// code entry closes without its OK, and the screen stays. A question whose screen goes (a switch
// while it is up) goes with it, so a tap where its OK stood sends nothing.
TEST_F(Options, BackAnswersItsQuestionsAndAQuestionGoesWithItsScreen) {
    // The strings go in before the popup opens, because its buttons are found by their captions.
    uikit::putString(10, "Delete account");
    uikit::putString(172, "Enter code");
    uikit::putString(5357, "Delete?");
    UI_Option* o = open();
    ASSERT_NE(o, nullptr);
    h.tapNode(o->getChildByTag(UI_Option::kTabMenuTag)->getChildByTag(UI_Option::kAccountTab));
    h.step();
    struct Case {
        const char* button;
        const char* tag;  // what its OK would send
    };
    // Both rounds use the same options popup, so the second also shows that it still works after
    // the first back key.
    for (const Case& c : {Case{"Delete account", "deleteaccount"}, Case{"Enter code", "checkmove"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(button(o, c.button), nullptr);
        h.tapNode(button(o, c.button));
        ASSERT_NE(popup(), nullptr);
        // Read while the question is still up, because its OK item goes with it.
        const Point okAt = vqtest::EngineHarness::worldCenter(popup()->getOkItem());
        h.backKey();
        h.frames(2);
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), 12);
        EXPECT_EQ(firstOf<UI_Option>(lobby()), o);
        h.tap(okAt);
        // Waits until no request is under way; otherwise a wrongly sent one could arrive after the
        // count is read.
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.count(c.tag), 0u);
    }

    h.tapNode(button(o, "Delete account"));
    ASSERT_NE(popup(), nullptr);
    const Point okAt = vqtest::EngineHarness::worldCenter(popup()->getOkItem());
    // Nothing closes the question first, so it has to go together with the tab that opened it.
    lobby()->changeContentLayerWithMenuIndex(1, -1);  // as a reply's switch would
    h.frames(2);
    EXPECT_TRUE(h.byType("CustomPopup").empty());
    EXPECT_TRUE(h.byType("UI_Option").empty());
    h.tap(okAt);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("deleteaccount"), 0u);
}
