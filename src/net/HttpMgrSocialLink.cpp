// Social-account link and account transfer: "checkconnection", "checksocial", "connect",
// "disconnect", "createmove", "checkmove", "usemove", and the Google sign-in report.

#include <string>

#include "boot/LoadingLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

// Links the game account to a social id, unlinks it, and moves an account by means of a code. The
// same reply acts differently by running layer: during start-up it steers the loading layer or the
// account check, later it talks to the player through lobby popups. The confirming popups call
// back into HttpMgr, which sends the next request from the social id, user id and move code kept
// in GameDataMgr. Replies that bring a password rewrite the login file before any popup offers a
// restart.
constexpr int kBootTag = 10000;
constexpr int kSplashTag = 10001;
// Searched for among the running scene's children, while the two tags above are compared with the
// running layer's tag. All three must match the tags those layers are given.
constexpr int kLobbyTag = 10002;

int returnCode(const json::Document& doc) { return json::getInt(doc, "returncode"); }
bool isText(const json::Document& doc, const char* key) {
    // True only for a value that is present and a string. An empty string passes, so this checks
    // the type and not the content.
    const json::Value* v = json::member(doc, key);
    return v && v->IsString();
}

Node* lobby() {
    // Null both when no scene is running and when the scene has no lobby. Callers then skip the
    // popup but keep what they have already stored.
    Scene* s = Director::getInstance()->getRunningScene();
    return s ? s->getChildByTag(kLobbyTag) : nullptr;
}

}  // namespace

void HttpMgr::CSCheckConnection(const std::string& userId) {
    // Sent without an account id, as are the social check and the check and use of a move code;
    // these identify the player by the text they carry.
    SendRequest(net::PacketWriter().text("userid", userId).finish(), "checkconnection");
}
void HttpMgr::CSCheckSocial(const std::string& socialId) {
    SendRequest(net::PacketWriter().text("socialid", socialId).finish(), "checksocial");
}
void HttpMgr::CSConnectSocial(const std::string& socialId) {
    SendRequest(net::PacketWriter(m_nAccountID).text("socialid", socialId).finish(), "connect");
}
// Hands back the value from SendRequest, which the other builders here drop.
uint64_t HttpMgr::CSDisconnectSocial() {
    return SendRequest(net::PacketWriter(m_nAccountID).finish(), "disconnect");
}
void HttpMgr::CSCreateMove() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "createmove"); }
void HttpMgr::CSCheckMove(const std::string& code) {
    // The move code travels under the key "factorial", the same one SCCreateMove reads.
    SendRequest(net::PacketWriter().text("factorial", code).finish(), "checkmove");
}
void HttpMgr::CSUseMove(const std::string& code, const std::string& userId) {
    SendRequest(net::PacketWriter().text("factorial", code).text("userid", userId).finish(), "usemove");
}

void HttpMgr::StartGoogleLogin() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // During start-up the loading layer takes over the sign-in, and without one nothing is sent.
    // On any other layer the social id is checked with the server directly.
    if (gd->getRunningLayerTag() == kBootTag) {
        if (m_pLoadingLayer) m_pLoadingLayer->Google_SigninCallback();
        return;
    }
    CSCheckSocial(gd->m_strSocialID);
}

void HttpMgr::SCCheckConnection(const json::Document& doc) {
    // Only the presence of an integer "connection" matters; its value is not looked at.
    if (returnCode(doc) == 1 && json::hasInteger(doc, "connection") && m_pLoadingLayer)
        m_pLoadingLayer->Google_Signin();
}

void HttpMgr::SCCheckSocial(const json::Document& doc) {
    if (returnCode(doc) != 1 || !json::hasInteger(doc, "connected")) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int c = json::getInt(doc, "connected");
    const int tag = gd->getRunningLayerTag();
    if (tag == kBootTag || tag == kSplashTag) {
        if (c != 0) {
            // The linked account replaces the held user id before the loading layer is told to go
            // on, so the steps that follow use the right account.
            if (isText(doc, "userid")) gd->m_strUserID = json::getString(doc, "userid");
            if (m_pLoadingLayer) m_pLoadingLayer->AccountCheckResult(true);
        } else {
            // The social id has no account yet, so start-up continues with the user id already
            // held.
            CSAccountCheck(gd->m_strUserID);
        }
        return;
    }
    if (c == 0) {
        // A free social id is linked at once, without asking the player.
        CSConnectSocial(gd->m_strSocialID);
        return;
    }
    // Already linked to this very account, so there is nothing to ask. A different account leads
    // to the two-button popup, which names its user.
    if (isText(doc, "userid") && json::getString(doc, "userid") == gd->m_strUserID) return;
    if (Node* l = lobby())
        CustomPopup::Create_Popup(l, menu_selector(HttpMgr::callbackConnectExistAccount),
                                  menu_selector(HttpMgr::callbackCancelConnect), nullptr, 2, "",
                                  json::getString(doc, "username") + Common::GetStr(5415), "", this);
}

