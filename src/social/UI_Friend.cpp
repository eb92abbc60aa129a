// The friends popup's frame: the visit, title and close buttons, the tab toggles and overlays, the
// paged list, the empty messages and the polling of the reply flags.

#include "social/UI_Friend.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr int kTapEffect = 20;
constexpr int kTitleText = 142;
// Left edge of each tab, in the same order as the image pairs below and the handler table in
// contentSprite; the three must be changed together.
constexpr float kTabX[4] = {0.f, 160.f, 321.f, 482.f};
constexpr const char* kTabImages[4][2] = {
    {"Images/lobby_ui/friend/friend_tab01_02.png", "Images/lobby_ui/friend/friend_tab01_01.png"},
    {"Images/lobby_ui/friend/friend_tab02_02.png", "Images/lobby_ui/friend/friend_tab02_01.png"},
    {"Images/lobby_ui/friend/friend_tab03_02.png", "Images/lobby_ui/friend/friend_tab03_01.png"},
    {"Images/lobby_ui/friend/friend_tab04_02.png", "Images/lobby_ui/friend/friend_tab04_01.png"},
};
constexpr const char* kUnlinkedText =
    "카카오계정과 카카오톡 계정의 연결이 끊긴 상태입니다.\n카카오톡에서 계정 연동을 하세요.";

// Adds an image button with a caption to `menu`. The caption sits at the button's middle, moved up
// by `raise` points to suit the art. If the images don't load, nothing is added and null comes
// back.
MenuItemImage* searchButton(Node* menu, const char* normal, const char* pressed, Ref* target,
                            SEL_MenuHandler handler, const Point& at, int text, float raise) {
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0, 0));
    item->setPosition(at);
    menu->addChild(item);
    const Size s = item->getContentSize();
    lobbykit_ui::addText(item, Common::GetStr(text), TextStyle{25.f, Size(400, 40)}, Point(0.5f, 0.5f),
                         Point(s.width / 2, s.height / 2 + raise), 5);
    return item;
}

}  // namespace

UI_Friend* UI_Friend::m_sInstance = nullptr;

// The instance is made on the first call. When init fails, the reference from `new` is released
// and null is returned, so no half-built screen is handed out.
UI_Friend* UI_Friend::getInstance() {
    return engine::lifetime::singleRef(m_sInstance, []() -> UI_Friend* {
        auto* screen = new UI_Friend();
        if (!screen->init()) {
            screen->release();
            return nullptr;
        }
        screen->setTouchEnabled(true);
        return screen;  // kept until a reset
    });
}

UI_Friend::UI_Friend() = default;

UI_Friend::~UI_Friend() {
    setPressedButton(nullptr);
    // Clears the static pointer only if it still names this object, so destroying some other
    // instance can't cut off the current one.
    if (m_sInstance == this) m_sInstance = nullptr;
}

void UI_Friend::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, 0, false);
}

bool UI_Friend::ccTouchBegan(Touch*, Event*) { return true; }
void UI_Friend::ccTouchMoved(Touch*, Event*) {}
void UI_Friend::ccTouchEnded(Touch*, Event*) {}

// ---- The visit ----

Node* UI_Friend::setUIContents(const Point& point) {
    // One frame at a time: the earlier visit's frame, its popups and its waits go first.
    initTableView();
    CustomPopup::closeAllOf(this);  // the earlier visit's confirms and boxes
    removeAllChildrenWithCleanup(true);
    // These raw pointers named children that were just removed. The rest of the class takes null
    // to mean "no frame", so each must be reset before anything below can return early.
    m_pBackground = nullptr;
    m_pTabLayer = nullptr;
    m_pEditBox = nullptr;
    for (MenuItemToggle*& toggle : m_pTab) toggle = nullptr;
    setPressedButton(nullptr);
    m_vecInviteIds.clear();
    // A wait left armed from the earlier visit would let update() build a list or open a message
    // in this one.
    m_waitList.clear();
    m_waitInviteCount.clear();
    m_waitMerge.clear();
    m_waitListSecond.clear();
    m_waitStar.clear();
    m_vecSpent.clear();
    m_bBusy = false;

    m_ptPosition = point;
    m_pBackground = Sprite::create("Images/lobby_ui/friend/friend_bg.png");
    // Without the picture there is no frame and update() isn't scheduled here; contentActive and
    // buildTabLayer do nothing while m_pBackground is null.
    if (!m_pBackground) return this;
    scheduleUpdate();
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);
    addChild(m_pBackground);
    titleContents(m_pBackground);
    contentSprite(m_pBackground);
    bottomContents(m_pBackground);
    // Comes last because activateTab sets the toggles that contentSprite creates and hangs its
    // overlay and list on the background.
    clickActiveRanking(nullptr);
    return this;
}

