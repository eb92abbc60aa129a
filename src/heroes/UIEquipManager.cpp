// The equipment screen: opening, the slots and their detail, the item list and equipping. The
// promotion and the enchant and unlock entries live in UIEquipManagerPromotion.cpp.

#include "heroes/UIEquipManager.h"

#include <cstdint>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteBigHeroCard.h"

using namespace engine;

namespace {

constexpr const char* kInfo = "Images/lobby_ui/common/infopopup/";
// Pictures for a slot that is open but empty, indexed by slot index 0..2. The locked third slot
// has its own picture in buildSlot.
constexpr const char* kSlotIcons[3] = {"item_slot01_icon01.png", "item_slot01_icon02.png",
                                       "item_slot01_icon03.png"};
const Color3B kTitleColour(84, 25, 3);
const Color3B kDetailColour(255, 254, 177);

std::string info(const char* name) { return std::string(kInfo) + name; }

// Packs a sequence id into the user data pointer itself. Nothing is allocated, so nothing has to
// be freed when a row goes; itemOf does the reverse cast. The pointer must never be dereferenced.
void* seqData(int seq) { return reinterpret_cast<void*>(static_cast<intptr_t>(seq)); }

// Lower left corner of a slot in panel coordinates, 68 further down per index: 670, 602 and 534
// for 0, 1 and 2. What is placed here needs anchor (0, 0), and the lock picture in buildSlot
// repeats the value for index 2 by hand.
Point slotAt(int index) { return Point(257.f, 670.f - 68.f * static_cast<float>(index)); }

}  // namespace

// The screen comes back autoreleased, so the caller has to add it to a parent to keep it.
UIEquipManager* UIEquipManager::create() {
    auto* screen = new UIEquipManager();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// The table was given this screen as data source and delegate, so the list is let go here, while
// the rows and the other members still exist.
UIEquipManager::~UIEquipManager() { initTableView(); }

// Looked up by sequence id at each call rather than kept as a pointer, because a reply may change
// the inventory between two uses. Test the result for null and don't store it across frames.
stInvenCharacterInfo* UIEquipManager::getHero() const {
    return GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nHeroSeq);
}

// Takes the slot number 1..3, while buildSlot and the tags count from 0: slot 3 is the child with
// tag 20 + 3 - 1 = 22. Null before showUI has made the panel.
Node* UIEquipManager::getSlotNode(int slot) const {
    return m_pPanel && slot >= 1 && slot <= 3 ? m_pPanel->getChildByTag(kSlotTag + slot - 1) : nullptr;
}

// The order matters: the panel and m_nHeroSeq come first because the init methods add to the one
// and find the hero through the other, and initEquip must run before the preselection, which
// searches the slot holders. Both failures return before anything is added to the screen.
bool UIEquipManager::showUI(stInvenCharacterInfo* hero, int slot) {
    if (!hero) return false;
    m_pPanel = Sprite::create("Images/lobby_ui/equip/item_bg2.png");
    if (!m_pPanel) return false;
    m_nHeroSeq = hero->nSequenceID;
    m_pPanel->setAnchorPoint(Point(0.5f, 0.5f));
    m_pPanel->setPosition(Point(0.f, 0.f));
    addChild(m_pPanel);
    if (LabelTTF* title = equipkit::leftLabel(Common::GetStr(120), 36.f, Size(400.f, 46.f), kTitleColour)) {
        title->setPosition(Point(37.f, 435.f));
        m_pPanel->addChild(title);
    }
    initButton();
    initName();
    initherocard();
    initEquip();
    // A slot index outside 0..2 or a locked slot 3 selects nothing.
    Node* preselect = slot >= 0 && slot <= 2 ? getSlotNode(slot + 1) : nullptr;
    // Walks the tags set by buildSlot. For slot index 1 that is the holder with tag 21, its menu
    // with tag 2 and the item with tag 2, which clickEquipSlot then reads as slot 2. The lock item
    // gets no slot tag, so a locked third slot isn't found.
    Node* item = nullptr;
    if (preselect)
        if (Node* menu = preselect->getChildByTag(2)) item = menu->getChildByTag(slot + 1);
    // With a null item clickEquipSlot falls back to m_nPendingSlot, which is 0 on a new screen,
    // and returns without selecting.
    clickEquipSlot(item);
    contentsActive();
    return true;
}

