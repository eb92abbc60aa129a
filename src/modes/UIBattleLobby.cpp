/*
 * Shows the event menu as a table of four rows and turns row taps into lobby tab switches.
 * ShowUI() clears the last build, lays the background, title and close buttons, and has
 * contentsActive() make the holder, table and rows. The rows are built up front and kept in
 * m_arrRows, from which the table callbacks serve the cells. Each row carries its number as the
 * tag of a slot-wide menu item, and clickBattleContent() picks the tab from it.
 */
#include "modes/UIBattleLobby.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "modes/EventScreenKit.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SingleTouchMenu.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr int kMainTab = 1;
constexpr int kExt1RankTab = 15;
constexpr int kExt2RankTab = 18;
constexpr int kExt3SelectTab = 21;
constexpr int kEnterText = 53;
constexpr int kComingSoonText = 54;
constexpr int kDailyEntriesText = 51;
constexpr const char* kEnterButton = "Images/lobby_ui/battle/eternal_lobby_btn_enter_01.png";

// What differs from row to row; title, subtitle and caption are text numbers for Common::GetStr().
struct RowLook {
    const char* picture;
    int title;
    int subtitle;
    const char* button;
    int caption;
    float captionSize;
};

// The index is the row number and also the tap tag, so reordering entries means changing kSoulRow,
// kComingSoonRow and the cases in clickBattleContent() too.
const RowLook kRowLooks[UIBattleLobby::kRows] = {
    {"Images/lobby_ui/battle/eternal_lobby_img02.png", 91, 57, kEnterButton, kEnterText, 25.f},
    {"Images/lobby_ui/battle/eternal_lobby_img01.png", 79, 173, kEnterButton, kEnterText, 30.f},
    {"Images/lobby_ui/battle/eternal_lobby_img04.png", 60, 58, kEnterButton, kEnterText, 25.f},
    {"Images/lobby_ui/battle/eternal_lobby_img03.png", 178, 59,
     "Images/lobby_ui/battle/eternal_lobby_btn_yet.png", kComingSoonText, 20.f},
};
constexpr int kSoulRow = 2;
constexpr int kComingSoonRow = 3;

}  // namespace

UIBattleLobby* UIBattleLobby::create() {
    auto* screen = new UIBattleLobby();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

UIBattleLobby::~UIBattleLobby() { tearDownTable(); }

void UIBattleLobby::tearDownTable() { eventkit::tearDownList(m_pHolder, m_arrRows); }

void UIBattleLobby::ShowUI() {
    // Has to come before the children are removed: the holder hangs on the background, and
    // m_pHolder would otherwise point at a node that may already be gone.
    tearDownTable();
    removeAllChildrenWithCleanup(true);
    // tearDownTable() leaves the rows alone when there was no holder or table, so they are cleared
    // here as well.
    m_arrRows.clear();
    m_pBackground = Sprite::create("Images/lobby_ui/battle/eternal_lobby_bg.png");
    if (!m_pBackground) return;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(Point(0, 0));
    addChild(m_pBackground);
    lobbykit_ui::addPopupTitle(m_pBackground, Common::GetStr(kTitleText));
    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UIBattleLobby::ClickCloseBtn),
                                 Point(610, 762), Point(595, 752), Point(0, 0));
    contentsActive();
}

void UIBattleLobby::contentsActive() {
    if (!m_pHolder) {
        m_pHolder = Layer::create();
        if (!m_pHolder) return;
        m_pBackground->addChild(m_pHolder, 10, kHolderTag);
    }
    m_pHolder->setPosition(Point(37, 25));
    TableView* table = eventkit::addTable(m_pHolder, this, this, Size(623, 710));
    // Starts from the rows already held: after the clear in ShowUI() that is 0, so rows 0 to 3 are
    // made.
    for (int row = static_cast<int>(m_arrRows.size()); row < kRows; ++row) {
        Node* layer = createCellBattleMenu(row);
        if (!layer) layer = Layer::create();  // a row without its slot still holds its place
        m_arrRows.pushBack(layer);
    }
    // Reloaded last, since numberOfCellsInTableView() counts m_arrRows, which is filled only after
    // the table was added.
    if (table) table->reloadData();
}

