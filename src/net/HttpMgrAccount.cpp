// Account and login messages: "checkaccount", "accountcreate", "login", "checkversion", "gettime",
// "optionset", "deleteaccount", "redoaccount", the login's follow-ups, and the saved login.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "boot/LoadingLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "lobby/UI_Option.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"
#include "platform/SavedLogin.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

// Child tags that SCLogin looks up: 10002 directly under the running scene, 1001 directly under
// the loading layer. They must match the tags given to those nodes where they are added, or the
// lookups come back empty and the steps that depend on them change.
constexpr int kLobbyTag = 10002;
constexpr int kStartLabelTag = 1001;

// The handlers below branch on this value before they touch any state. 1 means success for all of
// them; SCAccountCheck also acts on 0, and SCAccountCreate also stores a password on 2.
int returnCode(const json::Document& doc) { return json::getInt(doc, "returncode"); }

// Leading decimal digits of a text; 0 without any.
int leadingNumber(const std::string& s) {
    // The sum is wider than int so that the test after each digit can catch an overflow before it
    // happens. "12ab" gives 12, "-5" gives 0 because the minus sign ends the loop at once, and
    // "99999999999" stops at 2147483647.
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 2147483647) return 2147483647;
    }
    return static_cast<int>(v);
}

// Elements that are not integers are skipped, so [3, "x", 7] calls fn with 3 and 7. fn is a plain
// function pointer, so the lambdas passed in cannot capture anything; that is why they fetch
// GameDataMgr again instead of using the caller's gd.
void forEachInt(const json::Document& doc, const char* key, void (*fn)(int)) {
    const json::Value* arr = json::arrayMember(doc, key);
    for (size_t i = 0; i < json::arraySize(arr); ++i) {
        const json::Value* v = json::at(arr, i);
        if (json::isInteger(v)) fn(json::asInt(v));
    }
}

}  // namespace

// ---- Builders ----

void HttpMgr::CSAccountCheck(const std::string& userId) {
    // Built without an account id, as are the account creation, login, version and time requests:
    // m_nAccountID is only filled in by a login reply.
    SendRequest(net::PacketWriter().text("userid", userId).finish(), "checkaccount");
}

void HttpMgr::CSAccountCreate(const std::string& userId, const std::string& userName, int authCode,
                              const std::string& socialId) {
    SendRequest(net::PacketWriter()
                    .text("userid", userId)
                    .text("username", userName)
                    .number("authcode", authCode)
                    .text("socialid", socialId)
                    .finish(),
                "accountcreate");
}

void HttpMgr::CSLogin(const std::string& userId, const std::string& password, int version,
                      const std::vector<std::string>& friends) {
    SendRequest(net::PacketWriter()
                    .text("userid", userId)
                    .text("password", password)
                    .number("version", version)
                    .texts("kafriends", friends)
                    .finish(),
                "login");
}

void HttpMgr::CSCheckVersion(int version) {
    // Both events go out before the request, so an attempt is counted even when no reply arrives.
    // The matching "VersionCheckOK" events come from SCCheckVersion on code 1.
    AdbrixFirst("TryCheckVersion");
    AdbrixRetention("TryCheckVersion");
    SendRequest(net::PacketWriter().number("version", version).finish(), "checkversion");
}

void HttpMgr::CSGetTime() { SendRequest(net::PacketWriter().finish(), "gettime"); }

void HttpMgr::CSOptionSet(bool option0, bool option1) {
    // The flags travel as 1 or 0, and SCOptionSet and SCLogin turn them back with a test against
    // 0. The request names the account through m_nAccountID, so a login reply must have set it
    // first.
    SendRequest(net::PacketWriter(m_nAccountID)
                    .number("option0", option0 ? 1 : 0)
                    .number("option1", option1 ? 1 : 0)
                    .finish(),
                "optionset");
}

void HttpMgr::CSDeleteAccount() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "deleteaccount"); }
// Can be sent without a completed login: on code 2 SCLogin has already taken the account id from
// the refused login's reply.
void HttpMgr::CSRedoAccount() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "redoaccount"); }
void HttpMgr::CSBooklist() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "booklist"); }
void HttpMgr::CSTotalRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "totalrank"); }
void HttpMgr::CSQuestList() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "questlist"); }
// Hands back the value of SendRequest, unlike its neighbours, for callers that want to refer to
// this request later. SCLogin ignores it.
uint64_t HttpMgr::CSUpdateItem() {
    return SendRequest(net::PacketWriter(m_nAccountID).finish(), "updateitem");
}