void UIEquipManager::initButton() {
    heroui::closeButtons(m_pPanel, this, menu_selector(UIEquipManager::clickCloseBtn));
    const Point lowerRight(1.f, 0.f);
    m_pEnchantBtn =
        equipkit::imageButton(m_pPanel, "Images/lobby_ui/equip/item_btn_grow01_01.png",
                              "Images/lobby_ui/equip/item_btn_grow01_02.png", Point(647.f, 518.f), lowerRight,
                              3, this, menu_selector(UIEquipManager::clickUpgradeBtn));
    equipkit::caption(m_pEnchantBtn, 115, 25.f, Size(400.f, 35.f));
    // Sits on the same spot as the enchant button. showSlotDetail shows one of the two, so a
    // change to one position has to be made to both.
    m_pPromoteBtn =
        equipkit::imageButton(m_pPanel, "Images/lobby_ui/equip/item_btn_grow01_01.png",
                              "Images/lobby_ui/equip/item_btn_grow01_02.png", Point(647.f, 518.f), lowerRight,
                              3, this, menu_selector(UIEquipManager::clickPromotionBtn));
    equipkit::caption(m_pPromoteBtn, 116, 25.f, Size(400.f, 35.f));
    // Until a slot is selected the enchant button is the one in view.
    if (m_pPromoteBtn) m_pPromoteBtn->setVisible(false);
    MenuItem* sell =
        equipkit::imageButton(m_pPanel, "Images/lobby_ui/equip/select_sell/item_btn_sale2_01.png",
                              "Images/lobby_ui/equip/select_sell/item_btn_sale2_02.png", Point(646.f, 431.f),
                              lowerRight, 3, this, menu_selector(UIEquipManager::clickSelectSell));
    equipkit::caption(sell, 129, 25.f, Size(400.f, 35.f));
}

void UIEquipManager::initName() {
    const stInvenCharacterInfo* hero = getHero();
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    if (row)
        if (LabelTTF* name =
                equipkit::leftLabel(CommonUI::creatureName(row), 48.f, Size(520.f, 58.f), Color3B::WHITE)) {
            name->setPosition(Point(90.f, 770.f));
            m_pPanel->addChild(name, 2);
        }
    // The text is only a placeholder; contentsActive writes the real numbers. The label is made
    // even when the creature has no table row and the name is left out.
    if (LabelTTF* count = equipkit::leftLabel("(00/50)", 30.f, Size(200.f, 40.f), kTitleColour)) {
        count->setPosition(Point(180.f, 435.f));
        m_pPanel->addChild(count, 2);
        m_pCountLabel = count;
    }
}

void UIEquipManager::initherocard() {
    stInvenCharacterInfo* hero = getHero();
    if (!hero || !heroui::creatureRow(hero->nTableID)) return;
    if (SpriteBigHeroCard* card =
            SpriteBigHeroCard::createHerocard(hero, eBIGHEROCARD_TYPE_ANIMATION, false)) {
        card->setAnchorPoint(Point(0.f, 0.5f));
        card->setPosition(Point(50.f, 438.f));
        card->setScale(0.85f);
        m_pPanel->addChild(card, 2);
    }
}

void UIEquipManager::initEquip() {
    for (int i = 0; i < 3; ++i) buildSlot(i);
}

