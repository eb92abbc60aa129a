// The mailbox's list: the rows of the four tabs, their icons, the empty message and paging.

#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/ReplyRecords.h"
#include "core/TableMgr.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "social/UI_MailBox.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// For kinds 6 and 7 a present's nCount holds a creature or equipment id instead of an amount;
// createCellPresent depends on this.
constexpr int kKindHero = 6;
constexpr int kKindItem = 7;

// The length is bounded by the array size N, so a field filled to its last byte with no terminator
// is still read only within its bounds.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// A label of the game font anchored at (0, 0) on `slot`, with a black outline of `stroke`.
LabelTTF* addText(Sprite* slot, const std::string& text, float size, const Size& box, TextAlignment align,
                  const Color3B& colour, float stroke, const Color3B& strokeColour, const Point& at,
                  int z = 0) {
    LabelTTF* label = CommonUI::makeLabel(text, size, box, align, colour);
    if (!label) return nullptr;
    label->setAnchorPoint(Point(0.f, 0.f));
    label->setPosition(at);
    // A stroke of 0 means no outline; the message text in newRow uses that.
    if (stroke > 0.f) CommonUI::addStroke(label, stroke, strokeColour);
    slot->addChild(label, z);
    return label;
}

// The text a mail shows: its gift row's message when it names one, else its own.
std::string messageOf(const stMailData& mail) {
    // Index 0 means the mail brings its own text. Any other index is looked up in the gift texts
    // first and then in the gift table, and when neither has it the row shows an empty message,
    // not szMsg.
    if (mail.nMsgIdx == 0) return fieldText(mail.szMsg);
    if (const TB_GIFT_TEXT* text = Common::GiftText(mail.nMsgIdx)) return fieldText(text->szText2);
    if (const TB_GIFT* gift = findInIntMap(TableMgr::getInstance()->m_mapGift, mail.nMsgIdx))
        return fieldText(gift->szImage);
    return {};
}

}  // namespace

// The scales set here are only defaults: placeIcon replaces them whenever it is given a scale
// above 0. A null result is allowed, and the row is then built without an icon.
Sprite* UI_MailBox::getItemSprite(int kind, int value) {
    static constexpr const char* kStones[4] = {"Images/lobby_ui/common/infopopup/evol_icon_b.png",
                                               "Images/lobby_ui/common/infopopup/evol_icon_r.png",
                                               "Images/lobby_ui/common/infopopup/evol_icon_y.png",
                                               "Images/lobby_ui/common/infopopup/evol_icon_g.png"};
    Sprite* icon = nullptr;
    switch (kind) {
        case 1:
            return Sprite::create("Images/lobby_ui/mailbox/common_icon_gold.png");
        case 2:
            return Sprite::create("Images/lobby_ui/mailbox/common_icon_heart.png");
        case 3:
            return Sprite::create("Images/lobby_ui/mailbox/common_icon_dia.png");
        case 4:
            return Sprite::create(Common::GetPath("Images/lobby_ui/mailbox/common_icon_coupon01.png"));
        case 5:
            return Sprite::create("Images/lobby_ui/mailbox/common_icon_star.png");
        case kKindHero:
            return CommonUI::createPortrait(findInIntMap(TableMgr::getInstance()->m_mapCreature, value),
                                            0.3f);
        case kKindItem:
            if (const TB_EQUIP* item = findInIntMap(TableMgr::getInstance()->m_mapEquip, value)) {
                // The picture is a table text: a patched table must not reach outside the assets.
                const std::string path = fieldText(item->szText2);
                // The icon stays null when the path is refused or the picture does not load, so
                // both cases end like a missing table row.
                if (FileUtils::isSafeRelativePath(path) && (icon = Sprite::create(path)))
                    icon->setScale(0.3f);
            }
            return icon;
        case 11:
            return Sprite::create(Common::GetPath("Images/lobby_ui/mailbox/common_icon_coupon02.png"));
        case 12:
        case 13:
        case 14:
        case 15:
            // Kinds 12 to 15 index the stone pictures from 0, so kind 14 takes kStones[2], the _y
            // picture. A new stone kind needs both a case label and an array entry.
            if ((icon = Sprite::create(kStones[kind - 12]))) icon->setScale(0.7f);
            return icon;
        case 16:
            if ((icon = Sprite::create("Images/lobby_ui/common/scard/loser_icon_ticket.png")))
                icon->setScale(0.7f);
            return icon;
        default:
            return nullptr;
    }
}

