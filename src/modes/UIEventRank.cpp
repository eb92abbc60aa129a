/*
 * Shows a mode's ranking as pages of player rows under two tabs, total and friends; Traits
 * supplies what differs between modes, such as texts, keys and record lookup. ShowUI() builds the
 * fixed part without a list; refreshRank() tears the list down and has contentsActive() build it
 * from page 0 of the tab in m_nTab. Only the current page's rows are kept, in m_arrRows, and they
 * back the table callbacks. Scrolling to an end makes scrollViewDidScroll() call turnPage(), which
 * swaps the rows. A tap on a player looks the record up again by account id.
 */
#include "modes/UIEventRank.h"

#include <cstdint>
#include <cstring>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "modes/EventScreenKit.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt2Rank.h"
#include "net/HttpMgr.h"
#include "social/ProfilePhotoLoader.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SingleTouchMenu.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kOwnFrame = "Images/lobby_ui/friend/friend_me_frame.png";
constexpr const char* kOtherFrame = "Images/lobby_ui/friend/friend_list.png";
constexpr const char* kOwnPicture = "Images/lobby_ui/friend/friend_me_photo.png";
constexpr const char* kOtherPicture = "Images/lobby_ui/friend/friend_list_photo.png";
constexpr const char* kDefaultPhoto = "Images/lobby_ui/friend/friend_icon_default.png";
constexpr const char* kMedals[3] = {"Images/lobby_ui/battle/rank/eternal_rank_madal01.png",
                                    "Images/lobby_ui/battle/rank/eternal_rank_madal02.png",
                                    "Images/lobby_ui/battle/rank/eternal_rank_madal03.png"};

// The record fields are passed with their array size, and strnlen stops there, so text that fills
// its array without a terminator is not read past the end.
std::string textOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The pointer holds the id itself and not an address, so there is nothing to own or free;
// clickVisitWithKakaoFriend() casts it back.
void* accountData(unsigned accountId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(accountId)); }

// Longer numbers are drawn smaller: rank 57 at 1.2, rank 570 at 1 and rank 5700 at 0.75.
float rankScale(int rank) { return rank <= 99 ? 1.2f : rank <= 999 ? 1.f : 0.75f; }

// Index 0 is the inactive picture and index 1 the active one, which is why selectTab() sets 1 on
// the chosen tab. Null when either picture item cannot be made.
MenuItemToggle* tabToggle(Ref* target, SEL_MenuHandler selector, const char* inactive, const char* active) {
    MenuItemImage* off = MenuItemImage::create(Common::GetPath(inactive), Common::GetPath(inactive));
    MenuItemImage* on = MenuItemImage::create(Common::GetPath(active), Common::GetPath(active));
    if (!off || !on) return nullptr;
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(target, selector, off, on);
    if (toggle) toggle->setAnchorPoint(Point(0, 0));
    return toggle;
}

}  // namespace

// Takes the list down while m_pHolder and m_arrRows still exist.
template <class Traits>
UIEventRank<Traits>::~UIEventRank() {
    initTableView();
}

template <class Traits>
ProfilePhotoLoader& UIEventRank<Traits>::photoLoader() {
    // A static in a template's member exists once per Traits, so the two modes have separate
    // loaders, while the screens of one mode share theirs.
    static ProfilePhotoLoader* loader = nullptr;  // class-wide, until a reset
    return *engine::lifetime::single(loader, [] { return new ProfilePhotoLoader(); });
}

template <class Traits>
void UIEventRank<Traits>::getProfileImageAtUrl(Node* row, const std::string& url) {
    photoLoader().getProfileImageAtUrl(
        row, url, [row](Sprite* photo) { ProfilePhotoLoader::stretchOverPicture(row, photo); });
}

template <class Traits>
void UIEventRank<Traits>::setDefaultImage(Node* row) {
    ProfilePhotoLoader::setDefaultImage(
        kDefaultPhoto, [row](Sprite* picture) { ProfilePhotoLoader::stretchOverPicture(row, picture); });
}

// refreshRank() and turnPage() call this before they drop their rows, since photos asked for until
// then were meant for those rows.
template <class Traits>
void UIEventRank<Traits>::initHttpRequest() {
    photoLoader().initHttpRequest();
}

// ---- The fixed part ----

