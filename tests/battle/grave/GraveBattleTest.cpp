// The soul-dungeon battle scene as a player reaches it: statues, HUD and clock, the MP ledger, the
// roster's cards, the end request's wait and the ways out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <functional>
#include <map>
#include <string>

#include "battle/board/CustomParticle.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameFail.h"
#include "battle/scene/UI_GameOption.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_Result.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/GameEnums.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "lobby/ScreenKit.h"
#include "modes/UI_Ext3Ready.h"
#include "modes/UI_Ext3Select.h"
#include "platform/JniHelper.h"
#include "support/Digest.h"
#include "support/GraveScenario.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using gravetest::GraveScenario;

namespace {

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// How many overlays of each roster tag (20..27) the card carries.
std::map<int, int> overlays(SpriteHeroCard* card) {
    // A tag that is not on the card has no entry, so comparing whole maps also proves that no
    // other overlay of the range is left. An overlay drawn twice shows as a count of 2.
    std::map<int, int> out;
    for (engine::Node* n : card->getBackground()->getChildren())
        if (n->getTag() >= 20 && n->getTag() <= 27) ++out[n->getTag()];
    return out;
}
using Tags = std::map<int, int>;

// The menu item under `root` whose normal picture ends with `suffix`.
engine::MenuItemSprite* itemWithImage(engine::Node* root, const std::string& suffix) {
    // Searches the whole tree below root and returns the first match in the collected order, or
    // nullptr. Matching by the end of the picture's name keeps the callers free of its folder.
    std::vector<engine::Node*> all;
    screenkit::collect(root, all);
    for (engine::Node* n : all) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(n);
        if (item && !screenkit::spritesOf(item->getNormalImage(), suffix).empty()) return item;
    }
    return nullptr;
}

std::vector<CustomParticle*> trails(const vqtest::EngineHarness& h) {
    // The cast is unchecked and rests on byType returning nodes of exactly this class. Tests that
    // use front() first make sure the list is not empty.
    std::vector<CustomParticle*> out;
    for (engine::Node* n : h.byType("CustomParticle")) out.push_back(static_cast<CustomParticle*>(n));
    return out;
}

// A request body without its blanks, so fields read "name":value.
std::string compact(std::string body) {
    // Removes the blanks inside string values too, so what is searched for must be written without
    // blanks.
    body.erase(std::remove(body.begin(), body.end(), ' '), body.end());
    return body;
}

// The bar takes a current value and a change, so the target is turned into a difference. From 520
// to 100 the call passes 520, -420 and the maximum 1000.
void setMp(GameGraveLayer* l, int mp) { l->updateMPProgressbar(l->getMpPoint(), mp - l->getMpPoint(), 1000); }

// AI ticks until `done`, at most `seconds` of battle time.
bool tickUntil(GraveScenario& s, const std::function<bool()>& done, float seconds = 3.f) {
    // Returns false when the time runs out first; callers assert on it so that later checks do not
    // run on a battle that never got there.
    return s.runUntil(done, seconds);
}

}  // namespace

TEST(GraveBattle, StatuesStandIdleAndTheHudReadsThem) {
    vqtest::Served<GraveScenario> s;
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    Creature* own = s.statue(1);
    Creature* enemy = s.statue(2);
    ASSERT_TRUE(own && enemy);
    // The statues come first in the creature list: own at index 0, enemy at index 1. Units
    // summoned later follow them.
    EXPECT_EQ(gd()->getCreatureData(0), own);
    EXPECT_EQ(gd()->getCreatureData(1), enemy);
    // Two seconds of battle give the AI the chance to move the statues, which it must not take.
    s.h.advance(2.f);
    for (Creature* statue : {own, enemy}) {
        EXPECT_TRUE(statue->m_bUseStateRestrict);
        EXPECT_TRUE(statue->m_bGameEndObject);
        EXPECT_TRUE(statue->getStCreature()->bSkillImmune);
        // A statue may enter the dying state but not the walking one. Without the first it could
        // not fall and end the battle.
        EXPECT_TRUE(statue->checkUseState(eSTATE_CREATURE_DIE));
        EXPECT_FALSE(statue->checkUseState(eSTATE_CREATURE_WALK));
        EXPECT_EQ(statue->getStCreature()->nState, eSTATE_CREATURE_IDLE);
    }
    const stCreature* r = own->getStCreature();
    // The label is compared with the record's own numbers, so the test holds for whatever HP the
    // tables give the statue.
    EXPECT_EQ(l->getStatueLabel(1)->getString(),
              std::to_string(r->getCurHP()) + "/" + std::to_string(r->getMaxHP()));
    EXPECT_NE(screenkit::spriteOf(l, "loser_hp_icon_b.png"), nullptr);
    EXPECT_EQ(l->getMpLabel()->getString(), "1000/1000");

    // The clock at 0.5 s left, then the banner at -0.01 s; the clock is gone for good.
    l->updatePlayTime(l->getTimeLeft() - 0.5f);
    // At half a second the label must still exist, although it already reads zero. It goes away
    // only once the time left drops below zero.
    ASSERT_NE(l->getClockLabel(), nullptr);
    EXPECT_EQ(l->getClockLabel()->getString(), "0 : 00");
    l->updatePlayTime(0.51f);
    EXPECT_TRUE(l->isBerserk());
    EXPECT_EQ(l->getClockLabel(), nullptr);
    // Either language's picture will do: the Japanese one is looked for first, then the other.
    EXPECT_NE(screenkit::spriteOf(l, "txt_berserker_jp.png") ? screenkit::spriteOf(l, "txt_berserker_jp.png")
                                                             : screenkit::spriteOf(l, "txt_berserker.png"),
              nullptr);
    EXPECT_EQ(l->getGameState(), 3);  // the time limit does not end the battle
}

