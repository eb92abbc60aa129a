/*
 * Shows the won cards through a TableView that holds one page of prebuilt rows at a time. showUI
 * builds the frame and calls refreshList, which goes through contentsActive and buildPage to fill
 * m_vecCells; the table's data source methods then just read that vector. Scrolling to an edge
 * makes turnPage swap the rows for those of the neighbouring page. m_vecCells must therefore be
 * filled before each reloadData call. Taps on a row or on the draw button leave the list through
 * the lobby or HttpMgr.
 */
#include "shop/UI_GiftCardList.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

constexpr int kTapEffect = 20;

const TB_GIFTEVENT* giftEvent(int index) {
    return findInIntMap(TableMgr::getInstance()->m_mapGiftEvent, index);
}
// Starts with the node itself and climbs the parents. Gives null when the list does not hang under
// a lobby, so callers check the result.
LobbyLayer* lobbyAbove(Node* node) {
    for (; node; node = node->getParent())
        if (auto* lobby = dynamic_cast<LobbyLayer*>(node)) return lobby;
    return nullptr;
}
// A two-picture button with a caption; the item is anchored at `anchor`, its menu placed at `at`.
MenuItemImage* addButton(Node* parent, const char* normal, const char* pressed, Ref* target,
                         SEL_MenuHandler handler, const Point& anchor, const Point& at, int caption,
                         Menu** menuOut = nullptr) {
    // The item must exist before its menu. If either fails, nothing is added to the parent and
    // menuOut keeps its old value, so m_pDrawMenu stays null in that case.
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
    Menu* menu = item ? Menu::createWithItem(item) : nullptr;
    if (!menu) return nullptr;
    item->setAnchorPoint(anchor);
    menu->setAnchorPoint(anchor);
    menu->setPosition(at);
    parent->addChild(menu);
    // A caption is a string id; 0 means a button without text, as for the close button.
    if (caption > 0) {
        if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(caption), 25.f, Size(400.f, 35.f),
                                                  kTextAlignmentCenter, Color3B::WHITE)) {
            const Size s = item->getContentSize();
            label->setPosition(Point(s.width / 2.f, s.height / 2.f));
            item->addChild(label, 5);
        }
    }
    if (menuOut) *menuOut = menu;
    return item;
}

}  // namespace

UI_GiftCardList* UI_GiftCardList::createUI() {
    auto* list = new UI_GiftCardList();
    if (!list->init()) {
        list->release();
        return nullptr;
    }
    list->autorelease();
    return list;
}

UI_GiftCardList::~UI_GiftCardList() = default;

bool UI_GiftCardList::showUI(Node* parent) {
    m_pBackground = Sprite::create("Images/lobby_ui/eventbox/event_bg01.png");
    if (!m_pBackground) return false;
    const Size win = Director::getInstance()->getWinSize();
    const Point origin = parent ? parent->convertToWorldSpace(Point(0.f, 0.f)) : Point(0.f, 0.f);
    // The background is placed in local coordinates, so the parent's world position is taken off.
    // With a 640 x 960 window and a parent at (100, 200) it goes to (220, 280), which is (320,
    // 480) on the screen. This holds while the list sits at the parent's origin and nothing above
    // it is scaled.
    m_pBackground->setPosition(Point(win.width / 2.f - origin.x, win.height / 2.f - origin.y));
    addChild(m_pBackground);
    // Set only after the background exists, so a false return leaves the world map as it was.
    // clickExitBtn clears it again.
    GameDataMgr::getInstance()->setWorldMapBlocK(true);

    addButton(m_pBackground, "Images/lobby_ui/common/common_btn_close_01.png",
              "Images/lobby_ui/common/common_btn_close_01.png", this,
              menu_selector(UI_GiftCardList::clickExitBtn), Point(0.f, 0.f), Point(520.f, 600.f), 0);
    // The "19" is overwritten by the setCouponCount call further down.
    m_pCountLabel = LabelTTF::create("19", Common::GetStr(1000), 36.f, Size(95.f, 46.f), kTextAlignmentRight,
                                     kVerticalTextAlignmentCenter);
    if (m_pCountLabel) {
        m_pCountLabel->setAnchorPoint(Point(1.f, 0.5f));
        m_pCountLabel->setPosition(Point(260.f, 556.f));
        m_pBackground->addChild(m_pCountLabel);
    }
    addButton(m_pBackground, "Images/lobby_ui/eventbox/event_pick_01.png",
              "Images/lobby_ui/eventbox/event_pick_02.png", this, menu_selector(UI_GiftCardList::clickCoupon),
              Point(0.5f, 0.5f), Point(435.f, 550.f), 135, &m_pDrawMenu);
    // With this setup value the draw button stays visible, but greyed and dead to taps.
    if (m_pDrawMenu && GameDataMgr::getInstance()->getGiftCardSetup(1) == 1) {
        m_pDrawMenu->setEnabled(false);
        m_pDrawMenu->setColor(Color3B(166, 166, 166));
    }
    setCouponCount(GameDataMgr::getInstance()->m_nCouponCount);
    refreshList();
    return true;
}

