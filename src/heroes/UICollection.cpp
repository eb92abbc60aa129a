/*
 * Shows the collection book and feeds its scrolling list. setUIContents builds the background,
 * tabs and counter and ends in selectTab, which sets the counter, drops the old list and has
 * active_TableView build a new one. Rows come from makeCellData, which keeps its place in m_nGroup
 * and m_nPosition between calls, so rows can only be made in order from the top.
 * scrollViewDidScroll asks for more rows when the list reaches its end. Plain pointers to nodes
 * under the background are cleared whenever those nodes are removed.
 */
#include "heroes/UICollection.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameRecords.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/EquipKit.h"
#include "heroes/HeroUiKit.h"
#include "lobby/LobbyLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteCollectCard.h"

using namespace engine;

namespace {

// In each pair the first picture is the unselected tab and the second the selected one, matching
// toggle indexes 0 and 1.
constexpr const char* kTabImages[3][2] = {
    {"Images/lobby_ui/collection/collac_tab01_02.png", "Images/lobby_ui/collection/collac_tab01_01.png"},
    {"Images/lobby_ui/collection/collac_tab02_02.png", "Images/lobby_ui/collection/collac_tab02_01.png"},
    {"Images/lobby_ui/collection/collac_tab03_02.png", "Images/lobby_ui/collection/collac_tab03_01.png"},
};
constexpr float kTabX[3] = {0.f, 216.f, 438.f};
// The middle tab has the lower order, so its neighbours are drawn over it where they overlap.
constexpr int kTabZ[3] = {2, 1, 2};

}  // namespace

const int UICollection::nKelvorHeroTitle[1] = {5320};
// The index is the group number and the value a string id for the title row, so the order here is
// the display order: group 2 shows string 5006. The array lengths must agree with lastGroup.
const int UICollection::nHeroTitle[9] = {5000, 5001, 5006, 5003, 5004, 5007, 5008, 5009, 5002};
const int UICollection::nCreatureTitle[12] = {5308, 5309, 5310, 5311, 5312, 5313,
                                              5314, 5315, 5316, 5317, 5318, 5319};

UICollection* UICollection::m_sInstance = nullptr;

UICollection* UICollection::getInstance() {
    return engine::lifetime::singleRef(m_sInstance, []() -> UICollection* {
        auto* book = new UICollection();
        if (!book->init()) {
            book->release();
            return nullptr;
        }
        return book;  // kept until a reset
    });
}

