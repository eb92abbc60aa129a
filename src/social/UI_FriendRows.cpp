// The friends popup's rows: the ranking, friends, search and requests tabs, and the merge of the
// messenger data into the friend ranking.

#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyScreenKit.h"
#include "social/UI_Friend.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SingleTouchMenu.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr int kCountdownReadyText = 5329;
const char* const kListFrame = "Images/lobby_ui/friend/friend_list.png";
const char* const kListPhoto = "Images/lobby_ui/friend/friend_list_photo.png";

// strnlen bounds the read to the field's size, so a field filled to its last byte without a
// terminator still gives a string of at most `size` characters.
std::string textOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

const TB_CREATURE* creatureOf(unsigned tableId) {
    return findInIntMap(TableMgr::getInstance()->m_mapCreature, static_cast<int>(tableId));
}

// A label of the game font on `frame`, anchor (0, 0), tag 107 unless given, outlined when
// `stroke` is above 0.
LabelTTF* addLabel(Node* frame, const std::string& text, const TextStyle& style, const Point& at,
                   float stroke, const Color3B& strokeColour, int tag = UI_Friend::kTextTag) {
    // The label is created with no parent and attached below, so that it gets z-order 10 and its
    // tag from here. A null return means no label was made and nothing was added to the frame.
    LabelTTF* label = lobbykit_ui::addText(nullptr, text, style, Point(0, 0), at);
    if (!label) return nullptr;
    if (stroke > 0) CommonUI::addStroke(label, stroke, strokeColour);
    frame->addChild(label, 10, tag);
    return label;
}

// The name of a record: black outlined in white.
void addName(Node* frame, const char* name, float size, const Size& box, const Point& at) {
    addLabel(frame, name,
             TextStyle{size, box, kTextAlignmentLeft, kVerticalTextAlignmentCenter, Color3B(0, 0, 0)}, at, 3,
             Color3B(255, 255, 255));
}

// Minutes since the last login: "hh:mm" up to a day, else days (the ranking's own fixed formats).
std::string rankLastLogin(unsigned t) {
    // A value of 90 gives "01:30" and 1440 still gives "24:00". From 1441 on the division drops
    // the remainder, so 1441 reads "1 days" and 3000 reads "2 days".
    return t <= 1440 ? formatText("%02d:%02d", t / 60, t % 60) : formatText("%d days", t / 1440);
}
std::string listLastLogin(unsigned t) {
    // This splits at the same 1440 minutes as rankLastLogin but takes its formats from the string
    // table: 5405 receives hours and minutes, 5404 the whole days.
    return t <= 1440 ? Common::GetStrFormat(5405, t / 60, t % 60) : Common::GetStrFormat(5404, t / 1440);
}

std::string countdown(int v) {
    // Zero and negative values give the ready text. Otherwise 125 becomes "02:05"; nothing wraps
    // at an hour, so 6000 becomes "100:00".
    return v < 1 ? Common::GetStr(kCountdownReadyText) : formatText("%02d:%02d", v / 60, v % 60);
}

// The last-login label of the list tabs: size 22, right-aligned, outlined in black.
void addListLastLogin(Node* frame, unsigned t, const Point& at, float stroke) {
    addLabel(frame, listLastLogin(t),
             TextStyle{22, Size(220, 32), kTextAlignmentRight, kVerticalTextAlignmentCenter,
                       Color3B(45, 168, 158)},
             at, stroke, Color3B(0, 0, 0));
}

// The leader's level plate: the digits and the creature's name.
void addLevelPlate(Node* frame, const stFriendBasicInfo& rec, const Point& at) {
    // The digits and the name are children of the plate, not of the frame, so their positions
    // count from the plate's corner. If the plate cannot be created, neither of them is made.
    Sprite* plate = Sprite::create("Images/lobby_ui/friend/friend_list_lv.png");
    if (!plate) return;
    plate->setAnchorPoint(Point(0, 0));
    plate->setPosition(at);
    frame->addChild(plate, 0, UI_Friend::kLevelPlateTag);
    if (LabelAtlas* digits =
            LabelAtlas::create(std::to_string(rec.hero[0].nLevel), "fonts/common_num_01.png", 20, 31, '+')) {
        digits->setAnchorPoint(Point(0, 0));
        digits->setPosition(Point(60, 5));
        digits->setScale(0.8f);
        plate->addChild(digits, 0, UI_Friend::kLevelDigitsTag);
    }
    // An unknown creature leaves an empty name label under kCreatureNameTag rather than none. Rows
    // built through makeCellData do not reach this case, because it drops such records first.
    const TB_CREATURE* creature = creatureOf(rec.hero[0].nTableID);
    if (LabelTTF* name = lobbykit_ui::addText(
            nullptr, creature ? CommonUI::creatureName(creature) : std::string(),
            TextStyle{23, Size(220, 33), kTextAlignmentRight, kVerticalTextAlignmentCenter}, Point(0, 0),
            Point(55, 5))) {
        plate->addChild(name, 0, UI_Friend::kCreatureNameTag);
    }
}

