// The shared return-code popups, the resend popup and every popup callback of the server client.

#include <vector>

#include "boot/LoadingLayer.h"
#include "boot/LogoLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Transition.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "platform/JniHelper.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {

constexpr int kBootLayerTag = 10000;
constexpr int kLobbyLayerTag = 10002;
constexpr int kPackageBlankTab = 33;
constexpr int kPackageShopTab = 4;

}  // namespace

// ---- Return codes that end the app ----

bool HttpMgr::showReturnCodePopup(Node* parent, int returnCode) {
    int text = 0;
    SEL_MenuHandler ok = nullptr;
    switch (returnCode) {
        case -3:  // client too old: the store page, then the end
            text = 5037;
            ok = menu_selector(HttpMgr::OpenMarketBrowser);
            break;
        case -28:  // maintenance
            text = 5038;
            ok = menu_selector(HttpMgr::InspectionError);
            break;
        case -44:
            text = 5039;
            ok = menu_selector(HttpMgr::gameExit);
            break;
        default:
            return false;
    }
    if (!parent) parent = runningScreen();
    if (!parent) parent = Director::getInstance()->getRunningScene();
    if (!parent) return false;
    // The buttons call back this instance: the screen the popup sits on has no such members.
    CustomPopup::Create_Popup(parent, ok, nullptr, nullptr, 1, "", Common::GetStr(text), "", this);
    return true;
}

void HttpMgr::InspectionError(Ref*) { endApp(); }

void HttpMgr::gameExit(Ref*) { endApp(); }

void HttpMgr::OpenMarketBrowser(Ref*) {
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, "OpenMarket", "()V");
    endApp();
}

void HttpMgr::ReStartGame(Ref*) {
    GameDataMgr::getInstance()->setResetMode(true);
    if (Scene* splash = LogoLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, splash, Color3B::WHITE));
}

void HttpMgr::loadPackageShop(Ref*) {
    GameDataMgr::getInstance()->setViewPackageShop(true);
    Scene* scene = Director::getInstance()->getRunningScene();
    auto* lobby = scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(kLobbyLayerTag)) : nullptr;
    if (!lobby) return;
    lobby->changeContentLayerWithMenuIndex(kPackageBlankTab, -1);
    lobby->changeContentLayerWithMenuIndex(kPackageShopTab, -1);
}

// ---- The resend popup ----

Node* HttpMgr::runningScreen() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(GameDataMgr::getInstance()->getRunningLayerTag()) : nullptr;
}

void HttpMgr::openResendPopup() {
    if (m_pResendPopup) {
        if (m_pResendPopup->isRunning()) return;  // the open popup answers for every waiting request
        // Closed without an answer (its screen went away): ask again.
        m_pResendPopup->release();
        m_pResendPopup = nullptr;
    }
    Node* parent = runningScreen();
    if (!parent && GameDataMgr::getInstance()->getRunningLayerTag() == kBootLayerTag && m_pLoadingLayer)
        parent = m_pLoadingLayer;
    if (parent) {
        CustomPopup* popup =
            CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::callbackResponseOverReSend),
                                      menu_selector(HttpMgr::callbackResponseOverEnd), nullptr, 2, "",
                                      Common::GetStr(kResendText), "", this);
        if (popup) {
            popup->ignoreBackKey();  // the waiting requests need an answer
            m_pResendPopup = popup;
            m_pResendPopup->retain();
        }
    }
    // Nobody can be asked: the waiting requests are dropped as by Cancel.
    if (!m_pResendPopup) callbackResponseOverEnd(nullptr);
}

void HttpMgr::callbackResponseOverReSend(Ref*) {
    if (m_pResendPopup) {
        m_pResendPopup->release();
        m_pResendPopup = nullptr;
    }
    m_nFailCount = 0;
    std::vector<Outgoing> again;
    again.swap(m_vecResendWait);
    for (Outgoing& request : again) {
        request.unreadable = false;
        m_mapOutgoing[request.serial] = request;
        post(request);
    }
}

void HttpMgr::callbackResponseOverEnd(Ref*) {
    if (m_pResendPopup) {
        m_pResendPopup->release();
        m_pResendPopup = nullptr;
    }
    std::vector<Outgoing> dropped;
    dropped.swap(m_vecResendWait);
    for (const Outgoing& request : dropped) {
        releasePending(request.tag);
        if (TagReply* record = recordOf(request.tag, request.serial)) {
            record->pending = false;
            // An unreadable reply did arrive; a failed transfer brought none.
            record->arrived = request.unreadable;
        }
        if (request.holdsOverlay) LoadingMgr::getInstance()->HideLoading();
    }
}
