// The options popup's account tab, and the sign-out and unregistration handlers.

#include <cstdlib>
#include <string>

#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "lobby/CreditLayer.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "lobby/UI_Option.h"
#include "net/HttpMgr.h"
#include "platform/Browser.h"
#include "platform/JniHelper.h"
#include "platform/MessageBox.h"
#include "platform/SavedLogin.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

// Positions in the link toggle, fixed by the order in which showAccountTab passes its two items:
// text 175 first for linked, 176 second for unlinked. Swapping the items means swapping these.
constexpr int kLinkedIndex = 0;
constexpr int kUnlinkedIndex = 1;
constexpr int kEnterCodeText = 172;
constexpr int kDeleteText = 5357;
constexpr int kLogoutText = 5358;

// The user id as a query value: an id from the server must not add parameters of its own.
std::string encodedUserId() {
    // The returned buffer belongs to the caller and is released with free, so it is copied into a
    // string first. A null result becomes an empty id, and the addresses are still built.
    char* encoded = EncryptionMgr::getInstance()->qURLencode(GameDataMgr::getInstance()->m_strUserID.c_str());
    if (!encoded) return {};
    std::string out(encoded);
    std::free(encoded);
    return out;
}

// Works only for static Java methods without arguments or a result, as the signature \"()V\" says.
// Nothing comes back here to tell whether the call succeeded.
void callJava(const char* method) {
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, method, "()V");
}

// Makes a picture button with a centred label whose box is as large as the picture, and adds it to
// the menu. The result is needed only by a caller that changes the button afterwards; it is null,
// with nothing added, when the picture item cannot be made.
MenuItemImage* accountButton(Menu* menu, bool big, int text, const Point& at, Ref* target,
                             SEL_MenuHandler handler) {
    const std::string base = big ? "Images/option/option_btn_big_" : "Images/option/option_btn_small_";
    MenuItemImage* item = MenuItemImage::create(base + "1.png", base + "2.png", target, handler);
    if (!item) return nullptr;
    item->setPosition(at);
    TextStyle style;
    style.fontSize = big ? 40.f : 28.f;
    const Size s = item->getContentSize();
    style.box = s;
    style.colour = Color3B(69, 30, 4);
    lobbykit_ui::addText(item, Common::GetStr(text), style, Point(0.5f, 0.5f),
                         Point(s.width / 2, s.height / 2));
    menu->addChild(item);
    return item;
}

// One face of the link toggle. It has no handler of its own, since the toggle around it reports
// the tap. The text is centred 40 points to the right of the picture's middle.
MenuItemImage* linkItem(int text) {
    MenuItemImage* item =
        MenuItemImage::create("Images/option/option_android.png", "Images/option/option_android.png");
    if (!item) return nullptr;
    TextStyle style;
    style.fontSize = 35;
    style.box = Size(400, 60);
    const Size s = item->getContentSize();
    lobbykit_ui::addText(item, Common::GetStr(text), style, Point(0.5f, 0.5f),
                         Point(40 + s.width / 2, s.height / 2));
    return item;
}

// The OK handler is called on the target, which must stay alive as long as the popup; onExit
// closes the popups for that reason. Without a running lobby nothing is shown and the handler is
// never reached.
void popupOnLobby(int text, SEL_MenuHandler ok, Ref* target, int type) {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        CustomPopup::Create_Popup(lobby, ok, nullptr, nullptr, type, "", Common::GetStr(text), "", target);
}

void endApp() { HttpMgr::getInstance()->gameExit(nullptr); }

}  // namespace

// For the id abc the query is \"?id=abc&os_kind=&game_code=QV&version=1\"; os_kind is sent without
// a value.
std::string UI_Option::supportUrl() {
    return AppConfig::get(AppConfig::kSupportUrl) + "/zerul/question.vexlo" +
           formatText("?id=%s&os_kind=&game_code=QV&version=%d", encodedUserId(), 1);
}

std::string UI_Option::couponUrl() {
    return AppConfig::get(AppConfig::kCouponUrl) + "/PM/coupon/coupon.vexlo" +
           formatText("?userdata=%s", encodedUserId());
}

