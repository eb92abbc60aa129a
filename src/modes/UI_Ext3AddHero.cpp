/*
 * Lets the player pick heroes for the empty slots of the Ext3 party and sends the resulting party
 * to the server. ShowUI counts the filled slots, builds the inventory grid with a matching pick
 * limit and notes the kinds already in the party. A tap on a card goes to selectHeroInventory,
 * which admits a kind once; the picks themselves are kept in the toggle list of GameDataMgr.
 * clickOkBtn has buildMembers merge that list with the current slots, and watchSave waits for the
 * reply. The toggle list is shared state, so it is reset on opening and on closing.
 */
#include "modes/UI_Ext3AddHero.h"

#include <algorithm>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {
constexpr int kTabReady = 22;
constexpr int kKindHeldText = 5181;
// Also the index of the grade picture below, as sort keys and pictures share one order.
constexpr int kSortByGrade = 4;
const Color3B kSentTint(166, 166, 166);

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// Both images of a sort key, localised.
Sprite* sortImage(int key) {
    // Makes a new sprite on each call, because a node has one parent and the two states of a
    // button each need their own. The key is used as an index unchecked, so callers pass 0 to 4.
    return Sprite::create(Common::GetPath(UI_Ext3AddHero::szAddHero_SortBtnImagePath[key]));
}
}  // namespace

// Indexed by the sort key, the same number that is cast to eTAG_HERO_SORTUI; reordering this list
// alone would put the wrong picture on a key.
const char* const UI_Ext3AddHero::szAddHero_SortBtnImagePath[5] = {
    "Images/lobby_ui/hero/warrior_btn_attack_01.png", "Images/lobby_ui/hero/warrior_btn_defen_01.png",
    "Images/lobby_ui/hero/warrior_btn_hp_01.png",     "Images/lobby_ui/hero/warrior_btn_lv_01.png",
    "Images/lobby_ui/hero/warrior_btn_grade_01.png",
};

UI_Ext3AddHero* UI_Ext3AddHero::create() {
    auto* screen = new UI_Ext3AddHero();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Runs before the base class takes the children down, while the grid is still in place. The grid
// is handled by the shared InventoryMgr, which does not end with this screen.
UI_Ext3AddHero::~UI_Ext3AddHero() { heroui::dropGridWithin(this); }

// False means there is no background and nothing was built, though the toggle list has been reset
// even then. m_bOneSlot and m_nFilled must be set before setMainContents, which derives the pick
// limit from them.
bool UI_Ext3AddHero::ShowUI(bool oneSlot) {
    m_pSortBtn = nullptr;
    m_pOkBtn = nullptr;
    m_pSortPopup = nullptr;
    m_nSortDirection = 0;
    gd()->initToggleInvenCreature();
    m_pBackground = Sprite::create("Images/lobby_ui/battle/ext3/addhero/loser_hero_bg.png");
    if (!m_pBackground) return false;
    m_bOneSlot = oneSlot;
    m_nFilled = 0;
    // A member ID of 0 marks an empty slot, here and in buildMembers.
    for (int i = 0; i < kSlots; ++i)
        if (gd()->getExt3Member(i) != 0) ++m_nFilled;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground);
    lobbykit_ui::addPopupTitle(m_pBackground, Common::GetStr(67));
    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UI_Ext3AddHero::ClickCloseBtn),
                                 Point(610.f, 762.f), Point(595.f, 752.f), Point(0.f, 0.f));
    setMainContents();
    sortAndReload(gd()->m_nHeroSortType);
    initExt3MemberTableID();
    // The members' kinds are noted from the start, so a second hero of a kind already in the party
    // is refused. A slot whose ID finds no hero adds nothing.
    for (int i = 0; i < kSlots; ++i)
        if (const stInvenCharacterInfo* hero =
                gd()->getCreatureDataInventorybySequenceID(gd()->getExt3Member(i)))
            pushExt3MemberTableID(hero->nTableID);
    return true;
}

