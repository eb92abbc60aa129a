/*
 * Puts up a sale screen around the shared hero grid and turns the ticked cards into one request. A
 * tap on a card reaches callbackAccountGold, which moves m_nTotal; the sell button opens the
 * confirmation, whose OK goes through a grade check to send, and update then polls for the end and
 * clears up. The selection lives in two places, the game state's toggled list, from which the ids
 * are read, and m_nTotal, which only feeds the label and opens the confirmation, so whatever
 * clears one while the screen stays must clear the other. m_bWaiting is raised in send and lowered
 * in update, and keeps a second sale from starting meanwhile. The confirmation and the sort picker
 * share m_pPopup, so at most one of them is held at a time.
 */
#include "heroes/UI_SelectionSell.h"

#include <algorithm>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TextFormat.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

constexpr int kTabHero = 3;
constexpr const char* kSell = "Images/lobby_ui/hero/select_sell/";
constexpr const char* kNumbers = "fonts/common_num_01.png";
const Color3B kWhite(255, 255, 255);

std::string sell(const char* name) { return std::string(kSell) + name; }

// A two-picture button with a white caption 5 points above its middle; the item is returned.
MenuItemImage* captionButton(const std::string& normal, const std::string& pressed, int caption, Ref* target,
                             SEL_MenuHandler selector) {
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, selector);
    if (!item) return nullptr;
    LabelTTF* text =
        CommonUI::makeLabel(Common::GetStr(caption), 38, Size(400, 50), kTextAlignmentCenter, kWhite);
    text->setPosition(Point(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f + 5.f));
    item->addChild(text, 5);
    return item;
}

}  // namespace

UI_SelectionSell* UI_SelectionSell::create() {
    auto* screen = new UI_SelectionSell();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    // The caller gets an autoreleased layer and has to add it to a parent or retain it before the
    // pool drains.
    screen->autorelease();
    return screen;
}

UI_SelectionSell::~UI_SelectionSell() {
    // The grid manager is a shared instance that outlives this screen, while its layer hangs under
    // the background, so the grid is dealt with before the children go.
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

bool UI_SelectionSell::init() {
    if (!Layer::init()) return false;
    // The toggled list belongs to the game state and may still hold earlier ticks; it has to start
    // empty to agree with a total of 0.
    GameDataMgr::getInstance()->initToggleInvenCreature();
    m_bWaiting = false;
    m_nTotal = 0;
    m_bAscending = true;
    Sprite* bg = Sprite::create(sell("scard_bg_sale01.png"));
    if (!bg) return true;
    bg->setAnchorPoint(Point(0.5f, 0.5f));
    bg->setPosition(Point(0, 0));
    addChild(bg);
    m_pBackground = bg;
    setTopContents(bg);
    setMainContents(bg);
    return true;
}

void UI_SelectionSell::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Polling runs from update, so no reply is noticed until the screen's entry transition has
    // finished and this has been called.
    scheduleUpdate();
}

void UI_SelectionSell::setTopContents(Node* background) {
    const Size s = background->getContentSize();
    LabelTTF* title =
        CommonUI::makeLabel(Common::GetStr(129), 50, Size(400, 80), kTextAlignmentCenter, Color3B(84, 25, 3));
    title->setPosition(Point(s.width / 2.f, s.height - 56.f));
    background->addChild(title, 2);
    const char* close = "Images/lobby_ui/common/common_btn_close_01.png";
    heroui::imageButton(background, close, close, Point(s.width - 95.f, s.height - 85.f), 3, this,
                        menu_selector(UI_SelectionSell::callbackBtnExit));
    heroui::imageButton(background, "Images/lobby_ui/common/closebtn.png",
                        "Images/lobby_ui/common/closebtn.png", Point(s.width - 110.f, s.height - 95.f), 3,
                        this, menu_selector(UI_SelectionSell::callbackBtnExit));
}

