/*
 * Runs a choice in two phases over one hero grid: while m_bTargetSelect is set a tap picks the
 * target, afterwards taps add or remove materials. Each accepted change ends in
 * caculateExpAndGold, which works out the totals, the predicted level and the labels afresh from
 * the stored ids. After createUpgrade, initUIData(true) must run to add the grid;
 * initUIData(false) goes back to the first phase and keeps the grid. clickUpgrade checks the
 * choice, the confirmation calls sendUpgrade, and that sends the ids and resets the screen.
 */
#include "heroes/UIUpgrade.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

// Null passes through, so rowOf(heroOf(seq)) needs only one test at the end.
const TB_CREATURE* rowOf(const stInvenCharacterInfo* hero) {
    return hero ? findInIntMap(TableMgr::getInstance()->m_mapCreature, hero->nTableID) : nullptr;
}

// 0 is this screen's value for no target and gives null without a search. The screen stores ids
// and fetches the record here when it needs it, rather than keeping pointers into the inventory.
stInvenCharacterInfo* heroOf(int seq) {
    return seq ? GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(seq) : nullptr;
}

// Callers test the result for null; lvFormula relies on that to notice the end of the table.
const TB_EXP* expRow(int level) { return findInIntMap(TableMgr::getInstance()->m_mapExp, level); }

}  // namespace

