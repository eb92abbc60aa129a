// The enchant screen after the send, on the manual clock: the results of strengthen, special and
// compose, the failures (refused, dropped, unreadable) decided by the request's own reply record,
// and the enchant lesson of tutorial step 5.

#include "core/Common.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "heroes/EnchantKit.h"
#include "support/ResendPopup.h"
#include "ui/widgets/SpriteBigHeroCard.h"

namespace {

using namespace herokit;

class EnchantResult : public EnchantKit {
protected:
    // Picks the material and confirms; the screen then waits.
    void send(UI_Enchant* s, int material) {
        // A failed ASSERT ends this helper but not the test that called it, so a test that goes on
        // after send() may still run with a screen that isn't waiting. The pick has to come before
        // press(), because the confirmation opens for a chosen material.
        s->clickInventory(card(material));
        press(s);
        ASSERT_NE(s->getPopupOkItem(), nullptr);
        confirm(s);
        ASSERT_TRUE(s->isWaiting());
    }
    // The base raised to `enchant` with `points`, the material gone.
    void serveGrowth(int base, int enchant, int points, int material) {
        // The lambda copies its four values, so it doesn't depend on this call's parameters still
        // being alive when it runs. It edits the served copy of the base and returns false for the
        // material, which leaves that hero out of the served list.
        serveInventory([=](ServedHero& s) {
            if (s.seq == base) {
                s.enchant = enchant;
                s.enchantPoint = points;
            }
            return s.seq != material;
        });
    }
    // The formula is passed in, so one helper serves both attack and HP. It reads the table row of
    // kKnight, so its result is right for heroes of that creature alone. The number is recomputed
    // with the game's own formula rather than written into the test.
    int statAfter(int (*formula)(const TB_CREATURE*, int, bool, int), int level, int enchant) const {
        return formula(TableMgr::getInstance()->m_mapCreature.at(kKnight), level, true, enchant);
    }
    void dismissLobbyMessages() {
        // The lobby is searched again after each removal, because several messages can be open at
        // once and the removed pointer must not be used again. The loop ends when messageBox()
        // finds none.
        while (CustomPopup* box = messageBox(lobby())) {
            box->removeFromParent();
            h.frames(1);
        }
    }
};

TEST_F(EnchantResult, AStrengthenThatRaisesTheLevelShowsItAndTheStatsAfterTheEffect) {
    stInvenCharacterInfo* base = hero(201);
    // These three values are easy to recognise on the screen. The loop after the effect looks for
    // them as the old stats, next to the newly computed ones.
    base->setBasicATT(111);
    base->setBasicDEF(222);
    base->setBasicHP(333);
    serveJson("enchant", R"({"returncode":1,"result":1,"gold":4000})");
    serveGrowth(201, 3, 0, 202);
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    send(s, 202);
    ASSERT_TRUE(replyHandled(s));
    ASSERT_EQ(screen(), s);
    // The hero is looked up again instead of being compared with `base`, which was taken before
    // the served inventory came in. The card has to point at the record the game holds now.
    EXPECT_EQ(s->getBaseCard()->getCharacterInfo(), hero(201));
    // The clock stops 0.2 s before the end of the effect, where the result must still be hidden.
    // The next 0.3 s carry it 0.1 s past the end, where the result must be up.
    h.advance(UI_Enchant::kEffectTime - 0.2f);
    EXPECT_FALSE(shows("T5254 3"));
    h.advance(0.3f);
    EXPECT_TRUE(shows("T5254 3"));
    for (const char* old : {"111", "222", "333"}) EXPECT_TRUE(shows(old)) << old;
    EXPECT_TRUE(shows(std::to_string(statAfter(Common::caculate_Attack, 30, 3))));
    EXPECT_TRUE(shows(std::to_string(statAfter(Common::caculate_HP, 30, 3))));
    // The success flag is down again by the time the result is on screen, so it can't colour the
    // result of a later request.
    EXPECT_FALSE(gd()->getEnchantSuccess());
    // The points come from the served hero: a raise to 3 arrives with 0 points, hence "(+0%)".
    EXPECT_EQ(s->getPointLabel()->getString(), "(+0%)");
    // Its OK returns to the panel, no material chosen.
    s->clickBtnCloseOnPopup(nullptr);
    EXPECT_EQ(s->getPopupLayer(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 9);
    EXPECT_EQ(s->getMaterialSequence(), 0);
}

TEST_F(EnchantResult, NoGainShowsTheNewPointsAndASpecialUpgradeTheSameSuccess) {
    // Here `result` is 0 while `returncode` is still 1: the request was accepted but the level
    // didn't rise. The served hero stays at enchant 2 with 12 points, and that 12 appears both in
    // the result text and in the point label.
    serveJson("enchant", R"({"returncode":1,"result":0})");
    serveGrowth(201, 2, 12, 202);
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    send(s, 202);
    ASSERT_TRUE(replyHandled(s));
    h.advance(UI_Enchant::kEffectTime + 0.1f);
    EXPECT_TRUE(shows("T5255 12"));
    EXPECT_FALSE(shows("T5254 2"));
    EXPECT_EQ(s->getPointLabel()->getString(), "(+12%)");

    // This reply has no `result` field. For a special upgrade the accepted return code is enough
    // to show the success text.
    serveJson("specialenchant", R"({"returncode":1})");
    serveGrowth(204, 6, 0, 205);
    gd()->m_nGold = 5000;
    // The special upgrade needs a base at enchant 5 or more, so the heroes are replaced: 204
    // stands at 5 and is served back at 6. The party flags are set after setHeroes so that they
    // apply to the new records.
    setHeroes({{101, kKnight}, {204, kKnight, 30, 5}, {205, kKnight, 30, 0}}, {101});
    gd()->setPartyMemberFlag();
    serveGrowth(204, 6, 0, 205);
    s = open(204, eENCHANT_TYPE_SPECIAL);
    ASSERT_NE(s, nullptr);
    send(s, 205);
    ASSERT_TRUE(replyHandled(s));
    h.advance(UI_Enchant::kEffectTime + 0.1f);
    EXPECT_TRUE(shows("T5254 6"));
    EXPECT_TRUE(shows(std::to_string(statAfter(Common::caculate_Attack, 30, 6))));
}

TEST_F(EnchantResult, ARefusalLeavesForTheHeroTabWithItsMessageAndTheBasePopup) {
    serveJson("enchant", R"({"returncode":-3})");
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    send(s, 202);
    ASSERT_TRUE(replyHandled(s));
    // The frames let the tab change finish and the hero popup open before either is read.
    h.frames(2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
    EXPECT_TRUE(shows("T5157"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getHeroSequence(), 201);
}

TEST_F(EnchantResult, AComposeShowsTheGrownHeroAndItsOkLeavesWithoutAPopup) {
    // Composing asks for level 30 and enchant 5, which both knights meet exactly.
    setHeroes({{101, kKnight}, {204, kKnight, 30, 5}, {205, kKnight, 30, 5}}, {101});
    gd()->setPartyMemberFlag();
    serveJson("growthspecial",
              R"({"returncode":1,"gold":10,"gem":3,"growth":{"id":300,"tableid":20,"level":1}})");
    // Composing uses up both heroes, so the filter drops 204 and 205, and the second argument adds
    // the new hero 300. Its id has to match `growth.id` in the reply above, or the screen would
    // have no record to show.
    serveInventory([](ServedHero& s) { return s.seq != 204 && s.seq != 205; }, {{300, kDragon, 1, 0, 0}});
    UI_Enchant* s = open(204, eENCHANT_TYPE_COMPOSE);
    ASSERT_NE(s, nullptr);
    send(s, 205);
    ASSERT_TRUE(replyHandled(s));
    // The screen's base moves from 204 to the new hero, and the id that was handed over through
    // the game data is back to 0.
    EXPECT_EQ(s->getBaseSequence(), 300);
    EXPECT_EQ(gd()->m_nGrowthHeroID, 0);
    EXPECT_EQ(s->getBaseCard()->getCharacterInfo(), hero(300));
    h.advance(UI_Enchant::kEffectTime + 0.1f);
    EXPECT_TRUE(shows("T5421 Hero20 Sir"));
    s->clickBtnExit(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 3);
    EXPECT_EQ(popup(), nullptr);  // the consumed base is gone
}

TEST_F(EnchantResult, AfterASuccessADroppedRequestAndAnUnreadableReplyEndAsFailures) {
    serveJson("enchant", R"({"returncode":1,"result":1})");
    serveGrowth(201, 3, 0, 202);
    UI_Enchant* s = open(201, eENCHANT_TYPE_STRENGTHEN);
    ASSERT_NE(s, nullptr);
    send(s, 202);
    ASSERT_TRUE(replyHandled(s));
    h.advance(UI_Enchant::kEffectTime + 0.1f);
    // The earlier success has to be real and visible first. The loop below then shows that a later
    // request without a usable reply isn't judged by it.
    ASSERT_TRUE(shows("T5254 3"));
    s->clickBtnCloseOnPopup(nullptr);

    for (Reply lost : {Reply::drop(), Reply::garbage()}) {
        gd()->m_nGold = 5000;
        // A dropped request and an unreadable reply take the same path: the resend question opens,
        // the screen keeps waiting, and declining the question turns the request into a failure.
        serve("enchant", lost);
        s = open(201, eENCHANT_TYPE_STRENGTHEN);
        ASSERT_NE(s, nullptr);
        // The material is 203 because the strengthen above consumed 202.
        send(s, 203);
        ASSERT_TRUE(stepUntil([] { return HttpMgr::getInstance()->getResendWaitingCount() > 0; }));
        h.frames(2);
        EXPECT_TRUE(s->isWaiting());
        ASSERT_TRUE(vqtest::answerResendPopup(h, false));
        ASSERT_TRUE(replyHandled(s));
        h.frames(2);
        EXPECT_EQ(screen(), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), 3);
        EXPECT_TRUE(shows("T5157"));
        // Both passes look for the same message text and the same tab. Messages and the hero popup
        // are cleared here so that the second pass can't succeed on what the first one left
        // behind.
        dismissLobbyMessages();
        if (HeroPopup* p = popup()) p->destroyHeroPopup();
        h.frames(1);
    }
}

class EnchantLesson : public EnchantKit {
protected:
    // The kit's own setup runs first to supply its heroes; the tutorial step is added on top of
    // that.
    void enchantSetUp() override {
        EnchantKit::enchantSetUp();
        gd()->m_nTutorialStep = 5;
    }
    UI_Enchant* openLesson() {
        // Any text box already open is removed, so the tutorial text found later comes from
        // opening this tab. The two arguments must be in place before the tab change, as the
        // screen is opened from them.
        lobby()->removeTutorialTextBox();
        gd()->m_nArgEnchant1 = 201;
        gd()->m_nArgEnchant2 = eENCHANT_TYPE_STRENGTHEN;
        lobby()->changeContentLayerWithMenuIndex(9, -1);
        h.frames(1);
        return screen();
    }
    engine::Node* guideItem() const {
        engine::Node* guide = lobby()->getContentLayer()->getChildByTag(UI_Enchant::kGuideTag);
        // The tappable item is the guide's first child. A missing guide and an empty one both give
        // null, which the tests read as "no guide".
        return guide && !guide->getChildren().empty() ? guide->getChildren().front() : nullptr;
    }
    std::string guideText() const {
        engine::Node* item = guideItem();
        auto* label =
            item ? dynamic_cast<engine::LabelTTF*>(item->getChildByTag(UI_Enchant::kGuideLabelTag)) : nullptr;
        // A missing guide or label gives an empty string, so a comparison with a page text fails
        // cleanly instead of crashing.
        return label ? label->getString() : std::string();
    }
    // Four pages of text, then the fifth tap ends the lesson on the main tab.
    void turnPages(UI_Enchant* s) {
        for (int page : {5256, 5257, 5258, 5259}) {
            // The item is looked up again for each tap rather than kept, so the loop doesn't rely
            // on the same node surviving a page turn.
            s->callbackClickTutorialText(guideItem());
            EXPECT_EQ(guideText(), "T" + std::to_string(page));
        }
        // The saved flag is cleared right before the last tap. Finding it true afterwards proves
        // that this tap wrote it, not an earlier run.
        engine::UserDefault::getInstance()->setBoolForKey("tutorial_creature_strengthen", false);
        s->callbackClickTutorialText(guideItem());
        h.frames(2);
        EXPECT_EQ(guideItem(), nullptr);
        EXPECT_EQ(gd()->m_nTutorialStep, 6);
        EXPECT_EQ(lobby()->getCurrTab(), 1);
        EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("tutorial_creature_strengthen", false));
    }
};

TEST_F(EnchantLesson, TheFingerACardTapAndTheGuidePagesEndOnTheMainTab) {
    UI_Enchant* s = openLesson();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(shows("tutorial 5303"));
    // Closing the lobby's text is what brings the finger out, so the finger is looked for after
    // this call and one frame.
    lobby()->callbackClickTutorialText(nullptr);
    h.frames(1);
    engine::Node* finger = s->getPanel()->getChildByTag(UI_Enchant::kFingerTag);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getPosition(), engine::Point(110, 330));
    ASSERT_NE(card(202), nullptr);
    // A real tap is used here instead of calling clickInventory, so the card must be reachable by
    // touch during the lesson. The pick removes the finger and opens the first guide page.
    h.tapNode(card(202));
    h.frames(1);
    EXPECT_EQ(s->getPanel()->getChildByTag(UI_Enchant::kFingerTag), nullptr);
    EXPECT_EQ(s->getMaterialSequence(), 202);
    EXPECT_EQ(guideText(), "T5251");
    turnPages(s);
}

class EnchantLessonEmpty : public EnchantLesson {
protected:
    void enchantSetUp() override {
        // The kit's setup is skipped on purpose, as it would add materials. What remains is 101 in
        // the party and 201 as the base; neither can be a strengthen material, so the grid is
        // empty.
        setHeroes({{101, kKnight}, {201, kKnight, 30, 2}}, {101});
        gd()->m_nTutorialStep = 5;
    }
};

TEST_F(EnchantLessonEmpty, WithAnEmptyGridTheLobbyBringsTheGuideWithoutAPick) {
    UI_Enchant* s = openLesson();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(InventoryMgr::getInstance()->getCards().empty());
    lobby()->callbackClickTutorialText(nullptr);
    h.frames(1);
    // With nothing to point at, two more lobby texts take the place of the finger, and closing the
    // second opens the guide. The material stays 0 right up to the page turns.
    EXPECT_TRUE(shows("tutorial 5299"));
    lobby()->callbackClickTutorialText(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("tutorial 5300"));
    lobby()->callbackClickTutorialText(nullptr);
    h.frames(1);
    EXPECT_EQ(guideText(), "T5251");
    EXPECT_EQ(s->getMaterialSequence(), 0);
    turnPages(s);
}

}  // namespace