TEST(GraveBattle, MpLedger) {
    vqtest::Served<GraveScenario> s;
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    UI_GraveHero* roster = l->getRoster();
    ASSERT_NE(roster, nullptr);

    // A long frame gives one recharge, and the countdown starts again from 1 s.
    setMp(l, 500);
    l->checkMpRecharge(5.f);
    EXPECT_EQ(l->getMpPoint(), 510);
    // The 5 s frame took 500 to 510 and reset the countdown to 1 s. This frame leaves 0.5 s, so
    // nothing is added; the next one of 0.6 s passes zero and gives 520.
    l->checkMpRecharge(0.5f);
    EXPECT_EQ(l->getMpPoint(), 510);
    l->checkMpRecharge(0.6f);
    EXPECT_EQ(l->getMpPoint(), 520);

    // A fallen ally's trail: +300, never past 1000.
    roster->clickMemberCard(roster->getCard(1));
    // Card i belongs to sequence id 101 + i in this scenario, so card 1 summons unit 102.
    Creature* hero = Creature::findBySequenceID(102);
    ASSERT_NE(hero, nullptr);
    // Setting the HP does not finish the death by itself. The following ticks notice it and send
    // off the trail.
    hero->getStCreature()->setCurHP(0);
    ASSERT_TRUE(tickUntil(s, [&] { return !trails(s.h).empty(); }));
    setMp(l, 990);
    // The arrival is called by hand instead of waiting for the flight. 990 + 300 would be 1290 and
    // is cut to 1000.
    l->callBackRemoveParticleAlly(trails(s.h).front());
    EXPECT_EQ(l->getMpPoint(), 1000);
    EXPECT_EQ(l->getMpLabel()->getString(), "1000/1000");

    // A cast pays its cost.
    setMp(l, 600);
    SpriteHeroCard* lead = roster->getCard(0);
    // The same card summons on the first tap and casts on the second. The summon is free, as the
    // MP after both taps is 600 less one skill cost; no time passes in between that could add a
    // recharge.
    roster->clickMemberCard(lead);  // summoned
    EXPECT_EQ(lead->m_nCardState, UI_GraveHero::kStateSkill);
    roster->clickMemberCard(lead);  // cast
    EXPECT_EQ(l->getMpPoint(), 600 - gravetest::kSkillCost);
    EXPECT_EQ(lead->m_nCardState, UI_GraveHero::kStateCoolTime);
}

TEST(GraveBattle, SummonLimitAndDeathsReopenTheField) {
    vqtest::Served<GraveScenario> s;
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    UI_GraveHero* roster = l->getRoster();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(roster->getCard(i)->m_nCardState, UI_GraveHero::kStateBattleReady) << i;
    // The own statue counts towards the limit, so five heroes fill a field of six.
    for (int i = 0; i < 5; ++i) roster->clickMemberCard(roster->getCard(i));
    // The statue and five heroes: the last card stands by and a summon is refused.
    EXPECT_EQ(roster->getCard(5)->m_nCardState, UI_GraveHero::kStateNone);
    // Returns 0 for a refused summon and 1 for a done one. The limit is checked here as well as on
    // the card, because this call does not go through the card.
    EXPECT_EQ(l->AddCreatureAlly(106), 0);
    roster->clickMemberCard(roster->getCard(5));
    EXPECT_EQ(Creature::findBySequenceID(106), nullptr);
    // An empty slot shows the blocked card and ignores taps.
    EXPECT_NE(screenkit::spriteOf(roster->getCard(9), "loser_card_blocked.png"), nullptr);
    roster->clickMemberCard(roster->getCard(9));
    EXPECT_EQ(roster->getCard(9)->m_nCardState, 0);

    // Unit 103 belongs to card 2. Its death frees a place, so the waiting card 5 becomes ready
    // again while card 2 shows the dead state.
    Creature::findBySequenceID(103)->getStCreature()->setCurHP(0);
    ASSERT_TRUE(
        tickUntil(s, [&] { return roster->getCard(5)->m_nCardState == UI_GraveHero::kStateBattleReady; }));
    EXPECT_EQ(roster->getCard(2)->m_nCardState, UI_GraveHero::kStateDie);
    EXPECT_EQ(l->AddCreatureAlly(106), 1);
}

