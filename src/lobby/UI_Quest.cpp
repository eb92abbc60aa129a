/*
 * Builds the quest screen as a tree of nodes and sends the claim for a finished quest. ShowUI must
 * run before selectTab, which hangs its list on the background ShowUI made and stops early without
 * one. selectTab fills m_arrRows from GameDataMgr, then reloads the table, which calls back into
 * this class for the cell count, the cell size and each row. A claim button carries its quest id
 * as its tag, and clickReward uses that id to look up the reward, check for room and send the
 * request.
 */
#include "lobby/UI_Quest.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/Lifetime.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/UINoticeBoard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr int kMainTab = 1;
// Compared with TB_QUEST's nKind, while kQuestTypeOnce is compared with the quest record's nType;
// either match makes the progress bar read "0/1".
constexpr int kQuestKindSpecial = 7;
constexpr int kQuestTypeOnce = 9;
constexpr int kGiftLabelBytes = 3;
constexpr const char* kFolder = "Images/lobby_ui/quest/";

std::string questImage(const char* name) { return std::string(kFolder) + name; }

// Null for an id without a row: createQuestList then ends the list, and clickReward refuses the
// claim.
const TB_QUEST* questRow(int id) { return findInIntMap(TableMgr::getInstance()->m_mapQuest, id); }

// When localised is set, path must go through Common::GetPath before loading; otherwise it is
// loaded as it stands.
struct RewardIcon {
    const char* path;
    float scale;
    bool localised;
};

// The reward's icon; a null path for the types without one (the equipment gift among them).
RewardIcon iconOfReward(int type) {
    // Types 4 and 10 share one picture, the only one here that has localised versions.
    switch (type) {
        case 1:
            return {"Images/lobby_ui/quest/result_icon_coin.png", 1.f, false};
        case 2:
            return {"Images/lobby_ui/quest/result_icon_heart.png", 1.f, false};
        case 3:
            return {"Images/lobby_ui/quest/result_icon_zerul.png", 1.f, false};
        case 4:
        case 10:
            return {"Images/lobby_ui/quest/result_icon_ticket.png", 0.98f, true};
        case 5:
            return {"Images/lobby_ui/quest/result_icon_star.png", 1.f, false};
        case 12:
            return {"Images/lobby_ui/common/infopopup/evol_icon_b.png", 0.7f, false};
        case 13:
            return {"Images/lobby_ui/common/infopopup/evol_icon_r.png", 0.7f, false};
        case 14:
            return {"Images/lobby_ui/common/infopopup/evol_icon_y.png", 0.7f, false};
        case 15:
            return {"Images/lobby_ui/common/infopopup/evol_icon_g.png", 0.7f, false};
        case 16:
            return {"Images/lobby_ui/common/scard/loser_icon_ticket.png", 0.7f, false};
        default:
            return {nullptr, 1.f, false};
    }
}

// The first bytes of the gift's name, the localised one first; empty without a gift row. Only three
// bytes are kept, as the tables expect.
std::string giftLabel(int giftId) {
    const TB_GIFT* gift = findInIntMap(TableMgr::getInstance()->m_mapGift, giftId);
    if (!gift) return {};
    const TB_GIFT_TEXT* local = Common::GiftText(giftId);
    const std::string name = local ? local->szName : gift->szName;
    // substr counts bytes and stops at the end of the string, so a shorter name comes back whole.
    return name.substr(0, kGiftLabelBytes);
}

// Takes a text id, not the text. Without a running lobby there is nothing to hang the popup on,
// and the refusal stays silent.
void refuse(int text) {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(text), "", lobby);
}

}  // namespace

