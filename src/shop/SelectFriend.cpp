/*
 * Lets the player pick a friend to receive a shop pack and hands the gift's purchase to the store.
 * A guest sees the rows at once; for others setup asks the messenger for friends, the answer asks
 * for the ranking, and update builds the rows once that request is settled. Rows hold one page at
 * a time, and their send buttons refer to a list of user ids that is emptied together with the
 * rows. A tap stores the receiver and asks for confirmation, after which sendPresent closes the
 * picker and starts the purchase.
 */
#include "shop/SelectFriend.h"

#include <cstring>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/SocialRecords.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "net/HttpMgr.h"
#include "platform/KakaoNativeExtension.h"
#include "shop/StorePurchase.h"
#include "shop/UI_Shop_2.h"
#include "social/KakaoFriendMerge.h"
#include "social/ProfilePhotoLoader.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"
#include "ui/widgets/SingleTouchMenu.h"

using namespace engine;

namespace {

constexpr int kTapEffect = 20;
constexpr const char* kDefaultPhoto = "Images/lobby_ui/shop/present_icon_default.png";

// The length stops at the field's size, so a field filled to its last byte without a terminating
// zero is read whole and not beyond its end.
std::string textOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A label of the game font centred in `box` on `button`, z 5.
void addCaption(Node* button, int text, float size, const Size& box) {
    if (!button) return;
    LabelTTF* label =
        CommonUI::makeLabel(Common::GetStr(text), size, box, kTextAlignmentCenter, Color3B::WHITE);
    if (!label) return;
    const Size b = button->getContentSize();
    label->setPosition(Point(b.width / 2, b.height / 2 + 2.f));
    button->addChild(label, 5);
}

// The open shop's picker lock is released whoever closes the picker.
void unlockShop() {
    if (UI_Shop_2* shop = UI_Shop_2::getInstance()) shop->enableAllToggle(true);
}

}  // namespace

