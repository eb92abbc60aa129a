/*
 * Builds a screen for one hero and turns its main button into a checked, confirmed request. showUI
 * creates the background first, because the init methods all hang their parts on it. The price,
 * the stone count and the checks behind the button come from the same table row, found through the
 * hero's creature row, so what is drawn and what is demanded agree. The gauges and labels are
 * filled once from GameDataMgr, while clickEvolutionBtn reads the hero, stones and gold again at
 * the moment of the press. SendRequestEvol runs from the confirmation and uses the id that showUI
 * stored.
 */
#include "heroes/UISoulEvolution.h"

#include <algorithm>
#include <cstdint>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/Progressbar.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteBigHeroCard.h"

using namespace engine;

namespace {

// Closing the screen and sending the request both leave through switchTab with this tab.
constexpr int kTabHero = 3;
const Color3B kBrown(84, 25, 3);
const Color3B kWhite(255, 255, 255);

// The evolution table is keyed by the creature's grade, not by its table id, so creatures of one
// grade share a row. A null creature row gives null, which lets callers chain the lookups and test
// only the last result.
const TB_EVOLUTION* evolutionRow(const TB_CREATURE* row) {
    return row ? findInIntMap(TableMgr::getInstance()->m_mapEvolution, row->nGrade) : nullptr;
}

// The stones an evolution takes: the kind of the creature's class and its count; a class without a
// kind needs the full 200 of kind 0, which nobody holds.
void stoneNeed(const TB_CREATURE* row, const TB_EVOLUTION* evo, int* kind, int* need) {
    *kind = heroui::soulStoneKind(row->nClass);
    *need = *kind ? evo->nSoulStone[*kind - 1] : UISoulEvolution::kGaugeFull;
}

// The node's user data is a void*, so the id itself is stored as the pointer value; it points at
// nothing and must not be dereferenced or freed. Going through intptr_t keeps the cast valid where
// pointers are wider than int. dataSeq is the exact inverse.
void* seqData(int seq) { return reinterpret_cast<void*>(static_cast<intptr_t>(seq)); }
int dataSeq(void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

}  // namespace

// The three path arrays are indexed by the stone kind itself, 1 to 4, and must keep the same
// colour order. The evolution row's counts are shifted by one instead: kind 2 uses entry 2 here
// but nSoulStone[1]. Kind 0 has no picture, so initArrow returns before indexing and initSoulStone
// starts at 1.
const char* const UISoulEvolution::g_soulstoneIcon[5] = {
    "",
    "Images/lobby_ui/common/infopopup/evol_icon_b.png",
    "Images/lobby_ui/common/infopopup/evol_icon_r.png",
    "Images/lobby_ui/common/infopopup/evol_icon_y.png",
    "Images/lobby_ui/common/infopopup/evol_icon_g.png",
};
const char* const UISoulEvolution::g_szSoulstoneProgress[5] = {
    "",
    "Images/lobby_ui/common/infopopup/evol_gauge_b.png",
    "Images/lobby_ui/common/infopopup/evol_gauge_r.png",
    "Images/lobby_ui/common/infopopup/evol_gauge_y.png",
    "Images/lobby_ui/common/infopopup/evol_gauge_g.png",
};
const char* const UISoulEvolution::g_szSoulstoneArrow[5] = {
    "",
    "Images/lobby_ui/evolution/evol_icon2_b.png",
    "Images/lobby_ui/evolution/evol_icon2_r.png",
    "Images/lobby_ui/evolution/evol_icon2_y.png",
    "Images/lobby_ui/evolution/evol_icon2_g.png",
};

// Gives back an empty screen; showUI must follow to fill it. After autorelease the pool holds the
// reference, so the caller has to add the screen to a parent to keep it alive. A failed init is
// deleted directly, as nothing else refers to the object yet.
UISoulEvolution* UISoulEvolution::create() {
    auto* screen = new UISoulEvolution();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Call it once per screen: each call adds another background with its own contents and leaves the
// former one attached.
bool UISoulEvolution::showUI(stInvenCharacterInfo* hero, const Point& point) {
    if (!hero) return false;
    m_pBackground = Sprite::create("Images/lobby_ui/evolution/evol_bg.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);
    addChild(m_pBackground);
    const Size s = m_pBackground->getContentSize();
    LabelTTF* title =
        CommonUI::makeLabel(Common::GetStr(102), 50, Size(400, 80), kTextAlignmentCenter, kBrown);
    title->setPosition(Point(s.width / 2.f, s.height - 56.f));
    m_pBackground->addChild(title, 2);
    LabelTTF* subtitle =
        CommonUI::makeLabel(Common::GetStr(182), 36, Size(400, 46), kTextAlignmentLeft, kBrown);
    subtitle->setAnchorPoint(Point(0, 0));
    subtitle->setPosition(Point(50, 445));
    m_pBackground->addChild(subtitle, 2);
    // Kept for SendRequestEvol, which ignores its sender. clickEvolutionBtn instead takes the id
    // from the button's user data, so both must be set from the same hero.
    m_nHeroSeq = hero->nSequenceID;
    initButton(hero->nSequenceID);
    initGold(hero);
    initherocard(hero);
    initArrow(hero);
    initSoulStone();
    return true;
}

void UISoulEvolution::initButton(int seq) {
    heroui::closeButtons(m_pBackground, this, menu_selector(UISoulEvolution::clickCloseBtn));
    MenuItemImage* item = MenuItemImage::create("Images/lobby_ui/evolution/evol_btn04_01.png",
                                                "Images/lobby_ui/evolution/evol_btn04_02.png", this,
                                                menu_selector(UISoulEvolution::clickEvolutionBtn));
    // The close button is already in place here, so the screen can still be left when the
    // evolution button's images fail; m_pEvolutionItem then stays null.
    if (!item) return;
    item->setUserData(seqData(seq));
    // Anchored by its lower right corner at the menu's origin, the button is placed by the menu's
    // position alone: its corner lands at (600, 32) on the background.
    item->setAnchorPoint(Point(1, 0));
    item->setPosition(Point(0, 0));
    LabelTTF* caption =
        CommonUI::makeLabel(Common::GetStr(102), 38, Size(400, 48), kTextAlignmentCenter, kWhite);
    caption->setPosition(
        Point(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f + 5.f));
    item->addChild(caption, 5);
    Menu* menu = Menu::createWithItem(item);
    menu->setAnchorPoint(Point(1, 0));
    menu->setPosition(Point(600, 32));
    m_pBackground->addChild(menu, 2);
    m_pEvolutionItem = item;
}

void UISoulEvolution::initGold(const stInvenCharacterInfo* hero) {
    const TB_EVOLUTION* evo = evolutionRow(heroui::creatureRow(hero->nTableID));
    if (!evo) return;
    // The font image is cut into cells of 18 by 28 starting at '+', in ASCII order, so the digit 0
    // is the sixth cell.
    if (LabelAtlas* gold = LabelAtlas::create(formatText("%d", evo->nGold),
                                              "Images/lobby_ui/equip/item_font.png", 18, 28, '+')) {
        gold->setScale(1.25f);
        // The right edge is fixed, so a longer price grows to the left.
        gold->setAnchorPoint(Point(1, 0));
        gold->setPosition(Point(320, 55));
        m_pBackground->addChild(gold, 2);
    }
}

void UISoulEvolution::initherocard(const stInvenCharacterInfo* hero) {
    const TB_CREATURE* row = heroui::creatureRow(hero->nTableID);
    const TB_CREATURE* next = row ? heroui::creatureRow(row->nEvolveTo) : nullptr;
    // The current form is drawn with the hero's own level and enchant, the next form at level 1
    // with enchant 0. A card that could not be made is skipped below, so the other one still
    // shows.
    SpriteBigHeroCard* cards[2] = {SpriteBigHeroCard::createHerocard_Image(row, hero->nLevel, hero->nEnchant),
                                   SpriteBigHeroCard::createHerocard_Image(next, 1, 0)};
    const Point at[2] = {Point(65, 438), Point(445, 438)};
    for (int i = 0; i < 2; ++i) {
        if (!cards[i]) continue;
        cards[i]->setAnchorPoint(Point(0, 0.5f));
        cards[i]->setScale(0.85f);
        cards[i]->setPosition(at[i]);
        m_pBackground->addChild(cards[i], 2);
    }
}

void UISoulEvolution::initArrow(const stInvenCharacterInfo* hero) {
    const TB_CREATURE* row = heroui::creatureRow(hero->nTableID);
    const TB_EVOLUTION* evo = evolutionRow(row);
    if (!evo) return;
    int kind = 0, need = 0;
    stoneNeed(row, evo, &kind, &need);
    // A class without a kind has no arrow picture, so neither the arrow nor the count of 200 is
    // drawn.
    if (!kind) return;
    Sprite* arrow = Sprite::create(g_szSoulstoneArrow[kind]);
    if (!arrow) return;
    arrow->setPosition(Point(355, 626));
    m_pBackground->addChild(arrow, 2);
    LabelTTF* count =
        CommonUI::makeLabel(formatText("%d", need), 28, Size(250, 38), kTextAlignmentCenter, kWhite);
    count->setPosition(Point(arrow->getContentSize().width / 2.f - 10.f, 60));
    arrow->addChild(count, 2);
}

void UISoulEvolution::initSoulStone() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int k = 1; k <= 4; ++k) {
        ProgressTimer* bar = nullptr;
        // CreateProgressbar hands the new bar back through its first argument. The pointer starts
        // as null, so a failure skips this row only.
        Progressbar::CreateProgressbar(bar, "Images/lobby_ui/common/infopopup/evol_gauge_bg.png",
                                       g_szSoulstoneProgress[k]);
        if (!bar) continue;
        bar->setAnchorPoint(Point(0, 0));
        // Rows go down by 70: kind 1 sits at y 375 and kind 4 at 165.
        bar->setPosition(Point(70, 445.f - 70.f * static_cast<float>(k)));
        m_pBackground->addChild(bar, 2);
        const int have = gd->getSoulStone(k);
        // Only the bar is limited to a full gauge; the text below keeps the real number. With 50
        // stones the bar stands at 25 percent, with 350 it stands at 100 and the text still reads
        // 350.
        bar->setPercentage(static_cast<float>(std::clamp(have, 0, kGaugeFull)) * 100.f / kGaugeFull);
        const Size s = bar->getContentSize();
        if (Sprite* icon = Sprite::create(g_soulstoneIcon[k])) {
            icon->setPosition(Point(0, s.height / 2.f));
            bar->addChild(icon, 1);
        }
        LabelTTF* text =
            CommonUI::makeLabel(formatText("%d ", have), 22, Size(250, 32), kTextAlignmentCenter, kWhite);
        text->setPosition(Point(s.width / 2.f, s.height / 2.f));
        bar->addChild(text, 2);
    }
}

// Checks run in the order stones, gold, then enchant and level, and the first that fails shows its
// refusal and ends the press. Nothing is sent here; that waits for the confirmation.
void UISoulEvolution::clickEvolutionBtn(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero =
        node ? gd->getCreatureDataInventorybySequenceID(dataSeq(node->getUserData())) : nullptr;
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    const TB_EVOLUTION* evo = evolutionRow(row);
    if (!evo) return;
    int kind = 0, need = 0;
    stoneNeed(row, evo, &kind, &need);
    // For kind 0 the stock counts as 0 against a need of 200, so such a hero is always stopped by
    // the next check.
    const int stones = kind ? gd->getSoulStone(kind) : 0;
    if (stones < need) return heroui::refusal(this, Common::GetStrFormat(5163, need));
    if (gd->m_nGold < evo->nGold)
        return heroui::refusal(this, Common::GetStrFormat(5164, evo->nGold, evo->nGold));
    // Both conditions must hold: enchant 5 or more and level 30 or more. A level 30 hero with
    // enchant 4 is refused.
    if (hero->nEnchant <= 4 || hero->nLevel <= 29) return heroui::refusal(this, Common::GetStr(5165));
    heroui::confirmation(this, Common::GetStrFormat(5166, need, evo->nGold), this,
                         menu_selector(UISoulEvolution::SendRequestEvol));
}

void UISoulEvolution::SendRequestEvol(Ref*) {
    // -1 is the value before showUI has stored a hero.
    if (m_nHeroSeq == -1) return;
    HttpMgr::getInstance()->CSEvolution(m_nHeroSeq);
    heroui::switchTab(this, kTabHero);
}

void UISoulEvolution::clickCloseBtn(Ref*) { heroui::switchTab(this, kTabHero); }
