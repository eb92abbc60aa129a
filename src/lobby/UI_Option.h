#pragma once
// The options popup of lobby tab 12: game setup (eight option flags), sound (volume sliders and mute
// boxes) and account (support and coupon pages, prologue, credits, transfer codes, the Google link,
// account deletion). Flags and sound settings are stored through GameDataMgr at once. The content of
// the open tab is rebuilt from GameDataMgr and the audio manager each time the tab is opened.
//
// Split by concern:
//   UI_Option.cpp         the popup, the tabs, the setup and sound tabs
//   UI_OptionAccount.cpp  the account tab and the sign-out and unregistration handlers

#include <string>

#include "engine/Sprite.h"
#include "engine/Types.h"
#include "net/ReplyWait.h"

namespace engine {
class ControlSlider;
class MenuItemToggle;
class Node;
}  // namespace engine

class UI_Option : public engine::Sprite {
public:
    static constexpr int kTabMenuTag = 30;
    static constexpr int kContentTag = 100;
    static constexpr int kSoundPanelTag = 20;
    static constexpr int kMusicTag = 11;
    static constexpr int kEffectsTag = 12;
    static constexpr int kTickTag = 10;
    static constexpr int kHiddenFlag = 5;
    static constexpr int kSetupTab = 1;
    static constexpr int kSoundTab = 2;
    static constexpr int kAccountTab = 3;

    // The whole popup at `point`; null when the background cannot be made. Autoreleased.
    static UI_Option* setUIContents(const engine::Point& point);
    // A new popup sprite of `file`; null on failure. Autoreleased.
    static UI_Option* createOption(const std::string& file);
    const char* getTypeName() const override { return "UI_Option"; }
    // Its questions sit on the lobby: they go with the screen.
    void onExit() override;

    // ---- Tabs and controls ----
    void clickTab(engine::Ref* sender);
    void clickCheck(engine::Ref* sender);
    void toggle_CheckBox(int index, engine::Node* tick);
    void clicktMute(engine::Ref* sender);
    void valueChanged(engine::Ref* sender, unsigned events);
    void clickCloseBtn(engine::Ref* sender);

    // ---- Account tab ----
    void click_CustomerCenter(engine::Ref* sender);
    void click_InputCoupon(engine::Ref* sender);
    void click_Prologue(engine::Ref* sender);
    void click_EnterCode(engine::Ref* sender);
    void click_InputCode(engine::Ref* sender);
    void click_OfficialCafe(engine::Ref* sender);
    void click_MemberLeave(engine::Ref* sender);
    // OK of the deletion popup: sends "deleteaccount"; its code-1 reply wipes the settings.
    void popupOk_Unregister(engine::Ref* sender);
    // The settings after a deleted account: "UserDefault.xml" removed, then only the three tutorial
    // flags (false) and the last played stage and mode (0). Run by the "deleteaccount" reply.
    static void onUnregisterComplete();
    void click_Developer(engine::Ref* sender);
    void click_MakeCode(engine::Ref* sender);
    void click_SocialLogin(engine::Ref* sender);

    // ---- Handlers no control or caller reaches ----
    void click_Logout(engine::Ref* sender);
    void popupOK_Logout(engine::Ref* sender);
    void onLogoutComplete();
    // false: both saved-login stores emptied, then the app ends; true: the app ends.
    void onAuthComplete(bool ok);
    void click_SocialLogout(engine::Ref* sender);
    void onLogoutErrorComplete(const std::string& error);
    void onAuthErrorComplete(const std::string& error);
    void onUnregisterErrorComplete(const std::string& error);
    // false sends "deleteaccount".
    void onAuthComplete_UnRegister(bool ok);

    // The support and coupon pages' addresses for the player (the user id URL-encoded).
    static std::string supportUrl();
    static std::string couponUrl();

    engine::Node* getContentLayer() const { return m_pContent; }

private:
    void buildTabs();
    void showSetupTab();
    void showSoundTab();
    void showAccountTab();
    // A check box (item "check01.png" tagged `tag` with its tick) in its own menu tagged `tag`.
    engine::Node* addCheckBox(engine::Node* parent, int tag, const engine::Point& at, bool ticked,
                              engine::SEL_MenuHandler handler);
    engine::ControlSlider* soundSlider(int tag) const;
    // The unlink's end: the toggle shows the link the game state holds.
    void waitLink(float dt);

    engine::Node* m_pContent = nullptr;
    engine::MenuItemToggle* m_pLinkToggle = nullptr;  // the account tab's, null on the other tabs
    net::ReplyWait m_linkWait;
};
