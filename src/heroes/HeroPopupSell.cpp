// The hero popup's sell path: a confirmation with the hero's name and price, then "cardsell" with
// the hero alone.

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "net/HttpMgr.h"

namespace {

// Tutorial steps 3 and 5 make the sell and cancel presses return before the click sound, so a
// press then does nothing at all.
bool ignoredInLesson() {
    const int step = GameDataMgr::getInstance()->m_nTutorialStep;
    return step == 3 || step == 5;
}

}  // namespace

// The row's own sale price wins when it is not zero. Otherwise the hero's level picks the
// TB_LEVELGOLD row and the grade the column, counted from zero: a level 20 hero of grade 3 gets
// nGold[2] of row 20.
int HeroPopup::getSellgold(const stInvenCharacterInfo* hero) {
    if (!hero) return 0;
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, hero->nTableID);
    if (!row) return 0;
    if (row->nSalePrice != 0) return row->nSalePrice;
    if (row->nGrade < 1 || row->nGrade > 10) return 0;
    const TB_LEVELGOLD* gold = findInIntMap(tables->m_mapLevelGold, hero->nLevel);
    return gold ? gold->nGold[row->nGrade - 1] : 0;
}

void HeroPopup::clickOnSell(engine::Ref*) {
    if (ignoredInLesson() || m_bClosed) return;
    heroui::clickSound();
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    if (inParty(hero->nSequenceID)) return refuse(5029);
    const TB_CREATURE* row = heroui::creatureRow(hero->nTableID);
    if (!row) return;
    const TB_CREATURE_TEXT* text = Common::CreatureText(row->nID);
    const std::string name = text ? text->szName : row->szName;
    heroui::confirmation(this, Common::GetStrFormat(5030, name, getSellgold(hero)), this,
                         menu_selector(HeroPopup::sellHero));
}

// Runs from the confirmation's OK. The sequence id goes into the local array before
// destroyHeroPopup, because the popup's members must not be read once it is gone. The other nine
// entries stay 0.
void HeroPopup::sellHero(engine::Ref*) {
    if (m_bClosed) return;
    int ids[10] = {m_nHeroSeq};
    destroyHeroPopup();
    HttpMgr::getInstance()->CSCardSell(ids);
}

void HeroPopup::clickCancelBtn(engine::Ref*) {
    if (ignoredInLesson() || m_bClosed) return;
    heroui::clickSound();
    destroyHeroPopup();
}