UI_Quest* UI_Quest::create() {
    auto* screen = new UI_Quest();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

UI_Quest* UI_Quest::getInstance() {
    static UI_Quest* instance = nullptr;
    return engine::lifetime::singleRef(instance, []() -> UI_Quest* {
        // No autorelease here, unlike in create(), because this object must outlive the frame that
        // first asks for it.
        auto* quest = new UI_Quest();
        if (!quest->init()) {
            delete quest;
            return nullptr;
        }
        return quest;
    });
}

UI_Quest::~UI_Quest() { m_arrRows.clear(); }

void UI_Quest::ShowUI() {
    // This takes the background, tabs and list container with it, so the raw pointers to them are
    // reset straight after; getTab, getTableView and tearDownList rely on null meaning "not
    // built".
    removeAllChildrenWithCleanup(true);
    m_pContainer = nullptr;
    m_arrRows.clear();
    for (auto& tab : m_pTab) tab = nullptr;
    m_pBackground = Sprite::create(questImage("result_bg.png"));
    if (!m_pBackground) return;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    // The picture's centre lies on this layer's origin, so whoever places the layer decides where
    // the middle of the screen is.
    m_pBackground->setPosition(Point(0, 0));
    addChild(m_pBackground);
    lobbykit_ui::addPopupTitle(m_pBackground, Common::GetStr(kTitleText));

    if (UINoticeBoard* ticker = UINoticeBoard::create()) {
        ticker->setAnchorPoint(Point(0, 0));
        ticker->setPosition(Point(35, 30));
        ticker->setRandom(true);
        ticker->setMaskWidth(630);
        ticker->setString(Common::GetStr(5359));
        // Together with text 5359 above, the ticker holds five lines.
        for (int text = 5360; text <= 5363; ++text) ticker->PushString(Common::GetStr(text));
        m_pBackground->addChild(ticker);
    }

    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UI_Quest::clickCloseBtn), Point(610, 762),
                                 Point(595, 752));

    // The order is the category order: index k serves category k + 1, and each handler passes that
    // same number to tapTab.
    const SEL_MenuHandler handlers[kCategories] = {
        menu_selector(UI_Quest::clickMission), menu_selector(UI_Quest::clickBattle),
        menu_selector(UI_Quest::clickHero), menu_selector(UI_Quest::clickFriend)};
    const float xs[kCategories] = {0, 161, 323, 485};
    std::vector<MenuItem*> items;
    for (int k = 0; k < kCategories; ++k) {
        // For k = 0 the base ends in "result_tap01", giving "result_tap01_02.png" for the unlit
        // state and "result_tap01_01.png" for the lit one.
        const std::string base = questImage("result_tap0") + std::to_string(k + 1);
        MenuItemImage* normal =
            MenuItemImage::create(Common::GetPath(base + "_02.png"), Common::GetPath(base + "_02.png"));
        MenuItemImage* selected =
            MenuItemImage::create(Common::GetPath(base + "_01.png"), Common::GetPath(base + "_01.png"));
        MenuItemToggle* tab = MenuItemToggle::createWithTarget(this, handlers[k], normal, selected);
        // A tab that could not be made leaves its m_pTab entry null; users of getTab have to check
        // for that.
        if (!tab) continue;
        tab->setAnchorPoint(Point(0, 0));
        tab->setPosition(Point(xs[k], 0));
        // Index 1 is the lit picture, so the first tab starts lit, in line with m_nCategory = 1
        // below.
        tab->setSelectedIndex(k == 0 ? 1 : 0);
        if (Sprite* badge = Sprite::create("Images/lobby_ui/mailbox/letter_icon_new02.png")) {
            badge->setPosition(Point(145, 70));
            badge->setVisible(false);
            // The tag is how selectTab finds the badge again; it stays hidden until selectTab asks
            // whether the category has something new.
            tab->addChild(badge, 10, kNewBadgeTag);
        }
        m_pTab[k] = tab;
        items.push_back(tab);
    }
    if (Menu* menu = Menu::createWithArray(items)) {
        menu->setPosition(Point(25, 670));
        m_pBackground->addChild(menu);
    }
    // Only the number is set; the list itself does not exist until selectTab is called.
    m_nCategory = 1;
}

// Categories count from 1, array entries from 0. Anything outside 1..4 gives null, as does a tab
// that was not built.
MenuItemToggle* UI_Quest::getTab(int category) const {
    return category >= 1 && category <= kCategories ? m_pTab[category - 1] : nullptr;
}

// Looks the table up by tag instead of keeping a pointer, so it gives null before the first
// selectTab and after tearDownList.
TableView* UI_Quest::getTableView() const {
    return m_pContainer ? dynamic_cast<TableView*>(m_pContainer->getChildByTag(kTableTag)) : nullptr;
}