// ---- The saved login ----

void HttpMgr::writeLoginFile(const std::string& userId, const std::string& password, int loginType) {
    platform::writeSavedLogin(userId, password, loginType);
}

void HttpMgr::clearLoginFile() { platform::clearSavedLogin(); }

// ---- Replies ----

void HttpMgr::SCAccountCheck(const json::Document& doc) {
    // Code 1 reports true to the loading layer and code 0 reports false. Other codes are not
    // passed on, so they cannot be mistaken for either answer.
    const int code = returnCode(doc);
    if ((code == 1 || code == 0) && m_pLoadingLayer) m_pLoadingLayer->AccountCheckResult(code == 1);
}

void HttpMgr::SCAccountCreate(const json::Document& doc) {
    const int code = returnCode(doc);
    // Codes 1 and 2 both hand the password from the reply to the loading layer to be saved; code 2
    // also keeps it in m_strAccountPassword, even when there is no loading layer. Code -25 only
    // shows a message.
    if (code == 1) {
        if (m_pLoadingLayer) m_pLoadingLayer->saveAccountInfo(json::getString(doc, "password"));
    } else if (code == 2) {
        m_strAccountPassword = json::getString(doc, "password");
        if (m_pLoadingLayer) m_pLoadingLayer->saveAccountInfo(m_strAccountPassword);
    } else if (code == -25) {
        if (m_pLoadingLayer)
            CustomPopup::Create_Popup(m_pLoadingLayer, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5416),
                                      "", m_pLoadingLayer);
    }
}

