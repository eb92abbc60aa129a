/*
 * Lets the player tick heroes in the grid, shows what they would bring and sells them in one
 * request. The ticked ids live in GameDataMgr, reached through its push, pop and get calls; the
 * screen itself keeps only the running gold total, which has to change in step with that list.
 * createCancellHero builds the fixed parts, and initUIData(true) must follow to add the grid.
 * Selling and cancelling both end in initUIData(false), which unticks the cards and starts a new
 * list.
 */
#include "heroes/UI_CancelHero.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

// Digits are anchored at the right, so numbers grow to the left. The font cells start at '+',
// which puts '/' fifth and 0 sixth, so the same font can draw the "count/max" text. Null when the
// font fails, which the two label setters check.
LabelAtlas* goldFont(Node* on, const Point& at) {
    LabelAtlas* label = LabelAtlas::create("0", "fonts/font_user_gold_001.png", 16, 23, '+');
    if (!label) return nullptr;
    label->setAnchorPoint(Point(1, 0));
    label->setPosition(at);
    on->addChild(label, 3);
    return label;
}

}  // namespace

UI_CancelHero* UI_CancelHero::createCancellHero() {
    auto* screen = new UI_CancelHero();
    if (!screen->init()) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    screen->setUIContents();
    return screen;
}

UI_CancelHero::~UI_CancelHero() {
    // Has to run while the grid is still a child of this screen, so before the children are
    // removed.
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

void UI_CancelHero::setUIContents() {
    // Parts hang on the background when it loads and on the screen itself otherwise. The
    // background sits at the origin with its corner as anchor, so the same coordinates fit both.
    Node* on = this;
    if (Sprite* bg = Sprite::create("Images/lobby_ui/hero/warrior_bg_sell.png")) {
        bg->setAnchorPoint(Point(0, 0));
        bg->setPosition(Point(0, 0));
        addChild(bg, 1);
        on = bg;
    }
    m_pGoldLabel = goldFont(on, Point(610, 687));
    m_pCountLabel = goldFont(on, Point(610, 170));
    updateInventorySizeFont(0);
    heroui::closeButtons(on, this, menu_selector(UI_CancelHero::clickCloseBtn));
    const struct {
        float x;
        int text;
        SEL_MenuHandler selector;
    } buttons[2] = {{200, 105, menu_selector(UI_CancelHero::clickSellBtn)},
                    {500, 2, menu_selector(UI_CancelHero::clickCancelBtn)}};
    for (const auto& b : buttons) {
        Menu* menu = heroui::imageButton(on, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                                         "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(b.x, 70), 2,
                                         this, b.selector);
        // The helper returns the menu, but the caption belongs on the button inside it, which is
        // the menu's first child. Without an item the caption is skipped and the loop goes on.
        auto* item =
            menu && !menu->getChildren().empty() ? dynamic_cast<MenuItem*>(menu->getChildren()[0]) : nullptr;
        if (!item) continue;
        LabelTTF* caption = CommonUI::makeLabel(Common::GetStr(b.text), 38, Size(400, 48),
                                                kTextAlignmentCenter, Color3B(255, 255, 255));
        caption->setPosition(
            Point(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f + 5.f));
        item->addChild(caption, 5);
    }
    heroui::sortButtons(on, 3, this, menu_selector(UI_CancelHero::clickSortMenuBtn),
                        menu_selector(UI_CancelHero::clickSortBtn), m_pSortMenu);
    m_nSort = 0;
    select_sortMenu(0);
}

void UI_CancelHero::initUIData(bool withGrid) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    InventoryMgr* grid = InventoryMgr::getInstance();
    if (withGrid) {
        grid->initInventory(false);
        if (Layer* layer = grid->createInventory(Size(600, 452), false, true,
                                                 menu_selector(UI_CancelHero::clickinventorySellCard), this,
                                                 0, 10, 0, kSellLimit, 0)) {
            layer->setPosition(Point(62, 215));
            addChild(layer, 5);
        }
    } else {
        // The ids are copied out before initSellHeroCard resets the list below, since they tell
        // which cards to untick. Zeros are empty places, and an id without a card in the grid is
        // passed over.
        int ids[kSellLimit] = {};
        gd->getSellCreatureCard(ids);
        int n = 0;
        for (int id : ids) {
            if (!id) continue;
            ++n;
            if (SpriteHeroCard* card = grid->getSpriteHeroCardWithSequenceID(id)) card->setToggleImage(false);
        }
        updateInventorySizeFont(gd->getCreatureDataInventorySize() - n - 1);
    }
    gd->initSellHeroCard();
    // calculateGold only adds to and subtracts from this total, so it must go back to 0 together
    // with the list.
    m_nTotalGold = 0;
    setSellGoldFont(0);
}

