// The friends popup's invitations tab: the milestone slots, the rows of messenger friends without the
// game, the invitation with its block dates, and the completions of the invitation link message.

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "social/UI_Friend.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/LoadingMgr.h"
#include "ui/widgets/SingleTouchMenu.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

// Lays out the invitations tab and follows an invitation from the tap to the stored block date.
// clickActiveInvite builds the reward slots, setInviteCount fills in the count and stamps, and
// createCellInvite makes the rows. A row's button carries a token that inviteRecord turns back
// into a friend record. When the link message completes, a block date is written to UserDefault
// under the id in m_strInviteFriendID, and createCellInvite reads that date to choose between a
// live and a spent button.
constexpr int kSlots = 4;
constexpr float kSlotX[kSlots] = {6.f, 134.5f, 263.f, 391.5f};
// Text ids for the first three slots only; the fourth takes a literal caption in
// clickActiveInvite.
constexpr int kSlotCaption[3] = {5325, 5326, 5327};
// Days counted from today before the same friend can be invited again: 30 after a message that
// went out, 7 after error -31.
constexpr int kInviteBlockDays = 30;
constexpr int kRefusedBlockDays = 7;
// Finding a child with this tag is also how setInviteCount knows that a slot is stamped already.
constexpr int kStampTag = 300;

// A calendar-normalised date, so that an odd stored value still compares as a day.
int dayOf(int yyyymmdd) { return Common::calcDate(yyyymmdd, 0); }

}  // namespace

// Null means either an unlisted type or a picture that failed to load, so callers have to test the
// result.
Sprite* UI_Friend::getItemSprite(int type) {
    const char* path = nullptr;
    switch (type) {
        case 1:
            path = "Images/lobby_ui/friend/common_icon_gold.png";
            break;
        case 2:
            path = "Images/lobby_ui/friend/common_icon_heart.png";
            break;
        case 3:
            path = "Images/lobby_ui/friend/common_icon_dia.png";
            break;
        case 4:
            path = "Images/lobby_ui/friend/common_icon_coupon.png";
            break;
        case 5:
            path = "Images/lobby_ui/friend/common_icon_star.png";
            break;
        case 12:
            path = "Images/lobby_ui/common/infopopup/evol_icon_b.png";
            break;
        case 13:
            path = "Images/lobby_ui/common/infopopup/evol_icon_r.png";
            break;
        case 14:
            path = "Images/lobby_ui/common/infopopup/evol_icon_y.png";
            break;
        case 15:
            path = "Images/lobby_ui/common/infopopup/evol_icon_g.png";
            break;
        case 16:
            path = "Images/lobby_ui/common/scard/loser_icon_ticket.png";
            break;
        default:
            return nullptr;
    }
    Sprite* icon = Sprite::create(path);
    // Types 12 to 16 are drawn at 0.7 of their size; types 1 to 5 keep full size.
    if (icon && type >= 12) icon->setScale(0.7f);
    return icon;
}

// The store key is the messenger user id as it stands (earlier installs wrote it so); only a plain
// number is taken as one, so no other text becomes a settings key.
bool UI_Friend::isInviteKey(const std::string& userId) {
    // With the digit test below, "12345" is accepted, while an empty id, "-5", "12a" or anything
    // longer than 32 characters is refused.
    if (userId.empty() || userId.size() > 32) return false;
    for (char c : userId)
        if (c < '0' || c > '9') return false;
    return true;
}

int UI_Friend::inviteBlockDate(const std::string& userId) {
    // A refused id and an id never stored both give 0, so a caller that must tell them apart has
    // to ask isInviteKey as well, as createCellInvite does.
    if (!isInviteKey(userId)) return 0;
    return UserDefault::getInstance()->getIntegerForKey(userId.c_str(), 0);
}

void UI_Friend::storeInviteBlock(int days) {
    // The id comes from the member, not from a parameter, so it must still name the invited friend
    // when the completion arrives. An id that is no key stores nothing.
    if (!isInviteKey(m_strInviteFriendID)) return;
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey(m_strInviteFriendID.c_str(),
                            Common::calcDate(GameDataMgr::getInstance()->m_nToday, days));
    // Written out at once, so that the block isn't lost if the app is closed soon after.
    store->flush();
}