// The row builders treat null as the end of the list, which is how a short page stops filling.
stMailData* UI_MailBox::mailOf(int tab, int index) {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    switch (tab) {
        case kTabStamina:
            return gd->getMailBoxStamina(index);
        case kTabFriendship:
            return gd->getMailBoxFriendshipPoint(index);
        case kTabCoupon:
            return gd->getMailBoxCoupon(index);
        case kTabPresent:
            return gd->getMailBoxPresent(index);
        default:
            return nullptr;
    }
}

int UI_MailBox::mailCountOf(int tab) {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    switch (tab) {
        case kTabStamina:
            return gd->getMailBoxStaminaSize();
        case kTabFriendship:
            return gd->getMailBoxFriendshipPointSize();
        case kTabCoupon:
            return gd->getMailBoxCouponSize();
        case kTabPresent:
            return gd->getMailBoxPresentSize();
        default:
            return 0;
    }
}

stMailData* UI_MailBox::findMail(int mailId) const {
    // Only the open tab's list is searched, so an id that sits in another tab's list comes back as
    // null.
    for (int i = 0; i < mailCountOf(m_nOpenTab); ++i)
        if (stMailData* mail = mailOf(m_nOpenTab, i); mail && mail->nMailID == mailId) return mail;
    return nullptr;
}

// Builds the open tab's list from its first page. The order matters: the page number and mail
// count are set before the rows, because the cell builders read m_nPage, and the table is reloaded
// last, because its cell count is the size of m_vecRows.
void UI_MailBox::contentActive() {
    if (!m_pBackground) return;
    if (!m_pListLayer) {
        m_pListLayer = Layer::create();
        if (!m_pListLayer) return;
        // m_vecRows outlives the layer, so it is emptied with each new one; otherwise rows of the
        // previous list would show up in the new table.
        m_vecRows.clear();
        m_pBackground->addChild(m_pListLayer, 10, kListTag);
    }
    m_pListLayer->setPosition(Point(38.f, 110.f));
    TableView* table = CommonUI::addTopDownTable(m_pListLayer, this, this, Size(625.f, 558.f), kTableTag);
    m_nPage = 0;
    m_nMailCount = mailCountOf(m_nOpenTab);
    // The marks are set for all four tabs, not just the open one: each shows exactly while its
    // tab's list holds mail.
    for (int t = 0; t < kTabCount; ++t)
        if (m_pTab[t])
            if (Node* mark = m_pTab[t]->getChildByTag(kNewMarkTag)) mark->setVisible(mailCountOf(t) > 0);
    // Filling stops at the first row that cannot be made. With 17 mails the first page gets
    // indexes 0 to 14, and the second gets 15 and 16 and stops at i = 2.
    for (int i = 0; i < kPageRows; ++i)
        if (!addDataList(i)) break;
    if (m_vecRows.empty()) {
        if (Sprite* image = Sprite::create("Images/lobby_ui/friend/nomessage_01.png")) {
            image->setAnchorPoint(Point(0.f, 0.f));
            image->setPosition(Point(170.f, 130.f));
            image->setScale(0.85f);
            m_pListLayer->addChild(image);
            if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(5352), 40.f, Size(800.f, 50.f),
                                                      kTextAlignmentCenter, Color3B::WHITE)) {
                // Anchored by its top centre to the middle of the picture's lower edge, the text
                // hangs below the picture. As a child it also takes the picture's 0.85 scale, so
                // size 40 appears as 34.
                label->setAnchorPoint(Point(0.5f, 1.f));
                label->setPosition(Point(image->getContentSize().width / 2, 0.f));
                image->addChild(label);
            }
        }
    }
    if (table) table->reloadData();
}

Node* UI_MailBox::makeCellData(int i) {
    switch (m_nOpenTab) {
        case kTabStamina:
            return createCellStamina(i);
        case kTabFriendship:
            return createCellFriendshipPoint(i);
        case kTabCoupon:
            return createCellCoupon(i);
        default:
            return createCellPresent(i);
    }
}