void UI_Ext3AddHero::setMainContents() {
    gd()->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(kSortByGrade), true);
    InventoryMgr* grid = InventoryMgr::getInstance();
    grid->initInventory(false);
    grid->initInventorCondition();
    auto* filter = new InventoryCondition();
    filter->bInUseUse = true;  // members never appear in the grid
    filter->bInUse = false;
    grid->setInventorCondition(filter);
    // Matches what buildMembers can place: one pick for a single slot, otherwise as many as there
    // are empty slots, so kSlots - 2 with two filled.
    const int limit = m_bOneSlot ? 1 : kSlots - m_nFilled;
    if (Layer* layer = grid->createInventory(
            Size(600.f, 500.f), false, true, menu_selector(UI_Ext3AddHero::selectHeroInventory), this, 0, 10,
            InventoryMgr::kInvenNormal, limit, eHEROCARD_TOGGLESTATE_GRAVE)) {
        layer->setPosition(Point(60.f, 140.f));
        m_pBackground->addChild(layer, 5);
    }
    MenuItemImage* descend =
        MenuItemImage::create(Common::GetPath("Images/lobby_ui/hero/select_sell/warrior_btn_descend_01.png"),
                              Common::GetPath("Images/lobby_ui/hero/select_sell/warrior_btn_descend_01.png"));
    MenuItemImage* ascend =
        MenuItemImage::create(Common::GetPath("Images/lobby_ui/hero/select_sell/warrior_btn_ascend_01.png"),
                              Common::GetPath("Images/lobby_ui/hero/select_sell/warrior_btn_ascend_01.png"));
    // Descend is passed first and is thus index 0, in line with m_nSortDirection, which ShowUI
    // resets to 0. From there each tap moves both.
    if (descend && ascend) {
        if (MenuItemToggle* toggle = MenuItemToggle::createWithTarget(
                this, menu_selector(UI_Ext3AddHero::callbackBtnUpDown), descend, ascend)) {
            toggle->setAnchorPoint(Point(0.f, 0.f));
            toggle->setPosition(Point(0.f, 0.f));
            if (Menu* menu = Menu::createWithItem(toggle)) {
                menu->setPosition(Point(60.f, 670.f));
                m_pBackground->addChild(menu, 5);
            }
        }
    }
    // The stored key becomes an array index, so it is clamped first: a 7 would show the grade
    // picture at 4.
    const std::string sortPath =
        Common::GetPath(szAddHero_SortBtnImagePath[std::clamp(gd()->m_nHeroSortType, 0, 4)]);
    m_pSortBtn = lobbykit_ui::addButton(m_pBackground, sortPath, sortPath, this,
                                        menu_selector(UI_Ext3AddHero::callbackBtnSort), Point(200.f, 670.f),
                                        Point(0.f, 0.f), 5);
    const Size bg = m_pBackground->getContentSize();
    if (MenuItemImage* ok = lobbykit_ui::addButton(
            m_pBackground, "Images/lobby_ui/battle/ext3/addhero/loser_hero_btn_01.png",
            "Images/lobby_ui/battle/ext3/addhero/loser_hero_btn_02.png", this,
            menu_selector(UI_Ext3AddHero::clickOkBtn), Point(bg.width / 2.f, 70.f), Point(0.5f, 0.5f), 5)) {
        m_pOkBtn = ok;
        TextStyle caption;
        caption.fontSize = 35.f;
        caption.box = Size(400.f, 45.f);
        const Size s = ok->getContentSize();
        lobbykit_ui::addText(ok, Common::GetStr(66), caption, Point(0.5f, 0.5f),
                             Point(s.width / 2.f, s.height / 2.f + 5.f), 5);
    }
}

// The list is sorted before the grid is reloaded, as the grid would otherwise go on showing the
// old order. A key out of range is clamped, so -1 sorts as 0.
void UI_Ext3AddHero::sortAndReload(int key) {
    gd()->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(std::clamp(key, 0, 4)),
                                    m_nSortDirection == 1);
    InventoryMgr::getInstance()->reloadInventory();
}

// ---- Kinds ----

bool UI_Ext3AddHero::pushExt3MemberTableID(int kind) {
    if (static_cast<int>(m_vecKinds.size()) >= kMaxKinds) return false;
    m_vecKinds.push_back(kind);
    return true;
}

// Takes out the first match alone, so a kind noted twice stays held once. A kind that is not in
// the list changes nothing.
void UI_Ext3AddHero::removeExt3MemberTableID(int kind) {
    const auto it = std::find(m_vecKinds.begin(), m_vecKinds.end(), kind);
    if (it != m_vecKinds.end()) m_vecKinds.erase(it);
}

bool UI_Ext3AddHero::isExt3MemberTableID(int kind) const {
    return std::find(m_vecKinds.begin(), m_vecKinds.end(), kind) != m_vecKinds.end();
}

// ---- Picking ----

void UI_Ext3AddHero::selectHeroInventory(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    if (!hero) return;
    const int kind = hero->nTableID;
    if (!card->getToggleState()) {
        removeExt3MemberTableID(kind);
        return;
    }
    if (isExt3MemberTableID(kind)) {
        card->setToggleImage(false);
        if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
            CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(kKindHeldText),
                                      "", nullptr);
        return;
    }
    pushExt3MemberTableID(kind);
}

