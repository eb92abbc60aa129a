// The skill-card strip through the harness's clock: charging, touch casting with and without the
// skill-name banner, the cases that must not cast, the 2x mode, the helper card, turn-gem bonuses
// and can't-act notices from the skill rules.

#include <gtest/gtest.h>

#include "HudKit.h"
#include "battle/combat/SkillMgr.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/hud/UISkillCard.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/TextureCache.h"
#include "ui/widgets/ClippingLayer.h"

using namespace engine;
using battletest::addUnit;
using battletest::hp;
using hudtest::HudFixture;

namespace {

// Plays the skill-card strip the way a battle would: heroes and skill rows are set up first, the
// strip builds its cards from them, and touches or autoSkill calls cast while the harness clock
// runs the cool-downs. A card goes from charging through full to ready, is used by a cast and then
// charges again; death takes it out of this cycle until a revival. With skill names on, a cast
// first runs a banner that holds the skill back and blocks other casts. The tests read the results
// from card states, the enemy's HP, sounds and the notices kept by the fake battle layer.
constexpr int kAttack = 500;  // hits the weakest enemy for 100
constexpr int kOther = 501;

// Hero i sits in slot i with sequence ID 100 + i and attribute 1 + i. No battle units are made for
// the heroes, so a test that needs one to be stunned or to lose its target adds a unit with the
// same sequence ID.
struct StripFixture : HudFixture {
    UI_SkillCardLayer* strip = nullptr;
    Creature* enemy = nullptr;

    // Skill rows and party heroes have to be in place before build(), because the strip makes its
    // cards from them. The enemy's 10000 HP outlasts the casts of 100, so each cast shows as an
    // exact difference.
    explicit StripFixture(int heroes = 2, float coolDown = 30.f) : HudFixture(hudtest::kIconManifest) {
        hudtest::addCardSkill(kAttack, eSKILL_TYPE_ATTACK, coolDown)->nValue = -100;
        hudtest::addCardSkill(kOther, eSKILL_TYPE_ATTACK, coolDown)->nValue = -100;
        for (int i = 0; i < heroes; ++i)
            hudtest::addPartyHero(i, 100 + i, 11 + i, 1 + i, i == 0 ? kAttack : kOther);
        enemy = addUnit(2, 900, {.hp = 10000});
        build();
    }
    // Kept apart from the constructor so that a test can remove the strip, change the listed
    // pictures and build a new one on the same battle.
    void build() {
        strip = UI_SkillCardLayer::createSkillUI();
        root->addChild(strip, 4);
        strip->setContentsUI();
    }
    UISkillCard* card(int slot) const { return strip->getCard(slot); }
    Point centre(int slot) const { return vqtest::EngineHarness::worldCenter(card(slot)); }
    // Runs one whole gesture in the order the strip expects, press, move, release, and returns the
    // release's answer, which is true when a card was cast. Different points for down and up test
    // a finger that slides from one card to another.
    bool touch(const Point& down, const Point& up) {
        strip->MoveGemStart(down);
        strip->MoveGem(up);
        return strip->MoveGemEnded(up);
    }
    // Two ticks of half a second take a new card from charging to full and from full to ready; the
    // extra 0.05 s makes sure the second tick has passed. A new card does not wait out its skill's
    // cool-down first.
    void charge() { h.advance(1.05f); }
};

}  // namespace