TEST(GraveBattle, EveryCardTransitionLeavesOneOverlaySet) {
    vqtest::Served<GraveScenario> s;
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    UI_GraveHero* roster = l->getRoster();
    SpriteHeroCard* lead = roster->getCard(0);
    SpriteHeroCard* other = roster->getCard(1);
    // A card waiting to be summoned carries tag 22 alone. It must go when the hero enters the
    // battle, where tag 21 takes over.
    EXPECT_EQ(overlays(lead), (Tags{{22, 1}}));
    roster->clickMemberCard(other);
    EXPECT_EQ(overlays(other), (Tags{{21, 1}}));  // no skill row: the battle animation only
    // The MP is lowered before the summon, so the card starts its skill state without being able
    // to pay.
    setMp(l, 100);
    roster->clickMemberCard(lead);
    EXPECT_EQ(overlays(lead), (Tags{{21, 1}, {24, 1}}));  // summoned, MP below the cost
    setMp(l, 1000);
    // No frame runs between the MP change and this check: the card is redrawn within the call. Tag
    // 23 comes and goes with enough MP, while 21 and 24 stay.
    EXPECT_EQ(overlays(lead), (Tags{{21, 1}, {23, 1}, {24, 1}}));
    setMp(l, 100);
    EXPECT_EQ(overlays(lead), (Tags{{21, 1}, {24, 1}}));
    setMp(l, 1000);
    roster->clickMemberCard(lead);  // cast: the global dial, then its own
    // The global dial, tag 26, replaces what the cards showed before. It also covers the second
    // hero, who has no skill to cast.
    EXPECT_EQ(overlays(lead), (Tags{{26, 1}}));
    EXPECT_EQ(overlays(other), (Tags{{26, 1}}));
    s.h.advance(1.1f);
    // After 1.1 s the global dial is over. The caster now shows its own dial, tag 25, and the
    // other card is back to what it was.
    EXPECT_EQ(overlays(lead), (Tags{{21, 1}, {25, 1}}));
    EXPECT_EQ(overlays(other), (Tags{{21, 1}}));  // back to the battle animation
    s.h.advance(4.1f);
    // By now 5.2 s have passed since the cast, the caster's own dial has run out and the MP is
    // enough, so the full skill set returns.
    EXPECT_EQ(lead->m_nCardState, UI_GraveHero::kStateSkill);
    EXPECT_EQ(overlays(lead), (Tags{{21, 1}, {23, 1}, {24, 1}}));

    // Dead, then revived: back to 21 bare, and the next MP change shows one skill set.
    Creature::findBySequenceID(101)->getStCreature()->setCurHP(0);
    ASSERT_TRUE(tickUntil(s, [&] { return lead->m_nCardState == UI_GraveHero::kStateDie; }));
    // Death must clear the battle and skill overlays, leaving just the one for a dead hero.
    EXPECT_EQ(overlays(lead), (Tags{{27, 1}}));
    l->startReviveCreature(101);
    EXPECT_EQ(lead->m_nCardState, UI_GraveHero::kStateBattlePlay);
    // Reviving only removes the dead overlay. The skill overlays wait for the next MP change,
    // which must add each of them once.
    EXPECT_EQ(overlays(lead), Tags{});
    setMp(l, 900);
    EXPECT_EQ(lead->m_nCardState, UI_GraveHero::kStateSkill);
    EXPECT_EQ(overlays(lead), (Tags{{21, 1}, {23, 1}, {24, 1}}));
}

TEST(GraveBattle, StunnedOrMissingHeroesStillPayForTheirCast) {
    vqtest::Served<GraveScenario> s;
    // A member whose kind has no creature row: summoned as nothing, its card fights on.
    auto* ghost = new stInvenCharacterInfo();
    ghost->nSequenceID = 107;
    // No creature row has this id. The member must be in the inventory and in slot 6 before play()
    // starts the battle that shows it on card 6.
    ghost->nTableID = 999;
    ghost->spell1 = gravetest::kSkill;
    gd()->setCreatureDataInventory(ghost);
    gd()->setExt3Member(6, 107);
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    UI_GraveHero* roster = l->getRoster();

    SpriteHeroCard* lead = roster->getCard(0);
    roster->clickMemberCard(lead);
    ASSERT_EQ(lead->m_nCardState, UI_GraveHero::kStateSkill);
    Creature* hero = Creature::findBySequenceID(101);
    // Stuns the hero after the summon, so the card still stands in its skill state and takes the
    // tap.
    hero->setSubState(eSUB_STATE_STUN, gravetest::kSkill, 0.f);
    EXPECT_TRUE(roster->getState_NoSkill(101));
    setMp(l, 800);
    roster->clickMemberCard(lead);
    // The card and the MP follow the tap, not the hero: the cost is paid and the cool time starts
    // although the hero holds no pending skill.
    EXPECT_EQ(l->getMpPoint(), 800 - gravetest::kSkillCost);
    EXPECT_EQ(hero->getStCreature()->nPendingSkillID, 0);  // the stunned hero's cast was refused
    EXPECT_EQ(lead->m_nCardState, UI_GraveHero::kStateCoolTime);

    // Long enough for the dials started by the cast to run out, so that card 6 can be tapped for
    // its summon.
    s.h.advance(6.f);
    SpriteHeroCard* card = roster->getCard(6);
    ASSERT_EQ(card->m_nCardState, UI_GraveHero::kStateBattleReady);
    // An unchanged list size proves that no unit was made, while the card still moves on to its
    // skill state.
    const int before = gd()->getCreatureDataSize();
    roster->clickMemberCard(card);
    EXPECT_EQ(gd()->getCreatureDataSize(), before);
    EXPECT_EQ(card->m_nCardState, UI_GraveHero::kStateSkill);
    setMp(l, 500);
    roster->clickMemberCard(card);
    // Even with no unit on the field the cast costs the same.
    EXPECT_EQ(l->getMpPoint(), 500 - gravetest::kSkillCost);
}