void UI_Friend::titleContents(Sprite* background) {
    if (!background) return;
    lobbykit_ui::addPopupTitle(background, Common::GetStr(kTitleText));
    lobbykit_ui::addCloseButtons(background, this, menu_selector(UI_Friend::clickCloseBtn), Point(605, 762),
                                 Point(590, 752), Point(0, 0));
}

void UI_Friend::contentSprite(Sprite* background) {
    if (!background) return;
    static const SEL_MenuHandler handlers[4] = {
        menu_selector(UI_Friend::clickActiveRanking), menu_selector(UI_Friend::clickActiveManageFriend),
        menu_selector(UI_Friend::clickActiveFindFriend), menu_selector(UI_Friend::clickActiveAccepInvite)};
    if (!lobbykit_ui::addTabRow(background, this, handlers, kTabImages, kTabX, Point(27, 670), m_pTab))
        return;
    if (m_pTab[kTabRequests]) {
        if (Sprite* badge = Sprite::create("Images/lobby_ui/mailbox/letter_icon_new02.png")) {
            badge->setPosition(Point(115, 55));
            // Hidden until contentActive knows whether there are requests to show.
            badge->setVisible(false);
            m_pTab[kTabRequests]->addChild(badge, 10, kRequestBadgeTag);
        }
    }
}

void UI_Friend::bottomContents(Sprite*) {}

// ---- Tabs ----

void UI_Friend::selectToggles(int selected) {
    // Sets all four toggles from the chosen tab instead of relying on the state a tap left them
    // in, so at most one looks selected.
    for (int i = 0; i < 4; ++i)
        if (m_pTab[i]) m_pTab[i]->setSelectedIndex(i == selected ? 1 : 0);
}

void UI_Friend::clearTabLayer() {
    // The emptied layer stays on the background.
    if (m_pTabLayer) m_pTabLayer->removeAllChildrenWithCleanup(true);
    // The edit box was a child of the emptied layer, so both pointers go together. buildTabLayer
    // then makes a fresh layer, or none for a tab that has no overlay.
    m_pTabLayer = nullptr;
    m_pEditBox = nullptr;
}

