// The main shop's frame: the visit, the title, tabs, close and offer-wall buttons, the ticker, the
// list mechanics shared by every tab, the popups and the modal lock.

#include "shop/UI_Shop_2.h"

#include "core/Common.h"
#include "core/SndMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/UINoticeBoard.h"

using namespace engine;

namespace {

// Runs a visit to the shop panel: it builds the frame, switches tabs and feeds a table view with
// rows kept in m_vecRows. A visit enters at setUIContents, which drops the old frame, builds a new
// one and ends in activateTab; the tab buttons reach activateTab through their handlers. From
// there the list is torn down and refilled through addDataList and makeCellData, whose builders
// take their position from the number of rows already kept. A purchase passes through confirm,
// which stores the id in m_nPendingId for the handler behind its OK.
constexpr int kTapEffect = 20;
constexpr float kTabX[UI_Shop_2::kTabCount] = {0.f, 161.f, 323.f, 485.f};
// Indexed by the Tab enum, like kTabX and the handlers in contentSprite. The three arrays go to
// addTabRow side by side, so a new or moved tab must change in all of them.
constexpr const char* kTabImages[UI_Shop_2::kTabCount][2] = {
    {"Images/lobby_ui/shop/shop_tab01_02.png", "Images/lobby_ui/shop/shop_tab01_01.png"},
    {"Images/lobby_ui/shop/shop_tab02_02.png", "Images/lobby_ui/shop/shop_tab02_01.png"},
    {"Images/lobby_ui/shop/shop_tab03_02.png", "Images/lobby_ui/shop/shop_tab03_01.png"},
    {"Images/lobby_ui/shop/shop_tab04_02.png", "Images/lobby_ui/shop/shop_tab04_01.png"},
};

}  // namespace

UI_Shop_2* UI_Shop_2::m_sInstance = nullptr;

UI_Shop_2* UI_Shop_2::getInstance() {
    return engine::lifetime::singleRef(m_sInstance, []() -> UI_Shop_2* {
        auto* shop = new UI_Shop_2();
        // A failed init releases the half-made layer and yields null instead of a shop that did
        // not initialise.
        if (!shop->init()) {
            shop->release();
            return nullptr;
        }
        return shop;  // kept until a reset
    });
}

UI_Shop_2::~UI_Shop_2() {
    // The static pointer is cleared only while it still names this object, so destroying another
    // instance cannot wipe it.
    if (m_sInstance == this) m_sInstance = nullptr;
}

Node* UI_Shop_2::setUIContents(const Point& point, int tab) {
    // One frame at a time: an earlier visit's frame goes first.
    initTableView();
    CustomPopup::closeAllOf(this);  // the earlier visit's confirms and boxes
    if (m_pBackground) {
        m_pBackground->removeFromParentAndCleanup(true);
        m_pBackground = nullptr;
    }
    // The toggles and the free gem menu went away with the old frame. Their raw pointers must be
    // null before activateTab tests them, above all when the new frame cannot be made.
    for (MenuItemToggle*& toggle : m_pTabToggle) toggle = nullptr;
    m_pFreeGemMenu = nullptr;
    m_vecRows.clear();

    m_pBackground = Sprite::create("Images/lobby_ui/shop/shop_bg.png");
    // Without the frame image the bare layer is still returned. m_pBackground stays null, which
    // makes contentActive and changeContents do nothing until a later visit succeeds.
    if (!m_pBackground) return this;
    scheduleUpdate();
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);
    addChild(m_pBackground);

    titleContents(m_pBackground);
    // Starts hidden; activateTab decides its visibility, and shows it on the premium tab alone.
    if (Menu* freeGem =
            lobbykit_ui::oneItemMenu(MenuItemImage::create("Images/lobby_ui/shop/freegem_01.png",
                                                           "Images/lobby_ui/shop/freegem_02.png", this,
                                                           menu_selector(UI_Shop_2::clickFreeGemBtn)),
                                     Point(30.f, 762.f))) {
        freeGem->setScale(1.4f);
        freeGem->setVisible(false);
        m_pBackground->addChild(freeGem);
        m_pFreeGemMenu = freeGem;
    }
    if (Menu* close =
            lobbykit_ui::oneItemMenu(MenuItemImage::create("Images/lobby_ui/common/common_btn_close_01.png",
                                                           "Images/lobby_ui/common/common_btn_close_01.png",
                                                           this, menu_selector(UI_Shop_2::clickCloseBtn)),
                                     Point(605.f, 762.f)))
        m_pBackground->addChild(close);
    if (Menu* close =
            lobbykit_ui::oneItemMenu(MenuItemImage::create("Images/lobby_ui/common/closebtn.png",
                                                           "Images/lobby_ui/common/closebtn.png", this,
                                                           menu_selector(UI_Shop_2::clickCloseBtn)),
                                     Point(590.f, 752.f)))
        m_pBackground->addChild(close);
    contentSprite(m_pBackground, tab);

    // Compared unsigned: every value outside 0..3 keeps the tab of the previous visit.
    if (static_cast<unsigned>(tab) < static_cast<unsigned>(kTabCount)) m_nCurrentTab = tab;
    // Needed even when the tab did not change, since the toggles are new and the old list was
    // dropped above. A tab of -1 becomes a huge unsigned number, fails the test against 4 and
    // reopens the tab kept in m_nCurrentTab.
    activateTab(m_nCurrentTab, true);

    if (UINoticeBoard* ticker = UINoticeBoard::create()) {
        ticker->setAnchorPoint(Point(0.f, 0.f));
        ticker->setPosition(Point(35.f, 30.f));
        ticker->setRandom(true);
        ticker->setMaskWidth(630.f);
        m_pBackground->addChild(ticker);
        ticker->setString(Common::GetStr(5230));
        for (int text : {5231, 5232, 5233, 5234}) ticker->PushString(Common::GetStr(text));
    }
    return this;
}