// The row's contents hang on the slot picture, mostly placed by fractions of its size; the layer
// around it is what the table cell receives. Only a missing slot or layer gives null, while
// another picture or label that fails is just left out.
Node* UIBattleLobby::createCellBattleMenu(int row) {
    Sprite* slot = Sprite::create("Images/lobby_ui/battle/eternal_lobby_slot01.png");
    if (!slot) return nullptr;
    Layer* layer = Layer::create();
    if (!layer) return nullptr;
    slot->setAnchorPoint(Point(0, 0));
    layer->addChild(slot);
    const Size s = slot->getContentSize();
    const RowLook& look = kRowLooks[row];
    // The soul row moves its picture, subtitle and button up a little, which leaves room for the
    // gauge at the slot's foot.
    const bool soul = row == kSoulRow;

    if (Sprite* picture = Sprite::create(look.picture)) {
        picture->setPosition(Point(110, s.height / 2 + (soul ? 10.f : 0.f)));
        if (soul) picture->setScale(0.95f);
        slot->addChild(picture);
    }
    if (LabelTTF* title = CommonUI::makeLabel(Common::GetStr(look.title), 35, Size(400, 45),
                                              kTextAlignmentCenter, Color3B::WHITE)) {
        CommonUI::addStroke(title, 3, Color3B::BLACK);
        title->setPosition(Point(15 + s.width / 2, 0.66f * s.height));
        slot->addChild(title);
    }
    TextStyle subtitle;
    subtitle.fontSize = 25;
    subtitle.box = Size(400, 40);
    subtitle.colour = Color3B(84, 25, 3);
    lobbykit_ui::addText(slot, Common::GetStr(look.subtitle), subtitle, Point(0.5f, 0.5f),
                         Point(15 + s.width / 2, (soul ? 0.4f : 0.3f) * s.height));

    if (Sprite* button = Sprite::create(look.button)) {
        button->setPosition(Point(0.85f * s.width, 0.45f * s.height + (soul ? 10.f : 0.f)));
        slot->addChild(button);
        const Size b = button->getContentSize();
        const bool soon = row == kComingSoonRow;
        const Color3B colour = soon ? Color3B(194, 97, 97) : Color3B::WHITE;
        if (LabelTTF* caption = CommonUI::makeLabel(Common::GetStr(look.caption), look.captionSize,
                                                    Size(400, 45), kTextAlignmentCenter, colour)) {
            if (soon) CommonUI::addStroke(caption, 3, Color3B::BLACK);
            caption->setPosition(Point(b.width / 2, b.height / 2 + 5));
            button->addChild(caption, 5);
        }
    }
    if (soul) addDailySoulGauge(slot);

    // The whole slot is the row's button.
    if (MenuItem* item = MenuItem::create(this, menu_selector(UIBattleLobby::clickBattleContent))) {
        // The item is created without a picture to take a size from, so it gets the slot's size to
        // make the whole slot tappable.
        item->setContentSize(s);
        item->setAnchorPoint(Point(0, 0));
        item->setPosition(Point(0, 0));
        item->setTag(row);
        if (SingleTouchMenu* menu = SingleTouchMenu::create(item)) {
            menu->setPosition(Point(0, 0));
            slot->addChild(menu);
        }
    }
    return layer;
}

void UIBattleLobby::addDailySoulGauge(Node* slot) {
    const int entries = GameDataMgr::getInstance()->getDailySoul();
    TextStyle caption;
    caption.fontSize = 20;
    caption.box = Size(400, 30);
    caption.colour = Color3B(84, 25, 3);
    lobbykit_ui::addText(slot, Common::GetStr(kDailyEntriesText), caption, Point(0.5f, 0.5f), Point(50, 24),
                         5);

    ProgressTimer* bar = nullptr;
    Progressbar::CreateProgressbar(bar, "Images/lobby_ui/battle/eternal_gauge_02.png",
                                   "Images/lobby_ui/battle/eternal_gauge_01.png");
    // Without the bar the count is dropped too, since it is placed on the bar; the caption stays.
    if (!bar) return;
    bar->setAnchorPoint(Point(0, 0.5f));
    bar->setPosition(Point(95, 24));
    // The cast keeps the division out of integers: 12 entries give 12 / 30 * 100 = 40, where
    // integer division would give 0.
    bar->setPercentage(static_cast<float>(entries) / kDailySoulLimit * 100.f);
    slot->addChild(bar);
    TextStyle count;
    count.fontSize = 18;
    count.box = Size(200, 28);
    const Size b = bar->getContentSize();
    lobbykit_ui::addText(bar, formatText("%d / %d", entries, kDailySoulLimit), count, Point(0.5f, 0.5f),
                         Point(b.width / 2, b.height / 2));
}

void UIBattleLobby::ClickCloseBtn(Ref*) { eventkit::switchTab(kMainTab); }

void UIBattleLobby::clickBattleContent(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    // Without a running lobby not even the tap sound is heard, because switchTab() plays it.
    if (!item || !lobby) return;
    switch (item->getTag()) {
        case 0:
            eventkit::switchTab(kExt1RankTab);
            break;
        case 1:
            eventkit::switchTab(kExt2RankTab);
            break;
        // With 29 entries the tab just opens; from 30 on the popup is made and the tab still
        // switches after it.
        case kSoulRow:
            // The limit itself is the ready screen's; this only warns.
            if (GameDataMgr::getInstance()->getDailySoul() > kDailySoulLimit - 1)
                CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "",
                                          Common::GetStr(kSoulLimitText), "", lobby);
            eventkit::switchTab(kExt3SelectTab);
            break;
        default:
            break;  // coming soon
    }
}

// Looked up by tag on each call, so it gives null before the list is built and after a teardown.
TableView* UIBattleLobby::getTableView() const { return eventkit::tableOf(m_pHolder); }

void UIBattleLobby::update(float dt) { Layer::update(dt); }
bool UIBattleLobby::ccTouchBegan(Touch*, Event*) { return true; }
void UIBattleLobby::ccTouchMoved(Touch*, Event*) {}
void UIBattleLobby::ccTouchEnded(Touch*, Event*) {}
void UIBattleLobby::scrollViewDidScroll(ScrollView*) {}
void UIBattleLobby::scrollViewDidZoom(ScrollView*) {}
void UIBattleLobby::tableCellTouched(TableView*, TableViewCell*) {}
// Four rows of 170 make 680, which fits the table's height of 710.
Size UIBattleLobby::cellSizeForTable(TableView*) { return Size(623, 170); }

TableViewCell* UIBattleLobby::tableCellAtIndex(TableView* table, unsigned idx) {
    // An index past the rows passes null as the row instead of reading beyond m_arrRows.
    return CommonUI::cellWithRow(table, idx < m_arrRows.size() ? m_arrRows.at(idx) : nullptr);
}

unsigned UIBattleLobby::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_arrRows.size());
}
