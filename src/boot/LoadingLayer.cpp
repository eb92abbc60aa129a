// The boot scene: notice, version check, patches, tables, account, login, documents, start label.

#include "boot/LoadingLayer.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "boot/AgreementLayer.h"
#include "boot/BootDocs.h"
#include "boot/LogoLayer.h"
#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TableUncompress.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "platform/Browser.h"
#include "platform/JniHelper.h"
#include "platform/SavedLogin.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;
using namespace bootdoc;

namespace {

// Goes between the patch server's base address and a file path. It must keep its closing slash,
// because patchUrl appends the path directly.
constexpr const char* kPatchDir = "down/velquarion/velquarion/";
// Paths on the banner server.
constexpr const char* kNoticePath = "/PM/gamebanner/xml/urlNotice.xml";
constexpr const char* kEndBannerPath = "/PM/gamebanner/xml/urlEvent.xml";
constexpr const char* kIntroPath = "/PM/gamebanner/xml/urlIntroMarketingXML.xml";
// introPageUrl fills the two %s in order: the first, named version, takes the encoded picture name
// and the second takes the link.
constexpr const char* kIntroPagePath = "/PM/velquarion_popup_new.php?version=%s&link=%s";
constexpr const char* kNoticePagePath = "/PM/gamebanner/xml/velquarion_notice_android.html";

// The banner paths begin with a slash, so trailing slashes of the base are removed first; a base
// ending in two slashes still gives just one at the joint.
std::string bannerUrl(const char* path) {
    std::string base = AppConfig::get(AppConfig::kBannerBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

// The reverse of bannerUrl: the patch folder has no leading slash, so one is added when the base
// lacks it. An empty base gets none and the result stays a relative path.
std::string patchUrl(const std::string& path) {
    std::string base = AppConfig::get(AppConfig::kPatchBaseUrl);
    if (!base.empty() && base.back() != '/') base += '/';
    return base + kPatchDir + path;
}

// Replaces the first %d only: "patch/dl%d.zip" with 7 becomes "patch/dl7.zip". A pattern without
// %d comes back unchanged.
std::string numbered(const char* pattern, int n) {
    std::string s = pattern;
    const size_t at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
    return s;
}

// The text is given as a string number; string 1000 supplies the font name, as in the other labels
// of the boot.
LabelTTF* makeLabel(int text, float size, const Size& box, TextAlignment h, VerticalTextAlignment v) {
    LabelTTF* l = LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), size, box, h, v);
    return l;
}

platform::JniHelper* jni() { return platform::JniHelper::getInstance(); }

// One downloader for the process: it and its pump outlive every boot layer, and a transfer still
// running when a boot ends is not started twice. Each boot sets the addresses afresh.
PatchDownloader* processDownloader() {
    static PatchDownloader* downloader = nullptr;
    engine::lifetime::single(
        downloader,
        [] { return new PatchDownloader(patchUrl("patch/dl0.zip"), patchUrl("patch/dlversion"), ""); },
        [](PatchDownloader* gone) {
            // A transfer thread still at work keeps its downloader: it is never freed under it.
            if (!gone->isRunning()) delete gone;
        });
    // Set again on each call, because a downloader that already exists may still point at the last
    // package of an earlier boot or at the first download's version file.
    downloader->setPackageUrl(patchUrl("patch/dl0.zip"));
    downloader->setVersionFileUrl(patchUrl("patch/dlversion"));
    return downloader;
}

}  // namespace

// ---- Creation ----

Scene* LoadingLayer::scene() {
    Scene* s = Scene::create();
    LoadingLayer* layer = create();
    // If the layer cannot be made, the caller gets the empty scene and the running layer tag is
    // left as it was.
    if (!s || !layer) return s;
    s->addChild(layer, 0, kTag);
    GameDataMgr::getInstance()->setRunningLayerTag(kTag);
    return s;
}

// The object starts with one reference of its own, so a failed init may delete it directly; after
// autorelease only the reference count may end it.
LoadingLayer* LoadingLayer::create() {
    auto* l = new LoadingLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LoadingLayer::~LoadingLayer() {
    // The HTTP manager was given this pointer in init, and answers can still arrive later, so the
    // registration has to end with the layer.
    HttpMgr::getInstance()->clearLoadingLayer(this);
    // The downloader lives on; its pump must not report to a layer that is gone.
    if (m_pDownloader && m_pDownloader->getDelegate() == this) m_pDownloader->setDelegate(nullptr);
}

// Builds the title picture, the moving characters, the bar and the labels. A missing picture is
// skipped, so later code has to test the sprite and bar pointers before use.
bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    HttpMgr::getInstance()->setLoadingLayer(this);
    Director* d = Director::getInstance();
    m_visibleSize = d->getVisibleSize();
    m_visibleOrigin = d->getVisibleOrigin();
    const float w = m_visibleSize.width, h = m_visibleSize.height;
    const float ox = m_visibleOrigin.x, oy = m_visibleOrigin.y;

    m_pTitle = Sprite::create("Images/maintitle.png");
    if (m_pTitle) {
        m_pTitle->setPosition(ox + w / 2, oy + h / 2);
        addChild(m_pTitle, 0);
    }
    if (Sprite* copy = Sprite::create("Images/copyright.png")) {
        copy->setAnchorPoint(Point(0, 0));
        copy->setPosition(0, oy);
        addChild(copy);
    }
    if (Sprite* t = Sprite::create("Images/title.png")) {
        t->setPosition(ox + w / 2, oy + 0.75f * h);
        addChild(t, 2);
    }
    // The characters, the bar and the status text hang on the title picture, or on the layer
    // itself when that picture is missing, so they still appear without it.
    Node* holder = m_pTitle ? static_cast<Node*>(m_pTitle) : static_cast<Node*>(this);
    const char* chars[3] = {"Images/maintitle_cha3.png", "Images/maintitle_cha2.png",
                            "Images/maintitle_cha1.png"};
    const Point moves[3] = {Point(20, 0), Point(-20, 0), Point(20, 10)};
    for (int i = 0; i < 3; ++i) {
        Sprite* c = Sprite::create(chars[i]);
        if (!c) continue;
        c->setAnchorPoint(Point(0.5f, 0));
        c->setPosition(ox + w / 2, oy + 100);
        holder->addChild(c);
        // The second move is the exact opposite of the first, (20, 10) and then (-20, -10), so a
        // character is back at its start after 20 seconds and does not wander off over many
        // rounds.
        c->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(10.f, moves[i]), MoveBy::create(10.f, Point(-moves[i].x, -moves[i].y)))));
    }
    const Point barPos(ox + w / 2, oy + 0.75f * h - 300);
    m_pBarOutline = Sprite::create("Images/loading/title_loading_outline.png");
    if (m_pBarOutline) {
        m_pBarOutline->setScale(1.5f);
        m_pBarOutline->setPosition(barPos);
        holder->addChild(m_pBarOutline, 3);
    }
    if (Sprite* bar = Sprite::create("Images/loading/title_loading_bar.png")) {
        bar->setScale(1.5f);
        m_pProgressBar = ProgressTimer::create(bar);
        if (m_pProgressBar) {
            m_pProgressBar->setType(ProgressTimer::Type::Bar);
            m_pProgressBar->setAnchorPoint(Point(0.5f, 0.5f));
            m_pProgressBar->setPosition(barPos);
            // With the midpoint at the left edge and a change rate of 1 across and 0 up, the bar
            // fills from left to right at full height.
            m_pProgressBar->setMidpoint(Point(0, 0));
            m_pProgressBar->setBarChangeRate(Point(1, 0));
            m_pProgressBar->setScale(1.5f);
            holder->addChild(m_pProgressBar, 4);
        }
    }
    m_pStatusLabel = makeLabel(5074, 30, Size(450, 80), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    m_pStatusLabel->setColor(Color3B::WHITE);
    m_pStatusLabel->setAnchorPoint(Point(0.5f, 0.5f));
    m_pStatusLabel->setPosition(ox + w / 2, oy + 0.75f * h - 298);
    holder->addChild(m_pStatusLabel, 5);

    m_pVersionLabel = LabelTTF::create("", Common::GetStr(1000), 30, Size(200, 35), kTextAlignmentRight,
                                       kVerticalTextAlignmentCenter);
    m_pVersionLabel->setAnchorPoint(Point(1, 1));
    m_pVersionLabel->setPosition(ox + w - 10, oy + h - 10);
    addChild(m_pVersionLabel, 3);
    updateVersionLabel();
    return true;
}