// One button in a menu of its own at `at` on `frame`: a single-touch menu inside the list unless
// `plain`.
MenuItemImage* addRowButton(Node* frame, const std::string& normal, const std::string& pressed, Ref* target,
                            SEL_MenuHandler handler, void* data, const Point& at, int tag, bool plain) {
    // `data` travels as the item's user data, which ties the button to one account. The tag goes
    // on the menu, not on the item, and the item is returned so that a caller can reach its menu
    // through getParent. A null return means nothing was added to the frame.
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0, 0));
    item->setUserData(data);
    Menu* menu = plain ? Menu::createWithItem(item) : SingleTouchMenu::create(item);
    if (!menu) return nullptr;
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(at);
    frame->addChild(menu, 10, tag);
    return item;
}

}  // namespace

// The record index is the page times kPageRows plus the row, so row 3 of page 2 is record 2 *
// kPageRows + 3. The first switch fetches the record, the second builds the row. The builders work
// out the same index again from m_nPage, so the page must not change in between. A null return
// means there is no row at `i`.
Node* UI_Friend::makeCellData(int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int index = m_nPage * kPageRows + i;
    const stFriendInfo* info = nullptr;
    switch (m_nTabType) {
        case kTabRanking:
            return gd->getFriendRank(index) ? createCellRank(i) : nullptr;
        case kTabFriends:
            info = gd->getFriendManage(index);
            break;
        case kTabSearch:
            info = gd->getFriendSearch(index);
            break;
        case kTabRequests:
            info = gd->getFriendRequest(index);
            break;
        default:
            return gd->getNoAppFriendKakao(index) ? createCellInvite(i) : nullptr;
    }
    // A friend whose leader the tables do not know has no row, and the page ends there.
    if (!info || !creatureOf(info->hero[0].nTableID)) return nullptr;
    switch (m_nTabType) {
        case kTabFriends:
            return createCellManageFriend(i);
        case kTabSearch:
            return createCellFindFriend(i);
        default:
            return createCellAccepInvite(i);
    }
}

// `frame` receives the sprite to which the caller adds the row's elements, so their coordinates
// count from the frame's corner and move along with it when `at` is not zero. If the sprite cannot
// be created, no layer is made either and *frame is null.
Node* UI_Friend::newRow(const char* framePath, const Point& at, Sprite** frame) {
    *frame = Sprite::create(framePath);
    if (!*frame) return nullptr;
    Node* row = Layer::create();
    (*frame)->setAnchorPoint(Point(0, 0));
    (*frame)->setPosition(at);
    row->addChild(*frame, 0, kFrameTag);
    return row;
}

void UI_Friend::addCard(Sprite* frame, const stFriendRank* rank, const stFriendInfo* info,
                        const char* photoFrame, const Point& at) {
    // Callers pass one of `rank` and `info` and null for the other; when `rank` is null, `info`
    // must point to a record. The cast gives both branches the shared base type, which holds the
    // leader and the account id needed for the card.
    const stFriendBasicInfo& rec = rank ? static_cast<const stFriendBasicInfo&>(*rank) : *info;
    Sprite* card = CommonUI::createProfile(
        static_cast<int>(rec.hero[0].nTableID), static_cast<int>(rec.hero[0].nLevel),
        static_cast<int>(rec.hero[0].nEnchant), photoFrame, this,
        menu_selector(UI_Friend::clickVisitWithKakaoFriend), accountData(rec.nAccountID));
    if (!card) return;
    card->setAnchorPoint(Point(0, 0));
    card->setPosition(at);
    frame->addChild(card, 10, kCardTag);
}

