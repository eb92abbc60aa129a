/*
 * Builds a 28-day reward sheet and lets it be dismissed only when it has finished showing.
 * createUI makes the layer, then showUI puts the sheet picture on it and fills a container with
 * one reward icon per day, plus stamps up to today. Today's stamp runs a timed sequence that ends
 * in callbackStamp, which calls showDateMessage. If no stamp can be animated, showUI calls
 * showDateMessage itself. Either way m_bClosable turns true there, and until then click_BackImage
 * ignores taps. The group passed to showUI is kept because callbackStamp looks up today's gift
 * again.
 */
#include "lobby/UI_Attendance.h"

#include <cstdint>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "lobby/LobbyScreenKit.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

// These three pictures are resolved through Common::GetPath before loading; the gift icons below
// are loaded from their paths as they stand.
constexpr const char* kSheetImage = "Images/lobby_ui/attendance/attendance_popup.png";
constexpr const char* kStampImage = "Images/lobby_ui/attendance/attendance_stamp.png";
constexpr const char* kHintImage = "Images/lobby_ui/attendance/attendance_btn_touch.png";

// Per row, the cells' horizontal nudge in points.
constexpr int kNudge[4][7] = {
    {1, 2, 3, 2, 3, 3, 3},
    {2, 1, 0, 0, 0, 2, 2},
    {2, 2, 2, 1, 1, 2, 2},
    {2, 2, 2, 1, 1, 2, 2},
};

// Kinds 4 and 10 share the box picture, and makeGiftIcon tests the same two kinds to fix the
// number at 1, so a new box kind has to be added in both places.
const char* iconOfKind(int kind) {
    switch (kind) {
        case 1:
            return "Images/lobby_ui/attendance/attendance_gift_coin.png";
        case 2:
            return "Images/lobby_ui/attendance/attendance_gift_heart.png";
        case 3:
            return "Images/lobby_ui/attendance/attendance_gift_zerul.png";
        case 4:
        case 10:
            return "Images/lobby_ui/attendance/attendance_gift_box.png";
        case 5:
            return "Images/lobby_ui/attendance/attendance_gift_star.png";
        default:
            return nullptr;
    }
}

const TB_GIFT* giftRow(int id) { return findInIntMap(TableMgr::getInstance()->m_mapGift, id); }

// The day travels inside the pointer value itself: nothing is allocated or freed, and
// callbackStamp casts it back. It must not be dereferenced.
void* dayData(int day) { return reinterpret_cast<void*>(static_cast<intptr_t>(day)); }

}  // namespace

UI_Attendance* UI_Attendance::createUI() {
    auto* sheet = new UI_Attendance();
    if (!sheet->init()) {
        delete sheet;
        return nullptr;
    }
    sheet->autorelease();
    return sheet;
}

// Valid for days 1 to 28 only, since the row and column index kNudge. Day 9 gives column 1, row 1:
// x = 30 + 81 + 1 = 112 and y = 368 - 110 = 258.
Point UI_Attendance::cellCentre(int day) {
    const int column = (day - 1) % 7;
    const int row = (day - 1) / 7;
    return Point(static_cast<float>(30 + 81 * column + kNudge[row][column]),
                 static_cast<float>(368 - 110 * row));
}

// The icon comes back without a parent or position; the caller sets both. Null covers a missing
// gift row, a kind without a picture and a picture that fails to load.
Sprite* UI_Attendance::makeGiftIcon(int giftId) {
    const TB_GIFT* gift = giftRow(giftId);
    const char* path = gift ? iconOfKind(gift->nKind) : nullptr;
    if (!path) return nullptr;
    Sprite* icon = Sprite::create(path);
    if (!icon) return nullptr;
    icon->setAnchorPoint(Point(0.5f, 0.5f));
    // A box stands for one gift whatever its amount.
    const bool box = gift->nKind == 4 || gift->nKind == 10;
    TextStyle style;
    style.fontSize = 16;
    style.box = Size(81, 26);
    style.hAlign = kTextAlignmentRight;
    const std::string number = formatText("%d", box ? 1 : gift->nAmount);
    if (LabelTTF* label = lobbykit_ui::addText(icon, number, style, Point(1, 0),
                                               Point(icon->getContentSize().width - 2, 5)))
        CommonUI::addStroke(label, 2, Color3B(0, 0, 0));
    return icon;
}