// The installed package number is stored as text. When nothing is stored the default "0" is used,
// and Check_APK_Version takes 0 as the sign that the full first set is needed.
int LoadingLayer::currentPackageNumber() const {
    return PatchDownloader::leadingNumber(
        UserDefault::getInstance()->getStringForKey("current-version-code", "0"));
}

// Package 12 shows as "ver - 1.1.r12". It must be called again after the stored number changes,
// since the label does not follow it by itself.
void LoadingLayer::updateVersionLabel() {
    if (m_pVersionLabel) m_pVersionLabel->setString("ver - 1.1.r" + std::to_string(currentPackageNumber()));
}

void LoadingLayer::setStatusText(const std::string& text) {
    if (m_pStatusLabel) m_pStatusLabel->setString(text);
}

// The error popups and the two exit types of the notice all end the game through this one call.
void LoadingLayer::endGame() { HttpMgr::getInstance()->InspectionError(nullptr); }

void LoadingLayer::callbackEndGame(Ref*) { endGame(); }

void LoadingLayer::onExit() {
    // A check or a transfer still out reports to nobody once the boot has left.
    if (m_pDownloader && m_pDownloader->getDelegate() == this) m_pDownloader->setDelegate(nullptr);
    Layer::onExit();
}

// ---- Boot order ----

void LoadingLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Only the fetch functions are used at this point; the layer becomes the downloader's delegate
    // later, in Check_APK_Version, once the storage path is set.
    if (!m_pDownloader) m_pDownloader = processDownloader();
    LoadingMgr::getInstance()->initRefCount();
    // First step of the boot chain. The completion is dropped if the layer has left the tree
    // before the answer comes, so no popup is opened on a boot that is over.
    m_pDownloader->checkWebEvent(
        bannerUrl(kNoticePath),
        whileShown<const std::string&>(
            this, [](LoadingLayer* l, const std::string& text) { l->onNoticeFetched(text); }));
}

// Without a notice of flag 1 or 2 the version check goes out at once. Otherwise the boot waits,
// and the popup's button decides how it goes on. A text without records leaves the stored notice
// as it was, and that one is tested.
void LoadingLayer::onNoticeFetched(const std::string& text) {
    parseXmlWithNoticeData(text);
    const stNoticeXmlData* notice = GameDataMgr::getInstance()->getNoticeData();
    if (!notice || (notice->nFlag != 1 && notice->nFlag != 2)) {
        HttpMgr::getInstance()->CSCheckVersion(1);
        return;
    }
    // The default handler just goes on with the boot. Type 2 ends the game, type 3 opens the link
    // and goes on, type 4 opens the link and ends the game.
    SEL_MenuHandler ok = menu_selector(LoadingLayer::callbackNextSeq);
    if (notice->nType == 2)
        ok = menu_selector(LoadingLayer::callbackExit);
    else if (notice->nType == 3)
        ok = menu_selector(LoadingLayer::callbackOpenUrl);
    else if (notice->nType == 4)
        ok = menu_selector(LoadingLayer::callbackExitwithOpenUrl);
    CustomPopup::Create_Popup(this, ok, nullptr, nullptr, 3, "", notice->strMessage, "", this);
}

void LoadingLayer::ccTouchesBegan(const TouchSet&, Event*) {
    // The start label is the sign that the documents are in; a touch before it exists is ignored.
    if (getChildByTag(kStartLabelTag)) callBackStartBtn();
}

// The removed children may be freed at once, so the members that point at them are cleared here
// and the handlers' null tests stay valid. A new member that points at a child has to be added to
// this list.
void LoadingLayer::removeAllWidgets() {
    removeAllChildrenWithCleanup(true);
    m_pStatusLabel = nullptr;
    m_pVersionLabel = nullptr;
    m_pBarOutline = nullptr;
    m_pProgressBar = nullptr;
    m_pTitle = nullptr;
    m_pAgreement = nullptr;
    m_pUUIDMenu = m_pGoogleMenu = m_pGuestMenu = nullptr;
    m_pEditBox = nullptr;
    m_pNameOk = nullptr;
    m_pEditLabel = nullptr;
    m_pWebViewBar = nullptr;
    m_pNotTodayToggle = nullptr;
}

void LoadingLayer::callBackStartBtn() {
    // Clearing the widgets first also removes the start label, so a second touch during the
    // one-second fade finds no label and cannot replace the scene again.
    removeAllWidgets();
    milestone("EnterLobby");
    // Until the lobby exists its scene is null and the boot stops here.
    if (Scene* lobby = LobbyLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(1.0f, lobby, Color3B::WHITE));
}