void UI_Shop_2::titleContents(Sprite* background) {
    if (!background) return;
    LabelTTF* title = CommonUI::makeLabel(Common::GetStr(183), 50.f, Size(400.f, 80.f), kTextAlignmentCenter,
                                          Color3B(84, 25, 3));
    if (!title) return;
    const Size bg = background->getContentSize();
    title->setPosition(Point(bg.width / 2, bg.height - 56.f));
    background->addChild(title);
}

void UI_Shop_2::contentSprite(Sprite* background, int tab) {
    (void)tab;
    if (!background) return;
    // The order follows the Tab enum: entry 0 opens the draws and entry 3 the gold list. addTabRow
    // also receives m_pTabToggle, the array that activateTab and enableAllToggle work on
    // afterwards.
    static const SEL_MenuHandler handlers[kTabCount] = {
        menu_selector(UI_Shop_2::clickActiveBuyCreature), menu_selector(UI_Shop_2::clickActiveBuyZorel),
        menu_selector(UI_Shop_2::clickActiveBuyStamina), menu_selector(UI_Shop_2::clickActiveBuyGold)};
    lobbykit_ui::addTabRow(background, this, handlers, kTabImages, kTabX, Point(25.f, 670.f), m_pTabToggle);
}

void UI_Shop_2::activateTab(int tab, bool fromVisit) {
    if (m_pFreeGemMenu) m_pFreeGemMenu->setVisible(tab == kTabPremium);
    // Sets all the toggles, not just the tapped one, so exactly one index is 1 whatever the tap
    // itself did. Tapping the tab that is already open therefore leaves it selected.
    for (int i = 0; i < kTabCount; ++i)
        if (m_pTabToggle[i]) m_pTabToggle[i]->setSelectedIndex(i == tab ? 1 : 0);
    // Must be stored before the rebuild below, because makeCellData picks the row builder from it.
    m_nCurrentTab = tab;
    // A visit builds before the lobby has added the layer; any other caller only while it shows.
    if (fromVisit)
        rebuildList();
    else
        changeContents();
}

void UI_Shop_2::clickActiveBuyCreature(Ref* sender) {
    // A null sender means the call came from code and not from a tap, so no sound is played. The
    // other three tab handlers follow the same rule.
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabDraws, false);
}
void UI_Shop_2::clickActiveBuyZorel(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabPremium, false);
}
void UI_Shop_2::clickActiveBuyStamina(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabStamina, false);
}
void UI_Shop_2::clickActiveBuyGold(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabGold, false);
}

// Goes through the tab handler with a null sender, so it is silent. The tab is remembered even if
// the shop is not on screen and changeContents builds nothing.
void UI_Shop_2::showBuyZerul() { clickActiveBuyZorel(nullptr); }

