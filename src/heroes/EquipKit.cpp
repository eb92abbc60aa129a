/*
 * Supplies the building blocks for showing equipment: an item's table row is turned into texts and
 * a stat, and these into labels, icons and buttons attached to a parent node. addItemDetails
 * brings most of them together for one slot, while confirmPopup builds a two-button question from
 * the same label and button helpers. The node builders return null when their main part cannot be
 * made, and callers test for it, so a missing picture leaves a gap and the rest is still drawn.
 * The remaining functions work out gold amounts from the enchant table and request fresh inventory
 * data for a wait that ended badly.
 */
#include "heroes/EquipKit.h"

#include <cstring>

#include "core/Common.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace equipkit {

namespace {

// Table fields are fixed char arrays. The length is capped at N, so a field filled to its last
// byte without a terminator is still read only within its bounds.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

constexpr const char* kKindIcons[3] = {
    "Images/lobby_ui/equip/item_icon_equip01.png",
    "Images/lobby_ui/equip/item_icon_equip02.png",
    "Images/lobby_ui/equip/item_icon_equip03.png",
};
const Color3B kDescColour(69, 30, 4);
const Color3B kNameColour(20, 101, 100);

}  // namespace

const char* const kStatIconAtt = "Images/lobby_ui/equip/item_icon_atk1.png";
const char* const kStatIconDef = "Images/lobby_ui/equip/item_icon_def.png";
const char* const kStatIconHp = "Images/lobby_ui/equip/item_icon_hp.png";

const TB_EQUIP* equipRow(int tableId) { return findInIntMap(TableMgr::getInstance()->m_mapEquip, tableId); }

// All three texts come from one source, either the EquipText entry or the row's own columns; the
// two are never mixed. A null row gives default texts.
ItemTexts itemTexts(const TB_EQUIP* row) {
    ItemTexts t;
    if (!row) return t;
    if (const TB_EQUIP_TEXT* local = Common::EquipText(row->nID)) {
        t.name = fieldText(local->szText1);
        t.line1 = fieldText(local->szText2);
        t.line2 = fieldText(local->szText3);
    } else {
        t.name = fieldText(row->szText1);
        t.line1 = fieldText(row->szText18);
        t.line2 = fieldText(row->szText19);
    }
    // The word "null" in the table marks an absent line. An absent first line gets a stock string;
    // an absent second one selects the one-line layout. An empty second line still counts as two
    // lines, so twoLines has to be set before line2 is cleared.
    if (t.line1 == "null") t.line1 = Common::GetStr(5145);
    t.twoLines = t.line2 != "null";
    if (!t.twoLines) t.line2.clear();
    return t;
}

// "Ring" with enchant 3 shows as "Ring+3"; at 0 or below the name stays bare.
std::string shownName(const std::string& name, int enchant) {
    return enchant > 0 ? formatText("%s+%d", name, enchant) : name;
}

// Kinds 1 and 2 have a fixed icon. Kind 3 takes the first non-zero value in the order HP, ATT,
// DEF, so a row with HP 0, ATT 5 and DEF 7 shows attack. The last number is the x of the value
// label beside the icon at full scale, smaller for the HP icon.
ItemStat statOf(const TB_EQUIP* row) {
    ItemStat s;
    if (!row) return s;
    switch (row->nKind) {
        case 1:
            return {true, kStatIconAtt, eEQUIPTYPE_PART_NONE, 112.f};
        case 2:
            return {true, kStatIconDef, eEQUIPTYPE_PART_NONE, 112.f};
        case 3:
            if (row->nHP != 0) return {true, kStatIconHp, eEQUIPTYPE_PART_HP, 92.f};
            if (row->nATT != 0) return {true, kStatIconAtt, eEQUIPTYPE_PART_ATT, 112.f};
            if (row->nDEF != 0) return {true, kStatIconDef, eEQUIPTYPE_PART_DEF, 112.f};
            return {true, kStatIconHp, eEQUIPTYPE_PART_NONE, 92.f};
        default:
            return s;
    }
}

// For use without a row, so kind 3 cannot be narrowed to a part. Every kind other than 1 and 2
// gets the HP icon here, whereas statOf returns a default stat for unknown kinds.
ItemStat kindStatOf(int kind) {
    if (kind == 1) return {true, kStatIconAtt, eEQUIPTYPE_PART_NONE, 112.f};
    if (kind == 2) return {true, kStatIconDef, eEQUIPTYPE_PART_NONE, 112.f};
    return {true, kStatIconHp, eEQUIPTYPE_PART_NONE, 92.f};
}