void LoadingLayer::gotoLogoLayer() {
    // Widgets, timers and touch all go before the fade begins, because this layer stays on screen
    // for another half second and nothing of the boot may fire in it.
    removeAllWidgets();
    unscheduleAllSelectors();
    if (isTouchEnabled()) setTouchEnabled(false);
    if (Scene* s = LogoLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, s, Color3B::WHITE));
}

// Unpacks the tables into the writable folder and loads them from there. On failure it opens a
// popup whose button ends the game and returns false; the caller must then stop, since no table is
// loaded.
bool LoadingLayer::loadTables() {
    milestone("PatchDownloadComplete");
    auto* unpack = new TableUncompress();
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const bool ok = unpack->uncompressForTableData(folder.c_str());
    if (ok) {
        TableMgr::getInstance()->Init();
        TableMgr::getInstance()->LoadTable();
        milestone("ContentsLoadComplete");
    }
    delete unpack;
    if (!ok) {
        CustomPopup::Create_Popup(this, menu_selector(LoadingLayer::callbackEndGame), nullptr, nullptr, 1, "",
                                  Common::GetStr(5082), "", this);
        return false;
    }
    // Comes after the table load and only on success, so it never runs against tables that were
    // not unpacked.
    GameDataMgr::getInstance()->initEncodedTableData();
    return true;
}

// Starts the last chain of the boot: end banner document, its pictures one by one, intro document,
// start label. Each completion starts the next step, and showStartLabel clears the pending flag at
// the end.
void LoadingLayer::setStartBtn() {
    // The documents are fetched once; a second call while they are out changes nothing.
    if (m_bDocumentsPending) return;
    m_bDocumentsPending = true;
    // Kept for the mobile event report only; never logged or shown.
    GameDataMgr* data = GameDataMgr::getInstance();
    std::string phone, device;
    jni()->callStaticStringMethod(platform::kJavaClass, "getPhoneNumber", "()Ljava/lang/String;", &phone);
    jni()->callStaticStringMethod(platform::kJavaClass, "getDeviceId", "()Ljava/lang/String;", &device);
    data->m_strPhoneNumber = formatPhoneNumber(phone);
    data->m_strDeviceID = formatDeviceId(device);
    PatchDownloader* dl = m_pDownloader;
    // Without a downloader no document can be fetched; afterEndBanners makes the same test and
    // goes straight to the start label, so the boot does not stall.
    if (!dl) {
        afterEndBanners();
        return;
    }
    dl->checkWebEvent(bannerUrl(kEndBannerPath),
                      whileShown<const std::string&>(this, [](LoadingLayer* l, const std::string& text) {
                          // The parse has to come first: it empties and refills the list that the
                          // picture chain then walks from index 0.
                          l->parseXmlWithEndData(text);
                          l->fetchEndBannerPicture(0);
                      }));
}

// The chain advances by its own completion. With two banners it runs for index 0 and 1, and index
// 2 reaches the end of the list and goes on to afterEndBanners. The download's result is ignored,
// so a failed picture does not hold up the boot.
void LoadingLayer::fetchEndBannerPicture(int index) {
    // One picture after the other: each replaces "endbanner.png", so the last one stays.
    GameDataMgr* gd = GameDataMgr::getInstance();
    while (index < gd->getEndBannerDataSize() && !gd->getEndBannerData(index)) ++index;
    if (index >= gd->getEndBannerDataSize() || !m_pDownloader) {
        afterEndBanners();
        return;
    }
    m_pDownloader->downloadImage(
        gd->getEndBannerData(index)->strImage, "endbanner.png",
        whileShown<bool>(this, [index](LoadingLayer* l, bool) { l->fetchEndBannerPicture(index + 1); }));
}

// Reached when the pictures are done, when there are none, and when no downloader exists. The
// package images and the option files are handled in each of these cases; only the intro document
// needs the downloader.
void LoadingLayer::afterEndBanners() {
    GameDataMgr::getInstance()->initPackageImageVector();
    find_GiftCardViewOption();
    if (!m_pDownloader) {
        showStartLabel();
        return;
    }
    m_pDownloader->checkWebEvent(
        bannerUrl(kIntroPath),
        whileShown<const std::string&>(this, [](LoadingLayer* l, const std::string& text) {
            l->parseXmlWithIntroData(text);
            l->showStartLabel();
        }));
}