void UI_Friend::clickActiveInvite(Ref*) {
    // The four toggles stand for the other tabs; -1 matches none of them.
    selectToggles(-1);
    clearTabLayer();
    if (m_pBackground) {
        m_pTabLayer = Layer::create();
        m_pTabLayer->setPosition(Point(90, 85));
        m_pBackground->addChild(m_pTabLayer, 10);
        TableMgr* tables = TableMgr::getInstance();
        for (int n = 0; n < kSlots; ++n) {
            Sprite* slot = Sprite::create("Images/lobby_ui/friend/friend_itemslot.png");
            if (!slot) continue;
            slot->setPosition(Point(kSlotX[n], 0));
            // Slots are tagged 200 to 203, which is how setInviteCount finds them again.
            m_pTabLayer->addChild(slot, 0, kFirstSlotTag + n);
            const TextStyle caption{23, Size(100, 33), kTextAlignmentLeft, kVerticalTextAlignmentCenter,
                                    Color3B(255, 255, 0)};
            lobbykit_ui::addText(slot, n < 3 ? Common::GetStr(kSlotCaption[n]) : std::string("40!!"), caption,
                                 Point(0.5f, 0.5f), Point(55, 112));
            // Gift rows are numbered from 1, so slot 0 shows gift 1 and slot 3 gift 4. A slot
            // without a gift row keeps its caption and shows no reward.
            const TB_GIFT* gift = findInIntMap(tables->m_mapGift, n + 1);
            if (!gift) continue;
            if (Sprite* icon = getItemSprite(gift->nKind)) {
                // setScale replaces the scale and doesn't multiply it, so an icon already shrunk
                // by getItemSprite stays at 0.7 here.
                if (n == 3) icon->setScale(0.7f);
                icon->setPosition(Point(57, 67));
                slot->addChild(icon);
            }
            // The first three slots show the gift's amount, for example "x5" for an amount of 5;
            // the last shows a fixed text.
            if (n < 3)
                lobbykit_ui::addText(slot, formatText("x%d", gift->nAmount), TextStyle{28, Size(100, 38)},
                                     Point(0.5f, 0.5f), Point(61, 25));
            else
                lobbykit_ui::addText(slot, Common::GetStr(5328), TextStyle{24, Size(150, 34)},
                                     Point(0.5f, 0.5f), Point(61, 22));
        }
        if (Sprite* heading =
                Sprite::create(Common::GetPath("Images/lobby_ui/friend/friend_itemslot_01.png"))) {
            heading->setPosition(Point(517, 0));
            m_pTabLayer->addChild(heading);
        }
        // Starts empty; setInviteCount finds the label by its tag and writes the number.
        lobbykit_ui::addText(m_pTabLayer, "", TextStyle{28, Size(113, 38)}, Point(0, 0), Point(460, -50))
            ->setTag(kInviteCountTag);
    }
    // Must be set before the calls below: setInviteCount returns at once on any other tab, and
    // contentActive builds the list of whichever tab is current.
    m_nTabType = kTabInvite;
    setInviteCount();
    // The old rows go before the friend data behind them is set up again, and contentActive comes
    // last because it reads that data.
    changeContents();
    GameDataMgr::getInstance()->initNoAppFriendKakao();
    contentActive();
}

void UI_Friend::setInviteCount() {
    // m_pTabLayer is shared by the tabs, so without the tab test this could look for its tags in
    // another tab's layer.
    if (!m_pTabLayer || m_nTabType != kTabInvite) return;
    const int count = GameDataMgr::getInstance()->m_nInviteCount;
    if (auto* label = dynamic_cast<LabelTTF*>(m_pTabLayer->getChildByTag(kInviteCountTag)))
        label->setString(std::to_string(count));
    // Slot n is stamped from (n + 1) * 10 invitations: a count of 25 passes 10 and 20 and stops at
    // 30, giving two stamps. Above 40 the slot limit ends the loop.
    for (int n = 0; n < kSlots && count >= (n + 1) * 10; ++n) {
        Node* slot = m_pTabLayer->getChildByTag(kFirstSlotTag + n);
        // Skipping a stamped slot lets this run again after each new count without piling up
        // stamps.
        if (!slot || slot->getChildByTag(kStampTag)) continue;
        if (Sprite* stamp = Sprite::create(Common::GetPath("Images/lobby_ui/friend/icon_take.png"))) {
            stamp->setPosition(Point(57, 57));
            slot->addChild(stamp, 0, kStampTag);
        }
    }
}

