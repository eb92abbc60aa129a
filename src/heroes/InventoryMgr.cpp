/*
 * Builds a scrolling grid of hero cards from the inventory and feeds it to a table view in
 * batches. A create or reload call sets up a layer with a table, and a shared cursor into the
 * inventory then turns heroes that pass the current condition into prepared rows, more of them
 * whenever the list is scrolled to its end. The table callbacks hand out those rows, and the card
 * list beside them serves look-ups by sequence id. Rows are retained by hand, so the teardown has
 * to run before another grid is created.
 */
#include "heroes/InventoryMgr.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {
constexpr int kEmptyText = 5190;
constexpr int kScrollBack = 170;  // the offset each row added at the end moves the list back
}  // namespace

InventoryMgr* InventoryMgr::getInstance() {
    static InventoryMgr* grid = nullptr;
    // The reset lets go of the rows the instance holds, then of the instance.
    return engine::lifetime::single(
        grid,
        [] {
            auto* g = new InventoryMgr();
            g->init();
            return g;
        },
        [](InventoryMgr* gone) {
            for (Layer* row : gone->m_vecRows) row->release();
            gone->m_vecRows.clear();
            gone->release();
        });
}

// Looks the table up by tag on each call instead of keeping a pointer, so the answer turns null
// once the table has left the layer.
TableView* InventoryMgr::getTableView() const {
    return m_pInventoryLayer ? dynamic_cast<TableView*>(m_pInventoryLayer->getChildByTag(kTableTag))
                             : nullptr;
}

Layer* InventoryMgr::createInventory(const Size& size, bool keep, bool toggleMode, SEL_MenuHandler selector,
                                     Ref* target, int gapX, int gapY, int kind, int selectLimit,
                                     int toggleKind) {
    m_nNextIndex = 0;
    m_nCardCount = 0;
    m_vecCards.clear();
    m_bKeep = keep;
    m_bToggleMode = toggleMode;
    m_pSelector = selector;
    m_pTarget = target;
    m_nGapX = gapX;
    m_nGapY = gapY;
    m_nSelectLimit = selectLimit;
    m_nToggleKind = toggleKind;
    m_sizeGrid = size;
    // The division is cut down to whole cards: a 580 wide grid with 110 per card and gap gives 5.
    // A grid narrower than one card gives 0, and then makeCellData makes no rows.
    m_nCardsPerRow = static_cast<int>(size.width / (static_cast<float>(gapX) + kCardWidth));
    m_sizeCell = Size(size.width, static_cast<float>(gapY) + kCardHeight);
    m_nKind = kind;
    buildGrid();
    return m_pInventoryLayer;
}

// The first batch has to be in m_vecRows before reloadData, because numberOfCellsInTableView
// reports that vector's size.
void InventoryMgr::buildGrid() {
    m_pInventoryLayer = Layer::create();
    m_pInventoryLayer->setContentSize(m_sizeGrid);
    createTableView(m_pInventoryLayer, m_sizeGrid);
    addDataList(kRowsPerBatch);
    if (TableView* table = getTableView()) table->reloadData();
    showEmptyImage();
}

void InventoryMgr::createTableView(Layer* layer, const Size& size) {
    TableView* table = TableView::create(this, size);
    if (!table) return;
    table->setDelegate(this);
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setPosition(Point(0, 0));
    layer->addChild(table, 1, kTableTag);
    table->updateContentSize();
}

// Makes up to `count` rows and returns how many were made; fewer than asked means the cursor has
// reached the end of the inventory.
int InventoryMgr::addDataList(int count) {
    // The party is looked up once a batch: each look-up walks the whole inventory.
    GameDataMgr* gd = GameDataMgr::getInstance();
    int party[5];
    for (int slot = 0; slot < 5; ++slot) {
        const int seq = gd->getPartyMemberID(gd->getCurrentPartyTeam(), slot);
        // A member id without a hero in the inventory becomes -1, so its slot is not matched by an
        // id that no longer stands for a hero.
        party[slot] = gd->getCreatureDataInventorybySequenceID(seq) ? seq : -1;
    }
    int added = 0;
    while (added < count && makeCellData(party)) ++added;
    return added;
}

