// The tag table of the game-server protocol, in dispatch order.
//
// Each tag names its handler's tag (an alias runs the handler of the tag it names) and its reply
// handler. A handler entry that is null belongs to a message whose handler is not built yet: its
// reply is read, its "returncode" kept and its overlay released, and nothing else runs. Fill the
// entry with &HttpMgr::SC... when the message is built.

#include <cstring>

#include "net/HttpMgr.h"

namespace {

// tag, handler's tag, handler, guarded, background (no loading overlay)
const HttpMgr::TagInfo kTags[] = {
    {"accountcreate", "accountcreate", &HttpMgr::SCAccountCreate, false, false},      // SCAccountCreate
    {"checkaccount", "checkaccount", &HttpMgr::SCAccountCheck, false, true},         // SCAccountCheck
    {"login", "login", &HttpMgr::SCLogin, false, true},                       // SCLogin
    {"inventoryupdate", "inventoryupdate", nullptr, false, false},  // SCInventoryUpdate
    {"gamestart", "gamestart", nullptr, true, false},               // SCGameStart
    {"gamecontinue", "gamecontinue", nullptr, false, false},        // SCGameContinue
    {"gameend", "gameend", nullptr, false, true},                   // SCGameEnd
    {"staminarequest", "staminarequest", nullptr, false, false},    // SCStaminaRequest
    {"staminabuy", "staminabuy", nullptr, false, false},            // SCStaminaBuy
    {"cardbuy", "cardbuy", nullptr, false, false},                  // SCCardBuy
    {"growthnormal", "growthnormal", nullptr, false, false},        // SCGrowthNormal
    {"growthspecial", "growthspecial", nullptr, false, false},      // SCGrowthSpecial
    {"cardsell", "cardsell", nullptr, false, false},                // SCCardSell
    {"partyplace", "partyplace", nullptr, false, false},            // SCPartyPlace
    {"helperrequest", "helperrequest", nullptr, false, false},      // SCHelperRequest
    {"inventoryextend", "inventoryextend", nullptr, false, false},  // SCInventoryExtend
    {"cashbuy", "cashbuy", nullptr, false, false},                  // SCCashBuy
    {"cashbuyios", "cashbuy", nullptr, false, false},               // runs the handler of "cashbuy"
    {"cashgift", "cashgift", nullptr, false, false},                // SCCashGift
    {"cashgiftios", "cashgift", nullptr, false, false},             // runs the handler of "cashgift"
    {"goldbuy", "goldbuy", nullptr, false, false},                  // SCGoldBuy
    {"skillchange", "skillchange", nullptr, false, false},          // SCSkillChange
    {"bigstaminarequest", nullptr, nullptr, false, false},          // known, runs nothing
    {"enchant", "enchant", nullptr, false, false},                  // SCEnchant
    {"itemBuy", "itemBuy", nullptr, false, false},                  // SCItemBuy
    {"friendlist", "friendlist", nullptr, false, false},            // SCFriendList
    {"friendrequest", "friendrequest", nullptr, false, false},      // SCFriendRequest
    {"friendaccept", "friendaccept", nullptr, false, false},        // SCFriendAccept
    {"friendsearch", "friendsearch", nullptr, false, false},        // SCFriendSearch
    {"friendrecommand", "friendrecommand", nullptr, false, false},  // SCFriendRecommand
    {"frienddelete", "frienddelete", nullptr, false, false},        // SCFriendDelete
    {"getrank", "getrank", nullptr, false, true},                   // SCStageRank
    {"helperlist", "helperlist", nullptr, false, false},            // SCHelperList
    {"maillist", "maillist", nullptr, false, false},                // SCMailList
    {"mailsend", "mailsend", nullptr, false, false},                // SCMailSend
    {"mailreceive", "mailreceive", nullptr, false, false},          // SCMailReceive
    {"booklist", "booklist", nullptr, false, false},                // SCBooklist
    {"invitecount", "invitecount", nullptr, false, false},          // SCInviteCount
    {"totalrank", "totalrank", nullptr, false, false},              // SCTotalRank
    {"deleteaccount", "deleteaccount", &HttpMgr::SCDeleteAccount, false, false},      // SCDeleteAccount
    {"optionset", "optionset", &HttpMgr::SCOptionSet, false, false},              // SCOptionSet
    {"mailsendka", "mailsendka", nullptr, false, false},            // SCMailSendKakaoFriend
    {"checkversion", "checkversion", &HttpMgr::SCCheckVersion, false, true},         // SCCheckVersion
    {"selectreward", "selectreward", nullptr, false, false},        // SCSelectReward
    {"ext1gamestart", "ext1gamestart", nullptr, true, false},       // SCExt1GameStart
    {"ext1gameend", "ext1gameend", nullptr, false, false},          // SCExt1GameEnd
    {"ext1totalrank", "ext1totalrank", nullptr, false, false},      // SCExt1TotalRank
    {"ext1friendrank", "ext1friendrank", nullptr, false, false},    // SCExt1FriendRank
    {"ext1reward", "ext1reward", nullptr, true, false},             // SCExt1Reward
    {"ext2gamestart", "ext2gamestart", nullptr, true, false},       // SCExt2GameStart
    {"ext2gameend", "ext2gameend", nullptr, false, false},          // SCExt2GameEnd
    {"ext2totalrank", "ext2totalrank", nullptr, false, false},      // SCExt2TotalRank
    {"ext2friendrank", "ext2friendrank", nullptr, false, false},    // SCExt2FriendRank
    {"ext2reward", "ext2reward", nullptr, true, false},             // SCExt2Reward
    {"questlist", "questlist", nullptr, false, false},              // SCQuestList
    {"questreward", "questreward", nullptr, false, false},          // SCQuestReward
    {"updateitem", "updateitem", nullptr, false, false},            // SCUpdateItem
    {"equipitem", "equipitem", nullptr, false, false},              // SCEquipItem
    {"itemsell", "itemsell", nullptr, false, false},                // SCItemSell
    {"enchantitem", "enchantitem", nullptr, false, false},          // SCEnchantItem
    {"upgradeitem", "upgradeitem", nullptr, false, false},          // SCUpgradeItem
    {"specialenchant", "specialenchant", nullptr, false, false},    // SCSpecialEnchant
    {"rebirth", "rebirth", nullptr, false, false},                  // SCRebirth
    {"itembuy", "itembuy", nullptr, false, false},                  // SCItemBuy2
    {"redoaccount", "redoaccount", &HttpMgr::SCRedoAccount, false, false},          // SCRedoAccount
    {"tokenchk", "tokenchk", nullptr, false, false},                // SCTokenCheck
    {"starreward", "starreward", nullptr, false, false},            // SCStarReward
    {"gettime", "gettime", &HttpMgr::SCGetTime, false, false},                  // SCGetTime
    {"reviewreward", "reviewreward", nullptr, false, false},        // SCReviewRewaed
    {"realgiftgamble", "realgiftgamble", nullptr, false, false},    // SCRealGiftGamble
    {"friendvisit", "friendvisit", nullptr, false, false},          // SCFriendVisit
    {"unlockslot", "unlockslot", nullptr, false, false},            // SCUnlockSlot
    {"evolution", "evolution", nullptr, false, false},              // SCEvolution
    {"soulparty", "soulparty", nullptr, false, false},              // SCSoulParty
    {"ext3start", "ext3start", nullptr, false, false},              // SCExt3Start
    {"ext3end", "ext3end", nullptr, false, false},                  // SCExt3End
    {"checkconnection", "checkconnection", &HttpMgr::SCCheckConnection, false, true},   // SCCheckConnection
    {"checksocial", "checksocial", &HttpMgr::SCCheckSocial, false, true},           // SCCheckSocial
    {"connect", "connect", &HttpMgr::SCConnectSocial, false, true},                   // SCConnectSocial
    {"disconnect", "disconnect", &HttpMgr::SCDisconnectSocial, false, true},             // SCDisconnectSocial
    {"createmove", "createmove", &HttpMgr::SCCreateMove, false, false},            // SCCreateMove
    {"checkmove", "checkmove", &HttpMgr::SCCheckMove, false, false},              // SCCheckMove
    {"usemove", "usemove", &HttpMgr::SCUseMove, false, false},                  // SCUseMove
};

constexpr size_t kTagCount = sizeof kTags / sizeof kTags[0];
static_assert(kTagCount == 83, "the protocol has 83 tags");

}  // namespace

const HttpMgr::TagInfo* HttpMgr::tagTable(size_t* count) {
    if (count) *count = kTagCount;
    return kTags;
}

const HttpMgr::TagInfo* HttpMgr::findTag(const std::string& tag) {
    for (const TagInfo& info : kTags)
        if (tag == info.tag) return &info;
    return nullptr;
}