// The token is the id's position plus one, so the first id gives 1 and 0 is left to mean none. Ids
// are only appended here, so building another row doesn't shift tokens handed out before.
void* UI_Friend::inviteToken(const std::string& userId) {
    m_vecInviteIds.push_back(userId);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(m_vecInviteIds.size()));
}

const stKakaoFriendInfo* UI_Friend::inviteRecord(Ref* sender) const {
    const unsigned token = accountOf(sender);
    // With three ids stored, tokens 1 to 3 are valid; 0 and 4 give null. A valid token can still
    // give null when the friend is no longer in the list.
    if (token == 0 || token > m_vecInviteIds.size()) return nullptr;
    return GameDataMgr::getInstance()->getNoAppFriendKakaoWithUserID(m_vecInviteIds[token - 1]);
}

Node* UI_Friend::createCellInvite(int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The row number counts within the page: row 3 of page 2 is entry 23. Past the end there is no
    // record and so no row.
    const stKakaoFriendInfo* k = gd->getNoAppFriendKakao(m_nPage * kPageRows + i);
    if (!k) return nullptr;
    Sprite* frame = nullptr;
    Node* row = newRow("Images/lobby_ui/friend/friend_list.png", Point(0, 0), &frame);
    if (!row) return nullptr;
    const std::string userId(k->szUserID, strnlen(k->szUserID, sizeof k->szUserID));

    // Made without a parent so that the stroke can be added before the label joins the frame.
    if (LabelTTF* name = lobbykit_ui::addText(
            nullptr, k->szNickName,
            TextStyle{28, Size(220, 38), kTextAlignmentLeft, kVerticalTextAlignmentCenter, Color3B(0, 0, 0)},
            Point(0, 0), Point(160, 80))) {
        CommonUI::addStroke(name, 3, Color3B(255, 255, 255));
        frame->addChild(name, 10, kTextTag);
    }
    const TextStyle reward{25, Size(220, 35), kTextAlignmentLeft, kVerticalTextAlignmentCenter,
                           Color3B(10, 137, 135)};
    // The texts are split into two literals because a hex escape takes in every hex digit that
    // follows; joined, the digit 1 would become part of the escape.
    const struct {
        const char* icon;
        Point iconAt;
        const char* text;
        Point textAt;
    } rewards[2] = {{"Images/lobby_ui/friend/common_icon_star.png", Point(190, 15),
                     "\xC3\x97"
                     "1",
                     Point(250, 30)},
                    {"Images/lobby_ui/friend/common_icon_heart.png", Point(325, 15),
                     "\xC3\x97"
                     "10",
                     Point(380, 30)}};
    for (const auto& r : rewards) {
        if (Sprite* icon = Sprite::create(r.icon)) {
            icon->setAnchorPoint(Point(0, 0));
            icon->setPosition(r.iconAt);
            frame->addChild(icon);
        }
        lobbykit_ui::addText(frame, r.text, reward, Point(0, 0), r.textAt);
    }

    // Blocked until the stored day; a user id that is no plain number cannot be stored, so it
    // stays blocked rather than inviting without a record.
    const int blocked = inviteBlockDate(userId);
    // The stored day itself is already free: a block ending today compares equal and the button is
    // live. The key test comes first because a refused id also reads as 0, which alone would mean
    // never blocked.
    const bool active = isInviteKey(userId) && (blocked == 0 || dayOf(blocked) <= dayOf(gd->m_nToday));
    const char* sent = "Images/lobby_ui/friend/friend_btn_letter_02.png";
    MenuItemImage* item = active ? MenuItemImage::create("Images/lobby_ui/friend/friend_btn_letter_01.png",
                                                         "Images/lobby_ui/friend/friend_btn_letter_01.png",
                                                         this, menu_selector(UI_Friend::clickSendGameInvite))
                                 : MenuItemImage::create(sent, sent);
    if (item) {
        item->setAnchorPoint(Point(0, 0));
        item->setUserData(inviteToken(userId));
        if (SingleTouchMenu* menu = SingleTouchMenu::create(item)) {
            menu->setAnchorPoint(Point(0, 0));
            menu->setPosition(Point(495, 20));
            frame->addChild(menu, 10, kRightMenuTag);
        }
    }
    if (LabelTTF* label = lobbykit_ui::addText(nullptr, Common::GetStr(5330),
                                               TextStyle{20, Size(220, 30), kTextAlignmentCenter,
                                                         kVerticalTextAlignmentCenter, Color3B(18, 234, 255)},
                                               Point(0, 0), Point(428, 20))) {
        CommonUI::addStroke(label, 2, Color3B(0, 0, 0));
        frame->addChild(label, 10, kTextTag);
    }
    Sprite* photoFrame = Sprite::create("Images/lobby_ui/friend/friend_list_photo.png");
    if (photoFrame) {
        photoFrame->setAnchorPoint(Point(0, 0));
        photoFrame->setPosition(Point(30, 16));
        frame->addChild(photoFrame, 10, kCardTag);
        // The frame pointer is captured by value, so the callback doesn't depend on this method's
        // locals if the photo arrives after it has returned.
        const auto place = [photoFrame](Sprite* photo) {
            ProfilePhotoLoader::stretchInto(photoFrame, photo);
        };
        // An empty address never reaches the loader. For both an empty address and a request the
        // loader turns down, the default picture is placed through the same callback.
        if (k->strProfileURL.empty() ||
            !m_photoLoader.getProfileImageAtUrl(photoFrame, k->strProfileURL, place))
            ProfilePhotoLoader::setDefaultImage("Images/lobby_ui/friend/friend_icon_default.png", place);
    }
    return row;
}

