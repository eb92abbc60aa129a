/*
 * Keeps one page of item rows in m_vecRows and lets the table draw from it, so cell indexes count
 * within the page and the table is reloaded after each refill. Marks are stored as sequence ids
 * apart from the rows, which lets them outlive any rebuild; createItemCell looks them up again.
 * Each rebuild goes through initTableView and then contentActive, in that order, because filling
 * appends rows. A sale is sent by callbackOK and settled by update, which polls the reply once a
 * frame while m_bWaiting is set.
 */
#include "heroes/UI_ItemSell.h"

#include <algorithm>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "heroes/HeroSortImages.h"
#include "heroes/HeroUiKit.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// The lobby tab the close button leads to.
constexpr int kTabEquipment = 26;
const Color3B kMarkedTint(166, 166, 166);

// Places the item's lower left corner at the given point. A null item gives a null menu, so a
// button whose picture failed to load is left out by the caller's if.
Menu* cornerMenu(MenuItem* item, const Point& at) {
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0.f, 0.f));
    Menu* menu = Menu::createWithItem(item);
    menu->setAnchorPoint(Point(0.f, 0.f));
    menu->setPosition(at);
    return menu;
}

// The type indexes the path table unchecked: callers must keep it within 0 to 2. Two sprites are
// made from one picture because the normal and pressed states each need a node of their own.
MenuItemSprite* sortButton(int type, Ref* target, SEL_MenuHandler selector) {
    const std::string path = Common::GetPath(szSortBtnPath[type]);
    Sprite* normal = Sprite::create(path);
    Sprite* pressed = Sprite::create(path);
    if (!normal || !pressed) return nullptr;
    return MenuItemSprite::create(normal, pressed, target, selector);
}

}  // namespace

Node* UI_ItemSell::setUIContents(const Point& point) {
    // The screen is built by its constructor and reused for later openings, so the base layer is
    // initialised on the first successful call and then left alone.
    if (!m_bInitialised) m_bInitialised = Layer::init();
    // One opening at a time: the previous one's background and list go first.
    initTableView();
    if (m_pBackground) m_pBackground->removeFromParentAndCleanup(true);
    if (m_pSortPopup) m_pSortPopup->removeFromParentAndCleanup(true);
    // The toggle, sort button and total label were children of the old background and went with
    // it, so their pointers are cleared before anything can use them.
    m_pBackground = nullptr;
    m_pSortPopup = nullptr;
    m_pUpDown = nullptr;
    m_pSortBtn = nullptr;
    m_pTotalLabel = nullptr;
    // A sale still pending from the previous opening is no longer followed; its outcome must not
    // clear the marks made in this one.
    m_saleWait.reset();
    m_bWaiting = false;
    m_bPaging = false;

    m_pBackground = Sprite::create("Images/lobby_ui/equip/select_sell/scard_bg_sale01.png");
    if (!m_pBackground) return this;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);
    m_vecMarked.clear();
    m_nTotal = 0;
    // Drives update, where the sale's reply is polled.
    scheduleUpdate();
    addChild(m_pBackground);

    const Size bg = m_pBackground->getContentSize();
    if (LabelTTF* title = CommonUI::makeLabel(Common::GetStr(133), 50.f, Size(400.f, 80.f),
                                              kTextAlignmentCenter, Color3B(84, 25, 3))) {
        title->setPosition(Point(bg.width / 2.f, bg.height - 56.f));
        m_pBackground->addChild(title);
    }
    heroui::closeButtons(m_pBackground, this, menu_selector(UI_ItemSell::clickCloseBtn));

    // Direction 0 has to agree with the descending sort requested below and with the toggle, whose
    // first item is the descending picture.
    m_nDirection = 0;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->sortItemInvenData(eTAG_ITEM_TYPE_ATT, false);

    MenuItemImage* down =
        MenuItemImage::create(Common::GetPath("Images/lobby_ui/equip/select_sell/item_btn_descend_01.png"),
                              Common::GetPath("Images/lobby_ui/equip/select_sell/item_btn_descend_01.png"));
    MenuItemImage* up =
        MenuItemImage::create(Common::GetPath("Images/lobby_ui/equip/select_sell/item_btn_ascend_01.png"),
                              Common::GetPath("Images/lobby_ui/equip/select_sell/item_btn_ascend_01.png"));
    if (down && up) {
        down->setAnchorPoint(Point(0.f, 0.f));
        up->setAnchorPoint(Point(0.f, 0.f));
        m_pUpDown =
            MenuItemToggle::createWithTarget(this, menu_selector(UI_ItemSell::callbackBtnUpDown), down, up);
        if (Menu* menu = cornerMenu(m_pUpDown, Point(60.f, 670.f))) m_pBackground->addChild(menu, 2);
    }
    // The stored type picks a picture from the path table, so it is forced into range: 7 becomes 2
    // and -1 becomes 0.
    const int type = std::clamp(gd->m_nItemSortType, 0, 2);
    m_pSortBtn = sortButton(type, this, menu_selector(UI_ItemSell::callbackBtnSort));
    if (Menu* menu = cornerMenu(m_pSortBtn, Point(200.f, 670.f))) m_pBackground->addChild(menu, 2);

    MenuItemImage* sell = MenuItemImage::create("Images/lobby_ui/equip/select_sell/item_btn_sale1_01.png",
                                                "Images/lobby_ui/equip/select_sell/item_btn_sale1_02.png",
                                                this, menu_selector(UI_ItemSell::callbackOK));
    if (Menu* menu = cornerMenu(sell, Point(400.f, 25.f))) {
        if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(105), 38.f, Size(400.f, 48.f),
                                                  kTextAlignmentCenter, Color3B::WHITE)) {
            // The menu exists only if sell does, so sell needs no null check of its own here.
            const Size s = sell->getContentSize();
            label->setPosition(Point(s.width / 2.f, s.height / 2.f + 5.f));
            sell->addChild(label, 5);
        }
        m_pBackground->addChild(menu, 2);
    }
    m_pTotalLabel = LabelAtlas::create("0", "fonts/common_num_01.png", 20, 31, '+');
    if (m_pTotalLabel) {
        // Anchored at the lower left, the total grows to the right as digits are added.
        m_pTotalLabel->setAnchorPoint(Point(0.f, 0.f));
        m_pTotalLabel->setPosition(Point(140.f, 55.f));
        m_pBackground->addChild(m_pTotalLabel, 2);
    }
    // Comes last because it hangs the list on the background and builds rows from the inventory
    // sorted above.
    contentActive();
    return this;
}