// Builds one row starting at m_nNextIndex and moves that cursor on, so successive calls continue
// through the inventory without repeating a hero. False means no hero was left at the cursor.
bool InventoryMgr::makeCellData(const int (&party)[5]) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const bool lesson = gd->m_nTutorialStep == 3;

    Layer* row = nullptr;
    int column = 0;
    int limit = m_nCardsPerRow;
    for (int i = 0; i < limit; ++i) {
        stInvenCharacterInfo* hero = gd->getCreatureDataInventory(m_nNextIndex);
        if (!hero) break;
        if (i == 0) {
            row = Layer::create();
            row->setContentSize(m_sizeCell);
        }
        ++m_nNextIndex;
        if (!checkLimitCondition(hero)) {
            // A rejected hero uses up an index but no column, so the loop gets one more turn to
            // fill the row. With 5 per row and the first and third heroes rejected, limit grows to
            // 7, and the heroes at i = 1, 3, 4, 5 and 6 land in columns 0 to 4.
            ++limit;
            continue;
        }
        ++m_nCardCount;
        // During tutorial step 3 the other heroes get neither target nor selector, so tapping them
        // calls no handler.
        const bool clickable = !lesson || hero->nTableID == kTutorialTableID;
        SpriteHeroCard* card = SpriteHeroCard::createHerocard(
            hero, m_bToggleMode, clickable ? m_pTarget.get() : nullptr, clickable ? m_pSelector : nullptr);
        // The column is taken before the null check, so a card that could not be made leaves its
        // place blank instead of shifting the next ones.
        const int col = column++;
        if (!card) continue;
        if (!lesson) {
            card->m_nSelectLimit = m_nSelectLimit;
            card->m_eToggleKind = static_cast<eHEROCARD_TOGGLESTATE>(m_nToggleKind);
        }
        m_vecCards.push_back(card);
        card->setPosition(Point((static_cast<float>(m_nGapX) + kCardWidth) * static_cast<float>(col), 0));
        row->addChild(card, 0, kCardTagBase + i);

        for (int slot = 0; slot < 5; ++slot)
            if (party[slot] == hero->nSequenceID) {
                card->setOnParty(true, slot);
                card->setLeaderMark(slot == 0);
                break;
            }
        for (int slot = 0; slot < 15; ++slot)
            if (gd->getExt3Member(slot) != 0 && gd->getExt3Member(slot) == hero->nSequenceID) {
                card->setOnUse(true);
                break;
            }
        if (gd->check_NewCreatureInventory(hero->nSequenceID)) card->addNewImage(true);
        if (gd->isMasterCreature(hero->nTableID)) card->addMasterImage(true);
    }
    if (!row) return false;
    // The row must outlive the table cells it is shown in; initInventory or the instance's reset
    // gives this reference back.
    row->retain();
    m_vecRows.push_back(row);
    return true;
}

// Each b...Use flag switches one test on, and a hero must pass all that are on. Enchant and level
// are minimums (nLevel 10 accepts 10 and rejects 9), while grade and table id must be equal.
// Without a condition every hero passes.
bool InventoryMgr::checkLimitCondition(const stInvenCharacterInfo* hero) const {
    if (!hero) return false;
    const InventoryCondition* c = m_pCondition;
    if (!c) return true;
    if (c->bPartyUse && hero->bParty != c->bParty) return false;
    if (c->bEnchantUse && hero->nEnchant < c->nEnchant) return false;
    if (c->bLevelUse && hero->nLevel < c->nLevel) return false;
    if (c->bGradeUse && hero->nGrade != c->nGrade) return false;
    if (c->bExcludeUse && hero->nSequenceID == c->nExcludeSequence) return false;
    if (c->bTableUse && hero->nTableID != c->nTableID) return false;
    if (c->bInUseUse && hero->bUse != c->bInUse) return false;
    return true;
}

// True when no hero meets the condition, even if the inventory itself has heroes. It scans from
// index 0, independent of how far the batches have come.
bool InventoryMgr::checkEmptyInventory() const {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < gd->getCreatureDataInventorySize(); ++i)
        if (checkLimitCondition(gd->getCreatureDataInventory(i))) return false;
    return true;
}