void UI_SelectionSell::setMainContents(Node* background) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Sorting comes before createInventory so that the grid is built from the ordered list; the
    // true matches the starting value of m_bAscending.
    gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, true);
    InventoryMgr* grid = InventoryMgr::getInstance();
    grid->initInventory(false);
    grid->initInventorCondition();
    // The condition must be set before createInventory. It asks for heroes neither in the party
    // nor in use, which keeps both kinds from being offered for sale.
    auto* c = new InventoryCondition();
    c->bPartyUse = true;
    c->bParty = false;
    c->bInUseUse = true;
    c->bInUse = false;
    grid->setInventorCondition(c);
    // kSellLimit caps the ticks here and also sizes the id array in send and the loop in
    // callbackBtnOk, so all three have to go by the same constant.
    if (Layer* layer = grid->createInventory(Size(600, 500), false, true,
                                             menu_selector(UI_SelectionSell::callbackAccountGold), this, 0,
                                             10, 0, kSellLimit, eHEROCARD_TOGGLESTATE_SELL)) {
        layer->setPosition(Point(60, 140));
        background->addChild(layer, 2);
    }
    m_pDirection = heroui::directionToggle(background, Point(60, 670), true, this,
                                           menu_selector(UI_SelectionSell::callbackBtnUpDown));
    m_pSortBtn = heroui::sortButton(background, Point(200, 670), gd->m_nHeroSortType, this,
                                    menu_selector(UI_SelectionSell::callbackBtnSort));
    if (MenuItemImage* item =
            captionButton(sell("warrior_btn_sale1_01.png"), sell("warrior_btn_sale1_02.png"), 105, this,
                          menu_selector(UI_SelectionSell::callbackBtnItemSell))) {
        item->setAnchorPoint(Point(0, 0));
        item->setPosition(Point(0, 0));
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(Point(400, 25));
        background->addChild(menu, 3);
    }
    // The digit picture is cut into cells 20 wide and 31 high, starting at '+'. Cells follow
    // character codes, so '0', five codes after '+', is the sixth cell and begins at x = 100.
    m_pTotalLabel = LabelAtlas::create("0", kNumbers, 20, 31, '+');
    if (m_pTotalLabel) {
        m_pTotalLabel->setAnchorPoint(Point(0, 0));
        m_pTotalLabel->setPosition(Point(140, 55));
        background->addChild(m_pTotalLabel, 3);
    }
}

void UI_SelectionSell::callbackAccountGold(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    if (!card) return;
    // Grades outside the price table's columns price at 0, which leaves the total as it was.
    const int price = HeroPopup::getSellgold(card->getCharacterInfo());
    // The card has already changed state when this runs, so a fresh tick adds and a removed one
    // subtracts. With prices of 300 and 500, ticking both gives 800 and unticking the first leaves
    // 500.
    m_nTotal += card->getToggleState() ? price : -price;
    if (m_pTotalLabel) m_pTotalLabel->setString(formatText("%d", m_nTotal));
}

void UI_SelectionSell::callbackBtnItemSell(Ref*) {
    // A selection whose prices add up to 0 is treated like an empty one and opens nothing.
    if (m_nTotal <= 0 || m_bWaiting) return;
    removePopup();
    m_pPopup = BlockLayer::create();
    if (!m_pPopup) return;
    addChild(m_pPopup, 20);
    Sprite* bg = Sprite::create(sell("scard_bg_sale02.png"));
    if (!bg) return;
    m_pPopup->addChild(bg);
    const Size s = bg->getContentSize();
    LabelTTF* title = CommonUI::makeLabel(Common::GetStr(129), 40, Size(400, 50), kTextAlignmentCenter,
                                          Color3B(255, 255, 0));
    title->setPosition(Point(s.width / 2.f, s.height - 40.f));
    CommonUI::addStroke(title, 3, Color3B(0, 0, 0));
    bg->addChild(title, 2);
    if (LabelAtlas* amount = LabelAtlas::create(formatText("%d", m_nTotal), kNumbers, 20, 31, '+')) {
        // The width is taken unscaled, so the drawn number is 1.4 times as wide. For "800" it is
        // 60: with the middle at 300 the number starts at 240 and ends at 240 + 84 = 324, which is
        // where the mark is placed.
        const float width = amount->getContentSize().width;
        amount->setAnchorPoint(Point(0, 0));
        amount->setScale(1.4f);
        amount->setPosition(Point(s.width / 2.f - width, 250));
        bg->addChild(amount, 2);
        if (Sprite* mark = Sprite::create(sell("warrior_txt_g.png"))) {
            mark->setAnchorPoint(Point(0, 0));
            mark->setScale(1.4f);
            mark->setPosition(Point(amount->getPosition().x + width * 1.4f, 252));
            bg->addChild(mark, 2);
        }
    }
    LabelTTF* message =
        CommonUI::makeLabel(Common::GetStr(5213), 28, Size(s.width, 40), kTextAlignmentCenter, kWhite);
    message->setPosition(Point(s.width / 2.f, 200));
    bg->addChild(message, 2);
    MenuItemImage* cancel = captionButton(sell("warrior_btn_no_01.png"), sell("warrior_btn_no_02.png"), 2,
                                          this, menu_selector(UI_SelectionSell::callbackBtnCancel));
    MenuItemImage* ok = captionButton(sell("warrior_btn_sale1_01.png"), sell("warrior_btn_sale1_02.png"), 105,
                                      this, menu_selector(UI_SelectionSell::callbackBtnOk));
    std::vector<MenuItem*> items;
    // captionButton gives null when its item cannot be made, so only existing buttons enter the
    // menu, with cancel to the left of OK.
    for (MenuItem* item : {static_cast<MenuItem*>(cancel), static_cast<MenuItem*>(ok)})
        if (item) items.push_back(item);
    if (items.empty()) return;
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(20);
    menu->setPosition(Point(220, 20));
    bg->addChild(menu, 3);
}