// Takes the slot index 0..2, not the slot number. The old holder goes first, so there is at most
// one per tag and a repeated call replaces the slot instead of stacking a second one on it.
void UIEquipManager::buildSlot(int index) {
    if (!m_pPanel) return;
    m_pPanel->removeChildByTag(kSlotTag + index, true);
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    const stEquipSlotInfo& worn = hero->equip.slot[index];
    // The slot's picture (tag 1), its button menu (tag 2, item tag = slot) and highlight (tag 3) on
    // one holder, rebuilt whole after a reply.
    Node* holder = Node::create();
    // The holder is added before its contents, so getSlotNode can return one that lacks a picture,
    // menu or highlight. Code that looks for those children has to test for null.
    m_pPanel->addChild(holder, 2, kSlotTag + index);
    // Only the third slot is drawn as locked, marked by table id -1. Its holder gets the lock
    // button but no highlight, and a tap goes to clickOnEquipLockSlot instead of selecting the
    // slot.
    if (index == 2 && worn.nTableID == -1) {
        Sprite* normal = heroui::lockedSlotImage("item_slot01_icon06.png");
        Sprite* pressed = heroui::lockedSlotImage("item_slot01_icon06_02.png");
        if (!normal) return;
        MenuItemSprite* lock = MenuItemSprite::create(normal, pressed, this,
                                                      menu_selector(UIEquipManager::clickOnEquipLockSlot));
        lock->setAnchorPoint(Point(0.f, 0.f));
        lock->setPosition(Point(257.f, 534.f));
        Menu* menu = Menu::createWithItem(lock);
        menu->setPosition(Point(0.f, 0.f));
        holder->addChild(menu, 2, 2);
        return;
    }
    const std::string frame = info("item_slot01.png");
    const std::string back = info("item_slot01_bg.png");
    const TB_EQUIP* row = equipkit::equipRow(worn.nTableID);
    // An item with a TB_EQUIP row is drawn with its enchant level; without a row the slot counts
    // as empty and shows the icon for its index.
    Sprite* picture =
        row ? CommonUI::getItemImage(row, worn.nEnchant, frame.c_str(), back.c_str())
            : CommonUI::getItemNoneImage(frame.c_str(), back.c_str(), info(kSlotIcons[index]).c_str());
    if (!picture) return;
    picture->setAnchorPoint(Point(0.f, 0.f));
    picture->setPosition(slotAt(index));
    holder->addChild(picture, 1, 1);
    if (MenuItem* tap = equipkit::imageButton(
            holder, info("item_slot01_alpha.png").c_str(), info("item_slot01_alpha.png").c_str(),
            slotAt(index), Point(0.f, 0.f), 2, this, menu_selector(UIEquipManager::clickEquipSlot))) {
        // The item's tag is the slot number that clickEquipSlot reads back, and the menu around it
        // gets tag 2 because showUI finds it that way. Changing either breaks the preselection.
        tap->setTag(index + 1);
        tap->getParent()->setTag(2);
    }
    if (Sprite* choice = Sprite::create("Images/lobby_ui/equip/item_slot01_choice.png")) {
        const Size s = picture->getContentSize();
        // The highlight is placed by its centre and the picture by its corner, hence the half
        // width and half height. It starts hidden, so after a rebuild the slot must be selected
        // again to light up.
        choice->setPosition(Point(slotAt(index).x + s.width / 2.f, slotAt(index).y + s.height / 2.f));
        choice->setVisible(false);
        holder->addChild(choice, 3, 3);
    }
}

// ---- Selecting a slot ----

void UIEquipManager::clickEquipSlot(Ref* sender) {
    // A tap passes the slot's menu item, whose tag is the slot number. equipUpdate passes null to
    // reselect the slot it has put in m_nPendingSlot.
    auto* item = dynamic_cast<Node*>(sender);
    const int slot = item ? item->getTag() : m_nPendingSlot;
    if (slot < 1 || slot > 3) return;
    // One pass lights the chosen slot and clears the others, so at most one highlight shows. A
    // locked third slot has no highlight child and is passed over.
    for (int s = 1; s <= 3; ++s)
        if (Node* holder = getSlotNode(s))
            if (Node* choice = holder->getChildByTag(3)) choice->setVisible(s == slot);
    m_nSelectedSlot = slot;
    showSlotDetail(slot);
}