// The anchor is the lower left corner and the text sits at the bottom of its box, so positions
// given by callers are where the text starts, whatever the box height.
LabelTTF* leftLabel(const std::string& text, float fontSize, const Size& box, const Color3B& colour) {
    LabelTTF* l = LabelTTF::create(text, Common::GetStr(1000), fontSize, box, kTextAlignmentLeft,
                                   kVerticalTextAlignmentBottom);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(Point(0.f, 0.f));
    return l;
}

Node* statNode(const ItemStat& stat, int value, float fontSize, float iconScale, const Color3B& colour) {
    if (!stat.shown) return nullptr;
    Node* node = Node::create();
    if (Sprite* icon = Sprite::create(Common::GetPath(stat.icon))) {
        icon->setAnchorPoint(Point(0.f, 0.f));
        icon->setScale(iconScale);
        node->addChild(icon);
    }
    if (LabelTTF* number = leftLabel(std::to_string(value), fontSize, Size(240.f, fontSize + 10.f), colour)) {
        // The offset shrinks with the icon to keep the gap in proportion: at scale 0.5 a labelX of
        // 112 becomes 56. The font size is not scaled.
        number->setPosition(Point(iconScale * stat.labelX, 0.f));
        node->addChild(number);
    }
    return node;
}

MenuItem* imageButton(Node* on, const char* normal, const char* pressed, const Point& at, const Point& anchor,
                      int z, Ref* target, SEL_MenuHandler selector) {
    if (!on) return nullptr;
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, selector);
    if (!item) return nullptr;
    item->setAnchorPoint(anchor);
    item->setPosition(at);
    // Each button gets a menu of its own, placed at the parent's origin so that `at` can be given
    // in the parent's coordinates.
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(Point(0.f, 0.f));
    on->addChild(menu, z);
    return item;
}

void caption(MenuItem* item, int text, float fontSize, const Size& box) {
    // Accepting null lets the result of imageButton be passed straight in.
    if (!item) return;
    if (LabelTTF* l =
            CommonUI::makeLabel(Common::GetStr(text), fontSize, box, kTextAlignmentCenter, Color3B::WHITE)) {
        const Size s = item->getContentSize();
        l->setPosition(Point(s.width / 2.f, s.height / 2.f));
        item->addChild(l, 5);
    }
}

// The popup is returned already attached to the panel. Nothing here closes it, so the ok and
// cancel handlers have to remove it.
Sprite* confirmPopup(Node* panel, const char* background, int title, int message, Ref* target,
                     SEL_MenuHandler ok, SEL_MenuHandler cancel) {
    if (!panel) return nullptr;
    Sprite* popup = Sprite::create(background);
    if (!popup) return nullptr;
    const Size area = panel->getContentSize();
    popup->setPosition(Point(area.width / 2.f, area.height / 2.f));
    panel->addChild(popup, 15, 15);
    // The block goes in first so the popup's own buttons, registered after it, take touches first.
    if (BlockLayer* block = BlockLayer::create()) popup->addChild(block, -1);
    const Size size = popup->getContentSize();
    if (LabelTTF* head = CommonUI::makeLabel(Common::GetStr(title), 40.f, Size(480.f, 50.f),
                                             kTextAlignmentCenter, Color3B::WHITE)) {
        CommonUI::addStroke(head, 3.f, Color3B::BLACK);
        head->setPosition(Point(size.width / 2.f, size.height - 50.f));
        popup->addChild(head, 2);
    }
    if (LabelTTF* text = leftLabel(Common::GetStr(message), 28.f, Size(480.f, 160.f), Color3B::WHITE)) {
        text->setPosition(Point(50.f, 140.f));
        popup->addChild(text, 2);
    }
    const char* normal = "Images/lobby_ui/enchant/btn_ok_01.png";
    const char* pressed = "Images/lobby_ui/enchant/btn_ok_02.png";
    // Both buttons share the same pictures and differ in caption and handler: ok on the right,
    // cancel on the left.
    caption(imageButton(popup, normal, pressed, Point(420.f, 60.f), Point(0.5f, 0.5f), 3, target, ok), 1,
            38.f, Size(200.f, 48.f));
    caption(imageButton(popup, normal, pressed, Point(155.f, 60.f), Point(0.5f, 0.5f), 3, target, cancel), 2,
            38.f, Size(200.f, 48.f));
    return popup;
}

