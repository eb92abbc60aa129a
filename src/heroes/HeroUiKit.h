#pragma once
// Small screen helpers the hero screens share: the lobby lookup, refusal popups, skill slots, the
// tutorial finger and one-shot sheet effects.

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "net/ReplyWait.h"

class BlockLayer;
class LobbyLayer;
class SpriteHeroCard;
struct TB_SKILL;
struct TB_CREATURE;
namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class Sprite;
}  // namespace engine

namespace heroui {

// The button tap every hero screen plays.
void clickSound();

// The running scene's lobby (tag 10002), or null.
LobbyLayer* runningLobby();
// Switches the running lobby to `tab` from a handler of `screen`, which the switch removes: the
// screen stays alive until the end of the frame.
void switchTab(engine::Node* screen, int tab);
// The skill's row (null for id 0 or no row) and its checked icon path (empty when unsafe).
const TB_SKILL* skillRow(int skill);
const TB_CREATURE* creatureRow(int tableId);
// A creature's sub-title and name: the localised ones when there are, else the row's own.
void creatureNames(const TB_CREATURE* row, std::string& subTitle, std::string& name);
std::string skillIconPath(const TB_SKILL* row);
// The localised name and description of a skill, or the row's own.
std::string skillName(int skill, const TB_SKILL* row);
std::string skillDesc(int skill, const TB_SKILL* row);
// A one-button popup of a text on `parent`.
void refusal(engine::Node* parent, const std::string& text);
// A two-button popup whose OK runs `ok` on `target`.
void confirmation(engine::Node* parent, const std::string& text, engine::Ref* target,
                  engine::SEL_MenuHandler ok);
// A skill frame at (0, 0) anchor: "skill_slot.png" with the icon clipped by the mask at `maskAt`;
// with a target the icon is a one-item menu tagged with the skill id. "skill_slot_01.png" alone
// for a skill without row. Null when the frame picture is missing.
engine::Node* skillSlot(int skill, const engine::Point& maskAt, engine::Ref* target,
                        engine::SEL_MenuHandler selector);
// The locked third equipment slot: "item_slot01_02.png" with its back picture and `icon` (a name
// in the info-popup folder, through GetPath) centred on it. Null when the frame is missing.
engine::Sprite* lockedSlotImage(const char* icon);
// A lesson's guide: a one-item menu of "tutorial_guide.png" (calling `selector` on `target`) with
// `text` in a label tagged `labelTag` and the looping touch mark, at `x` and `parent`'s own height,
// added to `parent` at z 100 with `tag`. Null without a parent or picture.
engine::Menu* tutorialGuide(engine::Node* parent, float x, int text, int tag, int labelTag,
                            engine::Ref* target, engine::SEL_MenuHandler selector);
// Fills a skill explanation panel: the children tagged 10001..10003 go, the panel shows, the icon
// at (55, 145), the name at (85, 125) and the description at (45, 105). False (the panel left as it
// is) for a skill without row.
bool fillSkillExplain(engine::Node* panel, int skill);
// A vertical list filled top-down at (0, 0) on `layer` (z 1, `tag`), asking `screen` for its cells and
// telling it of scrolls; null when it cannot be made.
engine::TableView* addListTable(engine::Node* layer, engine::TableViewDataSource* source,
                                engine::TableViewDelegate* delegate, const engine::Size& size, int tag);
// Tears a screen's list down: the table (tag `tableTag`) goes, the prepared rows are detached
// (they may be in cells) and released, and the list layer leaves its parent; `layer` becomes null.
void dropList(engine::Node*& layer, engine::Vector<engine::Node*>& rows, int tableTag);
// The looping tutorial finger (anchor (0, 1)).
engine::Sprite* finger(float scale);
// A node at `at` on `parent` that plays a sheet once after `delay`, then removes itself.
void playOnce(engine::Node* parent, const engine::Point& at, float scale, int z, const char* plist,
              const char* prefix, int frames, float perFrame, float delay, const engine::Point& anchor);

// ---- The hero hub's sub-screens ----

// A one-item menu at `at` on `on` (item and menu anchored at (0, 0)); null when the picture is missing.
engine::Menu* imageButton(engine::Node* on, const char* normal, const char* pressed, const engine::Point& at,
                          int z, engine::Ref* target, engine::SEL_MenuHandler selector, int itemTag = -1);
// The two close buttons at (605, 762) and (590, 752).
void closeButtons(engine::Node* on, engine::Ref* target, engine::SEL_MenuHandler selector);
// Back to the parent hub's page 4, or hidden without a hub. The screen outlives the handler that
// asks: the hub frees it at the end of the frame.
void backToHub(engine::Node* screen);
// The cycle button at (67, 150) and the five sort buttons at (127, 150) (item tag = sort type).
void sortButtons(engine::Node* on, int z, engine::Ref* target, engine::SEL_MenuHandler cycle,
                 engine::SEL_MenuHandler pick, engine::Menu* (&menus)[5]);
// Shows only the sort button of `sort`.
void showSort(engine::Menu* const (&menus)[5], int sort);
// Sorts the hero inventory by `type` (0..4) and reloads the grid.
void sortAndReload(int type);
// The choice mark on a hero card (on puts it, off takes it away), and whether it is there.
inline constexpr int kChoiceMarkTag = 7001;
void choiceMark(SpriteHeroCard* card, bool on);
bool hasChoiceMark(const SpriteHeroCard* card);
// The same for the grid card of a sequence id.
void choiceMarkOf(int seq, bool on);
// Tears the shared hero grid down when it lies inside `screen` (a screen going away).
void dropGridWithin(engine::Node* screen);
// The item tag of a menu handler's sender, or `fallback`.
int senderTag(engine::Ref* sender, int fallback);

// The soul-stone kind (1 blue, 2 red, 3 yellow, 4 green) of a creature class; 0 for a class
// without one.
int soulStoneKind(int creatureClass);

// ---- Sort controls of the enchant and selection-sell screens ----

// A one-item menu at `at` on `on` showing the picture of sort type `type` (through GetPath) in both
// states; returns the item (null when the picture is missing).
engine::MenuItemSprite* sortButton(engine::Node* on, const engine::Point& at, int type, engine::Ref* target,
                                   engine::SEL_MenuHandler selector);
// Gives the sort button the picture of `type` in both states.
void showSortImage(engine::MenuItemSprite* item, int type);
// The ascend / descend toggle at `at` (pictures through GetPath when `localised`).
engine::MenuItemToggle* directionToggle(engine::Node* on, const engine::Point& at, bool localised,
                                        engine::Ref* target, engine::SEL_MenuHandler selector);
// The sort picker: a dimming layer added to `screen` (z 100) holding "warrior_pop02.png" at the
// layer's origin and the five sort pictures, item tag = sort type, each calling `pick`.
BlockLayer* sortPicker(engine::Node* screen, engine::Ref* target, engine::SEL_MenuHandler pick);

// ---- Waits ----

// Shows the stored party again after a party change the server did not take: every hero's
// in-party flag from the stored party, and the hero tab's party and grid when it is open.
void showStoredParty();

// After a hero request's wait ended: when the hero inventory is stale (a follow-up failed, or the
// reply could not be read) and was not asked again yet, asks it again and adds it to the wait;
// true then (the wait goes on).
bool askAgain(net::ReplyWait& wait, net::WaitEnd end);

}  // namespace heroui
