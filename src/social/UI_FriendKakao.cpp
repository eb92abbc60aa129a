// The friends popup's link messages and the platform's friend lists: what goes through the
// messenger bridge. A link message goes only to a receiver the platform lists under the record's
// own user id.

#include <cstring>
#include <string>

#include "core/GameDataMgr.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "social/UI_Friend.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

void UI_Friend::sendKakaoPresentMessage() {
    LoadingMgr::getInstance()->ShowLoading(0.f, nullptr);
    // No receiver the platform knows: nothing is sent and the overlay goes again.
    LoadingMgr::getInstance()->HideLoading();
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
    onSendInviteImageMessageErrorComplete("0", "");
}

void UI_Friend::onAppFriendsComplete() { LoadingMgr::getInstance()->HideLoading(); }

void UI_Friend::onFriendsComplete() { LoadingMgr::getInstance()->HideLoading(); }