void UI_Friend::clickSendGameInvite(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    const stKakaoFriendInfo* k = inviteRecord(sender);
    if (!item || !k) return;
    setPressedButton(item);
    if (k->bSupportedDevice) {
        // The button's token is passed on as the box's data, so the OK handler's sender leads to
        // the same friend.
        confirm(Common::GetStrFormat(5337, k->szNickName), menu_selector(UI_Friend::clickSendInviteForKakao),
                item->getUserData());
        return;
    }
    message(5336);
    if (auto* image = dynamic_cast<MenuItemSprite*>(item)) {
        if (Sprite* normal = Sprite::create("Images/lobby_ui/friend/friend_btn_letter_02.png"))
            image->setNormalImage(normal);
    }
    // On an unsupported device the button is spent but no block date is stored, so a row built
    // later for this friend has a live button again.
    item->setEnabled(false);
}

void UI_Friend::onSendInviteImageMessageComplete() {
    LoadingMgr::getInstance()->HideLoading();
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("InviteFriend");
    storeInviteBlock(kInviteBlockDays);
    http->CSInviteCount();
    // Armed after CSInviteCount, since the wait has to take the serial of that request and not of
    // an earlier one.
    m_waitInviteCount.arm("invitecount");
    message(5338);
}

void UI_Friend::onSendInviteImageMessageErrorComplete(const std::string& code, const std::string&) {
    // Only -31 stores a block, the shorter one; after the other codes the friend can be invited
    // again at once. Text that is no number becomes 0 and gets the general message.
    switch (std::atoi(code.c_str())) {
        case -31:
            message(5429);
            storeInviteBlock(kRefusedBlockDays);
            break;
        case -17:
            message(5335);
            break;
        case -32:
            message(5339);
            break;
        default:
            message(5340);
            break;
    }
    // Placed after the switch so that every outcome takes the loading indicator down.
    LoadingMgr::getInstance()->HideLoading();
}

// A failed friend list is not reported to the player: code and text are ignored and only the
// loading indicator is removed. onFriendsErrorComplete does the same.
void UI_Friend::onAppFriendsErrorComplete(const std::string&, const std::string&) {
    LoadingMgr::getInstance()->HideLoading();
}

void UI_Friend::onFriendsErrorComplete(const std::string&, const std::string&) {
    LoadingMgr::getInstance()->HideLoading();
}
