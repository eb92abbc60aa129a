#pragma once
// The one gateway to the game server. Every server action is one HTTP POST of an AES-128-OFB
// encrypted JSON body to "<base address>/<tag>"; the reply comes back the same way and is handed to
// the reply handler of its tag. A layer only so that it can be the target of the HTTP client's
// completion and of popup buttons; it is never shown. Created on first use, never destroyed; main
// thread only.
//
// Split by concern:
//   HttpMgr.cpp          the instance, posting, the cipher, receiving, the guard, resends
//   HttpMgrTags.cpp      the tag table: dispatch order, guarded and background tags, handlers
//   HttpMgrPopup.cpp     the shared return-code popups and every popup callback
//   HttpMgrJava.cpp      the wrappers of the Java side's static methods
//   HttpMgrRecords.cpp   the record makers of replies
//   HttpMgrPurchase.cpp  the request bodies of the purchase report and the reward re-pick
//   HttpMgrShop.cpp      shop and purchase messages
//   HttpMgrStage.cpp     stage battle messages
//   HttpMgrHeroes.cpp    hero messages
//   HttpMgrEquipment.cpp equipment messages
//   HttpMgrSocial.cpp    friend, helper and rank messages
//   HttpMgrMail.cpp      mail and quest messages
//   HttpMgrEvent.cpp     event-mode messages
//   HttpMgrUnreached.cpp members nothing in the game calls (receipt purchases, token check, ...)
//
// Requests and their overlay: a request of a tag that is not a background tag holds one count of
// the loading overlay from its post until its reply has been handled (or until the player cancels
// its resend), whatever fails on the way.
//
// Resends: one failure counter for all requests, 0 at creation, counts every failed transfer; only
// the resend popup's OK zeroes it. While it is kMaxResends or less the failed request itself (its
// own body and tag, not whichever was posted last) goes out again at once. From the next failure on
// every failed request joins one wait list and one popup (text 5034): OK zeroes the counter and
// posts them all again, Cancel drops them. A status-200 reply that cannot be read (cipher, JSON,
// size) joins the same list without counting: the server did answer, so it is never posted again
// by itself. A waiting request keeps its overlay count, its guard entry and its pending tag record
// until the popup is answered. With no screen to show the popup on, the list is dropped at once.
//
// Outcomes: every request ends accepted, refused or dropped (getOutcome by tag and serial). The
// requests a reply's handler posts while it runs are its follow-ups: a follow-up that fails leaves
// the reply's changes standing, and the waiting screen asks the stale data again (net/ReplyWait.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "engine/Layer.h"
#include "platform/JsonRead.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

class LobbyLayer;
class LoadingLayer;
struct stItemBasicInfo;
struct stFriendBasicInfo;
struct stFriendInfo;
struct stFriendRank;
struct stExt2Rank;
struct stMailData;
struct stStageScore;
struct stInvenCharacterInfo;
struct stInvenItemInfo;

class HttpMgr : public engine::Layer {
public:
    // A reply handler of the tag table; runs with the parsed reply.
    using ReplyHandler = void (HttpMgr::*)(const json::Document& doc);
    // A handler registered at run time for a tag; runs in place of the table's handler.
    using ReplyHook = std::function<void(const json::Document& doc)>;
    // Encrypts or decrypts (OFB is its own inverse); false when the cipher cannot run.
    using Cipher = std::function<bool(const std::string& in, std::string& out)>;
    // Takes a request ready to go (autoreleased) and sends it.
    using Transport = std::function<void(engine::HttpRequest* request)>;

    static constexpr int kMaxResends = 9;
    static constexpr double kConnectTimeout = 5.0;
    static constexpr double kDefaultReadTimeout = 60.0;
    // A reply over this many bytes is not read (it has no place in the decryption buffer).
    static constexpr size_t kMaxReplyBytes = 262139;
    static constexpr int kResendText = 5034;

    // One entry of the tag table.
    struct TagInfo {
        const char* tag;
        // The tag whose handler runs ("cashbuyios" runs that of "cashbuy"); null: the tag is known
        // and runs nothing.
        const char* dispatchTag;
        ReplyHandler handler;  // null until the message's handler is built
        bool guarded;          // refused while a request of the tag is pending
        bool background;       // shows no loading overlay
    };
    // The 83 tags in dispatch order.
    static const TagInfo* tagTable(size_t* count);
    // Exact, case-sensitive; null for a tag that is not in the table.
    static const TagInfo* findTag(const std::string& tag);

