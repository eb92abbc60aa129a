/*
 * Runs the screen where the player picks items to carry into a stage. Choosing a tile takes its
 * price out of the gold or gem balance in GameDataMgr at once, and releasing it puts the price
 * back, so a tile's chosen flag, the balances and the list of items in use have to change
 * together. Opening the screen builds the tiles first and then takes the stored list again through
 * the same steps as a tap. OK keeps the hold and moves on, while Cancel returns it and puts back
 * the list found at opening.
 */
#include "shop/UI_StageShop.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyFx.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "shop/iteminfo_StageShop.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kBackground = "Images/lobby_ui/adv/detail/wmap_bg.png";
constexpr const char* kJoinNormal = "Images/lobby_ui/adv/detail/btn_join_01.png";
constexpr const char* kJoinPressed = "Images/lobby_ui/adv/detail/btn_join_02.png";
constexpr const char* kNoItemIcon = "Images/lobby_ui/adv/shop/wmap_info_1.png";
const Color3B kBrown(126, 63, 13);

// strnlen stops at the array's end, so a table field filled to its last byte, with no terminator,
// is still read within bounds.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Sums are made in long long and come back to the int balances through here, so a result beyond
// the range stops at the limit instead of wrapping.
int clampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// The balances as holding (sign -1) or giving back (+1) the tile's price would leave them.
void balancesAfter(const iteminfo_StageShop* tile, int sign, long long& gold, long long& gem) {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    gold = gd->m_nGold;
    gem = gd->m_nGem;
    // A tile has one price kind, so at most one balance moves, and a kind that is neither gold nor
    // premium leaves both as they are. The results may be negative, which is how callers see that
    // the price can't be met: 100 gold against a price of 300 with sign -1 gives -200. The cast
    // widens the price before the arithmetic, so neither step can overflow an int.
    if (tile->getPriceKind() == iteminfo_StageShop::kPriceGold)
        gold += sign * static_cast<long long>(tile->getPrice());
    else if (tile->getPriceKind() == iteminfo_StageShop::kPricePremium)
        gem += sign * static_cast<long long>(tile->getPrice());
}

// Shared by addButtons and CallbackCancel, so the steps that show the finger on OK are exactly the
// steps on which Cancel does nothing.
bool tutorialLocksCancel(int step) { return step == 1 || step == 4 || step == 6; }

// A caption centred on a button, raised by `raise`.
void caption(MenuItem* item, int text, float raise) {
    if (!item) return;
    TextStyle style;
    style.fontSize = 35;
    style.box = Size(400, 45);
    const Size size = item->getContentSize();
    lobbykit_ui::addText(item, Common::GetStr(text), style, Point(0.5f, 0.5f),
                         Point(size.width / 2, size.height / 2 + raise), 5);
}

}  // namespace

UI_StageShop* UI_StageShop::create() {
    auto* shop = new UI_StageShop();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    // The caller gets an autoreleased layer and must add it to a parent or retain it to keep it,
    // and must not delete it.
    shop->autorelease();
    return shop;
}

bool UI_StageShop::init() {
    if (!Layer::init()) return false;
    // The result of building is not checked: with no background picture, initUI stops early and
    // init still succeeds. That is why the other methods test m_pBackground or the tile pointers
    // before using them.
    initUI();
    return true;
}