void UI_GiftCardList::setCouponCount(int n) {
    if (m_pCountLabel) m_pCountLabel->setString(formatText("%d", n));
}

TableView* UI_GiftCardList::getTableView() const {
    return m_pHolder ? dynamic_cast<TableView*>(m_pHolder->getChildByTag(kTableTag)) : nullptr;
}

// The holder is kept and just emptied, which drops the old table and the empty-list picture. The
// rows are retained by m_vecCells, so they are still valid in the loop and are let go by the
// clear.
void UI_GiftCardList::refreshList() {
    if (!m_pBackground) return;
    if (m_pHolder) m_pHolder->removeAllChildrenWithCleanup(true);
    for (Node* cell : m_vecCells) cell->removeFromParentAndCleanup(true);
    m_vecCells.clear();
    contentsActive();
}

void UI_GiftCardList::contentsActive() {
    // Made on the first call and reused by later refreshes.
    if (!m_pHolder) {
        m_pHolder = Layer::create();
        if (!m_pHolder) return;
        m_pBackground->addChild(m_pHolder, 10, kHolderTag);
    }
    m_pHolder->setPosition(Point(65.f, 60.f));
    TableView* table = TableView::create(this, Size(497.f, 366.f));
    if (!table) return;
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setDelegate(this);
    table->setPosition(Point(0.f, 0.f));
    m_pHolder->addChild(table, 1, kTableTag);
    m_nPage = 0;
    // The count is read once per refresh, and the paging test relies on this copy until the next
    // refresh.
    m_nWonCount = GameDataMgr::getInstance()->getGiftCardBarcodeSize();
    buildPage();
    // With no cards, a picture fills the place of the rows; refreshList removes it together with
    // the table.
    if (m_nWonCount == 0) {
        if (Sprite* none = Sprite::create("Images/lobby_ui/eventbox/giftllist.png")) {
            none->setAnchorPoint(Point(0.f, 0.f));
            none->setPosition(Point(4.f, 4.f));
            m_pHolder->addChild(none);
        }
    }
    // Comes last because the table asks for the row count and the rows, which buildPage has just
    // put into m_vecCells.
    table->reloadData();
}

void UI_GiftCardList::buildPage() {
    // The loop does not look at m_nWonCount; a short page ends when createCellMenu returns null. A
    // card without a row thus also hides the cards after it on that page.
    for (int i = 0; i < kPageSize; ++i) {
        Node* cell = createCellMenu(i);
        if (!cell) break;
        m_vecCells.pushBack(cell);
    }
}

Node* UI_GiftCardList::createCellMenu(int i) {
    // Turns the place on the page into the index among all won cards: place 3 on page 2 is 3 + 10
    // * 2 = 23.
    const int index = i + kPageSize * m_nPage;
    const BarcodeInfo card = GameDataMgr::getInstance()->getGiftCardBarcodeInfo(index);
    const TB_GIFTEVENT* row = giftEvent(card.nGiftIdx);
    if (!row) return nullptr;
    Layer* cell = Layer::create();
    Sprite* slot = Sprite::create("Images/lobby_ui/eventbox/event_slot.png");
    if (!cell || !slot) return nullptr;
    slot->setAnchorPoint(Point(0.f, 0.f));
    cell->addChild(slot);
    if (MenuItemImage* item = addButton(
            slot, "Images/lobby_ui/eventbox/event_ok_01.png", "Images/lobby_ui/eventbox/event_ok_02.png",
            this, menu_selector(UI_GiftCardList::clickListItem), Point(0.f, 0.f), Point(350.f, 22.f), 1))
        item->setTag(index);  // the card's index rides on the item
    if (Sprite* icon = Sprite::create("Images/lobby_ui/eventbox/event_icon.png")) {
        icon->setPosition(Point(55.f, 46.f));
        slot->addChild(icon);
        const Size is = icon->getContentSize();
        const Point centre(is.width / 2.f, is.height / 2.f);
        if (Sprite* back = Sprite::create("Images/lobby_ui/eventbox/event_icon_bg.png")) {
            back->setPosition(centre);
            icon->addChild(back, -1);
            const Size bs = back->getContentSize();
            // The gift picture is cut to the size of the icon's backing. The stencil is a solid
            // rectangle of that size, drawn from the clip node's own corner, and the clip node is
            // centred on the icon. The backing lies behind the icon at z -1, the clipped picture
            // in front at z 2.
            DrawNode* stencil = DrawNode::create();
            ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
            if (clip) {
                stencil->drawSolidRect(Point(0.f, 0.f), Point(bs.width, bs.height),
                                       Color4F{1.f, 1.f, 1.f, 1.f});
                clip->setContentSize(bs);
                clip->setAnchorPoint(Point(0.5f, 0.5f));
                clip->setPosition(centre);
                icon->addChild(clip, 2);
                if (Sprite* picture = Sprite::create(row->szText[2])) {
                    picture->setScale(0.15f);
                    picture->setPosition(Point(bs.width / 2.f, bs.height / 2.f));
                    clip->addChild(picture);
                }
            }
        }
    }
    // This card's name gets a box of double height, 68 instead of 34, and starts 5 further left.
    const bool tall = card.nGiftIdx == 5;
    if (LabelTTF* name = CommonUI::makeLabel(row->szText[1], 30.f, Size(300.f, tall ? 68.f : 34.f),
                                             kTextAlignmentCenter, Color3B(87, 42, 12))) {
        name->setAnchorPoint(Point(0.f, 0.5f));
        name->setPosition(Point(tall ? 70.f : 75.f, 46.f));
        slot->addChild(name);
    }
    return cell;
}