Node* UI_Friend::createCellRank(int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stFriendRank* r = gd->getFriendRank(m_nPage * kPageRows + i);
    if (!r) return nullptr;
    // The own row is recognised by account id. It gets its own frame and photo images, and no last
    // login, visit button, star or countdown.
    const bool own = static_cast<int>(r->nAccountID) == gd->m_nAccountID;
    // The own frame moves by o; its elements move back so they keep their place.
    const Point o = own ? Point(-5, -2) : Point(0, 0);
    // For the own row the frame sits at (-5, -2), so at(55, 40) yields (60, 42) inside it, which
    // lands on (55, 40) of the row again. For other rows `o` is zero and the point is unchanged.
    auto at = [&o](float x, float y) { return Point(x - o.x, y - o.y); };
    Sprite* frame = nullptr;
    Node* row = newRow(own ? "Images/lobby_ui/friend/friend_me_frame.png" : kListFrame, o, &frame);
    if (!row) return nullptr;

    // A score below 1 shows "-" whatever nRank holds. The glyph strip is read from '+' on, which
    // puts '-' two cells in and '0' five cells in, so the dash and the digits come from one image.
    const std::string rank = r->nScore >= 1 ? std::to_string(r->nRank) : std::string("-");
    if (LabelAtlas* digits = LabelAtlas::create(rank, "fonts/friend_num_rank.png", 27, 40, '+')) {
        digits->setAnchorPoint(Point(0.5f, 0));
        digits->setPosition(at(55, 40));
        digits->setScale(1.2f);
        frame->addChild(digits, 10);
    }
    addName(frame, r->szName, 25, Size(250, 35), at(220, 80));
    if (LabelAtlas* score =
            LabelAtlas::create(std::to_string(r->nScore), "fonts/friend_num_score.png", 24, 36, '+')) {
        score->setAnchorPoint(Point(0, 0));
        score->setPosition(at(220, 22));
        score->setScale(1.2f);
        frame->addChild(score, 10);
    }
    void* data = accountData(r->nAccountID);
    if (!own) {
        addLabel(frame, rankLastLogin(r->nLastTime),
                 TextStyle{22, Size(220, 32), kTextAlignmentCenter, kVerticalTextAlignmentCenter,
                           Color3B(45, 168, 158)},
                 at(455, 10), 2, Color3B(0, 0, 0));
        addRowButton(frame, Common::GetPath("Images/lobby_ui/friend/friend_btn_visit_01.png"),
                     Common::GetPath("Images/lobby_ui/friend/friend_btn_visit_02.png"), this,
                     menu_selector(UI_Friend::clickVisitWithKakaoFriend), data, at(520, 13), kRightMenuTag,
                     false);
        // A star counts as sent while time remains or when getCheckSendPresent is non-zero for the
        // account. A sent star uses the same picture for both button states and leads to
        // clickDummy.
        const bool sent = r->nRemainTime > 0 || gd->getCheckSendPresent(static_cast<int>(r->nAccountID)) != 0;
        const char* star = "Images/lobby_ui/friend/friend_btn_star_02.png";
        MenuItemImage* button =
            sent ? addRowButton(frame, star, star, this, menu_selector(UI_Friend::clickDummy), data,
                                at(430, 12), kRightMenuTag, false)
                 : addRowButton(frame, "Images/lobby_ui/friend/friend_btn_star_01.png", star, this,
                                menu_selector(UI_Friend::clickSendPresentWithKakao), data, at(430, 12),
                                kRightMenuTag, false);
        // addRowButton puts each item in a menu of its own, so the parent hidden here is the
        // star's menu alone and the visit button stays visible. The countdown label starts hidden
        // as well.
        if (button && button->getParent()) button->getParent()->setVisible(false);
        if (LabelTTF* left = addLabel(frame, countdown(r->nRemainTime),
                                      TextStyle{20, Size(220, 30), kTextAlignmentCenter,
                                                kVerticalTextAlignmentCenter, Color3B(18, 234, 255)},
                                      at(360, 20), 2, Color3B(0, 0, 0)))
            left->setVisible(false);
    }
    addCard(
        frame, r, nullptr,
        own ? "Images/lobby_ui/friend/friend_me_photo.png" : "Images/lobby_ui/friend/friend_list_photo.png",
        at(100, 16));
    return row;
}

Node* UI_Friend::createCellManageFriend(int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stFriendInfo* f = gd->getFriendManage(m_nPage * kPageRows + i);
    if (!f) return nullptr;
    Sprite* frame = nullptr;
    Node* row = newRow(kListFrame, Point(0, 0), &frame);
    if (!row) return nullptr;
    void* data = accountData(f->nAccountID);
    const std::string del = Common::GetPath("Images/lobby_ui/friend/friend_btn_del_01.png");
    addRowButton(frame, del, del, this, menu_selector(UI_Friend::clickDeleteFriend), data, Point(15, 20),
                 kLeftMenuTag, true);
    addLevelPlate(frame, *f, Point(210, 15));
    addName(frame, f->szName, 30, Size(220, 40), Point(210, 80));
    addListLastLogin(frame, f->nLastTime, Point(265, 55), 2);
    // nFriendPoint is shown as a countdown here. At 125 the heart is spent and the label reads
    // "02:05"; at 0, with getCheckSendPresent also 0, the heart can be pressed and the ready text
    // shows.
    const bool sent = f->nFriendPoint > 0 || gd->getCheckSendPresent(static_cast<int>(f->nAccountID)) != 0;
    const char* heart = "Images/lobby_ui/friend/friend_btn_heart_02.png";
    if (sent)
        addRowButton(frame, heart, heart, this, menu_selector(UI_Friend::clickDummy), data, Point(510, 20),
                     kRightMenuTag, false);
    else
        addRowButton(frame, "Images/lobby_ui/friend/friend_btn_heart_01.png", heart, this,
                     menu_selector(UI_Friend::clickSendPresent), data, Point(510, 20), kRightMenuTag, false);
    addLabel(frame, countdown(f->nFriendPoint),
             TextStyle{20, Size(220, 30), kTextAlignmentCenter, kVerticalTextAlignmentCenter,
                       Color3B(248, 0, 152)},
             Point(440, 15), 1, Color3B(0, 0, 0));
    addCard(frame, nullptr, f, kListPhoto, Point(90, 16));
    return row;
}