void UI_StageShop::initUI() {
    setTouchEnabled(true);
    const Size visible = Director::getInstance()->getVisibleSize();
    if (Sprite* dim = Sprite::create("Images/popup/back.png")) {
        dim->setAnchorPoint(Point(0.5f, 0.5f));
        dim->setPosition(Point(visible.width / 2, visible.height / 2 - LobbyLayer::kContentY));
        addChild(dim, -1);
    }
    m_pBackground = Sprite::create(kBackground);
    if (!m_pBackground) return;
    addChild(m_pBackground);

    // Slots are matched to store ids by counting up from kFirstStoreId, so the table's size
    // decides how many get one. With 7 rows, slots 0 to 6 get an id and the later slots are
    // created with 0.
    const int rows = static_cast<int>(std::min<size_t>(TableMgr::getInstance()->m_mapStore.size(), kSlots));
    for (int j = 0; j < kSlots; ++j) {
        m_pItem[j] = iteminfo_StageShop::create(j < rows ? kFirstStoreId + j : 0);
        if (!m_pItem[j]) continue;
        m_pItem[j]->setAnchorPoint(Point(0, 0));
        // Five tiles to a row, filled from the top left, with y falling for each new row. The
        // division j / 5 must stay in integers: slot 7 is column 2 of row 1, at x 35 + 250 = 285
        // and y 560 - 145 = 415.
        m_pItem[j]->setPosition(
            Point(35.f + 125.f * static_cast<float>(j % 5), 560.f - 145.f * static_cast<float>(j / 5)));
        m_pBackground->addChild(m_pItem[j]);
    }

    if (Sprite* info = Sprite::create("Images/lobby_ui/adv/shop/wmap_info.png")) {
        info->setAnchorPoint(Point(0, 0));
        info->setPosition(Point(35, 310));
        m_pBackground->addChild(info);
        TextStyle name;
        name.fontSize = 28;
        name.box = Size(360, 38);
        name.hAlign = kTextAlignmentLeft;
        name.vAlign = kVerticalTextAlignmentBottom;
        name.colour = kBrown;
        // The strings given to both labels are placeholders. initSelectItem ends by calling
        // selectitem with null, which overwrites them before initUI returns.
        m_pNameLabel = lobbykit_ui::addText(info, "ddd - Skill", name, Point(0, 0), Point(130, 55));
        TextStyle desc = name;
        desc.box = Size(483, 38);
        desc.vAlign = kVerticalTextAlignmentTop;
        m_pDescLabel = lobbykit_ui::addText(info, "Skill", desc, Point(0, 1), Point(130, 45));
    }
    // Has to follow the tile loop and the labels, because it searches m_pItem for the stored ids
    // and writes to the info panel.
    initSelectItem();
    addButtons();
    reloadUI();
}

void UI_StageShop::addButtons() {
    MenuItemImage* ok =
        lobbykit_ui::addButton(m_pBackground, kJoinNormal, kJoinPressed, this,
                               menu_selector(UI_StageShop::CallbackOK), Point(80, 16), Point(0, 0), 3);
    caption(ok, 44, 8);
    if (ok && tutorialLocksCancel(GameDataMgr::getInstance()->m_nTutorialStep)) {
        if (Sprite* finger = lobbyfx::makeTutorialFinger(0.8f)) {
            finger->setPosition(Point(200, 60));
            ok->addChild(finger, 10);
        }
    }
    MenuItemImage* cancel =
        lobbykit_ui::addButton(m_pBackground, kJoinNormal, kJoinPressed, this,
                               menu_selector(UI_StageShop::CallbackCancel), Point(355, 16), Point(0, 0), 3);
    caption(cancel, 2, 8);
}

void UI_StageShop::onExit() {
    // The members cleared below are plain pointers to nodes held by the tree, so once the children
    // are gone they must not be kept. The hold itself is left alone here: balances and the list in
    // GameDataMgr outlive the layer, which lets OK carry them to the next tab.
    removeAllChildrenWithCleanup(true);
    for (iteminfo_StageShop*& tile : m_pItem) tile = nullptr;
    m_pBackground = nullptr;
    m_pNameLabel = nullptr;
    m_pDescLabel = nullptr;
    m_pInfoIcon = nullptr;
    m_vecRewardPages.clear();
    Layer::onExit();
}

void UI_StageShop::setBGPosition(const Point& point) {
    if (m_pBackground) m_pBackground->setPosition(point);
}

iteminfo_StageShop* UI_StageShop::getTile(int slot) const {
    return slot >= 0 && slot < kSlots ? m_pItem[slot] : nullptr;
}

// ---- Title and winnable creatures ----

void UI_StageShop::setTitleNmae(int stage) {
    if (!m_pBackground) return;
    const TB_STAGE* row = findInIntMap(TableMgr::getInstance()->m_mapStage, stage);
    if (!row) return;
    const TB_STAGE_TEXT* local = Common::StageText(stage);
    const std::string name = local ? textOf(local->szName) : textOf(row->szName);
    // Stages are numbered in pages of ten, and the tenth belongs to the page it closes, hence the
    // -1 here and the special case for a remainder of 0. Stage 20 gives page 1 and number 10,
    // shown as 2-10. Pages 100 to 199 are Hard and those from 200 are Hell, each counted from 1
    // again: stage 1005 gives page 100 and shows [Hard]1-5, and stage 2001 shows [Hell]1-1.
    const int page = (stage - 1) / 10;
    const int number = stage % 10 == 0 ? 10 : stage % 10;
    char title[160];
    if (page >= 100 && page <= 199)
        std::snprintf(title, sizeof title, "[Hard]%d-%d %s", page - 99, number, name.c_str());
    else if (page >= 200)
        std::snprintf(title, sizeof title, "[Hell]%d-%d %s", page - 199, number, name.c_str());
    else
        std::snprintf(title, sizeof title, "%d-%d %s", page + 1, number, name.c_str());

    const Size bg = m_pBackground->getContentSize();
    TextStyle style;
    style.fontSize = 38;
    style.box = bg;
    style.colour = kBrown;
    lobbykit_ui::addText(m_pBackground, title, style, Point(0.5f, 0.5f), Point(bg.width / 2, bg.height - 58));
    style.fontSize = 28;
    style.colour = Color3B(255, 225, 188);
    lobbykit_ui::addText(m_pBackground, Common::GetStrFormat(kDetailText, name), style, Point(0.5f, 0.5f),
                         Point(bg.width / 2, bg.height - 120));
}