void LoadingLayer::showStartLabel() {
    m_bDocumentsPending = false;
    // Opens the intro pages from the first one. The label is built underneath while the web view
    // is up.
    showIntroPage(true);
    // The label is found by its tag, so a later run of the document chain does not put a second
    // one on top.
    if (!getChildByTag(kStartLabelTag)) {
        const float w = m_visibleSize.width, h = m_visibleSize.height;
        LabelTTF* start =
            makeLabel(37, 45, Size(600, 55), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        start->setColor(Color3B::WHITE);
        start->setAnchorPoint(Point(0.5f, 0.5f));
        start->setPosition(w / 2, m_visibleOrigin.y + 0.75f * h - 300);
        addChild(start, 5, kStartLabelTag);
        CommonUI::addStroke(start, 3, Color3B::BLACK);
        // One pulse takes 0.8 seconds: 2% wider, back, 10% taller, back. Each round ends at scale
        // 1, so the size does not creep.
        start->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.2f, 1.02f, 1.0f), ScaleTo::create(0.2f, 1.0f),
                             ScaleTo::create(0.2f, 1.0f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
    }
    // The start label takes the place of the loading bar, so the bar, its outline and the status
    // text are hidden but kept.
    if (m_pStatusLabel) m_pStatusLabel->setVisible(false);
    if (m_pBarOutline) m_pBarOutline->setVisible(false);
    if (m_pProgressBar) m_pProgressBar->setVisible(false);
}

// ---- Patch channel ----

void LoadingLayer::Check_APK_Version(bool) {
    // Prepares the downloader and starts one version check; the argument is not read. Retries come
    // through here too, so everything set below must bear being set again.
    UserDefault* ud = UserDefault::getInstance();
    const bool firstPatch = ud->getBoolForKey("FirstPatch", false);
    const int current = currentPackageNumber();
    if (!m_pDownloader) m_pDownloader = processDownloader();
    m_pDownloader->setStoragePath(FileUtils::getInstance()->getWritablePath());
    // The stored flag matters when a first download was broken off: with package 3 of the set
    // installed the number is no longer 0, yet the full set still has to be finished.
    if (current == 0 || firstPatch) {
        milestone("FirstDownload");
        // The full set has its own version file; onSuccess switches back to the regular one when
        // the set is complete.
        m_pDownloader->setVersionFileUrl(patchUrl("patch/first_dl"));
        m_bFirstPatch = true;
        ud->setBoolForKey("FirstPatch", true);
    }
    // onExit takes the delegate away from the shared downloader, so each check has to name this
    // layer again.
    m_pDownloader->setDelegate(this);
    m_pDownloader->setConnectionTimeout(10);
    // The outcome arrives later through the delegate: no new version (onError 2) goes on with
    // onSuccess, a failed fetch (onError 1) retries, so no retry ever starts inside the check.
    m_eCheckFrom = CheckFrom::Start;
    m_pDownloader->update();
    setStatusText(Common::GetStr(5076));
}

// Called with the numbers of the version file before a transfer. Only the first report fixes the
// total: with package 3 installed and 7 newest, 4 are to come, and the later reports of the same
// run must not shrink that figure.
void LoadingLayer::onPatchNumber(int newest, int second) {
    const int current = currentPackageNumber();
    if (m_nNewestPackage == 0) {
        m_nPackageTotal = newest - current;
        // In the first download the second number is put aside as the regular package number that
        // the full set corresponds to; onSuccess makes it the installed number at the end.
        if (m_bFirstPatch) UserDefault::getInstance()->setIntegerForKey("write-version-code", second);
    }
    m_nNewestPackage = newest;
    // Packages are taken strictly one at a time, so the address is the one after the installed
    // number: with 3 installed it is patch/dl4.zip, or full/fdl4.zip in the first download. With
    // nothing newer the address stays as it is.
    if (current < newest && m_pDownloader)
        m_pDownloader->setPackageUrl(
            patchUrl(numbered(m_bFirstPatch ? "full/fdl%d.zip" : "patch/dl%d.zip", current + 1)));
}

// Shows for example "Patch Download..45% (2/4)": the percentage belongs to the second of four
// packages, not to the whole run, so the bar starts over with each package.
void LoadingLayer::onProgress(int percent) {
    const std::string head = m_bFirstPatch ? "Data Download.." : "Patch Download..";
    setStatusText(head + std::to_string(percent) + "% (" + std::to_string(m_nPackageInTransfer) + "/" +
                  std::to_string(m_nPackageTotal) + ")");
    if (m_pProgressBar) m_pProgressBar->setPercentage(static_cast<float>(percent));
}

void LoadingLayer::onUnCompress() { setStatusText(Common::GetStr(5084)); }

// Runs after each finished package, and also when a check finds nothing new. It compares the
// installed number with the newest one and either asks for the next package, ends the first
// download, or goes on to the tables and the login.
void LoadingLayer::onSuccess() {
    UserDefault* ud = UserDefault::getInstance();
    // Any success gives the next network trouble its full number of automatic retries again.
    m_nRetryCount = 0;
    int current = currentPackageNumber();
    // One finished package raises the stored number by exactly one. It is flushed before the next
    // transfer starts, so a boot broken off later resumes with the package that is still missing.
    if (current < m_nNewestPackage) {
        ud->setStringForKey("current-version-code", std::to_string(current + 1));
        ud->flush();
        current = currentPackageNumber();
        updateVersionLabel();
    }
    if (current < m_nNewestPackage) {
        ++m_nPackageInTransfer;
        // Recorded before the update, so that onError can tell a "no new version" in the middle of
        // a run, which is a failure, from the same answer at the start.
        m_eCheckFrom = CheckFrom::NextPackage;
        if (!m_pDownloader || !m_pDownloader->update()) setStatusText(Common::GetStr(5081));
        return;
    }
    // The device holds a higher number than the server offers; the boot does not go on with such
    // data, and the popup's button ends the game.
    if (current > m_nNewestPackage) {
        CustomPopup::Create_Popup(this, menu_selector(LoadingLayer::callbackEndGame), nullptr, nullptr, 1, "",
                                  Common::GetStr(5083), "", this);
        return;
    }
    if (m_bFirstPatch) {
        milestone("FirstDownloadComplete");
        // Back to the starting values, so that the first report of the regular channel fixes a new
        // total. Left alone, the first set's figures would be carried over.
        m_nNewestPackage = m_nPackageTotal = 0;
        m_nPackageInTransfer = 1;
        // The full set replaces a run of regular packages. If it had 5 parts and stood for regular
        // package 40, the number goes from 5 to 40 and the next check asks only for what follows
        // 40.
        ud->setStringForKey("current-version-code",
                            std::to_string(ud->getIntegerForKey("write-version-code", 0)));
        ud->flush();
        ud->setBoolForKey("FirstPatch", false);
        m_bFirstPatch = false;
        if (m_pDownloader) {
            m_pDownloader->setVersionFileUrl(patchUrl("patch/dlversion"));
            // A second check against the regular version file follows. If nothing is newer,
            // onError leads back into onSuccess, now without the first download flag.
            m_eCheckFrom = CheckFrom::FirstSetDone;
            m_pDownloader->update();
        }
        return;
    }
    // The data are current: tables, then the account.
    if (!loadTables()) return;
    updateVersionLabel();
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->IsResetMode()) gd->setResetMode(false);
    // A saved login goes straight to the server, with the sign-in widgets hidden; without one the
    // terms panel has to be accepted first.
    if (checkAccountInfo()) {
        if (m_pStatusLabel) {
            m_pStatusLabel->setVisible(true);
            setStatusText(Common::GetStr(5085));
        }
        if (m_pBarOutline) m_pBarOutline->setVisible(true);
        if (m_pProgressBar) m_pProgressBar->setVisible(false);
        if (m_pUUIDMenu) m_pUUIDMenu->setVisible(false);
        if (m_pGoogleMenu) m_pGoogleMenu->setVisible(false);
        if (m_pAgreement) m_pAgreement->setVisible(false);
        // Type 2 is the Google login and 3 the Gamecenter login; any other value, including an
        // unset one, falls back to the login by device id.
        if (m_nLoginType == 2)
            startLogin_Google();
        else if (m_nLoginType == 3)
            startLogin_Gamecenter();
        else
            startLogin_UUID();
    } else {
        if (m_pStatusLabel) m_pStatusLabel->setVisible(false);
        if (m_pBarOutline) m_pBarOutline->setVisible(false);
        if (m_pProgressBar) m_pProgressBar->setVisible(false);
        showAgreement();
    }
}