void UI_Attendance::showUI(int group, int today) {
    m_nGroup = group;
    m_pSheet = Sprite::create(Common::GetPath(kSheetImage));
    Node* days = Node::create();
    if (!m_pSheet || !days) {
        // With no sheet there will be no stamp and no date line, so the layer is made closable
        // here; otherwise it would stay up for good.
        m_pSheet = nullptr;
        m_bClosable = true;
        return;
    }
    m_pSheet->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(m_pSheet, 1);
    // Cell centres are relative to this container: day 1 at (31, 368) lands at (98, 588) on the
    // sheet.
    days->setPosition(Point(67, 220));
    m_pSheet->addChild(days);

    GameDataMgr* gd = GameDataMgr::getInstance();
    bool todayStamped = false;
    for (int d = 1; d <= kDays; ++d) {
        // A day without a gift row stays empty: no icon, no stamp.
        if (!giftRow(gd->getAttendanceData(group, d))) continue;
        const Point centre = cellCentre(d);
        if (Sprite* icon = makeGiftIcon(gd->getAttendanceData(group, d))) {
            icon->setPosition(centre);
            days->addChild(icon);
        }
        // Later days show their icon only. Earlier days keep the plain stamp, and only today's
        // goes on to the animation.
        if (d > today) continue;
        Sprite* stamp = Sprite::create(Common::GetPath(kStampImage));
        if (!stamp) continue;
        stamp->setAnchorPoint(Point(0.5f, 0.5f));
        stamp->setPosition(centre);
        days->addChild(stamp, 1);
        if (d < today) continue;
        // Hidden and five times its size until the first second has passed; then it shows, waits
        // 0.2 s, shrinks to normal in 0.15 s, shakes twice and reports to callbackStamp.
        stamp->setVisible(false);
        stamp->setScale(5.f);
        stamp->runAction(Sequence::create(
            DelayTime::create(1.f), Show::create(), DelayTime::create(0.2f), ScaleTo::create(0.15f, 1.f),
            CommonUI::actShakefunc(0.05f, Point(3, 1)), CommonUI::actShakefunc(0.05f, Point(3, 1)),
            CallFuncND::create(this, callfuncND_selector(UI_Attendance::callbackStamp), dayData(today))));
        todayStamped = true;
    }
    // No stamp can land today (no gift row, a day outside the sheet): the sheet must still close.
    if (!todayStamped) showDateMessage(m_pSheet, today);
}

void UI_Attendance::callbackStamp(Node*, void* data) {
    const int today = static_cast<int>(reinterpret_cast<intptr_t>(data));
    SndMgr::getInstance()->PlayEffect(kStampEffect);
    if (!m_pSheet) return;
    showDateMessage(m_pSheet, today);
    if (Sprite* icon = makeGiftIcon(GameDataMgr::getInstance()->getAttendanceData(m_nGroup, today))) {
        icon->setPosition(Point(m_pSheet->getContentSize().width / 2, 145));
        icon->setScale(0.8f);
        m_pSheet->addChild(icon);
    }
}

void UI_Attendance::showDateMessage(Node* sheet, int today) {
    if (!sheet) return;
    // Closable from now on, even should the hint's picture be missing.
    m_bClosable = true;
    TextStyle style;
    style.fontSize = 28;
    style.box = Size(460, 38);
    style.vAlign = kVerticalTextAlignmentTop;
    style.colour = Color3B(89, 43, 10);
    lobbykit_ui::addText(sheet, Common::GetStrFormat(kDateText, today), style, Point(0, 1), Point(125, 195));
    if (Sprite* hint = Sprite::create(Common::GetPath(kHintImage))) {
        hint->setAnchorPoint(Point(0.5f, 0.5f));
        hint->setPosition(Point(sheet->getContentSize().width / 2, 85));
        sheet->addChild(hint, 0, kHintTag);
    }
}

void UI_Attendance::click_BackImage() {
    if (!m_bClosable) return;
    // Last statement on purpose: leaving the parent may free this object.
    removeFromParentAndCleanup(true);
}
