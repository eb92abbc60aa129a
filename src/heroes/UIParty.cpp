/*
 * Edits a copy of the current team's five members, held in m_nSeq, and sends it to the server on
 * save. Slot taps select or swap, and a grid tap puts a hero into the selected slot; each change
 * updates the id, the slot card and the badge on the grid card together. The saved party in
 * GameDataMgr is just read here, so it serves to restore the slots, to detect unsaved edits and to
 * correct badges after a sort. createPartyUI() makes the fixed widgets, and initUIData() must
 * follow to load the ids.
 */
#include "heroes/UIParty.h"

#include <algorithm>
#include <iterator>

#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "net/HttpMgr.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

UIParty* UIParty::createPartyUI() {
    auto* screen = new UIParty();
    if (!screen->init()) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    screen->initPartyLayer();
    return screen;
}

UIParty::~UIParty() {
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

void UIParty::initPartyLayer() {
    if (Sprite* bg = Sprite::create("Images/lobby_ui/hero/warrior_bg_common.png")) {
        bg->setAnchorPoint(Point(0, 0));
        addChild(bg, 1);
    }
    if (Sprite* title = Sprite::create("Images/lobby_ui/hero/warrior_title_party.png")) {
        title->setPosition(Point(349, 790));
        addChild(title, 2);
    }
    heroui::closeButtons(this, this, menu_selector(UIParty::clickCloseBtn));
    Node* bar = Sprite::create("Images/lobby_ui/hero/warrior_bg_party.png");
    if (bar) {
        bar->setAnchorPoint(Point(0, 0));
        bar->setPosition(Point(38.5f, 550));
        addChild(bar, 2);
    }
    // Tags and positions follow the index: slot 3 gets tag 53 and x = 15 + 120 * 3 = 375. Handlers
    // turn a tag back into an index by subtracting kLeaderTag.
    for (int i = 0; i < 5; ++i) {
        m_pSlot[i] =
            SpriteHeroCard::createHerocard(nullptr, false, this, menu_selector(UIParty::clickHeroCard));
        if (!m_pSlot[i]) continue;
        m_pSlot[i]->setTag(kLeaderTag + i);
        m_pSlot[i]->setPosition(Point(15.f + 120.f * static_cast<float>(i), 20));
        (bar ? bar : this)->addChild(m_pSlot[i], 3);
    }
    // An empty card: putting "nobody" into the selected slot.
    m_pRemoveCard =
        SpriteHeroCard::createHerocard(nullptr, false, this, menu_selector(UIParty::clickPartyInventory));
    // This card shares its handler with the grid cards, and its tag is what sets it apart there.
    if (m_pRemoveCard) {
        m_pRemoveCard->setTag(kPartyRemoveTag);
        m_pRemoveCard->setScale(0.5f);
        m_pRemoveCard->setPosition(Point(600, 143));
        addChild(m_pRemoveCard, 3);
    }
    heroui::imageButton(this, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                        "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(200, 70), 2, this,
                        menu_selector(UIParty::clickPartyMemberSave));
    heroui::imageButton(this, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                        "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(500, 70), 2, this,
                        menu_selector(UIParty::clickPartyMemberCancel));
    heroui::sortButtons(this, 3, this, menu_selector(UIParty::clickSortMenuBtn),
                        menu_selector(UIParty::clickSortBtn), m_pSortMenu);
    heroui::showSort(m_pSortMenu, m_nSort);
}

void UIParty::setBadge(int seq, bool on, int slot) {
    // Id 0 is an empty slot. A hero without a card in the grid is skipped too.
    if (!seq) return;
    if (SpriteHeroCard* card = InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq))
        card->setOnParty(on, slot);
}

// Draws from m_nSeq, so the id has to be set before the call.
void UIParty::showSlot(int i) {
    if (!m_pSlot[i]) return;
    m_pSlot[i]->changeCardInfo(GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nSeq[i]),
                               0);
}

void UIParty::clearSelection() {
    for (SpriteHeroCard* card : m_pSlot)
        if (card) card->setFrameColor(Color3B(255, 255, 255));
    m_nSelected = m_nTarget = kNoSlot;
}

void UIParty::initUIData(bool withGrid) {
    InventoryMgr* grid = InventoryMgr::getInstance();
    if (withGrid) {
        if (Layer* layer =
                grid->createInventory(Size(600, 300), true, false,
                                      menu_selector(UIParty::clickPartyInventory), this, 0, 10, 0, 10, 0)) {
            layer->setPosition(Point(62, 215));
            addChild(layer, 2);
        }
    } else {
        // The edited line-up's badges come off before the loop below overwrites the ids they are
        // found by. Heroes that were added but not saved would otherwise keep a badge.
        for (int i = 0; i < 5; ++i) setBadge(m_nSeq[i], false, i);
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < 5; ++i) {
        m_nSeq[i] = gd->getPartyMemberID(gd->getCurrentPartyTeam(), i);
        showSlot(i);
        setBadge(m_nSeq[i], true, i);
    }
    clearSelection();
}