void UIEquipManager::showSlotDetail(int slot) {
    if (!m_pPanel) return;
    // The old detail is removed before the slot is looked at, so selecting an empty slot leaves
    // the area blank instead of showing the previous item.
    m_pPanel->removeChildByTag(kDetailTag, true);
    const stInvenCharacterInfo* hero = getHero();
    const stEquipSlotInfo* worn = hero && slot >= 1 && slot <= 3 ? &hero->equip.slot[slot - 1] : nullptr;
    const TB_EQUIP* row = worn ? equipkit::equipRow(worn->nTableID) : nullptr;
    if (row) {
        Node* detail = Node::create();
        detail->setPosition(Point(325.f, 580.f));
        m_pPanel->addChild(detail, 4, kDetailTag);
        const equipkit::ItemTexts t = equipkit::itemTexts(row);
        if (LabelTTF* name = equipkit::leftLabel(equipkit::shownName(t.name, worn->nEnchant), 30.f,
                                                 Size(340.f, 40.f), kDetailColour)) {
            name->setPosition(Point(20.f, 115.f));
            detail->addChild(name);
        }
        // Two lines share the room below the stat at y 29 and 3 in size 20; a single line stands
        // between them at y 23 in size 26.
        if (t.twoLines) {
            if (LabelTTF* one = equipkit::leftLabel(t.line1, 20.f, Size(340.f, 30.f), Color3B::WHITE)) {
                one->setPosition(Point(20.f, 29.f));
                detail->addChild(one);
            }
            if (LabelTTF* two = equipkit::leftLabel(t.line2, 20.f, Size(340.f, 30.f), Color3B::WHITE)) {
                two->setPosition(Point(20.f, 3.f));
                detail->addChild(two);
            }
        } else if (LabelTTF* one = equipkit::leftLabel(t.line1, 26.f, Size(340.f, 36.f), Color3B::WHITE)) {
            one->setPosition(Point(20.f, 23.f));
            detail->addChild(one);
        }
        const equipkit::ItemStat stat = equipkit::statOf(row);
        if (Node* s = equipkit::statNode(stat, Common::getItemAbility(row->nID, worn->nEnchant, stat.part),
                                         32.f, 1.2f, Color3B::WHITE)) {
            s->setPosition(Point(20.f, 60.f));
            detail->addChild(s);
        }
    }
    // The slot's enchant level decides, an empty slot's too.
    const int enchant = worn ? worn->nEnchant : 0;
    // The two conditions are opposites for whole levels, so exactly one button shows: level 4
    // gives enchant, level 5 gives promote. createEquipTableViewImage uses the same limit for the
    // row buttons; keep them equal.
    if (m_pPromoteBtn) m_pPromoteBtn->setVisible(enchant > 4);
    if (m_pEnchantBtn) m_pEnchantBtn->setVisible(enchant < 5);
}

// ---- The list ----

void UIEquipManager::contentsActive() {
    if (!m_pPanel) return;
    // The layer is made only while there is none. The loop below appends to m_vecRows, so a
    // refresh has to call initTableView first, as equipUpdate does, or the items would be listed
    // twice.
    if (!m_pListLayer) {
        m_pListLayer = Layer::create();
        m_vecRows.clear();
        m_pPanel->addChild(m_pListLayer, 10, kListTag);
    }
    m_pListLayer->setPosition(Point(30.f, 42.f));
    createTableView();
    // The first index that gives no row ends the list, and kMaxRows ends it at 50 whatever the
    // inventory holds.
    for (int i = 0; i < kMaxRows && addDataList(i); ++i) {
    }
    // Reloaded only after the loop, because the table takes its cell count and contents from
    // m_vecRows.
    if (auto* table = dynamic_cast<TableView*>(m_pListLayer->getChildByTag(kTableTag))) table->reloadData();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Shows the inventory's own size and limit, not the number of rows: 12 items with room for 60
    // read "(12/60)".
    if (m_pCountLabel)
        m_pCountLabel->setString(formatText("(%d/%d)", gd->getItemInvenSize(), gd->getMaxItemInvenSize()));
}