void UI_Shop_2::changeContents() {
    if (!getParent() || !m_pBackground) return;
    rebuildList();
}

void UI_Shop_2::rebuildList() {
    // The teardown has to come first. The row builders read their position from the size of
    // m_vecRows, so rows left over from the old tab would make the new list start in the middle.
    initTableView();
    contentActive();
}

void UI_Shop_2::initTableView() { lobbykit_ui::dropListLayer(m_pContentLayer, m_vecRows, kTableTag); }

void UI_Shop_2::contentActive() {
    if (!m_pBackground) return;
    if (!m_pContentLayer) {
        m_pContentLayer = Layer::create();
        if (!m_pContentLayer) return;
        m_vecRows.clear();
        m_pBackground->addChild(m_pContentLayer, 10, kContentTag);
    }
    m_pContentLayer->setPosition(Point(38.f, 90.f));
    createTableView(m_pContentLayer, Size(625.f, 575.f));
    // Each try asks for the position after the last kept row. When a builder returns null the size
    // stays the same, so the remaining tries repeat that position: with five rows available, seven
    // of the twelve add nothing. The table is attached before the rows exist, hence the reload
    // afterwards.
    for (int i = 0; i < kFirstRows; ++i) addDataList();
    if (TableView* table = getTableView()) table->reloadData();
}

void UI_Shop_2::createTableView(Node* layer, const Size& size) {
    CommonUI::addTopDownTable(layer, this, this, size, kTableTag);
}

TableView* UI_Shop_2::getTableView() const {
    // The table is looked up by tag each time and not stored, so after a teardown the answer is
    // null and not a stale pointer.
    return m_pContentLayer ? dynamic_cast<TableView*>(m_pContentLayer->getChildByTag(kTableTag)) : nullptr;
}

MenuItemToggle* UI_Shop_2::getTabToggle(int tab) const {
    return tab >= 0 && tab < kTabCount ? m_pTabToggle[tab] : nullptr;
}

Node* UI_Shop_2::makeCellData() {
    switch (m_nCurrentTab) {
        case kTabDraws:
            return createCellBuyCreature();
        case kTabPremium:
            return createCellBuyZorel();
        case kTabStamina:
            return createCellBuyStamina();
        case kTabGold:
            return createCellBuyGold();
        default:
            return nullptr;
    }
}

bool UI_Shop_2::addDataList() {
    // The position is not passed on: the builder derives it from m_vecRows.size(). The row must be
    // pushed before the next one is built, or the same position would come twice.
    Node* row = makeCellData();
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

void UI_Shop_2::update(float) {}

void UI_Shop_2::scrollViewDidScroll(ScrollView* view) {
    // Reloading the table and moving its offset below can call this handler again. The flag stops
    // such a nested call from adding further rows.
    if (m_bLoadingMore || !view) return;
    TableView* table = getTableView();
    if (!table || table != view) return;
    const Point offset = table->getContentOffset();
    const Point end = table->maxContainerOffset();
    // Both coordinates must equal the end offset exactly; a scroll position short of the end adds
    // nothing.
    if (offset.x != end.x || offset.y != end.y) return;
    m_bLoadingMore = true;
    for (int i = 0; i < kRowsPerScroll; ++i) {
        if (!addDataList()) break;
        // The offset is read before reloadData, which may move it, and is set again 108 lower in
        // y. From y 0, three added rows ask for -108, -216 and -324 in turn, provided the table
        // keeps each offset it is given.
        const Point at = table->getContentOffset();
        table->reloadData();
        table->setContentOffset(Point(at.x, at.y - kScrollBack), false);
    }
    m_bLoadingMore = false;
}

void UI_Shop_2::scrollViewDidZoom(ScrollView*) {}
void UI_Shop_2::tableCellTouched(TableView*, TableViewCell*) {}

Size UI_Shop_2::cellSizeForTable(TableView*) { return Size(591.f, 134.f); }

TableViewCell* UI_Shop_2::tableCellAtIndex(TableView* table, unsigned idx) {
    // The row was built earlier by addDataList and is kept by the vector, so nothing is created
    // here. The index must stay below the count that numberOfCellsInTableView reports.
    Node* row = m_vecRows.at(idx);
    if (row) row->setTag(kRowTag);
    return CommonUI::cellWithRow(table, row);
}

unsigned UI_Shop_2::numberOfCellsInTableView(TableView*) { return static_cast<unsigned>(m_vecRows.size()); }

void UI_Shop_2::refuse(int text, int price) {
    // The message is hosted by the shop's grandparent, while confirm uses the shop itself. No
    // callback is passed, so a refusal ends the purchase and leaves m_nPendingId as it was.
    Node* lobby = getParent() ? getParent()->getParent() : nullptr;
    CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStrFormat(text, price), "",
                              this);
}