// Adds what a tab shows besides its list: a count label for friends and requests, two buttons and
// a text box for search. Other tabs leave m_pTabLayer null, which contentActive and MakeEditBox
// check for.
void UI_Friend::buildTabLayer(int tab) {
    if (!m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();
    if (tab == kTabFriends || tab == kTabRequests) {
        m_pTabLayer = Layer::create();
        m_pTabLayer->setPosition(Point(bg.width / 2, 30));
        m_pBackground->addChild(m_pTabLayer, 10);
        // The glyph strip starts at '+' (character 43), so '/' (47) is glyph 4 and the digits
        // start at glyph 5. That covers the "%d/%d" text contentActive writes; characters below
        // '+' have no glyph.
        if (LabelAtlas* count = LabelAtlas::create("", "fonts/font_user_gold_001.png", 16, 23, '+')) {
            count->setAnchorPoint(Point(0.5f, 0));
            count->setPosition(Point(0, 0));
            m_pTabLayer->addChild(count, 0, kCountLabelTag);
        }
    } else if (tab == kTabSearch) {
        m_pTabLayer = Layer::create();
        m_pTabLayer->setPosition(Point(0, 25));
        m_pBackground->addChild(m_pTabLayer, 10);
        if (Menu* menu = Menu::create()) {
            menu->setAnchorPoint(Point(0, 0));
            menu->setPosition(Point(60, 570));
            searchButton(menu, "Images/lobby_ui/friend/friend_btn_fri_01.png",
                         "Images/lobby_ui/friend/friend_btn_fri_02.png", this,
                         menu_selector(UI_Friend::clickRecommendFriend), Point(0, 0), 141, 5);
            searchButton(menu, "Images/lobby_ui/friend/friend_btn_find_01.png",
                         "Images/lobby_ui/friend/friend_btn_find_02.png", this,
                         menu_selector(UI_Friend::clickFind), Point(500, 8), 140, 2);
            m_pTabLayer->addChild(menu);
        }
        // Needs m_pTabLayer to be set already, as MakeEditBox adds the box to it.
        MakeEditBox(Point(200, 635), Size(350, 60));
    }
}

// Switches the screen to a tab: overlay first, then the old list is dropped, the tab's stored data
// is emptied and a new request goes out. The list itself is not built here; update() does that
// once the armed wait is done.
void UI_Friend::activateTab(int tab) {
    selectToggles(tab);
    clearTabLayer();
    buildTabLayer(tab);
    // contentActive reads this to choose the table's size and the data source, so it must be set
    // before any list is built.
    m_nTabType = tab;
    changeContents();

    GameDataMgr* gd = GameDataMgr::getInstance();
    HttpMgr* http = HttpMgr::getInstance();
    // A reply requested by the tab just left must not trigger a build for this one.
    m_waitList.clear();
    m_waitMerge.clear();
    switch (tab) {
        case kTabRanking:
            gd->initFriendKakao();
            gd->initFriendRank();
            gd->initCheckSendPresent();
            if (gd->IsGuestMode()) {
                // Nothing to ask: the (empty) list shows at once.
                setKakaoAppFriendData();
                return;
            }
            // The request is sent before arm(), which records the tag's current serial. Armed
            // first, the wait would hold the serial of an earlier request and could count as done
            // too soon.
            http->CSTotalRank();
            m_waitMerge.arm("totalrank");
            break;
        case kTabFriends:
            gd->initFriendManage();
            gd->initCheckSendPresent();
            http->CSFriendList();
            m_waitList.arm("friendlist");
            break;
        case kTabSearch:
            gd->initFriendSearch();
            http->CSFriendRecommand();
            m_waitList.arm("friendrecommand");
            break;
        case kTabRequests:
            // Uses the same "friendlist" request as the friends tab; only the list emptied here
            // and the one contentActive counts differ.
            gd->initFriendRequest();
            http->CSFriendList();
            m_waitList.arm("friendlist");
            break;
        default:
            break;
    }
}

void UI_Friend::clickActiveRanking(Ref* sender) {
    // The sender is null when setUIContents opens the tab itself, so only a real tap makes the
    // sound.
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabRanking);
}
void UI_Friend::clickActiveManageFriend(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabFriends);
}
void UI_Friend::clickActiveFindFriend(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabSearch);
}
void UI_Friend::clickActiveAccepInvite(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabRequests);
}

// Null for an index outside 0 to 3, and also before the tab row has been built.
MenuItemToggle* UI_Friend::getTabToggle(int tab) const { return tab >= 0 && tab < 4 ? m_pTab[tab] : nullptr; }

// ---- The list ----

void UI_Friend::changeContents() {
    m_photoLoader.initHttpRequest();
    initTableView();
}

// Drops the list rather than creating one, whatever the name suggests; createTableView makes the
// table.
void UI_Friend::initTableView() { lobbykit_ui::dropListLayer(m_pContentLayer, m_vecRows, kTableTag); }

// Looks the table up by tag each time instead of keeping a pointer that could outlive it. Null
// means no list is up, and callers must check.
TableView* UI_Friend::getTableView() const {
    return m_pContentLayer ? dynamic_cast<TableView*>(m_pContentLayer->getChildByTag(kTableTag)) : nullptr;
}