template <class Traits>
void UIEventRank<Traits>::ShowUI() {
    // Comes before the children go: the holder hangs on the old background, so m_pHolder would
    // otherwise point at a removed node.
    initTableView();
    removeAllChildrenWithCleanup(true);
    m_pTotalTab = m_pFriendTab = nullptr;
    // Reset here and not left to build(), because a failed background returns before
    // initStaminaKeyUI() and the old display points at nodes just removed.
    m_keys = EventKeyDisplay();
    m_pBackground =
        eventkit::addBackground(this, "Images/lobby_ui/battle/rank/eternal_rank_bg.png", Traits::kTitleText);
    if (!m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();
    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UIEventRank::ClickCloseBtn),
                                 Point(610, 762), Point(595, 752));

    eventkit::addCaptionedButton(m_pBackground, Traits::kReadyNormal, Traits::kReadySelected, this,
                                 menu_selector(UIEventRank::ClickNextBtn), Point(bg.width / 2, 70),
                                 Traits::kReadyCaptionText, Traits::kReadyCaptionSize,
                                 Size(Traits::kReadyCaptionWidth, Traits::kReadyCaptionHeight), Point(0, 8));

    m_pTotalTab = tabToggle(this, menu_selector(UIEventRank::ClickTotalRank),
                            "Images/lobby_ui/battle/rank/eternal_rank_tab01_02.png",
                            "Images/lobby_ui/battle/rank/eternal_rank_tab01_01.png");
    m_pFriendTab = tabToggle(this, menu_selector(UIEventRank::ClickFriendRank),
                             "Images/lobby_ui/battle/rank/eternal_rank_tab02_02.png",
                             "Images/lobby_ui/battle/rank/eternal_rank_tab02_01.png");
    if (m_pTotalTab) m_pTotalTab->setPosition(Point(0, 0));
    if (m_pFriendTab) m_pFriendTab->setPosition(Point(321, 0));
    if (Menu* tabs = Menu::createWithArray({m_pTotalTab, m_pFriendTab})) {
        tabs->setPosition(Point(27, 670));
        m_pBackground->addChild(tabs);
    }

    initStaminaKeyUI(Traits::keyOrigin());
    // Only the choice of tab is set: total is marked active, but no row is made until
    // refreshRank() runs.
    m_nTab = 0;
    if (m_pTotalTab) m_pTotalTab->setSelectedIndex(1);
    if (m_pFriendTab) m_pFriendTab->setSelectedIndex(0);
}

template <class Traits>
void UIEventRank<Traits>::initStaminaKeyUI(const Point& origin) {
    m_keys.build(m_pBackground, origin, Traits::keyStyle(), Traits::keys(), Traits::refillSeconds());
}

template <class Traits>
void UIEventRank<Traits>::showStaminaKeyUI(int keys, int refillSeconds) {
    m_keys.show(keys, refillSeconds);
}

// ---- Buttons ----

template <class Traits>
void UIEventRank<Traits>::ClickCloseBtn(Ref*) {
    eventkit::switchTab(kEventMenuTab);
}

template <class Traits>
void UIEventRank<Traits>::ClickNextBtn(Ref*) {
    eventkit::switchTab(Traits::kReadyTab);
}

// Both toggles are set from the tab number, so whatever a tap did to its own toggle, just the
// chosen one ends up active. Choosing the tab already open still rebuilds its list from page 0.
template <class Traits>
void UIEventRank<Traits>::selectTab(int tab) {
    if (m_pTotalTab) m_pTotalTab->setSelectedIndex(tab == 0 ? 1 : 0);
    if (m_pFriendTab) m_pFriendTab->setSelectedIndex(tab == 1 ? 1 : 0);
    m_nTab = tab;
    refreshRank();
}

template <class Traits>
void UIEventRank<Traits>::ClickTotalRank(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    selectTab(0);
}

template <class Traits>
void UIEventRank<Traits>::ClickFriendRank(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    selectTab(1);
}

// The item carries an account id, not a record pointer, because the list may have been replaced
// since the row was drawn. The record is looked up in the current tab's data at the moment of the
// tap; an id of 0 is ignored.
template <class Traits>
void UIEventRank<Traits>::clickVisitWithKakaoFriend(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    const auto accountId = static_cast<unsigned>(reinterpret_cast<uintptr_t>(item->getUserData()));
    if (accountId == 0) return;
    const Record* entry = Traits::byAccount(m_nTab == 1, accountId);
    if (!entry) return;  // the list was replaced without this player
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    // Stored before the request goes out, so the record is in place by the time an answer can
    // arrive.
    GameDataMgr::getInstance()->setvisitFriendData(entry);
    HttpMgr::getInstance()->CSFriendVisit(textOf(entry->szUserID, sizeof entry->szUserID));
}