// The caller gets an autoreleased picker and must add it to a parent to keep it. The popup and the
// friend request come only with setup.
SelectFriend* SelectFriend::create() {
    auto* picker = new SelectFriend();
    if (!picker->init()) {
        picker->release();
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

bool SelectFriend::init() {
    if (!Layer::init()) return false;
    return true;
}

// The overlay is released here too, for a picker destroyed without leaving the screen first; after
// onExit this second call does nothing.
SelectFriend::~SelectFriend() {
    initTableView();
    releaseOverlay();
}

void SelectFriend::onExit() {
    // Gone from the screen: a later answer touches nothing, and setup's overlay count goes now.
    releaseOverlay();
    Layer::onExit();
}

// The flag pairs one HideLoading with the one ShowLoading of setup. The answers, onExit and the
// destructor all come through here, and without the flag a later call would take away an overlay
// that someone else has asked for.
void SelectFriend::releaseOverlay() {
    if (!m_bHoldsOverlay) return;
    m_bHoldsOverlay = false;
    LoadingMgr::getInstance()->HideLoading();
}

ProfilePhotoLoader& SelectFriend::photoLoader() {
    static ProfilePhotoLoader* loader = nullptr;  // class-wide, until a reset
    return *engine::lifetime::single(loader, [] { return new ProfilePhotoLoader(); });
}

// The loader is shared by all pickers, so this resets requests class-wide and not for one row or
// page.
void SelectFriend::initHttpRequest() { photoLoader().initHttpRequest(); }

void SelectFriend::setup() {
    // update carries the friend answer on to the rows; without this schedule only a guest would
    // see any.
    scheduleUpdate();
    m_pPopup = Sprite::create("Images/lobby_ui/shop/present_popup.png");
    if (!m_pPopup) return;
    m_pPopup->setAnchorPoint(Point(0.5f, 0.5f));
    m_pPopup->setPosition(Point(0.f, 0.f));
    addChild(m_pPopup);
    const Size popup = m_pPopup->getContentSize();

    if (MenuItemImage* cancel = MenuItemImage::create("Images/lobby_ui/shop/present_btn_cancel_01.png",
                                                      "Images/lobby_ui/shop/present_btn_cancel_02.png", this,
                                                      menu_selector(SelectFriend::clickCancel))) {
        addCaption(cancel, 2, 34.f, Size(400.f, 44.f));
        if (Menu* menu = Menu::createWithItem(cancel)) {
            menu->setPosition(Point(popup.width / 2, 60.f));
            m_pPopup->addChild(menu);
        }
    }

    if (!m_pContentLayer) {
        m_pContentLayer = Layer::create();
        if (!m_pContentLayer) return;
        m_vecRows.clear();
        m_pPopup->addChild(m_pContentLayer, 10, kContentTag);
    }
    m_nPage = 0;
    // Good enough for a guest, whose list is used as it stands; for others the count is taken
    // again after the merge.
    m_nTotal = GameDataMgr::getInstance()->getFriendRankSize();
    m_pContentLayer->setPosition(Point(25.f, 130.f));
    // The table is made before any row exists and reports 0 cells until buildPage reloads it. Its
    // 360 points of height show four rows of 90 at a time.
    createTableView(m_pContentLayer, Size(520.f, 360.f));

    if (GameDataMgr::getInstance()->IsGuestMode()) {
        buildPage();
        return;
    }
    // The overlay and its flag are set before the request goes out, so an answer that came inside
    // the call would still find them to release.
    LoadingMgr::getInstance()->ShowLoading(0.f, nullptr);
    m_bHoldsOverlay = true;
    // Nothing else asks the messenger for its friends while the picker is open: the picker does.
    // An answer reaches the picker only while it exists and is on the screen.
    const WeakRef<SelectFriend> alive(this);
    platform::KakaoNativeExtension::getInstance()->friends(
        [alive] {
            if (SelectFriend* p = alive.get(); p && p->isRunning()) p->onAppFriendsComplete();
        },
        [alive](const std::string& code, const std::string& message) {
            if (SelectFriend* p = alive.get(); p && p->isRunning())
                p->onAppFriendsErrorComplete(code, message);
        });
}

void SelectFriend::onAppFriendsComplete() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A second answer must not append the same friends again.
    gd->initFriendKakao();
    kakaofriends::addAppFriendsAndSelf();
    // From here update takes over: the rows are not built yet, because the merge waits until the
    // ranking request is no longer outstanding. The picker's own hold on the overlay ends before
    // that.
    m_bFriendListArrived = true;
    HttpMgr::getInstance()->CSTotalRank();
    releaseOverlay();
}

// After an error no rows are built and no ranking is asked for: the picker stays open with its
// list as it was, and the cancel button still closes it.
void SelectFriend::onAppFriendsErrorComplete(const std::string&, const std::string&) { releaseOverlay(); }

void SelectFriend::update(float) {
    if (!m_bFriendListArrived) return;
    // The ranking asked for with the friend list: answered, or dropped by the resend popup.
    if (HttpMgr::getInstance()->getOutstandingCount("totalrank") > 0) return;
    // Cleared before the work so that the merge and the page build run once for an answer and not
    // on every frame.
    m_bFriendListArrived = false;
    setKakaoAppFriendData();
}

void SelectFriend::setKakaoAppFriendData() {
    kakaofriends::mergeIntoFriendRank();
    // Read after the merge, which may change the list's length; scrollViewDidScroll takes its last
    // page from this count.
    m_nTotal = GameDataMgr::getInstance()->getFriendRankSize();
    buildPage();
}

// Rows are appended, so to show another page the old rows must be emptied first, as turnPage does.
// The first row that cannot be made ends the page, which is how a last page comes out shorter. The
// reload comes after that, since the table takes its cell count from m_vecRows.
void SelectFriend::buildPage() {
    for (int i = 0; i < kPageRows; ++i)
        if (!addDataList(i)) break;
    if (TableView* table = getTableView()) table->reloadData();
}

Node* SelectFriend::makeCellData(int i) { return createCellFriendMenu(i); }

bool SelectFriend::addDataList(int i) {
    Node* row = makeCellData(i);
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

Node* SelectFriend::createCellFriendMenu(int i) {
    // `i` counts within the page: if a page held 10 rows, row 3 of page 2 would be entry 23 of the
    // friend ranking.
    const stFriendRank* entry = GameDataMgr::getInstance()->getFriendRank(i + m_nPage * kPageRows);
    if (!entry) return nullptr;
    Layer* row = Layer::create();
    Sprite* slot = Sprite::create("Images/lobby_ui/shop/present_slot.png");
    if (!row || !slot) return nullptr;
    slot->setAnchorPoint(Point(0.f, 0.f));
    row->addChild(slot, 0, kSlotTag);

    // The messenger's nickname goes before the game name. clickPresentKakaoFriend makes the same
    // choice, so the confirmation names the friend as the row does; change both together.
    const std::string kakaoName = textOf(entry->szKakaoNickName, sizeof entry->szKakaoNickName);
    const std::string name = kakaoName.empty() ? textOf(entry->szName, sizeof entry->szName) : kakaoName;
    if (LabelTTF* label =
            CommonUI::makeLabel(name, 34.f, Size(280.f, 44.f), kTextAlignmentLeft, Color3B::WHITE)) {
        label->setVerticalAlignment(kVerticalTextAlignmentCenter);
        label->setAnchorPoint(Point(0.f, 0.f));
        label->setPosition(Point(120.f, 26.f));
        slot->addChild(label);
    }

    // The button refers to a copied user id and not to the entry or its position, because the
    // ranking list can be merged anew while the row is on the screen.
    const size_t rowIndex = m_vecRowUserIds.size();
    m_vecRowUserIds.push_back(textOf(entry->szUserID, sizeof entry->szUserID));
    if (MenuItemImage* send = MenuItemImage::create("Images/lobby_ui/shop/present_btn_send02_01.png",
                                                    "Images/lobby_ui/shop/present_btn_send02_01.png", this,
                                                    menu_selector(SelectFriend::clickPresentKakaoFriend))) {
        send->setTag(kSendButtonTag);
        // One is added so that 0, a button without user data, means no row: the first row stores
        // 1, and entryOf takes the 1 off again.
        send->setUserData(reinterpret_cast<void*>(rowIndex + 1));
        send->setAnchorPoint(Point(0.5f, 0.5f));
        addCaption(send, 166, 25.f, Size(400.f, 35.f));
        if (Menu* menu = SingleTouchMenu::create(send)) {
            menu->setAnchorPoint(Point(0.5f, 0.5f));
            menu->setPosition(Point(435.f, 43.5f));
            slot->addChild(menu);
        }
    }
    if (Sprite* frame = Sprite::create("Images/lobby_ui/shop/present_photo.png")) {
        frame->setAnchorPoint(Point(0.f, 0.f));
        frame->setPosition(Point(20.f, 10.5f));
        slot->addChild(frame, 10, kFrameTag);
    }
    const std::string photo = textOf(entry->szKakaoProfileURL, sizeof entry->szKakaoProfileURL);
    if (!photo.empty())
        getProfileImageAtUrl(row, photo);
    else
        setDefaultImage(row);
    return row;
}

namespace {

// The picture in the photo frame of the row's slot; a row without a slot gets none.
ProfilePhotoLoader::Place placeInto(Node* row) {
    return [row](Sprite* picture) {
        Node* slot = row ? row->getChildByTag(SelectFriend::kSlotTag) : nullptr;
        if (!slot || !picture) return;
        Node* frame = slot->getChildByTag(SelectFriend::kFrameTag);
        picture->setAnchorPoint(Point(0.f, 0.f));
        if (frame) {
            const Size want = frame->getContentSize();
            const Size have = picture->getContentSize();
            // Each axis is stretched on its own to the frame's shown size: a 100 by 50 picture in
            // an unscaled 64 by 64 frame gets the scales 0.64 and 1.28. A picture without a size
            // is left unscaled, which avoids dividing by zero.
            if (have.width > 0 && have.height > 0) {
                picture->setScaleX(want.width * frame->getScaleX() / have.width);
                picture->setScaleY(want.height * frame->getScaleY() / have.height);
            }
            picture->setPosition(frame->getPosition());
        }
        // The picture lies at z 0 and the frame at 10, so the frame is drawn over the picture's
        // edges even when the picture arrives later.
        slot->addChild(picture, 0, SelectFriend::kPhotoTag);
    };
}

}  // namespace

void SelectFriend::getProfileImageAtUrl(Node* row, const std::string& address) {
    // When the loader answers false the default picture goes into the same place, so the frame
    // does not stay empty.
    if (!photoLoader().getProfileImageAtUrl(row, address, placeInto(row))) setDefaultImage(row);
}

void SelectFriend::setDefaultImage(Node* row) {
    ProfilePhotoLoader::setDefaultImage(kDefaultPhoto, placeInto(row));
}

// The rows may sit in table cells, so each is taken out of its parent before the list lets go of
// it. The ids go in the same step: a button's number is a position in m_vecRowUserIds and would
// point at another friend if only one list were emptied.
void SelectFriend::initTableView() {
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(true);
    m_vecRows.clear();
    m_vecRowUserIds.clear();
}

void SelectFriend::createTableView(Node* layer, const Size& size) {
    CommonUI::addTopDownTable(layer, this, this, size, kTableTag);
}

// Null before setup has made the table, so callers check the result.
TableView* SelectFriend::getTableView() const {
    return m_pContentLayer ? dynamic_cast<TableView*>(m_pContentLayer->getChildByTag(kTableTag)) : nullptr;
}

void SelectFriend::turnPage(int delta) {
    TableView* table = getTableView();
    if (!table) return;
    // The loader is reset before the rows its pictures were meant for are dropped.
    initHttpRequest();
    // Reloading and placing the table can move it and call scrollViewDidScroll again; the flag
    // keeps that from turning a second page from inside this one.
    m_bPaging = true;
    // Runs while the old rows are still held, so the slot, button and frame textures that the next
    // page needs count as used and stay cached.
    TextureCache::getInstance()->removeUnusedTextures();
    initTableView();
    m_nPage += delta;
    buildPage();
    // Placed last, once the reload has given the table the new page's length.
    CommonUI::placeTurnedPage(table, delta, kPageBack);
    m_bPaging = false;
}

void SelectFriend::scrollViewDidScroll(ScrollView* view) {
    TableView* table = getTableView();
    if (m_bPaging || !table || table != view) return;
    const int turn = CommonUI::pageTurnAt(table);
    // Forward needs at least one entry beyond this page: with 10 rows to a page and 20 friends,
    // page 0 may turn (10 < 20) and page 1 may not (20 < 20). Back stops at page 0.
    if ((turn > 0 && m_nPage * kPageRows + kPageRows < m_nTotal) || (turn < 0 && m_nPage >= 1))
        turnPage(turn);
}

void SelectFriend::scrollViewDidZoom(ScrollView*) {}
void SelectFriend::tableCellTouched(TableView*, TableViewCell*) {}
Size SelectFriend::cellSizeForTable(TableView*) { return Size(520.f, 90.f); }
// The rows are built beforehand by buildPage; the cell only receives the one at `idx`, which must
// be below the count reported to the table.
TableViewCell* SelectFriend::tableCellAtIndex(TableView* table, unsigned idx) {
    return CommonUI::cellWithRow(table, m_vecRows.at(idx));
}
unsigned SelectFriend::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecRows.size());
}

