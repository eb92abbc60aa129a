// The friends popup's link messages and the platform's friend lists: what goes through the
// messenger bridge. A link message goes only to a receiver the platform lists under the record's
// own user id; the bridge hands its answers to the main thread before they reach the screen.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>

#include "core/GameDataMgr.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "platform/JsonRead.h"
#include "platform/KakaoModels.h"
#include "platform/KakaoNativeExtension.h"
#include "social/UI_Friend.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;
using platform::KakaoFriends;
using platform::KakaoLocalUser;
using platform::KakaoNativeExtension;

namespace {

constexpr const char* kInviteTemplate = "1442";
constexpr const char* kStarTemplate = "2284";

// The link message's meta information: one member holding the player's messenger nickname.
std::string metaInfo(const char* key, const std::string& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

stKakaoFriendInfo* messengerRecord(int index, const std::string& id, const std::string& nickname,
                                   const std::string& photo, bool blocked, bool supported, bool plays) {
    auto* rec = new stKakaoFriendInfo();
    rec->nIndex = index;
    json::copyBounded(rec->szUserID, sizeof rec->szUserID, id);
    json::copyBounded(rec->szNickName, sizeof rec->szNickName, nickname);
    rec->strProfileURL = photo;
    rec->bMessageBlocked = blocked;
    rec->bSupportedDevice = supported;
    rec->bAppUser = plays;
    return rec;
}

// The screen's completions; the popup is kept for the process, so it is looked up when they run.
void onStarSent() {
    if (UI_Friend* screen = UI_Friend::getInstance()) screen->onSendMessageComplete();
}
void onStarFailed(const std::string& code, const std::string& message) {
    if (UI_Friend* screen = UI_Friend::getInstance()) screen->onSendMessageErrorComplete(code, message);
}
void onInviteSent() {
    if (UI_Friend* screen = UI_Friend::getInstance()) screen->onSendInviteImageMessageComplete();
}
void onInviteFailed(const std::string& code, const std::string& message) {
    if (UI_Friend* screen = UI_Friend::getInstance())
        screen->onSendInviteImageMessageErrorComplete(code, message);
}

}  // namespace

void UI_Friend::sendKakaoPresentMessage() {
    LoadingMgr::getInstance()->ShowLoading(0.f, nullptr);
    // Only a friend the platform lists as playing gets the present's message.
    if (m_strStarReceiver.empty() || !KakaoFriends::getInstance()->appFriends.find(m_strStarReceiver)) {
        LoadingMgr::getInstance()->HideLoading();
        return;
    }
    KakaoNativeExtension::getInstance()->sendLinkMessage(
        onStarSent, onStarFailed, kStarTemplate, m_strStarReceiver, "", "",
        metaInfo("sender_name", KakaoLocalUser::getInstance()->nickname));
}

void UI_Friend::clickSendInviteForKakao(Ref* sender) {
    const stKakaoFriendInfo* k = inviteRecord(sender);
    if (!k) return;
    if (auto* image = dynamic_cast<MenuItemSprite*>(m_pPressedBtn)) {
        if (Sprite* normal = Sprite::create("Images/lobby_ui/friend/friend_btn_letter_02.png"))
            image->setNormalImage(normal);
    }
    if (m_pPressedBtn) m_pPressedBtn->setEnabled(false);
    setPressedButton(nullptr);
    LoadingMgr::getInstance()->ShowLoading(0.f, nullptr);
    m_strInviteFriendID.assign(k->szUserID, strnlen(k->szUserID, sizeof k->szUserID));
    if (!KakaoFriends::getInstance()->friends.find(m_strInviteFriendID)) {
        // No such receiver on the platform: nothing is sent, as for a refusal.
        onSendInviteImageMessageErrorComplete("", "");
        return;
    }
    KakaoNativeExtension::getInstance()->sendLinkMessage(
        onInviteSent, onInviteFailed, kInviteTemplate, m_strInviteFriendID, "", "",
        metaInfo("sender_nick", KakaoLocalUser::getInstance()->nickname));
}

void UI_Friend::onAppFriendsComplete() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initFriendKakao();
    const auto& app = KakaoFriends::getInstance()->appFriends;
    for (size_t i = 0; i < app.size(); ++i) {
        const KakaoFriends::Friend* f = app.at(i);
        gd->setFriendKakao(messengerRecord(static_cast<int>(i), f->userId, f->nickname, f->profileImageUrl,
                                           f->messageBlocked, f->supportedDevice, true));
    }
    const KakaoLocalUser* me = KakaoLocalUser::getInstance();
    gd->setFriendKakao(messengerRecord(static_cast<int>(app.size()), me->userId, me->nickname,
                                       me->profileImageUrl, true, true, true));
    HttpMgr::getInstance()->CSTotalRank();
    m_waitMerge.arm("totalrank");
    LoadingMgr::getInstance()->HideLoading();
}

void UI_Friend::onFriendsComplete() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A second answer replaces the list rather than listing everyone twice.
    gd->initNoAppFriendKakao();
    const auto& others = KakaoFriends::getInstance()->friends;
    for (size_t i = 0; i < others.size(); ++i) {
        const KakaoFriends::Friend* f = others.at(i);
        gd->setNoAppFriendKakao(messengerRecord(static_cast<int>(i), f->userId, f->nickname,
                                                f->profileImageUrl, f->messageBlocked, f->supportedDevice,
                                                false));
    }
    m_waitListSecond.armNoReply();
    LoadingMgr::getInstance()->HideLoading();
}
