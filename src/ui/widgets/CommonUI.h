#pragma once
// The game's shared look on screen (the screen half of Common's helpers): outlined label texts,
// counting numbers, the shake action, sprite-sheet effects, equipment slot pictures, the five-card
// party row and small profile pictures. Static helpers; the action callbacks are members of the one
// shared instance (CommonUI::getInstance(), never destroyed), which actions use as their target.

#include <cstdint>
#include <string>

#include "core/HeroRecords.h"
#include "engine/LabelTTF.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class Animation;
class FiniteTimeAction;
class LabelAtlas;
class Node;
class RenderTexture;
class Sprite;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace engine

struct TB_CREATURE;
struct TB_EQUIP;
struct stFriendBasicInfo;
struct stFriendHeroInfo;

class CommonUI : public engine::Ref {
public:
    // Sound effect of each tick of an atlas count.
    static constexpr int kCountTickEffect = 77;

    static CommonUI* getInstance();

    // An outline picture for `label`: its text drawn 24 times around a ring of radius `size` in
    // `colour` at `opacity`. The caller adds it to the label at z -1, centred on it. Null for a
    // null label or a text too small to draw. Returned autoreleased.
    static engine::RenderTexture* createStroke(engine::LabelTTF* label, float size,
                                               const engine::Color3B& colour, uint8_t opacity);

    // Shows `from`, then after `delay` counts towards `to` in steps of getCountAniLoopValue, then
    // runs `callback` (may be null). The label ends on from + ticks x step. Nothing for a null label.
    static void animationNumberCount(engine::LabelTTF* label, float delay, int from, int to,
                                     engine::FiniteTimeAction* callback);
    // The same for an atlas number label; each tick also plays effect 77.
    static void atlas_animationNumberCount(engine::LabelAtlas* label, float delay, int from, int to,
                                           engine::FiniteTimeAction* callback);
    // The step of a count over n (n >= 0).
    static int getCountAniLoopValue(int n);
    // The seconds between ticks of a count over n.
    static float getCountAniInterval(int n);

    // Tick actions of the counts (callfuncND selectors on getInstance()): add the step carried in
    // `step` to the number the label shows.
    void countAni(engine::Node* label, void* step);
    void atlas_countAni(engine::Node* label, void* step);
    // The step as a callback's data.
    static void* stepData(int step) { return reinterpret_cast<void*>(static_cast<intptr_t>(step)); }

    // A move by `offset` over `duration` (back-in-out eased), 0.01 s, the move back, 0.01 s.
    // Returned autoreleased; the caller runs it.
    static engine::FiniteTimeAction* actShakefunc(float duration, const engine::Point& offset);

    // The frames prefix + 00.., (or 000.., 0000..) ".png" of `plist` as an animation that puts the
    // sprite's frame back when it ends; the whole sprite-frame cache is emptied first. The frame
    // delay is left 0 for the caller. Null when no frame is found. Returned autoreleased.
    static engine::Animation* animatebyplist(const char* plist, const char* prefix, int count);

    // Removes the node's children and the node from its parent, with clean-up; a node without a
    // parent is released unless that would free it under a pending autorelease. Nothing for null.
    static void removeNode(engine::Node* node);

    // The flying gem-change effect of a skill, from `from` to `to` on the running battle layer: the
    // queued gem changes apply at once, the sheet animation plays after `delay`, and the effect counts
    // in the game state's running gem-change effects until it lands. Nothing without a battle layer.
    static void changeGemAnimation(const engine::Point& to, const engine::Point& from, const char* plist,
                                   const char* prefix, int count, float delay);
    // Action callbacks of the effect (callfuncN selectors on getInstance()).
    void callbackRemoveSpriteAni(engine::Node* node);
    void callbackChangeGem(engine::Node* node);
    // Action callback (callfuncND on getInstance()): shows the node when data is non-null.
    void callback_Visible(engine::Node* node, void* data);

