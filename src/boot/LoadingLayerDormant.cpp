// The boot layer's paths that nothing in the game opens: the guest start, the messenger sign-in
// callbacks, the developer and close buttons, the package-picture document and emptying a login
// file. None of them is wired to the live boot.

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/scene/DeveloperMode.h"
#include "boot/AgreementLayer.h"
#include "boot/BootDocs.h"
#include "boot/LoadingLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "net/HttpMgr.h"
#include "platform/KakaoModels.h"
#include "platform/SavedLogin.h"
#include "social/KakaoFriendMerge.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;
using namespace bootdoc;

namespace {

// Passed as the last argument of the token check in onLocalUserComplete.
constexpr const char* kSdkVersion = "1.2.9";
constexpr float kViewerFade = 1.f;

}  // namespace

// ---- Guest start ----

void LoadingLayer::CallbackGuestLogin(Ref*) {
    CustomPopup::Create_Popup(this, menu_selector(LoadingLayer::GuestModeStart), nullptr, nullptr, 2, "",
                              Common::GetStr(5418), "", this);
}

void LoadingLayer::GuestModeStart(Ref*) {
    // Set before the account check, so both branches below start with guest mode already on.
    GameDataMgr::getInstance()->SetGuestMode(true);
    for (Menu* menu : {m_pUUIDMenu, m_pGuestMenu, m_pGoogleMenu})
        if (menu) menu->setVisible(false);
    // When checkAccountInfo succeeds, the login goes out at once with the saved id and password
    // and an empty friend list. Otherwise the flow goes on as if an account check had answered
    // that no account exists.
    if (checkAccountInfo())
        sendLoginPacket(m_strSavedUserID, m_strSavedPassword, 1, {});
    else
        AccountCheckResult(false);
}

void LoadingLayer::CallbackKaKaoLogin(Ref*) { GameDataMgr::getInstance()->SetGuestMode(false); }

// ---- Messenger sign-in ----

void LoadingLayer::onAuthComplete(bool authorized) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // An answer can arrive late: when another layer's tag is the running one, or in reset mode,
    // the widgets are left alone.
    if (gd->getRunningLayerTag() != kTag || gd->IsResetMode()) return;
    // While the sign-in goes on, the status text and bar outline show, and the menus and agreement
    // are hidden so that no second sign-in can be started from them.
    if (authorized) {
        if (m_pStatusLabel) {
            m_pStatusLabel->setVisible(true);
            setStatusText(Common::GetStr(5085));
        }
        if (m_pBarOutline) m_pBarOutline->setVisible(true);
        if (m_pProgressBar) m_pProgressBar->setVisible(false);
        for (Menu* menu : {m_pUUIDMenu, m_pGuestMenu, m_pGoogleMenu})
            if (menu) menu->setVisible(false);
        if (m_pAgreement) m_pAgreement->setVisible(false);
        return;
    }
    if (m_pStatusLabel) m_pStatusLabel->setVisible(false);
    if (m_pBarOutline) m_pBarOutline->setVisible(false);
    if (m_pProgressBar) m_pProgressBar->setVisible(false);
    showAgreement();
}

void LoadingLayer::onLocalUserComplete() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const platform::KakaoLocalUser* me = platform::KakaoLocalUser::getInstance();
    // Stored before the tag test, so the setting is kept even when another layer is running by
    // now.
    gd->setblockMessage(me->messageBlocked);
    if (gd->getRunningLayerTag() != kTag) return;
    gd->m_strUserID = me->userId;
    HttpMgr* http = HttpMgr::getInstance();
    // The token check needs both a matching saved id and a successful checkAccountInfo; the other
    // two cases ask the server about the account. With "A" saved and "B" signed in,
    // CSAccountCheck("B") goes out and checkAccountInfo is not called.
    if (me->userId != m_strSavedUserID) {
        http->CSAccountCheck(me->userId);
    } else if (checkAccountInfo()) {
        std::string token;
        platform::readProtectedValue("access_token", token);
        http->CSTokenCheck(token, me->userId, kSdkVersion);
    } else {
        http->CSAccountCheck(me->userId);
    }
}

void LoadingLayer::onAppFriendsComplete() {
    if (m_pStatusLabel) {
        m_pStatusLabel->setVisible(true);
        setStatusText(Common::GetStr(5086));
    }
    if (m_pBarOutline) m_pBarOutline->setVisible(true);
    if (m_pProgressBar) m_pProgressBar->setVisible(false);
    const std::vector<std::string> ids = kakaofriends::addAppFriendsAndSelf();
    // The user id replaces the name held here, so GetStrEditName returns the id from now on.
    m_strEditName = platform::KakaoLocalUser::getInstance()->userId;
    sendLoginPacket(m_strEditName, m_strSavedPassword, 1, ids);
}