void UI_StageShop::initRewardCreatureUI(int stage) {
    if (!m_pBackground) return;
    // Pages from an earlier call leave the tree before the vector forgets them; otherwise they
    // would stay on the background with nothing left to remove them by.
    for (Node* page : m_vecRewardPages) page->removeFromParentAndCleanup(true);
    m_vecRewardPages.clear();

    const Size bg = m_pBackground->getContentSize();
    TextStyle style;
    style.fontSize = 26;
    style.box = Size(400, 36);
    style.colour = Color3B(84, 25, 3);
    lobbykit_ui::addText(m_pBackground, Common::GetStr(47), style, Point(0.5f, 0.5f),
                         Point(bg.width / 2, 265), 5);

    TableMgr* tables = TableMgr::getInstance();
    const TB_STAGE* row = findInIntMap(tables->m_mapStage, stage);
    // A stage without a row, or whose first step is unknown, shows the caption with no frames
    // below it.
    if (!row || !findInIntMap(tables->m_mapStageStep, row->nStageStep[0])) return;
    // One page shows all four frames; further pages would show the same picture.
    Layer* page = Layer::create();
    if (!page) return;
    page->setContentSize(bg);
    m_pBackground->addChild(page);
    m_vecRewardPages.push_back(page);
    for (int i = 0; i < 4; ++i)
        if (Node* frame = createRewardCreature(row->nRewardCreature[i], i)) page->addChild(frame);
}

Node* UI_StageShop::createRewardCreature(int creatureId, int slot) {
    Sprite* frame = Sprite::create("Images/lobby_ui/adv/detail/info_frame.png");
    if (!frame) return nullptr;
    // Slots 0 to 3 sit at x 125, 270, 415 and 560. The frame is returned without a parent, so the
    // caller has to add it.
    frame->setPosition(Point(125.f + 145.f * static_cast<float>(slot), 185.f));
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, creatureId);
    // A portrait needs both the creature's row and its animation's row. If either is absent, or
    // the stencil or clipping node can't be made, control falls through to the empty picture
    // below.
    const bool animated = creature && findInIntMap(tables->m_mapAnimation, creature->nAnimation);
    if (animated) {
        Sprite* stencil = Sprite::create("Images/lobby_ui/adv/detail/info_frame_bg2.png");
        ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
        if (clip) {
            const Size clipSize = stencil->getContentSize();
            // Anchoring the stencil at its lower left makes the mask cover 0 to clipSize in the
            // clip's own coordinates, the same area the portrait is placed in.
            stencil->setAnchorPoint(Point(0, 0));
            clip->setContentSize(clipSize);
            clip->setAnchorPoint(Point(0, 0));
            clip->setPosition(Point(7.5f, 7.5f));
            frame->addChild(clip, -1);
            // The frames file is named by a table row: createPortrait loads it through the path check.
            if (Sprite* still = CommonUI::createPortrait(creature, 1.25f)) {
                still->setPosition(Point(clipSize.width * frame->getScaleX() / 2, 0));
                clip->addChild(still);
            }
            return frame;
        }
    }
    if (Sprite* empty = Sprite::create("Images/lobby_ui/adv/detail/info_frame_bg1.png")) {
        empty->setAnchorPoint(Point(0, 0));
        empty->setPosition(Point(7.5f, 7.5f));
        frame->addChild(empty, -1);
    }
    return frame;
}

// ---- Counts ----

void UI_StageShop::reloadUI() { resetItemCount(); }

void UI_StageShop::resetItemCount() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Only the owned counts are refreshed; choices and balances stay untouched, so this may be
    // called at any time while the tiles exist.
    for (iteminfo_StageShop* tile : m_pItem)
        if (tile && !tile->isLocked()) tile->setItemCount(gd->getStageItemCount(tile->getStoreID()));
}

// ---- The hold ----