// False means either the list has ended or a row failed to build; both callers stop the page
// there.
bool UI_MailBox::addDataList(int i) {
    Node* row = makeCellData(i);
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

// Builds the part shared by all four tabs: picture, name, time left, message and take button. On
// failure it returns null and leaves *slotOut unset, so callers must test the row before using the
// slot.
Node* UI_MailBox::newRow(const stMailData& mail, Sprite** slotOut) {
    Layer* row = Layer::create();
    Sprite* slot = Sprite::create("Images/lobby_ui/mailbox/letter_list.png");
    if (!row || !slot) return nullptr;
    slot->setAnchorPoint(Point(0.f, 0.f));
    row->addChild(slot, 0, kRowTag);
    *slotOut = slot;

    LabelTTF* name = addText(slot, fieldText(mail.szName), 40.f, Size(), kTextAlignmentLeft, Color3B::WHITE,
                             3.f, Color3B::BLACK, Point(20.f, 75.f));
    const float nameWidth = name ? name->getContentSize().width : 0.f;
    // nRemainTime counts in minutes, with 1440 to a day. For 3000 minutes, days is 2 and hours is
    // 50 - 48 = 2. Below one hour, and for zero or negative values, both tests fail and string
    // 5353 is shown instead.
    const int days = mail.nRemainTime / 1440;
    const int hours = mail.nRemainTime / 60 - days * 24;
    const std::string left =
        days > 0 || hours > 0 ? Common::GetStrFormat(5354, days, hours) : Common::GetStr(5353);
    // The time follows the name: a name 200 wide starts at 20 and ends at 220, and the time starts
    // at 240. Without a name label the width counts as 0.
    addText(slot, left, 23.f, Size(), kTextAlignmentLeft, Color3B(45, 168, 158), 2.f, Color3B::BLACK,
            Point(nameWidth + 40.f, 80.f));
    if (LabelTTF* message = addText(slot, messageOf(mail), 25.f, Size(330.f, 55.f), kTextAlignmentLeft,
                                    Color3B(153, 56, 0), 0.f, Color3B::BLACK, Point(20.f, 15.f)))
        message->setVerticalAlignment(kVerticalTextAlignmentTop);

    const std::string path = Common::GetPath("Images/lobby_ui/mailbox/letter_btn_take_01.png");
    const std::string pressed = Common::GetPath("Images/lobby_ui/mailbox/letter_btn_take_02.png");
    if (MenuItemImage* take =
            MenuItemImage::create(path, pressed, this, menu_selector(UI_MailBox::clickBtnGetItem))) {
        // The id itself is stored in the pointer, widened through intptr_t to fit. It is no
        // address: the click handler has to cast it back and must not dereference it.
        take->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(mail.nMailID)));
        if (Menu* menu = Menu::createWithItem(take)) {
            menu->setPosition(Point(530.f, 60.f));
            slot->addChild(menu);
        }
    }
    return row;
}

namespace {

void placeIcon(Sprite* slot, Sprite* icon, float scale, const Point& at) {
    if (!icon) return;
    icon->setAnchorPoint(Point(0.5f, 0.5f));
    // setScale replaces the scale the icon arrived with, it does not multiply it. Passing 0 keeps
    // the one getItemSprite chose.
    if (scale > 0.f) icon->setScale(scale);
    icon->setPosition(at);
    slot->addChild(icon, 5);
}

void placeCount(Sprite* slot, int count) {
    // The text is right-aligned in a fixed box, so counts of different lengths end at the same
    // edge.
    LabelTTF* label = CommonUI::makeLabel(formatText("x %d", count), 24.f, Size(150.f, 34.f),
                                          kTextAlignmentRight, Color3B::BLACK);
    if (!label) return;
    label->setVerticalAlignment(kVerticalTextAlignmentCenter);
    label->setPosition(Point(510.f, 45.f));
    CommonUI::addStroke(label, 2.f, Color3B::WHITE);
    slot->addChild(label, 10);
}

}  // namespace

Node* UI_MailBox::createCellStamina(int i) {
    // The row number is turned into a list index: on page 2, row 3 is mail 2 * 15 + 3 = 33. An
    // index past the end gives no mail, hence no row, and ends the page.
    const stMailData* mail = mailOf(kTabStamina, m_nPage * kPageRows + i);
    Sprite* slot = nullptr;
    Node* row = mail ? newRow(*mail, &slot) : nullptr;
    if (!row) return nullptr;
    placeIcon(slot, getItemSprite(mail->nType, 0), 0.6f, Point(485.f, 41.f));
    placeCount(slot, mail->nCount);
    return row;
}

Node* UI_MailBox::createCellFriendshipPoint(int i) {
    const stMailData* mail = mailOf(kTabFriendship, m_nPage * kPageRows + i);
    Sprite* slot = nullptr;
    Node* row = mail ? newRow(*mail, &slot) : nullptr;
    if (!row) return nullptr;
    placeIcon(slot, getItemSprite(mail->nType, 0), 0.65f, Point(485.f, 42.f));
    placeCount(slot, mail->nCount);
    return row;
}