// Starts from the current party and fills just the slots that hold 0, so no member is replaced. In
// one-slot mode the first pick goes to the chosen slot, if that is in range and still empty.
// Otherwise the picks fill the gaps in order: slots 11, 0, 12, 0 with picks 21 and 22 become 11,
// 21, 12, 22; with 21 alone the last one stays 0.
void UI_Ext3AddHero::buildMembers(int (&members)[kSlots]) const {
    for (int i = 0; i < kSlots; ++i) members[i] = gd()->getExt3Member(i);
    const int picks = gd()->getToggleInvenCreatureSize();
    if (m_bOneSlot) {
        const int slot = gd()->getExt3AddSlot();
        if (slot >= 0 && slot < kSlots && members[slot] == 0) members[slot] = gd()->getToggleInvenCreature(0);
        return;
    }
    int next = 0;
    for (int i = 0; i < kSlots && next < picks; ++i)
        if (members[i] == 0) members[i] = gd()->getToggleInvenCreature(next++);
}

void UI_Ext3AddHero::clickOkBtn(Ref* sender) {
    // Sent once: the button stays off while the party is out, and for good once the server took it
    // (the lobby then leaves the screen).
    (void)sender;
    if (m_pOkBtn) {
        m_pOkBtn->setEnabled(false);
        m_pOkBtn->setColor(kSentTint);
    }
    int members[kSlots] = {};
    buildMembers(members);
    HttpMgr* http = HttpMgr::getInstance();
    http->CSSoulParty(members);
    // The serial is read after sending, so the wait follows this request and not an earlier one
    // with the same tag.
    m_saveWait.start("soulparty", http->getTagReply("soulparty").serial);
    schedule(schedule_selector(UI_Ext3AddHero::watchSave), 0.f);
}

// Runs each frame until the wait ends, then resets it and unschedules itself. An accepted party
// leaves the button off; any other end turns it on again in its normal colour, so the party can be
// sent once more.
void UI_Ext3AddHero::watchSave(float) {
    const net::WaitEnd end = m_saveWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    m_saveWait.reset();
    unschedule(schedule_selector(UI_Ext3AddHero::watchSave));
    if (net::accepted(end) || !m_pOkBtn) return;
    m_pOkBtn->setEnabled(true);
    m_pOkBtn->setColor(Color3B::WHITE);
}

// Leaves without sending. The reset drops the picks, which would otherwise outlive the screen in
// GameDataMgr.
void UI_Ext3AddHero::ClickCloseBtn(Ref* sender) {
    (void)sender;
    gd()->initToggleInvenCreature();
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabReady, -1);
}

// ---- Sorting ----

void UI_Ext3AddHero::callbackBtnUpDown(Ref* sender) {
    (void)sender;
    m_nSortDirection = m_nSortDirection == 0 ? 1 : 0;
    sortAndReload(gd()->m_nHeroSortType);
}

void UI_Ext3AddHero::callbackBtnSort(Ref* sender) {
    (void)sender;
    // One popup at a time; callbackBtnSortPopup clears the pointer and so allows the next.
    if (m_pSortPopup) return;
    m_pSortPopup = BlockLayer::create();
    if (!m_pSortPopup) return;
    addChild(m_pSortPopup, 20);
    Sprite* panel = Sprite::create("Images/lobby_ui/hero/warrior_pop02.png");
    if (!panel) return;
    m_pSortPopup->addChild(panel);
    const Size s = panel->getContentSize();
    for (int key = 0; key < 5; ++key) {
        Sprite* normal = sortImage(key);
        Sprite* pressed = sortImage(key);
        MenuItemSprite* item =
            normal ? MenuItemSprite::create(normal, pressed, this,
                                            menu_selector(UI_Ext3AddHero::callbackBtnSortPopup))
                   : nullptr;
        if (!item) continue;
        // The tag carries the sort key to callbackBtnSortPopup.
        item->setTag(key);
        item->setUserData(const_cast<char*>(szAddHero_SortBtnImagePath[key]));
        if (Menu* menu = Menu::createWithItem(item)) {
            item->setPosition(Point(0.f, 0.f));
            // The rows are 60 apart around the panel's middle: key 0 sits 120 above it, key 2 on
            // it and key 4 120 below.
            menu->setPosition(Point(s.width / 2.f, s.height / 2.f + 120.f - 60.f * static_cast<float>(key)));
            panel->addChild(menu);
        }
    }
}

// The key is read before the popup is removed, since the tapped item goes with it. A sender that
// yields no usable tag counts as -1 and changes nothing, so the popup stays open.
void UI_Ext3AddHero::callbackBtnSortPopup(Ref* sender) {
    const int key = heroui::senderTag(sender, -1);
    if (key < 0 || key > 4) return;
    sortAndReload(key);
    if (m_pSortBtn) {
        m_pSortBtn->setNormalImage(sortImage(key));
        m_pSortBtn->setSelectedImage(sortImage(key));
    }
    if (m_pSortPopup) m_pSortPopup->removeFromParentAndCleanup(true);
    m_pSortPopup = nullptr;
}
