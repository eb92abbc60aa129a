/*
 * Builds and refreshes the pieces that the hero screens share: skill slots and explanations, image
 * and sort buttons, list tables, choice marks, effects and tab changes. The functions hold no
 * state of their own; they read the table, game data and inventory singletons and hang what they
 * build on the node they are given. Builders return null or stop early when the parent or a needed
 * picture is missing, so callers have to test the result. A sort type from 0 to 4 is picture
 * index, menu index and item tag at once, which lets a pressed button's tag go straight to
 * sortAndReload. Functions that may take down the calling screen keep it alive until its handler
 * has returned.
 */
#include "heroes/HeroUiKit.h"

#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroSortImages.h"
#include "heroes/InventoryMgr.h"
#include "heroes/UI_Hero.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace heroui {

void clickSound() { SndMgr::getInstance()->PlayEffect(20); }

namespace {
// Reads a fixed-width text field up to its terminator or its full width, whichever comes first. A
// char[4] filled with "abcd" and no terminator gives those four characters instead of running into
// the next field.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
}  // namespace

// Null when no scene is running or the scene has no lobby under that tag. The cast also rejects a
// node of another type that happens to carry the tag.
LobbyLayer* runningLobby() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
}

void switchTab(Node* screen, int tab) {
    // The screen is often the one whose button was just pressed, and changing the tab can remove
    // it. The retain paired with autorelease postpones its deletion until the pool is drained,
    // after the handler has returned.
    if (screen) {
        screen->retain();
        screen->autorelease();
    }
    if (LobbyLayer* lobby = runningLobby()) lobby->changeContentLayerWithMenuIndex(tab, -1);
}

// Skill 0 stands for no skill and is not looked up, so callers can pass a hero's empty slot and
// simply test for null.
const TB_SKILL* skillRow(int skill) {
    return skill != 0 ? findInIntMap(TableMgr::getInstance()->m_mapSkill, skill) : nullptr;
}

const TB_CREATURE* creatureRow(int tableId) {
    return findInIntMap(TableMgr::getInstance()->m_mapCreature, tableId);
}

// Both strings are cleared first, so a null row leaves them empty rather than holding old text.
// Title and name come from the same source, the text record if there is one and the row otherwise,
// and are not mixed.
void creatureNames(const TB_CREATURE* row, std::string& subTitle, std::string& name) {
    subTitle.clear();
    name.clear();
    if (!row) return;
    if (const TB_CREATURE_TEXT* t = Common::CreatureText(row->nID)) {
        subTitle = fieldText(t->szSubTitle);
        name = fieldText(t->szName);
    } else {
        subTitle = fieldText(row->szSubTitle);
        name = fieldText(row->szName);
    }
}

// The icon path comes from table data, so it is used only if it passes the relative path check. A
// null row or a refused path gives an empty string, which callers test before creating a sprite.
std::string skillIconPath(const TB_SKILL* row) {
    if (!row) return {};
    std::string path = fieldText(row->szIcon);
    return FileUtils::isSafeRelativePath(path) ? path : std::string();
}

// The text record is found by the skill id alone, so a name can come back even with a null row;
// the row is the fallback.
std::string skillName(int skill, const TB_SKILL* row) {
    if (const TB_SKILL_TEXT* t = Common::SkillText(skill)) return fieldText(t->szName);
    return row ? fieldText(row->szName) : std::string();
}

std::string skillDesc(int skill, const TB_SKILL* row) {
    if (const TB_SKILL_TEXT* t = Common::SkillText(skill)) return fieldText(t->szDesc);
    return row ? fieldText(row->szDesc) : std::string();
}

void refusal(Node* parent, const std::string& text) {
    CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", text, "", nullptr);
}

void confirmation(Node* parent, const std::string& text, Ref* target, SEL_MenuHandler ok) {
    CustomPopup::Create_Popup(parent, ok, nullptr, nullptr, 2, "", text, "", target);
}