    // Whether a reply to the last request of a tag has arrived, and its return code.
    struct TagReply {
        uint64_t serial = 0;   // the last request of the tag, 0 before the first
        bool pending = false;  // posted (or waiting for the resend popup), no reply yet
        // Its reply arrived: a readable one, or an unreadable one the player declined to resend.
        bool arrived = false;
        bool readable = false;       // the reply decrypted and parsed
        bool hasReturnCode = false;  // the reply's "returncode" was an integer
        int returnCode = 0;
        // The requests its reply's handler posted while it ran (tag, serial), in order.
        std::vector<std::pair<std::string, uint64_t>> followUps;
    };

    // How one request ended. Accepted: a readable reply with return code 1 (its changes stand).
    // Refused: a readable reply with another code or no integer code, or nothing posted (serial 0).
    // Dropped: the resend popup's Cancel (after failed transfers or an unreadable reply), no screen
    // to ask on, or the tag's record taken over by a later request of the tag.
    enum class Outcome { kPending, kAccepted, kRefused, kDropped };

    static HttpMgr* getInstance();

    // ---- State (public, read by screens and handlers) ----
    unsigned m_nAccountID = 0;         // written first into every account-bound body
    std::string m_strAccountPassword;  // from an account-create reply with return code 2; never logged
    std::string m_strLastSendBody;     // the most recently posted request
    std::string m_strLastSendTag;
    int m_nReturnCode = 0;  // "returncode" of the last readable reply that had an integer one
    bool m_bSuccess = false;
    bool m_bInventoryUpdate = false;           // set by the hero-sell reply, cleared by the inventory update
    bool m_bEnchantResult = true;              // outcome of the last growth-special, enchant or item enchant
    int m_nFailCount = 0;                      // failed transfers since the resend popup's last OK
    std::vector<std::string> m_vecSendPacket;  // guarded tags whose request is pending, in order

    // ---- Screens (not owned). Each screen clears its own pointer when it goes away. ----
    LoadingLayer* m_pLoadingLayer = nullptr;
    LobbyLayer* m_pLobbyLayer = nullptr;
    void setLoadingLayer(LoadingLayer* layer) { m_pLoadingLayer = layer; }
    void setLobbyLayer(LobbyLayer* layer) { m_pLobbyLayer = layer; }
    // Clears the pointer when it still points at `layer`.
    void clearLoadingLayer(const LoadingLayer* layer);
    void clearLobbyLayer(const LobbyLayer* layer);

    // ---- The frame ----
    // Posts one request (see the file comment) and returns its serial (never 0); the reply arrives
    // through RecvResponse. A request posted while a reply's handler runs is that reply's follow-up.
    uint64_t SendRequest(const std::string& body, const std::string& tag);
    // The HTTP client's completion of every request SendRequest posted.
    void RecvResponse(engine::HttpClient* client, engine::HttpResponse* response);
    // Decrypts, cuts after the last "}", parses, keeps an integer "returncode" and runs the tag's
    // handler. False when the reply could not be read (no handler ran). Used by RecvResponse.
    bool processReply(const std::string& tag, const char* data, size_t size);
    // Encrypts `body` up to its first NUL into `out` and sets `length`; returns out's bytes. When
    // the cipher fails: an empty text, `length` unchanged.
    const char* cryptPacket(const std::string& body, std::string& out, int& length);
    // The decrypted text up to its first NUL; "Decrypt Error" on standard output and an empty text
    // when the cipher fails.
    std::string decryptPacket(const char* data, size_t size);

    // The guard: false when the tag is pending, else records it and allows.
    bool checkSaveSendPacket(const std::string& tag);
    // Forgets every pending guarded tag (back from the background).
    void initSaveSendPacket() { m_vecSendPacket.clear(); }

    void setIsSuccess(bool success) { m_bSuccess = success; }
    bool getIsSuccess() const { return m_bSuccess; }