Node* UI_MailBox::createCellCoupon(int i) {
    const stMailData* mail = mailOf(kTabCoupon, m_nPage * kPageRows + i);
    Sprite* slot = nullptr;
    Node* row = mail ? newRow(*mail, &slot) : nullptr;
    if (!row) return nullptr;
    // Scale 0 keeps the icon's own size, and the count is fixed at 1 whatever nCount says.
    placeIcon(slot, getItemSprite(mail->nType, 0), 0.f, Point(508.f, 41.f));
    placeCount(slot, 1);
    return row;
}

Node* UI_MailBox::createCellPresent(int i) {
    const stMailData* mail = mailOf(kTabPresent, m_nPage * kPageRows + i);
    Sprite* slot = nullptr;
    Node* row = mail ? newRow(*mail, &slot) : nullptr;
    if (!row) return nullptr;
    // A card is a single creature or piece of equipment whose id sits in nCount. Kind 6 with
    // nCount 1203 shows the portrait of creature 1203 and "x 1", while kind 1 with nCount 500
    // shows "x 500".
    const bool card = mail->nType == kKindHero || mail->nType == kKindItem;
    if (card)
        placeIcon(slot, getItemSprite(mail->nType, mail->nCount), mail->nType == kKindItem ? 1.f : 0.5f,
                  Point(510.f, 42.f));
    else
        placeIcon(slot, getItemSprite(mail->nType, 0), 0.6f, Point(485.f, 42.f));
    placeCount(slot, card ? 1 : mail->nCount);
    return row;
}

// ---- Table view and paging ----

TableView* UI_MailBox::getTableView() const {
    // The table is found by its tag on each call and no pointer to it is kept, so the result is
    // null while there is no list layer.
    return m_pListLayer ? dynamic_cast<TableView*>(m_pListLayer->getChildByTag(kTableTag)) : nullptr;
}

MenuItemToggle* UI_MailBox::getTabToggle(int tab) const {
    return tab >= 0 && tab < kTabCount ? m_pTab[tab] : nullptr;
}

// Replaces the rows with those of the neighbouring page. It does no range check of its own;
// scrollViewDidScroll decides beforehand whether that page exists.
void UI_MailBox::turnPage(int delta) {
    TableView* table = getTableView();
    if (!table) return;
    // Reloading and repositioning the table can scroll it and so call scrollViewDidScroll again.
    // The flag makes that call return at once, so one drag does not turn several pages.
    m_bPaging = true;
    // Rows are detached from the cells that show them first, since emptying the vector alone would
    // not take them off the screen.
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(true);
    m_vecRows.clear();
    // Must change before the loop below, because the cell builders work out their mail index from
    // m_nPage.
    m_nPage += delta;
    for (int i = 0; i < kPageRows; ++i)
        if (!addDataList(i)) break;
    table->reloadData();
    CommonUI::placeTurnedPage(table, delta, kPageBack);
    m_bPaging = false;
}

void UI_MailBox::scrollViewDidScroll(ScrollView* view) {
    TableView* table = getTableView();
    if (m_bPaging || !table || table != view) return;
    const int turn = CommonUI::pageTurnAt(table);
    // Forward needs at least one mail past this page: with 30 mails, page 0 passes (15 < 30) and
    // page 1 does not (30 < 30), so no empty page opens. Back needs a page before this one.
    if ((turn > 0 && m_nPage * kPageRows + kPageRows < m_nMailCount) || (turn < 0 && m_nPage >= 1))
        turnPage(turn);
}

void UI_MailBox::scrollViewDidZoom(ScrollView*) {}
void UI_MailBox::tableCellTouched(TableView*, TableViewCell*) {}
Size UI_MailBox::cellSizeForTable(TableView*) { return Size(591.f, 134.f); }
TableViewCell* UI_MailBox::tableCellAtIndex(TableView* table, unsigned idx) {
    // idx stays in range because numberOfCellsInTableView reports the size of the same vector;
    // after any change to m_vecRows the table has to be reloaded.
    return CommonUI::cellWithRow(table, m_vecRows.at(idx));
}
unsigned UI_MailBox::numberOfCellsInTableView(TableView*) { return static_cast<unsigned>(m_vecRows.size()); }
