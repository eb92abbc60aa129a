// Fuzz target for reply handling: the input is the decrypted reply of every known tag in turn. Each
// request goes out through a recording transport and comes back through the client's own completion
// (decrypt, cut, parse, return code, dispatch); every tag's handler reads the reply with all the
// record makers. The first input byte picks whether each request first fails once (the resend
// path). A director runs one scene with a running screen for the overlay and popups; its end is only
// recorded. An unreadable reply (or a failure past the resend limit) waits for the resend popup,
// which is answered with Cancel. After each input nothing may be outstanding and the overlay must be
// released.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "core/ReplyRecords.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "net/HttpMgr.h"
#include "support/RecordingTransport.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

int g_ends = 0;

// Runs every maker on the reply, the way handlers read lists: the root member and a few elements.
void readWithEveryMaker(HttpMgr* http, const json::Document& doc) {
    static const char* const kNames[] = {"friend", "myrank",        "rankdata",  "mail",
                                         "helper", "getcreature",   "iteminven", "getequipitem",
                                         "enemy",  "inventorydata", "stage"};
    for (const char* name : kNames) {
        for (int index = -1; index < 3; ++index) {
            delete http->makeFriendData(doc, name, index);
            delete http->makeMailData(doc, name, index);
            delete http->makeDetailStageRankData(doc, name, index);
            delete http->makeFriendRankData(doc, name, index);
            delete http->makeExt2RankData(doc, name, index);
            delete http->makeInventoryDataWithString(doc, name, index);
            delete http->makeItemInventoryData(doc, name, index);
            stItemBasicInfo equip;
            http->makeItemBasicInfoData(&equip, doc, name, index, "inven", index);
        }
    }
    for (int index = -1; index < 3; ++index) {
        delete http->makeInventoryData(doc, index);
        delete http->makeStageScoreData(doc, index);
    }
}

HttpMgr* setUp() {
    static engine::GLView view(engine::Size(720.f, 1280.f));
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(&view);
    engine::Scene* scene = engine::Scene::create();
    constexpr int kScreenTag = 10002;
    scene->addChild(engine::Layer::create(), 0, kScreenTag);
    GameDataMgr::getInstance()->setRunningLayerTag(kScreenTag);
    director->runWithScene(scene);
    director->mainLoop(1.f / 60.f);
    AppConfig::set(AppConfig::kCipherKey, "FuzzKey-16-bytes");
    AppConfig::set(AppConfig::kCipherIv, "FuzzIV--16-bytes");
    HttpMgr* http = HttpMgr::getInstance();
    http->setAppEnd([] { ++g_ends; });
    size_t count = 0;
    const HttpMgr::TagInfo* tags = HttpMgr::tagTable(&count);
    for (size_t i = 0; i < count; ++i)
        http->setReplyHook(tags[i].tag, [http](const json::Document& doc) { readWithEveryMaker(http, doc); });
    return http;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HttpMgr* http = setUp();
    if (size == 0) return 0;
    const bool failFirst = data[0] & 1;
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        vqtest::RecordingTransport transport;
        size_t count = 0;
        const HttpMgr::TagInfo* tags = HttpMgr::tagTable(&count);
        for (size_t i = 0; i < count; ++i) {
            http->SendRequest("{}", tags[i].tag);
            if (failFirst) transport.fail(transport.size() - 1);
            transport.reply(transport.size() - 1, reply);
            if (http->getResendWaitingCount() != 0) http->callbackResponseOverEnd(nullptr);
        }
    }
    if (http->getOutstandingCount() != 0 || http->getResendWaitingCount() != 0 ||
        LoadingMgr::getInstance()->getRefCount() != 0)
        __builtin_trap();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