TEST(SkillCard, ChargesCastsThroughTheBannerAndRestartsItsCoolDown) {
    StripFixture f;
    UISkillCard* c = f.card(0);
    ASSERT_TRUE(c && f.card(1));
    EXPECT_EQ(f.card(2), nullptr) << "an empty party slot has no card";
    // Every part the card is built from is on it.
    ASSERT_TRUE(c->m_pDarkCard && c->m_pDeathCard && c->m_pPortraitClip && c->m_pReadyFrame && c->m_pHpBar &&
                c->m_pCoolTimeFont);
    ASSERT_TRUE(f.strip->getBannerBackdrop());
    EXPECT_FLOAT_EQ(c->m_fMaxCoolTime, 30.f) << "the icon loaded, so the skill's cool-down holds";
    EXPECT_EQ(c->getPosition(), Point(6.f, 655.f));
    // Cards stand 116 apart and are 111 wide, so the centre of slot 1 is 6 + 116 + 55.5 = 177.5
    // across.
    EXPECT_EQ(f.strip->getCardCenterPos(1), Point(6.f + 116.f + 55.5f, 655.f + 55.5f));
    EXPECT_EQ(f.strip->getSkillCardSeqID(1), 101);
    // Slots run from 0 to 5, with 5 for the helper; a slot outside them answers 0 instead of
    // reading past the cards.
    EXPECT_EQ(f.strip->getSkillCardSeqID(6), 0);

    EXPECT_EQ(c->m_nState, eSKILLCARD_CHARGING);
    f.h.advance(0.55f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_FULL);
    f.h.advance(0.5f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_READY) << "ready within two ticks";
    EXPECT_TRUE(c->m_pReadyFrame->isVisible());
    EXPECT_EQ(HudFixture::played(56), 2) << "each card's ready sound";
    // The answer is true for a card that is ready, not for one still cooling down.
    EXPECT_TRUE(f.strip->isCardCoolTime(0));

    EXPECT_TRUE(f.touch(f.centre(0), f.centre(0)));
    EXPECT_TRUE(f.strip->isBannerRunning());
    EXPECT_TRUE(f.strip->getBannerBackdrop()->isVisible());
    EXPECT_EQ(HudFixture::played(68), 1) << "the banner's sound";
    EXPECT_EQ(c->m_nState, eSKILLCARD_USED);
    EXPECT_FLOAT_EQ(c->m_fCurCoolTime, 30.f);
    // A second ready card is not cast while the banner runs, and loses its press.
    EXPECT_FALSE(f.touch(f.centre(1), f.centre(1)));
    EXPECT_FALSE(f.card(1)->m_bPressed);
    // The automatic mode obeys the same block as a touch: 0 means this slot was not dealt with, so
    // the banner cannot be overtaken.
    EXPECT_EQ(f.strip->autoSkill(1), 0);

    f.h.advance(0.5f);
    EXPECT_EQ(hp(f.enemy), 10000) << "the skill waits for the banner";
    f.h.advance(0.1f);
    EXPECT_EQ(hp(f.enemy), 9900) << "cast 0.55 s after the touch";
    EXPECT_FALSE(f.strip->isBannerRunning());
    EXPECT_FALSE(f.strip->getBannerBackdrop()->isVisible());
    EXPECT_EQ(c->m_nState, eSKILLCARD_CHARGING);

    // The cool-down runs again: the card rises back and a touch that starts on it (still
    // charging) and ends on the ready card casts nothing.
    f.h.advance(28.5f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_CHARGING);
    EXPECT_GT(c->m_fCurCoolTime, 0.f);
    EXPECT_FALSE(f.touch(f.centre(0), f.centre(1)));
    // The opposite slide, from the ready card to the charging one, must not cast either: press and
    // release have to be on the same card.
    EXPECT_FALSE(f.touch(f.centre(1), f.centre(0)));
    // Now 31.2 s have passed, enough for the 30 s and the two ticks that lead to ready.
    f.h.advance(2.1f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_READY);
    EXPECT_EQ(c->getPosition(), Point(6.f, 655.f));
    EXPECT_EQ(hp(f.enemy), 9900);
}

// The banner is an extra: when it is switched off or cannot be built, the skill must still be
// cast, and without the banner's 0.55 s wait.
TEST(SkillCard, WithSkillNamesOffOrABannerPartMissingTheCastComesAtOnce) {
    struct Case {
        const char* what;
        bool namesOn;
        std::vector<std::string> drop;
    } cases[] = {
        {"skill names off", false, {}},
        {"no backdrop picture", true, {"play_popup_blackbottom"}},
        {"no banner strip picture", true, {"play_skillpopup_bluebg"}},
    };
    StripFixture f(1);
    // Each case builds its own strip under its own manifest, so the fixture's strip has to go
    // first.
    f.strip->removeFromParentAndCleanup(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDataMgr::getInstance()->m_bGameSetup[4] = c.namesOn;
        // The list is made from the project's manifest each time, so a picture dropped in one case
        // is back in the next.
        ASSERT_TRUE(vqtest::writeManifest(f.h, hudtest::manifestWithout(c.drop, hudtest::kIconManifest)));
        // Without this, a texture cached by an earlier strip could stand in for the dropped
        // picture and the case would test nothing.
        TextureCache::getInstance()->removeAllTextures();
        f.build();
        f.charge();
        ASSERT_EQ(f.card(0)->m_nState, eSKILLCARD_READY);
        // The enemy is not healed between cases, so the HP is compared with its value just before
        // the touch.
        const int before = hp(f.enemy);
        EXPECT_TRUE(f.touch(f.centre(0), f.centre(0)));
        EXPECT_EQ(hp(f.enemy), before - 100) << "cast at the touch";
        EXPECT_FALSE(f.strip->isBannerRunning());
        EXPECT_EQ(f.card(0)->m_nState, eSKILLCARD_USED);
        f.strip->removeFromParentAndCleanup(true);
    }
}

