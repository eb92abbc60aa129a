// The helper ally's queue: order, the sent list, and the references it holds and lets go.

#include <gtest/gtest.h>

#include "AiFixture.h"
#include "battle/combat/AddCreature.h"

TEST(HelperQueue, JoinsInOrderAndReleasesWhatItHolds) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    if (!TableMgr::getInstance()->m_mapCreature.count(1)) battletest::addCreatureRow(1);
    GameDataMgr* gd = GameDataMgr::getInstance();
    AddCreature* q = AddCreature::getInstance();
    EXPECT_EQ(q->getAllyCreatureData(), nullptr);
    EXPECT_EQ(q->sendAllyCreatureData(), nullptr);
    EXPECT_EQ(gd->getCreatureDataSize(), 0);

    auto make = [] {
        Creature* c = Creature::createCreature(1, 1, 1);
        SpriteAnim* s = SpriteAnim::create();
        s->retain();  // the record's own reference
        c->getStCreature()->pSprite = s;
        return c;
    };
    Creature* first = make();
    Creature* second = make();
    Creature* third = make();
    SpriteAnim* firstSprite = first->getStCreature()->pSprite;
    SpriteAnim* thirdSprite = third->getStCreature()->pSprite;
    thirdSprite->retain();  // the test's, to watch the count after the reset
    const unsigned before = firstSprite->getReferenceCount();
    q->pushAllyCreatureData(first);
    q->pushAllyCreatureData(second);
    q->pushAllyCreatureData(third);
    q->pushAllyCreatureData(nullptr);
    EXPECT_EQ(firstSprite->getReferenceCount(), before + 1);
    EXPECT_EQ(q->getAllyCreatureData(), first);

    // Sending: the battle list takes its reference, the queue lets go of its own.
    EXPECT_EQ(q->sendAllyCreatureData(), first);
    EXPECT_EQ(firstSprite->getReferenceCount(), before + 1);
    EXPECT_EQ(gd->getCreatureData(0), first);
    EXPECT_EQ(q->sendAllyCreatureData(), second);
    EXPECT_EQ(q->getAllyCreatureData(), third);
    EXPECT_EQ(q->getUsedAllyCreatureSize(), 2);
    EXPECT_EQ(q->getUsedAllyCreature(5), nullptr);
    EXPECT_EQ(q->getUsedAllyCreature(0), first);
    EXPECT_EQ(q->getUsedAllyCreature(0), second);
    EXPECT_EQ(q->getUsedAllyCreature(0), nullptr);

    // The reset deletes the waiting unit and drops both of its references; sent ones stay listed
    // in the battle.
    const unsigned held = thirdSprite->getReferenceCount();
    q->initAddCreature();
    EXPECT_EQ(thirdSprite->getReferenceCount(), held - 2);
    EXPECT_EQ(q->getAllyCreatureData(), nullptr);
    EXPECT_EQ(q->getUsedAllyCreatureSize(), 0);
    EXPECT_EQ(gd->getCreatureDataSize(), 2);
    thirdSprite->release();
}