// Builds the current tab's list from the game data: holder layer, table, first page of rows, empty
// message, count, then the reload. Every way of showing a list in this file's polling ends here or
// in setKakaoAppFriendData.
void UI_Friend::contentActive() {
    if (!m_pBackground) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A list built again (a platform answer, the merge) replaces the one shown, never adds to it.
    initTableView();
    if (!m_pContentLayer) {
        m_pContentLayer = Layer::create();
        if (!m_pContentLayer) return;
        m_vecRows.clear();
        m_pBackground->addChild(m_pContentLayer, 10, kHolderTag);
    }
    // The table leaves room for each tab's extras. On the search tab its top is at 32 + 559 = 591,
    // just under the text box, whose 60-point height hangs from 25 + 635 = 660 down to 600. The
    // invite list starts at 150 and keeps the strip below it free.
    if (m_nTabType == kTabSearch) {
        m_pContentLayer->setPosition(Point(36, 32));
        createTableView(m_pContentLayer, Size(631, 559));
    } else if (m_nTabType == kTabInvite) {
        m_pContentLayer->setPosition(Point(36, 150));
        createTableView(m_pContentLayer, Size(631, 519));
    } else {
        m_pContentLayer->setPosition(Point(36, 32));
        createTableView(m_pContentLayer, Size(631, 633));
    }

    // A rebuild goes back to the first page, even if the player had scrolled further.
    m_nPage = 0;
    switch (m_nTabType) {
        case kTabRanking:
            // The total covers the whole list, while m_vecRows holds one page of it. Paging and
            // the empty message depend on this difference.
            m_nTotal = gd->getFriendRankSize();
            break;
        case kTabFriends:
            m_nTotal = gd->getFriendManageSize();
            break;
        case kTabSearch:
            m_nTotal = gd->getFriendSearchSize();
            break;
        case kTabRequests:
            m_nTotal = gd->getFriendRequestSize();
            break;
        default:
            m_nTotal = gd->getNoAppFriendKakaoSize();
            break;
    }
    // The badge is refreshed whichever tab is being built, so it can appear while the player is
    // looking at another one.
    if (m_pTab[kTabRequests]) {
        if (Node* badge = m_pTab[kTabRequests]->getChildByTag(kRequestBadgeTag))
            badge->setVisible(gd->m_bNewFriendRequest || gd->getFriendRequestSize() > 0);
    }
    buildPage();
    if (m_nTotal < 1) showEmptyMessage();
    if ((m_nTabType == kTabFriends || m_nTabType == kTabRequests) && m_pTabLayer) {
        if (auto* count = dynamic_cast<LabelAtlas*>(m_pTabLayer->getChildByTag(kCountLabelTag)))
            count->setString(formatText("%d/%d", m_nTotal, kMaxFriends));
    }
    // Must follow buildPage, because the table takes its cell count and contents from m_vecRows.
    if (TableView* table = getTableView()) table->reloadData();
}

// Fills one page from m_nPage, which must be set beforehand; `i` is the place within the page. It
// stops at the first row that can't be made, so a short last page just ends early and m_vecRows
// has no gaps.
void UI_Friend::buildPage() {
    for (int i = 0; i < kPageRows; ++i)
        if (!addDataList(i)) break;
}