    // The per-tag reply record (a tag never posted gives a zeroed record).
    TagReply getTagReply(const std::string& tag) const;
    bool isReplyArrived(const std::string& tag) const { return getTagReply(tag).arrived; }
    // The outcome of request `serial` of `tag` (the serial SendRequest returned).
    Outcome getOutcome(const std::string& tag, uint64_t serial) const;
    // Of an accepted request, its follow-ups and theirs: pending while one is out, accepted when
    // every one was (or there are none), else the outcome of the first that failed. Of a request
    // not accepted: its own outcome.
    Outcome getFollowUpOutcome(const std::string& tag, uint64_t serial) const;
    // The request was dropped after a reply that could not be read: the server may have acted.
    bool wasUnreadable(const std::string& tag, uint64_t serial) const;

    // Requests posted whose completion has not run yet, and those waiting for the resend popup.
    size_t getOutstandingCount() const { return m_mapOutgoing.size(); }
    size_t getResendWaitingCount() const { return m_vecResendWait.size(); }
    // The resend popup while it is open (owned by its screen), else null.
    engine::Node* getResendPopup() const { return m_pResendPopup; }
    // Requests of one tag posted and not yet answered, or waiting for the resend popup. A screen
    // that waits over several requests of a tag waits until this is 0.
    size_t getOutstandingCount(const std::string& tag) const;
    // The outcome of request `serial` of `tag` by its own reply, also when a later request of the
    // tag took over the tag's record while it was out (getOutcome reads that as dropped): for a
    // screen that waits over several requests of one tag. The records of the last
    // kEarlierKept requests taken over are kept.
    Outcome getOwnOutcome(const std::string& tag, uint64_t serial) const;
    static constexpr size_t kEarlierKept = 64;

    // Best stage 2 or more limits the auto-skill mode, 3 or more also the puzzle mode.
    void setStageLimitOption(int bestStage);

    // ---- Seams for the host, tests and tools ----
    void setReplyHook(const std::string& tag, ReplyHook hook);
    void clearReplyHooks() { m_mapReplyHook.clear(); }
    // Null restores the body cipher with the configured key and IV.
    void setCipher(Cipher cipher);
    // Null restores the engine's HTTP client.
    void setTransport(Transport transport);
    // What ends the app (the director's end by default); null restores it.
    void setAppEnd(std::function<void()> end);

    // ---- Shared return-code popups ----
    // For -3, -28 and -44: a one-button popup (texts 5037, 5038, 5039) on `parent` (the running
    // screen when null) whose OK ends the app through this instance. False for other codes.
    bool showReturnCodePopup(engine::Node* parent, int returnCode);

    // ---- Popup callbacks ----
    void InspectionError(engine::Ref* sender);
    void gameExit(engine::Ref* sender);
    void OpenMarketBrowser(engine::Ref* sender);
    void ReStartGame(engine::Ref* sender);
    void loadPackageShop(engine::Ref* sender);
    void callbackResponseOverReSend(engine::Ref* sender);
    void callbackResponseOverEnd(engine::Ref* sender);

    // ---- Java side ----
    int AdbrixFirst(const std::string& eventName);
    void AdbrixRetention(const std::string& eventName);
    void AdbrixBuy(const std::string& eventName);
    void UnlockAchieve(int achievement);
    void UpdateScore(unsigned score);
    void ShowLeaderBoard();
    void ShowAchievement();
    void ShowOfferWall();
    bool CheckUnityAds();
    void ShowUnityAds();
    // Tells the store whether the server took the purchase ("onCompletePurchase").
    void completePurchase(bool confirmed);
    // Asks the Java side to draw a gift card's barcode picture ("create_barcode").
    void createBarcode(const std::string& pin);

    // ---- Requests of the purchase report and the reward re-pick ----
    uint64_t CSCashBuy(int cashId, const std::string& signature, const std::string& purchaseData,
                       const std::string& payload, int packageIndex);
    uint64_t CSCashGift(int cashId, const std::string& signature, const std::string& purchaseData,
                        const std::string& friendId, const std::string& payload);
    void CSSelectReward(bool ads);

