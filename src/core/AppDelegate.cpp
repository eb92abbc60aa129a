/*
 * Brings the game up at launch, ending with the first scene, and halts and restarts the frame loop
 * and sound as the app leaves and returns.
 */
#include "core/AppDelegate.h"

#include "boot/LogoLayer.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "net/HttpMgr.h"

using namespace engine;

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (view) gd->m_sizeFrame = view->getFrameSize();
    // Set before the first scene runs, because Common::GetPath and CashIcon pick their images by
    // it.
    gd->m_nLanguage = getCurrentLanguage();
    TableMgr::getInstance()->loadTableStrings();
    if (view) {
        const Size frame = view->getFrameSize();
        // Height over width: a 1536 x 2048 frame gives 1.33 and takes ShowAll, 1080 x 1920 gives
        // 1.78, the design's own ratio, and takes NoBorder.
        const float ratio = frame.height / frame.width;
        view->setDesignResolutionSize(720.f, 1280.f,
                                      ratio < 1.5f ? ResolutionPolicy::ShowAll : ResolutionPolicy::NoBorder);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    SndMgr::getInstance()->initData();
    director->runWithScene(LogoLayer::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SndMgr::getInstance()->PauseBGM();
    SndMgr::getInstance()->PauseEffect();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SndMgr* snd = SndMgr::getInstance();
    // Backgrounding pauses both kinds of sound whatever the mute settings, so a muted one has to
    // be left paused here.
    if (!snd->getMuteBGM()) snd->resumeBGM();
    if (!snd->getMuteEffect()) snd->resumeEffect();
    // A guarded request whose reply was lost in the background may be sent again.
    HttpMgr::getInstance()->initSaveSendPacket();
}