// ---- The list ----

TableView* UI_ItemSell::getTableView() const {
    // The table is looked up by tag each time instead of being kept in a field, so no pointer to
    // it can go stale when the list is dropped; null means there is no list now.
    return m_pListLayer ? dynamic_cast<TableView*>(m_pListLayer->getChildByTag(kTableTag)) : nullptr;
}

// Starts the list at its first page. Call initTableView before it: fillPage appends to m_vecRows,
// so old rows left there would show up in front of the new ones.
void UI_ItemSell::contentActive() {
    if (!m_pBackground) return;
    if (!m_pListLayer) {
        m_pListLayer = Layer::create();
        m_vecRows.clear();
        m_pBackground->addChild(m_pListLayer, 10);
    }
    m_pListLayer->setPosition(Point(34.f, 140.f));
    TableView* table = heroui::addListTable(m_pListLayer, this, this, Size(631.f, 500.f), kTableTag);
    if (!table) return;
    m_nPage = 0;
    m_nItemCount = GameDataMgr::getInstance()->getItemInvenSize();
    // The rows must exist before the reload, since the table asks for its cell count and contents
    // from m_vecRows.
    fillPage();
    table->reloadData();
}

// Adds rows until the page is full or an index yields none, which is how a short last page ends.
// With 120 items, page 2 covers indexes 100 to 149 and stops at i = 20.
void UI_ItemSell::fillPage() {
    for (int i = 0; i < kRowsPerPage; ++i) {
        Node* row = makeCellData(i);
        if (!row) break;
        m_vecRows.pushBack(row);
    }
}

Node* UI_ItemSell::makeCellData(int i) { return createItemCell(i); }