void LoadingLayer::onError(int code) {
    // Taken and cleared before the branches, because onSuccess and Check_APK_Version may set it
    // for the next check while this call is still running.
    const CheckFrom from = m_eCheckFrom;
    m_eCheckFrom = CheckFrom::None;
    // Nothing new is the good outcome at the start and after the first set, so the boot goes on.
    // Between two packages it contradicts the newest number already seen, and the status text says
    // so instead.
    if (code == PatchDownloader::kNoNewVersion) {
        m_bNetworkError = false;
        if (from == CheckFrom::Start || from == CheckFrom::FirstSetDone)
            onSuccess();
        else if (from == CheckFrom::NextPackage)
            setStatusText(Common::GetStr(5081));
        return;
    }
    if (code == PatchDownloader::kCreateFile || code == PatchDownloader::kUncompress) {
        m_bNetworkError = false;
        // The boot would stand still: offer the check again.
        CustomPopup::Create_Popup(this, menu_selector(LoadingLayer::callbackRecheck), nullptr, nullptr, 1, "",
                                  Common::GetStr(5080), "", this);
        return;
    }
    if (code != PatchDownloader::kNetwork) {
        m_bNetworkError = false;
        return;
    }
    m_bNetworkError = true;
    // Counting from 0, the first three failures start the check again by themselves and the fourth
    // opens the popup, so a dead network does not loop for ever.
    if (m_nRetryCount > 2) {
        CustomPopup::Create_Popup(this, menu_selector(LoadingLayer::callbackRetry), nullptr, nullptr, 1, "",
                                  Common::GetStr(5080), "", this);
        return;
    }
    ++m_nRetryCount;
    Check_APK_Version(true);
}

void LoadingLayer::callbackRetry(Ref*) {
    // With the count at 2, a further failure still gets one automatic retry, which raises it to 3,
    // and the one after that brings the popup back.
    m_nRetryCount = 2;
    Check_APK_Version(true);
}

void LoadingLayer::callbackRecheck(Ref*) { Check_APK_Version(true); }

// ---- Documents ----

void LoadingLayer::parseXmlWithNoticeData(const std::string& text) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // One record serves for all elements, so with several notices the last one in the document is
    // the one that stays.
    forEachRecord(text, [gd](const pugi::xml_node& rec) {
        static engine::Resettable<stNoticeXmlData> record;  // the game state keeps a pointer to it
        stNoticeXmlData& stored = *record;
        // The limit is in bytes. cut steps back to the start of a UTF-8 character, so a limit that
        // falls inside a three-byte character drops it whole instead of leaving a broken one.
        stored.strVersion = cut(field(rec, "VERSION"), 255);
        stored.nFlag = leadingNumber(field(rec, "FLAG"));
        stored.nType = leadingNumber(field(rec, "TYPE"));
        stored.strStartDate = cut(field(rec, "DATESTART"), 31);
        stored.strEndDate = cut(field(rec, "DATEEND"), 31);
        stored.strLink = cut(field(rec, "LINK"), 255);
        stored.strMessage = cut(field(rec, "MESSAGE"), 255);
        gd->setNoticeData(&stored);
    });
}

void LoadingLayer::parseXmlWithEndData(const std::string& text) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Emptied before the text is looked at, so an empty or unreadable document leaves no banners
    // rather than those of an earlier fetch.
    gd->initEndBannerData();
    forEachRecord(text, [gd](const pugi::xml_node& rec) {
        auto* e = new stEndXmlData();
        e->strVersion = cut(field(rec, "VERSION"), 255);
        e->nFlag = leadingNumber(field(rec, "FLAG"));
        e->nIndex = leadingNumber(field(rec, "INDEX"));
        e->nNo = leadingNumber(field(rec, "NO"));
        e->strImage = cut(field(rec, "IMAGE"), 255);
        e->strStartDate = cut(field(rec, "DATESTART"), 31);
        e->strEndDate = cut(field(rec, "DATEEND"), 31);
        e->strLink = cut(field(rec, "LINK"), 255);
        // The record is handed to the game state's list here and must not be deleted in this
        // function.
        gd->setEndBannerData(e);
    });
}

void LoadingLayer::parseXmlWithIntroData(const std::string& text) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initIntroWebViewData();
    // The counters and the cursor belong to the list just emptied and have to start over with it.
    m_nIntroCount = 0;
    m_nIntroToShow = 0;
    m_nIntroCursor = 0;
    forEachRecord(text, [this, gd](const pugi::xml_node& rec) {
        auto* e = new stIntroXmlData();
        e->strVersion = cut(field(rec, "VERSION"), 255);
        e->nFlag = leadingNumber(field(rec, "FLAG"));
        if (rec.child("NO")) {
            e->nNo = leadingNumber(field(rec, "NO"));
            const std::string key = "intro_" + std::to_string(e->nNo);
            // The key of a page, such as "intro_7", holds the day on which its box was ticked. It
            // hides the page only while that day is today; on another day the comparison fails and
            // the page shows again.
            if (UserDefault::getInstance()->getIntegerForKey(key.c_str(), 0) == gd->m_nToday) {
                e->bShow = false;
                // A page that is kept but hidden today loses one here and gains one further down,
                // so it adds nothing to the number of pages to show, while m_nIntroCount still
                // counts it.
                --m_nIntroToShow;
            } else {
                e->bShow = true;
            }
        }
        const std::string image = cut(field(rec, "IMAGE"), 255);
        // The picture name becomes a query value of the page address, so it is stored encoded. The
        // buffer belongs to the caller and goes back with free, not delete; a null result leaves
        // the name empty.
        if (char* enc = EncryptionMgr::getInstance()->qURLencode(image.c_str())) {
            e->strImage = enc;
            std::free(enc);
        }
        e->strStartDate = cut(field(rec, "DATESTART"), 31);
        e->strEndDate = cut(field(rec, "DATEEND"), 31);
        e->strLink = cut(field(rec, "LINK"), 255);
        // Only records with flag 1 or 2 go to the game state, which then holds them. The others
        // were never handed over and have to be deleted here.
        if (e->nFlag == 1 || e->nFlag == 2) {
            gd->setIntroWebViewData(e);
            ++m_nIntroCount;
            ++m_nIntroToShow;
        } else {
            delete e;
        }
    });
    // Sorted once, after the last record is in; the cursor of showIntroPage is an index into the
    // sorted list.
    gd->sortIntroWebViewData();
}

// Reads the number before the first comma of two small files in the writable folder: "1,abc" gives
// 1, and a text without a comma is read from its start. A missing or empty file gives 0.
// eventvisible fills slot 0 and blockgamble slot 1.
void LoadingLayer::find_GiftCardViewOption() {
    const char* files[2] = {"eventvisible", "blockgamble"};
    FileUtils* fu = FileUtils::getInstance();
    for (int slot = 0; slot < 2; ++slot) {
        const std::string path = fu->getWritablePath() + files[slot];
        const std::string text = fu->isFileExist(path) ? fu->getStringFromFile(path) : std::string();
        GameDataMgr::getInstance()->setGiftCardSetup(std::atoi(text.substr(0, text.find(',')).c_str()), slot);
    }
}