bool UI_Friend::addDataList(int i) {
    Node* row = makeCellData(i);
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

// Expects m_pContentLayer to exist, which contentActive ensures. Ranking and friends use the
// default text and place; the invite tab also opens a box about the unlinked account.
void UI_Friend::showEmptyMessage() {
    int text = 5321;
    Point at(190, 170);
    if (m_nTabType == kTabSearch) {
        text = 5322;
        at = Point(190, 120);
    } else if (m_nTabType == kTabRequests) {
        text = 5323;
    } else if (m_nTabType == kTabInvite) {
        text = 5324;
        at = Point(190, 100);
        CustomPopup::Create_Popup(this, nullptr, nullptr, nullptr, 1, "", kUnlinkedText, "", this);
    }
    Sprite* picture = Sprite::create("Images/lobby_ui/friend/nomessage_01.png");
    if (!picture) return;
    picture->setAnchorPoint(Point(0, 0));
    picture->setScale(0.85f);
    picture->setPosition(at);
    m_pContentLayer->addChild(picture);
    // The text's top edge hangs from the picture's bottom edge. As a child of the picture it
    // shrinks with it: size 40 shows as 40 * 0.85 = 34.
    lobbykit_ui::addText(picture, Common::GetStr(text), TextStyle{40.f, Size(800, 50)}, Point(0.5f, 1.f),
                         Point(picture->getContentSize().width / 2, 0));
}

void UI_Friend::createTableView(Node* holder, const Size& size) {
    if (!holder) return;
    TableView* table = TableView::create(this, size);
    if (!table) return;
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setPosition(Point(0, 0));
    table->setDelegate(this);
    holder->addChild(table, 1, kTableTag);
}

Size UI_Friend::cellSizeForTable(TableView*) { return Size(591, 134); }

TableViewCell* UI_Friend::tableCellAtIndex(TableView* table, unsigned idx) {
    // An index past the current page gets a cell without a row instead of reading outside the
    // vector.
    if (idx >= m_vecRows.size()) return CommonUI::cellWithRow(table, nullptr);
    Node* row = m_vecRows.at(idx);
    row->setTag(kCellRowTag);
    return CommonUI::cellWithRow(table, row);
}

// Counts the rows of the current page, not m_nTotal.
unsigned UI_Friend::numberOfCellsInTableView(TableView*) { return static_cast<unsigned>(m_vecRows.size()); }
void UI_Friend::scrollViewDidZoom(ScrollView*) {}
void UI_Friend::tableCellTouched(TableView*, TableViewCell*) {}

void UI_Friend::scrollViewDidScroll(ScrollView* view) {
    // turnPage moves the table itself, which can call back into this method; m_bBusy stops one
    // turn from starting another. An open popup also holds paging.
    if (m_bBusy || getChildByTag(CustomPopup::kTag)) return;
    TableView* table = getTableView();
    if (!table || table != view) return;
    const Point offset = table->getContentOffset();
    const Point top = table->minContainerOffset();
    const Point end = table->maxContainerOffset();
    // Pages turn only when the offset sits exactly on a limit: the end goes forward, the top goes
    // back. Going forward needs rows beyond this page, so a total of exactly kPageRows has no
    // second page.
    if (offset.x == end.x && offset.y == end.y && m_nPage * kPageRows + kPageRows < m_nTotal)
        turnPage(1);
    else if (offset.x == top.x && offset.y == top.y && m_nPage >= 1)
        turnPage(-1);
}

void UI_Friend::turnPage(int delta) {
    m_photoLoader.initHttpRequest();
    TableView* table = getTableView();
    if (!table) return;
    m_bBusy = true;
    TextureCache::getInstance()->removeAllTextures();
    // Clearing the vector alone would leave the old rows attached to their cells.
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(true);
    m_vecRows.clear();
    m_nPage += delta;
    buildPage();
    table->reloadData();
    // Ten points inside the new page's far end, so the table settles inside it.
    if (delta > 0) {
        // The minimum offset shows the first row. With ten rows of 134 in the 633-high table it is
        // 633 - 1340 = -707, and the table is put at -697. Resting on -707 itself would meet the
        // test for turning back.
        const Point top = table->minContainerOffset();
        table->setContentOffset(Point(top.x, top.y + 10), false);
    } else {
        const Point end = table->maxContainerOffset();
        table->setContentOffset(Point(end.x, end.y + 10), false);
    }
    // Released only after the reload and the offset change, since both can report a scroll.
    m_bBusy = false;
}

// ---- Search box ----

EditBox* UI_Friend::MakeEditBox(const Point& point, const Size& size) {
    if (!m_pTabLayer) return nullptr;
    EditBox* box = EditBox::create(size, Scale9Sprite::create("Images/lobby_ui/friend/friend_textslot.png"));
    if (!box) return nullptr;
    // The anchor makes `point` the box's top left corner.
    box->setAnchorPoint(Point(0, 1));
    box->setPosition(point);
    box->setFontSize(15);
    box->setFontColor(Color3B::WHITE);
    box->setPlaceholderFontColor(Color3B::WHITE);
    box->setMaxLength(10);
    box->setInputFlag(kEditBoxInputFlagSensitive);
    box->setReturnType(kKeyboardReturnTypeDone);
    box->setDelegate(this);
    m_pTabLayer->addChild(box);
    m_pEditBox = box;
    // The new box starts empty, so text typed into an earlier one must not linger as the search
    // word.
    m_strEdit.clear();
    return box;
}

void UI_Friend::editBoxEditingDidBegin(EditBox*) {}
void UI_Friend::editBoxEditingDidEnd(EditBox*) {}
void UI_Friend::editBoxTextChanged(EditBox*, const std::string& text) { SetStrEdit(text); }
void UI_Friend::editBoxReturn(EditBox*) {}

// ---- Buttons, messages ----

void UI_Friend::clickCloseBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    // Only asks the lobby to switch screens; what this visit leaves behind is cleared by the next
    // setUIContents.
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->changeContentLayerWithMenuIndex(1, -1);
}