void addItemDetails(Node* slot, const stInvenItemInfo& item, const TB_EQUIP* row, bool newBadge) {
    if (!slot || !row) return;
    // The range check keeps nKind - 1 within the three icons; other kinds go without one.
    if (row->nKind >= 1 && row->nKind <= 3)
        if (Sprite* kind = Sprite::create(Common::GetPath(kKindIcons[row->nKind - 1]))) {
            kind->setAnchorPoint(Point(0.f, 0.f));
            kind->setPosition(Point(22.f, 16.f));
            slot->addChild(kind);
        }
    if (newBadge)
        if (Sprite* badge = Sprite::create("Images/lobby_ui/equip/item_icon_new.png")) {
            badge->setAnchorPoint(Point(0.f, 0.f));
            badge->setPosition(Point(420.f, 80.f));
            slot->addChild(badge, 2);
        }
    if (Sprite* picture = CommonUI::getItemImage(row, item.nEnchant, "Images/lobby_ui/equip/item_slot05.png",
                                                 "Images/lobby_ui/equip/item_slot05_bg.png")) {
        picture->setPosition(Point(98.f, 62.f));
        slot->addChild(picture, 1);
    }
    const ItemTexts t = itemTexts(row);
    Node* desc = Node::create();
    desc->setPosition(Point(145.f, 13.f));
    slot->addChild(desc);
    // Heights depend on the number of lines. With two, the description lines sit at 13 and 35 in
    // the slot, the stat at 55 and the name at 86; with one, larger line they are 13, 40 and 80.
    if (t.twoLines) {
        if (LabelTTF* one = leftLabel(t.line1, 20.f, Size(340.f, 30.f), kDescColour)) {
            one->setPosition(Point(0.f, 22.f));
            desc->addChild(one);
        }
        if (LabelTTF* two = leftLabel(t.line2, 20.f, Size(340.f, 30.f), kDescColour)) desc->addChild(two);
    } else if (LabelTTF* one = leftLabel(t.line1, 26.f, Size(340.f, 36.f), kDescColour)) {
        desc->addChild(one);
    }
    const std::string name = shownName(t.name, item.nEnchant);
    if (LabelTTF* label = t.twoLines ? leftLabel(name, 26.f, Size(340.f, 36.f), kNameColour)
                                     : leftLabel(name, 30.f, Size(340.f, 40.f), kNameColour)) {
        label->setPosition(Point(145.f, t.twoLines ? 86.f : 80.f));
        slot->addChild(label);
    }
    const ItemStat stat = statOf(row);
    // stat.part selects which ability is looked up for the item's enchant level. For a stat that
    // is not shown, statNode returns null and nothing is added.
    if (Node* s = statNode(stat, Common::getItemAbility(row->nID, item.nEnchant, stat.part), 30.f, 1.f,
                           kDescColour)) {
        s->setPosition(Point(145.f, t.twoLines ? 55.f : 40.f));
        if (t.twoLines) s->setScale(0.9f);
        slot->addChild(s);
    }
}

// Grades 1 to 10 map to columns 0 to 9 of the level's row. On false, *gold is left untouched; a
// null gold only asks whether a price exists.
bool enchantGold(int level, int grade, int* gold) {
    if (grade < 1 || grade > 10) return false;
    const TB_ITEMENCHANTGOLD* row = findInIntMap(TableMgr::getInstance()->m_mapItemEnchantGold, level);
    if (!row) return false;
    if (gold) *gold = row->nGold[grade - 1];
    return true;
}

// A tenth of the gold for the next enchant level, rounded down: if going from +4 to +5 costs 1259,
// the item sells for 125. Without a price for that level or grade the result is 0.
int salePrice(const stInvenItemInfo& item) {
    int gold = 0;
    return enchantGold(item.nEnchant + 1, item.nGrade, &gold) ? gold / 10 : 0;
}

// ---- Waits ----

bool askAgain(net::ReplyWait& wait, net::WaitEnd end) {
    // A wait that already reports a refresh is not given another, which keeps repeated failures
    // from asking endlessly. True means that both requests were issued and added to the wait.
    if (!net::needsRefresh(end) || wait.refreshed()) return false;
    HttpMgr* http = HttpMgr::getInstance();
    wait.addRefresh("inventoryupdate", http->CSInventoryUpdate());
    wait.addRefresh("updateitem", http->CSUpdateItem());
    return true;
}

}  // namespace equipkit
