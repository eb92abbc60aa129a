/*
 * Shows a rank change as two rows, the player's and a friend's, that trade places on a backdrop.
 * createUI_Rankup builds the whole screen from the record it is handed, and the rows then wait and
 * move by themselves. When a move ends, actMovefinish writes the new rank into that row and shows
 * the OK button, which leads to returnToLobby. The old ranks come from the record but the new ones
 * from GameDataMgr's m_RankUp, so that must stay valid until the moves are over. A nonzero
 * m_nRankUpValue is required to build the screen, and closing it resets the value to 0.
 */
#include "social/UI_RankUp.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kOkImage = "Images/popup/button_ok_001.png";

// Ranks below 1 have no number to show, so 0 gives "-".
std::string rankText(int rank) { return rank < 1 ? "-" : std::to_string(rank); }

MenuItemImage* okItem(Ref* target, SEL_MenuHandler selector, const Point& at, int tag) {
    MenuItemImage* item = MenuItemImage::create(kOkImage, kOkImage, target, selector);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->setPosition(at);
    item->setTag(tag);
    TextStyle caption;
    caption.fontSize = 38;
    caption.box = Size(400, 48);
    const Size size = item->getContentSize();
    lobbykit_ui::addText(item, Common::GetStr(1), caption, Point(0.5f, 0.5f),
                         Point(size.width * 0.5f, size.height * 0.5f + 5), 5);
    return item;
}

}  // namespace

