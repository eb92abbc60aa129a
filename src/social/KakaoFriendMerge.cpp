#include "social/KakaoFriendMerge.h"

#include <cstring>
#include <string>

#include "core/GameDataMgr.h"
#include "core/SocialRecords.h"

void kakaofriends::mergeIntoFriendRank() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < gd->getFriendKakaoSize(); ++i) {
        stFriendRank* entry = gd->getFriendRank(i);
        if (!entry) continue;
        const stKakaoFriendInfo* k = gd->getFriendKakaoWithUserID(
            std::string(entry->szUserID, strnlen(entry->szUserID, sizeof entry->szUserID)));
        if (!k) continue;
        copyText(entry->szKakaoNickName, k->szNickName);
        copyText(entry->szKakaoProfileURL, k->strProfileURL.c_str());
        entry->bKakaoMessageBlocked = k->bMessageBlocked;
        entry->nKakaoIndex = k->nIndex;
    }
}