    // ---- Event-mode messages (HttpMgrEvent.cpp): tower Ext1, PvP Ext2, soul dungeon Ext3 ----
    // Guarded: 0, posting nothing, while one of the tag is pending; else the request's serial. `items` holds
    // 8 ids or more (may be null); the non-zero ones of the first eight are sent.
    uint64_t CSExt1GameStart(const int* items, bool zerul);
    uint64_t CSExt2GameStart(const int* items, bool zerul);
    uint64_t CSExt1Reward();
    uint64_t CSExt2Reward();
    void CSExt1TotalRank();
    void CSExt1FriendRank();
    void CSExt2TotalRank();
    void CSExt2FriendRank();
    void CSExt2GameEnd(int playKey, int win, int time);
    void CSExt3Start(int stage, bool zerul);
    void CSExt3End(int playKey, int result);
    // All 15 slots, zeros included; `members` may be null (15 zeros).
    void CSSoulParty(const int* members);
    void SCExt1GameStart(const json::Document& doc);
    void SCExt1GameEnd(const json::Document& doc);
    void SCExt1TotalRank(const json::Document& doc);
    void SCExt1FriendRank(const json::Document& doc);
    void SCExt1Reward(const json::Document& doc);
    void SCExt2GameStart(const json::Document& doc);
    void SCExt2GameEnd(const json::Document& doc);
    void SCExt2TotalRank(const json::Document& doc);
    void SCExt2FriendRank(const json::Document& doc);
    void SCExt2Reward(const json::Document& doc);
    void SCExt3Start(const json::Document& doc);
    void SCExt3End(const json::Document& doc);
    void SCSoulParty(const json::Document& doc);

    // ---- Battle end reports of the stage drops (HttpMgrBattle.cpp) ----
    // "gameend": the item ids, premium and drop sum are not sent; `items` may be null.
    void CSGameEnd(const int* items, int gold, int premium, int dropSum, int playKey, int result, int score,
                   int grade);
    void CSExt1GameEnd(int playKey, int score, int stage, int stageIndex);
    // Google sign-in reported by the Java side: the boot's sign-in on the boot scene, else "checksocial".
    void StartGoogleLogin();

    // ---- Account and login messages (HttpMgrAccount.cpp) ----
    void CSAccountCheck(const std::string& userId);
    void CSAccountCreate(const std::string& userId, const std::string& userName, int authCode,
                         const std::string& socialId);
    // The password goes into the body only; it is never logged.
    void CSLogin(const std::string& userId, const std::string& password, int version,
                 const std::vector<std::string>& friends);
    void CSCheckVersion(int version);
    void CSGetTime();
    void CSOptionSet(bool option0, bool option1);
    void CSDeleteAccount();
    void CSRedoAccount();
    // Follow-ups of the login: account-bound bodies with nothing else.
    void CSBooklist();
    void CSTotalRank();
    void CSQuestList();
    uint64_t CSUpdateItem();
    void SCAccountCheck(const json::Document& doc);
    void SCAccountCreate(const json::Document& doc);
    void SCLogin(const json::Document& doc);
    void SCCheckVersion(const json::Document& doc);
    void SCGetTime(const json::Document& doc);
    void SCOptionSet(const json::Document& doc);
    void SCDeleteAccount(const json::Document& doc);
    void SCRedoAccount(const json::Document& doc);
    void sendRedoaccount(engine::Ref* sender);
    void gameRedoaccountCancel(engine::Ref* sender);
    void retryLogin(engine::Ref* sender);
    // Ends the app once the player pressed OK on the login-failure popup.
    void loginFailedEnd(engine::Ref* sender);
    // Sends "checkversion" again once the player pressed OK on its unknown-code popup.
    void retryCheckVersion(engine::Ref* sender);
    // The saved login (platform/SavedLogin.h).
    void writeLoginFile(const std::string& userId, const std::string& password, int loginType);
    void clearLoginFile();

    // ---- Shop and purchase messages (HttpMgrShop.cpp) ----
    void CSStaminaBuy(int id);
    void CSGoldBuy(int id);
    void CSCardBuy(int type, int count);
    void CSItemBuy2(int type, int count);
    void CSItemBuy(int id, int count);
    void CSReviewRewaed();
    void CSRealGiftgamble();
    void SCStaminaBuy(const json::Document& doc);
    void SCGoldBuy(const json::Document& doc);
    void SCCardBuy(const json::Document& doc);
    void SCItemBuy2(const json::Document& doc);
    void SCItemBuy(const json::Document& doc);
    void SCCashBuy(const json::Document& doc);
    void SCCashGift(const json::Document& doc);
    void SCReviewRewaed(const json::Document& doc);
    void SCRealGiftGamble(const json::Document& doc);
    // A gift card's barcode record: the picture is the pin + ".png", asked of the Java side when
    // missing; a pin that is not a plain file name gives no picture name and asks for nothing.
    static void addGiftCardBarcode(const std::string& pin, int index);