// The web view takes the frame's full width and leaves room for the bar, so openWebViewBar has to
// run first. The 1.5 is the scale the bar is drawn at. With a bar picture 40 high and a frame 1920
// high, 59 * 1920 / 1280 = 88.5 is taken off and 1831 remains.
Size LoadingLayer::webViewSize() const {
    const Size frame = GameDataMgr::getInstance()->m_sizeFrame;
    float b = 0;
    if (m_pWebViewBar && !m_pWebViewBar->getChildren().empty())
        b = m_pWebViewBar->getChildren().front()->getContentSize().height;
    return Size(frame.width,
                static_cast<float>(static_cast<int>(frame.height - (1.5f * b - 1) * frame.height / 1280.f)));
}

void LoadingLayer::openWebViewBar(bool withToggle) {
    // The old bar goes first, so there is never more than one. The toggle is a child of the bar
    // and dies with it, which is why both pointers are cleared together.
    if (m_pWebViewBar) {
        m_pWebViewBar->removeFromParentAndCleanup(true);
        m_pWebViewBar = nullptr;
        m_pNotTodayToggle = nullptr;
    }
    // This item has no callback and only carries the picture; the close button and the check box
    // are menus of their own inside it, so removing the bar removes them as well.
    MenuItemImage* frame =
        MenuItemImage::create("Images/webview/nottoday_frame.png", "Images/webview/nottoday_frame.png");
    if (!frame) return;
    frame->setScale(1.5f);
    frame->setAnchorPoint(Point(0, 0));
    m_pWebViewBar = Menu::createWithItem(frame);
    m_pWebViewBar->setPosition(0, m_visibleOrigin.y);
    addChild(m_pWebViewBar, 10);
    // The same button has two meanings: with the toggle it leads to the next intro page, without
    // it the web view is closed for good.
    MenuItemImage* close = MenuItemImage::create(
        "Images/webview/nottoday_btn_close_01.png", "Images/webview/nottoday_btn_close_02.png", this,
        withToggle ? menu_selector(LoadingLayer::callbackWebViewCloseBtn)
                   : menu_selector(LoadingLayer::callbackWebViewSummaryBtn));
    if (close) {
        LabelTTF* l = makeLabel(42, 20, Size(400, 30), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        l->setPosition(close->getContentSize().width / 2, close->getContentSize().height / 2);
        close->addChild(l, 5);
        Menu* m = Menu::createWithItem(close);
        m->setPosition(380, 3);
        frame->addChild(m);
    }
    if (withToggle) {
        MenuItemImage* off =
            MenuItemImage::create("Images/webview/nottoday_check2.png", "Images/webview/nottoday_check2.png");
        MenuItemImage* on =
            MenuItemImage::create("Images/webview/nottoday_check.png", "Images/webview/nottoday_check.png");
        m_pNotTodayToggle = MenuItemToggle::createWithTarget(
            this, menu_selector(LoadingLayer::callbackWebViewCheckBtn), off, on);
        if (m_pNotTodayToggle) {
            // The tag holds the tick, 0 for off and 1 for on, and is kept equal to the selected
            // index; the close handler reads the tag.
            m_pNotTodayToggle->setTag(0);
            m_pNotTodayToggle->setSelectedIndex(0);
            m_pNotTodayToggle->setAnchorPoint(Point(0, 0));
            Menu* m = Menu::createWithItem(m_pNotTodayToggle);
            m->setPosition(10, 5);
            frame->addChild(m);
        }
        LabelTTF* l = makeLabel(43, 20, Size(400, 30), kTextAlignmentLeft, kVerticalTextAlignmentCenter);
        l->setColor(Color3B(91, 39, 39));
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(50, 5);
        frame->addChild(l, 5);
    }
}

namespace {
std::string introPageUrl(const stIntroXmlData* e) {
    std::string url = bannerUrl(kIntroPagePath);
    size_t at = url.find("%s");
    if (at != std::string::npos) {
        url.replace(at, 2, e->strImage);
        // The search goes on behind the inserted picture name, so nothing inside that name can be
        // taken for the second placeholder.
        at = url.find("%s", at + e->strImage.size());
        if (at != std::string::npos) url.replace(at, 2, e->strLink);
    }
    return url;
}
}  // namespace

// Called with true to open the first page and with false to move on after one is closed. Pages
// hidden for today are passed over; past the end of the list, or with no page at all, the notice
// page follows.
void LoadingLayer::showIntroPage(bool first) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (first)
        m_nIntroCursor = 0;
    else
        ++m_nIntroCursor;
    while (m_nIntroCursor < gd->getIntroWebViewDataSize() && !gd->getIntroWebViewData(m_nIntroCursor)->bShow)
        ++m_nIntroCursor;
    if (m_nIntroCursor >= gd->getIntroWebViewDataSize()) {
        createWebviewSummary();
        return;
    }
    const stIntroXmlData* e = gd->getIntroWebViewData(m_nIntroCursor);
    // The bar is built once and stays for the following pages, so callbackWebViewCloseBtn has to
    // reset its check box between them.
    if (first) openWebViewBar(true);
    // The address is handed to the Java side before the view is displayed, or before removeWebView
    // is called for a later page.
    jni()->callStaticVoidMethod(platform::kJavaClass, "setWebViewUrlParam", "(Ljava/lang/String;)V",
                                {platform::JavaValue::ofString(introPageUrl(e))});
    if (first) {
        const Size s = webViewSize();
        jni()->callStaticVoidMethod(
            platform::kJavaClass, "displayWebView", "(IIIIIZ)V",
            {platform::JavaValue::ofInt(0), platform::JavaValue::ofInt(0),
             platform::JavaValue::ofInt(static_cast<int>(s.width)),
             platform::JavaValue::ofInt(static_cast<int>(s.height)),
             platform::JavaValue::ofInt(m_nIntroToShow + 1), platform::JavaValue::ofBool(true)});
    } else {
        bool ignored = false;
        jni()->callStaticBooleanMethod(platform::kJavaClass, "removeWebView", "()Z", &ignored);
    }
}

void LoadingLayer::createWebviewSummary() {
    // The bar is rebuilt without the check box, and before webViewSize measures it.
    openWebViewBar(false);
    jni()->callStaticVoidMethod(platform::kJavaClass, "setWebViewUrlParam", "(Ljava/lang/String;)V",
                                {platform::JavaValue::ofString(bannerUrl(kNoticePagePath))});
    const Size s = webViewSize();
    jni()->callStaticVoidMethod(platform::kJavaClass, "displayWebView", "(IIIIIZ)V",
                                {platform::JavaValue::ofInt(0), platform::JavaValue::ofInt(0),
                                 platform::JavaValue::ofInt(static_cast<int>(s.width)),
                                 platform::JavaValue::ofInt(static_cast<int>(s.height)),
                                 platform::JavaValue::ofInt(1), platform::JavaValue::ofBool(false)});
    // Touch goes on only now, after the intro pages: the start label already exists behind them,
    // and a touch reaching ccTouchesBegan earlier would leave for the lobby.
    setTouchEnabled(true);
}