TableViewCell* UI_GiftCardList::tableCellAtIndex(TableView* table, unsigned idx) {
    // idx counts within the current page, not among all won cards, so it is a direct index into
    // m_vecCells.
    return CommonUI::cellWithRow(table, m_vecCells.at(idx));
}

unsigned UI_GiftCardList::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecCells.size());
}
void UI_GiftCardList::scrollViewDidZoom(ScrollView*) {}
void UI_GiftCardList::tableCellTouched(TableView*, TableViewCell*) {}
// Rows are 94 high in a 366 high view, so just under four are visible and a full page of 940 has
// to scroll.
Size UI_GiftCardList::cellSizeForTable(TableView*) { return Size(497.f, 94.f); }

void UI_GiftCardList::scrollViewDidScroll(ScrollView* view) {
    TableView* table = getTableView();
    // turnPage moves the table itself, which can call back into this method; m_bPaging stops it
    // from turning a second page. Other scroll views are ignored.
    if (m_bPaging || !table || view != table) return;
    const Point offset = table->getContentOffset();
    // The maximum offset is the bottom end of the rows, the minimum the top. With 25 cards, page 0
    // (10 < 25) and page 1 (20 < 25) can go on, while page 2 (30 < 25) cannot; with exactly 20
    // cards, page 1 is the last.
    if (offset == table->maxContainerOffset() && kPageSize * m_nPage + kPageSize < m_nWonCount)
        turnPage(1, true);
    else if (offset == table->minContainerOffset() && m_nPage >= 1)
        turnPage(-1, false);
}

void UI_GiftCardList::turnPage(int step, bool toStart) {
    TableView* table = getTableView();
    m_bPaging = true;
    // Empties the texture cache before the new rows load their pictures, so those of visited pages
    // do not pile up there.
    TextureCache::getInstance()->removeAllTextures();
    for (Node* cell : m_vecCells) cell->removeFromParentAndCleanup(true);
    m_vecCells.clear();
    // Must change before buildPage, which works out the card indices from it.
    m_nPage += step;
    buildPage();
    table->reloadData();
    const Point edge = toStart ? table->minContainerOffset() : table->maxContainerOffset();
    // A forward turn lands at the top of the new page, a backward turn at the bottom. The extra 10
    // keeps the offset off the exact edge; resting on it, the next scroll callback would match the
    // edge test and turn straight back.
    table->setContentOffset(Point(edge.x, edge.y + 10.f), false);
    m_bPaging = false;
}

void UI_GiftCardList::clickExitBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    GameDataMgr::getInstance()->setWorldMapBlocK(false);
    // Comes last, as it may drop the final reference to this list.
    removeFromParentAndCleanup(true);
}

void UI_GiftCardList::clickCoupon(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    // With a coupon the draw is only requested here; the shown count does not change until
    // setCouponCount is called. Without one, a message opens over the lobby.
    if (GameDataMgr::getInstance()->m_nCouponCount >= 1) {
        HttpMgr::getInstance()->CSRealGiftgamble();
        return;
    }
    if (LobbyLayer* lobby = lobbyAbove(this))
        CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5189), "", nullptr);
}

void UI_GiftCardList::clickListItem(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    LobbyLayer* lobby = lobbyAbove(this);
    // The tag is the card index set in createCellMenu, counted over all pages.
    if (item && lobby) lobby->showGiftCardBarCodeInfo(item->getTag());
}