void UI_Shop_2::confirm(int id, int text, int price, SEL_MenuHandler send) {
    // The id is kept here because the send handlers ignore their sender and read this field. There
    // is one slot for all the tabs, so a later confirm replaces the id of an earlier one.
    m_nPendingId = id;
    CustomPopup::Create_Popup(this, send, nullptr, nullptr, 2, "", Common::GetStrFormat(text, price), "",
                              this);
}

void UI_Shop_2::enableAllToggle(bool enabled) {
    if (TableView* table = getTableView()) table->setTouchEnabled(enabled);
    for (MenuItemToggle* toggle : m_pTabToggle)
        if (toggle) toggle->setEnabled(enabled);
    for (size_t i = 0; i < m_vecRows.size(); ++i) {
        // Only the premium builder gives its background this tag, so rows of the other tabs are
        // passed over and keep their menus enabled.
        Node* background = m_vecRows.at(i)->getChildByTag(kLockedRowTag);
        if (!background) continue;
        if (auto* menu = dynamic_cast<Menu*>(background->getChildByTag(kLockedMenuTag)))
            menu->setEnabled(enabled);
    }
}

bool UI_Shop_2::isActiveSelectFriendUI() const {
    // The picker's presence in the frame is the state itself. No separate flag has to be reset
    // when the picker is removed.
    return m_pBackground && m_pBackground->getChildByTag(kFriendPickerTag) != nullptr;
}

void UI_Shop_2::clickFreeGemBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    HttpMgr::getInstance()->ShowOfferWall();
    CloseOfferwall();
}

void UI_Shop_2::CloseOfferwall() {
    Node* lobby = getParent() ? getParent()->getParent() : nullptr;
    if (!lobby) return;
    CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5431), "", this);
}

void UI_Shop_2::clickCloseBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    // The shop does not remove itself. It finds the lobby in the running scene and asks it to
    // switch content; in a scene without a lobby layer the tap has no effect beyond its sound.
    Scene* scene = Director::getInstance()->getRunningScene();
    auto* lobby = scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
    if (lobby) lobby->changeContentLayerWithMenuIndex(1, -1);
}

void UI_Shop_2::create_preparationImage() {
    if (!m_pContentLayer) return;
    Sprite* image = Sprite::create("Images/lobby_ui/friend/nomessage_01.png");
    if (!image) return;
    image->setAnchorPoint(Point(0.f, 0.f));
    image->setPosition(Point(170.f, 130.f));
    image->setScale(0.85f);
    m_pContentLayer->addChild(image);
    if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(5235), 40.f, Size(800.f, 50.f),
                                              kTextAlignmentCenter, Color3B::WHITE)) {
        label->setAnchorPoint(Point(0.5f, 1.f));
        label->setPosition(Point(image->getContentSize().width / 2, 0.f));
        image->addChild(label);
    }
}

Sprite* UI_Shop_2::getItemSprite(int kind) {
    Sprite* icon = nullptr;
    switch (kind) {
        case 1:
            if ((icon = Sprite::create("Images/lobby_ui/shop/common_icon_gold.png"))) icon->setScale(0.6f);
            break;
        case 2:
            if ((icon = Sprite::create("Images/lobby_ui/shop/common_icon_heart.png"))) icon->setScale(0.6f);
            break;
        case 3:
            if ((icon = Sprite::create("Images/lobby_ui/shop/common_icon_dia.png"))) icon->setScale(0.8f);
            break;
        case 8:
            icon = Sprite::create("Images/lobby_ui/shop/store_text_krw.png");
            break;
        case 9:
            // An anchor of 0.45 instead of 0.5 lifts the caption by a twentieth of its height: an
            // image 40 high sits 2 higher.
            if ((icon = Sprite::create("Images/lobby_ui/shop/store_text_usd.png")))
                icon->setAnchorPoint(Point(0.5f, 0.45f));
            break;
        default:
            break;
    }
    return icon;
}