void UI_SelectionSell::callbackBtnOk(Ref*) {
    if (m_bWaiting) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // One hero of grade 5 or more is enough for a single warning covering the whole selection;
    // grade 4 passes without one. Slots whose number finds no record are skipped.
    for (int i = 0; i < kSellLimit; ++i) {
        const stInvenCharacterInfo* hero =
            gd->getCreatureDataInventorybySequenceID(gd->getToggleInvenCreature(i));
        if (hero && hero->nGrade > 4) {
            removePopup();
            // This popup is not kept in m_pPopup, so removePopup does not reach it. Its confirming
            // button leads to waring_HighCostCard, which checks m_bWaiting again before sending.
            CustomPopup::Create_Popup(this, menu_selector(UI_SelectionSell::waring_HighCostCard), nullptr,
                                      nullptr, 2, "", Common::GetStr(5214), "", this);
            return;
        }
    }
    send();
}

void UI_SelectionSell::waring_HighCostCard(Ref*) {
    if (!m_bWaiting) send();
}

void UI_SelectionSell::send() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    int ids[kSellLimit] = {};
    // Every slot is copied, filled or not, so the request is always handed an array of kSellLimit
    // entries.
    for (int i = 0; i < kSellLimit; ++i) ids[i] = gd->getToggleInvenCreature(i);
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("SellHero");
    // The success flag is shared by all requests; it is lowered before this one starts, and again
    // in update when it ends, so no old success is left standing.
    http->setIsSuccess(false);
    m_bWaiting = true;
    m_wait.start("cardsell", http->CSCardSell(ids));
}

void UI_SelectionSell::update(float dt) {
    Layer::update(dt);
    if (!m_bWaiting) return;
    const net::WaitEnd end = m_wait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    // While askAgain returns true the wait goes on: m_bWaiting stays set and the ticks, total and
    // popup are kept for the repeated attempt.
    if (heroui::askAgain(m_wait, end)) return;
    m_bWaiting = false;
    m_wait.reset();
    HttpMgr::getInstance()->setIsSuccess(false);
    // Whatever the end, the ticks go: from the list, the total and the grid alike (a refused sale's
    // refresh rebuilds the grid, a dropped one rebuilds nothing).
    GameDataMgr::getInstance()->initToggleInvenCreature();
    InventoryMgr::getInstance()->reloadInventory();
    m_nTotal = 0;
    if (m_pTotalLabel) m_pTotalLabel->setString("0");
    removePopup();
}

void UI_SelectionSell::removePopup() {
    if (!m_pPopup) return;
    // Handlers of buttons inside the popup call this, so removing it outright could free the
    // button whose callback is still running. The retain and autorelease pair keeps it alive until
    // the pool drains.
    m_pPopup->retain();
    m_pPopup->autorelease();
    m_pPopup->removeFromParentAndCleanup(true);
    m_pPopup = nullptr;
}

Node* UI_SelectionSell::getPopup() const { return m_pPopup; }

void UI_SelectionSell::callbackBtnCancel(Ref*) { removePopup(); }

void UI_SelectionSell::callbackBtnExit(Ref*) {
    // The toggled list would outlast this screen, so the ticks are dropped before the tab changes.
    GameDataMgr::getInstance()->initToggleInvenCreature();
    heroui::switchTab(this, kTabHero);
}

void UI_SelectionSell::callbackBtnSort(Ref*) {
    if (m_bWaiting) return;
    removePopup();
    m_pPopup = heroui::sortPicker(this, this, menu_selector(UI_SelectionSell::callbackBtnDetailSort));
}

void UI_SelectionSell::callbackBtnDetailSort(Ref* sender) {
    // A sender without a usable tag yields -1 and is turned away with anything else outside 0 to
    // 4, before the cast to the sort enum.
    const int type = heroui::senderTag(sender, -1);
    if (type < 0 || type > 4) return;
    // The new key keeps the current direction. Neither the toggled list nor the total is reset
    // here, so reordering leaves the sum as it was.
    GameDataMgr::getInstance()->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(type), m_bAscending);
    InventoryMgr::getInstance()->reloadInventory();
    heroui::showSortImage(m_pSortBtn, type);
    removePopup();
}

void UI_SelectionSell::callbackBtnUpDown(Ref*) {
    // The direction is flipped here rather than read from the toggle button, so the two agree only
    // because both start as true.
    m_bAscending = !m_bAscending;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The stored sort type is forced into the enum's range before the cast: -1 becomes 0 and 7
    // becomes 4.
    gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(std::clamp(gd->m_nHeroSortType, 0, 4)),
                                  m_bAscending);
    InventoryMgr::getInstance()->reloadInventory();
}
