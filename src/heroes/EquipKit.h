#pragma once
// Pieces the equipment screens share (equipment, its enchant and the sale): the texts and the stat of
// an item row, the row's detail layout, the enchant price tables and the wait for a request whose
// accepted reply sends follow-up requests.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "net/ReplyWait.h"

namespace engine {
class LabelTTF;
class MenuItem;
class Node;
class Sprite;
}  // namespace engine

struct TB_EQUIP;
struct stInvenItemInfo;

namespace equipkit {

// The item's row, or null (ids without a row, the empty slot 0 and the locked slot -1).
const TB_EQUIP* equipRow(int tableId);

// Name and description lines of an item: the localised text when there is one, else the row's
// (name column 1, lines columns 18 and 19). A first line "null" reads text 5145; a second line
// "null" means one line only.
struct ItemTexts {
    std::string name;
    std::string line1;
    std::string line2;
    bool twoLines = false;
};
ItemTexts itemTexts(const TB_EQUIP* row);
// "%s+%d" above enchant 0, else the name alone.
std::string shownName(const std::string& name, int enchant);

// The stat a row shows: weapons ATT, armour DEF, accessories their first non-zero of HP, ATT, DEF
// (HP when none). Kinds outside 1..3 show none.
struct ItemStat {
    bool shown = false;
    const char* icon = nullptr;
    eEQUIPTYPE_PART part = eEQUIPTYPE_PART_NONE;
    float labelX = 112.f;  // the number's place beside the icon
};
ItemStat statOf(const TB_EQUIP* row);
// The icon of a stat by kind alone (1 ATT, 2 DEF, anything else HP) and its number's place.
ItemStat kindStatOf(int kind);
extern const char* const kStatIconAtt;
extern const char* const kStatIconDef;
extern const char* const kStatIconHp;

// The stat icon (anchor (0, 0), at `iconScale`) and its number ("%d", `fontSize`, 240 wide, left and
// bottom aligned) at x = iconScale x labelX, on one node anchored at (0, 0). Null when not shown.
engine::Node* statNode(const ItemStat& stat, int value, float fontSize, float iconScale,
                       const engine::Color3B& colour);

// A label in the font of text 1000, anchor (0, 0), left and bottom aligned.
engine::LabelTTF* leftLabel(const std::string& text, float fontSize, const engine::Size& box,
                            const engine::Color3B& colour);

// A one-item menu at `at` on `on`, the item anchored at `anchor`; null without the picture.
engine::MenuItem* imageButton(engine::Node* on, const char* normal, const char* pressed,
                              const engine::Point& at, const engine::Point& anchor, int z,
                              engine::Ref* target, engine::SEL_MenuHandler selector);
// A caption in white, centred on a button.
void caption(engine::MenuItem* item, int text, float fontSize, const engine::Size& box);

// The modal question of the equipment screens: `background` centred on `panel` with tag 15 at z 15
// over a touch-swallowing block layer, the outlined title, the message (480 x 160 at (50, 140)), OK
// at (420, 60) and Cancel at (155, 60). Null (nothing added) without the picture.
engine::Sprite* confirmPopup(engine::Node* panel, const char* background, int title, int message,
                             engine::Ref* target, engine::SEL_MenuHandler ok, engine::SEL_MenuHandler cancel);

// What every item row shows on its slot picture ("item_slot.png"): the kind icon at (22, 16), the
// new badge at (420, 80) when `newBadge`, the item picture at (98, 62), then from x 145 the
// description, the name with its level and the stat.
void addItemDetails(engine::Node* slot, const stInvenItemInfo& item, const TB_EQUIP* row, bool newBadge);

// The gold of TB_ITEMENCHANTGOLD row `level` for an item grade 1..10 (column grade - 1); false
// without the row or outside the grades.
bool enchantGold(int level, int grade, int* gold);
// The sale price of an item: a tenth of its next level's enchant gold, 0 without one.
int salePrice(const stInvenItemInfo& item);

// After an equipment request's wait ended: when the data it touches is stale (a follow-up failed,
// or the reply could not be read) and was not asked again yet, asks the hero and item inventories
// again and adds them to the wait; true then (the wait goes on).
bool askAgain(net::ReplyWait& wait, net::WaitEnd end);

}  // namespace equipkit