// The list layer is a child of the background, so initTableView has to run before the background
// is removed; otherwise m_pListLayer would still point at a node that went with it. The counter
// and tab pointers are cleared for the same reason.
Node* UICollection::setUIContents(const Point& position) {
    // One background at a time: the previous opening's goes first.
    initTableView();
    CustomPopup::closeAllOf(this);  // the earlier visit's confirms and boxes
    if (m_pBackground) m_pBackground->removeFromParentAndCleanup(true);
    m_pBackground = nullptr;
    m_pCounter = nullptr;
    for (MenuItemToggle*& tab : m_pTab) tab = nullptr;

    m_pBackground = Sprite::create("Images/lobby_ui/collection/collac_bg.png");
    // Without the picture m_pBackground stays null, and active_TableView then builds no list.
    if (!m_pBackground) return this;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(position);
    addChild(m_pBackground);
    const Size bg = m_pBackground->getContentSize();
    if (LabelTTF* title = CommonUI::makeLabel(Common::GetStr(179), 50.f, Size(400.f, 80.f),
                                              kTextAlignmentCenter, Color3B(84, 25, 3))) {
        title->setPosition(Point(bg.width / 2.f, bg.height - 56.f));
        m_pBackground->addChild(title);
    }
    for (const char* picture :
         {"Images/lobby_ui/common/common_btn_close_01.png", "Images/lobby_ui/common/closebtn.png"})
        equipkit::imageButton(m_pBackground, picture, picture, Point(605.f, 762.f), Point(0.f, 0.f), 2, this,
                              menu_selector(UICollection::clickCloseBtn));

    Menu* tabs = Menu::create();
    tabs->setPosition(Point(20.f, 670.f));
    m_pBackground->addChild(tabs, 2);
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* off =
            MenuItemImage::create(Common::GetPath(kTabImages[i][0]), Common::GetPath(kTabImages[i][0]));
        MenuItemImage* on =
            MenuItemImage::create(Common::GetPath(kTabImages[i][1]), Common::GetPath(kTabImages[i][1]));
        // A tab whose pictures fail to load is left out and its m_pTab entry stays null, which is
        // why selectTab checks each pointer.
        if (!off || !on) continue;
        off->setAnchorPoint(Point(0.f, 0.f));
        on->setAnchorPoint(Point(0.f, 0.f));
        MenuItemToggle* tab =
            MenuItemToggle::createWithTarget(this, menu_selector(UICollection::callbackSelectTab), off, on);
        // The tag is the book number, 1 to 3, which callbackSelectTab reads back from the tapped
        // item.
        tab->setTag(i + 1);
        tab->setAnchorPoint(Point(0.f, 0.f));
        tab->setPosition(Point(kTabX[i], 0.f));
        tabs->addChild(tab, kTabZ[i]);
        m_pTab[i] = tab;
        if (i == 0)
            if (Sprite* badge = Sprite::create("Images/lobby_ui/mailbox/letter_icon_new02.png")) {
                badge->setPosition(Point(205.f, 60.f));
                tab->addChild(badge, 10);
            }
    }
    m_pCounter = CommonUI::makeLabel("00/00", 26.f, Size(130.f, 36.f), kTextAlignmentCenter, Color3B::WHITE);
    if (m_pCounter) {
        m_pCounter->setAnchorPoint(Point(0.5f, 0.f));
        m_pCounter->setPosition(Point(bg.width / 2.f, 20.f));
        m_pBackground->addChild(m_pCounter, 2);
    }
    selectTab(UI_COLLECTION_TYPE_KELVOR);
    return this;
}

MenuItemToggle* UICollection::getTabToggle(int book) const {
    return book >= 1 && book <= 3 ? m_pTab[book - 1] : nullptr;
}

// The list is rebuilt on every call, even for the book already shown, so it starts again at the
// first title row.
void UICollection::selectTab(int book) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    int obtained = 0, total = 0;
    bool known = true;
    switch (book) {
        case UI_COLLECTION_TYPE_KELVOR:
            obtained = gd->m_nCollectKelvorCount;
            total = gd->getMaxKelvorHeroCount();
            break;
        case UI_COLLECTION_TYPE_HERO:
            obtained = gd->m_nCollectHeroCount;
            total = gd->getMaxHeroCount();
            break;
        case UI_COLLECTION_TYPE_MONSTER:
            obtained = gd->m_nCollectMonsterCount;
            total = gd->getMaxMonseterCount();
            break;
        default:
            known = false;
            break;
    }
    if (known) {
        m_nCurrentBook = book;
        if (m_pCounter) m_pCounter->setString(formatText("%d/%d", obtained, total));
    }
    // The state of all three toggles is set here and not left to the tap, so the tab of the shown
    // book stays lit when it is tapped again.
    for (int i = 0; i < 3; ++i)
        if (m_pTab[i]) m_pTab[i]->setSelectedIndex(i + 1 == book ? 1 : 0);
    initTableView();
    active_TableView();
}

void UICollection::callbackSelectTab(Ref* sender) { selectTab(heroui::senderTag(sender, 0)); }

void UICollection::clickCloseBtn(Ref*) {
    if (LobbyLayer* lobby = heroui::runningLobby()) lobby->changeContentLayerWithMenuIndex(1, -1);
}

// ---- The list ----

TableView* UICollection::getTableView() const {
    return m_pListLayer ? dynamic_cast<TableView*>(m_pListLayer->getChildByTag(kTableTag)) : nullptr;
}