void UI_Quest::tearDownList() {
    if (!m_pContainer) return;
    // The table goes first, so that it no longer asks for cells while the rows are detached and
    // dropped. If no table was made, the rows are left here and selectTab clears them itself.
    if (Node* table = m_pContainer->getChildByTag(kTableTag)) {
        table->removeFromParentAndCleanup(true);
        for (Node* row : m_arrRows)
            if (row->getParent()) row->removeFromParentAndCleanup(true);
        m_arrRows.clear();
    }
    m_pContainer->removeFromParentAndCleanup(true);
    m_pContainer = nullptr;
}

void UI_Quest::selectTab(int category) {
    m_nCategory = category;
    // A toggle item flips itself when tapped, so tapping the lit tab would turn it off; setting
    // every index outright puts that right and unlights the others.
    for (int k = 1; k <= kCategories; ++k)
        if (MenuItemToggle* tab = getTab(k)) tab->setSelectedIndex(k == category ? 1 : 0);
    tearDownList();
    m_arrRows.clear();
    if (!m_pBackground) return;

    m_pContainer = Layer::create();
    m_pContainer->setPosition(Point(37, 82));
    m_pBackground->addChild(m_pContainer, 10, kContainerTag);
    // The visible window is 590 high and a row 137, so a little over four rows show at once and
    // the rest are scrolled to.
    TableView* table = TableView::create(this, Size(623, 590));
    if (table) {
        table->setDirection(kScrollViewDirectionVertical);
        table->setVerticalFillOrder(kTableViewFillTopDown);
        table->setPosition(Point(0, 0));
        table->setDelegate(this);
        m_pContainer->addChild(table, 1, kTableTag);
    }

    // With page 0 the indices asked for below run from 0 to 49; page 1 would start at 50.
    m_nPage = 0;
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < kRowsPerPage; ++i) {
        // The list ends at the first quest without a row (a zeroed record past the end has none).
        Node* row = createQuestList(gd->getQuestData(category, i + m_nPage * kRowsPerPage));
        if (!row) break;
        m_arrRows.pushBack(row);
    }
    // Every tab's badge is refreshed, not just the chosen one's, so a new quest in another
    // category shows too.
    for (int k = 1; k <= kCategories; ++k)
        if (MenuItemToggle* tab = getTab(k))
            if (Node* badge = tab->getChildByTag(kNewBadgeTag))
                badge->setVisible(gd->isNewQuestCateGory(k) != 0);
    // Must come after the loop that fills m_arrRows, since the table takes its cell count from
    // that list.
    if (table) table->reloadData();
}

// A null result also ends the loop in selectTab. A missing slot picture only costs the row its
// background.
Node* UI_Quest::createQuestList(const stQuestInfo& quest) {
    const TB_QUEST* row = questRow(quest.nQuestID);
    if (!row) return nullptr;
    Layer* layer = Layer::create();
    if (Sprite* slot = Sprite::create(questImage("result_slot.png"))) {
        slot->setAnchorPoint(Point(0, 0));
        layer->addChild(slot);
    }
    // Without a localised text both the title and the description fall back to the table row's
    // own.
    const TB_QUEST_TEXT* local = Common::QuestText(quest.nQuestID);
    TextStyle style;
    style.fontSize = 30;
    style.box = Size(600, 40);
    style.hAlign = kTextAlignmentLeft;
    style.vAlign = kVerticalTextAlignmentBottom;
    style.colour = Color3B(24, 98, 101);
    lobbykit_ui::addText(layer, local ? local->szText1 : row->szTitle, style, Point(0, 0), Point(22, 82));
    // The style is reused: only the fields set again change, so the left alignment carries over
    // from the title.
    style.fontSize = 26;
    style.box = Size(400, 70);
    style.vAlign = kVerticalTextAlignmentTop;
    style.colour = Color3B(69, 30, 4);
    lobbykit_ui::addText(layer, local ? local->szText2 : row->szDesc, style, Point(0, 1), Point(20, 72));
    if (Node* reward = createQuestRewardImage(quest)) layer->addChild(reward);
    return layer;
}