template <class Traits>
void UIEventRank<Traits>::clickBattleContent(Ref* sender) {
    if (auto* node = dynamic_cast<Node*>(sender)) (void)node->getTag();
}

// ---- The list ----

template <class Traits>
void UIEventRank<Traits>::refreshRank() {
    // The order matters: photo requests are reset, then the old list goes, then the new one is
    // built. contentsActive() adds a table each time, so the old one has to be gone.
    initHttpRequest();
    initTableView();
    contentsActive();
}

template <class Traits>
TableView* UIEventRank<Traits>::getTableView() const {
    return eventkit::tableOf(m_pHolder);
}

template <class Traits>
void UIEventRank<Traits>::createTableView(Layer* holder, const Size& size) {
    eventkit::addTable(holder, this, this, size);
}

// Stops at the first row that cannot be made, normally the one past the last record: with 3
// records left for the last page, i = 3 ends the loop.
template <class Traits>
void UIEventRank<Traits>::loadPage() {
    for (int i = 0; i < kRowsPerPage; ++i)
        if (!addDataList(i)) break;
}

template <class Traits>
void UIEventRank<Traits>::contentsActive() {
    if (!m_pBackground) return;
    if (!m_pHolder) {
        m_pHolder = Layer::create();
        if (!m_pHolder) return;
        // tearDownList() keeps the rows when the holder had no table, so they are cleared before a
        // new holder is filled.
        m_arrRows.clear();
        m_pBackground->addChild(m_pHolder, 10, kHolderTag);
    }
    m_pHolder->setPosition(Point(37, 125));
    createTableView(m_pHolder, Size(623, 545));
    m_nPage = 0;
    // Taken once per build; scrollViewDidScroll() judges by it whether a further page exists.
    m_nListSize = Traits::size(m_nTab == 1);
    loadPage();
    if (m_nListSize < 1) {
        if (Sprite* notice = Sprite::create("Images/lobby_ui/friend/nomessage_01.png")) {
            notice->setAnchorPoint(Point(0, 0));
            notice->setPosition(Point(190, 170));
            notice->setScale(0.85f);
            m_pHolder->addChild(notice);
            TextStyle text;
            text.fontSize = 40;
            text.box = Size(800, 50);
            // Anchored by its top centre to the picture's bottom edge, the text hangs below the
            // picture. As a child it is scaled by 0.85 too, so size 40 shows as 34.
            lobbykit_ui::addText(notice, Common::GetStr(m_nTab == 0 ? kEmptyTotalText : kEmptyFriendText),
                                 text, Point(0.5f, 1), Point(notice->getContentSize().width / 2, 0));
        }
    }
    // Comes after loadPage(), because the table learns its cell count from the rows made there.
    if (TableView* table = getTableView()) table->reloadData();
}

template <class Traits>
void UIEventRank<Traits>::initTableView() {
    eventkit::tearDownList(m_pHolder, m_arrRows);
}

template <class Traits>
bool UIEventRank<Traits>::addDataList(int i) {
    Node* row = makeCellData(i);
    if (!row) return false;
    m_arrRows.pushBack(row);
    return true;
}

// A tab other than 0 or 1 yields no row, so its list stays empty.
template <class Traits>
Node* UIEventRank<Traits>::makeCellData(int i) {
    switch (m_nTab) {
        case 0:
            return createCellBattleMenu(i);
        case 1:
            return createCellFriendMenu(i);
        default:
            return nullptr;
    }
}

template <class Traits>
Node* UIEventRank<Traits>::createCellBattleMenu(int i) {
    return createRow(i, false);
}

template <class Traits>
Node* UIEventRank<Traits>::createCellFriendMenu(int i) {
    return createRow(i, true);
}

