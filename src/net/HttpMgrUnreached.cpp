// Members of the server client that nothing in the game calls: the receipt-based purchase reports,
// the messenger token check, the mobile event report, and the callbacks of an earlier messenger
// unregister and forced-login flow. Built so the classes are whole; never wired to a live path.

#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/UserDefault.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"
#include "platform/MessageBox.h"
#include "shop/UI_Shop_2.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

// Reports receipt-based purchases, checks a messenger token, posts a form to an event endpoint and
// handles the end of an unregister or forced login. Purchases and the token check go through
// SendRequest and are answered by tag, while the event report builds its own HttpRequest and names
// its callback directly. The token reply and the login callback act on m_pLoadingLayer and do
// nothing without it. Unregistering runs in two steps: authentication leads to CSDeleteAccount,
// and completion resets the local settings.
constexpr const char* kEventPath = "/event/2014/10/in.vexlo";
constexpr const char* kTokenFailedText = "카카오계정 인증실패";

// A form value: URL-encoded, so that a value holding '&' or '=' cannot add fields of its own.
std::string formValue(const std::string& value) {
    char* encoded = EncryptionMgr::getInstance()->qURLencode(value.c_str());
    // A failed encoding yields an empty value, so the form keeps its field with nothing after the
    // '='.
    if (!encoded) return {};
    // Copied into a string first, because the encoder's buffer is released on the next line and
    // belongs to this function.
    std::string out(encoded);
    std::free(encoded);
    return out;
}

}  // namespace

// ---- Receipt-based purchases ----

void HttpMgr::CSCashBuyIAP(int cashId, const std::string& receipt, const std::string& purchaseTime,
                           const std::string& payload, int packageIndex, const std::string& orderId) {
    // The "ios" tag is an alias in the tag table, so the reply is handled by the handler of
    // "cashbuy".
    SendRequest(net::PacketWriter(m_nAccountID)
                    .number("cashid", cashId)
                    .text("receipt", receipt)
                    .text("purchasetime", purchaseTime)
                    .text("payload", payload)
                    .number("packageidx", packageIndex)
                    .text("orderid", orderId)
                    .finish(),
                "cashbuyios");
}

void HttpMgr::CSCashGiftIAP(int cashId, const std::string& receipt, const std::string& purchaseTime,
                            const std::string& friendId, const std::string& payload,
                            const std::string& orderId) {
    // Carries the friend's id where the purchase above carries a package index. Its tag is an
    // alias too, so the handler of "cashgift" reads the reply.
    SendRequest(net::PacketWriter(m_nAccountID)
                    .number("cashid", cashId)
                    .text("receipt", receipt)
                    .text("purchasetime", purchaseTime)
                    .text("friendid", friendId)
                    .text("payload", payload)
                    .text("orderid", orderId)
                    .finish(),
                "cashgiftios");
}

// ---- Token check ----

void HttpMgr::CSTokenCheck(const std::string& token, const std::string& userId,
                           const std::string& sdkVersion) {
    // The writer is created without an account number here, unlike in the purchase requests; the
    // token and user id identify the player instead.
    SendRequest(
        net::PacketWriter().text("token", token).text("userid", userId).text("sdkver", sdkVersion).finish(),
        "tokenchk");
}

void HttpMgr::SCTokenCheck(const json::Document& doc) {
    // Both outcomes are shown on the loading layer, so a reply that arrives after it has gone is
    // dropped.
    if (!m_pLoadingLayer) return;
    // Only an integer status 0 is a passed check: a reply without one is no proof of the token.
    if (json::hasInteger(doc, "status") && json::getInt(doc, "status") == 0) {
        m_pLoadingLayer->SetKaKaoFriend();
        return;
    }
    CustomPopup::Create_Popup(m_pLoadingLayer, menu_selector(HttpMgr::InspectionError), nullptr, nullptr, 1,
                              "", kTokenFailedText, "", this);
}

// ---- Mobile event report ----