void UI_Friend::clickDummy(Ref*) {}

// Holds one reference to the tapped button, so it stays valid even if its row is removed
// meanwhile. The new item is retained before the old one is released, and null just lets go.
void UI_Friend::setPressedButton(MenuItem* item) {
    if (item == m_pPressedBtn) return;
    if (item) item->retain();
    if (m_pPressedBtn) m_pPressedBtn->release();
    m_pPressedBtn = item;
}

// Messages go on this screen only while it has a parent and a frame, otherwise on the running
// lobby. With neither, message() shows nothing.
Node* UI_Friend::messageParent() {
    if (getParent() && m_pBackground) return this;
    return lobbykit_ui::runningLobby();
}

void UI_Friend::message(int text) {
    if (Node* parent = messageParent())
        CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", Common::GetStr(text), "", this);
}

// Opens a two-button question. `data` usually comes from accountData, and the OK handler reads the
// id back with accountOf; the second button needs no work here.
void UI_Friend::confirm(const std::string& text, SEL_MenuHandler ok, void* data) {
    CustomPopup::Create_Popup(this, ok, menu_selector(UI_Friend::clickDummy), data, 2, "", text, "", this);
}

// Packs the id into the pointer value itself. It is not an address and must never be dereferenced,
// only turned back by accountOf.
void* UI_Friend::accountData(unsigned accountId) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(accountId));
}

// Returns 0 when the sender is no node or carries no data, so 0 has to be treated as "no account".
unsigned UI_Friend::accountOf(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    return node ? static_cast<unsigned>(reinterpret_cast<uintptr_t>(node->getUserData())) : 0;
}

// ---- Polling ----

void UI_Friend::ReplyWait::arm(const std::string& waitTag, const std::string& chainTag) {
    on = true;
    tag = waitTag;
    // Remembers which request is being waited for, so call arm() after sending it.
    serial = HttpMgr::getInstance()->getTagReply(waitTag).serial;
    chain = chainTag;
}

bool UI_Friend::ReplyWait::done() const {
    // An idle wait is never done, which lets update() poll all of them without checking first.
    if (!on) return false;
    if (tag.empty()) return true;
    HttpMgr* http = HttpMgr::getInstance();
    const HttpMgr::TagReply own = http->getTagReply(tag);
    // Only this wait's own request can hold it back. If a newer one with the same tag has replaced
    // the record, the wait counts as finished.
    if (own.serial == serial && own.pending) return false;
    if (!chain.empty()) {
        // The follow-up the reply sent (serials grow across tags).
        const HttpMgr::TagReply next = http->getTagReply(chain);
        // Say the request had serial 7 and its reply sent a follow-up with serial 8: the wait
        // lasts until 8 is answered. A record with serial 5 is from before and is ignored.
        if (next.serial > serial && next.pending) return false;
    }
    return true;
}

