/*
 * Builds and takes down the pieces that event screens have in common. A screen gets its background
 * with the titles, hangs captioned buttons on it, and gives addTable() a holder layer whose table
 * is afterwards found by tag, so no table pointer has to be stored. tearDownList() undoes that
 * holder and its rows. settleClaim() stands apart from the layout: it brings a reward claim's flag
 * in line with how its wait ended.
 */
#include "modes/EventScreenKit.h"

#include "core/Common.h"
#include "core/SndMgr.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "net/ReplyWait.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace eventkit {

namespace {
constexpr int kSmallTitleText = 72;
}  // namespace

Sprite* addBackground(Node* screen, const char* path, int titleText) {
    Sprite* background = Sprite::create(path);
    if (!background) return nullptr;
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(Point(0, 0));
    screen->addChild(background);
    addTitles(background, titleText);
    return background;
}

void addTitles(Node* background, int titleText) {
    if (!background) return;
    const Size bg = background->getContentSize();
    TextStyle small;
    small.fontSize = 18;
    small.box = Size(400, 28);
    small.colour = Color3B(250, 240, 173);
    lobbykit_ui::addText(background, Common::GetStr(kSmallTitleText), small, Point(0.5f, 0.5f),
                         Point(74, 815), 5);
    TextStyle title;
    title.fontSize = 50;
    title.box = Size(400, 80);
    title.colour = Color3B(84, 25, 3);
    lobbykit_ui::addText(background, Common::GetStr(titleText), title, Point(0.5f, 0.5f),
                         Point(70 + bg.width / 2, bg.height - 56));
}

MenuItemImage* addCaptionedButton(Node* parent, const std::string& normal, const std::string& selected,
                                  Ref* target, SEL_MenuHandler selector, const Point& at, int text,
                                  float size, const Size& box, const Point& offset) {
    MenuItemImage* item = lobbykit_ui::addButton(parent, normal, selected, target, selector, at);
    if (!item) return nullptr;
    TextStyle caption;
    caption.fontSize = size;
    caption.box = box;
    // The offset counts from the button's centre: on a 200 by 80 button, offset (0, 8) puts the
    // caption's centre at (100, 48).
    const Size b = item->getContentSize();
    lobbykit_ui::addText(item, Common::GetStr(text), caption, Point(0.5f, 0.5f),
                         Point(b.width / 2 + offset.x, b.height / 2 + offset.y), 5);
    return item;
}

void switchTab(int tab) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->changeContentLayerWithMenuIndex(tab, -1);
}

TableView* addTable(Node* holder, TableViewDataSource* source, TableViewDelegate* delegate,
                    const Size& size) {
    if (!holder) return nullptr;
    TableView* table = TableView::create(source, size);
    if (!table) return nullptr;
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setPosition(Point(0, 0));
    table->setDelegate(delegate);
    holder->addChild(table, 1, kTableTag);
    return table;
}

// The cast also gives null when the child under the tag is not a table.
TableView* tableOf(Node* holder) {
    return holder ? dynamic_cast<TableView*>(holder->getChildByTag(kTableTag)) : nullptr;
}

void tearDownList(Layer*& holder, Vector<Node*>& rows) {
    if (!holder) return;
    // Rows are cleared only when a table was there. Otherwise they stay in the vector, and a
    // caller that refills it clears it first, as UIBattleLobby::ShowUI() does.
    if (Node* table = holder->getChildByTag(kTableTag)) {
        table->removeFromParentAndCleanup(true);
        // Runs between the table's removal and the clear, while the vector still keeps the rows
        // alive.
        for (Node* row : rows)
            if (row->getParent()) row->removeFromParentAndCleanup(true);
        rows.clear();
    }
    CommonUI::removeNode(holder);
    // Screens test the holder for null to decide whether to make a new one.
    holder = nullptr;
}

void settleClaim(net::ReplyWait& wait, bool& claimed) {
    const net::WaitEnd end = wait.poll();
    if (end == net::WaitEnd::kIdle || end == net::WaitEnd::kWaiting) return;
    // Reset on each end, so the next poll finds the wait idle and an end is handled once.
    wait.reset();
    // Any other end leaves the flag as the reply's handler set it.
    if (end != net::WaitEnd::kDropped && end != net::WaitEnd::kUnread) return;
    claimed = false;
    if (end == net::WaitEnd::kUnread) HttpMgr::getInstance()->CSMailList();
}

}  // namespace eventkit