void HttpMgr::sendMobileEvent() {
    const std::string base = AppConfig::get(AppConfig::kEventUrl);
    const std::string salt = AppConfig::get(AppConfig::kEventSalt);
    // Without a configured address or salt the report is skipped silently, before any player data
    // is read.
    if (base.empty() || salt.empty()) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const std::string& user = gd->m_strUserID;
    const std::string& phone = gd->m_strPhoneNumber;
    const std::string& device = gd->m_strDeviceID;
    const std::string& clock = gd->m_strServerTime;
    // The digest covers the raw values; the form carries them encoded.
    const std::string key =
        Common::MakePayload("kelvor|" + user + "|" + phone + "|" + device + "|" + clock + salt);
    // The field names and their spelling are part of the request. A user value "a&b" travels as
    // "a%26b", while the digest above was made from "a&b", so the receiver has to decode before
    // comparing.
    const std::string body = "Gamecode=kelvor&Kakaono=" + formValue(user) + "&Phoneno=" + formValue(phone) +
                             "&Diviceno=" + formValue(device) + "&Ctkey=" + formValue(clock) +
                             "&Rtkey=" + key;
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::POST);
    request->setUrl(base + kEventPath);
    request->setRequestData(body.data(), body.size());
    // This object is the callback target, so it must still exist when the answer comes in.
    request->setResponseCallback(this, httpresponse_selector(HttpMgr::receiveMobileEvent));
    HttpClient::getInstance()->send(request);
}

void HttpMgr::receiveMobileEvent(HttpClient*, HttpResponse* response) {
    if (!response || !response->isSucceed()) return;
    const std::vector<char>& data = response->getResponseData();
    pugi::xml_document doc;
    // The length is passed explicitly because the response vector has no terminating zero. Text
    // that is not well-formed XML ends the handler here.
    if (!doc.load_buffer(data.data(), data.size())) return;
    // The endpoint's answer is read and changes nothing.
    (void)doc.first_child().child("RESULT");
}

// ---- Earlier messenger callbacks ----

void HttpMgr::onAuthComplete_UnRegister(bool failed) {
    // The flag reports failure, so false is the case that goes on to delete the account.
    if (!failed) CSDeleteAccount();
}

void HttpMgr::onUnregisterComplete() {
    // Puts the tutorial flags and the last played stage back to their starting values, so the next
    // account on this device does not inherit them. advanceTutorial reads the
    // "tutorial_creature_strengthen" flag cleared here.
    UserDefault* settings = UserDefault::getInstance();
    settings->setBoolForKey("tutorial_party_organiation", false);
    settings->setBoolForKey("tutorial_enter_game_for_strengthen", false);
    settings->setBoolForKey("tutorial_creature_strengthen", false);
    settings->setIntegerForKey("last_play_stage", 0);
    settings->setIntegerForKey("last_play_mode", 0);
    clearLoginFile();
}

// Only the message is shown; the first string is ignored. The second argument names the callback
// the box came from.
void HttpMgr::onUnregisterErrorComplete(const std::string&, const std::string& message) {
    platform::showMessageBox(message, "onUnregisterErrorComplete");
}

void HttpMgr::onAuthErrorComplete(const std::string&, const std::string& message) {
    platform::showMessageBox(message, "onAuthErrorComplete");
}

void HttpMgr::callbackForceLogin(Ref*) {
    // Saves the password held in m_strAccountPassword, so that member must be filled before this
    // callback runs.
    if (m_pLoadingLayer) m_pLoadingLayer->saveAccountInfo(m_strAccountPassword);
}

// Rejecting changes nothing: no account data is saved and no request is sent.
void HttpMgr::callbackRejectLogin(Ref*) {}

void HttpMgr::ClosedOfferWall() {
    // The shop may already be closed when the offer wall ends, in which case there is nothing to
    // do.
    if (UI_Shop_2* shop = UI_Shop_2::getInstance()) shop->CloseOfferwall();
}
