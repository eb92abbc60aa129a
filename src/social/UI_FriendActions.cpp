// The friends popup's row and search-bar actions: visits, hearts, star presents, deletion, friend
// requests, accepting and rejecting, recommendations and the search. Each looks its record up again
// by the account id its sender carries and does nothing when the record is gone.

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "social/UI_Friend.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {

// Turns taps on row buttons and the search bar into server requests. Presents take two steps: the
// first handler remembers the pressed button and opens a confirmation carrying the account id, and
// the OK handler finds the record again, spends the button and sends. Deleting, answering,
// recommending and searching instead reset the local list, tear the rows down, send, and raise
// m_waitList for the reply. Waits are armed after the send, because they take the serial of the
// request just recorded.
constexpr int kTapEffect = 20;

// strnlen stops at the field's end, so a field filled to its last byte without a terminator is not
// read past: four bytes "abcd" give "abcd", while "ab", a zero and "x" give "ab".
std::string textOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The entry of `accountId` in one of the game state's friend lists, or null.
stFriendInfo* findIn(stFriendInfo* (GameDataMgr::*get)(int) const, int (GameDataMgr::*size)() const,
                     unsigned accountId) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Zero counts as no account, so an entry whose id was left at zero can't be matched by a
    // sender that carries none.
    if (accountId == 0) return nullptr;
    for (int i = 0; i < (gd->*size)(); ++i) {
        stFriendInfo* f = (gd->*get)(i);
        if (f && f->nAccountID == accountId) return f;
    }
    return nullptr;
}

stFriendInfo* friendOf(unsigned id) {
    return findIn(&GameDataMgr::getFriendManage, &GameDataMgr::getFriendManageSize, id);
}
stFriendInfo* searchOf(unsigned id) {
    return findIn(&GameDataMgr::getFriendSearch, &GameDataMgr::getFriendSearchSize, id);
}
stFriendInfo* requestOf(unsigned id) {
    return findIn(&GameDataMgr::getFriendRequest, &GameDataMgr::getFriendRequestSize, id);
}
// Ranking records have a lookup of their own; zero is refused here just as findIn refuses it.
stFriendRank* rankOf(unsigned id) {
    return id ? GameDataMgr::getInstance()->getRankByAccountID(GameDataMgr::eRankList::Friend, id) : nullptr;
}

// A row button that has been used: its normal picture becomes `picture` and it takes no more taps.
void spend(MenuItem* item, const char* picture) {
    // clickSendInvite passes its cast result unchecked, so null has to be accepted here.
    if (!item) return;
    if (auto* image = dynamic_cast<MenuItemImage*>(item)) {
        if (Sprite* normal = Sprite::create(picture)) image->setNormalImage(normal);
    }
    // Disabling doesn't depend on the picture: an item of another class, or a picture that fails
    // to load, still stops taking taps.
    item->setEnabled(false);
}

}  // namespace

void UI_Friend::clickVisitWithKakaoFriend(Ref* sender) {
    const unsigned id = accountOf(sender);
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stFriendBasicInfo* rec = nullptr;
    // The id doesn't tell which list it came from, so the current tab decides. On the invitations
    // tab the record stays null and the tap does nothing.
    switch (m_nTabType) {
        case kTabRanking:
            rec = rankOf(id);
            break;
        case kTabFriends:
            rec = friendOf(id);
            break;
        case kTabSearch:
            rec = searchOf(id);
            break;
        case kTabRequests:
            rec = requestOf(id);
            break;
        default:
            break;
    }
    if (!rec) return;
    // The visited player's record is handed over before the request goes out, so it is already set
    // when the reply comes.
    gd->setvisitFriendData(rec);
    HttpMgr::getInstance()->CSFriendVisit(textOf(rec->szUserID, sizeof rec->szUserID));
}

// ---- Hearts (friends tab) ----

void UI_Friend::clickSendPresent(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    const stFriendInfo* f = friendOf(accountOf(sender));
    if (!item || !f) return;
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    setPressedButton(item);
    // The tag tells clickSendPresentOk that the remembered button is a heart, since the ranking
    // tab's star button goes through the same m_pPressedBtn.
    item->setTag(kHeartPressedTag);
    m_nHeartReceiver = static_cast<int>(f->nAccountID);
    confirm(Common::GetStrFormat(5331, f->szName), menu_selector(UI_Friend::clickSendPresentOk),
            accountData(f->nAccountID));
}

void UI_Friend::clickSendPresentOk(Ref* sender) {
    const stFriendInfo* f = friendOf(accountOf(sender));
    if (!f) return;  // the list was replaced without this friend
    // The button is spent only if it is still the remembered heart of this same friend. If the
    // check fails the present is sent all the same; only the picture and the enabled state stay as
    // they were.
    if (m_pPressedBtn && m_pPressedBtn->getTag() == kHeartPressedTag &&
        accountOf(m_pPressedBtn) == f->nAccountID) {
        spend(m_pPressedBtn, "Images/lobby_ui/friend/friend_btn_heart_02.png");
        m_pPressedBtn->setTag(0);
        setPressedButton(nullptr);
    }
    GameDataMgr::getInstance()->setCheckSendPresent(static_cast<int>(f->nAccountID));
    HttpMgr::getInstance()->CSMailSend(static_cast<eCOST_TYPE>(2), 0, 10, static_cast<int>(f->nAccountID),
                                       "Friendship");
    // Called after the send, so that the entry names this very request; if the server doesn't take
    // it, the heart can be given back.
    spentSent("mailsend", f->nAccountID);
    m_nHeartReceiver = 0;
}