// Relies on clickTab having emptied the content layer and cleared m_pLinkToggle. If the link
// toggle cannot be made, the pointer simply stays null and the buttons still work.
void UI_Option::showAccountTab() {
    Menu* left = Menu::create();
    left->setPosition(Point(183, 300));
    m_pContent->addChild(left, 3);
    accountButton(left, true, 6, Point(0, 290), this, menu_selector(UI_Option::click_CustomerCenter));
    accountButton(left, true, 7, Point(0, 145), this, menu_selector(UI_Option::click_InputCoupon));
    accountButton(left, true, 9, Point(0, 0), this, menu_selector(UI_Option::click_Prologue));
    accountButton(left, false, 172, Point(0, -110), this, menu_selector(UI_Option::click_EnterCode));

    Menu* right = Menu::create();
    right->setPosition(Point(510, 300));
    m_pContent->addChild(right, 3);
    if (MenuItemImage* cafe =
            accountButton(right, true, 5, Point(0, 290), this, menu_selector(UI_Option::click_OfficialCafe)))
        cafe->setVisible(false);
    accountButton(right, true, 10, Point(0, 145), this, menu_selector(UI_Option::click_MemberLeave));
    accountButton(right, true, 8, Point(0, 290), this, menu_selector(UI_Option::click_Developer));
    accountButton(right, false, 171, Point(0, -110), this, menu_selector(UI_Option::click_MakeCode));

    MenuItemToggle* link = MenuItemToggle::createWithTarget(this, menu_selector(UI_Option::click_SocialLogin),
                                                            linkItem(175), linkItem(176));
    if (!link) return;
    // The toggle starts from the link the game state holds, so reopening the tab corrects whatever
    // a tap had left on display.
    link->setSelectedIndex(GameDataMgr::getInstance()->m_bLinked ? kLinkedIndex : kUnlinkedIndex);
    Menu* menu = Menu::createWithItem(link);
    menu->setPosition(Point(346, 85));
    m_pContent->addChild(menu, 3);
    // Kept for waitLink, which sets the toggle when the unlink ends; clickTab clears it before the
    // toggle goes away.
    m_pLinkToggle = link;
}

void UI_Option::click_CustomerCenter(Ref*) { platform::openBrowser(supportUrl()); }

void UI_Option::click_InputCoupon(Ref*) {
    HttpMgr::getInstance()->AdbrixRetention("OpenCouponMenu");
    // Shown inside the lobby, unlike the support page, which opens in the browser. The address is
    // a temporary that lives only until this call returns.
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->displayWebView(couponUrl().c_str());
}

void UI_Option::click_Prologue(Ref*) { platform::openBrowser(AppConfig::get(AppConfig::kPrologueUrl)); }

void UI_Option::click_OfficialCafe(Ref*) {
    HttpMgr::getInstance()->AdbrixRetention("OpenCommunity");
    platform::openBrowser(AppConfig::get(AppConfig::kCommunityUrl));
}

void UI_Option::click_EnterCode(Ref*) {
    // Emptied before the popup opens, so that pressing OK without typing cannot send a code left
    // from an earlier time.
    GameDataMgr::getInstance()->m_strMoveCode.clear();
    popupOnLobby(kEnterCodeText, menu_selector(UI_Option::click_InputCode), this, 4);
}

// The code-entry popup keeps what was typed in the game state's transfer code.
void UI_Option::click_InputCode(Ref*) {
    HttpMgr::getInstance()->CSCheckMove(GameDataMgr::getInstance()->m_strMoveCode);
}

void UI_Option::click_MakeCode(Ref*) { HttpMgr::getInstance()->CSCreateMove(); }

void UI_Option::click_Developer(Ref*) {
    // The lobby keeps its content while the credits cover it.
    GameDataMgr::getInstance()->m_nFriendFight = 1;
    // The credits are pushed on top of the running scene, so the lobby stays underneath and
    // returns when they are popped.
    if (Scene* credits = CreditLayer::scene()) Director::getInstance()->pushScene(credits);
}

