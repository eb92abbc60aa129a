/*
 * Puts a map picture with drifting clouds into a clipping layer and stands up to five creatures on
 * a slot sprite in front of it. addPartyMap comes first, because the slot it returns is the parent
 * that addPartyMember and addEmptyPartyPlace need; both do nothing on a null slot. What they add
 * becomes a child of the slot, so the slot's slow up-and-down motion carries creatures, stars and
 * labels along. Both take their positions from memberAt and derive the depth of places 1 to 4 as 5
 * - place, so a creature and an empty place's picture are interchangeable.
 */
#include "lobby/LobbyPartyMap.h"

#include <cstdio>
#include <string>

#include "core/Common.h"
#include "core/GameEnums.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace lobbykit_ui {

namespace {

// Creature, stars and label of each place; the stars and label sit 3 points right of the others'
// creature.
Point memberAt(const Node* slot, int place) {
    // The table starts at place 1, so `place` must be 0 to 4 here; both callers check the range
    // before they ask.
    static const Point at[4] = {Point(150, 70), Point(350, 70), Point(65, 160), Point(430, 160)};
    return place == 0 ? Point(slot->getContentSize().width / 2, 175) : at[place - 1];
}

}  // namespace

Sprite* addPartyMap(Node* background, const char* framePath, const Point& frameAt, Sprite** mapOut) {
    // Cleared first, so an early return leaves the caller with null and not with an old pointer.
    if (mapOut) *mapOut = nullptr;
    Sprite* map = Sprite::create("Images/lobby_ui/lobby/map00.png");
    if (!background || !map) return nullptr;
    ClippingLayer* clip = ClippingLayer::create(map);
    if (!clip) return nullptr;
    clip->setAnchorPoint(Point(0, 0));
    clip->setPosition(Point(41, 400));
    background->addChild(clip);
    map->setAnchorPoint(Point(0, 0));
    map->setPosition(Point(0, 0));
    if (mapOut) *mapOut = map;
    const Point starts[4] = {Point(-300, 160), Point(-400, 60), Point(-500, 180), Point(-300, 60)};
    const float times[4] = {60, 50, 90, 30};
    auto cloud = [&](int k) {
        Sprite* c = Sprite::create("Images/lobby_ui/lobby/cloud.png");
        if (!c) return;
        c->setPosition(starts[k]);
        // Cloud 2 climbs while it drifts and restarts elsewhere: its first run goes from (-500,
        // 180) to (900, 360), later ones from (-400, 60) to (1000, 240).
        const Point by = k == 2 ? Point(1400, 180) : Point(1400, 0);
        const Point back = k == 2 ? Point(-400, 60) : starts[k];
        c->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(times[k], by), Place::create(back))));
        map->addChild(c);
    };
    for (int k = 0; k < 3; ++k) cloud(k);
    const Size ms = map->getContentSize();
    Sprite* slot = Sprite::create("Images/lobby_ui/lobby/main_cha_slot03.png");
    if (slot) {
        slot->setAnchorPoint(Point(0.5f, 0.5f));
        slot->setPosition(Point(ms.width / 2, ms.height / 2 - 32));
        MoveBy* bob = MoveBy::create(2.5f, Point(0, 8));
        slot->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));
        map->addChild(slot);
    }
    // Added after the slot, so at equal z this cloud passes in front of the party while the first
    // three pass behind it.
    cloud(3);
    if (Sprite* frame = Sprite::create(framePath)) {
        frame->setAnchorPoint(Point(0, 0));
        frame->setPosition(frameAt);
        map->addChild(frame);
    }
    return slot;
}

bool addPartyMember(Node* slot, int place, int tableId, int level, int enchant) {
    if (!slot || place < 0 || place > 4) return false;
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, tableId);
    const TB_ANIMATION* anim = row ? findInIntMap(tables->m_mapAnimation, row->nAnimation) : nullptr;
    if (!row || !anim) return false;
    const Point at = memberAt(slot, place);
    const Point mark = place == 0 ? at : Point(at.x + 3, at.y);
    // Places lower on the screen draw in front: places 1 and 2 (y 70) get z 4 and 3, places 3 and
    // 4 (y 160) get 2 and 1, the leader (y 175) gets 0. Stars and labels use 10 to stay above all
    // five.
    const int z = place == 0 ? 0 : 5 - place;
    // A creature that cannot be created is skipped; stars, label and the true result still follow.
    if (SpriteAnim* creature = SpriteAnim::createCreature(anim)) {
        creature->setAnchorPoint(Point(0.5f, row->fPortraitAnchorY));
        creature->setScale(1.7f);
        creature->setPosition(at);
        creature->setAnimation("idle_es", true, true, true);
        slot->addChild(creature, z);
    }
    const bool kelvor = row->nCardKind == eCARDGRADE_KELVOR;
    char path[96];
    if (kelvor)
        std::snprintf(path, sizeof path, "Images/lobby_ui/lobby/main_star6_kelvor.png");
    else
        std::snprintf(path, sizeof path, "Images/lobby_ui/lobby/main_star%d.png", row->nGrade);
    if (Sprite* stars = Sprite::create(path)) {
        stars->setPosition(Point(mark.x, mark.y - 10));
        slot->addChild(stars, 10);
    }
    const std::string name = CommonUI::creatureName(row);
    const std::string text =
        enchant > 0 ? formatText("Lv.%d %s+%d", level, name, enchant) : formatText("Lv.%d %s", level, name);
    if (LabelTTF* l = LabelTTF::create(text, Common::GetStr(1000), 20, Size(200, 30), kTextAlignmentCenter,
                                       kVerticalTextAlignmentBottom)) {
        l->setColor(kelvor ? Color3B(254, 243, 126) : Color3B(255, 255, 255));
        l->setAnchorPoint(Point(0.5f, 0));
        l->setPosition(Point(mark.x, mark.y + 115));
        CommonUI::addStroke(l, 2, Color3B(0, 0, 0));
        slot->addChild(l, 10);
    }
    return true;
}

void addEmptyPartyPlace(Node* slot, int place) {
    if (!slot || place < 1 || place > 4) return;
    if (Sprite* empty = Sprite::create("Images/lobby_ui/lobby/main_ai.png")) {
        empty->setAnchorPoint(Point(0.5f, 0));
        empty->setPosition(memberAt(slot, place));
        slot->addChild(empty, 5 - place);
    }
}

}  // namespace lobbykit_ui