// ---- Star presents (ranking tab; the button is built hidden) ----

void UI_Friend::clickSendPresentWithKakao(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    const stFriendRank* r = rankOf(accountOf(sender));
    if (!item || !r) return;
    setPressedButton(item);
    // Either flag alone selects text 5333; 5334 needs both to be false. The OK handler decides on
    // the link message by the same two flags.
    const int text = r->bKakaoMessageBlocked || r->bOption ? 5333 : 5334;
    confirm(Common::GetStrFormat(text, r->szKakaoNickName),
            menu_selector(UI_Friend::clickSendPresentWithKakaoOK), accountData(r->nAccountID));
}

void UI_Friend::clickSendPresentWithKakaoOK(Ref* sender) {
    const stFriendRank* r = rankOf(accountOf(sender));
    if (!r) return;
    if (m_pPressedBtn && accountOf(m_pPressedBtn) == r->nAccountID) {
        spend(m_pPressedBtn, "Images/lobby_ui/friend/friend_btn_star_02.png");
        setPressedButton(nullptr);
    }
    const std::string userId = textOf(r->szUserID, sizeof r->szUserID);
    // Worked out again from the record as it is now, so a flag that changed while the box was open
    // counts.
    const bool link = !r->bKakaoMessageBlocked && !r->bOption;
    GameDataMgr::getInstance()->setCheckSendPresent(static_cast<int>(r->nAccountID));
    HttpMgr::getInstance()->CSMailSendKakaoFriend(userId, 5, 1);
    // A blocked friend gets the stamina but no link message.
    if (link) {
        m_strStarReceiver = userId;
        m_waitStar.arm("mailsendka");
    } else {
        // Drops a wait left by an earlier star, so that its reply is not taken as the go-ahead for
        // a message about this one.
        m_waitStar.clear();
    }
}

void UI_Friend::onSendMessageComplete() { LoadingMgr::getInstance()->HideLoading(); }

void UI_Friend::onSendMessageErrorComplete(const std::string& code, const std::string&) {
    // atoi turns text that is no number into 0, so only a code of -16 shows a message; other
    // failures just hide the loading indicator.
    if (std::atoi(code.c_str()) == -16) message(5341);
    LoadingMgr::getInstance()->HideLoading();
}

// ---- Deletion, requests ----

void UI_Friend::clickDeleteFriend(Ref* sender) {
    const stFriendInfo* f = friendOf(accountOf(sender));
    if (!f) return;
    // The id is copied out first because f points into the list that the next call resets.
    const int id = static_cast<int>(f->nAccountID);
    GameDataMgr::getInstance()->initFriendManage();
    changeContents();
    HttpMgr::getInstance()->CSFriendDelete(id);
    // The chained tag keeps the wait up past the delete reply, until the friend list requested
    // after it has come too.
    m_waitList.arm("frienddelete", "friendlist");
}

void UI_Friend::clickSendInvite(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    const stFriendInfo* s = searchOf(accountOf(sender));
    if (!s) return;
    spend(item, "Images/lobby_ui/friend/friend_btn_invite_02.png");
    // The server looks the player up by name.
    HttpMgr::getInstance()->CSFriendRequest(textOf(s->szName, sizeof s->szName));
    spentSent("friendrequest", s->nAccountID);
}

namespace {

// Returns whether an answer was sent, so that the callers raise their wait only for a request that
// exists. The name has to be read before initFriendRequest, as q points into that list.
bool answerRequest(UI_Friend* screen, Ref* sender, bool accept) {
    const stFriendInfo* q = requestOf(UI_Friend::accountOf(sender));
    if (!q) return false;
    // The server looks the player up by name.
    HttpMgr::getInstance()->CSFriendAccept(textOf(q->szName, sizeof q->szName), accept);
    GameDataMgr::getInstance()->initFriendRequest();
    screen->changeContents();
    return true;
}

}  // namespace

void UI_Friend::clickAccepInvite(Ref* sender) {
    if (answerRequest(this, sender, true)) m_waitList.arm("friendaccept", "friendlist");
}

// A rejection goes out under the same "friendaccept" tag as an acceptance; only the flag passed to
// the server differs.
void UI_Friend::clickRejectInvite(Ref* sender) {
    if (answerRequest(this, sender, false)) m_waitList.arm("friendaccept", "friendlist");
}

// ---- Search bar ----

void UI_Friend::clickRecommendFriend(Ref*) {
    GameDataMgr::getInstance()->initFriendSearch();
    changeContents();
    HttpMgr::getInstance()->CSFriendRecommand();
    m_waitList.arm("friendrecommand");
}

void UI_Friend::clickFind(Ref*) {
    // An empty box leaves the results on show untouched, since the check comes before the reset.
    if (m_strEdit.empty()) return;
    GameDataMgr::getInstance()->initFriendSearch();
    changeContents();
    HttpMgr::getInstance()->CSFriendSearch(m_strEdit);
    m_waitList.arm("friendsearch");
}