// Takes up the boot where onNoticeFetched left it waiting, with the same version check.
void LoadingLayer::callbackNextSeq(Ref*) { HttpMgr::getInstance()->CSCheckVersion(1); }

void LoadingLayer::callbackExit(Ref*) { endGame(); }

void LoadingLayer::callbackOpenUrl(Ref*) {
    if (const stNoticeXmlData* n = GameDataMgr::getInstance()->getNoticeData())
        platform::openBrowser(n->strLink);
    HttpMgr::getInstance()->CSCheckVersion(1);
}

void LoadingLayer::callbackExitwithOpenUrl(Ref*) {
    if (const stNoticeXmlData* n = GameDataMgr::getInstance()->getNoticeData())
        platform::openBrowser(n->strLink);
    endGame();
}

void LoadingLayer::callbackWebViewCheckBtn(Ref*) {
    if (!m_pNotTodayToggle) return;
    // The toggle has already advanced; its tag is the state.
    const int ticked = m_pNotTodayToggle->getTag() == 1 ? 0 : 1;
    m_pNotTodayToggle->setTag(ticked);
    m_pNotTodayToggle->setSelectedIndex(static_cast<size_t>(ticked));
}

// A ticked box stores today's day number under the page's key, where parseXmlWithIntroData looks
// it up. The cursor still points at the page being closed, so this has to happen before
// showIntroPage moves it.
void LoadingLayer::callbackWebViewCloseBtn(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pNotTodayToggle && m_pNotTodayToggle->getTag() == 1) {
        if (const stIntroXmlData* e = gd->getIntroWebViewData(m_nIntroCursor)) {
            const std::string key = "intro_" + std::to_string(e->nNo);
            UserDefault::getInstance()->setIntegerForKey(key.c_str(), gd->m_nToday);
        }
        // The next page uses the same bar, so the tick is taken off; otherwise it would be stored
        // for that page too.
        m_pNotTodayToggle->setTag(0);
        m_pNotTodayToggle->setSelectedIndex(0);
    }
    showIntroPage(false);
}

void LoadingLayer::callbackWebViewSummaryBtn(Ref*) {
    jni()->callStaticVoidMethod(platform::kJavaClass, "forceRemoveWebView", "()V");
    if (m_pWebViewBar) {
        m_pWebViewBar->removeFromParentAndCleanup(true);
        m_pWebViewBar = nullptr;
        m_pNotTodayToggle = nullptr;
    }
}

// ---- Account ----

bool LoadingLayer::checkAccountInfo() {
    platform::SavedLogin s;
    if (!platform::readSavedLogin(s)) return false;
    if (s.hasUserId) {
        m_strSavedUserID = s.userId;
        GameDataMgr::getInstance()->m_strUserID = s.userId;
    }
    if (s.hasPassword) m_strSavedPassword = s.password;
    if (s.hasType) m_nLoginType = s.loginType;
    return true;
}

void LoadingLayer::WriteFile(const std::string& userId, const std::string& password, int loginType) {
    // A login without a user id could never log in again: the stores keep what they held.
    if (userId.empty()) return;
    platform::writeSavedLogin(userId, password, loginType);
}

void LoadingLayer::startLogin_UUID() {
    m_nLoginType = 1;
    sendLoginPacket(m_strSavedUserID, m_strSavedPassword, 1, {});
}

// Sends no login packet itself; it only asks for a connection check of the saved user id.
void LoadingLayer::startLogin_Google() {
    HttpMgr::getInstance()->CSCheckConnection(GameDataMgr::getInstance()->m_strUserID);
}

// Sends the same packet as the device login but leaves the login type as it is, so a saved type 3
// is not overwritten.
void LoadingLayer::startLogin_Gamecenter() { sendLoginPacket(m_strSavedUserID, m_strSavedPassword, 1, {}); }

void LoadingLayer::showAgreement() {
    m_pAgreement = AgreementLayer::createAgreementLayer();
    if (!m_pAgreement) return;
    m_pAgreement->setAnchorPoint(Point(0, 0));
    m_pAgreement->setPosition(0, 0);
    // The panel must be a direct child of this layer, because its OK button finds the boot through
    // getParent.
    addChild(m_pAgreement, 5);
}

void LoadingLayer::ShowLoginBtn() {
    milestone("TermsAgree");
    // Hidden, not removed: this call comes from the panel's own OK button, whose handler is still
    // running.
    if (m_pAgreement) m_pAgreement->setVisible(false);
    const float w = m_visibleSize.width, h = m_visibleSize.height;
    auto addButton = [&](const char* image, SEL_MenuHandler cb, float below) -> Menu* {
        MenuItemImage* item = MenuItemImage::create(image, image, this, cb);
        if (!item) return nullptr;
        item->setAnchorPoint(Point(0, 0));
        Menu* m = Menu::createWithItem(item);
        const Size s = item->getContentSize();
        // The button is centred across; its middle lies 20 or 100 below a quarter of the screen
        // height, which keeps the two buttons apart.
        m->setPosition(w / 2 - s.width / 2, h / 4 - s.height / 2 - below);
        addChild(m, 5);
        return m;
    };
    // Each button is made only while its pointer is null, so a second call adds no duplicates but
    // does try again for one whose picture failed to load.
    if (!m_pUUIDMenu)
        m_pUUIDMenu = addButton("uuid_button_small.png", menu_selector(LoadingLayer::CallbackUUIDLogin), 20);
    if (!m_pGoogleMenu)
        m_pGoogleMenu =
            addButton("google_button_small.png", menu_selector(LoadingLayer::CallbackGoogleLogin), 100);
    std::string id;
    // The device id becomes the user id that UUID_Signin and the account creation send. If the
    // call fails, the id already in the game state stays.
    if (jni()->callStaticStringMethod(platform::kJavaClass, "getDeviceId", "()Ljava/lang/String;", &id))
        GameDataMgr::getInstance()->m_strUserID = id.empty() ? "00000000000" : id;
}

void LoadingLayer::CallbackUUIDLogin(Ref*) { UUID_Signin(); }
void LoadingLayer::CallbackGoogleLogin(Ref*) { Google_Signin(); }

void LoadingLayer::UUID_Signin() {
    m_nLoginType = 1;
    HttpMgr::getInstance()->CSAccountCheck(GameDataMgr::getInstance()->m_strUserID);
}

