/*
 * Carries messenger friends into the game state in two steps. addAppFriendsAndSelf appends a
 * record for each playing friend and for the local user; mergeIntoFriendRank later looks those
 * records up by user id and copies their messenger fields into the ranking. The steps share only
 * the lists in GameDataMgr, so the first must have run, and the ranking must be filled, before the
 * second has any effect.
 */
#include "social/KakaoFriendMerge.h"

#include <cstring>
#include <string>

#include "core/GameDataMgr.h"
#include "core/SocialRecords.h"
#include "platform/JsonRead.h"
#include "platform/KakaoModels.h"

stKakaoFriendInfo* kakaofriends::makeFriendRecord(int index, const std::string& userId,
                                                  const std::string& nickname, const std::string& photo,
                                                  bool blocked, bool supported, bool plays) {
    auto* rec = new stKakaoFriendInfo();
    rec->nIndex = index;
    json::copyBounded(rec->szUserID, sizeof rec->szUserID, userId);
    json::copyBounded(rec->szNickName, sizeof rec->szNickName, nickname);
    // The address is kept at full length, unlike the id and nickname, which go into fixed arrays.
    rec->strProfileURL = photo;
    rec->bMessageBlocked = blocked;
    rec->bSupportedDevice = supported;
    rec->bAppUser = plays;
    return rec;
}

std::vector<std::string> kakaofriends::addAppFriendsAndSelf() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const auto& app = platform::KakaoFriends::getInstance()->appFriends;
    std::vector<std::string> ids;
    ids.reserve(app.size() + 1);
    for (size_t i = 0; i < app.size(); ++i) {
        const platform::KakaoFriends::Friend* f = app.at(i);
        gd->setFriendKakao(makeFriendRecord(static_cast<int>(i), f->userId, f->nickname, f->profileImageUrl,
                                            f->messageBlocked, f->supportedDevice, true));
        ids.push_back(f->userId);
    }
    const platform::KakaoLocalUser* me = platform::KakaoLocalUser::getInstance();
    // The local user takes the index after the last friend: with 3 friends at 0 to 2, it gets 3.
    gd->setFriendKakao(makeFriendRecord(static_cast<int>(app.size()), me->userId, me->nickname,
                                        me->profileImageUrl, true, true, true));
    ids.push_back(me->userId);
    return ids;
}

void kakaofriends::mergeIntoFriendRank() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < gd->getFriendKakaoSize(); ++i) {
        // i is a position in the ranking only. The messenger record is found by user id, so the
        // two lists need not share an order.
        stFriendRank* entry = gd->getFriendRank(i);
        if (!entry) continue;
        const stKakaoFriendInfo* k = gd->getFriendKakaoWithUserID(
            std::string(entry->szUserID, strnlen(entry->szUserID, sizeof entry->szUserID)));
        if (!k) continue;
        copyText(entry->szKakaoNickName, k->szNickName);
        copyText(entry->szKakaoProfileURL, k->strProfileURL.c_str());
        entry->bKakaoMessageBlocked = k->bMessageBlocked;
        // This is the index given when the record was made, not the loop's i.
        entry->nKakaoIndex = k->nIndex;
    }
}
