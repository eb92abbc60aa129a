// Fuzz target for reply handling and for the places where the numbers of a reply are used. Input:
// byte 0 picks the path (bit 0: the fuzzed tag's first request first fails once, the resend path;
// bit 1: a stage battle instead of the lobby), byte 1 the tag (modulo the tag table), the rest is
// the decrypted reply. Every input starts from the same state (the generator and the mask reseeded,
// the login answered again, a fresh lobby), so a crash reproduces from its input alone. The fuzzed
// tag is posted from the lobby and its reply read through the client's own completion and, for
// the lobby, by every record maker; every follow-up request is answered (the fuzzed tag's again
// with the input). Then the lobby shows its tabs and is built anew on the stored numbers, or a
// stage battle starts, with the first helper of the list when there is one, every enemy at 1 HP,
// and runs to its end request, which is answered too. After each input nothing may be outstanding
// and the overlay must be released.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ReplyWorld.h"
#include "core/ReplyRecords.h"
#include "net/HttpMgr.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzworld::ReplyWorld* world = new fuzzworld::ReplyWorld();
    if (size < 2) return 0;
    const bool failFirst = data[0] & 1;
    const bool inBattle = data[0] & 2;
    size_t count = 0;
    const HttpMgr::TagInfo* tags = HttpMgr::tagTable(&count);
    const std::string tag = tags[data[1] % count].tag;
    const std::string reply(reinterpret_cast<const char*>(data) + 2, size - 2);

    HttpMgr* http = HttpMgr::getInstance();
    world->setReply(tag, reply, failFirst);
    world->begin();
    if (!inBattle)
        http->setReplyHook(tag, [http](const json::Document& doc) { readWithEveryMaker(http, doc); });
    world->post(tag);
    http->clearReplyHooks();
    if (inBattle)
        world->playBattle();
    else
        world->visitLobby();
    if (!world->end()) __builtin_trap();
    return 0;
}