// Any code but 1 ends early and leaves the profile, inventory and party as they were. On code 1
// the reply replaces that state in GameDataMgr section by section, and the order matters: the
// account id comes before the requests that carry it, the heroes before the party that refers to
// them, and the follow-up requests come last.
void HttpMgr::SCLogin(const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    UserDefault* ud = UserDefault::getInstance();
    Node* boot = m_pLoadingLayer;
    const int code = returnCode(doc);
    if (code != 1) {
        // Without a loading layer the popups attach to the running screen. That can be null too,
        // so each use of parent below either tests it or hands it on.
        Node* parent = boot ? boot : runningScreen();
        if (code == 2) {
            if (parent)
                CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::sendRedoaccount),
                                          menu_selector(HttpMgr::gameRedoaccountCancel), nullptr, 2, "",
                                          Common::GetStr(5036), "", this);
            // The id is needed although the login was refused: OK on the popup leads to
            // sendRedoaccount, whose request carries m_nAccountID. GameDataMgr holds its own
            // signed copy, so both are set together.
            if (json::hasInteger(doc, "accountid")) {
                m_nAccountID = json::getUInt(doc, "accountid");
                gd->m_nAccountID = json::getInt(doc, "accountid");
            }
            return;
        }
        // A true result means the code already got its own popup, so neither the closing popup nor
        // the clearing of the saved login below happens for it.
        if (showReturnCodePopup(parent, code)) return;
        // The app ends only once the player has read the code (OK), whatever the code.
        if (parent)
            CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::loginFailedEnd), nullptr, nullptr, 1, "",
                                      Common::GetStrFormat(5040, code), "", this);
        else
            endApp();
        // For these two codes the saved login is dropped, so the next start does not find the same
        // rejected credentials again. Other failures keep it for another try.
        if (code == -1 || code == -2) clearLoginFile();
        return;
    }

    // 1. Profile.
    const int stamina = json::getInt(doc, "stamina");
    const int refill = json::getInt(doc, "refilltime");
    m_nAccountID = json::getUInt(doc, "accountid");
    const std::string userId = json::getString(doc, "userid");
    int best = json::getInt(doc, "stagedata");
    const std::string userName = json::getString(doc, "username");
    const int invenCount = json::getInt(doc, "inventorycount");
    const int inviteCount = json::getInt(doc, "invitecnt");

    // 2. The day and the per-login mask.
    const int r = std::rand() % 100;
    if (const json::Value* today = json::member(doc, "today"); today && today->IsString()) {
        const int t = leadingNumber(json::asString(today));
        // The fake key is the last four digits of the day number plus a random 0 to 99, so it
        // differs between logins on the same day. With t = 20240315 the remainder is 315 and the
        // key lies between 315 and 414.
        Common::setFakeKey(r + t % 10000);
        // The comparison must come before "todaydate" is overwritten below, or no login would ever
        // count as a new day. With nothing stored the default is 0, so the first login with a
        // non-zero day counts as new.
        gd->m_bNewDay = t != ud->getIntegerForKey("todaydate", 0);
        gd->m_nToday = t;
        ud->setIntegerForKey("todaydate", t);
        // Only an integer counts: a fraction or a numeric text is no package index.
        gd->setPackageShopIndex((json::hasInteger(doc, "packageidx") ? json::getInt(doc, "packageidx") : 0) +
                                1);
        ud->setIntegerForKey("packagetodaydate", t);
        gd->setViewPackageShop(false);
    }

    // 3, 4.
    const int option0 = json::getInt(doc, "option0");
    const int option1 = json::getInt(doc, "option1");
    gd->m_nAccountID = static_cast<int>(m_nAccountID);
    gd->m_strUserID = userId;
    gd->m_strUserName = userName;
    gd->m_nStamina = stamina;
    gd->m_nStaminaRefillTime = refill;
    gd->m_nBestStage = best;
    gd->m_nHeroInvenMax = invenCount;
    gd->m_nInviteCount = inviteCount;

    // 5, 6. Difficulty: the last stage of a difficulty opens the next one.
    const int d = best / 1000, n = best % 1000;
    int progress = d;
    if (n == 120 && d + 1 <= 2) {
        gd->m_nBestStage = (d + 1) * 1000;
        progress = d + 1;
    }
    gd->m_nOpenDifficulty = progress;
    gd->m_nDifficulty = progress;
    setStageLimitOption(best);

    // 7, 8.
    gd->m_bNewMail = json::getInt(doc, "mail") != 0;
    gd->m_bNewFriendRequest = json::getInt(doc, "friendreq") != 0;
    gd->m_bServerOption = option0 != 0;
    gd->setGameSetupData(5, option1 != 0);
    // The setting is read back after being written. If it did not take the server's value, the
    // value actually in force is sent, so that server and client agree again. This needs
    // m_nAccountID, which was set above.
    if (gd->getGameSetupData(5) != (option1 != 0)) CSOptionSet(gd->m_bServerOption, gd->getGameSetupData(5));

    // 9. Heroes.
    gd->initInventoryData();
    const json::Value* heroes = json::arrayMember(doc, "inventorydata");
    // A null result from makeInventoryData skips that entry. The pointer is handed to GameDataMgr
    // and is neither kept nor deleted here.
    for (size_t i = 0; i < json::arraySize(heroes); ++i)
        if (stInvenCharacterInfo* hero = makeInventoryData(doc, static_cast<int>(i)))
            gd->setCreatureDataInventory(hero, false);

    // 10, 11, 12. Team colours and party.
    gd->initTeamColorData();
    const json::Value* colours = json::arrayMember(doc, "partytype");
    // Colour 0 stands for no entry and is skipped.
    for (size_t i = 0; i < json::arraySize(colours); ++i)
        if (const int c = json::asInt(json::at(colours, i))) gd->setTeamColorData(c);
    gd->initPartyData();
    gd->setPartyTeamMaxnum(1);
    gd->setCurrentPartyTeam(0);
    if (const json::Value* party = json::member(doc, "partydata")) {
        const char* keys[5] = {"readerid", "team1id", "team2id", "team3id", "team4id"};
        // The position in keys is the party slot, so "readerid" fills slot 0 and "team4id" slot 4.
        // A missing or non-integer member leaves its slot as initPartyData set it.
        for (int slot = 0; slot < 5; ++slot)
            if (json::isInteger(json::member(party, keys[slot])))
                gd->setPartyMemberID(0, json::asInt(json::member(party, keys[slot])), slot);
    }
    // If the reply named no leader, the hero at inventory index 1 takes slot 0, identified by its
    // nSequenceID. This must run after the heroes are stored, and before the sort below, so that
    // index 1 is not read from the sorted list. With no hero at that index the slot stays empty.
    if (gd->getPartyLeaederID(gd->getCurrentPartyTeam()) == 0)
        if (const stInvenCharacterInfo* second = gd->getCreatureDataInventory(1))
            gd->setPartyMemberID(gd->getCurrentPartyTeam(), second->nSequenceID, 0);
    gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(4), false);

    // 14. Tutorial step.
    if (best <= 0) {
        gd->m_nTutorialStep = 1;
    } else if (best == 1) {
        // The step depends on how far the tutorial had already got, so the current value is passed
        // in and must not be reset beforehand.
        gd->m_nTutorialStep = replykit::firstStageTutorialStep(gd->m_nTutorialStep);
    } else if (best == 2) {
        // The two local flags are tested in order: step 5 until the first is set, then step 6
        // until the second is. With both set the current step is kept.
        if (!ud->getBoolForKey("tutorial_creature_strengthen", false))
            gd->m_nTutorialStep = 5;
        else if (!ud->getBoolForKey("tutorial_enter_game_for_1_3", false))
            gd->m_nTutorialStep = 6;
    } else {
        gd->m_nTutorialStep = 0;
    }

    // 15. Balances and battle items.
    gd->initStageItem();
    const json::Value* items = json::arrayMember(doc, "item");
    for (size_t i = 0; i < json::arraySize(items); ++i) {
        const json::Value* e = json::at(items, i);
        const json::Value* idv = json::member(e, "id");
        const json::Value* cv = json::member(e, "count");
        // A missing or non-integer id or count is read as 0.
        const int id = json::isInteger(idv) ? json::asInt(idv) : 0;
        const int count = json::isInteger(cv) ? json::asInt(cv) : 0;
        switch (id) {
            case 1:
                gd->m_nGold = count;
                break;
            case 2: {
                gd->m_nFriendPoint = count;
                // The friend points are also pushed to the lobby's top bar if the lobby is on
                // screen. During the boot there is none, and the cast or the lookup yields null,
                // so only the stored value changes.
                Scene* scene = Director::getInstance()->getRunningScene();
                if (auto* lobby =
                        scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(kLobbyTag)) : nullptr)
                    if (UITopStatus* bar = lobby->getTopStatus())
                        bar->setFriendShip(static_cast<unsigned>(count));
                break;
            }
            case 3:
                gd->m_nGem = count;
                break;
            case 12:
            case 13:
            case 14:
            case 15:
                // Ids 12 to 15 map to soul stones 1 to 4; id 14, for instance, sets stone 3.
                gd->setSoulStone(id - 11, count);
                break;
            case 16:
                gd->m_nExt3Ticket = count;
                break;
            default:
                gd->setStageItem(id, count);
                break;
        }
    }

    // 16. Stage scores.
    gd->initStageScore();
    const json::Value* stages = json::arrayMember(doc, "stage");
    // As with the heroes, an entry that yields null is skipped and the pointer is passed on to
    // GameDataMgr.
    for (size_t i = 0; i < json::arraySize(stages); ++i)
        if (stStageScore* s = makeStageScoreData(doc, static_cast<int>(i))) gd->setStageScoreData(s);

    // 17. Shop offers.
    gd->initShopData();
    forEachInt(doc, "keyevent", [](int id) { GameDataMgr::getInstance()->setShopBuyStamina(id); });
    forEachInt(doc, "goldevent", [](int id) { GameDataMgr::getInstance()->setShopBuyGold(id); });
    forEachInt(doc, "cashevent", [](int id) { GameDataMgr::getInstance()->setShopBuyCash(id); });
    forEachInt(doc, "giftevent", [](int id) { GameDataMgr::getInstance()->setShopBuyGift(id); });
    forEachInt(doc, "randomevent", [](int id) {
        GameDataMgr* g = GameDataMgr::getInstance();
        g->setShopBuyCreature(id);
        const auto& map = TableMgr::getInstance()->m_mapRandom;
        const auto it = map.find(id);
        // Every listed id is registered as an offer, but only one whose table row has nSpecial 1
        // also becomes the group draw; nDrawKind 1 picks the hero field, anything else the item
        // field. If several qualify for the same field, the last in the array wins.
        if (it != map.end() && it->second && it->second->nSpecial == 1) {
            if (it->second->nDrawKind == 1)
                g->m_nGroupDrawHero = id;
            else
                g->m_nGroupDrawItem = id;
        }
    });
    forEachInt(doc, "randommore", [](int id) {
        GameDataMgr* g = GameDataMgr::getInstance();
        const auto& map = TableMgr::getInstance()->m_mapRandom;
        const auto it = map.find(id);
        // nSpecial plays no part here. An id that is not in the table falls to the item side, and
        // again the last id for a side wins.
        if (it != map.end() && it->second && it->second->nDrawKind == 1)
            g->m_nMoreDrawHero = id;
        else
            g->m_nMoreDrawItem = id;
    });
    forEachInt(doc, "firstcharge", [](int id) { GameDataMgr::getInstance()->setFirstCharge(id); });

    // 18, 19. Event modes, attendance, stars, coupons.
    if (json::hasInteger(doc, "ext1key")) gd->setMyExt1Stamina(json::getInt(doc, "ext1key"));
    if (json::hasInteger(doc, "ext1refill")) gd->m_nExt1RefillTime = json::getInt(doc, "ext1refill");
    if (json::hasInteger(doc, "ext2key")) gd->m_nExt2Key = json::getInt(doc, "ext2key");
    if (json::hasInteger(doc, "ext2refill")) gd->m_nExt2RefillTime = json::getInt(doc, "ext2refill");
    if (json::hasInteger(doc, "ext1remain")) gd->m_nExt1Remain = json::getInt(doc, "ext1remain");
    if (json::hasInteger(doc, "ext1reward")) gd->m_bExt1Reward = json::getInt(doc, "ext1reward") != 0;
    if (json::hasInteger(doc, "ext2reward")) gd->m_bExt2Reward = json::getInt(doc, "ext2reward") != 0;
    if (json::hasInteger(doc, "attendancegroup"))
        gd->m_nAttendanceGroup = json::getInt(doc, "attendancegroup");
    if (json::hasInteger(doc, "attendancenum")) gd->m_nAttendanceNum = json::getInt(doc, "attendancenum");
    if (json::hasInteger(doc, "totalgrade")) gd->m_nTotalStar = json::getInt(doc, "totalgrade");
    if (json::hasInteger(doc, "starreward")) gd->m_nStarRewardStep = json::getInt(doc, "starreward");
    if (json::hasInteger(doc, "eventcoupon")) gd->m_nCouponCount = json::getInt(doc, "eventcoupon");

    // 20. Gift cards.
    gd->initGiftCardBarcode();
    const json::Value* cards = json::arrayMember(doc, "barcode");
    for (size_t i = 0; i < json::arraySize(cards); ++i) {
        const json::Value* e = json::at(cards, i);
        const json::Value* gi = json::member(e, "giftidx");
        // A card without an integer "giftidx" is still added, with index 0.
        addGiftCardBarcode(json::asString(json::member(e, "pin")), json::isInteger(gi) ? json::asInt(gi) : 0);
    }

    // 21, 22.
    if (json::hasInteger(doc, "dailysoul")) gd->setDailySoul(json::getInt(doc, "dailysoul"));
    if (json::hasInteger(doc, "dailysoultype")) gd->setDailySoulType(json::getInt(doc, "dailysoultype"));
    gd->initExt3Member();
    const json::Value* soul = json::arrayMember(doc, "soulparty");
    // The position in the array is the member slot, so the order of "soulparty" matters.
    for (size_t i = 0; i < json::arraySize(soul); ++i)
        gd->setExt3Member(static_cast<int>(i), json::asInt(json::at(soul, i)));

    // 23. Follow-ups.
    CSGetTime();
    CSTotalRank();
    gd->m_nLastServerAction = 0;
    CSQuestList();
    CSUpdateItem();
    CSBooklist();

    AdbrixFirst("LoginComplete");
    AdbrixRetention("LoginComplete");
    // A child tagged 1001 means the start button was already set up, so a repeated login does not
    // set it up twice.
    if (m_pLoadingLayer && !m_pLoadingLayer->getChildByTag(kStartLabelTag)) m_pLoadingLayer->setStartBtn();
}