TEST(SkillCard, UnitsThatCannotActKeepTheirReadyCard) {
    struct Case {
        const char* what;
        eSUB_STATE_CREATURE sub;
    } cases[] = {{"stunned", eSUB_STATE_STUN},
                 {"panicked", eSUB_STATE_PANIC},
                 {"silenced", eSUB_STATE_SILENCE},
                 {"knocked back", eSUB_STATE_KNOCKBACK}};
    StripFixture f(1);
    Creature* hero = addUnit(1, 100);
    // A unit without a target does not cast at all, so the target is set here to leave the
    // sub-state as the only reason for a refusal.
    hero->getStCreature()->pTarget = f.enemy;
    f.charge();
    UISkillCard* c = f.card(0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        hero->setSubState(k.sub, kAttack, 0.f);
        EXPECT_TRUE(SkillUIManager::getInstance()->getState_NoSkill(100));
        EXPECT_FALSE(f.touch(f.centre(0), f.centre(0)));
        // The return value 1 means the slot is dealt with, either by a cast or because the unit
        // cannot act. Answering 0 here would hold the automatic mode on a stunned hero.
        EXPECT_EQ(f.strip->autoSkill(0), 1) << "the auto mode moves on without casting";
        EXPECT_EQ(c->m_nState, eSKILLCARD_READY);
        // Each state is taken off again, so that the next case is refused for its own state alone.
        hero->removeSubState(k.sub);
    }
    // A revive with nobody of the side dead cannot be cast either.
    TB_SKILL* revive = hudtest::addCardSkill(502, eSKILL_TYPE_REVIVE, 30.f);
    // The check looks at the skill the unit holds, not at the card's, so swapping the unit's skill
    // is enough. One death counted for side 1 then makes the revive castable.
    hero->getStCreature()->nSkillID[0] = revive->nID;
    EXPECT_TRUE(SkillUIManager::getInstance()->getState_NoSkill(100));
    GameDataMgr::getInstance()->increaseDeathCreatureInfo(1);
    EXPECT_FALSE(SkillUIManager::getInstance()->getState_NoSkill(100));
    hero->getStCreature()->nSkillID[0] = kAttack;

    // A unit without a target does not cast; with one it does.
    hero->getStCreature()->pTarget = nullptr;
    EXPECT_FALSE(f.touch(f.centre(0), f.centre(0)));
    // A missing target gives 0, unlike the 1 for a stunned unit: the slot is not passed over, and
    // the same call casts once a target is there.
    EXPECT_EQ(f.strip->autoSkill(0), 0);
    EXPECT_EQ(c->m_nState, eSKILLCARD_READY);
    hero->getStCreature()->pTarget = f.enemy;
    EXPECT_EQ(f.strip->autoSkill(0), 1);
    EXPECT_EQ(c->m_nState, eSKILLCARD_USED);
    EXPECT_FALSE(SkillUIManager::getInstance()->getState_NoSkill(4242)) << "no unit, nothing stops it";
}

TEST(SkillCard, APressReleasedOutsideTheStripIsForgotten) {
    StripFixture f(2);
    f.charge();
    EXPECT_TRUE(f.strip->MoveGemStart(f.centre(0)));
    EXPECT_FALSE(f.strip->MoveGem(Point(360.f, 200.f)));
    EXPECT_FALSE(f.strip->MoveGemEnded(Point(360.f, 200.f)));
    // The next touch starts outside any card and ends on the card pressed before: no cast.
    EXPECT_FALSE(f.strip->MoveGemStart(Point(700.f, 700.f)));
    EXPECT_FALSE(f.strip->MoveGemEnded(f.centre(0)));
    EXPECT_EQ(f.card(0)->m_nState, eSKILLCARD_READY);
}

// Both flags must be set for the double speed: 14 s count as 28 of the 30 s, and 15.5 s as 31.
TEST(SkillCard, TheTwoTimesModeHalvesACoolDown) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_bNonePuzzleOffered = true;
    gd->m_bNonePuzzleActive = true;
    GameDataMgr::getInstance()->m_bGameSetup[4] = false;
    StripFixture f(1, 30.f);
    f.charge();
    ASSERT_TRUE(f.touch(f.centre(0), f.centre(0)));
    f.h.advance(14.f);
    EXPECT_EQ(f.card(0)->m_nState, eSKILLCARD_CHARGING);
    f.h.advance(1.5f);
    EXPECT_EQ(f.card(0)->m_nState, eSKILLCARD_READY) << "30 s of cool-down in about 15 s";

    // Offered but switched off: normal speed.
    gd->m_bNonePuzzleActive = false;
    ASSERT_TRUE(f.touch(f.centre(0), f.centre(0)));
    // At double speed 16 s would have been enough, so a card still charging proves the normal
    // speed.
    f.h.advance(16.f);
    EXPECT_EQ(f.card(0)->m_nState, eSKILLCARD_CHARGING);
}

