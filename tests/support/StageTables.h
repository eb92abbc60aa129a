#pragma once
// The tables of a stage battle as a player reaches it, without a test framework (the stage battle
// tests and the reply fuzzer share them): a two-wave story stage (stage 3) with its enemies, the
// login's hero rows with a unit sheet, the board's combo rows, the continue prices and skill 106,
// and the player's choices after the login of vqtest::kLoginStage.

#include <cstdio>
#include <string>

#include "battle/BattleFixture.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "support/ComboRows.h"
#include "ui/WidgetKit.h"

namespace stagetest {

inline constexpr int kStage = 3;
inline constexpr int kSteps[2] = {301, 302};
inline constexpr int kHeroes[3] = {10, 11, 12};  // the login's heroes
inline constexpr int kEnemy = 21;
inline constexpr int kPlayKey = 7001;
inline constexpr const char* kStepPicture = "Images/stage/stage_03.png";

// The stage picture and the units' sheet with every action in every facing.
inline std::string unitManifest() {
    std::string anims = "anim/unit_anims.plist\tanimations\tsheet=anim/unit.plist";
    for (const char* action : {"idle", "walk", "attack", "hurt", "magi"})
        for (const char* facing : {"_sw", "_wn", "_ne", "_es"})
            anims +=
                std::string(" anim=") + action + facing + " prefix=unit_ count=4 start=0 digits=2 delay=0.1";
    return std::string(kStepPicture) + "\timage\t720x400\n" +
           "anim/unit.plist\tframes\tprefix=unit_ count=4 start=0 digits=2 size=90x120\n" + anims + "\n";
}

inline void putUnitAnimation(TB_CREATURE* row) {
    row->nAnimation = 1;
    TB_ANIMATION* anim = uikit::putRow(TableMgr::getInstance()->m_mapAnimation, 1);
    for (auto* f : {&anim->szIdleSheet, &anim->szWalkSheet, &anim->szAttackSheet, &anim->szHurtSheet,
                    &anim->szMagicSheet})
        uikit::setText(*f, "anim/unit");
    for (auto* f :
         {&anim->szIdleList, &anim->szWalkList, &anim->szAttackList, &anim->szHurtList, &anim->szMagicList})
        uikit::setText(*f, "anim/unit_anims.plist");
    row->nSightRange = 100;
}

// The two waves of stage 3, their enemies, the party's hero row and the score table.
inline void putStageTables() {
    uikit::putCommonRows();
    boardtest::putComboRows();
    battletest::addSkill(106, eSKILL_TYPE_HEAL)->nTargetRange = 5;
    for (int id : kHeroes) {
        TB_CREATURE* hero = battletest::addCreatureRow(id);
        hero->nAttribute = 1 + id % 4;
        hero->fBattleScaleX = hero->fBattleScaleY = 1.f;
        putUnitAnimation(hero);
    }
    TB_CREATURE* enemy = battletest::addCreatureRow(kEnemy);
    enemy->nBaseHP = 600;
    enemy->nBaseATT = 40;
    enemy->nAttribute = 2;
    enemy->fBattleScaleX = enemy->fBattleScaleY = 1.f;
    putUnitAnimation(enemy);

    TB_STAGE* stage = uikit::putRow(TableMgr::getInstance()->m_mapStage, kStage);
    stage->nStageStep[0] = kSteps[0];
    stage->nStageStep[1] = kSteps[1];
    const int limits[3] = {300, 120, 60};
    const int bonuses[3] = {100, 200, 300};
    const int grades[3] = {1000, 2000, 3000};
    for (int k = 0; k < 3; ++k) {
        stage->nTimeLimit[k] = limits[k];
        stage->nTimeBonus[k] = bonuses[k];
        stage->nGradeScore[k] = grades[k];
    }
    stage->nComboPercent = 50;

    TB_BATTLEFORMATION* formation = uikit::putRow(TableMgr::getInstance()->m_mapBattleFormation, 3);
    for (int s = 0; s < 5; ++s) {
        formation->nSlot[s][0] = 2 * s;
        formation->nSlot[s][1] = s % 2;
    }
    TB_BATTLEFORMATION* enemyFormation = uikit::putRow(TableMgr::getInstance()->m_mapBattleFormation, 4);
    for (int s = 0; s < 5; ++s) enemyFormation->nSlot[s][1] = 2 * s;

    TB_REWARDGOLD* gold = uikit::putRow(TableMgr::getInstance()->m_mapRewardGold, 1);
    gold->nGold[0] = 25;
    gold->nWeight[0] = 10000;
    for (int w = 0; w < 2; ++w) {
        TB_STAGESTEP* step = uikit::putRow(TableMgr::getInstance()->m_mapStageStep, kSteps[w]);
        std::snprintf(step->szBackground, sizeof(step->szBackground), "%s", kStepPicture);
        std::snprintf(step->szBanner, sizeof(step->szBanner), "null");
        step->fMoveTime = 1.5f;
        step->nFormation = 4;
        step->nBaseX = 40;
        step->nBaseY = 14;
        step->nGoldDrop = 1;
        for (int i = 0; i < 1 + w; ++i) {
            step->nEnemy[i] = kEnemy;
            step->nDropValue[i] = 1;
        }
    }
    TB_POINT* point = uikit::putRow(TableMgr::getInstance()->m_mapPoint, 1);
    point->nBase = 10;
    for (float& f : point->fFactor) f = 2.f;
    uikit::putString(5091, "Continue for %d?");
    uikit::putString(5093, "The continue was refused");
    uikit::putString(5092, "The play has expired");
    uikit::putString(5034, "Resend the request?");
}

// After the login: the stage chosen, the 2x mode off, the third hero in the party too.
inline void putStageAccount() {
    GameDataMgr* g = GameDataMgr::getInstance();
    g->setNonePuzzleModeActive(false);
    g->m_nSelectStage = kStage;
    g->m_nDifficulty = 0;
    g->setPartyMemberID(0, 103, 2);
}

}  // namespace stagetest