Node* UI_ItemSell::createItemCell(int i) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The row number is turned into an inventory index: row 3 of page 2 is 2 * 50 + 3 = 103.
    const stInvenItemInfo* item = gd->getItemInvenData(m_nPage * kRowsPerPage + i);
    const TB_EQUIP* row = item ? equipkit::equipRow(item->nTableID) : nullptr;
    Sprite* slot = row ? Sprite::create("Images/lobby_ui/equip/item_slot.png") : nullptr;
    if (!slot) return nullptr;
    Layer* layer = Layer::create();
    layer->setContentSize(Size(634.f, 127.f));
    slot->setAnchorPoint(Point(0.f, 0.f));
    // The slot picture carries the item's sequence id as its tag and must stay the row's first
    // child: tableCellTouched reads the tag from the front child, and toggleMark finds the slot by
    // it.
    layer->addChild(slot, 0, item->nSequenceID);
    const Size s = slot->getContentSize();
    const Point buttonAt(s.width * 0.85f, s.height / 2.f);
    const int captions[2] = {180, 181};
    const char* pictures[2] = {"Images/lobby_ui/equip/item_btn_select_01.png",
                               "Images/lobby_ui/equip/item_btn_select_02.png"};
    // Both button pictures are built at the same spot and showMarked shows one of them. They are
    // plain sprites, so the tap is handled through the table cell.
    for (int k = 0; k < 2; ++k)
        if (Sprite* b = Sprite::create(pictures[k])) {
            b->setPosition(buttonAt);
            if (LabelTTF* l = CommonUI::makeLabel(Common::GetStr(captions[k]), 25.f, Size(400.f, 35.f),
                                                  kTextAlignmentCenter, Color3B::WHITE)) {
                l->setPosition(Point(b->getContentSize().width / 2.f, b->getContentSize().height / 2.f));
                b->addChild(l, 5);
            }
            slot->addChild(b, 3, k == 0 ? kButtonTag : kButtonOnTag);
        }
    if (Sprite* mark = Sprite::create("Images/lobby_ui/equip/select_sell/item_icon_check.png")) {
        mark->setPosition(Point(98.f, 62.f));
        slot->addChild(mark, 10, kMarkTag);
    }
    equipkit::addItemDetails(slot, *item, row, gd->check_NewItemInventory(item->nSequenceID) != 0);
    // Marks are looked up by sequence id, so an item marked before a sort or page turn gets its
    // marked look back when its row is rebuilt.
    showMarked(slot,
               std::find(m_vecMarked.begin(), m_vecMarked.end(), item->nSequenceID) != m_vecMarked.end());
    return layer;
}

void UI_ItemSell::showMarked(Node* slot, bool marked) {
    auto* picture = dynamic_cast<Sprite*>(slot);
    // A null slot ends here too, which toggleMark relies on when the marked item has no row on the
    // current page.
    if (!picture) return;
    picture->setColor(marked ? kMarkedTint : Color3B::WHITE);
    if (Node* mark = picture->getChildByTag(kMarkTag)) mark->setVisible(marked);
    if (Node* off = picture->getChildByTag(kButtonTag)) off->setVisible(!marked);
    if (Node* on = picture->getChildByTag(kButtonOnTag)) on->setVisible(marked);
}

void UI_ItemSell::initTableView() { heroui::dropList(m_pListLayer, m_vecRows, kTableTag); }

// Shows the inventory in its new order from the first page; the marks and the total are left as
// they are.
void UI_ItemSell::rebuildList() {
    initTableView();
    contentActive();
}

void UI_ItemSell::scrollViewDidScroll(ScrollView* view) {
    TableView* table = getTableView();
    // Reloading and moving the table below can report a scroll again; the flag stops such a call
    // from turning a second page while the first turn is under way.
    if (m_bPaging || !table || view != table) return;
    const Point offset = table->getContentOffset();
    const Point top = table->minContainerOffset();
    const Point end = table->maxContainerOffset();
    // A next page must have at least one item. With 120 items pages 0 and 1 can go on (50 and 100
    // are below 120) and page 2 cannot; with exactly 100, page 1 is the last, so no empty page
    // opens.
    const bool atEnd = offset == end && (m_nPage + 1) * kRowsPerPage < m_nItemCount;
    const bool atStart = offset == top && m_nPage >= 1;
    if (!atEnd && !atStart) return;
    m_bPaging = true;
    TextureCache::getInstance()->removeAllTextures();
    // Rows sit inside table cells, so they are detached before the vector lets go of them;
    // otherwise a cell could keep showing a row of the old page.
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(false);
    m_vecRows.clear();
    m_nPage += atEnd ? 1 : -1;
    fillPage();
    table->reloadData();
    // Going forward lands at the top of the new page, going back at the end of the earlier one, so
    // reading continues where it left off. The 10 points keep the offset from matching the edge
    // just reached, which would turn the page straight back on the next scroll event.
    const Point to = atEnd ? table->minContainerOffset() : table->maxContainerOffset();
    table->setContentOffset(Point(to.x, to.y + 10.f), false);
    m_bPaging = false;
}