TEST(SkillCard, HelperCardTurnGemBonusDeathAndRevival) {
    StripFixture f(1);
    f.charge();
    // A helper without a creature row gets no card, and the slot stays free for the valid helper
    // added next.
    f.strip->addHelperSkillCard(77777, kOther, 555);  // no creature row
    EXPECT_EQ(f.strip->getCard(5), nullptr);
    battletest::addCreatureRow(21)->nAttribute = 4;
    f.strip->addHelperSkillCard(21, kOther, 555);
    ASSERT_NE(f.strip->getCard(5), nullptr);
    // Slot 5 follows the same spacing as the party cards: 5 x 116 = 580.
    EXPECT_EQ(f.strip->getCard(5)->getPosition(), Point(6.f + 580.f, 655.f));
    EXPECT_EQ(f.strip->getSkillCardSeqID(5), 555);
    EXPECT_TRUE(f.strip->isActiveSkillCard(5));
    f.strip->removeHelperSkillCard();
    EXPECT_EQ(f.strip->getSkillCardSeqID(5), 0);
    EXPECT_FALSE(f.strip->isActiveSkillCard(5));
    EXPECT_EQ(f.strip->getCardCenterPos(5), Point(0.f, 0.f));

    // A turn-gem bonus beyond the remaining cool-down leaves 0: ready within two ticks.
    GameDataMgr::getInstance()->m_bGameSetup[4] = false;
    ASSERT_TRUE(f.touch(f.centre(0), f.centre(0)));
    f.h.advance(0.4f);
    UISkillCard* c = f.card(0);
    ASSERT_EQ(c->m_nState, eSKILLCARD_CHARGING);
    f.strip->addAllCoolTime(99.f);
    // The card had more than 29 s left; taking 99 from that stops at 0 and does not go negative.
    EXPECT_FLOAT_EQ(c->m_fCurCoolTime, 0.f);
    EXPECT_TRUE(c->m_pCoolTimeFont->isVisible());
    // The label shows the whole bonus, not the part the card could use.
    EXPECT_EQ(c->m_pCoolTimeFont->getString(), "99.00Sec");
    f.h.advance(1.05f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_READY);

    // A dead hero's card is out until it revives, then charges from nothing.
    f.strip->deathSkillCard(0);
    EXPECT_EQ(c->m_nState, eSKILLCARD_DEAD);
    EXPECT_TRUE(c->m_pDeathCard->isVisible());
    EXPECT_FALSE(f.strip->isActiveSkillCard(0));
    f.strip->setCardHPProgressbar(100, 40.f);
    // The bar is looked up by the hero's sequence ID, here 100, while death and revival take the
    // slot.
    EXPECT_FLOAT_EQ(c->m_pHpBar->getPercentage(), 100.f) << "a dead card's bar is left alone";
    f.h.advance(2.f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_DEAD);
    f.strip->reviveSkillCard(0);
    EXPECT_FALSE(c->m_pDeathCard->isVisible());
    f.strip->setCardHPProgressbar(100, 40.f);
    EXPECT_FLOAT_EQ(c->m_pHpBar->getPercentage(), 40.f);
    f.h.advance(1.05f);
    EXPECT_EQ(c->m_nState, eSKILLCARD_READY);
    // These are the first numbers on either side of the valid slots 0 to 5. Death and revival
    // return nothing to check; they only have to leave the strip intact.
    for (int bad : {-1, 6}) {
        f.strip->deathSkillCard(bad);
        f.strip->reviveSkillCard(bad);
        EXPECT_EQ(f.strip->autoSkill(bad), 0);
        EXPECT_FALSE(f.strip->isCardCoolTime(bad));
    }
}