// Finds the entry afresh by user id over the whole ranking, not just the shown page. The result is
// null for a sender that is no menu item, for a number outside the current rows and for a friend
// who has left the list.
stFriendRank* SelectFriend::entryOf(Ref* sender) const {
    auto* item = dynamic_cast<MenuItem*>(sender);
    const auto slot = item ? reinterpret_cast<size_t>(item->getUserData()) : 0;
    if (slot == 0 || slot > m_vecRowUserIds.size()) return nullptr;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const std::string& id = m_vecRowUserIds[slot - 1];
    for (int i = 0; i < gd->getFriendRankSize(); ++i) {
        stFriendRank* entry = gd->getFriendRank(i);
        if (entry && textOf(entry->szUserID, sizeof entry->szUserID) == id) return entry;
    }
    return nullptr;
}

void SelectFriend::clickPresentKakaoFriend(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const stFriendRank* entry = entryOf(sender);
    if (!entry) return;
    m_strUserID = textOf(entry->szUserID, sizeof entry->szUserID);
    // Stored before the confirmation because the purchase does not carry the receiver:
    // ClearGemData, for one, reads the id back from GameDataMgr when the store has finished.
    GameDataMgr::getInstance()->setGiftFriendID(m_strUserID);
    const TB_CASHCHANGE* pack = findInIntMap(TableMgr::getInstance()->m_mapCashChange, m_nPackID);
    if (!pack) return;
    const std::string kakaoName = textOf(entry->szKakaoNickName, sizeof entry->szKakaoNickName);
    const std::string name = kakaoName.empty() ? textOf(entry->szName, sizeof entry->szName) : kakaoName;
    CustomPopup::Create_Popup(this, menu_selector(SelectFriend::sendPresent), nullptr, nullptr, 2, "",
                              Common::GetStrFormat(5221, name, pack->nPackNumber), "", this);
}