void HttpMgr::SCCheckVersion(const json::Document& doc) {
    const int code = returnCode(doc);
    if (code == 1) {
        if (m_pLoadingLayer) m_pLoadingLayer->Check_APK_Version(true);
        AdbrixFirst("VersionCheckOK");
        AdbrixRetention("VersionCheckOK");
        return;
    }
    Node* parent = m_pLoadingLayer ? static_cast<Node*>(m_pLoadingLayer) : runningScreen();
    // These two codes get the shared popup and no retry. Every other failure marks the request as
    // unsuccessful and offers the retry below.
    if (code == -3 || code == -28) {
        showReturnCodePopup(parent, code);
        return;
    }
    setIsSuccess(false);
    // Otherwise the boot would stand still without a word: say so and ask again on OK.
    if (parent)
        CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::retryCheckVersion), nullptr, nullptr, 1, "",
                                  Common::GetStrFormat(5040, code), "", this);
}

void HttpMgr::SCGetTime(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    std::string time = json::getString(doc, "time");
    // The text is cut to 31 characters before it is stored, and the clock is parsed from the cut
    // text.
    if (time.size() > 31) time.resize(31);
    GameDataMgr::getInstance()->m_strServerTime = time;
    int h = 0, m = 0, s = 0;
    const size_t space = time.find(' ');
    if (space != std::string::npos) {
        const std::string clock = time.substr(space + 1);
        int* parts[3] = {&h, &m, &s};
        size_t pos = 0;
        // Splits the part after the space at its colons into hours, minutes and seconds. A shorter
        // clock is fine: for "13:05" the second pass finds no colon, takes the rest, moves pos
        // past the end and the loop stops with s still 0.
        for (int k = 0; k < 3 && pos <= clock.size(); ++k) {
            size_t colon = clock.find(':', pos);
            if (colon == std::string::npos) colon = clock.size();
            *parts[k] = std::atoi(clock.substr(pos, colon - pos).c_str());
            pos = colon + 1;
        }
    }
    // Seconds left until the server's midnight. "2024-01-02 13:05:09" gives 86400 - 46800 - 300 -
    // 9 = 39291. A text without a space leaves h, m and s at 0 and gives the full 86400.
    GameDataMgr::getInstance()->m_nServerTimeCount = 86400 - h * 3600 - m * 60 - s;
}