TEST(GraveBattle, KillsPayTheDyingUnitsOwnReward) {
    vqtest::Served<GraveScenario> s;
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    // Looks units up by their creature row, not by sequence id, which is shared between waves. It
    // walks from the back, so the latest unit of a kind is found first.
    auto enemyOfWave = [](int row) -> Creature* {
        for (int i = gd()->getCreatureDataSize() - 1; i >= 0; --i) {
            auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
            if (c && c->getStCreature()->nCreatureID == row) return c;
        }
        return nullptr;
    };
    Creature* first = enemyOfWave(gravetest::kWaveEnemy[0]);
    ASSERT_NE(first, nullptr);
    first->getStCreature()->setCurHP(0);
    // The enemy's death is carried out by the ticks, and its trail already holds the reward to be
    // paid.
    ASSERT_TRUE(tickUntil(s, [&] { return !trails(s.h).empty(); }));
    EXPECT_EQ(trails(s.h).front()->getTrailData()->nValue, gravetest::kManaReward[0]);
    // Lets the first trail finish, so that the next one found can only come from the second kill.
    s.h.advance(1.f);
    ASSERT_TRUE(trails(s.h).empty());

    // The second wave's enemy shares the dead one's sequence id.
    l->getRefBattleBoard()->createGraveEnemyCreature(
        l->getRefBattleBoard()->getBattleLayer(),
        TableMgr::getInstance()->m_mapSoulStage[gravetest::kSoulStage], 1);
    Creature* second = enemyOfWave(gravetest::kWaveEnemy[1]);
    ASSERT_NE(second, nullptr);
    // This makes sure the case is a real one: with equal ids, a reward looked up by sequence id
    // could come from the dead first unit.
    ASSERT_EQ(second->getStCreature()->nSequenceID, first->getStCreature()->nSequenceID);
    second->getStCreature()->setCurHP(0);
    engine::Point at;
    ASSERT_TRUE(tickUntil(s, [&] {
        engine::Node* sprite = second->getStCreature()->pSprite;
        at = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        return !trails(s.h).empty();
    }));
    CustomParticle* trail = trails(s.h).front();
    // The second reward proves that the trail took its value from the unit that died.
    EXPECT_EQ(trail->getTrailData()->nValue, gravetest::kManaReward[1]);
    setMp(l, 100);
    l->callBackRemoveParticleEnemy(trail);
    // The MP was set to 100 just before, so the difference is exactly this one reward.
    EXPECT_EQ(l->getMpPoint(), 100 + gravetest::kManaReward[1]);
    (void)at;

    // The enemy statue (sequence id 0, as the own statue) falls: no +300 for anyone.
    s.h.advance(1.f);
    // Both statues have sequence id 0, so a lookup by id could mistake the enemy's statue for an
    // ally and pay the ally's bonus.
    s.statue(2)->getStCreature()->setCurHP(0);
    ASSERT_TRUE(tickUntil(s, [&] { return l->getGameState() == 6; }));
    // One more frame, so that a trail sent off late would still be seen.
    s.h.step();
    EXPECT_TRUE(trails(s.h).empty());
}

TEST(GraveBattle, StatueFallsEndTheBattle) {
    // Side 1 is the own statue and side 2 the enemy's: its fall decides the result field in the
    // request and which screen opens. The two rows also cover the vibration setting on and off.
    struct Case {
        int side;
        bool vibrate;
        const char* result;
        bool victory;
    };
    const Case cases[] = {{2, true, "\"result\":1", true}, {1, false, "\"result\":0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        vqtest::Served<GraveScenario> s;
        platform::registerJavaSurface();
        gd()->m_bGameSetup[1] = c.vibrate;
        // The helper is a shared instance and may hold calls from before, so the test counts from
        // here and compares the difference.
        const size_t vibrations = platform::JniHelper::getInstance()->callsOf("startVivration").size();
        GameGraveLayer* l = s.play();
        ASSERT_NE(l, nullptr);
        s.statue(c.side)->getStCreature()->setCurHP(0);
        // Game state 3 is the running battle and 6 the ended one. The end request's tag is set by
        // the time state 6 is seen.
        ASSERT_TRUE(tickUntil(s, [&] { return l->getGameState() == 6; }));
        EXPECT_EQ(gd()->m_strBattleEndTag, "ext3end");
        EXPECT_EQ(l->isEndDefeat(), !c.victory);
        ASSERT_TRUE(s.endReplied());
        // The reply has arrived, but the layer needs a frame to read it and put up the screen.
        s.h.frames(2);
        const auto ends = s.server->requestsOf("ext3end");
        // The fallen statue stays at 0 HP in later frames, yet the end must be reported once.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_NE(compact(ends[0].body).find(c.result), std::string::npos) << ends[0].body;
        EXPECT_NE(compact(ends[0].body).find("\"playauthkey\":8001"), std::string::npos);
        // Exactly one of the two screens may open: victory for side 2, defeat for side 1.
        EXPECT_EQ(GraveScenario::child<UI_GameSuccess>() != nullptr, c.victory);
        EXPECT_EQ(GraveScenario::child<UI_GameFail>() != nullptr, !c.victory);
        EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("startVivration").size() - vibrations,
                  c.vibrate ? 1u : 0u);
    }
}