Node* UI_Friend::createCellFindFriend(int i) {
    const stFriendInfo* s = GameDataMgr::getInstance()->getFriendSearch(m_nPage * kPageRows + i);
    if (!s) return nullptr;
    Sprite* frame = nullptr;
    Node* row = newRow(kListFrame, Point(0, 0), &frame);
    if (!row) return nullptr;
    addLevelPlate(frame, *s, Point(190, 15));
    addName(frame, s->szName, 30, Size(220, 40), Point(160, 70));
    addListLastLogin(frame, s->nLastTime, Point(255, 55), 2);
    const char* asked = "Images/lobby_ui/friend/friend_btn_invite_02.png";
    void* data = accountData(s->nAccountID);
    // An nAccept of 2 gives the button that sends an invitation. Any other value shows the asked
    // picture for both states, and a tap goes to clickDummy.
    if (s->nAccept == 2)
        addRowButton(frame, "Images/lobby_ui/friend/friend_btn_invite_01.png", asked, this,
                     menu_selector(UI_Friend::clickSendInvite), data, Point(530, 10), kRightMenuTag, false);
    else
        addRowButton(frame, asked, asked, this, menu_selector(UI_Friend::clickDummy), data, Point(530, 10),
                     kRightMenuTag, false);
    addCard(frame, nullptr, s, kListPhoto, Point(30, 16));
    return row;
}

Node* UI_Friend::createCellAccepInvite(int i) {
    const stFriendInfo* q = GameDataMgr::getInstance()->getFriendRequest(m_nPage * kPageRows + i);
    if (!q) return nullptr;
    Sprite* frame = nullptr;
    Node* row = newRow(kListFrame, Point(0, 0), &frame);
    if (!row) return nullptr;
    void* data = accountData(q->nAccountID);
    const std::string del = Common::GetPath("Images/lobby_ui/friend/friend_btn_del_01.png");
    addRowButton(frame, del, del, this, menu_selector(UI_Friend::clickRejectInvite), data, Point(15, 20),
                 kLeftMenuTag, true);
    addLevelPlate(frame, *q, Point(210, 15));
    addName(frame, q->szName, 28, Size(220, 38), Point(210, 80));
    addListLastLogin(frame, q->nLastTime, Point(265, 55), 1);
    addRowButton(frame, "Images/lobby_ui/friend/friend_btn_invite_01.png",
                 "Images/lobby_ui/friend/friend_btn_invite_02.png", this,
                 menu_selector(UI_Friend::clickAccepInvite), data, Point(530, 10), kRightMenuTag, true);
    addCard(frame, nullptr, q, kListPhoto, Point(90, 16));
    return row;
}

// The ranking entries are changed in place and matched by user id, not by position.
// onAppFriendsComplete stores the player's own record after the friends, so 4 friends make 5
// records and the loop looks at ranking positions 0 to 4.
void UI_Friend::setKakaoAppFriendData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Only the first (messenger players) positions of the ranking are merged.
    for (int i = 0; i < gd->getFriendKakaoSize(); ++i) {
        stFriendRank* entry = gd->getFriendRank(i);
        if (!entry) continue;
        const stKakaoFriendInfo* k =
            gd->getFriendKakaoWithUserID(textOf(entry->szUserID, sizeof entry->szUserID));
        // An entry whose user id has no messenger record keeps its Kakao fields as they were.
        if (!k) continue;
        // snprintf cuts a nickname or URL that is too long and still terminates it, so both stay
        // inside the entry's fixed fields.
        std::snprintf(entry->szKakaoNickName, sizeof entry->szKakaoNickName, "%s", k->szNickName);
        std::snprintf(entry->szKakaoProfileURL, sizeof entry->szKakaoProfileURL, "%s",
                      k->strProfileURL.c_str());
        entry->bKakaoMessageBlocked = k->bMessageBlocked;
        entry->nKakaoIndex = k->nIndex;
    }
    // This comes once, after the loop, when the entries are fully merged; it also runs when
    // nothing matched.
    contentActive();
}
