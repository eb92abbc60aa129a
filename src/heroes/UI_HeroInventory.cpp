/*
 * Wraps the hero grid of the InventoryMgr singleton in a panel and turns taps on it into popups.
 * The grid is shared, so init_Inventory clears and rebuilds it under this panel, and onExit hands
 * it back if it still hangs here. A tapped card becomes a HeroPopup whose callback passes the
 * hero's sequence id to the owner, which does the placing; without an owner those callbacks do
 * nothing. Extending the inventory runs from a price check through a confirmation to a single
 * request.
 */
#include "heroes/UI_HeroInventory.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "heroes/UI_NewHero.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

UI_HeroInventory* UI_HeroInventory::create() {
    auto* panel = new UI_HeroInventory();
    if (!panel->init()) {
        // Plain delete is right here because autorelease has not been called yet; after it the
        // pool owns the reference and the caller must add the panel to a parent or retain it.
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

UI_HeroInventory::~UI_HeroInventory() = default;

bool UI_HeroInventory::init() {
    if (!Layer::init()) return false;
    initUI();
    return true;
}

void UI_HeroInventory::initUI() {
    init_Inventory();
    createInventorySizeFont(this);
}

void UI_HeroInventory::onExit() {
    // The grid's cards call this panel: a grid still standing here goes with it.
    InventoryMgr* grid = InventoryMgr::getInstance();
    // The parent test matters because another panel may have taken the shared grid over by now;
    // clearing it then would empty that panel's grid.
    if (grid->getInventoryLayer() && grid->getInventoryLayer()->getParent() == this)
        grid->initInventory(false);
    Layer::onExit();
    removeAllChildrenWithCleanup(true);
    // The label went with the children, and updateInventorySizeFont relies on null to know that.
    m_pSizeLabel = nullptr;
}

void UI_HeroInventory::init_Inventory() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Sorting comes first so that the grid created below is filled from data already in the stored
    // order.
    gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(gd->m_nHeroSortType), false);
    InventoryMgr* grid = InventoryMgr::getInstance();
    grid->initInventory(false);
    if (Layer* layer = grid->createInventory(Size(600, 300), false, false,
                                             menu_selector(UI_HeroInventory::clickInventory), this, 0, 10,
                                             InventoryMgr::kInvenNormal, 10, 0))
        addChild(layer, 2);
}

void UI_HeroInventory::createInventorySizeFont(Node* node) {
    // The glyph strip starts at '+' (43), so '/' (47) is cell 4 and '0' (48) is cell 5; both
    // characters of an "n/max" text are covered.
    m_pSizeLabel = LabelAtlas::create("0", "fonts/font_user_gold_001.png", 16, 23, '+');
    if (m_pSizeLabel) {
        // Anchored at its right edge, the count grows to the left and stays clear of the button at
        // x 550.
        m_pSizeLabel->setAnchorPoint(Point(1, 0));
        m_pSizeLabel->setPosition(Point(540, 315));
        node->addChild(m_pSizeLabel);
    }
    if (MenuItemImage* extend = MenuItemImage::create("Images/lobby_ui/hero/warrior_btn_extend_01.png",
                                                      "Images/lobby_ui/hero/warrior_btn_extend_02.png", this,
                                                      menu_selector(UI_HeroInventory::clickExtendInven))) {
        extend->setAnchorPoint(Point(0, 0));
        extend->setPosition(Point(0, 0));
        Menu* menu = Menu::createWithItem(extend);
        menu->setAnchorPoint(Point(0, 0));
        menu->setPosition(Point(550, 308));
        node->addChild(menu);
    }
    updateInventorySizeFont(GameDataMgr::getInstance()->getCreatureDataInventorySize());
}

void UI_HeroInventory::updateInventorySizeFont(int n) {
    if (!m_pSizeLabel) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (n == 0) n = gd->getCreatureDataInventorySize();
    // With 37 heroes and a maximum of 50 this reads "37/50".
    m_pSizeLabel->setString(formatText("%d/%d", n, gd->m_nHeroInvenMax));
}

void UI_HeroInventory::clickInventory(Ref* sender) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    // While the guide is up in step 3 taps are dropped: going on would reach cancelSelectedCard,
    // which during a selection moves the lesson to step 4 without a hero placed.
    if (gd->m_nTutorialStep == 3 && m_pOwner && m_pOwner->isTutorialGuideShown()) return;
    if (gd->m_nTutorialStep == 5 || !card) return;
    stInvenCharacterInfo* hero = card->getCharacterInfo();
    LobbyLayer* lobby = heroui::runningLobby();
    if (!hero || !lobby) return;
    SpriteHeroCard* gridCard =
        InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(hero->nSequenceID);
    // The outsider's popup is the default and also serves a hero whose card the grid cannot find.
    int type = ePOPUP_NOT_IN_PARTY;
    SEL_MenuHandler callback = menu_selector(UI_HeroInventory::clickParticipateTeam);
    if (gridCard && hero->bParty) {
        if (gridCard->isLeaderMark()) {
            type = ePOPUP_LEADER;
            callback = menu_selector(UI_HeroInventory::clickPartyLeader);
        } else {
            type = ePOPUP_MEMBER;
            callback = menu_selector(UI_HeroInventory::clickPartyMember);
        }
    }
    HeroPopup::Create_Popup(lobby, hero, this, callback, type);
    // An earlier choice is dropped once the popup is up, so arrows for the old hero do not stay
    // while the new one is considered.
    if (m_pOwner) m_pOwner->cancelSelectedCard();
}

void UI_HeroInventory::clickParticipateTeam(Ref* sender) {
    auto* popup = dynamic_cast<HeroPopup*>(sender);
    const stInvenCharacterInfo* hero = popup ? popup->getHero() : nullptr;
    // This just starts the choice; the hero is placed when a party slot is tapped in
    // UI_NewHero::clickParty.
    if (hero && m_pOwner) m_pOwner->selectedCard(hero->nSequenceID);
}

// The leader can be picked up for a swap but has no expel branch, since the party is not sent with
// slot 0 empty.
void UI_HeroInventory::clickPartyLeader(Ref* sender) { clickParticipateTeam(sender); }

void UI_HeroInventory::clickPartyMember(Ref* sender) {
    auto* popup = dynamic_cast<HeroPopup*>(sender);
    const stInvenCharacterInfo* hero = popup ? popup->getHero() : nullptr;
    if (!hero || !m_pOwner) return;
    // The popup's tag carries the chosen button: 1 picks the hero up for placing, 2 takes it out
    // of the party, anything else is ignored.
    if (popup->getTag() == 1) m_pOwner->selectedCard(hero->nSequenceID);
    if (popup->getTag() == 2) m_pOwner->expelCard(hero->nSequenceID);
}

void UI_HeroInventory::clickExtendInven(Ref*) {
    const TB_RANDOM* row = findInIntMap(TableMgr::getInstance()->m_mapRandom, kExtendPriceRow);
    if (!row) return;
    heroui::clickSound();
    LobbyLayer* lobby = heroui::runningLobby();
    if (!lobby) return;
    // Holding exactly the price is enough: 30 gems against a price of 30 go on to the
    // confirmation.
    if (GameDataMgr::getInstance()->m_nGem < row->nPrice)
        return heroui::refusal(lobby, Common::GetStrFormat(5193, row->nPrice));
    heroui::confirmation(lobby, Common::GetStrFormat(5194, row->nPrice), this,
                         menu_selector(UI_HeroInventory::sendInvenExtend));
}

void UI_HeroInventory::sendInvenExtend(Ref*) { HttpMgr::getInstance()->CSInventoryExtend(); }