void UIEquipManager::createTableView() {
    // The view is 375 high and a row 125, so three rows show at a time. The screen serves as both
    // data source and delegate.
    heroui::addListTable(m_pListLayer, this, this, Size(635.f, 375.f), kTableTag);
}

// The false result is what stops the loop in contentsActive, so it means "no row here" rather than
// an error.
bool UIEquipManager::addDataList(int index) {
    Node* row = makeCellData(index);
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

Node* UIEquipManager::makeCellData(int index) {
    stInvenItemInfo* item = GameDataMgr::getInstance()->getItemInvenData(index);
    if (!item || !equipkit::equipRow(item->nTableID)) return nullptr;
    return createEquipTableViewImage(item, index);
}

Node* UIEquipManager::createEquipTableViewImage(stInvenItemInfo* item, int index) {
    const TB_EQUIP* row = equipkit::equipRow(item->nTableID);
    Sprite* slot = Sprite::create("Images/lobby_ui/equip/item_slot.png");
    if (!row || !slot) return nullptr;
    Layer* layer = Layer::create();
    layer->setContentSize(m_cellSize);
    slot->setAnchorPoint(Point(0.f, 0.f));
    layer->addChild(slot);
    const Point centre(0.5f, 0.5f);
    if (MenuItem* equip = equipkit::imageButton(
            slot, "Images/lobby_ui/equip/item_btn_take_01.png", "Images/lobby_ui/equip/item_btn_take_02.png",
            Point(510.f, 60.f), centre, 3, this, menu_selector(UIEquipManager::clickWearingEquip))) {
        // The button carries the sequence id, not a pointer or list position, so a later tap finds
        // the same item wherever it now stands in the inventory, or null if it has left.
        equip->setUserData(seqData(item->nSequenceID));
        equip->setTag(index);
    }
    // The level is read once, when the row is built: level 4 gets the enchant button, level 5 the
    // promotion button. A changed level shows only after the list is rebuilt.
    MenuItem* second =
        item->nEnchant > 4
            ? equipkit::imageButton(slot, "Images/lobby_ui/equip/item_btn_upgrade02_01.png",
                                    "Images/lobby_ui/equip/item_btn_upgrade02_02.png", Point(580.f, 60.f),
                                    centre, 3, this, menu_selector(UIEquipManager::clickPromotionBtn_slot))
            : equipkit::imageButton(slot, "Images/lobby_ui/equip/item_btn_grow02_01.png",
                                    "Images/lobby_ui/equip/item_btn_grow02_02.png", Point(580.f, 60.f),
                                    centre, 3, this, menu_selector(UIEquipManager::clickUpgradeEquip));
    if (second) second->setUserData(seqData(item->nSequenceID));
    const bool isNew = GameDataMgr::getInstance()->check_NewItemInventory(item->nSequenceID) != 0;
    equipkit::addItemDetails(slot, *item, row, isNew);
    return layer;
}

// Drops the list rather than setting one up. The destructor calls it, and so does a refresh before
// contentsActive fills the rows again.
void UIEquipManager::initTableView() { heroui::dropList(m_pListLayer, m_vecRows, kTableTag); }

void UIEquipManager::scrollViewDidScroll(ScrollView*) {}
void UIEquipManager::scrollViewDidZoom(ScrollView*) {}
// A touch on the cell itself does nothing, since the buttons inside each row do the work.
void UIEquipManager::tableCellTouched(TableView*, TableViewCell*) {}
Size UIEquipManager::cellSizeForTable(TableView*) { return m_cellSize; }

TableViewCell* UIEquipManager::tableCellAtIndex(TableView* table, unsigned idx) {
    // Rows are not built on demand: the table gets the ready-made node. m_vecRows retains it, so a
    // row survives when a cell lets go of it while scrolling. An index past the end passes a null
    // row on.
    Node* row = idx < m_vecRows.size() ? m_vecRows.at(idx) : nullptr;
    if (row) row->setTag(kRowTag);
    return CommonUI::cellWithRow(table, row);
}

unsigned UIEquipManager::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecRows.size());
}

