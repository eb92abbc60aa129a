// A stage battle's outcome as its end request, its popups and its result screen carry it: fixed
// when the battle ends, whatever lands later, and the same numbers on screen as in the request.
#include <gtest/gtest.h>

#include "battle/combat/MissileMgr.h"
#include "battle/end/EndKit.h"

using namespace endtest;

namespace {

// The stage played as a player plays it, up to the frame the end state begins.
struct OutcomeFixture : EndFixture {
    // Plays the scripted waves; `beforeEnd` runs once, between the frames of the last wave's fall
    // and the end state's entry.
    GameMainLayer* playToEnd(const std::function<void()>& beforeEnd = {}) {
        GameMainLayer* l = start();
        if (!l) return nullptr;
        bool ran = false;
        const bool ended = playWaves(l, [&] {
            if (!ran && beforeEnd && l->getGameState() == 3 && gd()->getCurrentStageNumber() == 1 &&
                gd()->m_bFightFinish) {
                ran = true;
                beforeEnd();
            }
            return l->getGameState() == 6;
        });
        return ended ? l : nullptr;
    }
    // The count-up played out, the end request on the server.
    std::string endBody() {
        if (!runUntil([] { return child<UI_GameSuccess>() != nullptr || child<UI_GameFail>() != nullptr; },
                      10.f))
            return {};
        if (!pump([&] { return server->count("gameend") == 1; })) return {};
        return server->requestsOf("gameend")[0].body;
    }
    static std::string field(const char* key, int value) {
        return std::string("\"") + key + "\": " + std::to_string(value);
    }
};

struct TimeCase {
    const char* name;
    float playTime;  // at the end state's entry
    int bonus;
    const char* shown;
};

class ResultAgainstRequest : public ::testing::TestWithParam<TimeCase> {};

}  // namespace

TEST(BattleOutcome, ALateHitDuringTheCountUpLandsOnNobodyAndTheWinIsSent) {
    vqtest::Served<OutcomeFixture> s;
    GameMainLayer* l = s.playToEnd();
    ASSERT_NE(l, nullptr);
    ASSERT_FALSE(s.gd()->m_bDefeat);
    // A fallen enemy, still listed, looses arrows at the party during the count-up: each would fell
    // its hero.
    Creature* archer = nullptr;
    std::vector<Creature*> heroes;
    for (int i = 0; i < s.gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(s.gd()->getCreatureData(i));
        stCreature* r = c->getStCreature();
        if (r->nTeam == 1) {
            r->setCurHP(1);
            heroes.push_back(c);
        } else {
            archer = c;
        }
    }
    ASSERT_NE(archer, nullptr);
    ASSERT_FALSE(heroes.empty());
    stCreature* a = archer->getStCreature();
    a->nAttackType = 3;
    a->setATT(100000);
    engine::Node* field = a->pSprite ? a->pSprite->getParent() : nullptr;
    ASSERT_NE(field, nullptr);
    const size_t before = field->getChildren().size();
    for (Creature* hero : heroes) {
        a->pTarget = hero;
        MissileMgr::getInstance()->missileAnimation(archer, 1.f);
    }
    ASSERT_EQ(field->getChildren().size(), before + heroes.size()) << "the arrows fly";
    UI_GameSuccess* v = nullptr;
    ASSERT_TRUE(s.runUntil([&] { return (v = EndFixture::child<UI_GameSuccess>()) != nullptr; }, 10.f));
    for (Creature* hero : heroes) EXPECT_EQ(hero->getStCreature()->getCurHP(), 1) << "landed on nobody";
    EXPECT_EQ(EndFixture::child<UI_GameFail>(), nullptr);

    const std::string body = s.endBody();
    const int total = s.gd()->getGameScore() + 300;
    EXPECT_NE(body.find(OutcomeFixture::field("result", 1)), std::string::npos) << body;
    EXPECT_NE(body.find(OutcomeFixture::field("score", total)), std::string::npos) << body;
    EXPECT_NE(body.find(OutcomeFixture::field("getgold", 75)), std::string::npos)
        << "three kills of 25" << body;
    EXPECT_EQ(l->getScoreLabel()->getString(), std::to_string(total));
}

TEST_P(ResultAgainstRequest, TheResultScreenShowsTheScoreTheRequestSent) {
    const TimeCase& c = GetParam();
    vqtest::Served<OutcomeFixture> s;
    uikit::putString(UI_Result::kPlayTimeText, "%d min %d s");
    // The last wave falls; the end state counts one more frame of play.
    GameMainLayer* l = s.playToEnd([&] { s.gd()->m_fPlayTime = c.playTime - vqtest::EngineHarness::kFrame; });
    ASSERT_NE(l, nullptr);
    const std::string body = s.endBody();
    const int total = s.gd()->getGameScore() + c.bonus;
    const int grade = total >= 3000 ? 3 : total >= 2000 ? 2 : total >= 1000 ? 1 : 0;
    EXPECT_NE(body.find(OutcomeFixture::field("score", total)), std::string::npos) << body;
    EXPECT_NE(body.find(OutcomeFixture::field("grade", grade)), std::string::npos) << body;
    EXPECT_EQ(l->getScoreLabel()->getString(), std::to_string(total)) << "the count-up's end";

    UI_Result* r = s.toResult();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(s.h.showsText(r->getFrame(), std::to_string(total)));
    EXPECT_TRUE(s.h.showsText(r->getFrame(), c.shown));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r->getStar(i) != nullptr, i < grade) << i;
}

INSTANTIATE_TEST_SUITE_P(StageEnd, ResultAgainstRequest,
                         ::testing::Values(TimeCase{"HalfPastTheShortestLimit", 60.5f, 300, "1 min 0 s"},
                                           TimeCase{"HalfPastTheMiddleLimit", 120.5f, 200, "2 min 0 s"},
                                           TimeCase{"HalfPastTheLongestLimit", 300.5f, 100, "5 min 0 s"},
                                           TimeCase{"JustUnderAMinute", 59.9f, 300, "0 min 59 s"}),
                         [](const ::testing::TestParamInfo<TimeCase>& i) {
                             return std::string(i.param.name);
                         });

// The tower's run total goes with its end whichever font of the count-up is missing.
TEST(BattleOutcome, TheTowerSendsItsRunTotalWithoutTheCountUpsFonts) {
    for (const char* font : {"fonts/result_num.png", "fonts/time_bonus1.png"}) {
        SCOPED_TRACE(font);
        vqtest::Served<OutcomeFixture> s;
        s.withoutPictures({font});
        stagetest::StageScenario::putTowerFloors(2, stagetest::kEnemy, 50);
        s.gd()->m_nGameMode = 1;
        engine::Director::getInstance()->replaceScene(GameMainLayer::scene());
        s.h.step();
        ASSERT_NE(stagetest::StageScenario::layer(), nullptr);
        ASSERT_TRUE(s.runUntil([&] { return !s.gd()->m_strBattleEndTag.empty(); }, 120.f));
        ASSERT_TRUE(s.pump([&] { return s.server->count("ext1gameend") == 1; }));
        const std::string body = s.server->requestsOf("ext1gameend")[0].body;
        const int total = s.gd()->getGameScore() + 50;
        EXPECT_EQ(s.gd()->getInfTotalScore(), total);
        EXPECT_NE(body.find(OutcomeFixture::field("score", total)), std::string::npos) << body;
        ASSERT_NE(EndFixture::child<UI_GameSuccess>(), nullptr) << "the tower ends through its victory popup";
    }
}