    // An equipment slot picture on `frameImage` at (410, 400): the back picture behind it, the
    // item clipped to the back picture with its grade stars, the slot badge when `slot` is not 0.
    // Null when the frame cannot be loaded. Returned autoreleased.
    static engine::Sprite* getItemImage(const TB_EQUIP* item, int slot, const char* frameImage,
                                        const char* backImage);
    // The empty slot: frame, back picture and `emptyImage` in the middle.
    static engine::Sprite* getItemNoneImage(const char* frameImage, const char* backImage,
                                            const char* emptyImage);

    // The five-card party row of another player: per place i a small hero card at
    // (43 + 124 i, 190) with a transparent tap item over it (tag i, user data the card; `selector`
    // runs on `target` with the item as sender) and the two skill slots at (44 + 124 i, 140). A
    // place whose hero entry has table id 0 stays empty. Each card keeps its own copy of the
    // record, with card kind, grade and stats filled from the tables. A node holding the row,
    // returned autoreleased; empty for a null profile.
    // A hero record of another player's hero entry: ids, level, skills and enchant, nothing else.
    static stInvenCharacterInfo heroOfEntry(const stFriendHeroInfo& entry);
    static engine::Node* setPartyCardImage(const stFriendBasicInfo* friendInfo, engine::Ref* target,
                                           engine::SEL_MenuHandler selector);
    // The same row for the current team's five heroes; their inventory records get card kind,
    // grade and stats filled in. `n` is not used.
    static engine::Node* setMyPartyCardImage(int n, engine::Ref* target, engine::SEL_MenuHandler selector);

    // A small profile picture: the frame as a tap item (menu priority -127) and, for a creature of
    // TB_CREATURE, its clipped portrait, star badge, enchant and level; otherwise the default icon.
    // Null when the frame cannot be loaded. Returned autoreleased.
    static engine::Sprite* createProfile(int creatureId, int level, int enchant, const char* frameImage,
                                         engine::Ref* target, engine::SEL_MenuHandler selector,
                                         void* userData);

    // The still portrait of a creature: the portrait frame of its animation row's idle sheet (the
    // sheet is loaded first), anchored at the creature's portrait anchor, at `scale`. Null when the
    // row, the sheet or the frame is missing.
    static engine::Sprite* createPortrait(const TB_CREATURE* creature, float scale);
    // The creature's localised name, or the row's own.
    static std::string creatureName(const TB_CREATURE* creature);
    // Grade-many star pictures at (x0 + dx * i, y), anchored at their centre, tag 9, on `parent`.
    static void addStars(engine::Node* parent, int grade, int kind, float x0, float dx, float y, int z);

    // A label in the font of text 1000, anchored at its centre.
    static engine::LabelTTF* makeLabel(const std::string& text, float fontSize, const engine::Size& box,
                                       engine::TextAlignment hAlign, const engine::Color3B& colour);
    // Adds an outline (createStroke) to the label at z -1, centred on it.
    static void addStroke(engine::LabelTTF* label, float size, const engine::Color3B& colour);

    // A table cell showing one of a screen's prepared rows (kept with its own z and tag). The rows
    // belong to the screen and move between cells detached, never cleaned up, so a recycled cell
    // only lets go of what it showed. A null row gives an empty cell; null only when no cell can be made.
    static engine::TableViewCell* cellWithRow(engine::TableView* table, engine::Node* row);
    // A vertical table filled from the top, at (0, 0) on `layer` (z 1, `tag`), with `screen` as
    // data source and delegate; null when it cannot be made.
    static engine::TableView* addTopDownTable(engine::Node* layer, engine::TableViewDataSource* source,
                                              engine::TableViewDelegate* delegate, const engine::Size& size,
                                              int tag);
    // The page turn a list screen's scroll callback asks for: +1 when the table rests at its largest
    // offset on both axes, -1 at its smallest, 0 anywhere else.
    static int pageTurnAt(const engine::TableView* table);
    // After a page turn by `delta` rebuilt the rows: the new page placed `back` points past the
    // edge it was entered from, so the table settles inside it.
    static void placeTurnedPage(engine::TableView* table, int delta, float back);

private:
    CommonUI() = default;
};