// Maps a pack to its store product by its distance from the first gift pack: with the first at
// 101, pack 103 has offset 2 and gives kFirstGiftProduct + 2. A pack outside the range gives 0,
// meaning no product. The early return matters because a first id of -1 would turn pack 0 into
// offset 1, which looks valid.
int SelectFriend::giftProduct(int packId, int firstGiftId) {
    if (firstGiftId < 0) return 0;  // no gift list
    const int offset = packId - firstGiftId;
    return offset >= 0 && offset < kGiftProducts ? kFirstGiftProduct + offset : 0;
}

void SelectFriend::sendPresent(Ref*) {
    // Worked out before the picker closes. With product 0 the picker still closes, but no purchase
    // starts.
    const int product = giftProduct(m_nPackID, GameDataMgr::getInstance()->getShopBuyGift(0));
    retain();  // the hand-over below runs after the picker left its parent
    close();
    // A product the store would map back to another pack (or to none) is never handed over.
    if (product != 0) StorePurchase::purchaseGem(product);
    release();
}

void SelectFriend::clickCancel(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    close();
}

// Removal can drop the last reference to the picker, so the shop is unlocked first and nothing may
// touch members afterwards. A caller with more to do holds its own reference, as sendPresent does.
void SelectFriend::close() {
    unlockShop();
    removeFromParentAndCleanup(true);
}