// Nests frame, clipping layer and icon, so that the mask cuts the icon to shape. An unknown skill
// gives the empty slot picture, a missing mask or icon gives the bare frame, and only a missing
// picture for the slot itself gives null. The corner anchor means that callers position the slot
// by its lower left.
Node* skillSlot(int skill, const Point& maskAt, Ref* target, SEL_MenuHandler selector) {
    const TB_SKILL* row = skillRow(skill);
    if (!row) {
        Sprite* empty = Sprite::create("Images/lobby_ui/hero/skill_slot_01.png");
        if (empty) empty->setAnchorPoint(Point(0, 0));
        return empty;
    }
    Sprite* frame = Sprite::create("Images/lobby_ui/hero/skill_slot.png");
    if (!frame) return nullptr;
    frame->setAnchorPoint(Point(0, 0));
    Sprite* mask = Sprite::create("Images/lobby_ui/hero/mask01.png");
    ClippingLayer* clip = mask ? ClippingLayer::create(mask) : nullptr;
    if (!clip) return frame;
    clip->setPosition(maskAt);
    frame->addChild(clip);
    const std::string path = skillIconPath(row);
    Sprite* icon = path.empty() ? nullptr : Sprite::create(path);
    if (!icon) return frame;
    // The icon sits at the middle of the mask in the clipping layer's own space: a 90 x 90 mask
    // puts it at (45, 45), wherever maskAt places the layer.
    const Size ms = mask->getContentSize();
    const Point centre(ms.width / 2.f, ms.height / 2.f);
    // A button is made only when both target and selector are given. Its tag is the skill id, so
    // the handler can tell which skill was pressed.
    if (target && selector) {
        MenuItemSprite* item = MenuItemSprite::create(icon, nullptr, target, selector);
        item->setTag(skill);
        item->setAnchorPoint(Point(0.5f, 0.5f));
        item->setPosition(Point(0, 0));
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(centre);
        clip->addChild(menu);
    } else {
        icon->setPosition(centre);
        clip->addChild(icon);
    }
    return frame;
}

// The backing goes in at z -1, behind the slot picture it is a child of, and the icon at z 1, in
// front. Either may be missing without losing the slot. Only the icon's path goes through
// Common::GetPath.
Sprite* lockedSlotImage(const char* icon) {
    const std::string folder = "Images/lobby_ui/common/infopopup/";
    Sprite* s = Sprite::create(folder + "item_slot01_02.png");
    if (!s) return nullptr;
    const Size size = s->getContentSize();
    if (Sprite* bg = Sprite::create(folder + "item_slot01_bg_02.png")) {
        bg->setPosition(Point(size.width / 2.f, size.height / 2.f));
        s->addChild(bg, -1);
    }
    if (Sprite* ic = Sprite::create(Common::GetPath(folder + icon))) {
        ic->setPosition(Point(size.width / 2.f, size.height / 2.f));
        s->addChild(ic, 1);
    }
    return s;
}

// Builds the guide picture as one large button with its text and a looping touch hint. The menu
// gets tag and the text labelTag, so the caller can find either again later, to remove the guide
// or change its words.
Menu* tutorialGuide(Node* parent, float x, int text, int tag, int labelTag, Ref* target,
                    SEL_MenuHandler selector) {
    Sprite* normal = parent ? Sprite::create("Images/tutorial_guide.png") : nullptr;
    if (!normal) return nullptr;
    MenuItemSprite* item =
        MenuItemSprite::create(normal, Sprite::create("Images/tutorial_guide.png"), target, selector);
    const Size s = item->getContentSize();
    LabelTTF* label = LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 30, s,
                                       kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    label->setColor(Color3B(47, 14, 0));
    label->setPosition(Point(s.width / 2.f, 106));
    item->addChild(label, 3, labelTag);
    if (Sprite* touch = Sprite::create("Images/tutorial_touch.png")) {
        touch->setAnchorPoint(Point(1, 0));
        touch->setPosition(Point(s.width - 20.f, 10));
        // Three frames at 0.3 s make a 0.9 s loop. Without the animation the touch picture is
        // still added, only without moving.
        if (Animation* a = CommonUI::animatebyplist("Images/fx/tutorial_touch/tutorial_touch.plist",
                                                    "tutorial_touch", 3)) {
            a->setDelayPerUnit(0.3f);
            touch->runAction(RepeatForever::create(Animate::create(a)));
        }
        item->addChild(touch, 4);
    }
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(Point(x, parent->getPosition().y));
    parent->addChild(menu, 100, tag);
    return menu;
}

