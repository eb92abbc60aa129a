#pragma once
// The boot scene's layer, the running scene's child with tag 10000: notice, version check, patches,
// tables, sign-in or account creation, login, documents, and the start label (child tag 1001). It
// registers itself as the server client's boot scene while it lives.

#include <memory>
#include <string>
#include <vector>

#include "boot/PatchDownloader.h"
#include "engine/EditBox.h"
#include "engine/Layer.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemToggle;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace engine

class AgreementLayer;

class LoadingLayer : public engine::Layer, public engine::EditBoxDelegate, public PatchDownloaderDelegate {
public:
    static constexpr int kTag = 10000;
    static constexpr int kStartLabelTag = 1001;

    static engine::Scene* scene();
    static LoadingLayer* create();
    bool init() override;
    ~LoadingLayer() override;
    const char* getTypeName() const override { return "LoadingLayer"; }

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;

    // ---- Boot order ----
    void gotoLogoLayer();
    void setStartBtn();
    void callBackStartBtn();
    // Tables after the patches (boot step 4); false when the archive could not be unpacked.
    bool loadTables();

    // ---- Patch channel ----
    void Check_APK_Version(bool check);
    void onError(int code) override;
    void onProgress(int percent) override;
    void onSuccess() override;
    void onUnCompress() override;
    void onPatchNumber(int newest, int second) override;
    void callbackRetry(engine::Ref* sender);
    void callbackRecheck(engine::Ref* sender);

    // ---- Documents ----
    void parseXmlWithNoticeData(const std::string& text);
    void parseXmlWithEndData(const std::string& text);
    void parseXmlWithIntroData(const std::string& text);
    void find_GiftCardViewOption();
    void createWebviewSummary();
    void callbackNextSeq(engine::Ref* sender);
    void callbackExit(engine::Ref* sender);
    void callbackOpenUrl(engine::Ref* sender);
    void callbackExitwithOpenUrl(engine::Ref* sender);
    void callbackWebViewCheckBtn(engine::Ref* sender);
    void callbackWebViewCloseBtn(engine::Ref* sender);
    void callbackWebViewSummaryBtn(engine::Ref* sender);

    // ---- Account ----
    bool checkAccountInfo();
    void WriteFile(const std::string& userId, const std::string& password, int loginType);
    void startLogin_UUID();
    void startLogin_Google();
    void startLogin_Gamecenter();
    void showAgreement();
    void ShowLoginBtn();
    void CallbackUUIDLogin(engine::Ref* sender);
    void CallbackGoogleLogin(engine::Ref* sender);
    void UUID_Signin();
    void Google_Signin();
    void Google_SigninCallback();
    void AccountCheckResult(bool exists);
    void createAccount();
    void MakeEditBox(const engine::Point& position, const engine::Size& size);
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;
    void SetStrEditName(const std::string& name) { m_strEditName = name; }
    const std::string& GetStrEditName() const { return m_strEditName; }
    int GetStrEditNameSize() const { return static_cast<int>(m_strEditName.size()); }
    void callbackNameOk(engine::Ref* sender);
    void saveAccountInfo(const std::string& password);
    void sendLoginPacket(const std::string& userId, const std::string& password, int version,
                         const std::vector<std::string>& friends);
    void onInitComplete();
    // The token check's pass (nothing sends that request in the game); does nothing.
    void SetKaKaoFriend() {}
    void callbackEndGame(engine::Ref* sender);