// ---- Equipping ----

stInvenItemInfo* UIEquipManager::itemOf(Ref* sender) {
    // Undoes seqData and looks the item up afresh. Null if the sender is no node or the item has
    // left the inventory, so callers must test it.
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return nullptr;
    const int seq = static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
    return GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(seq);
}

// Only notes the choice and opens the confirmation; the request goes out from clickEquipOk or,
// after the grade warning, from clickWaringEquipOk.
void UIEquipManager::clickWearingEquip(Ref* sender) {
    stInvenItemInfo* item = itemOf(sender);
    const TB_EQUIP* row = item ? equipkit::equipRow(item->nTableID) : nullptr;
    const stInvenCharacterInfo* hero = getHero();
    // Only the three kinds have a slot to go to.
    if (!row || !hero || row->nKind < 1 || row->nKind > 3 || !m_pPanel) return;
    // The item's kind is its slot number, whichever slot is selected on the screen: an item of
    // kind 2 goes to slot 2, which is equip.slot[1].
    m_nPendingSlot = row->nKind;
    m_nChosenItemSeq = item->nSequenceID;
    const stEquipSlotInfo& worn = hero->equip.slot[m_nPendingSlot - 1];
    const TB_EQUIP* wornRow = equipkit::equipRow(worn.nTableID);

    // Clears an earlier popup first, so that tapping several rows doesn't pile up confirmations.
    removeConfirm();
    Sprite* popup = equipkit::confirmPopup(
        m_pPanel,
        wornRow ? "Images/lobby_ui/equip/item_popup_bg01.png" : "Images/lobby_ui/equip/item_popup_bg02.png",
        121, wornRow ? 122 : 127, this, menu_selector(UIEquipManager::clickEquipOk),
        menu_selector(UIEquipManager::clickEquipCancel));
    if (!popup) return;
    // Only a swap shows pictures: the worn item at x 170, the arrow at 290 and the chosen item at
    // 410. With an empty slot there is nothing to compare.
    if (wornRow) {
        const char* frame = "Images/lobby_ui/equip/item_slot05.png";
        const char* back = "Images/lobby_ui/equip/item_slot05_bg.png";
        if (Sprite* old = CommonUI::getItemImage(wornRow, worn.nEnchant, frame, back)) {
            old->setPosition(Point(170.f, 400.f));
            popup->addChild(old, 2);
        }
        if (Sprite* arrow = Sprite::create("Images/lobby_ui/equip/item_popup_icon.png")) {
            arrow->setPosition(Point(290.f, 400.f));
            popup->addChild(arrow, 2);
        }
        if (Sprite* next = CommonUI::getItemImage(row, item->nEnchant, frame, back)) {
            next->setPosition(Point(410.f, 400.f));
            popup->addChild(next, 2);
        }
    }
}

void UIEquipManager::removeConfirm() {
    if (m_pPanel) m_pPanel->removeChildByTag(kPopupTag, true);
}

void UIEquipManager::clickEquipCancel(Ref*) { removeConfirm(); }

void UIEquipManager::clickEquipOk(Ref*) {
    removeConfirm();
    const stInvenCharacterInfo* hero = getHero();
    const stInvenItemInfo* item =
        GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(m_nChosenItemSeq);
    // Hero and item are looked up again because the popup may have stood open while the inventory
    // changed; if either is gone, nothing is sent.
    if (!hero || !item || m_nPendingSlot < 1 || m_nPendingSlot > 3) return;
    const stEquipSlotInfo& worn = hero->equip.slot[m_nPendingSlot - 1];
    const TB_EQUIP* wornRow = equipkit::equipRow(worn.nTableID);
    const TB_EQUIP* row = equipkit::equipRow(item->nTableID);
    // Only a step down in grade asks a second time: worn grade 4 against chosen grade 3 opens the
    // warning, while equal grades or an empty slot go straight to sendEquip.
    if (wornRow && row && wornRow->nGrade > row->nGrade) {
        createWaringWearingEquip(item, wornRow, worn.nEnchant);
        return;
    }
    sendEquip();
}