// Expects initTableView to have run first, so that a fresh list layer is made and the old table is
// gone. The rows are made after the table exists, and reloadData at the end makes the table read
// the new row count.
void UICollection::active_TableView() {
    if (!m_pBackground) return;
    if (!m_pListLayer) {
        m_pListLayer = Layer::create();
        m_vecRows.clear();
        m_pBackground->addChild(m_pListLayer, 10, kListTag);
    }
    m_nGroup = -1;
    m_nPosition = -1;
    m_bBusy = false;
    m_pListLayer->setPosition(Point(26.f, 55.f));
    createTableView();
    // A short book runs out before twelve rows; the remaining calls then get null from
    // makeCellData and add nothing.
    for (int i = 0; i < kFirstRows; ++i) addDataList();
    if (TableView* table = getTableView()) table->reloadData();
}

void UICollection::createTableView() {
    heroui::addListTable(m_pListLayer, this, this, Size(640.f, 610.f), kTableTag);
}

// This is the highest valid index of the book's title array, not a count: nine hero titles give 8.
int UICollection::lastGroup() const {
    switch (m_nCurrentBook) {
        case UI_COLLECTION_TYPE_KELVOR:
            return 0;
        case UI_COLLECTION_TYPE_HERO:
            return 8;
        default:
            return 11;
    }
}

int UICollection::groupTitle(int group) const {
    // The range check guards the array reads below; a group outside the book gives 0.
    if (group < 0 || group > lastGroup()) return 0;
    switch (m_nCurrentBook) {
        case UI_COLLECTION_TYPE_KELVOR:
            return nKelvorHeroTitle[group];
        case UI_COLLECTION_TYPE_HERO:
            return nHeroTitle[group];
        default:
            return nCreatureTitle[group];
    }
}

// Here n is the number of entries of the group already used, so makeCellData asks only after it
// has moved m_nPosition on.
bool UICollection::groupFull(int group, int n) const {
    GameDataMgr* gd = GameDataMgr::getInstance();
    switch (m_nCurrentBook) {
        case UI_COLLECTION_TYPE_KELVOR:
            return gd->bMaxSizeCollectionKelvorHero(group, n);
        case UI_COLLECTION_TYPE_HERO:
            return gd->bMaxSizeCollectionHero(group, n);
        default:
            return gd->bMaxSizeCollectionCreature(group, n);
    }
}

