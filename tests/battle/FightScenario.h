#pragma once
// The side-view fights shared by the AI tests and the AI tick benchmark: two teams in melee
// formation, each unit in a cell of its own, fixed seed. Without a field the units have no sprites
// and fight from where they stand; on a field node each unit gets a sprite there, so the AI walks
// it, pushes it off taken cells and keeps the drawing order of the field's children.

#include <vector>

#include "BattleFixture.h"
#include "battle/combat/RewardMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableRecords.h"
#include "engine/Node.h"

namespace battletest {

// Gives a registered unit a sprite (bare, or playing `animation`'s sheets as the battle's units
// do), with the reference the battle list would have taken; on `field`, at the unit's tile.
inline SpriteAnim* giveSprite(Creature* c, engine::Node* field = nullptr,
                              const TB_ANIMATION* animation = nullptr) {
    SpriteAnim* s = animation ? SpriteAnim::createCreature(animation) : SpriteAnim::create();
    s->retain();  // the record's
    s->retain();  // the battle list's
    stCreature* r = c->getStCreature();
    r->pSprite = s;
    if (field) {
        s->setPosition(Common::convertTileToPoint(r->nTileX, r->nTileY));
        field->addChild(s);
    }
    return s;
}

struct MeleeFight {
    int perSide = 8;
    // Reach and sight in tiles: the default reaches every enemy from the start.
    float reach = 100.f;
    // Tiles team 2's rows stand higher than team 1's: the units then meet on slants.
    int stagger = 0;
    engine::Node* field = nullptr;            // null: no sprites
    const TB_ANIMATION* animation = nullptr;  // the sprites' animation row; null: bare sprites
};

// A fresh battle of `f.perSide` against `f.perSide` units with a million HP each (the fight does
// not end), team 1 on the left, team 2 on the right, four rows a side, a column per four units.
inline std::vector<Creature*> setUpMeleeFight(const MeleeFight& f = {}) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initGameDataMgr();
    seedBattle(1700000000);
    RewardMgr::getInstance()->initReward();
    std::vector<Creature*> units;
    for (int team = 1; team <= 2; ++team) {
        for (int i = 0; i < f.perSide; ++i) {
            Creature* c = addUnit(team, team * 100 + i, {.hp = 1000000, .att = 120, .def = 40});
            stCreature* r = c->getStCreature();
            r->nTileX = (team == 1 ? 10 : 42) + (i / 4) * 8;
            r->nTileY = 4 + (i % 4) * 8 + (team == 2 ? f.stagger : 0);
            r->fAttackRange = r->fBasicAttackRange = f.reach;
            r->nSight = r->nBasicSight = 100;
            if (f.field) giveSprite(c, f.field, f.animation);
            units.push_back(c);
        }
    }
    return units;
}

}  // namespace battletest