void HttpMgr::SCOptionSet(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Both options are taken from the reply, not from what was sent, so the client ends up with
    // what the server stored. After a failure the local values stay.
    gd->m_bServerOption = json::getInt(doc, "option0") != 0;
    gd->setGameSetupData(5, json::getInt(doc, "option1") != 0);
}

void HttpMgr::SCDeleteAccount(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    // The settings go only once the server has deleted the account.
    UI_Option::onUnregisterComplete();
    // Must happen before endApp, so that the next start does not find the login of a deleted
    // account.
    clearLoginFile();
    AdbrixRetention("Unregister");
    endApp();
}

void HttpMgr::SCRedoAccount(const json::Document& doc) {
    // Last server step of restoring an account: code 2 in SCLogin offers it, sendRedoaccount
    // requests it, and OK on the popup below runs retryLogin. After a failure no popup appears.
    if (returnCode(doc) != 1) return;
    Node* parent = m_pLoadingLayer ? static_cast<Node*>(m_pLoadingLayer) : runningScreen();
    if (parent)
        CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::retryLogin), nullptr, nullptr, 1, "",
                                  Common::GetStr(5420), "", this);
}

// ---- Popup callbacks ----

void HttpMgr::sendRedoaccount(Ref*) { CSRedoAccount(); }

// Declining the restore leads back to the logo layer; the account id taken from the refused login
// is left in place.
void HttpMgr::gameRedoaccountCancel(Ref*) {
    if (m_pLoadingLayer) m_pLoadingLayer->gotoLogoLayer();
}

void HttpMgr::retryLogin(Ref*) {
    if (!m_pLoadingLayer) return;
    AdbrixRetention("ComeBack");
    // Runs the loading layer's step after initialisation again, this time for the restored
    // account. Without a loading layer there is nothing to resume, and the "ComeBack" event is not
    // sent either.
    m_pLoadingLayer->onInitComplete();
}

void HttpMgr::loginFailedEnd(Ref*) { endApp(); }

// The answer comes back through SCCheckVersion, so the popup returns on OK until the code is 1, -3
// or -28. Each round sends the "TryCheckVersion" events again.
void HttpMgr::retryCheckVersion(Ref*) { CSCheckVersion(1); }