bool UI_Friend::isWaiting() const {
    return m_waitList.on || m_waitInviteCount.on || m_waitMerge.on || m_waitListSecond.on || m_waitStar.on;
}

// Call right after sending: the serial read here ties the spent button to that one request.
void UI_Friend::spentSent(const char* tag, unsigned account) {
    m_vecSpent.push_back({tag, HttpMgr::getInstance()->getTagReply(tag).serial, account});
}

// Settles the requests noted by spentSent. Unanswered ones stay, accepted ones are forgotten, and
// any other outcome clears the account's sent mark so the button can be used again. The rebuild is
// skipped while m_waitList is on, since that wait will build the list anyway.
void UI_Friend::giveBackSpent() {
    HttpMgr* http = HttpMgr::getInstance();
    bool rebuild = false;
    for (auto it = m_vecSpent.begin(); it != m_vecSpent.end();) {
        const HttpMgr::Outcome end = http->getOwnOutcome(it->tag, it->serial);
        if (end == HttpMgr::Outcome::kPending) {
            ++it;
            continue;
        }
        if (end != HttpMgr::Outcome::kAccepted) {
            GameDataMgr::getInstance()->clearCheckSendPresent(static_cast<int>(it->account));
            rebuild = true;
        }
        // erase() returns the next entry, so the iterator is advanced by hand only for entries
        // that stay.
        it = m_vecSpent.erase(it);
    }
    // The rows are built again from the lists: a button given back shows unspent.
    if (rebuild && !m_waitList.on && m_pContentLayer) contentActive();
}

void UI_Friend::update(float) {
    // Nothing is handled while the loading display is up; finished waits stay armed and are picked
    // up on a later frame.
    if (LoadingMgr::getInstance()->IsShow()) return;
    giveBackSpent();
    if (m_waitList.done()) {
        HttpMgr* http = HttpMgr::getInstance();
        const HttpMgr::TagReply list = http->getTagReply("friendlist");
        // Counts only an accepted friend list newer than the request being waited for, so an old
        // list reply can't pass for the follow-up.
        const bool listCame = list.serial > m_waitList.serial &&
                              http->getOutcome("friendlist", list.serial) == HttpMgr::Outcome::kAccepted;
        if (!m_waitList.chain.empty() && !listCame) {
            // Nothing refilled the lists this request emptied: ask for them again.
            http->refreshFriendList();
            // Armed without a chain this time, so the next pass builds the list whatever the
            // outcome and can't ask again endlessly.
            m_waitList.arm("friendlist");
            return;
        }
        // Cleared before building, or the same finished wait would rebuild the list every frame.
        m_waitList.clear();
        contentActive();
    }
    if (m_waitInviteCount.done()) {
        m_waitInviteCount.clear();
        setInviteCount();
    }
    if (m_waitMerge.done()) {
        m_waitMerge.clear();
        // The same step guests reach directly from activateTab, here after the ranking reply.
        setKakaoAppFriendData();
    }
    if (m_waitListSecond.done()) {
        m_waitListSecond.clear();
        contentActive();
    }
    if (m_waitStar.done()) {
        // Taken before the wait is cleared, because clearing may wipe the tag and serial needed
        // here.
        const HttpMgr::TagReply reply = HttpMgr::getInstance()->getTagReply(m_waitStar.tag);
        // A later request under the same tag has another serial, and its result says nothing about
        // this one.
        const bool sent = reply.serial == m_waitStar.serial;
        m_waitStar.clear();
        // Only a code-1 reply to the request this screen sent opens the link message.
        if (sent && reply.arrived && reply.hasReturnCode && reply.returnCode == 1) {
            HttpMgr::getInstance()->setIsSuccess(false);
            sendKakaoPresentMessage();
        }
    }
}