void UI_Option::click_SocialLogin(Ref* sender) {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    if (!toggle) return;
    // The toggle has already moved to its new index.
    if (toggle->getSelectedIndex() == kUnlinkedIndex) {
        // Index 1 after the tap means the account was linked, so this is the unlink: first the
        // Java side signs out, then the server is asked. The link state in the game data is not
        // changed here.
        callJava("Logout");
        // The request is sent first, as the argument of start, and the wait then follows what it
        // returned.
        m_linkWait.start("disconnect", HttpMgr::getInstance()->CSDisconnectSocial());
        schedule(schedule_selector(UI_Option::waitLink));
    } else {
        callJava("SignIn");
    }
}

// Polls until the unlink request has ended in any way, then stops itself and resets the wait so
// that another unlink can use it.
void UI_Option::waitLink(float) {
    if (m_linkWait.poll() == net::WaitEnd::kWaiting) return;
    unschedule(schedule_selector(UI_Option::waitLink));
    m_linkWait.reset();
    // Only an accepted unlink clears the link: a refused or lost one leaves the toggle linked.
    if (m_pLinkToggle)
        m_pLinkToggle->setSelectedIndex(GameDataMgr::getInstance()->m_bLinked ? kLinkedIndex : kUnlinkedIndex);
}

void UI_Option::click_MemberLeave(Ref*) {
    popupOnLobby(kDeleteText, menu_selector(UI_Option::popupOk_Unregister), this, 2);
}

// Nothing is wiped here: a refused or lost request must leave the player's settings as they were.
void UI_Option::popupOk_Unregister(Ref*) { HttpMgr::getInstance()->CSDeleteAccount(); }

// Static, so the reply can run it even when the popup has already been closed.
void UI_Option::onUnregisterComplete() {
    UserDefault* settings = UserDefault::getInstance();
    // The file goes first: values written before the removal would be deleted with it.
    FileUtils::getInstance()->removeFile(settings->getFilePath());
    // Settings are found by the exact text of their key, so the spelling must stay as it is; a
    // corrected one would reset a different entry.
    settings->setBoolForKey("tutorial_party_organiation", false);
    settings->setBoolForKey("tutorial_enter_game_for_strengthen", false);
    settings->setBoolForKey("tutorial_creature_strengthen", false);
    settings->setIntegerForKey("last_play_stage", 0);
    settings->setIntegerForKey("last_play_mode", 0);
}

// ---- Handlers no control or caller reaches ----

void UI_Option::click_Logout(Ref*) {
    popupOnLobby(kLogoutText, menu_selector(UI_Option::popupOK_Logout), this, 2);
}

// A guest only leaves the app and keeps the saved login. Any other player goes through
// onLogoutComplete, which clears it before the app ends.
void UI_Option::popupOK_Logout(Ref*) {
    if (GameDataMgr::getInstance()->IsGuestMode()) {
        endApp();
        return;
    }
    onLogoutComplete();
}

void UI_Option::onLogoutComplete() { onAuthComplete(false); }

void UI_Option::onAuthComplete(bool ok) {
    // Both stores: the protected one holds the login now, the legacy file may still hold an old one.
    if (!ok) platform::clearSavedLogin();
    // Both outcomes end the app; clearing has to come before this.
    endApp();
}

void UI_Option::click_SocialLogout(Ref*) {}

void UI_Option::onLogoutErrorComplete(const std::string& error) {
    // The second argument names the handler, so the three error boxes can be told apart.
    platform::showMessageBox(error, "onLogoutErrorComplete");
}
void UI_Option::onAuthErrorComplete(const std::string& error) {
    platform::showMessageBox(error, "onAuthErrorComplete");
}
void UI_Option::onUnregisterErrorComplete(const std::string& error) {
    platform::showMessageBox(error, "onUnregisterErrorComplete");
}

// As in onAuthComplete, false is the case that acts; true does nothing. Settings are not touched
// here either, as wiping them is left to the reply.
void UI_Option::onAuthComplete_UnRegister(bool ok) {
    if (!ok) HttpMgr::getInstance()->CSDeleteAccount();
}