bool UICollection::addDataList() {
    Node* row = makeCellData();
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

// Makes the next row and moves the place on. With m_nPosition at -1 the row is a title and the
// group goes up by one; otherwise it holds up to six cards. A group of 8 entries gives a title, a
// row of 6 and a row of 2, after which m_nPosition is -1 again. After the last group one more
// title call returns an empty row and leaves m_nGroup past lastGroup, so the next call returns
// null.
Node* UICollection::makeCellData() {
    if (m_nGroup > lastGroup()) return nullptr;
    if (m_nPosition == -1) {
        m_nGroup += 1;
        m_nPosition = 0;
        return createTitleImage(m_nGroup);
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    Node* row = nullptr;
    for (int k = 0; k < kCardsPerRow; ++k) {
        const CollectionInfo* entry =
            gd->getCollectionInfo(m_nGroup, m_nPosition, static_cast<UI_COLLECTION_TYPE>(m_nCurrentBook));
        if (!entry || entry->nTableID == 0) continue;
        if (!row) {
            row = Layer::create();
            row->setContentSize(m_cellSize);
        }
        if (Node* card = createCollectCardImage(entry->nTableID, entry->bObtain != 0, entry->bMaster != 0, k))
            row->addChild(card);
        m_nPosition += 1;
        // Ending the row here keeps two groups from sharing one, and -1 makes the next call start
        // the following group.
        if (groupFull(m_nGroup, m_nPosition)) {
            m_nPosition = -1;
            break;
        }
    }
    return row;
}

Node* UICollection::createTitleImage(int group) {
    Layer* row = Layer::create();
    row->setContentSize(m_cellSize);
    // Past the last group the row stays empty: the list ends with it.
    if (group > lastGroup()) return row;
    if (Sprite* image = Sprite::create("Images/lobby_ui/collection/collac_titleImage.png")) {
        image->setAnchorPoint(Point(0.f, 0.f));
        row->addChild(image);
        LabelTTF* label =
            LabelTTF::create(Common::GetStr(groupTitle(group)), Common::GetStr(1000), 28.f, Size(230.f, 38.f),
                             kTextAlignmentLeft, kVerticalTextAlignmentBottom);
        if (label) {
            label->setColor(Color3B(228, 223, 213));
            CommonUI::addStroke(label, 2.f, Color3B::BLACK);
            label->setAnchorPoint(Point(0.f, 0.f));
            label->setPosition(Point(70.f, 12.f));
            image->addChild(label);
        }
    }
    return row;
}

// Cards stand 104 apart from x 8, so slot 0 is at 8 and slot 5 at 528. The anchor is the bottom
// left corner, so the 0.9 scale does not shift that corner.
Node* UICollection::createCollectCardImage(int tableId, bool obtained, bool mastered, int slot) {
    SpriteCollectCard* card = SpriteCollectCard::createCollectHerocard(tableId, obtained, mastered);
    if (!card) return nullptr;
    card->setAnchorPoint(Point(0.f, 0.f));
    card->setPosition(Point(8.f + 104.f * static_cast<float>(slot), 0.f));
    card->setScale(0.9f);
    return card;
}

// Puts the row maker back to the start and takes the list down; without a list only the reset
// happens. Rows are held by m_vecRows as well as by their cells, so removing the table alone would
// not free them: they are emptied, detached and then dropped from the vector.
void UICollection::initTableView() {
    m_nGroup = -1;
    m_nPosition = -1;
    m_bBusy = false;
    if (!m_pListLayer) return;
    if (Node* table = m_pListLayer->getChildByTag(kTableTag)) {
        table->removeFromParentAndCleanup(true);
        for (size_t i = 0; i < m_vecRows.size(); ++i) {
            Node* row = m_vecRows.at(i);
            row->removeAllChildrenWithCleanup(true);
            row->removeFromParentAndCleanup(true);
        }
        m_vecRows.clear();
    }
    m_pListLayer->removeFromParentAndCleanup(true);
    // The pointer must be null afterwards, since active_TableView makes a new layer only then.
    m_pListLayer = nullptr;
}

void UICollection::scrollViewDidScroll(ScrollView* view) {
    TableView* table = getTableView();
    if (m_bBusy || !table || view != table) return;
    const Point offset = table->getContentOffset();
    const Point end = table->maxContainerOffset();
    if (offset.x != end.x || offset.y != end.y) return;
    // The loop below reloads and moves the table itself; the flag keeps scroll callbacks from that
    // from starting another batch.
    m_bBusy = true;
    int n = 0;
    for (int i = 0; i < kRowsPerScroll; ++i) {
        if (!addDataList()) break;
        n += 1;
        const Point top = table->maxContainerOffset();
        table->reloadData();
        // Each new row makes the content 142 taller at the bottom. Lowering the offset by the rows
        // added so far keeps the same rows in view: after the third one it is 426 below the end.
        // This needs kRowHeight to equal the height in m_cellSize.
        table->setContentOffset(Point(top.x, top.y - static_cast<float>(n) * kRowHeight), false);
    }
    m_bBusy = false;
}

void UICollection::scrollViewDidZoom(ScrollView*) {}
void UICollection::tableCellTouched(TableView*, TableViewCell*) {}
Size UICollection::cellSizeForTable(TableView*) { return m_cellSize; }

TableViewCell* UICollection::tableCellAtIndex(TableView* table, unsigned idx) {
    return CommonUI::cellWithRow(table, getRow(idx));
}

// Only rows already made are counted, so the table must be reloaded after addDataList to show a
// new one.
unsigned UICollection::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecRows.size());
}