// Lays the frame first and hangs rank, name, score, visit button and picture on it. Null only when
// there is no record or the layer cannot be made; another part that fails is left out of the row.
template <class Traits>
Node* UIEventRank<Traits>::createRow(int i, bool friendTab) {
    // i counts within the page and the record index across the whole list: with both counted from
    // 0, row 2 of page 3 is record 2 + 3 * kRowsPerPage.
    const Record* r = Traits::record(friendTab, i + m_nPage * kRowsPerPage);
    if (!r) return nullptr;
    Layer* row = Layer::create();
    if (!row) return nullptr;
    row->setContentSize(Size(kRowWidth, kRowHeight));
    const bool own = r->nAccountID == static_cast<unsigned>(GameDataMgr::getInstance()->m_nAccountID);
    // The own frame sits 5 points left and 2 down. Positions below subtract o to line up with the
    // other rows: the name is at x 225 in the own frame, and 225 - 5 = 220 in the row.
    const Point o = own ? Point(-5, -2) : Point(0, 0);
    Sprite* frame = Sprite::create(own ? kOwnFrame : kOtherFrame);
    // The bare row is still returned, since null would make loadPage() stop and cut the page
    // short.
    if (!frame) return row;
    frame->setAnchorPoint(Point(0, 0));
    frame->setPosition(o);
    row->addChild(frame, 0, kFrameTag);
    const float h = frame->getContentSize().height;
    void* account = accountData(r->nAccountID);

    Node* medal = nullptr;
    // Ranks 1 to 3 show a medal whatever the score. Others show their number, or "-" when the
    // score is 0 or less. The atlas starts at '+', so '-' falls on its cell 2 and '0' on cell 5,
    // counted from 0.
    if (r->nRank >= 1 && r->nRank <= 3) {
        medal = Sprite::create(kMedals[r->nRank - 1]);
    } else if (LabelAtlas* number = LabelAtlas::create(r->nScore <= 0 ? "-" : std::to_string(r->nRank),
                                                       "fonts/friend_num_rank.png", 27, 40, '+')) {
        number->setScale(rankScale(r->nRank));
        medal = number;
    }
    if (medal) {
        medal->setAnchorPoint(Point(0.5f, 0.5f));
        medal->setPosition(Point(55 - o.x, h / 2));
        frame->addChild(medal);
    }

    // The friend tab names a messenger friend with both nicknames.
    const stKakaoFriendInfo* kakao =
        friendTab
            ? GameDataMgr::getInstance()->getFriendKakaoWithUserID(textOf(r->szUserID, sizeof r->szUserID))
            : nullptr;
    // On the total tab kakao is null, so the plain name and the leader's picture are used there.
    std::string name = textOf(r->szName, sizeof r->szName);
    if (kakao) name += " (" + textOf(kakao->szNickName, sizeof kakao->szNickName) + ")";
    TextStyle nameStyle;
    nameStyle.fontSize = 25;
    nameStyle.box = Size(250, 35);
    nameStyle.hAlign = kTextAlignmentLeft;
    nameStyle.colour = Color3B::BLACK;
    // No parent is passed, so the label gets its stroke first and is then added to the frame at z
    // 10.
    if (LabelTTF* label =
            lobbykit_ui::addText(nullptr, name, nameStyle, Point(0, 0), Point(220 - o.x, 80 - o.y))) {
        CommonUI::addStroke(label, 3, Color3B::WHITE);
        frame->addChild(label, 10);
    }

    if (LabelAtlas* score = LabelAtlas::create(std::to_string(Traits::rowScore(*r)),
                                               "fonts/friend_num_score.png", 24, 36, '+')) {
        score->setAnchorPoint(Point(0, 0));
        score->setPosition(Point(220 - o.x, 22 - o.y));
        score->setScale(1.2f);
        frame->addChild(score);
    }

    if (!own) {
        if (MenuItemImage* visit =
                MenuItemImage::create(Common::GetPath("Images/lobby_ui/friend/friend_btn_visit_01.png"),
                                      Common::GetPath("Images/lobby_ui/friend/friend_btn_visit_02.png"), this,
                                      menu_selector(UIEventRank::clickVisitWithKakaoFriend))) {
            visit->setUserData(account);
            visit->setAnchorPoint(Point(0, 0));
            if (SingleTouchMenu* menu = SingleTouchMenu::create(visit)) {
                // No correction by o is needed: this branch runs only for other players, where o
                // is (0, 0).
                menu->setPosition(Point(520, 13));
                frame->addChild(menu);
            }
        }
    }

    const char* pictureFrame = own ? kOwnPicture : kOtherPicture;
    Sprite* picture = nullptr;
    if (kakao) {
        picture = Sprite::create(pictureFrame);
    } else {
        // hero[0] supplies the player's picture, and createProfile() is given the same handler and
        // account as the visit button.
        const auto& leader = r->hero[0];
        picture = CommonUI::createProfile(static_cast<int>(leader.nTableID), static_cast<int>(leader.nLevel),
                                          static_cast<int>(leader.nEnchant), pictureFrame, this,
                                          menu_selector(UIEventRank::clickVisitWithKakaoFriend), account);
    }
    if (picture) {
        picture->setAnchorPoint(Point(0, 0));
        picture->setPosition(Point(100 - o.x, 16 - o.y));
        frame->addChild(picture, 10, kPictureTag);
    }
    // Done after the picture is attached, because stretchOverPicture() is given only the row and
    // the photo.
    if (kakao) {
        if (!kakao->strProfileURL.empty())
            getProfileImageAtUrl(row, kakao->strProfileURL);
        else
            setDefaultImage(row);
    }
    return row;
}

