/*
 * Runs a shop where choosing a tile holds its price at once, before the start is sent. checkGold
 * and toggleItem work as a pair to make or undo a hold, and the tiles themselves are the record of
 * what is held. ClickNextBtn writes the chosen ids to GameDataMgr, sendStart reads them from there
 * and sends them, and initSelectItem restores holds from the same list when the screen is built.
 * On leaving, givesBackOnLeave decides from the start's reply record whether the prices are
 * returned.
 */
#include "modes/UI_InfStageShop.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "modes/EventScreenKit.h"
#include "modes/Infiteminfo_StageShop.h"
#include "net/HttpMgr.h"
#include "shop/UI_StageShop.h"
#include "social/UIRankViewRow.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kStartTag = "ext1gamestart";
const Color3B kBrown(126, 63, 13);

// Null for an id the table does not hold, which callers must check.
const TB_STORE* infStoreRow(int id) { return findInIntMap(TableMgr::getInstance()->m_mapInfiniteStore, id); }

}  // namespace

UI_InfStageShop* UI_InfStageShop::create() {
    auto* shop = new UI_InfStageShop();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

UI_InfStageShop::~UI_InfStageShop() = default;

// A missing background picture does not fail init: initUI returns early and the screen stays
// empty.
bool UI_InfStageShop::init() {
    if (!Layer::init()) return false;
    initUI();
    return true;
}

void UI_InfStageShop::initUI() {
    setTouchEnabled(true);
    m_pBackground = Sprite::create("Images/lobby_ui/battle/shop/infshop_bg.png");
    if (!m_pBackground) return;
    addChild(m_pBackground);

    // The order matters: initSelectItem looks up tiles and writes to the info panel, so both must
    // exist before it runs.
    UI_StageShop::addTiles(m_pBackground, m_pItem, TableMgr::getInstance()->m_mapInfiniteStore.size());
    UI_StageShop::addInfoPanel(m_pBackground, m_pNameLabel, m_pDescLabel);
    initSelectItem();
    addRankRow();
    addButtons();

    eventkit::addTitles(m_pBackground, 91);
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_keys.build(m_pBackground, Point(22, 752), kExt1KeyStyle, gd->m_nExt1Key, gd->m_nExt1RefillTime);
    reloadUI();
    m_bStartSent = 0;
}

void UI_InfStageShop::addRankRow() {
    m_pRankRow = UIRankViewRow::create();
    if (!m_pRankRow) return;
    m_pRankRow->setColorFont(Color3B(100, 35, 8));
    m_pRankRow->setFramePath("Images/lobby_ui/friend/friend_list_photo.png");
    m_pRankRow->setMode(true);
    m_pRankRow->setRankList(GameDataMgr::eRankList::Ext1);
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_pRankRow->setData(gd->getExt1RankData(1), gd->getExt1RankData(2), gd->getExt1RankData(3),
                        gd->getExt1RankData(0));
    m_pRankRow->setAnchorPoint(Point(0, 0));
    m_pRankRow->setPosition(Point(70, 180));
    m_pRankRow->setScale(1.2f);
    m_pBackground->addChild(m_pRankRow);
}

void UI_InfStageShop::addButtons() {
    const Size bg = m_pBackground->getContentSize();
    eventkit::addCaptionedButton(m_pBackground, "Images/lobby_ui/battle/ready/eternal_ready_btn_enter_01.png",
                                 "Images/lobby_ui/battle/ready/eternal_ready_btn_enter_02.png", this,
                                 menu_selector(UI_InfStageShop::ClickNextBtn), Point(bg.width / 2, 58), 90,
                                 35, Size(400, 45), Point(-50, 8));
    const std::string close = "Images/lobby_ui/common/common_btn_close_01.png";
    lobbykit_ui::addButton(m_pBackground, close, close, this, menu_selector(UI_InfStageShop::CallbackCancel),
                           Point(610, 762), Point(0, 0));
}

void UI_InfStageShop::setTitleName() {
    if (!m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();
    TextStyle style;
    style.fontSize = 38;
    style.box = bg;
    style.colour = kBrown;
    lobbykit_ui::addText(m_pBackground, Common::GetStr(kTitleText), style, Point(0.5f, 0.5f),
                         Point(bg.width / 2, bg.height - 58));
}

void UI_InfStageShop::setBGPosition(const Point& point) {
    if (m_pBackground) m_pBackground->setPosition(point);
}

void UI_InfStageShop::showStaminaKeyUI(int keys, int refillSeconds) { m_keys.show(keys, refillSeconds); }

Infiteminfo_StageShop* UI_InfStageShop::getTile(int slot) const {
    return slot >= 0 && slot < kSlots ? m_pItem[slot] : nullptr;
}

void UI_InfStageShop::reloadUI() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Counts are looked up by store id; locked tiles are passed over.
    for (Infiteminfo_StageShop* tile : m_pItem)
        if (tile && !tile->isLocked()) tile->setItemCount(gd->getStageItemCount(tile->getStoreID()));
}

int UI_InfStageShop::chosenCount() const {
    int n = 0;
    for (const Infiteminfo_StageShop* tile : m_pItem) n += tile && tile->isChosen();
    return n;
}

// ---- The hold ----

void UI_InfStageShop::cancelSelectItem() {
    // Returns the prices without toggling, so the tiles still read as chosen. That suits only a
    // screen about to drop them, as onExit does.
    for (Infiteminfo_StageShop* tile : m_pItem)
        if (tile && tile->isChosen()) UI_StageShop::checkGold(tile);
}

// Holds the stored items again, in order, as far as the money goes. A 0 ends the list; an id
// without a row or an unchosen tile is passed over, while a price that cannot be met ends the
// loop.
void UI_InfStageShop::initSelectItem() {
    int stored[kSlots] = {};
    GameDataMgr::getInstance()->getInfStageItem(stored);
    for (int id : stored) {
        if (id == 0 || chosenCount() >= UI_StageShop::kMaxStartItems) break;
        const TB_STORE* row = infStoreRow(id);
        if (!row) continue;
        // Only a tile not yet chosen will do: for an id listed twice, toggling the first tile
        // again would undo its hold.
        Infiteminfo_StageShop* tile = UI_StageShop::unchosenTileOf(m_pItem, id);
        if (!tile) continue;
        // Comes before the toggle because checkGold goes by the tile's present state: an unchosen
        // tile has its price taken, a chosen one has it returned.
        if (!UI_StageShop::checkGold(tile)) {
            UI_StageShop::refuseHold(this, tile);
            break;
        }
        tile->toggleItem();
        selectitem(row);
    }
    // The panel starts with no item, whichever was held last.
    selectitem(nullptr);
}

bool UI_InfStageShop::givesBackOnLeave() const {
    if (!m_bStartSent) return true;
    // A start out or accepted has the prices; a refused one leaves them to give back.
    const HttpMgr::TagReply record = HttpMgr::getInstance()->getTagReply(kStartTag);
    // Another serial means the record no longer speaks for this start.
    if (record.serial != m_nStartSerial) return true;
    if (record.pending) return false;
    // Return code 1 is acceptance. A start that ended without a reply, or was answered with
    // another code, gives true, so the prices go back.
    return !(record.arrived && record.hasReturnCode && record.returnCode == 1);
}

void UI_InfStageShop::onExit() {
    // Must come before the children are removed, since the holds are read off the tiles.
    if (givesBackOnLeave()) {
        cancelSelectItem();
    } else if (HttpMgr::getInstance()->getTagReply(kStartTag).pending) {
        // The start outlives the screen: its outcome decides, on the lobby.
        if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->watchTowerStart(m_nStartSerial);
    }
    removeAllChildrenWithCleanup(true);
    // The tiles and labels were children just removed, and the key display was built on the same
    // background; clearing them keeps later calls from reaching destroyed nodes.
    for (Infiteminfo_StageShop*& tile : m_pItem) tile = nullptr;
    m_pBackground = nullptr;
    m_pNameLabel = nullptr;
    m_pDescLabel = nullptr;
    m_pInfoIcon = nullptr;
    m_pRankRow = nullptr;
    m_keys = EventKeyDisplay();
    Layer::onExit();
}

// ---- Touches and buttons ----

void UI_InfStageShop::ccTouchesEnded(const TouchSet& touches, Event*) {
    if (touches.empty() || !m_pBackground) return;
    // The tiles' bounding boxes are in the background's coordinates, so the touch is converted to
    // match.
    chooseAt(m_pBackground->convertTouchToNodeSpace(touches.front()));
}

// The limit is tested only for a tile not yet chosen, so with eight held a tap can still let one
// go.
void UI_InfStageShop::chooseAt(const Point& local) {
    for (Infiteminfo_StageShop* tile : m_pItem) {
        if (!tile || tile->isLocked() || !tile->boundingBox().containsPoint(local)) continue;
        const TB_STORE* row = infStoreRow(tile->getStoreID());
        if (!row) return;
        // A start carries eight items: a ninth choice is refused.
        if (!tile->isChosen() && UI_StageShop::refuseOverStartLimit(this, chosenCount())) return;
        if (!UI_StageShop::checkGold(tile)) {
            UI_StageShop::refuseHold(this, tile);
            return;
        }
        tile->toggleItem();
        // A tile just let go passes null, so the panel is not given its row again.
        selectitem(tile->isChosen() ? row : nullptr);
    }
}

// When the request is not sent the start flag is left alone, so after a failed first try leaving
// still gives the prices back.
bool UI_InfStageShop::sendStart(bool premium) {
    int items[kSlots] = {};
    GameDataMgr::getInstance()->getInfStageItem(items);
    HttpMgr* http = HttpMgr::getInstance();
    if (!http->CSExt1GameStart(items, premium)) return false;
    m_bStartSent = 1;
    // Read after the send, so that givesBackOnLeave can tell this start's record from another's.
    m_nStartSerial = http->getTagReply(kStartTag).serial;
    return true;
}

void UI_InfStageShop::ClickNextBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    if (UI_StageShop::refuseNegativeBalance(this)) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The list is rebuilt from the tiles before either kind of start, since sendStart reads the
    // list and not the tiles. It is cleared first, or ids from an earlier start would go along.
    gd->initInfStageItem();
    for (Infiteminfo_StageShop* tile : m_pItem)
        if (tile && tile->isChosen()) gd->pushInfStageItem(tile->getStoreID());
    // One key is enough for a plain start. With none, the player is asked to pay if m_nGem is at
    // least kPremiumStartPrice, and otherwise told that it falls short.
    if (gd->m_nExt1Key >= 1) {
        HttpMgr::getInstance()->AdbrixRetention("StartExt1");
        sendStart(false);
        return;
    }
    // The question calls back into this screen: it lives on the screen and goes with it (the back
    // key can switch tabs while it is open).
    if (gd->m_nGem >= kPremiumStartPrice)
        CustomPopup::Create_Popup(this, menu_selector(UI_InfStageShop::ClickZorelNextBtn), nullptr, nullptr,
                                  2, "", Common::GetStr(kPayToStartText), "", this);
    else
        UI_StageShop::popupOn(this, Common::GetStr(kTooPoorToStartText));
}

// Runs on the question's OK and sends the list that ClickNextBtn stored before asking.
void UI_InfStageShop::ClickZorelNextBtn(Ref*) {
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("StartExt1");
    http->AdbrixRetention("Ext1_StaminaBuy_Zerul_5");
    sendStart(true);
}

void UI_InfStageShop::CallbackCancel(Ref*) { eventkit::switchTab(kReadyTab); }

// Buys the item in the panel, by the id that selectitem passes through showInPanel.
void UI_InfStageShop::callbackBuyItem(Ref* sender) {
    UI_StageShop::buyShownItem(this, m_nShownStoreID, sender);
}

// ---- The info panel ----

void UI_InfStageShop::selectitem(const TB_STORE* row) {
    // The tower's rows carry their own local texts.
    UI_StageShop::showInPanel(m_pBackground, row, row ? Common::InfStoreText(row->nID) : nullptr, m_pInfoIcon,
                              m_pNameLabel, m_pDescLabel, m_nShownStoreID);
}