    // ---- Stage battle messages (HttpMgrStage.cpp) ----
    // Refused (0), posting nothing, while a "gamestart" is pending; else the serial. `items` holds 10 ids
    // (may be null); the non-zero ones of the first eight are sent.
    uint64_t CSGameStart(int stage, int helper, const int* items);
    void CSGameContinue(int playKey);
    void CSStaminaRequest();
    void CSStageRank(int stage);
    void CSStarReward(int step);
    // Builds its body and drops it: nothing in the game sends it.
    void CSBigStaminaRequest();
    // The non-zero ids of ids[0..4].
    void CSHelperRequest(const int* ids);
    void SCGameStart(const json::Document& doc);
    void SCGameContinue(const json::Document& doc);
    void SCGameEnd(const json::Document& doc);
    void SCSelectReward(const json::Document& doc);
    void SCStaminaRequest(const json::Document& doc);
    void SCStageRank(const json::Document& doc);
    void SCStarReward(const json::Document& doc);
    void SCBigStaminaRequest(const json::Document& doc);
    void SCHelperRequest(const json::Document& doc);

    // ---- Hero messages (HttpMgrHeroes.cpp) ----
    uint64_t CSInventoryUpdate();
    uint64_t CSGrowthSpecial(int main1, int main2, int gem);
    // The non-zero ids of ids[0..9].
    uint64_t CSCardSell(const int* ids);
    uint64_t CSPartyPlace(int leader, int m1, int m2, int m3, int m4);
    uint64_t CSInventoryExtend();
    uint64_t CSSkillChange(int hero, int slot);
    uint64_t CSEnchant(int main, int sub);
    uint64_t CSSpecialEnchant(int main, int sub);
    uint64_t CSRebirth(int main);
    uint64_t CSEvolution(int main);
    uint64_t CSUnlockSlot(int main, int sub);
    // The non-zero ids of subs[0..4].
    uint64_t CSGrowthNormal(int main, const int* subs);
    void SCInventoryUpdate(const json::Document& doc);
    void SCGrowthSpecial(const json::Document& doc);
    void SCCardSell(const json::Document& doc);
    void SCPartyPlace(const json::Document& doc);
    void SCInventoryExtend(const json::Document& doc);
    void SCSkillChange(const json::Document& doc);
    void SCEnchant(const json::Document& doc);
    void SCSpecialEnchant(const json::Document& doc);
    void SCRebirth(const json::Document& doc);
    void SCEvolution(const json::Document& doc);
    void SCUnlockSlot(const json::Document& doc);
    void SCBooklist(const json::Document& doc);
    void SCGrowthNormal(const json::Document& doc);

    // ---- Equipment messages (HttpMgrEquipment.cpp) ----
    uint64_t CSEquipItem(int hero, int slot, int item);
    // The non-zero ids of ids[0..9].
    uint64_t CSItemSell(const int* ids);
    uint64_t CSEnchantItem(int hero, int slot, int base, int material);
    uint64_t CSUpgradeItem(int hero, int slot, int base);
    void SCUpdateItem(const json::Document& doc);
    void SCEquipItem(const json::Document& doc);
    void SCItemSell(const json::Document& doc);
    void SCEnchantItem(const json::Document& doc);
    void SCUpgradeItem(const json::Document& doc);