// A fixed price in the creature's row wins. Otherwise the price is the grade's gold from the table
// times the level times 0.3, with the fraction cut off: 55 gold at level 3 gives 49.5, so 49. A
// missing row or a grade outside 1 to 10 gives 0.
int UI_CancelHero::getSellgold(const stInvenCharacterInfo* hero) {
    if (!hero) return 0;
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, hero->nTableID);
    if (!row) return 0;
    if (row->nSalePrice != 0) return row->nSalePrice;
    if (row->nGrade < 1 || row->nGrade > 10) return 0;
    // The level-1 row, whatever the hero's level, scaled by the level.
    const TB_LEVELGOLD* gold = findInIntMap(tables->m_mapLevelGold, 1);
    return gold ? static_cast<int>(gold->nGold[row->nGrade - 1] * hero->nLevel * 0.3) : 0;
}

// Call it only after the sale list has really changed, or the total drifts from the list. It does
// not redraw the label; setSellGoldFont does that.
void UI_CancelHero::calculateGold(const stInvenCharacterInfo* hero, bool add) {
    if (!hero) return;
    m_nTotalGold += add ? getSellgold(hero) : -getSellgold(hero);
}

void UI_CancelHero::setSellGoldFont(int n) {
    if (m_pGoldLabel) m_pGoldLabel->setString(std::to_string(n));
}

void UI_CancelHero::updateInventorySizeFont(int count) {
    if (!m_pCountLabel) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A count of 0 asks for the figure to be taken here, as the inventory size less one; other
    // counts are shown as given.
    if (count == 0) count = gd->getCreatureDataInventorySize() - 1;
    m_pCountLabel->setString(std::to_string(count) + "/" + std::to_string(gd->m_nHeroInvenMax));
}

void UI_CancelHero::sendSellCardData() {
    // The array has the full sale limit and starts as zeros, so places without a hero stay 0 in
    // the request.
    int ids[kSellLimit] = {};
    GameDataMgr::getInstance()->getSellCreatureCard(ids);
    HttpMgr::getInstance()->CSCardSell(ids);
}

void UI_CancelHero::select_sortMenu(int sort) { heroui::showSort(m_pSortMenu, sort); }

void UI_CancelHero::clickinventorySellCard(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    // Cards with a tag below the grid's base are ignored.
    if (!card || card->getTag() < InventoryMgr::kCardTagBase) return;
    const stInvenCharacterInfo* hero = card->getCharacterInfo();
    if (!hero) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int seq = hero->nSequenceID;
    // Only the five slots of the currently selected team are compared; a match is refused and
    // never reaches the sale list.
    for (int slot = 0; slot < 5; ++slot)
        if (gd->getPartyMemberID(gd->getCurrentPartyTeam(), slot) == seq) {
            // The card has flipped itself already: undo it here.
            if (card->getToggleState()) card->setToggleImage(false);
            heroui::refusal(this, Common::GetStr(5191));
            return;
        }
    // The card has already changed its own state, so a set toggle means it was just ticked. If the
    // list does not take the id, the tick is removed again and the total stays as it was.
    if (card->getToggleState()) {
        if (gd->pushSellCreatureCard(seq))
            calculateGold(hero, true);
        else
            card->setToggleImage(false);
    } else if (gd->popSellCreatureCard(seq)) {
        // Gold is taken off only when the id was really in the list.
        calculateGold(hero, false);
    }
    setSellGoldFont(m_nTotalGold);
}

void UI_CancelHero::clickSellBtn(Ref*) {
    // The sale plays no click.
    sendSellCardData();
    // Must come after the request, because it resets the list the request was read from.
    initUIData(false);
}

void UI_CancelHero::clickCancelBtn(Ref*) {
    heroui::clickSound();
    int ids[kSellLimit] = {};
    GameDataMgr::getInstance()->getSellCreatureCard(ids);
    // An id in the first place means heroes are ticked, so the press only clears them; with none
    // there it returns to the hub.
    if (ids[0] != 0) return initUIData(false);
    heroui::backToHub(this);
}

void UI_CancelHero::clickCloseBtn(Ref*) {
    heroui::clickSound();
    heroui::backToHub(this);
}

void UI_CancelHero::clickSortMenuBtn(Ref*) {
    heroui::clickSound();
    // Steps through sort orders 0 to 4 and wraps from 4 to 0.
    m_nSort = (m_nSort + 1) % 5;
    select_sortMenu(m_nSort);
    heroui::sortAndReload(m_nSort);
}

void UI_CancelHero::clickSortBtn(Ref* sender) {
    heroui::clickSound();
    // Sorts by the tag of the pressed entry and leaves m_nSort as it is.
    heroui::sortAndReload(heroui::senderTag(sender, m_nSort));
}