bool UI_StageShop::checkGold(const iteminfo_StageShop* tile) {
    if (!tile) return false;
    long long gold = 0;
    long long gem = 0;
    // The direction comes from the tile's present state, so callers must call this before
    // toggleItem. Called after it, a new choice would be credited instead of charged.
    const bool givingBack = tile->isChosen();
    balancesAfter(tile, givingBack ? 1 : -1, gold, gem);
    // Only taking can be refused, and it is refused before anything is written, so false means the
    // balances are unchanged. Giving back goes through even if a balance is still below zero
    // afterwards.
    if (!givingBack && (gold < 0 || gem < 0)) return false;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGold = clampToInt(gold);
    gd->m_nGem = clampToInt(gem);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) {
        if (UITopStatus* bar = lobby->getTopStatus()) {
            bar->SetGold(static_cast<unsigned>(gd->m_nGold));
            bar->SetGem(static_cast<unsigned>(gd->m_nGem));
        }
    }
    return true;
}

bool UI_StageShop::checkGold(int slot) { return checkGold(getTile(slot)); }

void UI_StageShop::popupOn(Node* screen, const std::string& text) {
    // The popup goes on the running lobby when there is one, and on the given screen otherwise.
    Node* parent = lobbykit_ui::runningLobby();
    if (!parent) parent = screen;
    CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", text, "", parent);
}

void UI_StageShop::refuseHold(Node* screen, const iteminfo_StageShop* tile) {
    if (!tile) return;
    long long gold = 0;
    long long gem = 0;
    // Works out the same sum as checkGold to learn which balance falls short, without writing it.
    // Gold is reported first, and nothing is shown if neither would go below zero.
    balancesAfter(tile, -1, gold, gem);
    if (gold < 0)
        popupOn(screen, Common::GetStr(kNoGoldText));
    else if (gem < 0)
        popupOn(screen, Common::GetStr(kNoPremiumText));
}

bool UI_StageShop::refuseOverStartLimit(Node* screen, int chosen) {
    // The count is taken before the new item is added, so reaching kMaxStartItems already refuses
    // the next one. True means refused, with the popup shown.
    if (chosen < kMaxStartItems) return false;
    popupOn(screen, Common::GetStrFormat(kTooManyItemsText, kMaxStartItems));
    return true;
}

void UI_StageShop::cancelSelectItem() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The current hold is returned before the list is replaced with the ids read at opening. The
    // tiles keep their chosen flags, so this suits leaving the screen, not clearing the choices
    // while staying on it.
    gd->giveBackUseStageItem();
    gd->storeUseStageItem(m_vecStoredItems);
}

void UI_StageShop::initSelectItem() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Zero marks an empty entry, and starting from zeros makes entries that are not filled count
    // as empty.
    int stored[10] = {};
    gd->getUseStageItem(stored);
    // This copy has to be made before the list is emptied below, since cancelSelectItem writes it
    // back.
    m_vecStoredItems.clear();
    for (int id : stored)
        if (id != 0) m_vecStoredItems.push_back(id);
    // A hold left standing by an earlier visit goes back before the list is held anew.
    gd->giveBackUseStageItem();
    gd->initUseStageItem();
    for (int id : stored) {
        if (id == 0 || gd->getUseStageItemSize() >= kMaxStartItems) break;
        const TB_STORE* row = findInIntMap(TableMgr::getInstance()->m_mapStore, id);
        if (!row) continue;
        iteminfo_StageShop* tile = nullptr;
        // Tiles already chosen are passed over, so a repeated id can't match the same tile twice
        // and toggle it off again, which would also return its price.
        for (iteminfo_StageShop* t : m_pItem)
            if (t && !t->isLocked() && t->getStoreID() == id && !t->isChosen()) {
                tile = t;
                break;
            }
        if (!tile) continue;
        // The tile is not chosen yet, so this takes its price. The first item that can't be paid
        // for ends the loop, and later ones are not tried even if they cost less.
        if (!checkGold(tile)) break;
        tile->toggleItem();
        gd->pushUseStageItem(id);
        selectitem(row);
    }
    // The panel opens empty even when items were taken again, so m_nShownStoreID is 0 until the
    // player picks a tile.
    selectitem(nullptr);
}

// ---- Touches and buttons ----

void UI_StageShop::ccTouchesEnded(const TouchSet& touches, Event*) {
    if (touches.empty() || !m_pBackground) return;
    // Only the first touch counts. It is converted to the background's space because the tiles are
    // its children and boundingBox is given in the parent's coordinates.
    chooseAt(m_pBackground->convertTouchToNodeSpace(touches.front()));
}