    // ---- Friend, helper and rank messages (HttpMgrSocial.cpp) ----
    void CSFriendList();
    void CSFriendRequest(const std::string& friendId);
    void CSFriendAccept(const std::string& friendId, bool accept);
    void CSFriendSearch(const std::string& friendId);
    void CSFriendRecommand();
    void CSFriendDelete(int accountId);
    void CSHelperList();
    void CSInviteCount();
    void CSMailSendKakaoFriend(const std::string& userId, int type, int count);
    void CSFriendVisit(const std::string& friendId);
    void SCFriendList(const json::Document& doc);
    void SCFriendRequest(const json::Document& doc);
    void SCFriendAccept(const json::Document& doc);
    void SCFriendSearch(const json::Document& doc);
    void SCFriendRecommand(const json::Document& doc);
    void SCFriendDelete(const json::Document& doc);
    void SCHelperList(const json::Document& doc);
    void SCInviteCount(const json::Document& doc);
    void SCTotalRank(const json::Document& doc);
    void SCMailSendKakaoFriend(const json::Document& doc);
    void SCFriendVisit(const json::Document& doc);
    // Empties the friend list and the received requests, then asks for them again.
    void refreshFriendList();

    // ---- Mail and quest messages (HttpMgrMail.cpp) ----
    void CSMailList();
    void CSMailSend(eCOST_TYPE type, int itemId, int count, int receiver, const std::string& msg);
    uint64_t CSMailReceive(int id);  // the serial
    void CSQuestReward(int id);
    void SCMailList(const json::Document& doc);
    void SCMailSend(const json::Document& doc);
    void SCMailReceive(const json::Document& doc);
    void SCQuestList(const json::Document& doc);
    void SCQuestReward(const json::Document& doc);

    // ---- Social-account link and account transfer (HttpMgrSocialLink.cpp) ----
    void CSCheckConnection(const std::string& userId);
    void CSCheckSocial(const std::string& socialId);
    void CSConnectSocial(const std::string& socialId);
    uint64_t CSDisconnectSocial();
    void CSCreateMove();
    void CSCheckMove(const std::string& code);
    void CSUseMove(const std::string& code, const std::string& userId);
    void SCCheckConnection(const json::Document& doc);
    void SCCheckSocial(const json::Document& doc);
    void SCConnectSocial(const json::Document& doc);
    void SCDisconnectSocial(const json::Document& doc);
    void SCCreateMove(const json::Document& doc);
    void SCCheckMove(const json::Document& doc);
    void SCUseMove(const json::Document& doc);
    void callbackConnectExistAccount(engine::Ref* sender);
    void callbackUseMove(engine::Ref* sender);
    void callbackCancelConnect(engine::Ref* sender);
    void callbackCancelMove(engine::Ref* sender);

    // ---- Paths nothing in the game reaches (HttpMgrUnreached.cpp) ----
    // The receipt-based purchase reports of IAPManager; the receipt is passed on, never logged.
    void CSCashBuyIAP(int cashId, const std::string& receipt, const std::string& purchaseTime,
                      const std::string& payload, int packageIndex, const std::string& orderId);
    void CSCashGiftIAP(int cashId, const std::string& receipt, const std::string& purchaseTime,
                       const std::string& friendId, const std::string& payload, const std::string& orderId);
    // "tokenchk": no account id; the token goes into the body only.
    void CSTokenCheck(const std::string& token, const std::string& userId, const std::string& sdkVersion);
    void SCTokenCheck(const json::Document& doc);
    // A plain form POST to the configured event endpoint; nothing is sent while its address or salt
    // is not configured.
    void sendMobileEvent();
    void receiveMobileEvent(engine::HttpClient* client, engine::HttpResponse* response);
    // Earlier unregister and forced-login callbacks of the messenger flow.
    void onAuthComplete_UnRegister(bool failed);
    void onUnregisterComplete();
    void onUnregisterErrorComplete(const std::string& code, const std::string& message);
    void onAuthErrorComplete(const std::string& code, const std::string& message);
    void callbackForceLogin(engine::Ref* sender);
    void callbackRejectLogin(engine::Ref* sender);
    void ClosedOfferWall();