bool fillSkillExplain(Node* panel, int skill) {
    // Tested before the panel is touched: for an unknown skill the panel keeps its contents and
    // its visibility.
    const TB_SKILL* row = skillRow(skill);
    if (!panel || !row) return false;
    // The same values as HeroPopup's kExplainIconTag, kExplainNameTag and kExplainDescTag; the two
    // sets have to stay equal. The old children are removed by these tags first, otherwise each
    // new skill would be drawn over the last one.
    constexpr int kIconTag = 10001, kNameTag = 10002, kDescTag = 10003;
    for (int tag : {kIconTag, kNameTag, kDescTag}) panel->removeChildByTag(tag, true);
    panel->setVisible(true);
    const std::string path = skillIconPath(row);
    if (Sprite* icon = path.empty() ? nullptr : Sprite::create(path)) {
        icon->setPosition(Point(55, 145));
        panel->addChild(icon, 3, kIconTag);
    }
    auto text = [&](const std::string& t, const Size& box, const Point& anchor, const Point& at, int tag) {
        LabelTTF* l =
            LabelTTF::create(t, Common::GetStr(1000), 28, box, kTextAlignmentLeft, kVerticalTextAlignmentTop);
        if (!l) return;
        l->setAnchorPoint(anchor);
        l->setPosition(at);
        panel->addChild(l, 3, tag);
    };
    // The name stands on its lower left corner at y 125, and the description hangs from its upper
    // left corner at y 105, so the two boxes cannot overlap whatever the length of the text.
    text(skillName(skill, row), Size(480, 38), Point(0, 0), Point(85, 125), kNameTag);
    text(skillDesc(skill, row), Size(480, 115), Point(0, 1), Point(45, 105), kDescTag);
    return true;
}

// Adds a vertical list filled from the top. The tag must be the one later passed to dropList,
// which finds the table by it.
TableView* addListTable(Node* layer, TableViewDataSource* source, TableViewDelegate* delegate,
                        const Size& size, int tag) {
    if (!layer) return nullptr;
    TableView* table = TableView::create(source, size);
    if (!table) return nullptr;
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setPosition(Point(0, 0));
    table->setDelegate(delegate);
    layer->addChild(table, 1, tag);
    return table;
}

// Takes a list down in order: the table first, then the row nodes out of whatever still holds
// them, then the references in rows, and the layer last. Both arguments are changed in place; the
// layer ends as null, so a second call returns at once.
void dropList(Node*& layer, Vector<Node*>& rows, int tableTag) {
    if (!layer) return;
    if (Node* table = layer->getChildByTag(tableTag)) table->removeFromParentAndCleanup(true);
    for (size_t i = 0; i < rows.size(); ++i) rows.at(i)->removeFromParentAndCleanup(false);
    rows.clear();
    layer->removeFromParentAndCleanup(true);
    layer = nullptr;
}

// Returns the pointing finger without a parent; the caller adds and places it. The anchor is its
// upper left corner. Five frames at 0.2 s make a loop of one second.
Sprite* finger(float scale) {
    Sprite* f = Sprite::create("Images/finger_click.png");
    if (!f) return nullptr;
    f->setScale(scale);
    f->setAnchorPoint(Point(0, 1));
    if (Animation* a =
            CommonUI::animatebyplist("Images/fx/finger_click/finger_click.plist", "finger_click_", 5)) {
        a->setDelayPerUnit(0.2f);
        f->runAction(RepeatForever::create(Animate::create(a)));
    }
    return f;
}

// Plays an animation once and then removes its own sprite, so the caller has nothing to keep or
// clean up. The sprite starts without a picture and therefore shows nothing during the delay. If
// the animation cannot be loaded, nothing is added.
void playOnce(Node* parent, const Point& at, float scale, int z, const char* plist, const char* prefix,
              int frames, float perFrame, float delay, const Point& anchor) {
    if (!parent) return;
    Animation* a = CommonUI::animatebyplist(plist, prefix, frames);
    if (!a) return;
    a->setDelayPerUnit(perFrame);
    Sprite* fx = Sprite::create();
    fx->setAnchorPoint(anchor);
    fx->setPosition(at);
    fx->setScale(scale);
    parent->addChild(fx, z);
    fx->runAction(Sequence::create(DelayTime::create(delay), Animate::create(a),
                                   CallFuncN::create([](Node* n) { CommonUI::removeNode(n); })));
}

// ---- The hero hub's sub-screens ----

Menu* imageButton(Node* on, const char* normal, const char* pressed, const Point& at, int z, Ref* target,
                  SEL_MenuHandler selector, int itemTag) {
    // Wraps a single item in its own menu, which is what gets returned, so callers show, hide or
    // move the button as a whole. A negative itemTag leaves the item's default tag alone.
    if (!on) return nullptr;
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, selector);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0, 0));
    item->setPosition(Point(0, 0));
    if (itemTag >= 0) item->setTag(itemTag);
    Menu* menu = Menu::createWithItem(item);
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(at);
    on->addChild(menu, z);
    return menu;
}

// Two overlapping pictures call the same handler, so a press on either closes the screen.
void closeButtons(Node* on, Ref* target, SEL_MenuHandler selector) {
    imageButton(on, "Images/lobby_ui/common/common_btn_close_01.png",
                "Images/lobby_ui/common/common_btn_close_01.png", Point(605, 762), 2, target, selector);
    imageButton(on, "Images/lobby_ui/common/closebtn.png", "Images/lobby_ui/common/closebtn.png",
                Point(590, 752), 2, target, selector);
}