void UI_StageShop::chooseAt(const Point& local) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // On any tutorial step taps choose nothing, so the hold can't change until the tutorial is
    // over.
    if (gd->m_nTutorialStep != 0) return;
    for (iteminfo_StageShop* tile : m_pItem) {
        if (!tile || tile->isLocked() || !tile->boundingBox().containsPoint(local)) continue;
        const TB_STORE* row = findInIntMap(TableMgr::getInstance()->m_mapStore, tile->getStoreID());
        if (!row) return;
        // The limit applies only to adding, so a chosen tile can still be released when the list
        // is full.
        if (!tile->isChosen() && refuseOverStartLimit(this, gd->getUseStageItemSize())) return;
        // Payment comes before the toggle and the list, so a refusal leaves all three as they
        // were.
        if (!checkGold(tile)) {
            refuseHold(this, tile);
            return;
        }
        tile->toggleItem();
        // The flag now holds the new state: a tile just chosen joins the list and fills the panel,
        // and one just released leaves the list and empties it.
        if (tile->isChosen()) {
            gd->pushUseStageItem(tile->getStoreID());
            selectitem(row);
        } else {
            gd->removeUseStageItem(tile->getStoreID());
            selectitem(nullptr);
        }
    }
}

void UI_StageShop::CallbackOK(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Prices were taken at each tap, so the balances here are already what remains and nothing
    // more is charged. A balance below zero stops the player from going on.
    if (gd->m_nGold < 0) {
        popupOn(this, Common::GetStr(kNoGoldText));
        return;
    }
    if (gd->m_nGem < 0) {
        popupOn(this, Common::GetStr(kNoPremiumText));
        return;
    }
    // The same ids in slot order; the hold stays.
    gd->initUseStageItem();
    // Taps push ids in the order they were made, and this loop rewrites them by position: choosing
    // slot 3 and then slot 1 leaves slot 1's id first.
    for (iteminfo_StageShop* tile : m_pItem)
        if (tile && tile->isChosen()) gd->pushUseStageItem(tile->getStoreID());
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabHelper, -1);
}

void UI_StageShop::CallbackCancel(Ref*) {
    if (tutorialLocksCancel(GameDataMgr::getInstance()->m_nTutorialStep)) return;
    cancelSelectItem();
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabWorldMap, -1);
}

void UI_StageShop::callbackBuyItem(Ref* sender) {
    // Buying works on the item shown in the panel, which selectitem records, and 0 means the panel
    // is empty. It sends a request and changes neither the choices nor the hold here.
    if (m_nShownStoreID == 0) {
        popupOn(this, Common::GetStr(kNothingToBuyText));
        return;
    }
    // A sender that is null or not a node gives tag 0.
    auto* node = dynamic_cast<Node*>(sender);
    HttpMgr::getInstance()->CSItemBuy(m_nShownStoreID, node ? node->getTag() : 0);
}

// ---- The info panel ----

void UI_StageShop::selectitem(const TB_STORE* row) {
    if (!m_pBackground) return;
    // The old icon goes first and its pointer is cleared, so if no new picture can be made below,
    // nothing points at a removed node.
    if (m_pInfoIcon) {
        m_pInfoIcon->removeFromParentAndCleanup(true);
        m_pInfoIcon = nullptr;
    }
    if (!row) {
        m_pInfoIcon = Sprite::create(kNoItemIcon);
        if (m_pInfoIcon) {
            m_pInfoIcon->setPosition(Point(75, 360));
            m_pBackground->addChild(m_pInfoIcon, 4);
        }
        m_nShownStoreID = 0;
        if (m_pNameLabel) m_pNameLabel->setString("");
        if (m_pDescLabel) m_pDescLabel->setString(Common::GetStr(kNoItemText));
        return;
    }
    // Set before the icon is loaded, so the item can be bought even when its picture is missing.
    m_nShownStoreID = row->nID;
    // The localised text is preferred, and the table's own name and description stand in when
    // there is none.
    const TB_STORE_TEXT* local = Common::StoreText(row->nID);
    if (m_pNameLabel) m_pNameLabel->setString(local ? textOf(local->szText1) : textOf(row->szName));
    if (m_pDescLabel) m_pDescLabel->setString(local ? textOf(local->szText2) : textOf(row->szDesc));
    const std::string path = textOf(row->szImage);
    // The path resolved by GetPath is tried first, then the name as written in the table. If both
    // fail, the texts stay without an icon.
    m_pInfoIcon = Sprite::create(Common::GetPath(path));
    if (!m_pInfoIcon) m_pInfoIcon = Sprite::create(path);
    if (!m_pInfoIcon) return;
    m_pInfoIcon->setPosition(Point(95, 360));
    m_pBackground->addChild(m_pInfoIcon, 4);
}
