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
    {"accountcreate", "accountcreate", &HttpMgr::SCAccountCreate, false, false},        // SCAccountCreate
    {"checkaccount", "checkaccount", &HttpMgr::SCAccountCheck, false, true},            // SCAccountCheck
    {"login", "login", &HttpMgr::SCLogin, false, true},                                 // SCLogin
    {"inventoryupdate", "inventoryupdate", &HttpMgr::SCInventoryUpdate, false, false},  // SCInventoryUpdate
    {"gamestart", "gamestart", &HttpMgr::SCGameStart, true, false},                     // SCGameStart
    {"gamecontinue", "gamecontinue", &HttpMgr::SCGameContinue, false, false},           // SCGameContinue
    {"gameend", "gameend", &HttpMgr::SCGameEnd, false, true},                           // SCGameEnd
    {"staminarequest", "staminarequest", &HttpMgr::SCStaminaRequest, false, false},     // SCStaminaRequest
    {"staminabuy", "staminabuy", &HttpMgr::SCStaminaBuy, false, false},                 // SCStaminaBuy
    {"cardbuy", "cardbuy", &HttpMgr::SCCardBuy, false, false},                          // SCCardBuy
    {"growthnormal", "growthnormal", &HttpMgr::SCGrowthNormal, false, false},           // SCGrowthNormal
    {"growthspecial", "growthspecial", &HttpMgr::SCGrowthSpecial, false, false},        // SCGrowthSpecial
    {"cardsell", "cardsell", &HttpMgr::SCCardSell, false, false},                       // SCCardSell
    {"partyplace", "partyplace", &HttpMgr::SCPartyPlace, false, false},                 // SCPartyPlace
    {"helperrequest", "helperrequest", &HttpMgr::SCHelperRequest, false, false},        // SCHelperRequest
    {"inventoryextend", "inventoryextend", &HttpMgr::SCInventoryExtend, false, false},  // SCInventoryExtend
    {"cashbuy", "cashbuy", &HttpMgr::SCCashBuy, false, false},                          // SCCashBuy
    {"cashbuyios", "cashbuy", nullptr, false, false},                       // runs the handler of "cashbuy"
    {"cashgift", "cashgift", &HttpMgr::SCCashGift, false, false},           // SCCashGift
    {"cashgiftios", "cashgift", nullptr, false, false},                     // runs the handler of "cashgift"
    {"goldbuy", "goldbuy", &HttpMgr::SCGoldBuy, false, false},              // SCGoldBuy
    {"skillchange", "skillchange", &HttpMgr::SCSkillChange, false, false},  // SCSkillChange
    {"bigstaminarequest", nullptr, nullptr, false, false},                  // known, runs nothing
    {"enchant", "enchant", &HttpMgr::SCEnchant, false, false},              // SCEnchant
    {"itemBuy", "itemBuy", &HttpMgr::SCItemBuy, false, false},              // SCItemBuy
    {"friendlist", "friendlist", &HttpMgr::SCFriendList, false, false},     // SCFriendList
    {"friendrequest", "friendrequest", &HttpMgr::SCFriendRequest, false, false},        // SCFriendRequest
    {"friendaccept", "friendaccept", &HttpMgr::SCFriendAccept, false, false},           // SCFriendAccept
    {"friendsearch", "friendsearch", &HttpMgr::SCFriendSearch, false, false},           // SCFriendSearch
    {"friendrecommand", "friendrecommand", &HttpMgr::SCFriendRecommand, false, false},  // SCFriendRecommand
    {"frienddelete", "frienddelete", &HttpMgr::SCFriendDelete, false, false},           // SCFriendDelete
    {"getrank", "getrank", &HttpMgr::SCStageRank, false, true},                         // SCStageRank
    {"helperlist", "helperlist", &HttpMgr::SCHelperList, false, false},                 // SCHelperList
    {"maillist", "maillist", &HttpMgr::SCMailList, false, false},                       // SCMailList
    {"mailsend", "mailsend", &HttpMgr::SCMailSend, false, false},                       // SCMailSend
    {"mailreceive", "mailreceive", &HttpMgr::SCMailReceive, false, false},              // SCMailReceive
    {"booklist", "booklist", &HttpMgr::SCBooklist, false, false},                       // SCBooklist
    {"invitecount", "invitecount", &HttpMgr::SCInviteCount, false, false},              // SCInviteCount
    {"totalrank", "totalrank", &HttpMgr::SCTotalRank, false, false},                    // SCTotalRank
    {"deleteaccount", "deleteaccount", &HttpMgr::SCDeleteAccount, false, false},        // SCDeleteAccount
    {"optionset", "optionset", &HttpMgr::SCOptionSet, false, false},                    // SCOptionSet
    {"mailsendka", "mailsendka", &HttpMgr::SCMailSendKakaoFriend, false, false},     // SCMailSendKakaoFriend
    {"checkversion", "checkversion", &HttpMgr::SCCheckVersion, false, true},         // SCCheckVersion
    {"selectreward", "selectreward", &HttpMgr::SCSelectReward, false, false},        // SCSelectReward
    {"ext1gamestart", "ext1gamestart", &HttpMgr::SCExt1GameStart, true, false},      // SCExt1GameStart
    {"ext1gameend", "ext1gameend", &HttpMgr::SCExt1GameEnd, false, false},           // SCExt1GameEnd
    {"ext1totalrank", "ext1totalrank", &HttpMgr::SCExt1TotalRank, false, false},     // SCExt1TotalRank
    {"ext1friendrank", "ext1friendrank", &HttpMgr::SCExt1FriendRank, false, false},  // SCExt1FriendRank
    {"ext1reward", "ext1reward", &HttpMgr::SCExt1Reward, true, false},               // SCExt1Reward
    {"ext2gamestart", "ext2gamestart", &HttpMgr::SCExt2GameStart, true, false},      // SCExt2GameStart
    {"ext2gameend", "ext2gameend", &HttpMgr::SCExt2GameEnd, false, false},           // SCExt2GameEnd
    {"ext2totalrank", "ext2totalrank", &HttpMgr::SCExt2TotalRank, false, false},     // SCExt2TotalRank
    {"ext2friendrank", "ext2friendrank", &HttpMgr::SCExt2FriendRank, false, false},  // SCExt2FriendRank
    {"ext2reward", "ext2reward", &HttpMgr::SCExt2Reward, true, false},               // SCExt2Reward
    {"questlist", "questlist", &HttpMgr::SCQuestList, false, false},                 // SCQuestList
    {"questreward", "questreward", &HttpMgr::SCQuestReward, false, false},           // SCQuestReward
    {"updateitem", "updateitem", &HttpMgr::SCUpdateItem, false, false},              // SCUpdateItem
    {"equipitem", "equipitem", &HttpMgr::SCEquipItem, false, false},                 // SCEquipItem
    {"itemsell", "itemsell", &HttpMgr::SCItemSell, false, false},                    // SCItemSell
    {"enchantitem", "enchantitem", &HttpMgr::SCEnchantItem, false, false},           // SCEnchantItem
    {"upgradeitem", "upgradeitem", &HttpMgr::SCUpgradeItem, false, false},           // SCUpgradeItem
    {"specialenchant", "specialenchant", &HttpMgr::SCSpecialEnchant, false, false},  // SCSpecialEnchant
    {"rebirth", "rebirth", &HttpMgr::SCRebirth, false, false},                       // SCRebirth
    {"itembuy", "itembuy", &HttpMgr::SCItemBuy2, false, false},                      // SCItemBuy2
    {"redoaccount", "redoaccount", &HttpMgr::SCRedoAccount, false, false},           // SCRedoAccount
    {"tokenchk", "tokenchk", &HttpMgr::SCTokenCheck, false, false},                  // SCTokenCheck
    {"starreward", "starreward", &HttpMgr::SCStarReward, false, false},              // SCStarReward
    {"gettime", "gettime", &HttpMgr::SCGetTime, false, false},                       // SCGetTime
    {"reviewreward", "reviewreward", &HttpMgr::SCReviewRewaed, false, false},        // SCReviewRewaed
    {"realgiftgamble", "realgiftgamble", &HttpMgr::SCRealGiftGamble, false, false},  // SCRealGiftGamble
    {"friendvisit", "friendvisit", &HttpMgr::SCFriendVisit, false, false},           // SCFriendVisit
    {"unlockslot", "unlockslot", &HttpMgr::SCUnlockSlot, false, false},              // SCUnlockSlot
    {"evolution", "evolution", &HttpMgr::SCEvolution, false, false},                 // SCEvolution
    {"soulparty", "soulparty", &HttpMgr::SCSoulParty, false, false},                 // SCSoulParty
    {"ext3start", "ext3start", &HttpMgr::SCExt3Start, false, false},                 // SCExt3Start
    {"ext3end", "ext3end", &HttpMgr::SCExt3End, false, false},                       // SCExt3End
    {"checkconnection", "checkconnection", &HttpMgr::SCCheckConnection, false, true},  // SCCheckConnection
    {"checksocial", "checksocial", &HttpMgr::SCCheckSocial, false, true},              // SCCheckSocial
    {"connect", "connect", &HttpMgr::SCConnectSocial, false, true},                    // SCConnectSocial
    {"disconnect", "disconnect", &HttpMgr::SCDisconnectSocial, false, true},           // SCDisconnectSocial
    {"createmove", "createmove", &HttpMgr::SCCreateMove, false, false},                // SCCreateMove
    {"checkmove", "checkmove", &HttpMgr::SCCheckMove, false, false},                   // SCCheckMove
    {"usemove", "usemove", &HttpMgr::SCUseMove, false, false},                         // SCUseMove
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