void UI_ItemSell::scrollViewDidZoom(ScrollView*) {}

void UI_ItemSell::tableCellTouched(TableView*, TableViewCell* cell) {
    if (!cell) return;
    // The cell index counts within the page, matching m_vecRows rather than the whole inventory.
    Node* row = getRow(cell->getIdx());
    if (!row || row->getChildren().empty()) return;
    toggleMark(row->getChildren().front()->getTag());
}

Size UI_ItemSell::cellSizeForTable(TableView*) { return Size(634.f, 127.f); }

TableViewCell* UI_ItemSell::tableCellAtIndex(TableView* table, unsigned idx) {
    return CommonUI::cellWithRow(table, getRow(idx));
}

unsigned UI_ItemSell::numberOfCellsInTableView(TableView*) { return static_cast<unsigned>(m_vecRows.size()); }

// ---- Marking and selling ----

void UI_ItemSell::toggleMark(int seq) {
    // An id whose item is no longer in the inventory is ignored, as no price could be worked out
    // for it.
    const stInvenItemInfo* item = GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(seq);
    if (!item) return;
    Node* slot = nullptr;
    // Stays null when the item is not on this page; the mark and the total still change.
    for (size_t i = 0; i < m_vecRows.size() && !slot; ++i) slot = m_vecRows.at(i)->getChildByTag(seq);
    const auto at = std::find(m_vecMarked.begin(), m_vecMarked.end(), seq);
    // Unmarking is tested before the limit so that it still works with ten items marked.
    if (at != m_vecMarked.end()) {
        m_vecMarked.erase(at);
        // Subtracts what marking added, so the running total holds as long as the item's sale
        // price does not change in between.
        m_nTotal -= equipkit::salePrice(*item);
        showMarked(slot, false);
    } else if (static_cast<int>(m_vecMarked.size()) < kMaxMarked) {
        m_vecMarked.push_back(seq);
        m_nTotal += equipkit::salePrice(*item);
        showMarked(slot, true);
    } else {
        // An eleventh mark is refused and leaves both the list of marks and the total untouched.
        LobbyLayer* lobby = heroui::runningLobby();
        // The cast gives both arms of the conditional a common type; without a lobby the notice
        // goes on this screen.
        heroui::refusal(lobby ? static_cast<Node*>(lobby) : this, Common::GetStr(5146));
        return;
    }
    showTotal();
}

void UI_ItemSell::showTotal() {
    if (m_pTotalLabel) m_pTotalLabel->setString(std::to_string(m_nTotal));
}

void UI_ItemSell::callbackOK(Ref*) {
    // The request takes a fixed array of ten ids, with zeros after the last mark: three marks give
    // three ids and seven zeros.
    int ids[kMaxMarked] = {};
    for (size_t i = 0; i < m_vecMarked.size() && i < kMaxMarked; ++i) ids[i] = m_vecMarked[i];
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("Sellitem");
    // The shared result flags are lowered before the request goes out, so nothing from an earlier
    // exchange is still standing when its reply arrives.
    http->setIsSuccess(false);
    GameDataMgr::getInstance()->m_bEquipReply = false;
    // Opens the gate in update. The marks are kept until the outcome is known.
    m_bWaiting = true;
    m_saleWait.start("itemsell", http->CSItemSell(ids));
}