    // ---- Record makers: the source object is the member `name` of the root (index < 0) or element
    // `index` of the root array `name`. New records belong to the caller. ----
    stItemBasicInfo* makeItemBasicInfoData(stItemBasicInfo* out, const json::Document& doc, const char* name,
                                           int index, const char* innerName, int innerIndex);
    stFriendBasicInfo* makeFriendBasicInfoData(stFriendBasicInfo* out, const json::Document& doc,
                                               const char* name, int index);
    stFriendInfo* makeFriendData(const json::Document& doc, const char* name, int index);
    stMailData* makeMailData(const json::Document& doc, const char* name, int index);
    stStageScore* makeStageScoreData(const json::Document& doc, int index);
    stFriendRank* makeDetailStageRankData(const json::Document& doc, const char* name, int index);
    stFriendRank* makeFriendRankData(const json::Document& doc, const char* name, int index);
    stExt2Rank* makeExt2RankData(const json::Document& doc, const char* name, int index);
    stInvenCharacterInfo* makeInventoryData(const json::Document& doc, int index);
    stInvenCharacterInfo* makeInventoryDataWithString(const json::Document& doc, const char* name, int index);
    stInvenItemInfo* makeItemInventoryData(const json::Document& doc, const char* name, int index);

private:
    // One request from its first post until its reply was handled or it was dropped.
    struct Outgoing {
        uint64_t serial = 0;
        std::string body;
        std::string tag;
        bool holdsOverlay = false;
        bool unreadable = false;  // waits for the popup after an unreadable reply
    };

    HttpMgr();
    void post(const Outgoing& request);
    // The PvP overall (friends false) or friend ranking reply.
    void readExt2Ranks(const json::Document& doc, bool friends);
    // A document to read one reply into: the client's own, reused with its text buffer and
    // allocator, or a fresh one while that is still in use (a reply read inside a handler).
    class ReplyDocument {
    public:
        explicit ReplyDocument(HttpMgr& http);
        ~ReplyDocument();
        ReplyDocument(const ReplyDocument&) = delete;
        ReplyDocument& operator=(const ReplyDocument&) = delete;
        json::Document& doc() { return *m_pDoc; }
        std::string& text() { return *m_pText; }

    private:
        HttpMgr& m_http;
        bool m_bShared = false;
        std::unique_ptr<json::Document> m_pOwnDoc;
        std::string m_strOwnText;
        json::Document* m_pDoc = nullptr;
        std::string* m_pText = nullptr;
    };
    // Decrypts from the reply's bytes into the reader's text, cuts after the last "}" and parses;
    // false when the reply cannot be read.
    bool readReply(const char* data, size_t size, ReplyDocument& reply);
    // Decrypts into `plain` (its storage reused), up to the first NUL; false when the cipher fails.
    bool decryptInto(const char* data, size_t size, std::string& plain);
    // Keeps the return code and runs the tag's handler; `record` (may be null) is the tag record the
    // reply completes.
    void dispatchReply(const std::string& tag, const json::Document& doc, TagReply* record);
    // The request whose reply's handler is running (its follow-ups are noted on its record).
    std::pair<std::string, uint64_t> m_dispatching;
    // Moves an outgoing request onto the resend wait list and asks.
    void waitForResend(uint64_t serial, bool unreadable);
    void releasePending(const std::string& tag);
    void openResendPopup();
    void endApp();
    engine::Node* runningScreen() const;
    bool encrypt(const std::string& in, std::string& out) const;

    uint64_t m_nNextSerial = 0;
    std::map<uint64_t, Outgoing> m_mapOutgoing;
    std::vector<Outgoing> m_vecResendWait;
    engine::Node* m_pResendPopup = nullptr;  // retained while open
    std::map<std::string, TagReply> m_mapTagReply;
    // Requests whose tag record a later request of the tag took over while they were out, by
    // serial (tag, record), so that each still ends by its own reply.
    std::map<uint64_t, std::pair<std::string, TagReply>> m_mapEarlier;
    // The record a reply, a follow-up or a drop of request (tag, serial) writes: the tag's record
    // when it is still the request's, else its kept earlier record; null when neither.
    TagReply* recordOf(const std::string& tag, uint64_t serial);
    const TagReply* recordOf(const std::string& tag, uint64_t serial) const;
    std::map<std::string, ReplyHook> m_mapReplyHook;
    Cipher m_cipher;
    Transport m_transport;
    // The reused reply reader: the decrypted text, the parser's pool (over a first block kept
    // across replies) and its document; busy while a reply read into them is being handled.
    std::string m_strReplyText;
    std::vector<char> m_vecReplyPool;
    std::unique_ptr<json::Allocator> m_pReplyAllocator;
    std::unique_ptr<json::Document> m_pReplyDoc;
    bool m_bReplyBusy = false;
    std::function<void()> m_appEnd;
};