    // ---- Paths nothing in the game opens (LoadingLayerDormant.cpp) ----
    // Guest start: a confirmation (text 5418) whose OK starts without a sign-in.
    void CallbackGuestLogin(engine::Ref* sender);
    void GuestModeStart(engine::Ref* sender);
    // The messenger sign-in button: the start is no guest start.
    void CallbackKaKaoLogin(engine::Ref* sender);
    // Answers of the messenger bridge's sign-in actions.
    void onAuthComplete(bool authorized);
    void onLocalUserComplete();
    void onAppFriendsComplete();
    void onInitErrorComplete(const std::string& status, const std::string& message);
    void onAuthErrorComplete(const std::string& status, const std::string& message);
    void onLoginComplete();
    void onLoginErrorComplete(const std::string& status, const std::string& message);
    void onTokenComplete();
    void onTokenErrorComplete(const std::string& status, const std::string& message);
    void onLocalUserErrorComplete(const std::string& status, const std::string& message);
    void onAppFriendsErrorComplete(const std::string& status, const std::string& message);
    // Leaves for the creature viewer.
    void callBackDevelopBtn(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
    // The package-shop pictures' document: each picture is fetched into the writable folder when
    // missing and listed in the game state once it is there. A name that is not a plain file name
    // is skipped.
    void parseXmlWithPackageData(const std::string& text);
    // Truncates a plain-named file of the writable folder to empty; other names change nothing.
    void resetMdllFile(const std::string& name);
    // The values setStartBtn reads from Java, as the game state keeps them.
    static std::string formatPhoneNumber(const std::string& raw);
    static std::string formatDeviceId(const std::string& raw);

    // ---- Read by tests and the host ----
    PatchDownloader* getDownloader() const { return m_pDownloader; }
    engine::LabelTTF* getStatusLabel() const { return m_pStatusLabel; }
    engine::LabelTTF* getVersionLabel() const { return m_pVersionLabel; }
    engine::ProgressTimer* getProgressBar() const { return m_pProgressBar; }
    AgreementLayer* getAgreement() const { return m_pAgreement; }
    engine::Menu* getUUIDMenu() const { return m_pUUIDMenu; }
    engine::Menu* getGoogleMenu() const { return m_pGoogleMenu; }
    engine::Sprite* getBarOutline() const { return m_pBarOutline; }
    engine::EditBox* getEditBox() const { return m_pEditBox; }
    engine::MenuItem* getNameOkItem() const { return m_pNameOk; }
    engine::Menu* getWebViewBar() const { return m_pWebViewBar; }
    int getLoginType() const { return m_nLoginType; }
    bool isFirstPatch() const { return m_bFirstPatch; }

private:
    // Which step started the version check out now: a "no new version" answer goes on by it.
    enum class CheckFrom { None, Start, NextPackage, FirstSetDone };

    // Removes every child and forgets the pointers to them.
    void removeAllWidgets();
    // The boot documents' steps, each run from the completion of the fetch before it.
    void onNoticeFetched(const std::string& text);
    void fetchEndBannerPicture(int index);
    void afterEndBanners();
    void showStartLabel();
    void setStatusText(const std::string& text);
    void updateVersionLabel();
    void openWebViewBar(bool withToggle);
    void showIntroPage(bool first);
    int currentPackageNumber() const;
    void endGame();
    // The package pictures one after the other, from record `index` on.
    struct PackagePicture {
        std::string url;
        std::string file;
        int index = 0;
        bool enabled = true;
    };
    void fetchPackagePicture(std::shared_ptr<std::vector<PackagePicture>> pictures, size_t index);
    engine::Size webViewSize() const;

    PatchDownloader* m_pDownloader = nullptr;
    engine::Size m_visibleSize;
    engine::Point m_visibleOrigin;
    engine::EditBox* m_pEditBox = nullptr;
    engine::MenuItem* m_pNameOk = nullptr;
    engine::LabelTTF* m_pEditLabel = nullptr;
    engine::LabelTTF* m_pStatusLabel = nullptr;
    bool m_bNameConfirmed = false;
    std::string m_strEditName;
    std::string m_strSavedPassword;
    std::string m_strSavedUserID;
    int m_nLoginType = 0;
    engine::Menu* m_pUUIDMenu = nullptr;
    engine::Menu* m_pGuestMenu = nullptr;
    engine::Menu* m_pGoogleMenu = nullptr;
    AgreementLayer* m_pAgreement = nullptr;
    int m_nNewestPackage = 0;
    int m_nPackageTotal = 0;
    int m_nPackageInTransfer = 1;
    bool m_bFirstPatch = false;
    int m_nIntroToShow = 0;
    int m_nIntroCount = 0;
    int m_nIntroCursor = 0;
    int m_nRetryCount = 0;
    bool m_bNetworkError = false;
    CheckFrom m_eCheckFrom = CheckFrom::None;
    bool m_bDocumentsPending = false;
    engine::Menu* m_pWebViewBar = nullptr;
    engine::MenuItemToggle* m_pNotTodayToggle = nullptr;
    engine::Sprite* m_pBarOutline = nullptr;
    engine::ProgressTimer* m_pProgressBar = nullptr;
    engine::LabelTTF* m_pVersionLabel = nullptr;
    engine::Sprite* m_pTitle = nullptr;
};