void LoadingLayer::onInitErrorComplete(const std::string&, const std::string&) {}
void LoadingLayer::onAuthErrorComplete(const std::string&, const std::string&) {}
void LoadingLayer::onLoginComplete() {}
void LoadingLayer::onLoginErrorComplete(const std::string&, const std::string&) {}
void LoadingLayer::onTokenComplete() {}
void LoadingLayer::onTokenErrorComplete(const std::string&, const std::string&) {}
void LoadingLayer::onLocalUserErrorComplete(const std::string&, const std::string&) {}
void LoadingLayer::onAppFriendsErrorComplete(const std::string&, const std::string&) {}

// ---- Buttons ----

void LoadingLayer::callBackDevelopBtn(Ref*) {
    // The children go before the scene change, so no button of this layer is left to tap during
    // the fade.
    removeAllWidgets();
    Director::getInstance()->replaceScene(
        TransitionFade::create(kViewerFade, DeveloperMode::scene(), Color3B::WHITE));
}

void LoadingLayer::menuCloseCallback(Ref*) { endGame(); }

// ---- Package pictures ----

void LoadingLayer::parseXmlWithPackageData(const std::string& text) {
    // Shared because fetches finish after this function has returned: the pending callback keeps
    // the list alive.
    auto pictures = std::make_shared<std::vector<PackagePicture>>();
    forEachRecord(text, [&pictures](const pugi::xml_node& rec) {
        PackagePicture p;
        if (pugi::xml_node version = rec.child("VERSION")) {
            const std::string v = version.child_value();
            // Leaves only the lambda, so this one record is dropped. A record with no VERSION
            // element at all is kept, with index 0.
            if (v.empty()) return;
            const size_t at = v.find("dl_package");
            // "dl_package" is 10 characters long, so for "dl_package12" the number is read from
            // "12"; text without it gives index 0.
            p.index = at == std::string::npos ? 0 : leadingNumber(v.c_str() + at + 10);
        }
        p.url = field(rec, "CONTENTS");
        const size_t slash = p.url.rfind('/');
        p.file = slash == std::string::npos ? p.url : p.url.substr(slash + 1);
        // A record without FLAG stays enabled. One with "0" is still fetched and listed, with
        // enabled passed on as false.
        if (pugi::xml_node flag = rec.child("FLAG")) p.enabled = leadingNumber(flag.child_value()) != 0;
        // A name from outside: only a plain file name of the writable folder is fetched or listed.
        if (!FileUtils::isSafeRelativePath(p.file, true)) return;
        pictures->push_back(std::move(p));
    });
    fetchPackagePicture(pictures, 0);
}

void LoadingLayer::fetchPackagePicture(std::shared_ptr<std::vector<PackagePicture>> pictures, size_t index) {
    FileUtils* files = FileUtils::getInstance();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Lists pictures already on disk until one is missing, then fetches that one; its completion
    // comes back in at the next index, so a list has one transfer at a time. With records 0 and 2
    // present and 1 missing, 0 is listed, 1 is fetched, then 2 is listed.
    for (; index < pictures->size(); ++index) {
        const PackagePicture& p = (*pictures)[index];
        if (!files->isFileExist(FileUtils::joinChecked(files->getWritablePath(), p.file, true))) break;
        gd->setPackageImage(p.file, p.index, p.enabled);
    }
    if (index >= pictures->size()) return;
    if (!m_pDownloader) return;
    const PackagePicture& p = (*pictures)[index];
    m_pDownloader->downloadImage(
        p.url, p.file, whileShown<bool>(this, [pictures, index](LoadingLayer* l, bool ok) {
            const PackagePicture& got = (*pictures)[index];
            if (ok) GameDataMgr::getInstance()->setPackageImage(got.file, got.index, got.enabled);
            // Runs after a failure too: a picture that cannot be fetched stays unlisted and the
            // rest still get their turn.
            l->fetchPackagePicture(pictures, index + 1);
        }));
}

// ---- Login file ----

void LoadingLayer::resetMdllFile(const std::string& name) {
    const std::string path = FileUtils::joinChecked(FileUtils::getInstance()->getWritablePath(), name, true);
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the regular-file test, as a folder
    // does. A missing file is not created.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (::truncate(path.c_str(), 0) != 0) return;  // nothing else to do about it
}

// ---- Values read at the start button ----

std::string LoadingLayer::formatPhoneNumber(const std::string& raw) {
    if (raw.empty()) return "010-0000-0000";
    if (raw.size() <= 8) return raw;
    // The last eight characters are split in two and anything before them gives way to "010":
    // "01012345678" becomes "010-1234-5678". Eight characters or fewer were returned unchanged
    // above.
    return "010-" + raw.substr(raw.size() - 8, 4) + "-" + raw.substr(raw.size() - 4);
}

std::string LoadingLayer::formatDeviceId(const std::string& raw) { return raw.empty() ? "00000000000" : raw; }