// Draws the right part of a row: the reward on top, the quest's state beneath. The reward shown
// comes from the quest record, whereas clickReward reads the TB_QUEST row.
Node* UI_Quest::createQuestRewardImage(const stQuestInfo& quest) {
    const TB_QUEST* row = questRow(quest.nQuestID);
    Layer* area = Layer::create();
    area->setAnchorPoint(Point(0, 0));
    area->setPosition(Point(426, 3));

    const int type = quest.nItemType;
    const RewardIcon kind = iconOfReward(type);
    Sprite* icon =
        kind.path ? Sprite::create(kind.localised ? Common::GetPath(kind.path) : kind.path) : nullptr;
    if (icon) {
        icon->setAnchorPoint(Point(0, 0));
        icon->setScale(kind.scale);
        area->addChild(icon);
    }
    // For these types nItemValue is a gift id, not an amount, so the gift's label is written
    // instead of a number.
    if (type == 4 || type == 10) {
        if (icon) {
            icon->setPosition(Point(33, 55));
            // The label is centred from the icon's width: an icon 60 wide gives a box 80 wide
            // placed at x = 52. It is a child of the icon and shares its 0.98 scale.
            const float w = icon->getContentSize().width;
            TextStyle style;
            style.fontSize = 22;
            style.box = Size(w + 20, 32);
            style.vAlign = kVerticalTextAlignmentBottom;
            lobbykit_ui::addText(icon, giftLabel(quest.nItemValue), style, Point(0.5f, 1),
                                 Point(22 + w / 2, 35));
        }
    } else if (type != 11) {
        // Type 11 gets neither icon nor amount. Other types without an icon still show the amount.
        if (icon) icon->setPosition(Point(16, 63));
        // The font strip starts at '+', and a glyph is found by its distance from it: '0' is the
        // sixth, at offset 5. A value of 500 is drawn as "+500".
        if (LabelAtlas* amount = LabelAtlas::create(formatText("+%d", quest.nItemValue),
                                                    questImage("result_font01.png"), 18, 29, '+')) {
            amount->setAnchorPoint(Point(0, 0));
            amount->setPosition(Point(62, 70));
            area->addChild(amount);
        }
    }

    // State 3 gets the completed stamp, 1 and 2 the claim button, 0 the progress bar; any other
    // value shows just the reward. The stamp (z 3) lies over the cover (z 2), which lies over icon
    // and amount.
    if (quest.nComplete == 3) {
        if (Sprite* done = Sprite::create(Common::GetPath(questImage("result_icon_complete.png")))) {
            done->setAnchorPoint(Point(0.5f, 0.5f));
            done->setPosition(Point(140, 50));
            area->addChild(done, 3);
        }
        if (Sprite* none = Sprite::create(questImage("result_slot_none.png"))) {
            none->setAnchorPoint(Point(0, 0));
            area->addChild(none, 2);
        }
    } else if (quest.nComplete == 1 || quest.nComplete == 2) {
        if (MenuItemImage* claim = lobbykit_ui::addButton(
                area, questImage("result_btn_reward01_01.png"), questImage("result_btn_reward01_02.png"),
                this, menu_selector(UI_Quest::clickReward), Point(15, 15), Point(0, 0))) {
            // clickReward gets nothing but the sender, so the tag must hold the quest id.
            claim->setTag(quest.nQuestID);
            TextStyle style;
            style.fontSize = 23;
            style.box = Size(400, 33);
            const Size s = claim->getContentSize();
            lobbykit_ui::addText(claim, Common::GetStr(kClaimText), style, Point(0.5f, 0.5f),
                                 Point(s.width / 2, s.height / 2), 5);
        }
    } else if (quest.nComplete == 0) {
        // Filled in by reference; it stays null if no bar is made, and the state area is then left
        // empty.
        ProgressTimer* bar = nullptr;
        Progressbar::CreateProgressbar(bar, questImage("result_bar_02.png").c_str(),
                                       questImage("result_bar_01.png").c_str());
        if (bar) {
            bar->setAnchorPoint(Point(0, 0));
            bar->setPosition(Point(17, 12));
            area->addChild(bar);
            // Such a quest shows an empty bar and "0/1" whatever its counters say. The row is
            // tested because this method can be called for a quest without one.
            const bool once = (row && row->nKind == kQuestKindSpecial) || quest.nType == kQuestTypeOnce;
            // A max of 0 or less has no fraction to show.
            const float percent = once || quest.nMaxValue <= 0
                                      ? 0.f
                                      : static_cast<float>(quest.nCurrentValue) / quest.nMaxValue * 100.f;
            // The cast above keeps the fraction: 3 of 12 gives 25, where whole-number division
            // would give 0.
            bar->setPercentage(percent);
            const std::string text =
                once ? std::string("0/1") : formatText("%d/%d", quest.nCurrentValue, quest.nMaxValue);
            if (LabelAtlas* label = LabelAtlas::create(text, questImage("result_font02.png"), 12, 16, '+')) {
                label->setAnchorPoint(Point(0.5f, 0.5f));
                label->setPosition(Point(80, 21));
                // A maximum of six digits or more, from 100000 up, gets the smaller scale so that
                // the longer text fits the bar.
                label->setScale(quest.nMaxValue <= 99999 ? 1.5f : 1.2f);
                bar->addChild(label);
            }
        }
    }
    return area;
}