void InventoryMgr::showEmptyImage() {
    if (!m_pInventoryLayer || !checkEmptyInventory() || m_nKind != kInvenUnlockSlot) return;
    LabelTTF* label = LabelTTF::create(Common::GetStr(kEmptyText), Common::GetStr(1000), 32, Size(580, 70),
                                       kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    label->setAnchorPoint(Point(0.5f, 1.f));
    label->setPosition(Point(280, 160));
    m_pInventoryLayer->addChild(label);
}

void InventoryMgr::initInventorCondition() { setInventorCondition(nullptr); }

// Takes ownership: the earlier condition is deleted, so pass one made with new, or null to show
// all heroes. Passing the pointer already held must do nothing, or the condition in use would be
// deleted. Rows already built stay as they are until a reload.
void InventoryMgr::setInventorCondition(InventoryCondition* condition) {
    if (condition == m_pCondition) return;
    delete m_pCondition;
    m_pCondition = condition;
}

// Finds cards in the batches loaded so far; a hero further down the list or rejected by the
// condition gives null.
SpriteHeroCard* InventoryMgr::getSpriteHeroCardWithSequenceID(int seq) const {
    for (SpriteHeroCard* card : m_vecCards) {
        const stInvenCharacterInfo* hero = card->getCharacterInfo();
        if (hero && hero->nSequenceID == seq) return card;
    }
    return nullptr;
}

// The card pointers go first, since removing the rows' children can free the cards. The table then
// leaves before the rows are detached from its cells, and the retains are given back last.
void InventoryMgr::initInventory(bool keepCondition) {
    if (m_pInventoryLayer) {
        m_vecCards.clear();
        if (TableView* table = getTableView()) {
            table->removeFromParentAndCleanup(true);
            for (Layer* row : m_vecRows) {
                row->removeAllChildrenWithCleanup(true);
                row->removeFromParentAndCleanup(true);
            }
        }
        if (m_pInventoryLayer->getParent()) m_pInventoryLayer->removeFromParentAndCleanup(true);
        m_pInventoryLayer = nullptr;
    }
    // Rows outlive a table view that already went with its screen; they are released either way.
    for (Layer* row : m_vecRows) row->release();
    m_vecRows.clear();
    m_vecCards.clear();
    m_bKeep = false;
    m_nNextIndex = 0;
    m_nCardCount = 0;
    if (!keepCondition) initInventorCondition();
}

void InventoryMgr::reloadInventory() {
    LoadingMgr::getInstance()->ShowLoading(0.f, nullptr);
    if (m_pInventoryLayer && m_pInventoryLayer->getParent()) {
        Node* parent = m_pInventoryLayer->getParent();
        // Keeps the parent alive while the old layer is taken off it and until the new one is
        // added.
        parent->retain();
        const int gapX = m_nGapX;
        const Size grid = m_sizeGrid;
        const Size cell = m_sizeCell;
        const bool keep = m_bKeep;
        const bool toggle = m_bToggleMode;
        const int perRow = m_nCardsPerRow;
        SEL_MenuHandler selector = m_pSelector;
        WeakRef<> target = m_pTarget;
        const Point position = m_pInventoryLayer->getPosition();
        // Passing true keeps the condition, so the rebuilt grid filters as before. m_bKeep is
        // cleared by this call and is therefore restored from its copy below, before buildGrid.
        // The cursor goes back to 0, so the new list holds the first batch again.
        initInventory(true);
        m_nGapX = gapX;
        m_sizeGrid = grid;
        m_sizeCell = cell;
        m_bKeep = keep;
        m_bToggleMode = toggle;
        m_nCardsPerRow = perRow;
        m_pSelector = selector;
        m_pTarget = target;
        buildGrid();
        m_pInventoryLayer->setPosition(position);
        parent->addChild(m_pInventoryLayer, 2);
        parent->release();
    }
    LoadingMgr::getInstance()->HideLoading();
}

void InventoryMgr::scrollViewDidScroll(ScrollView* view) {
    auto* table = dynamic_cast<TableView*>(view);
    // The reload and offset change below can report a scroll themselves; m_bBusy stops those calls
    // from loading another batch.
    if (m_bBusy || !table || table != getTableView()) return;
    const Point offset = table->getContentOffset();
    const Point end = table->maxContainerOffset();
    if (offset.x != end.x || offset.y != end.y) return;
    m_bBusy = true;
    const int added = addDataList(kRowsPerBatch);
    // One reload for the batch; the list moves back by the same amount as one reload per row would.
    if (added > 0) {
        // Read before reloadData, which can move the list. With 3 rows added the list is then set
        // 510 lower than this offset.
        const Point at = table->getContentOffset();
        table->reloadData();
        table->setContentOffset(Point(at.x, at.y - static_cast<float>(kScrollBack * added)), false);
    }
    m_bBusy = false;
}

void InventoryMgr::scrollViewDidZoom(ScrollView*) {}

void InventoryMgr::tableCellTouched(TableView*, TableViewCell*) {}

Size InventoryMgr::cellSizeForTable(TableView*) { return m_sizeCell; }

// Hands out a row prepared by makeCellData rather than building one per cell; an index past the
// loaded rows passes a null row on.
TableViewCell* InventoryMgr::tableCellAtIndex(TableView* table, unsigned idx) {
    Layer* row = idx < m_vecRows.size() ? m_vecRows[idx] : nullptr;
    if (row) row->setTag(kCellRowTag);
    return CommonUI::cellWithRow(table, row);
}

// Counts loaded rows, not all heroes, so the list grows with each batch and its end is where the
// next one is fetched.
unsigned InventoryMgr::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecRows.size());
}