TEST(SkillCard, AStunFromTheSkillRulesReachesTheBattleLayerAndTheCard) {
    StripFixture f(1);
    f.battle.notices.clear();
    Creature* hero = addUnit(1, 100, {.att = 5000});
    (void)hero;
    TB_SKILL* stun = battletest::addSkill(510, eSKILL_TYPE_STUN);
    stun->fDuration = 2.5f;
    SkillMgr::getInstance()->useSkillDirect(2, 510, 0, 1.f);  // the enemy side stuns the hero
    ASSERT_EQ(f.battle.notices.size(), 1u);
    EXPECT_EQ(f.battle.notices[0].nSequenceID, 100);
    EXPECT_FLOAT_EQ(f.battle.notices[0].fDuration, 2.5f);
    EXPECT_EQ(f.battle.notices[0].nSubState, 1);

    // The stage battle layer hands it on to the strip: the card shows the emoticon, which plays
    // its whole seconds and then shows nothing.
    f.strip->setNoSkillImage(f.battle.notices[0]);
    Node* emoticon = f.card(0)->getChildByTag(UISkillCard::kEmoticonTag);
    ASSERT_NE(emoticon, nullptr);
    EXPECT_EQ(emoticon->getNumberOfRunningActions(), 1u);
    f.h.advance(2.1f);
    // The stun lasts 2.5 s, but only whole cycles are played: two of them, over by 2.1 s.
    EXPECT_EQ(emoticon->getNumberOfRunningActions(), 0u) << "two cycles of one second";
    f.strip->setNoSkillImage({100, 1.f, 7});  // no emoticon for that sub-state: the old one goes
    EXPECT_EQ(f.card(0)->getChildByTag(UISkillCard::kEmoticonTag), nullptr);
    for (int sub : {1, 2, 3})
        EXPECT_NE(SkillUIManager::getInstance()->getState_NoSkillImage(f.card(0), sub, 1.f), nullptr) << sub;

    // Without a battle layer the notice goes nowhere.
    GameDataMgr::getInstance()->setRefGamemainLayer(nullptr);
    SkillUIManager::getInstance()->setNoSkillState({100, 1.f, 1});
    // The count is still the 1 from the stun above.
    EXPECT_EQ(f.battle.notices.size(), 1u);
}

// Covers attributes 1 to 4, one in each slot, through the banner texture that changes with every
// cast.
TEST(SkillCard, EveryAttributeHasItsFrameItsBannerAndTheSpellFlash) {
    StripFixture f(4);
    f.charge();
    ASSERT_NE(f.strip->getBannerStrip(), nullptr);
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(f.card(slot), nullptr);
        EXPECT_EQ(f.strip->getColor(slot), slot + 1);
        ASSERT_NE(f.strip->getBannerTexture(slot + 1), nullptr);
        ASSERT_EQ(f.card(slot)->m_nState, eSKILLCARD_READY);
        const size_t before = f.strip->getChildrenCount();
        EXPECT_TRUE(f.touch(f.centre(slot), f.centre(slot)));
        EXPECT_EQ(f.strip->getBannerStrip()->getTexture(), f.strip->getBannerTexture(slot + 1));
        EXPECT_EQ(f.strip->getChildrenCount(), before + 1) << "the spell flash on the card";
        // This wait also outlasts the banner's 0.55 s; otherwise the next slot's touch would be
        // refused.
        f.h.advance(0.6f);
        EXPECT_EQ(f.strip->getChildrenCount(), before) << "the flash removes itself";
    }
}

// Uses the plain fixture because StripFixture always lists the icon. A missing picture costs the
// card only its own cool-down, while a missing skill row or frame costs the whole card and leaves
// its slot empty.
TEST(SkillCard, ACardWithoutItsIconKeepsTheDefaultCoolDownAndMissingRowsGiveNoCard) {
    HudFixture f;  // no icon picture listed
    hudtest::addCardSkill(kAttack, eSKILL_TYPE_ATTACK, 30.f);
    hudtest::addPartyHero(0, 100, 11, 1, kAttack);
    hudtest::addPartyHero(1, 101, 12, 2, 4242);     // no skill row
    hudtest::addPartyHero(2, 102, 13, 9, kAttack);  // no frame for that attribute
    UI_SkillCardLayer* strip = UI_SkillCardLayer::createSkillUI();
    f.root->addChild(strip);
    strip->setContentsUI();
    ASSERT_NE(strip->getCard(0), nullptr);
    EXPECT_FLOAT_EQ(strip->getCard(0)->m_fMaxCoolTime, UISkillCard::kDefaultCoolTime);
    EXPECT_EQ(strip->getCard(1), nullptr);
    EXPECT_EQ(strip->getCard(2), nullptr);
    EXPECT_EQ(strip->getSkillCardSeqID(1), 0);

    // Leaving the scene takes the cards and the tick with it.
    strip->removeFromParentAndCleanup(true);
    // The second is long enough for two ticks; a tick that outlived the strip would run on removed
    // cards here.
    f.h.advance(1.f);
}