// Tapping the tab already shown rebuilds its list as well.
void UI_Quest::tapTab(int category) { selectTab(category); }
void UI_Quest::clickMission(Ref*) { tapTab(1); }
void UI_Quest::clickBattle(Ref*) { tapTab(2); }
void UI_Quest::clickHero(Ref*) { tapTab(3); }
void UI_Quest::clickFriend(Ref*) { tapTab(4); }

void UI_Quest::clickCloseBtn(Ref*) {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->changeContentLayerWithMenuIndex(kMainTab, -1);
}

// Every check comes before the request, and a refusal ends the claim with a popup. Types other
// than 2, 4, 10 and 11 have no room check.
void UI_Quest::clickReward(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    const int id = item->getTag();
    const TB_QUEST* row = questRow(id);
    if (!row) {
        refuse(kNoQuestText);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Cleared first, so a refused claim leaves no reward of an earlier one behind.
    gd->m_nArgQuestReward1 = 0;
    gd->m_nArgQuestReward2 = 0;
    const int type = row->nRewardKind;
    const int value = row->nRewardAmount;
    // Reaching the cap exactly is allowed: 290 points plus 10 passes, plus 11 is refused.
    if (type == 2 && value + gd->m_nFriendPoint > kFriendPointCap) {
        refuse(kInventoryFullText);
        return;
    }
    // These gifts need a free hero place, so a full inventory, such as 50 of 50, is refused.
    if ((type == 4 || type == 10) && gd->getCreatureDataInventorySize() >= gd->m_nHeroInvenMax) {
        refuse(kInventoryFullText);
        return;
    }
    if (type == 11 && gd->getItemInvenSize() >= gd->getMaxItemInvenSize()) {
        refuse(kItemsFullText);
        return;
    }
    // The reward and the tab are stored before the request goes out, so they are in place when the
    // reply arrives.
    gd->m_nArgQuestReward1 = type;
    gd->m_nArgQuestReward2 = value;
    gd->m_nArgQuestTab = row->nGoal[1];
    HttpMgr::getInstance()->CSQuestReward(id);
}

Size UI_Quest::cellSizeForTable(TableView*) { return Size(623, 137); }

// Must agree with m_arrRows, because tableCellAtIndex uses the table's index on it directly.
unsigned UI_Quest::numberOfCellsInTableView(TableView*) { return static_cast<unsigned>(m_arrRows.size()); }

TableViewCell* UI_Quest::tableCellAtIndex(TableView* table, unsigned idx) {
    return CommonUI::cellWithRow(table, m_arrRows.at(idx));
}

// Tapping a row does nothing; its claim button has its own handler.
void UI_Quest::tableCellTouched(TableView*, TableViewCell*) {}
void UI_Quest::scrollViewDidScroll(ScrollView*) {}
void UI_Quest::scrollViewDidZoom(ScrollView*) {}
bool UI_Quest::ccTouchBegan(Touch*, Event*) { return true; }
void UI_Quest::ccTouchMoved(Touch*, Event*) {}
void UI_Quest::ccTouchEnded(Touch*, Event*) {}