// ---- Paging ----

template <class Traits>
void UIEventRank<Traits>::scrollViewDidScroll(ScrollView* view) {
    // Set while turnPage() swaps the rows, since its reload and offset change can report scrolling
    // themselves; without the flag a turn could start inside a turn.
    if (m_bBusy) return;
    TableView* table = getTableView();
    if (!table || view != table) return;
    const Point offset = table->getContentOffset();
    // The smallest offset shows the top of the list and the largest its end. With n rows per page
    // and 2n + 1 records, page 1 still turns forward (2n is below 2n + 1) and page 2 does not (3n
    // is not).
    if (offset == table->maxContainerOffset() && m_nPage * kRowsPerPage + kRowsPerPage < m_nListSize)
        turnPage(1);
    else if (offset == table->minContainerOffset() && m_nPage >= 1)
        turnPage(-1);
}

template <class Traits>
void UIEventRank<Traits>::turnPage(int step) {
    initHttpRequest();
    TableView* table = getTableView();
    if (!table) return;
    m_bBusy = true;
    // Drops the cache's hold on images of earlier pages; loadPage() loads again what the new rows
    // need.
    TextureCache::getInstance()->removeAllTextures();
    // The rows leave their cells before the vector lets them go; otherwise an old cell would keep
    // its row as a child.
    for (Node* row : m_arrRows)
        if (row->getParent()) row->removeFromParentAndCleanup(true);
    m_arrRows.clear();
    // Changed before loadPage(), since createRow() computes the record index from m_nPage.
    m_nPage += step;
    loadPage();
    table->reloadData();
    // Forward: the new page from its top; back: the previous page from its end; 10 points in, so
    // the view does not turn again at once.
    const Point edge = step > 0 ? table->minContainerOffset() : table->maxContainerOffset();
    // Going forward with a top offset of -455, for example, sets -445, which equals neither edge
    // that scrollViewDidScroll() tests.
    table->setContentOffset(Point(edge.x, edge.y + 10), false);
    m_bBusy = false;
}

// ---- Plain callbacks ----

template <class Traits>
void UIEventRank<Traits>::update(float dt) {
    Layer::update(dt);
}
template <class Traits>
bool UIEventRank<Traits>::ccTouchBegan(Touch*, Event*) {
    return true;
}
template <class Traits>
void UIEventRank<Traits>::ccTouchMoved(Touch*, Event*) {}
template <class Traits>
void UIEventRank<Traits>::ccTouchEnded(Touch*, Event*) {}
template <class Traits>
void UIEventRank<Traits>::scrollViewDidZoom(ScrollView*) {}
template <class Traits>
void UIEventRank<Traits>::tableCellTouched(TableView*, TableViewCell*) {}
template <class Traits>
Size UIEventRank<Traits>::cellSizeForTable(TableView*) {
    // The same size createRow() gives the row layer, so a row fills its cell.
    return Size(kRowWidth, kRowHeight);
}

template <class Traits>
TableViewCell* UIEventRank<Traits>::tableCellAtIndex(TableView* table, unsigned idx) {
    // idx must be below the count from numberOfCellsInTableView(), which is the size of this same
    // vector.
    return CommonUI::cellWithRow(table, m_arrRows.at(idx));
}

template <class Traits>
unsigned UIEventRank<Traits>::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_arrRows.size());
}

// The member bodies are in this source file, so each mode's ranking has to be instantiated here; a
// further Traits without such a line would fail to link.
template class UIEventRank<Ext1RankTraits>;
template class UIEventRank<Ext2RankTraits>;