// Inside the hub the main page is built again, which can remove this screen while its button
// handler is still running, hence the retain with autorelease first. Under any other parent the
// screen is only hidden.
void backToHub(Node* screen) {
    if (!screen) return;
    if (auto* hub = dynamic_cast<UI_Hero*>(screen->getParent())) {
        screen->retain();
        screen->autorelease();
        hub->createHeroSubContents(UI_Hero::kMainPage);
        return;
    }
    screen->setVisible(false);
}

// Adds the button that cycles the sort, then five buttons for the sort types, all at the same
// point. All five start visible, so showSort has to follow to leave just the current one. An entry
// of menus is null when its picture is missing.
void sortButtons(Node* on, int z, Ref* target, SEL_MenuHandler cycle, SEL_MenuHandler pick,
                 Menu* (&menus)[5]) {
    imageButton(on, "Images/lobby_ui/hero/arrange.png", "Images/lobby_ui/hero/arrange.png", Point(67, 150), z,
                target, cycle);
    for (int i = 0; i < 5; ++i) {
        const std::string image = Common::GetPath(UI_Hero::s_srtImage_HeroUI_sortbtn[i]);
        menus[i] = imageButton(on, image.c_str(), image.c_str(), Point(127, 150), z, target, pick, i);
    }
}

// Shows the menu whose index equals the sort type and hides the rest; a value outside 0 to 4 hides
// them all.
void showSort(Menu* const (&menus)[5], int sort) {
    for (int i = 0; i < 5; ++i)
        if (menus[i]) menus[i]->setVisible(i == sort);
}

// The range is checked before the cast, because the type usually arrives as a button's tag. The
// data is sorted before the grid is reloaded, otherwise the grid would be rebuilt in the old
// order.
void sortAndReload(int type) {
    if (type < 0 || type > 4) return;
    GameDataMgr::getInstance()->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(type), false);
    InventoryMgr::getInstance()->reloadInventory();
}

// Any old mark is taken off first, so marking a card twice does not stack two pictures, and
// calling with on false just clears it. A null card, or one without a background, is ignored.
void choiceMark(SpriteHeroCard* card, bool on) {
    Node* bg = card ? card->getBackground() : nullptr;
    if (!bg) return;
    if (Node* old = bg->getChildByTag(kChoiceMarkTag)) old->removeFromParent();
    if (on)
        if (Sprite* mark =
                Sprite::create(Common::GetPath("Images/lobby_ui/common/herocard/scard_icon_choice.png")))
            card->setAddNode(mark, kChoiceMarkTag, 10);
}

bool hasChoiceMark(const SpriteHeroCard* card) {
    const Node* bg = card ? card->getBackground() : nullptr;
    return bg && bg->getChildByTag(kChoiceMarkTag);
}

// Sequence id 0 means no hero. A hero without a card in the grid is fine as well, as choiceMark
// accepts null.
void choiceMarkOf(int seq, bool on) {
    if (seq) choiceMark(InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq), on);
}

// The inventory grid is shared between screens. Walking up from its layer tells whether it
// currently hangs below this screen, and only then is it reset; a grid shown elsewhere, or not at
// all, is left alone.
void dropGridWithin(Node* screen) {
    InventoryMgr* grid = InventoryMgr::getInstance();
    for (Node* n = grid->getInventoryLayer(); n; n = n->getParent())
        if (n == screen) return grid->initInventory(false);
}

// The cast fails for a null sender and for one that is not a node; both give the fallback.
int senderTag(Ref* sender, int fallback) {
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : fallback;
}

// Groups classes into four kinds: 1 and 2 give 1, 3 to 5 give 2, 7 and 8 give 3, 9 and 10 give 4.
// Class 6 and anything outside 1 to 10 give 0, so callers must be ready for no kind.
int soulStoneKind(int creatureClass) {
    switch (creatureClass) {
        case 1:
        case 2:
            return 1;
        case 3:
        case 4:
        case 5:
            return 2;
        case 7:
        case 8:
            return 3;
        case 9:
        case 10:
            return 4;
        default:
            return 0;
    }
}

// ---- Sort controls ----

namespace {
// Makes a new sprite on each call, because a button needs separate nodes for its normal and
// pressed picture. A type outside 0 to 4 gives null instead of reading past the path table.
Sprite* sortPicture(int type) {
    if (type < 0 || type > 4) return nullptr;
    return Sprite::create(Common::GetPath(szSortBtnImgPath[type]));
}
}  // namespace