// Shows only the worn item, the one of higher grade that would be replaced. Cancel shares
// clickEquipCancel, so it closes the popup without sending.
void UIEquipManager::createWaringWearingEquip(const stInvenItemInfo*, const TB_EQUIP* worn, int wornEnchant) {
    Sprite* popup = equipkit::confirmPopup(m_pPanel, "Images/lobby_ui/equip/item_popup_bg01.png", 121, 123,
                                           this, menu_selector(UIEquipManager::clickWaringEquipOk),
                                           menu_selector(UIEquipManager::clickEquipCancel));
    if (!popup) return;
    if (Sprite* icon = CommonUI::getItemImage(worn, wornEnchant, "Images/lobby_ui/equip/item_slot05.png",
                                              "Images/lobby_ui/equip/item_slot05_bg.png")) {
        icon->setPosition(Point(popup->getContentSize().width / 2.f, 400.f));
        popup->addChild(icon, 2);
    }
}

// Goes directly to sendEquip; a way back through clickEquipOk would compare the grades again and
// reopen the warning.
void UIEquipManager::clickWaringEquipOk(Ref*) {
    removeConfirm();
    sendEquip();
}

void UIEquipManager::sendEquip() {
    const stInvenCharacterInfo* hero = getHero();
    const stInvenItemInfo* item =
        GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(m_nChosenItemSeq);
    // One equip request at a time: while m_equipWait is active, a further confirmation sends
    // nothing.
    if (!hero || !item || m_equipWait.isActive()) return;
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("EquipItem");
    m_nHeroSeq = hero->nSequenceID;
    // Reset before the request goes out, so that a value left by an earlier one doesn't carry
    // over.
    GameDataMgr::getInstance()->m_bEquipReply = false;
    m_equipWait.start("equipitem", http->CSEquipItem(hero->nSequenceID, m_nPendingSlot, item->nSequenceID));
    // From here equipUpdate runs every frame until it unschedules itself.
    schedule(schedule_selector(UIEquipManager::equipUpdate));
}

void UIEquipManager::equipUpdate(float) {
    const net::WaitEnd end = m_equipWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    // When this returns true the method stays scheduled and the wait isn't reset, so polling goes
    // on in the next frame.
    if (equipkit::askAgain(m_equipWait, end)) return;
    unschedule(schedule_selector(UIEquipManager::equipUpdate));
    m_equipWait.reset();
    // The slot is copied and the member cleared before the result is checked, so a refused request
    // leaves no pending slot behind either.
    const int slot = m_nPendingSlot;
    m_nPendingSlot = 0;
    // A refusal or a drop leaves everything as it was.
    if (!net::accepted(end) || slot < 1 || slot > 3) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (getHero()) gd->m_nArgEquipHero = m_nHeroSeq;
    // Rebuilt before the reselection below, because the new holder's highlight starts hidden and
    // clickEquipSlot has to find it to light it.
    buildSlot(slot - 1);
    // Set again just for the next call, since clickEquipSlot takes the slot from here when its
    // sender is null. For slot 2 this lights holder 21 and refreshes the detail and the enchant or
    // promote button.
    m_nPendingSlot = slot;
    clickEquipSlot(nullptr);
    m_nPendingSlot = 0;
    // Drop, then refill: the item list, its buttons and the count are taken anew from the
    // inventory as it stands after the reply.
    initTableView();
    contentsActive();
    changeItemEffect(slot - 1);
}

// Takes the slot index 0..2. The point is slotAt moved by 27.5 right and up, so index 1 gives
// (284.5, 629.5); if slotAt changes, these numbers have to follow.
void UIEquipManager::changeItemEffect(int index) {
    heroui::playOnce(m_pPanel, Point(284.5f, 670.f - 68.f * static_cast<float>(index) + 27.5f), 2.4f, 3,
                     "Images/fx/ui_fx/cardfx_skillchange.plist", "skillChange_", 32, 0.0825f, 0.f,
                     Point(0.5f, 0.5f));
}