UI_RankUp* UI_RankUp::createUI_Rankup(const Point& point, stRankUp* record) {
    // The record is freed on every way out of this function, failures included, so the screen must
    // copy what it needs and keep no reference to it.
    std::unique_ptr<stRankUp> owned(record);  // handed over by the lobby
    if (!owned) return nullptr;
    auto* screen = new UI_RankUp();
    if (!screen->init() || !screen->initRankUpLayer(point, *owned)) {
        // autorelease has not been called yet, so a failed screen is deleted directly.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Cleanup also stops the rows' running actions, which would otherwise call back into this screen
// when they end.
UI_RankUp::~UI_RankUp() { removeAllChildrenWithCleanup(true); }

bool UI_RankUp::ccTouchBegan(Touch*, Event*) { return true; }

bool UI_RankUp::initRankUpLayer(const Point& point, const stRankUp& record) {
    if (GameDataMgr::getInstance()->m_nRankUpValue == 0) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    Sprite* backdrop = Sprite::create("Images/popup/back.png");
    if (!backdrop) return false;
    if (Sprite* banner = Sprite::create("Images/lobby_ui/rank_up/rankup_text.png")) {
        banner->setPosition(Point(w * 0.5f, h * 0.5f + 400));
        backdrop->addChild(banner);
    }
    // The rows become children of the backdrop, so they are placed relative to it and move with
    // it. The result is 1 when no row could be made.
    const int none = createRankImage(backdrop, record);

    MenuItemSprite* back = MenuItemSprite::create(backdrop, nullptr, nullptr);
    if (!back) return false;
    back->setAnchorPoint(Point(0, 0));
    back->setPosition(point);
    back->setTag(kTagBackdrop);
    // The buttons are siblings of the backdrop in a menu at (0, 0), so `point` has to be added
    // here. With a 720 by 1280 view and `point` at (0, 0), OK sits at (360, 340).
    const Point okAt(point.x + w * 0.5f, point.y + h * 0.5f - 300);
    MenuItemImage* ok = okItem(this, menu_selector(UI_RankUp::returnToLobby), okAt, kTagOk);
    // Drawn over the backdrop; it has no action: the OK below it takes the tap (items are tried in
    // the menu's order).
    MenuItemImage* over = okItem(nullptr, nullptr, okAt, kTagOkOver);
    std::vector<MenuItem*> items;
    for (MenuItem* item :
         {static_cast<MenuItem*>(ok), static_cast<MenuItem*>(back), static_cast<MenuItem*>(over)})
        if (item) items.push_back(item);
    // Normally OK stays hidden until a row has finished moving. Without rows no move will ever end
    // and call actMovefinish, so the button has to show at once or the screen could not be closed.
    if (ok) ok->setVisible(none == 1);
    if (over) over->setVisible(none == 1);
    Menu* menu = Menu::createWithArray(items);
    if (!menu) return false;
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    addChild(menu, 0, kTagMenu);
    SndMgr::getInstance()->PlayEffect(kAppearEffect);
    return true;
}

// Builds one row and attaches it to the backdrop, which then owns it. It returns null, with
// nothing attached, when the layer or the list picture fails; any other missing piece is just left
// out.
Node* UI_RankUp::makeRow(Node* backdrop, int tag, int z, const Point& at, int rank, int level, int enchant,
                         const char* name, int score, int leader, bool up) {
    Layer* row = Layer::create();
    Sprite* list = row ? Sprite::create("Images/lobby_ui/rank_up/rankup_list.png") : nullptr;
    if (!list) return nullptr;
    row->setPosition(at);
    backdrop->addChild(row, z, tag);
    list->setAnchorPoint(Point(0, 0));
    row->addChild(list, 0, kTagListPicture);
    if (Sprite* frame = Sprite::create("Images/lobby_ui/rank_up/rankup_frame.png")) {
        frame->setAnchorPoint(Point(0, 0));
        frame->setPosition(Point(-8, -8));
        // Negative z draws a child behind its parent: the frame lies under the list picture and
        // the arrow, at -2, under the frame.
        list->addChild(frame, -1);
    }
    if (Sprite* arrow = Sprite::create(up ? "Images/lobby_ui/rank_up/rankup_up.png"
                                          : "Images/lobby_ui/rank_up/rankup_down.png")) {
        arrow->setPosition(up ? Point(110, 80) : Point(500, 40));
        list->addChild(arrow, -2);
    }
    // The digit picture starts at '+', so '-' is its third glyph and '0' its sixth; that is why
    // rankText can use "-".
    if (LabelAtlas* digits = LabelAtlas::create(rankText(rank), "fonts/friend_num_rank.png", 27, 40, '+')) {
        digits->setAnchorPoint(Point(0.5f, 0));
        digits->setPosition(Point(45, 40));
        digits->setScale(1.2f);
        list->addChild(digits, 0, kTagRankDigits);
    }
    TextStyle style;
    style.fontSize = 28;
    style.box = Size(220, 38);
    style.hAlign = kTextAlignmentLeft;
    style.colour = Color3B(0, 0, 0);
    // At most 128 bytes of the name are read, so it need not be terminated within them.
    if (LabelTTF* label = lobbykit_ui::addText(list, std::string(name, strnlen(name, 128)), style,
                                               Point(0, 0), Point(190, 80), 10))
        CommonUI::addStroke(label, 3, Color3B(255, 255, 255));
    if (LabelAtlas* digits =
            LabelAtlas::create(std::to_string(score), "fonts/friend_num_score.png", 24, 36, '+')) {
        // Anchored at its right edge, the score grows to the left and its last digit stays at x =
        // 540.
        digits->setAnchorPoint(Point(1, 0));
        digits->setPosition(Point(540, 37));
        digits->setScale(1.2f);
        list->addChild(digits);
    }
    if (Sprite* card =
            CommonUI::createProfile(leader, level, enchant, "Images/lobby_ui/friend/friend_list_photo.png",
                                    nullptr, nullptr, nullptr)) {
        card->setAnchorPoint(Point(0, 0));
        card->setPosition(Point(80, 18));
        list->addChild(card, 10);
    }
    return row;
}

int UI_RankUp::createRankImage(Node* backdrop, const stRankUp& record) {
    if (!backdrop) return 1;
    const Size visible = Director::getInstance()->getVisibleSize();
    // The friend's row starts above the player's: in a view 1280 high, mine is at y 490 and theirs
    // at 760. A table id of 0 means that side has no row.
    const Point mine(visible.width * 0.5f - 300, visible.height * 0.5f - 150);
    const Point theirs(visible.width * 0.5f - 300, visible.height * 0.5f + 120);
    Node* myRow = nullptr;
    Node* friendRow = nullptr;
    if (record.nMyTableID != 0)
        myRow = makeRow(backdrop, kTagMyRow, 3, mine, record.nBeforeRank, record.nMyLevel, record.nMyEnchant,
                        record.szMyName, record.nMyScore, record.nMyTableID, true);
    if (record.nOtherTableID != 0)
        friendRow = makeRow(backdrop, kTagFriendRow, 2, theirs, record.nOtherBeforeRank, record.nOtherLevel,
                            record.nOtherEnchant, record.szOtherName, record.nOtherScore,
                            record.nOtherTableID, false);
    // Both rows use the same wait and move times, so they cross at once, the player's on top
    // because of its higher z. From 490 and 760 they end at 740 and 510, 20 short of an exact
    // swap. CallFuncN hands each row to actMovefinish.
    if (myRow)
        myRow->runAction(
            Sequence::create(DelayTime::create(kWait), MoveTo::create(kMove, Point(theirs.x, theirs.y - 20)),
                             CallFuncN::create(this, callfuncN_selector(UI_RankUp::actMovefinish))));
    if (friendRow)
        friendRow->runAction(
            Sequence::create(DelayTime::create(kWait), MoveTo::create(kMove, Point(mine.x, mine.y + 20)),
                             CallFuncN::create(this, callfuncN_selector(UI_RankUp::actMovefinish))));
    return myRow || friendRow ? 0 : 1;
}

// Runs once for each moving row. The first call shows the buttons and a second one repeats that
// without effect, so it also works when only one row exists.
void UI_RankUp::actMovefinish(Node* row) {
    if (Node* menu = getChildByTag(kTagMenu)) {
        if (Node* ok = menu->getChildByTag(kTagOk)) ok->setVisible(true);
        if (Node* over = menu->getChildByTag(kTagOkOver)) over->setVisible(true);
    }
    if (!row) return;
    // The record used to build the rows is gone by now, so the new ranks are read from the game
    // data. The row's tag tells whose rank to take.
    const stRankUp& stored = GameDataMgr::getInstance()->m_RankUp;
    Node* list = row->getChildByTag(kTagListPicture);
    auto* digits = list ? dynamic_cast<LabelAtlas*>(list->getChildByTag(kTagRankDigits)) : nullptr;
    if (digits)
        digits->setString(
            std::to_string(row->getTag() == kTagMyRow ? stored.nAfterRank : stored.nOtherAfterRank));
}

void UI_RankUp::returnToLobby(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) {
        removeFromParentAndCleanup(true);
        removeAllChildrenWithCleanup(true);
        // During tutorial steps 3 and 5 the screen closes without this call to the lobby.
        if (gd->m_nTutorialStep != 3 && gd->m_nTutorialStep != 5) lobby->gotoLobbyinRankUI();
    }
    // Reset even when no lobby is running. While it is 0, initRankUpLayer refuses to build, so the
    // same rank change is not shown again.
    gd->m_nRankUpValue = 0;
}