// Only opens the sign-in on the Java side. The login type changes in Google_SigninCallback, so a
// sign-in that never completes leaves it untouched.
void LoadingLayer::Google_Signin() { jni()->callStaticVoidMethod(platform::kJavaClass, "SignIn", "()V"); }

void LoadingLayer::Google_SigninCallback() {
    m_nLoginType = 2;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_bLinked = true;
    // The social id is read from the game state, so it has to be stored there before this callback
    // runs.
    HttpMgr::getInstance()->CSCheckSocial(gd->m_strSocialID);
}

// Both answers hide the sign-in buttons first, so no second sign-in can start. A known account is
// sent on at once with an empty name; an unknown one needs a name, so the entry box is opened.
void LoadingLayer::AccountCheckResult(bool exists) {
    if (m_pUUIDMenu) m_pUUIDMenu->setVisible(false);
    if (m_pGuestMenu) m_pGuestMenu->setVisible(false);
    if (m_pGoogleMenu) m_pGoogleMenu->setVisible(false);
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (exists) {
        HttpMgr::getInstance()->CSAccountCreate(gd->m_strUserID, "", 1, gd->m_strSocialID);
        return;
    }
    if (m_pStatusLabel) {
        m_pStatusLabel->setVisible(true);
        setStatusText(Common::GetStr(5075));
    }
    if (m_pBarOutline) m_pBarOutline->setVisible(true);
    if (m_pProgressBar) m_pProgressBar->setVisible(false);
    createAccount();
}

void LoadingLayer::createAccount() {
    milestone("TryCreateAccount");
    // Tested after the milestone, so a repeated call is still reported but does not stack a second
    // box and button.
    if (m_pEditBox) return;  // one name entry per boot
    MakeEditBox(Point(136, 320), Size(450, 80));
    if (m_pEditBox) {
        // This label shows the prompt and later the typed name, because the box itself is emptied
        // when editing ends.
        m_pEditLabel = makeLabel(5075, 30, Size(450, 80), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        m_pEditLabel->setColor(Color3B::WHITE);
        m_pEditLabel->setAnchorPoint(Point(0, 0));
        m_pEditLabel->setPosition(0, 0);
        m_pEditBox->addChild(m_pEditLabel);
    }
    MenuItemImage* ok = MenuItemImage::create("Images/button_ok_001.png", "Images/button_ok_001.png", this,
                                              menu_selector(LoadingLayer::callbackNameOk));
    // Without the button picture the function ends here and m_pNameOk stays null, which
    // saveAccountInfo allows for.
    if (!ok) return;
    ok->setAnchorPoint(Point(0, 1));
    ok->setPosition(265, 190);
    ok->setScale(0.8f);
    LabelTTF* l = makeLabel(1, 38, Size(400, 48), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    l->setPosition(ok->getContentSize().width / 2, ok->getContentSize().height / 2 + 5);
    ok->addChild(l, 5);
    Menu* m = Menu::createWithItem(ok);
    m->setAnchorPoint(Point(0, 0));
    m->setPosition(0, 0);
    addChild(m, 4);
    m_pNameOk = ok;
}

void LoadingLayer::MakeEditBox(const Point& position, const Size& size) {
    // A new box starts unconfirmed, so OK does nothing until a name has been entered in it.
    m_bNameConfirmed = false;
    m_pEditBox = EditBox::create(size, Scale9Sprite::create("Images/name_input2.png"));
    if (!m_pEditBox) return;
    m_pEditBox->setAnchorPoint(Point(0, 1));
    m_pEditBox->setPosition(position);
    m_pEditBox->setInputFlag(kEditBoxInputFlagSensitive);
    m_pEditBox->setPlaceholderFontColor(Color3B::WHITE);
    m_pEditBox->setMaxLength(15);
    m_pEditBox->setReturnType(kKeyboardReturnTypeDone);
    m_pEditBox->setDelegate(this);
    addChild(m_pEditBox, 4);
}

// Clears the prompt so that it does not stand behind the first typed letters.
void LoadingLayer::editBoxEditingDidBegin(EditBox*) {
    if (m_pEditLabel) m_pEditLabel->setString("");
}

void LoadingLayer::editBoxEditingDidEnd(EditBox* box) {
    // The name is already kept by editBoxTextChanged and shown by the label; leaving it in the box
    // as well would draw it twice.
    if (box) box->setText("");
}

void LoadingLayer::editBoxTextChanged(EditBox*, const std::string& text) {
    SetStrEditName(text);
    if (m_pEditLabel) m_pEditLabel->setString(text);
}

void LoadingLayer::editBoxReturn(EditBox*) {
    // Only a finished entry that is not empty unlocks the OK button; typing alone does not.
    if (!m_strEditName.empty()) m_bNameConfirmed = true;
}

void LoadingLayer::callbackNameOk(Ref*) {
    if (!m_bNameConfirmed) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->IsGuestMode()) {
        // A guest has no id of its own yet, so the fixed id "guest" is sent with an empty social
        // id.
        HttpMgr::getInstance()->CSAccountCreate("guest", m_strEditName, 1, "");
        return;
    }
    HttpMgr::getInstance()->CSAccountCreate(gd->m_strUserID, m_strEditName, 1, gd->m_strSocialID);
}

void LoadingLayer::saveAccountInfo(const std::string& password) {
    m_strSavedPassword = password;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A guest account goes by its guest account id.
    const std::string userId = gd->IsGuestMode() ? gd->m_strGuestID : gd->m_strUserID;
    // Stored before the login packet goes out, so the account survives if the boot is broken off
    // in between; the next boot finds it through checkAccountInfo.
    WriteFile(userId, password, m_nLoginType);
    if (m_pNameOk) m_pNameOk->setVisible(false);
    if (m_pEditBox) m_pEditBox->setVisible(false);
    milestone("CreateAccountComplete");
    m_strSavedUserID = userId;
    sendLoginPacket(userId, password, 1, {});
}

// The login paths of this layer end here. The time request goes out before the login, and the
// callers in this layer pass version 1 and an empty friends list.
void LoadingLayer::sendLoginPacket(const std::string& userId, const std::string& password, int version,
                                   const std::vector<std::string>& friends) {
    milestone("TryLogin");
    HttpMgr::getInstance()->CSGetTime();
    HttpMgr::getInstance()->CSLogin(userId, password, version, friends);
}

void LoadingLayer::onInitComplete() {
    // The restore is confirmed: log in again with the saved login, which the restore kept.
    if (!checkAccountInfo()) return;
    sendLoginPacket(m_strSavedUserID, m_strSavedPassword, 1, {});
}