UIUpgrade* UIUpgrade::createUpgrade() {
    auto* screen = new UIUpgrade();
    if (!screen->init()) {
        // A new object starts with one reference, so this release destroys it.
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    screen->setUIContents();
    return screen;
}

UIUpgrade::~UIUpgrade() {
    // The helper is given this screen while its children are still attached, so it has to run
    // before they are removed.
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

// The first source that applies wins: the row's fixed value, then the hero's experience with a
// fifth added from level 30, then the plain experience above level 1, then a table value. With
// 1000 experience and no fixed value, a level 30 hero gives 1200 and a level 12 hero 1000. The
// clamp comes before the cast because converting a double outside int's range is undefined.
int UIUpgrade::expFormula(const stInvenCharacterInfo* hero, const TB_CREATURE* row) {
    if (!hero || !row) return 0;
    if (row->nUnknown43 != 0) return row->nUnknown43;
    // Bounded: experience comes from the server.
    if (hero->nLevel >= 30)
        return static_cast<int>(std::clamp(hero->nExp * 1.2, double(INT_MIN), double(INT_MAX)));
    if (hero->nLevel > 1) return hero->nExp;
    const int grade = std::max(row->nGrade, 0);
    // A level 1 hero's own experience is not used; it counts as the level 1 table entry of its
    // grade, so grade 3 reads nExp[2]. Grades outside 1 to 10 give 0.
    const TB_EXP* first = expRow(1);
    return first && grade >= 1 && grade <= 10 ? first->nExp[grade - 1] : 0;
}

// The gold one material adds, by the material's own level and grade rather than the target's. A
// level 5 material of grade 3 reads nGold[2] of the level 5 row; the grade check keeps the index
// within 0 to 9.
int UIUpgrade::upgradeGoldFormula(const stInvenCharacterInfo* hero) {
    const TB_CREATURE* row = rowOf(hero);
    if (!row || row->nGrade < 1 || row->nGrade > 10) return 0;
    const TB_LEVELGOLD* gold = findInIntMap(TableMgr::getInstance()->m_mapLevelGold, hero->nLevel);
    return gold ? gold->nGold[row->nGrade - 1] : 0;
}

int UIUpgrade::lvFormula(const stInvenCharacterInfo* target, int added, int gradeIndex) {
    // Unusable input gives level 1, not 0.
    if (!target || gradeIndex < 0 || gradeIndex > 9) return 1;
    int level = target->nLevel;
    // Summed in 64 bits, since stored and added experience may each be close to the int limit.
    const long long total = static_cast<long long>(target->nExp) + added;
    // A row holds the total experience up to which its level lasts, and reaching it exactly does
    // not yet raise the level. If rows 1 and 2 hold 100 and 250, a level 1 target with 40 plus 210
    // passes 100, becomes level 2 and stays there, as 250 is not below 250. A level without a row
    // ends the loop at once.
    for (const TB_EXP* row = expRow(level); row && row->nExp[gradeIndex] < total; row = expRow(level)) {
        if (!expRow(level + 1)) break;  // the last level of the table
        ++level;
    }
    return level;
}

// Builds the fixed parts once and leaves them without data; initUIData fills them. The card, gauge
// and gold label can stay null when their images fail, so later code tests them before use.
void UIUpgrade::setUIContents() {
    if (Sprite* bg = Sprite::create("Images/lobby_ui/hero/warrior_bg_common.png")) {
        bg->setAnchorPoint(Point(0, 0));
        addChild(bg, 1);
    }
    heroui::closeButtons(this, this, menu_selector(UIUpgrade::clickCloseBtn));
    // Everything about the target sits in the band above the grid (215..515).
    m_pTargetCard = SpriteHeroCard::createHerocard(nullptr, false, nullptr, nullptr);
    if (m_pTargetCard) {
        m_pTargetCard->setPosition(Point(70, 560));
        addChild(m_pTargetCard, 3);
    }
    const Color3B white(255, 255, 255);
    m_pLevelLabel = CommonUI::makeLabel("", 28, Size(100, 40), kTextAlignmentCenter, white);
    m_pLevelLabel->setPosition(Point(290, 720));
    addChild(m_pLevelLabel, 3);
    m_pAfterLabel = CommonUI::makeLabel("", 28, Size(100, 40), kTextAlignmentCenter, white);
    m_pAfterLabel->setPosition(Point(450, 720));
    addChild(m_pAfterLabel, 3);
    Progressbar::CreateOnlyProgress(m_pGauge, "Images/lobby_ui/common/infopopup/warrior_gage.png");
    if (m_pGauge) {
        m_pGauge->setAnchorPoint(Point(0.5f, 0.5f));
        m_pGauge->setPosition(Point(400, 680));
        m_pGauge->setPercentage(0);
        addChild(m_pGauge, 3);
    }
    m_pGaugeLabel = CommonUI::makeLabel("", 24, Size(200, 34), kTextAlignmentCenter, white);
    m_pGaugeLabel->setPosition(Point(400, 680));
    addChild(m_pGaugeLabel, 4);
    // One row per stat, 28 apart from y 640 down to 556: the present value at x 300 and its gain
    // in green at x 450.
    for (int k = 0; k < 4; ++k) {
        const float y = 640.f - 28.f * static_cast<float>(k);
        m_pStat[k] = CommonUI::makeLabel("", 22, Size(150, 28), kTextAlignmentLeft, white);
        m_pStat[k]->setPosition(Point(300, y));
        addChild(m_pStat[k], 3);
        m_pGain[k] = CommonUI::makeLabel("", 22, Size(150, 28), kTextAlignmentLeft, Color3B(0, 255, 0));
        m_pGain[k]->setPosition(Point(450, y));
        addChild(m_pGain[k], 3);
    }
    m_pGoldLabel = LabelAtlas::create("0", "fonts/font_user_gold_001.png", 16, 23, '+');
    if (m_pGoldLabel) {
        m_pGoldLabel->setAnchorPoint(Point(1, 0));
        m_pGoldLabel->setPosition(Point(562, 150));
        addChild(m_pGoldLabel, 3);
    }
    // This button and the upgrade button share one position. initUIData and clickUpgradeHeroSelect
    // must keep exactly one of them visible, since that shows the current phase.
    m_pSelectBtn = heroui::imageButton(this, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                                       "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(200, 70), 2, this,
                                       menu_selector(UIUpgrade::clickUpgradeHeroSelect));
    m_pUpgradeBtn = heroui::imageButton(this, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                                        "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(200, 70), 2, this,
                                        menu_selector(UIUpgrade::clickUpgrade));
    heroui::imageButton(this, "Images/lobby_ui/hero/warrior_btn_no_01.png",
                        "Images/lobby_ui/hero/warrior_btn_no_02.png", Point(500, 70), 2, this,
                        menu_selector(UIUpgrade::clickCancel));
    heroui::sortButtons(this, 3, this, menu_selector(UIUpgrade::clickSortMenuBtn),
                        menu_selector(UIUpgrade::clickSortBtn), m_pSortMenu);
}

// Works by sequence id rather than by card pointer, so a mark can be set again after a sort has
// reloaded the cards.
void UIUpgrade::markCard(int seq, bool on) { heroui::choiceMarkOf(seq, on); }

void UIUpgrade::remark() {
    markCard(m_nTarget, true);
    for (int seq : m_vecMaterial) markCard(seq, true);
}

void UIUpgrade::initUIData(bool withGrid) {
    if (withGrid) {
        InventoryMgr* grid = InventoryMgr::getInstance();
        if (Layer* layer = grid->createInventory(Size(600, 300), false, false,
                                                 menu_selector(UIUpgrade::clickUpgradeInventory), this, 0, 10,
                                                 0, 10, 0)) {
            layer->setPosition(Point(62, 215));
            addChild(layer, 2);
        }
        m_nSort = 0;
    } else {
        // The stored ids are the only record here of which cards carry a mark, so the marks must
        // come off before the target and the materials are cleared below.
        markCard(m_nTarget, false);
        for (int seq : m_vecMaterial) markCard(seq, false);
    }
    heroui::showSort(m_pSortMenu, m_nSort);
    m_nTarget = 0;
    if (m_pTargetCard) m_pTargetCard->changeCardInfo(nullptr, 0);
    m_vecMaterial.clear();
    m_bTargetSelect = true;
    if (m_pSelectBtn) m_pSelectBtn->setVisible(true);
    if (m_pUpgradeBtn) m_pUpgradeBtn->setVisible(false);
    // With nothing chosen this sets both totals to 0, blanks the labels and empties the gauge.
    caculateExpAndGold();
}

void UIUpgrade::showStats(const stInvenCharacterInfo* target, const TB_CREATURE* row) {
    // All texts are blanked before the null check, so calling with null clears the stats of the
    // previous target.
    for (int k = 0; k < 4; ++k) {
        if (m_pStat[k]) m_pStat[k]->setString("");
        if (m_pGain[k]) m_pGain[k]->setString("");
    }
    if (!target || !row) return;
    // Uses m_nAfterLevel, so the caller must set it first; the maximum keeps a gain from being
    // computed for a lower level. Both sets of values use the same row and differ only in the
    // level, so the gain shows the effect of levels alone.
    const int level = target->nLevel, after = std::max(m_nAfterLevel, level);
    const int now[4] = {static_cast<int>(row->fAttackSpeed), Common::caculate_HP(row, level, false, 0),
                        Common::caculate_defnece(row, level, false, 0),
                        Common::caculate_Attack(row, level, false, 0)};
    const int later[4] = {now[0], Common::caculate_HP(row, after, false, 0),
                          Common::caculate_defnece(row, after, false, 0),
                          Common::caculate_Attack(row, after, false, 0)};
    for (int k = 0; k < 4; ++k) {
        if (m_pStat[k]) m_pStat[k]->setString(std::to_string(now[k]));
        // The first stat does not grow with the level.
        if (m_pGain[k]) m_pGain[k]->setString("+" + std::to_string(k == 0 ? 0 : later[k] - now[k]));
    }
}

void UIUpgrade::caculateExpAndGold() {
    // Five int amounts can exceed int, so the sums are 64-bit and are clamped only when stored. A
    // material whose record or row is not found adds 0 to both.
    long long exp = 0, gold = 0;
    for (int seq : m_vecMaterial) {
        const stInvenCharacterInfo* hero = heroOf(seq);
        exp += expFormula(hero, rowOf(hero));
        gold += upgradeGoldFormula(hero);
    }
    m_nTotalExp = static_cast<int>(std::clamp<long long>(exp, INT_MIN, INT_MAX));
    m_nTotalGold = static_cast<int>(std::clamp<long long>(gold, INT_MIN, INT_MAX));
    if (m_pGoldLabel) m_pGoldLabel->setString(std::to_string(m_nTotalGold));
    const stInvenCharacterInfo* target = heroOf(m_nTarget);
    const TB_CREATURE* row = rowOf(target);
    m_nAfterLevel = 0;
    m_fGauge = 0.f;
    if (m_pGaugeLabel) m_pGaugeLabel->setString("");
    if (m_pLevelLabel) m_pLevelLabel->setString("");
    if (m_pAfterLabel) m_pAfterLabel->setString("");
    // Draws the gauge at 0 now, because the return below would otherwise leave the bar of the
    // former target standing.
    showGauge();
    if (!target || !row || row->nGrade < 1 || row->nGrade > 10) return showStats(nullptr, nullptr);
    const int g = row->nGrade - 1;
    m_nAfterLevel = lvFormula(target, m_nTotalExp, g);
    showStats(target, row);
    // An int prints in at most 11 characters, so 16 are enough. Level 7 appears as "07".
    char text[16];
    std::snprintf(text, sizeof text, "%02d", target->nLevel);
    if (m_pLevelLabel) m_pLevelLabel->setString(text);
    std::snprintf(text, sizeof text, "%02d", m_nAfterLevel);
    if (m_pAfterLabel) m_pAfterLabel->setString(text);
    const TB_EXP* now = expRow(target->nLevel);
    const TB_EXP* before = target->nLevel > 1 ? expRow(target->nLevel - 1) : nullptr;
    // From level 30 there is no further progress to show: the bar is full and the label repeats
    // the level's own total on both sides.
    if (target->nLevel >= 30) {
        const int top = now ? now->nExp[g] : 0;
        m_fGauge = 100.f;
        if (m_pGaugeLabel) m_pGaugeLabel->setString(std::to_string(top) + "/" + std::to_string(top));
        return showGauge();
    }
    // The gauge covers the current level only, from the previous row's total to this row's. With
    // rows of 100 and 250, a level 2 target with 160 experience and 30 added has 90 of 150, or 60
    // percent. With 140 added the label reads 200/150 while the bar stops at 100, because the
    // scale stays that of the present level.
    const long long base = before ? before->nExp[g] : 0;
    const long long need = (now ? now->nExp[g] : 0) - base;
    const long long have = static_cast<long long>(target->nExp) + m_nTotalExp - base;
    // A need of 0 or less shows an empty gauge.
    m_fGauge =
        need > 0 ? std::clamp(100.f * static_cast<float>(have) / static_cast<float>(need), 0.f, 100.f) : 0.f;
    if (m_pGaugeLabel) m_pGaugeLabel->setString(std::to_string(have) + "/" + std::to_string(need));
    showGauge();
}

// The percentage is kept apart from the widget, so getGaugePercent answers even when the gauge
// could not be made.
void UIUpgrade::showGauge() {
    if (m_pGauge) m_pGauge->setPercentage(m_fGauge);
}

void UIUpgrade::clickUpgradeInventory(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    const TB_CREATURE* row = rowOf(hero);
    if (!hero || !row) return;
    const int seq = hero->nSequenceID;
    if (m_bTargetSelect) {
        // A hero that cannot be upgraded is ignored without a message, while one at level 30 or
        // above gets a refusal.
        if (!row->bUpgradable) return;
        if (hero->nLevel >= 30) return heroui::refusal(this, Common::GetStr(5218));
        // Another tap in this phase just replaces the target, so the mark moves from the old card
        // to the new one. The phase itself changes only in clickUpgradeHeroSelect.
        markCard(m_nTarget, false);
        m_nTarget = seq;
        markCard(seq, true);
        if (m_pTargetCard) m_pTargetCard->changeCardInfo(heroOf(seq), 0);
        caculateExpAndGold();
        return;
    }
    if (seq == m_nTarget) return heroui::refusal(this, Common::GetStr(5219));
    // Party members cannot be fed, but they can be the target, because the first phase has
    // returned before this check.
    if (GameDataMgr::getInstance()->IsPartyMember(seq)) return heroui::refusal(this, Common::GetStr(5220));
    // A tap on a chosen material takes it back. With five already chosen, a tap on a sixth hero
    // changes nothing and gives no message.
    auto at = std::find(m_vecMaterial.begin(), m_vecMaterial.end(), seq);
    if (at != m_vecMaterial.end()) {
        m_vecMaterial.erase(at);
        markCard(seq, false);
    } else if (static_cast<int>(m_vecMaterial.size()) < kMaxMaterials) {
        m_vecMaterial.push_back(seq);
        markCard(seq, true);
    }
    caculateExpAndGold();
}

void UIUpgrade::clickUpgradeHeroSelect(Ref*) {
    heroui::clickSound();
    // Without a target the press only clicks and the first phase goes on.
    if (!m_nTarget) return;
    m_bTargetSelect = false;
    if (m_pSelectBtn) m_pSelectBtn->setVisible(false);
    if (m_pUpgradeBtn) m_pUpgradeBtn->setVisible(true);
    heroui::choiceMark(m_pTargetCard, true);
}

void UIUpgrade::clickUpgrade(Ref*) {
    heroui::clickSound();
    // Materials, target and gold are checked in this order. The gold is compared with the total
    // from the last caculateExpAndGold, which is the amount on the label.
    if (m_vecMaterial.empty()) return heroui::refusal(this, Common::GetStr(5215));
    if (!m_nTarget) return;
    if (GameDataMgr::getInstance()->m_nGold < m_nTotalGold)
        return heroui::refusal(this, Common::GetStr(5216));
    heroui::confirmation(this, Common::GetStr(5217), this, menu_selector(UIUpgrade::sendUpgrade));
}

void UIUpgrade::sendUpgrade(Ref*) {
    // Unused places stay 0: two materials are sent as their two ids followed by three zeros.
    int subs[kMaxMaterials] = {};
    for (size_t i = 0; i < m_vecMaterial.size() && i < kMaxMaterials; ++i) subs[i] = m_vecMaterial[i];
    HttpMgr::getInstance()->CSGrowthNormal(m_nTarget, subs);
    // Must follow the request, because it clears the target and the materials just sent.
    initUIData(false);
}

void UIUpgrade::clickCancel(Ref*) {
    heroui::clickSound();
    // The button has two meanings: with a target chosen it drops the whole choice and stays on the
    // screen, and without one it returns to the hub.
    if (m_nTarget) return initUIData(false);
    heroui::backToHub(this);
}

void UIUpgrade::clickCloseBtn(Ref*) {
    heroui::clickSound();
    heroui::backToHub(this);
}

void UIUpgrade::clickSortMenuBtn(Ref*) {
    heroui::clickSound();
    // Steps through sort orders 0 to 4 and wraps from 4 to 0.
    m_nSort = (m_nSort + 1) % 5;
    heroui::showSort(m_pSortMenu, m_nSort);
    heroui::sortAndReload(m_nSort);
    // The marks are put back from the stored ids once the grid has been reloaded.
    remark();
}

void UIUpgrade::clickSortBtn(Ref* sender) {
    heroui::clickSound();
    // Sorts by the tag of the pressed entry; m_nSort is passed along and stays unchanged.
    heroui::sortAndReload(heroui::senderTag(sender, m_nSort));
    remark();
}
