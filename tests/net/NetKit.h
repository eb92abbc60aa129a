#pragma once
// Shared set-up of the server-client tests: the test cipher and a short read timeout, the widgets'
// pictures and texts, a running screen (the lobby's tag) for popups and the overlay, and an app end
// that is only counted. With `lobby` the screen is a real LobbyLayer, so the handlers that look the
// lobby up find it.

#include <string>

#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "support/EngineHarness.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

namespace netkit {

inline constexpr const char* kKey = "TestKey-16-bytes";
inline constexpr const char* kIv = "TestIV--16-bytes";
inline constexpr int kScreenTag = 10002;

inline void useTestConfig() {
    AppConfig::set(AppConfig::kCipherKey, kKey);
    AppConfig::set(AppConfig::kCipherIv, kIv);
    AppConfig::set(AppConfig::kServerReadTimeout, "2");
}

struct Fixture {
    vqtest::EngineHarness h;
    engine::Layer* screen = nullptr;
    HttpMgr* http = nullptr;
    int ended = 0;

    explicit Fixture(bool lobby = false) {
        useTestConfig();
        uikit::installManifest(h);
        uikit::putCommonRows();
        uikit::putString(5034, "Resend the request?");
        uikit::putString(5037, "Please update the game");
        uikit::putString(5038, "Under maintenance");
        uikit::putString(5039, "The game ends");
        if (lobby) {
            auto* l = new LobbyLayer();
            l->init();
            l->autorelease();
            screen = l;
        } else {
            screen = engine::Layer::create();
        }
        h.runLayer(screen, 0, kScreenTag);
        GameDataMgr::getInstance()->setRunningLayerTag(kScreenTag);
        http = HttpMgr::getInstance();
        http->setAppEnd([this] { ++ended; });
    }
    ~Fixture() {
        http->clearReplyHooks();
        http->setAppEnd(nullptr);
    }

    // The screen when it is the lobby, else null.
    LobbyLayer* lobby() const { return dynamic_cast<LobbyLayer*>(screen); }

    // The newest popup on `parent` (the screen when null).
    CustomPopup* popup(engine::Node* parent = nullptr) const {
        if (!parent) parent = screen;
        CustomPopup* found = nullptr;
        for (engine::Node* child : parent->getChildren())
            if (child->getTag() == CustomPopup::kTag) found = dynamic_cast<CustomPopup*>(child);
        return found;
    }
    int popupCount() const {
        int n = 0;
        for (engine::Node* child : screen->getChildren()) n += child->getTag() == CustomPopup::kTag;
        return n;
    }
    bool popupShows(const std::string& text) const { return h.showsText(popup(), text); }
    void tapOk() { h.tapNode(popup()->getOkItem()); }
    void tapCancel() { h.tapNode(popup()->getCancelItem()); }
    static int overlay() { return LoadingMgr::getInstance()->getRefCount(); }
};

}  // namespace netkit
