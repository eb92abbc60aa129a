/*
 * Builds a screen that pairs two heroes from the inventory grid and sends them off together for a
 * gold price. A tap on a grid card runs the checks, then place() records the hero's sequence id,
 * marks its grid card and redraws the slot. The first hero goes to slot 1 and the next to slot 2,
 * which also sets the price. Slots hold ids, not records, so a hero is looked up again at each use
 * and the marks can be put back after a sort. createEvolution() leaves the grid out, so
 * initUIData(true) has to follow it.
 */
#include "heroes/UIEvolution.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "net/HttpMgr.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

// Null for a null hero and for a table id without a row, so callers need a single check for both.
const TB_CREATURE* rowOf(const stInvenCharacterInfo* hero) {
    return hero ? findInIntMap(TableMgr::getInstance()->m_mapCreature, hero->nTableID) : nullptr;
}

// Id 0 stands for an empty slot and gives null without a lookup.
stInvenCharacterInfo* heroOf(int seq) {
    return seq ? GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(seq) : nullptr;
}

}  // namespace

UIEvolution* UIEvolution::createEvolution() {
    auto* screen = new UIEvolution();
    if (!screen->init()) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    screen->setUIContents();
    return screen;
}

// The shared grid is let go while it still hangs under this screen, before the children are
// removed.
UIEvolution::~UIEvolution() {
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

// Grades 1 to 10 map to nGold[0] to nGold[9], so grade 3 reads nGold[2]. A null row, a grade
// outside that range or a missing cost row gives 0.
int UIEvolution::evolutionGoldFormula(const TB_CREATURE* row) {
    if (!row || row->nGrade < 1 || row->nGrade > 10) return 0;
    const TB_LEVELGOLD* gold = findInIntMap(TableMgr::getInstance()->m_mapLevelGold, kCostRow);
    return gold ? gold->nGold[row->nGrade - 1] : 0;
}

void UIEvolution::setUIContents() {
    Node* on = this;
    // Without the background picture the widgets hang directly on the screen, and without the
    // panel the slots hang on whichever of the two is in use.
    if (Sprite* bg = Sprite::create("Images/lobby_ui/hero/warrior_bg_common.png")) {
        bg->setAnchorPoint(Point(0, 0));
        addChild(bg, 1);
        on = bg;
    }
    if (Sprite* title = Sprite::create("Images/lobby_ui/hero/warrior_title_bglow.png")) {
        title->setPosition(Point(349, 790));
        on->addChild(title, 2);
    }
    heroui::closeButtons(on, this, menu_selector(UIEvolution::clickCloseBtn));
    Node* panel = Sprite::create("Images/lobby_ui/hero/warrior_bg_bglow.png");
    if (panel) {
        panel->setAnchorPoint(Point(0, 0));
        panel->setPosition(Point(90, 550));
        on->addChild(panel, 2);
    }
    Node* slotsOn = panel ? panel : on;
    // Both slots start as empty cards and share one handler, which tells them apart by the tags
    // set below.
    m_pSlot1 =
        SpriteHeroCard::createHerocard(nullptr, false, this, menu_selector(UIEvolution::clickSlotCard));
    m_pSlot2 =
        SpriteHeroCard::createHerocard(nullptr, false, this, menu_selector(UIEvolution::clickSlotCard));
    if (m_pSlot1) {
        m_pSlot1->setTag(kSlot1);
        m_pSlot1->setPosition(Point(55, 25));
        slotsOn->addChild(m_pSlot1, 3);
    }
    if (m_pSlot2) {
        m_pSlot2->setTag(kSlot2);
        m_pSlot2->setPosition(Point(312, 25));
        slotsOn->addChild(m_pSlot2, 3);
    }
    heroui::imageButton(on, "Images/lobby_ui/hero/warrior_btn_bgrow_01.png",
                        "Images/lobby_ui/hero/warrior_btn_bgrow_02.png", Point(200, 70), 2, this,
                        menu_selector(UIEvolution::clickEvolution));
    heroui::imageButton(on, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                        "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(500, 70), 2, this,
                        menu_selector(UIEvolution::clickCancel));
    heroui::sortButtons(on, 3, this, menu_selector(UIEvolution::clickSortMenuBtn),
                        menu_selector(UIEvolution::clickSortBtn), m_pSortMenu);
    heroui::showSort(m_pSortMenu, m_nSort);
    m_pGoldLabel = LabelAtlas::create("0", "fonts/font_user_gold_001.png", 16, 23, '+');
    if (m_pGoldLabel) {
        m_pGoldLabel->setScale(1.25f);
        // Anchored at its right edge, so a longer number grows to the left and not past x 562.
        m_pGoldLabel->setAnchorPoint(Point(1, 0));
        m_pGoldLabel->setPosition(Point(562, 150));
        on->addChild(m_pGoldLabel, 3);
    }
    if (Sprite* icon = Sprite::create("Images/lobby_ui/shop/store_icon_gold.png")) {
        icon->setScale(0.4f);
        icon->setPosition(Point(412, 145));
        on->addChild(icon, 3);
    }
}

// With false the present grid stays and just the choice is reset.
void UIEvolution::initUIData(bool rebuildGrid) {
    if (rebuildGrid) {
        InventoryMgr* grid = InventoryMgr::getInstance();
        if (Layer* layer = grid->createInventory(Size(600, 300), false, false,
                                                 menu_selector(UIEvolution::clickEvolutionInventory), this, 0,
                                                 10, 0, 10, 0)) {
            layer->setPosition(Point(62, 215));
            addChild(layer, 2);
        }
    }
    emptySlots();
}

void UIEvolution::emptySlots() {
    // The marks come off first, because the grid cards are found by the ids that are zeroed next.
    heroui::choiceMarkOf(m_nSeq1, false);
    heroui::choiceMarkOf(m_nSeq2, false);
    m_nSeq1 = m_nSeq2 = 0;
    if (m_pSlot1) m_pSlot1->changeCardInfo(nullptr, 0);
    if (m_pSlot2) m_pSlot2->changeCardInfo(nullptr, 0);
    if (m_pSlot1) m_pSlot1->setFrameColor(Color3B(255, 255, 255));
    if (m_pSlot2) m_pSlot2->setFrameColor(Color3B(255, 255, 255));
    m_nSelected = kNoSlot;
    m_nCost = 0;
    if (m_pGoldLabel) m_pGoldLabel->setString("0");
}

bool UIEvolution::IsEvolution_Requirement(const stInvenCharacterInfo* candidate,
                                          const stInvenCharacterInfo* base) {
    // A candidate without a table row fails silently; the other failures show a popup.
    const TB_CREATURE* row = rowOf(candidate);
    if (!row) return false;
    // A mismatch of kind or grade is reported before a level that is too low. The base's own level
    // is not looked at here, since it was checked when that hero entered slot 1.
    if (base) {
        const TB_CREATURE* baseRow = rowOf(base);
        if (!baseRow || baseRow->nCardKind != row->nCardKind || baseRow->nGrade != row->nGrade) {
            heroui::refusal(this, Common::GetStr(5427));
            return false;
        }
    }
    if (!Common::IsMaxLevelCard(static_cast<eCARDGRADE>(row->nCardKind), candidate->nLevel)) {
        heroui::refusal(this, Common::GetStr(5428));
        return false;
    }
    return true;
}

void UIEvolution::clickSlotCard(Ref* sender) {
    const int tag = heroui::senderTag(sender, kNoSlot);
    if (tag != kSlot1 && tag != kSlot2) return;
    // Slot 2 can't be selected before slot 1 is filled, because its hero is checked against the
    // one in slot 1.
    if (tag == kSlot2 && !m_nSeq1) return heroui::refusal(this, Common::GetStr(5426));
    // With nothing selected, getSlotCard(kNoSlot) gives null and no frame is reset.
    if (SpriteHeroCard* old = getSlotCard(m_nSelected)) old->setFrameColor(Color3B(255, 255, 255));
    m_nSelected = tag;
    getSlotCard(tag)->setFrameColor(Color3B(166, 166, 166));
}

void UIEvolution::place(int slot, int seq) {
    // A reference to the slot's id lets one path serve both slots. The old hero loses its mark
    // before the id is overwritten, or the mark would stay on the grid with nothing left to find
    // it by.
    int& kept = slot == kSlot1 ? m_nSeq1 : m_nSeq2;
    heroui::choiceMarkOf(kept, false);
    kept = seq;
    heroui::choiceMarkOf(seq, true);
    if (SpriteHeroCard* card = getSlotCard(slot)) card->changeCardInfo(heroOf(seq), 0);
}

void UIEvolution::clickEvolutionInventory(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    if (!hero) return;
    const int seq = hero->nSequenceID;
    // Heroes already in a slot and party members are turned away before the kind, grade and level
    // checks.
    if (seq == m_nSeq1) return heroui::refusal(this, Common::GetStr(5423));
    if (seq == m_nSeq2) return heroui::refusal(this, Common::GetStr(5424));
    if (GameDataMgr::getInstance()->IsPartyMember(seq)) return heroui::refusal(this, Common::GetStr(5425));
    // Slot 2 is the target unless slot 1 is empty or selected. With slot 1 filled and nothing
    // selected (10), the tap fills or replaces slot 2; with slot 1 selected (11), it replaces slot
    // 1.
    if (m_nSeq1 && m_nSelected != kSlot1) {
        if (IsEvolution_Requirement(hero, heroOf(m_nSeq1))) {
            place(kSlot2, seq);
            // The check has just matched both grades, so the candidate's row gives the price for
            // the pair.
            m_nCost = evolutionGoldFormula(rowOf(hero));
            if (m_pGoldLabel) m_pGoldLabel->setString(std::to_string(m_nCost));
        }
    } else if (IsEvolution_Requirement(hero, nullptr)) {
        place(kSlot1, seq);
    }
    // The selection is dropped even when the requirement check refused the hero, so the slot has
    // to be tapped again.
    if (SpriteHeroCard* selected = getSlotCard(m_nSelected)) selected->setFrameColor(Color3B(255, 255, 255));
    m_nSelected = kNoSlot;
}

void UIEvolution::clickEvolution(Ref*) {
    heroui::clickSound();
    // The cost stays 0 until slot 2 is filled, so an incomplete pair normally gets past this test
    // and is stopped by the next one, without a popup.
    if (GameDataMgr::getInstance()->m_nGold < m_nCost) return heroui::refusal(this, Common::GetStr(5422));
    if (!m_nSeq1 || !m_nSeq2) return;
    heroui::confirmation(this, Common::GetStr(5217), this, menu_selector(UIEvolution::sendEvolution));
}

void UIEvolution::sendEvolution(Ref*) {
    // This runs later, from the confirmation, so the slots are tested again. They are emptied
    // after the send, and a second call then finds no ids and sends nothing.
    if (!m_nSeq1 || !m_nSeq2) return;
    HttpMgr::getInstance()->CSGrowthSpecial(m_nSeq1, m_nSeq2, 0);
    emptySlots();
}

void UIEvolution::clickCancel(Ref*) {
    heroui::clickSound();
    // The first press empties both slots and stays; a press with empty slots leaves. Testing slot
    // 1 is enough, as slot 2 is filled only while slot 1 holds a hero.
    if (m_nSeq1) return emptySlots();
    heroui::backToHub(this);
}

void UIEvolution::clickCloseBtn(Ref*) {
    heroui::clickSound();
    heroui::backToHub(this);
}

void UIEvolution::remark() {
    heroui::choiceMarkOf(m_nSeq1, true);
    heroui::choiceMarkOf(m_nSeq2, true);
}

void UIEvolution::clickSortMenuBtn(Ref*) {
    heroui::clickSound();
    // Steps through orders 0 to 4 and wraps from 4 back to 0.
    m_nSort = (m_nSort + 1) % 5;
    heroui::showSort(m_pSortMenu, m_nSort);
    heroui::sortAndReload(m_nSort);
    remark();
}

void UIEvolution::clickSortBtn(Ref* sender) {
    heroui::clickSound();
    // The order comes from the button's tag, with the current one as fallback; m_nSort itself
    // stays unchanged.
    heroui::sortAndReload(heroui::senderTag(sender, m_nSort));
    remark();
}