void UI_ItemSell::update(float) {
    if (!m_bWaiting) return;
    const net::WaitEnd end = m_saleWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    // When this returns true the wait goes on: m_bWaiting stays set and the next frame polls
    // again.
    if (equipkit::askAgain(m_saleWait, end)) return;
    m_bWaiting = false;
    m_saleWait.reset();
    // A refused or dropped sale keeps the marks and the total; after a reply that could not be
    // read the inventory was asked again, and the list shows what it holds now.
    if (!net::accepted(end) && end != net::WaitEnd::kUnread) return;
    // The old rows go first, and the marks must be empty before contentActive runs, because new
    // rows take their marked look from them. contentActive also rereads the item count, which a
    // sale has changed.
    initTableView();
    m_vecMarked.clear();
    m_nTotal = 0;
    showTotal();
    HttpMgr::getInstance()->setIsSuccess(false);
    GameDataMgr::getInstance()->m_bEquipReply = false;
    contentActive();
}

// ---- Sorting ----

void UI_ItemSell::callbackBtnSort(Ref*) {
    // A popup left open is removed first, so there is at most one at a time.
    if (m_pSortPopup) m_pSortPopup->removeFromParentAndCleanup(true);
    m_pSortPopup = nullptr;
    BlockLayer* dim = BlockLayer::create();
    if (!dim) return;
    addChild(dim, 20);
    m_pSortPopup = dim;
    Sprite* popup = Sprite::create("Images/lobby_ui/hero/warrior_pop02.png");
    if (!popup) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    // Centred after taking 224 off the height: a visible height of 960 puts the middle at 368.
    popup->setPosition(Point(visible.width / 2.f, (visible.height - 224.f) / 2.f));
    dim->addChild(popup);
    const Size s = popup->getContentSize();
    std::vector<MenuItem*> keys;
    for (int i = 0; i < 3; ++i)
        if (MenuItemSprite* key = sortButton(i, this, menu_selector(UI_ItemSell::callbackBtnDetailSort))) {
            // The tag is the sort type that callbackBtnDetailSort reads back. The three keys sit
            // 90 above the centre, on it and 90 below.
            key->setTag(i);
            key->setPosition(Point(s.width / 2.f, s.height / 2.f + 90.f - 90.f * static_cast<float>(i)));
            keys.push_back(key);
        }
    Menu* menu = Menu::createWithArray(keys);
    menu->setPosition(Point(0.f, 0.f));
    popup->addChild(menu);
}

void UI_ItemSell::sortBy(int type) {
    // The data is sorted before the list is rebuilt, since rows are fetched by inventory index.
    // Direction 1 asks for ascending order.
    GameDataMgr::getInstance()->sortItemInvenData(static_cast<eTAG_ITEM_TYPE>(type), m_nDirection == 1);
    rebuildList();
}

void UI_ItemSell::callbackBtnDetailSort(Ref* sender) {
    // A sender that gives no tag yields -1 and is turned away by the range test, which also
    // protects the path table index below.
    const int type = heroui::senderTag(sender, -1);
    if (type < 0 || type > 2) return;
    sortBy(type);
    if (m_pSortBtn) {
        const std::string path = Common::GetPath(szSortBtnPath[type]);
        if (Sprite* normal = Sprite::create(path)) m_pSortBtn->setNormalImage(normal);
        if (Sprite* pressed = Sprite::create(path)) m_pSortBtn->setSelectedImage(pressed);
    }
    // The popup holds the key that was tapped, so it goes last, after the tag has been read and
    // the sort is done.
    if (m_pSortPopup) m_pSortPopup->removeFromParentAndCleanup(true);
    m_pSortPopup = nullptr;
}

void UI_ItemSell::callbackBtnUpDown(Ref*) {
    m_nDirection = m_nDirection == 0 ? 1 : 0;
    // Keeps the current sort key and reverses the order; the stored key is clamped because it may
    // lie outside the three offered here.
    sortBy(std::clamp(GameDataMgr::getInstance()->m_nItemSortType, 0, 2));
}

void UI_ItemSell::clickCloseBtn(Ref*) {
    LobbyLayer* lobby = heroui::runningLobby();
    if (!lobby) return;
    // Done before the tab switch, and skipped along with it when there is no lobby.
    GameDataMgr::getInstance()->initToggleInvenCreature();
    lobby->changeContentLayerWithMenuIndex(kTabEquipment, -1);
}