void UIParty::clickHeroCard(Ref* sender) {
    const int tag = heroui::senderTag(sender, kNoSlot);
    if (tag < kLeaderTag || tag >= kLeaderTag + 5) return;
    // The first tap selects. The second swaps when it lands on another slot; on the same slot it
    // just drops the selection.
    if (m_nSelected == kNoSlot) {
        m_nSelected = tag;
        m_pSlot[tag - kLeaderTag]->setFrameColor(Color3B(166, 166, 166));
        return;
    }
    if (tag != m_nSelected) {
        m_nTarget = tag;
        // Both directions count: with slot 2 empty, tapping 52 then 50 gives a = 2, b = 0 and is
        // refused, as is 50 then 52. A refused swap still clears the selection.
        const int a = m_nSelected - kLeaderTag, b = m_nTarget - kLeaderTag;
        // A swap may not empty the leader slot.
        const bool emptiesLeader = (a == 0 && !m_nSeq[b]) || (b == 0 && !m_nSeq[a]);
        if (!emptiesLeader) {
            std::swap(m_nSeq[a], m_nSeq[b]);
            showSlot(a);
            showSlot(b);
            // Both heroes stay in the party, so their badges just take the new slot numbers. An
            // empty slot's id 0 is ignored.
            setBadge(m_nSeq[a], true, a);
            setBadge(m_nSeq[b], true, b);
        }
    }
    clearSelection();
}

void UIParty::expelSelected() {
    if (m_nSelected == kNoSlot || m_nSelected == kLeaderTag) return;
    const int i = m_nSelected - kLeaderTag;
    // The badge is removed while the id is still known.
    setBadge(m_nSeq[i], false, i);
    m_nSeq[i] = 0;
    showSlot(i);
    clearSelection();
}

void UIParty::rebadge() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A saved member who is no longer in any slot loses the badge first, then the edited line-up
    // gets its own. If 7 and 8 are saved and the slots now hold 7 and 9, 8 loses its badge and 9
    // gains one.
    for (int slot = 0; slot < 5; ++slot) {
        const int saved = gd->getPartyMemberID(gd->getCurrentPartyTeam(), slot);
        if (std::find(std::begin(m_nSeq), std::end(m_nSeq), saved) == std::end(m_nSeq))
            setBadge(saved, false, slot);
    }
    for (int i = 0; i < 5; ++i) setBadge(m_nSeq[i], true, i);
}

void UIParty::clickPartyInventory(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    if (!card) return;
    // Tested before the hero lookup, because the remove card holds no hero and would be dropped
    // there.
    if (card->getTag() == kPartyRemoveTag) return expelSelected();
    const stInvenCharacterInfo* hero = card->getCharacterInfo();
    if (!hero) return;
    // A hero already in a slot is ignored, which keeps ids unique across the party; the selection
    // stays as it was.
    for (int seq : m_nSeq)
        if (seq == hero->nSequenceID) return;
    if (m_nSelected == kNoSlot) return;
    const int i = m_nSelected - kLeaderTag;
    // The outgoing hero's badge goes before its id is replaced. For an empty slot this does
    // nothing.
    setBadge(m_nSeq[i], false, i);
    m_nSeq[i] = hero->nSequenceID;
    showSlot(i);
    setBadge(m_nSeq[i], true, i);
    clearSelection();
}

void UIParty::clickPartyMemberSave(Ref*) {
    heroui::clickSound();
    // A party without a leader is not sent; the slots go back to the saved party instead.
    if (!m_nSeq[0]) return initUIData(false);
    HttpMgr::getInstance()->CSPartyPlace(m_nSeq[0], m_nSeq[1], m_nSeq[2], m_nSeq[3], m_nSeq[4]);
}

void UIParty::clickPartyMemberCancel(Ref*) {
    heroui::clickSound();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Any difference from the saved party makes this press undo the edits and stay. With nothing
    // to undo, it leaves the screen.
    for (int i = 0; i < 5; ++i)
        if (m_nSeq[i] != gd->getPartyMemberID(gd->getCurrentPartyTeam(), i)) return initUIData(false);
    heroui::backToHub(this);
}

// Leaves at once, without comparing or sending the edits.
void UIParty::clickCloseBtn(Ref*) {
    heroui::clickSound();
    heroui::backToHub(this);
}

void UIParty::clickSortMenuBtn(Ref*) {
    heroui::clickSound();
    m_nSort = (m_nSort + 1) % 5;
    heroui::showSort(m_pSortMenu, m_nSort);
    heroui::sortAndReload(m_nSort);
    // The sort rebuilds the grid from the saved party, so the badges of unsaved edits have to be
    // set again afterwards.
    rebadge();
}

void UIParty::clickSortBtn(Ref* sender) {
    heroui::clickSound();
    // Sorts by the button's tag and leaves m_nSort as it is.
    heroui::sortAndReload(heroui::senderTag(sender, m_nSort));
    rebadge();
}