TEST(GraveBattle, EndWaitReadsItsOwnReply) {
    // A reply with what the player then sees. staleFlag raises the shared success flag beforehand,
    // which must not pass for this request's own reply.
    struct Case {
        const char* name;
        std::string reply;
        int delayMs;
        bool staleFlag;
        bool popupExpired;
        int endsAfterGiveUp;  // "ext3end" requests once the player gave up
    };
    // Return code -6 brings the popup, whose OK sends a second request. Code -1 keeps the battle
    // waiting without a popup. The delayed reply must keep it waiting too, in spite of the raised
    // flag, and the last case opens the victory.
    const Case cases[] = {
        {"expired play key", R"({"returncode":-6})", 0, false, true, 2},
        {"another refusal", R"({"returncode":-1})", 0, false, false, 1},
        {"still out", R"({"returncode":1})", 1500, true, false, 1},
        {"reported", R"({"returncode":1})", 0, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Served<GraveScenario> s;
        s.endReply = c.reply;
        // 1.5 s is far longer than the three frames run below, so the reply is still out when the
        // screen is checked.
        s.endDelay = std::chrono::milliseconds(c.delayMs);
        GameGraveLayer* l = s.play();
        ASSERT_NE(l, nullptr);
        // A party save before the battle may have left the shared flag set.
        if (c.staleFlag) HttpMgr::getInstance()->setIsSuccess(true);
        s.statue(2)->getStCreature()->setCurHP(0);
        ASSERT_TRUE(tickUntil(s, [&] { return l->getGameState() == 6; }));
        // Waiting for the delayed reply here would remove the very state that case is about.
        if (c.delayMs == 0) {
            ASSERT_TRUE(s.endReplied());
        }
        s.h.frames(3);
        const bool expired = s.h.firstByText("The play has expired") != nullptr;
        EXPECT_EQ(expired, c.popupExpired);
        const bool shown = GraveScenario::child<UI_GameSuccess>() != nullptr;
        EXPECT_EQ(shown, c.reply == R"({"returncode":1})" && c.delayMs == 0);
        // Popup, victory and waiting exclude each other. For code -1 there is neither popup nor
        // victory, so the layer must still be waiting.
        EXPECT_EQ(l->isEndWaiting(), !c.popupExpired && !shown);
        if (expired) {
            CustomPopup* popup = nullptr;
            // Keeps the last popup of the list; the null check below covers an empty one.
            for (engine::Node* n : s.h.byType("CustomPopup")) popup = static_cast<CustomPopup*>(n);
            ASSERT_NE(popup, nullptr);
            popup->getOkItem()->activate();
        } else {
            l->enterMainLobby(nullptr);  // the pause popup's give-up
        }
        // Lets the delayed reply and any second request finish before the requests are counted.
        s.pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
        const auto ends = s.server->requestsOf("ext3end");
        ASSERT_EQ(ends.size(), static_cast<size_t>(c.endsAfterGiveUp));
        if (ends.size() == 2) {
            // The give-up is reported as a loss, although the first request was sent for a won
            // battle.
            EXPECT_NE(compact(ends[1].body).find("\"result\":0"), std::string::npos);
        }
        EXPECT_EQ(gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
    }
}

TEST(GraveBattle, EachExitStoresItsResultFromItsButton) {
    struct Case {
        const char* name;
        int result;
        int ends;  // "ext3end" requests in all
    };
    // The names steer the test: a leading "defeat" picks the own statue and the defeat screen,
    // "replay" picks the button, and the give-up case takes the pause popup. Renaming a case
    // changes what it does.
    const Case cases[] = {{"defeat replay", eGAMERESULTSTATE_EXT3, 1},
                          {"defeat lobby", eGAMERESULTSTATE_LOBBY, 1},
                          {"result replay", eGAMERESULTSTATE_EXT3, 1},
                          {"result lobby", eGAMERESULTSTATE_LOBBY, 1},
                          {"pause give-up", eGAMERESULTSTATE_LOBBY, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Served<GraveScenario> s;
        uikit::putString(13, "Option");
        GameGraveLayer* l = s.play();
        ASSERT_NE(l, nullptr);
        const std::string name = c.name;
        if (name == "pause give-up") {
            l->visibleUIPlayPopup(nullptr);
            UIPlayPopup* pause = GraveScenario::child<UIPlayPopup>();
            ASSERT_NE(pause, nullptr);
            // The pause stops the director, so the way out has to start it again; that is checked
            // after the tap for every case.
            EXPECT_TRUE(s.h.director()->isPaused());
            pause->clickLobby(nullptr);
        } else {
            const bool defeat = name.rfind("defeat", 0) == 0;
            // The own statue falls for a defeat, the enemy's for a victory.
            s.statue(defeat ? 1 : 2)->getStCreature()->setCurHP(0);
            ASSERT_TRUE(tickUntil(s, [&] { return l->getGameState() == 6; }));
            ASSERT_TRUE(s.endReplied());
            s.h.frames(2);
            engine::Node* screen = defeat
                                       ? static_cast<engine::Node*>(GraveScenario::child<UI_GameFail>())
                                       : static_cast<engine::Node*>(GraveScenario::child<UI_GameSuccess>());
            ASSERT_NE(screen, nullptr);
            if (!defeat) {
                // Builds the result screen directly, without the victory's tap and the card pick,
                // as only its leave buttons matter here.
                auto* result = UI_Result::createUI();
                ASSERT_NE(result, nullptr);
                l->addChild(result, 200);
                result->initLeaveButtons();
                screen = result;
            }
            const bool replay = name.find("replay") != std::string::npos;
            // The buttons are told apart by picture, since the defeat and the result screen use
            // the same two.
            engine::MenuItemSprite* item =
                itemWithImage(screen, replay ? "result_btn_replay_01.png" : "result_btn_main1_01.png");
            ASSERT_NE(item, nullptr);
            item->activate();
        }
        // The code is stored and the layer's reference cleared by the tap itself, while the battle
        // scene has yet to fade out.
        EXPECT_EQ(gd()->getGameResult(), c.result);
        EXPECT_FALSE(s.h.director()->isPaused());
        EXPECT_EQ(gd()->getRefGamemainLayer(), nullptr);
        // Enough for the fade to end, so that the running scene is the lobby's when it is looked
        // up below.
        s.h.advance(1.2f);
        s.pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
        // Each way out leads to one report. In the give-up case no statue has fallen, so the
        // report comes from leaving.
        EXPECT_EQ(s.server->requestsOf("ext3end").size(), static_cast<size_t>(c.ends));
        auto* lobby = dynamic_cast<LobbyLayer*>(s.h.runningScene()->getChildByTag(LobbyLayer::kTag));
        ASSERT_NE(lobby, nullptr);
        s.h.frames(3);
        // The stored code chooses the lobby's tab: 22 is the dungeon's ready screen for another
        // try, 1 is where the plain return ends.
        EXPECT_EQ(lobby->getCurrTab(), c.result == eGAMERESULTSTATE_EXT3 ? 22 : 1);
    }
}

TEST(GraveBattle, StatueBarsAndAMissingSoulStage) {
    {
        vqtest::Served<GraveScenario> s;
        GameGraveLayer* l = s.play();
        ASSERT_NE(l, nullptr);
        l->setStatueHpBar(1, 500, 2000);
        // 500 of 2000 is a quarter, so the bar stands at 25 percent.
        EXPECT_FLOAT_EQ(l->getStatueBar(1)->getPercentage(), 25.f);
        EXPECT_EQ(l->getStatueLabel(1)->getString(), "500/2000");
        // A maximum of 0 must not be divided by; the bar is expected at 0 and the label still
        // shows both numbers.
        l->setStatueHpBar(2, 0, 0);  // a statue without HP
        EXPECT_FLOAT_EQ(l->getStatueBar(2)->getPercentage(), 0.f);
        EXPECT_EQ(l->getStatueLabel(2)->getString(), "0/0");
    }
}

// Without its soul-stage row, or with a first wave none of whose enemies can be built, the battle
// is a data error: nothing fights or ends under the popup, and its OK leaves unreported.
TEST(GraveBattle, MissingDataEndsAsADataError) {
    // Two ways to break the data: the whole soul-stage row is gone, or the first wave names an
    // enemy without a creature row.
    struct Case {
        const char* name;
        bool noSoulStage;
    };
    for (const Case& c : {Case{"no soul-stage row", true}, Case{"first wave unknown", false}}) {
        SCOPED_TRACE(c.name);
        vqtest::Served<GraveScenario> s;
        uikit::putString(EventBattleLayer::kDataErrorText, "The stage data is broken");
        if (c.noSoulStage) {
            // The map holds plain pointers, so the row is deleted first and its entry then erased;
            // an entry left behind would point to freed memory.
            delete s.tables()->m_mapSoulStage[gravetest::kSoulStage];
            s.tables()->m_mapSoulStage.erase(gravetest::kSoulStage);
        } else {
            s.tables()->m_mapStageStep[gravetest::kWaves[0]]->nEnemy[0] = 999;
        }
        GameGraveLayer* l = s.play();
        ASSERT_NE(l, nullptr);
        // The roster is built even with broken data, so code that asks the layer for it still gets
        // one.
        EXPECT_NE(l->getRoster(), nullptr);
        engine::Node* text = s.h.firstByText("The stage data is broken");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(l->isDataError());
        EXPECT_TRUE(s.h.director()->isPaused());
        // Three seconds and a press of the back key must change nothing: the battle stays in state
        // 3 under the popup.
        s.h.advance(3.f);
        s.h.backKey();
        EXPECT_EQ(l->getGameState(), 3);
        CustomPopup* popup = nullptr;
        for (engine::Node* n : s.h.byType("CustomPopup")) popup = static_cast<CustomPopup*>(n);
        ASSERT_NE(popup, nullptr);
        // OK has to end the pause as well as store the lobby code, since the fade to the lobby
        // needs a running director.
        s.h.tapNode(popup->getOkItem());
        EXPECT_FALSE(s.h.director()->isPaused());
        EXPECT_EQ(gd()->getGameResult(), eGAMERESULTSTATE_LOBBY);
        s.h.advance(1.2f);
        s.pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
        // The battle was never fought, so no result is sent.
        EXPECT_EQ(s.server->count("ext3end"), 0u);
        EXPECT_NE(dynamic_cast<LobbyLayer*>(s.h.runningScene()->getChildByTag(LobbyLayer::kTag)), nullptr);
    }
}

// A later wave joins the boss phase clock where the enemy statue's stands.
TEST(GraveBattle, ALaterWaveTakesOverTheStatuesPhaseClock) {
    vqtest::Served<GraveScenario> s;
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    // Finds the second wave's unit by its creature row. The null at the end is cast because every
    // return of a lambda without a stated type must have the same type.
    auto waveUnit = [] {
        for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
            auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
            if (c->getStCreature()->nCreatureID == gravetest::kWaveEnemy[1]) return c->getStCreature();
        }
        return static_cast<stCreature*>(nullptr);
    };
    // The wave comes by the battle's own timing here, unlike in the reward test, which creates it
    // by hand.
    ASSERT_TRUE(s.runUntil([&] { return waveUnit() != nullptr; }, 15.f));
    const stCreature* statue = s.statue(2)->getStCreature();
    // The statue's clock must already be near 10 s. If it were close to zero, a new unit starting
    // from zero would pass the next check as well.
    EXPECT_GT(statue->fLiveTime, 9.9f);
    // The unit may be up to 0.11 s off, which leaves room for about one tick between its arrival
    // and this check.
    EXPECT_NEAR(waveUnit()->fLiveTime, statue->fLiveTime, 0.11f);
}

TEST(GraveBattle, TheRoadFromTheLevelSelectAndBack) {
    vqtest::Served<GraveScenario> s;
    // Tab 21 is the level select. The scene needs a moment to build it before it can be searched.
    s.lobby->changeContentLayerWithMenuIndex(21, -1);
    s.h.frames(2);
    auto* select = screenkit::firstOf<UI_Ext3Select>(s.h.runningScene());
    ASSERT_NE(select, nullptr);
    engine::MenuItem* first = nullptr;
    std::vector<engine::Node*> all;
    screenkit::collect(select, all);
    for (engine::Node* n : all)
        if (auto* item = dynamic_cast<engine::MenuItem*>(n);
            item && n->getTag() == UI_Ext3Select::kTagLevelBase)
            first = item;
    ASSERT_NE(first, nullptr);
    // Choosing the first level leads on to tab 22, the ready screen.
    first->activate();
    s.h.frames(2);
    EXPECT_EQ(s.lobby->getCurrTab(), 22);
    auto* ready = screenkit::firstOf<UI_Ext3Ready>(s.h.runningScene());
    ASSERT_NE(ready, nullptr);
    ready->clickGotoExt3(nullptr);  // a ticket is there: straight to the start
    // Waits for the start request's own reply, because the battle is entered only after it.
    ASSERT_TRUE(s.pump([] { return HttpMgr::getInstance()->isReplyArrived("ext3start"); }));
    const auto starts = s.server->requestsOf("ext3start");
    ASSERT_EQ(starts.size(), 1u);
    // The request names the stage behind the level just chosen, so a wrong link between button and
    // stage shows up here.
    EXPECT_NE(compact(starts[0].body).find("\"stageidx\":11"), std::string::npos);
    EXPECT_NE(compact(starts[0].body).find("\"zerulstart\":0"), std::string::npos);
    EXPECT_EQ(gd()->m_nGameMode, 3);
    s.h.advance(1.f);
    // Checked at 1 s and again at 2.1 s: the battle layer must not be in the scene during the fade
    // and must be there after it.
    EXPECT_EQ(s.h.runningScene()->getChildByTag(EventBattleLayer::kTag), nullptr);  // still fading
    s.h.advance(1.1f);
    GameGraveLayer* l = GraveScenario::grave();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(s.h.runningScene()->getChildByTag(EventBattleLayer::kTag), l);
    // The battle has its own opening before state 3. Cards and statues are used only from then on.
    ASSERT_TRUE(s.runUntil([l] { return l->getGameState() == 3; }, 5.f));

    l->getRoster()->clickMemberCard(l->getRoster()->getCard(0));
    ASSERT_NE(Creature::findBySequenceID(101), nullptr);
    s.statue(2)->getStCreature()->setCurHP(0);
    ASSERT_TRUE(s.runUntil([l] { return l->getGameState() == 6; }, 3.f));
    ASSERT_TRUE(s.endReplied());
    s.h.frames(2);
    auto* victory = GraveScenario::child<UI_GameSuccess>();
    ASSERT_NE(victory, nullptr);
    // The victory takes no tap at first. After 2.1 s and with the reply in, the tap is allowed and
    // opens the result screen.
    s.h.advance(2.1f);
    ASSERT_TRUE(victory->isTapAllowed());
    victory->click_BackImage();
    s.h.step();
    auto* result = GraveScenario::child<UI_Result>();
    ASSERT_NE(result, nullptr);
    // Brings up the leave buttons at once, in place of the prompt and the card pick that come
    // before them.
    result->initLeaveButtons();
    engine::MenuItemSprite* replay = itemWithImage(result, "result_btn_replay_01.png");
    ASSERT_NE(replay, nullptr);
    replay->activate();
    s.h.advance(1.2f);
    auto* lobby = dynamic_cast<LobbyLayer*>(s.h.runningScene()->getChildByTag(LobbyLayer::kTag));
    ASSERT_NE(lobby, nullptr);
    s.h.frames(3);
    // The replay lands on the ready screen, from which the dungeon can be started again. The whole
    // round has sent a single end request.
    EXPECT_EQ(lobby->getCurrTab(), 22);
    EXPECT_NE(screenkit::firstOf<UI_Ext3Ready>(s.h.runningScene()), nullptr);
    EXPECT_EQ(s.server->count("ext3end"), 1u);
}

TEST(GraveBattle, PauseOptionsAndCantActNotices) {
    vqtest::Served<GraveScenario> s;
    uikit::putString(13, "Option");
    GameGraveLayer* l = s.play();
    ASSERT_NE(l, nullptr);
    l->option(nullptr);  // no pause popup: nothing
    EXPECT_EQ(GraveScenario::child<UI_GameOption>(), nullptr);
    l->visibleUIPlayPopup(nullptr);
    l->visibleUIPlayPopup(nullptr);  // one popup at a time
    int popups = 0;
    // Each comparison adds 0 or 1, so the sum is the number of popups. The second call above must
    // not have added one.
    for (engine::Node* n : l->getChildren()) popups += n->getTag() == EventBattleLayer::kTagPausePopup;
    EXPECT_EQ(popups, 1);
    // The options take the popup's place: the popup is removed while the director stays paused, so
    // the battle does not run on behind the panel.
    l->option(nullptr);
    auto* panel = GraveScenario::child<UI_GameOption>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(l->getChildByTag(EventBattleLayer::kTagPausePopup), nullptr);
    EXPECT_TRUE(s.h.showsText(panel, "Option"));
    EXPECT_TRUE(s.h.director()->isPaused());
    // The setting is switched off while the panel is open. Closing the panel must apply it, hiding
    // the skill message box that already exists, and resume the battle.
    gd()->m_bGameSetup[3] = false;
    panel->clickCloseBtn(nullptr);
    EXPECT_FALSE(s.h.director()->isPaused());
    auto* box = screenkit::firstOf<skillMessage>(l);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());

    // The notice's duration is kept as the end time; a shorter one changes nothing.
    l->getRoster()->clickMemberCard(l->getRoster()->getCard(0));
    // The values are sequence id, duration and sub state. The 3 s notice is stored first; the 2 s
    // one would end sooner, so neither its time nor its sub state 3 may replace what is there.
    l->setNoSkillImage({101, 3.f, 1});
    l->setNoSkillImage({101, 2.f, 3});
    const stCreature* r = Creature::findBySequenceID(101)->getStCreature();
    EXPECT_FLOAT_EQ(r->fNoSkillEndTime, 3.f);
    EXPECT_EQ(r->nNoSkillSubState, 1);
    // No unit has this id. The call must find nobody and return without touching a null unit.
    l->setNoSkillImage({555, 9.f, 2});  // nobody: nothing
}

namespace {

// The lane battle from a clock epoch, its units given critical, guard and evade chances, run until
// a statue falls: every unit's HP and state, the statues' bars, the clock and the end body, apart
// from the generator's state.
vqtest::Replay playLanes(long long epoch) {
    vqtest::Replay out;
    vqtest::Served<GraveScenario> s(epoch);
    // The rows are changed before play() creates the units from them. With these chances the
    // random draws decide hits, which lets another seed lead to another outcome.
    for (int id : {gravetest::kWaveEnemy[0], gravetest::kWaveEnemy[1], gravetest::kOwnStatue}) {
        TB_CREATURE* row = s.tables()->m_mapCreature[id];
        row->fCritical = 30.f;
        row->fGuard = 20.f;
        row->fEvade = 15.f;
    }
    s.tables()->m_mapCreature[gravetest::kWaveEnemy[0]]->nBaseATT = 150;
    s.tables()->m_mapCreature[gravetest::kWaveEnemy[1]]->nBaseATT = 150;
    GameGraveLayer* l = s.play();
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one. The early return hands back an empty replay.
    EXPECT_NE(l, nullptr);
    if (!l) return out;
    // A battle that is not over after 240 s does not fail here; it is written down as "ended 0"
    // and so changes the outcome.
    const bool ended = s.runUntil([l] { return l->getGameState() == 6; }, 240.f);
    char line[160];
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        const stCreature* r = static_cast<Creature*>(gd()->getCreatureData(i))->getStCreature();
        // Units are written in list order, so a change in the order of creation alters the outcome
        // too. snprintf cuts a line that is too long instead of writing past the buffer.
        std::snprintf(line, sizeof line, "unit %d/%d team %d hp %d/%d state %d\n", r->nCreatureID,
                      static_cast<int>(r->nSequenceID), static_cast<int>(r->nTeam), r->getCurHP(),
                      r->getMaxHP(), static_cast<int>(r->nState));
        out.outcome += line;
    }
    // A label that is gone is written as a dash. This is normal for the clock, which is removed
    // once the time is up.
    std::snprintf(line, sizeof line, "ended %d statues %s %s clock %s\n", ended ? 1 : 0,
                  l->getStatueLabel(1) ? l->getStatueLabel(1)->getString().c_str() : "-",
                  l->getStatueLabel(2) ? l->getStatueLabel(2)->getString().c_str() : "-",
                  l->getClockLabel() ? l->getClockLabel()->getString().c_str() : "-");
    out.outcome += line;
    // The order matters: without an ended battle there is no reply to wait for, and the first
    // request is read only after the list is known not to be empty.
    if (ended && s.endReplied() && !s.server->requestsOf("ext3end").empty())
        out.outcome += s.server->requestsOf("ext3end")[0].body + "\n";
    // Twelve hex digits hold the generator's 48 bits. Kept apart in rest, it can tell a changed
    // number of random draws from a changed battle.
    std::snprintf(line, sizeof line, "rand %012" PRIx64 "\n", Rand48::state());
    out.rest = line;
    return out;
}

}  // namespace

// The seeded lane battle as a determinism check: a rerun in the same process gives the same
// outcome, another seed another outcome, and the pinned digest holds.
TEST(GraveBattle, ASeededLaneBattleRepeatsAndAnotherSeedChangesIt) {
    // The function itself is passed, since it has to be run several times with different epochs.
    // The digest covers the text built above, so changing its format or order calls for a new
    // digest even if the battle stays the same.
    vqtest::expectGoldenReplay(playLanes, 8597925646274622976ull);
}
