#include "core/AppDelegate.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "net/HttpMgr.h"

using namespace engine;

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (view) {
        const Size frame = view->getFrameSize();
        const float ratio = frame.height / frame.width;
        view->setDesignResolutionSize(720.f, 1280.f,
                                      ratio < 1.5f ? ResolutionPolicy::ShowAll : ResolutionPolicy::NoBorder);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    // The first scene stays empty until the splash and boot scenes exist.
    director->runWithScene(Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::getInstance()->pauseMusic();
    AudioEngine::getInstance()->pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::getInstance()->resumeMusic();
    AudioEngine::getInstance()->resumeAllEffects();
    // A guarded request whose reply was lost in the background may be sent again.
    HttpMgr::getInstance()->initSaveSendPacket();
}