void HttpMgr::SCConnectSocial(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const std::string userId = json::getString(doc, "userid");
    // Written before the lobby check, so the login is kept even if no popup can be shown. The last
    // argument is 2 here and 1 after an unlink or a move.
    if (isText(doc, "password")) writeLoginFile(userId, json::getString(doc, "password"), 2);
    Node* l = lobby();
    if (!l) return;
    // The same user gets a plain notice. A different user means the running game belongs to the
    // wrong account, so that popup leads to ReStartGame.
    if (userId == gd->m_strUserID)
        CustomPopup::Create_Popup(l, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5413), "", this);
    else
        CustomPopup::Create_Popup(l, menu_selector(HttpMgr::ReStartGame), nullptr, nullptr, 1, "",
                                  Common::GetStr(5414), "", this);
}

void HttpMgr::SCDisconnectSocial(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_bLinked = false;
    // The unlinked account keeps its user id; only the password comes from the reply.
    if (isText(doc, "password")) writeLoginFile(gd->m_strUserID, json::getString(doc, "password"), 1);
    if (Node* l = lobby())
        CustomPopup::Create_Popup(l, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5412), "", this);
}

void HttpMgr::SCCreateMove(const json::Document& doc) {
    if (returnCode(doc) != 1 || !isText(doc, "factorial")) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Kept in the field that callbackUseMove later sends, and stored even when no lobby can show
    // it.
    gd->m_strMoveCode = json::getString(doc, "factorial");
    if (Node* l = lobby())
        CustomPopup::Create_Popup(l, nullptr, nullptr, nullptr, 1, "",
                                  gd->m_strMoveCode + Common::GetStr(5411), "", this);
}

namespace {
// A move can be made during start-up, before a lobby exists, so the loading layer then carries the
// popup. The result may be null in either case.
Node* moveParent(LoadingLayer* boot) {
    if (GameDataMgr::getInstance()->getRunningLayerTag() == kBootTag) return boot;
    return lobby();
}
}  // namespace

void HttpMgr::SCCheckMove(const json::Document& doc) {
    const int code = returnCode(doc);
    Node* parent = moveParent(m_pLoadingLayer);
    if (!parent) return;
    // Using the code waits for the player's consent, with the other account's name shown. Code 1
    // without a text name shows nothing.
    if (code == 1 && isText(doc, "username"))
        CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::callbackUseMove),
                                  menu_selector(HttpMgr::callbackCancelMove), nullptr, 2, "",
                                  json::getString(doc, "username") + Common::GetStr(5410), "", this);
    else if (code == 0)
        CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5408), "", this);
}

void HttpMgr::SCUseMove(const json::Document& doc) {
    const int code = returnCode(doc);
    if (code == 1) {
        // Both fields are needed, since a login file with only one of them could not identify the
        // moved account. It is written before the popup because the restart follows from there.
        if (isText(doc, "password") && isText(doc, "userid")) {
            writeLoginFile(json::getString(doc, "userid"), json::getString(doc, "password"), 1);
            GameDataMgr::getInstance()->m_bLinked = false;
        }
        if (Node* parent = moveParent(m_pLoadingLayer))
            CustomPopup::Create_Popup(parent, menu_selector(HttpMgr::ReStartGame), nullptr, nullptr, 1, "",
                                      Common::GetStr(5409), "", this);
    } else if (code == 0) {
        // Shows the same text as a refused check, as a code can pass SCCheckMove and still be
        // turned down here.
        if (Node* parent = moveParent(m_pLoadingLayer))
            CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5408), "",
                                      this);
    }
}

// Sends the same request as the automatic link, so the answer arrives in SCConnectSocial, where a
// different user id leads to the restart.
void HttpMgr::callbackConnectExistAccount(Ref*) {
    CSConnectSocial(GameDataMgr::getInstance()->m_strSocialID);
}
void HttpMgr::callbackUseMove(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Takes the code and user id from the game state, so both must still be the ones that were
    // checked when the player confirms.
    CSUseMove(gd->m_strMoveCode, gd->m_strUserID);
}
// Declining sends nothing and changes nothing; the empty handler only gives the second button a
// target.
void HttpMgr::callbackCancelConnect(Ref*) {}
void HttpMgr::callbackCancelMove(Ref*) {}