// Returns the item rather than its menu, so that showSortImage can change its pictures later.
MenuItemSprite* sortButton(Node* on, const Point& at, int type, Ref* target, SEL_MenuHandler selector) {
    Sprite* normal = sortPicture(type);
    if (!on || !normal) return nullptr;
    MenuItemSprite* item = MenuItemSprite::create(normal, sortPicture(type), target, selector);
    item->setAnchorPoint(Point(0, 0));
    item->setPosition(Point(0, 0));
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(at);
    on->addChild(menu, 3);
    return item;
}

// Swaps both pictures on the existing item, which keeps its place, menu and handler. An invalid
// type leaves the old pictures standing.
void showSortImage(MenuItemSprite* item, int type) {
    Sprite* normal = sortPicture(type);
    if (!item || !normal) return;
    item->setNormalImage(normal);
    item->setSelectedImage(sortPicture(type));
}

// Ascending is the first state, index 0, and descending the second. The handler belongs to the
// toggle, not to the two inner images, so it runs on each flip and can read the new index. With
// localised set the pictures are looked up through Common::GetPath.
MenuItemToggle* directionToggle(Node* on, const Point& at, bool localised, Ref* target,
                                SEL_MenuHandler selector) {
    if (!on) return nullptr;
    const std::string up = "Images/lobby_ui/hero/select_sell/warrior_btn_ascend_01.png";
    const std::string down = "Images/lobby_ui/hero/select_sell/warrior_btn_descend_01.png";
    MenuItemImage* ascend =
        MenuItemImage::create(localised ? Common::GetPath(up) : up, localised ? Common::GetPath(up) : up);
    MenuItemImage* descend = MenuItemImage::create(localised ? Common::GetPath(down) : down,
                                                   localised ? Common::GetPath(down) : down);
    if (!ascend || !descend) return nullptr;
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(target, selector, ascend, descend);
    toggle->setAnchorPoint(Point(0, 0));
    toggle->setPosition(Point(0, 0));
    Menu* menu = Menu::createWithItem(toggle);
    menu->setPosition(at);
    on->addChild(menu, 3);
    return toggle;
}

// Opens a blocking layer over the screen with one button per sort type, tagged with the type for
// the pick handler. The layer is returned even if the panel picture is missing, since it is
// already on the screen and the caller has to be able to remove it.
BlockLayer* sortPicker(Node* screen, Ref* target, SEL_MenuHandler pick) {
    BlockLayer* layer = screen ? BlockLayer::create() : nullptr;
    if (!layer) return nullptr;
    screen->addChild(layer, 100);
    Sprite* panel = Sprite::create("Images/lobby_ui/hero/warrior_pop02.png");
    if (!panel) return layer;
    layer->addChild(panel);
    const Size s = panel->getContentSize();
    for (int i = 0; i < 5; ++i) {
        Sprite* normal = sortPicture(i);
        if (!normal) continue;
        MenuItemSprite* item = MenuItemSprite::create(normal, sortPicture(i), target, pick);
        item->setTag(i);
        Menu* menu = Menu::createWithItem(item);
        // Spaces the five rows 60 apart around the panel's middle: type 0 at +120, type 2 at the
        // centre, type 4 at -120. A missing picture leaves a gap, and the other rows stay in
        // place.
        menu->setPosition(Point(s.width / 2.f, s.height / 2.f + 120.f - 60.f * static_cast<float>(i)));
        panel->addChild(menu);
    }
    return layer;
}

// ---- Waits ----

void showStoredParty() {
    constexpr int kHeroTab = 3;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // setPartyMemberFlag only sets flags: clear them first.
    for (stInvenCharacterInfo* hero : gd->m_vecHeroInven) hero->bParty = false;
    gd->setPartyMemberFlag();
    LobbyLayer* lobby = runningLobby();
    // The flags are brought up to date whichever tab is open, but only the hero tab is redrawn
    // here, party first and then the grid.
    if (lobby && lobby->getCurrTab() == kHeroTab) {
        lobby->partyReload();
        InventoryMgr::getInstance()->reloadInventory();
    }
}

// Asks for a fresh inventory when the wait's end calls for one, at most once per wait. True means
// the wait now covers the new request and the caller should go on polling; false means the caller
// has to deal with the end itself.
bool askAgain(net::ReplyWait& wait, net::WaitEnd end) {
    if (!net::needsRefresh(end) || wait.refreshed()) return false;
    wait.addRefresh("inventoryupdate", HttpMgr::getInstance()->CSInventoryUpdate());
    return true;
}

}  // namespace heroui
