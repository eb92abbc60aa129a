// The fixed-layout world map and its area detail panel over a logged-in lobby (best stage 12), and
// the world map's road and flick members: slots, stars and roads per area, the flag and the arrow,
// locked rows, the panel's buttons, and the spinner that waits on its own ranking request.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "core/TableMgr.h"
#include "engine/SkeletonAnimation.h"
#include "lobby/AddWorldMap.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/ScrollWorldMap.h"
#include "lobby/UIDetailStage.h"
#include "support/ResendPopup.h"
#include "ui/widgets/CustomPopup.h"

using namespace screenkit;
using engine::Point;
using lobbykit::Reply;

namespace {

// Gives each stage its own spot, so comparing a node's position with mapPoint(n) also tells which
// stage it stands on: stage 13 is at (230, 365). The results are whole numbers, so the int casts
// in putStage lose nothing.
Point mapPoint(int stage) { return Point(100.f + 10.f * stage, 300.f + 5.f * stage); }

void putStage(int stage, int slot) {
    TB_STAGE* row = uikit::putRow(TableMgr::getInstance()->m_mapStage, stage);
    uikit::setText(row->szName, ("Stage " + std::to_string(stage)).c_str());
    row->nMapX = static_cast<int>(mapPoint(stage).x);
    row->nMapY = static_cast<int>(mapPoint(stage).y);
    row->nMapSlot = slot;
}

// The score object is handed to GameDataMgr and not deleted here. The grade is what the star
// checks build on; the score just follows from it, 1000 points per grade.
void putScore(int stage, int grade) {
    auto* score = new stStageScore();
    score->nStage = stage;
    score->nGrade = grade;
    score->nScore = 1000 * grade;
    GameDataMgr::getInstance()->setStageScoreData(score);
}

class FixedWorldMap : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        // The flags are read when a request is handled, so a test can change them between
        // requests. The held case comes before the drop: with both flags set, the request for
        // stage 99 is answered after 300 ms while the others are dropped.
        server.on("getrank", [this](const vqtest::GameServer::Request& r) {
            // The first request of a test may be held back to arrive after a later one.
            if (holdFirst && r.body.find("\"stageidx\": 99") != std::string::npos)
                return Reply::json(R"({"returncode":1,"rankdata":[]})").after(std::chrono::milliseconds(300));
            if (dropRank) return Reply::drop();
            return Reply::json(rankCode == 1
                                   ? R"({"returncode":1,"myrank":{"rank":4,"score":900,"friendname":"Me"},)"
                                     R"("rankdata":[{"rank":1,"score":3000,"friendname":"Ann"}]})"
                                   : R"({"returncode":-1})");
        });
    }
    void beforeLobby() override {
        // Stages other than the first of an area get slot 0. A first stage takes its tens modulo
        // 4: stage 11 gets 1, stage 21 gets 2, stage 41 is back at 0 and stage 111 gets 3.
        for (int stage = 1; stage <= 120; ++stage) putStage(stage, stage % 10 == 1 ? (stage / 10) % 4 : 0);
        // Has to follow the loop, which gives stage 31 the slot 3 and would overwrite this value.
        putStage(31, 7);  // a slot value past the pictures
        // Area 1 is cleared with full grades, while area 2 has two stages at grade 1. That makes
        // 12 the best stage and 13 the next open one, which the flag, arrow and lock checks rely
        // on.
        for (int stage = 1; stage <= 10; ++stage) putScore(stage, 3);
        for (int stage = 11; stage <= 12; ++stage) putScore(stage, 1);
    }
    // The base runs first because the layer is added to the lobby it sets up.
    void SetUp() override {
        LobbyKit::SetUp();
        layer = engine::Layer::create();
        lobby()->addChild(layer);
        map = new AddWorldMap(layer);
    }
    // The map is released before the base tears the lobby down, as its layer is a child of that
    // lobby.
    void TearDown() override {
        map->release();
        LobbyKit::TearDown();
    }
    UIDetailStage* panel() const { return map->getDetailStage(); }
    // Opens the panel the way a slot tap does. The tab change must come first, since the callback
    // opens nothing from another tab, and the item's tag tells the callback which area was tapped
    // by its first stage.
    void openArea(int first) {
        lobby()->changeContentLayerWithMenuIndex(2, -1);
        h.step();
        engine::MenuItem* item = engine::MenuItem::create();
        item->setTag(first);
        map->CallbackMapDetailPOPUP(item);
    }

    engine::Layer* layer = nullptr;
    AddWorldMap* map = nullptr;
    // Any value but 1 makes the handler answer with code -1 and no ranking, whatever the value is.
    std::atomic<int> rankCode{1};
    std::atomic<bool> dropRank{false};
    // Holds back requests by their stage, 99, and not by their order of arrival, so a test has to
    // send that stage itself.
    std::atomic<bool> holdFirst{false};
};

}  // namespace

TEST_F(FixedWorldMap, AreaSlotsStarsAndRoadsByProgress) {
    map->createWorldMap(119);
    ASSERT_NE(map->getMap(), nullptr);
    EXPECT_FLOAT_EQ(map->getMap()->getScale(), 1.5f);
    // One row per area, named by its first stage. The image may be null where no slot is expected,
    // because the loop moves on before using it.
    const struct {
        int first;
        bool slot;
        const char* image;
        int lit;
        bool road;         // a road picture at all
        bool roadVisible;  // the area is open
    } cases[] = {
        {1, true, "small_point.png", 3, true, true},   {11, true, "big_point.png", 0, true, true},
        {21, true, "small_point.png", 0, true, false}, {31, false, nullptr, 0, false, false},
        {111, true, "big_point.png", 0, false, false},  // area 12: past the road pictures
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        engine::Node* slot = map->getSlot(c.first);
        EXPECT_EQ(slot != nullptr, c.slot);
        // Roads are tagged with the negative area number: stage 11 gives 11 / 10 + 1 = 2, so its
        // road has tag -2.
        engine::Node* road = map->getMap()->getChildByTag(-(c.first / 10 + 1));
        EXPECT_EQ(road != nullptr, c.road);
        if (road) {
            EXPECT_EQ(road->isVisible(), c.roadVisible);
        }
        // The checks below dereference the slot, so the area without one stops here.
        if (!slot) continue;
        EXPECT_EQ(slot->getPosition(), mapPoint(c.first));
        EXPECT_NE(spriteOf(slot, c.image), nullptr);
        EXPECT_TRUE(hasText(slot, std::to_string(c.first / 10 + 1)));
        // Lit stars use three different pictures, so the count is summed over them. Dark stars
        // share one picture and must fill up to three: area 1 has 3 lit and 0 dark, area 2 has 0
        // lit and 3 dark.
        size_t lit = 0;
        for (const char* s : {"result_star02.png", "result_star03.png", "result_star04.png"})
            lit += spritesOf(slot, s).size();
        EXPECT_EQ(lit, static_cast<size_t>(c.lit));
        EXPECT_EQ(spritesOf(slot, "result_star00.png").size(), static_cast<size_t>(3 - c.lit));
    }
    // The flag and the arrow on the last open stage (best 12: stage 13).
    ASSERT_NE(map->getFlag(), nullptr);
    EXPECT_EQ(map->getFlag()->getPosition(), mapPoint(13));
    ASSERT_NE(map->getArrow(), nullptr);
    EXPECT_EQ(map->getArrow()->getPosition(), mapPoint(13));
    EXPECT_FLOAT_EQ(map->getArrow()->getSkeletonScale(), 0.5f);
    EXPECT_FLOAT_EQ(map->getArrow()->getMix("idleAnimation", "impact_animation"), 0.3f);
    EXPECT_FLOAT_EQ(map->getArrow()->getMix("impact_animation", "idleAnimation"), 0.3f);
    EXPECT_EQ(map->getArrow()->getCurrentAnimationName(), "idleAnimation");
    // The clouds are summed over the four pictures, so the split between them does not matter,
    // just that there are at least 17.
    EXPECT_GE(
        spritesOf(map->getMap(), "cloud01.png").size() + spritesOf(map->getMap(), "cloud02.png").size() +
            spritesOf(map->getMap(), "cloud03.png").size() + spritesOf(map->getMap(), "cloud04.png").size(),
        17u);
}

TEST_F(FixedWorldMap, TheTitleAndArrowFollowTheSelectedStage) {
    map->createWorldMap(29);
    ASSERT_NE(map->getTitlePlate(), nullptr);
    // The plate exists from the start but stays hidden until a stage is selected.
    EXPECT_FALSE(map->getTitlePlate()->isVisible());
    map->updateWorldMapUI(11, true);
    EXPECT_TRUE(map->getTitlePlate()->isVisible());
    EXPECT_TRUE(hasText(map->getTitlePlate(), "Stage 11"));
    EXPECT_EQ(map->getArrow()->getPosition(), mapPoint(11));
    EXPECT_EQ(map->getArrow()->getCurrentAnimationName(), "impact_animation");
    EXPECT_EQ(gd()->m_nSelectStage, 11);
    EXPECT_FALSE(panel()->isOpen());  // the flag: no panel
}

// Makes the same call as openArea(11) from tab 5 instead of tab 2, so the tab alone is what keeps
// the panel closed.
TEST_F(FixedWorldMap, ASlotTapOutsideTheAdventureTabOpensNothing) {
    map->createWorldMap(29);
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(11);
    map->CallbackMapDetailPOPUP(item);
    EXPECT_FALSE(panel()->isOpen());
    EXPECT_EQ(lobby()->getCurrTab(), 5);
}

TEST_F(FixedWorldMap, ThePanelLocksRowsPastTheNextStageAndItsButtonsLeadOn) {
    map->createWorldMap(29);
    openArea(11);
    ASSERT_TRUE(panel()->isOpen());
    EXPECT_EQ(panel()->getParent(), lobby());
    EXPECT_EQ(panel()->getZOrder(), LobbyLayer::kTopZ);
    EXPECT_EQ(lobby()->getCurrTab(), 8);
    const auto& rows = panel()->getRows();
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int stage = 11 + i;
        EXPECT_TRUE(hasText(rows[i], std::to_string(i + 1) + ". Stage " + std::to_string(stage)));
        // With 12 as the best stage, 13 is still playable and the locks start at stage 14, which
        // is rows[3].
        EXPECT_EQ(spriteOf(rows[i], "wmap_list_lock.png") != nullptr, stage > 13);
    }
    // Stage 11 was scored with grade 1: one star of the first picture and two of the other.
    EXPECT_EQ(spritesOf(rows[0], "wmap_star02.png").size(), 1u);
    EXPECT_EQ(spritesOf(rows[0], "wmap_star01.png").size(), 2u);

    // Cancel is refused in tutorial steps 1 and 4.
    for (int step : {1, 4}) {
        gd()->m_nTutorialStep = step;
        panel()->CallbackCancel(nullptr);
        EXPECT_TRUE(panel()->isOpen()) << step;
    }
    gd()->m_nTutorialStep = 0;
    panel()->CallbackCancel(nullptr);
    EXPECT_FALSE(panel()->isOpen());
    EXPECT_EQ(lobby()->getCurrTab(), 2);

    openArea(11);
    ASSERT_TRUE(settle());
    panel()->CallbackOK(nullptr);
    EXPECT_FALSE(panel()->isOpen());
    // The panel itself was tab 8, yet the previous tab is 2, so going back from here leads to the
    // map and not to the closed panel.
    EXPECT_EQ(lobby()->getCurrTab(), 6);
    EXPECT_EQ(lobby()->getPrevTab(), 2);
}

TEST_F(FixedWorldMap, TheSpinnerWaitsForItsOwnRankingReply) {
    map->createWorldMap(29);
    // Code 1: the spinner goes and the ranking is drawn.
    openArea(1);
    ASSERT_NE(panel()->getSpinner(), nullptr);
    ASSERT_TRUE(replyOf("getrank"));
    h.frames(2);
    EXPECT_EQ(panel()->getSpinner(), nullptr);
    ASSERT_NE(panel()->getRankLayer(), nullptr);
    EXPECT_TRUE(hasText(panel()->getRankLayer(), "Ann"));
    EXPECT_TRUE(hasText(panel()->getRankLayer(), "Me"));

    // Another code: the spinner goes, nothing is drawn.
    rankCode = -1;
    panel()->CallbackCancel(nullptr);
    openArea(1);
    ASSERT_TRUE(replyOf("getrank"));
    h.frames(2);
    EXPECT_EQ(panel()->getSpinner(), nullptr);
    EXPECT_EQ(panel()->getRankLayer(), nullptr);

    // An older request's reply arriving first leaves the spinner.
    rankCode = 1;
    holdFirst = true;
    panel()->CallbackCancel(nullptr);
    // Sent before the panel's own request but held for 300 ms, so the panel's reply overtakes it.
    // The opposite order, with the older reply coming while the panel still waits, is the next
    // test.
    HttpMgr::getInstance()->CSStageRank(99);
    openArea(1);
    ASSERT_NE(panel()->getSpinner(), nullptr);
    ASSERT_TRUE(replyOf("getrank"));
    h.frames(2);
    EXPECT_EQ(panel()->getSpinner(), nullptr);  // its own reply came first
    ASSERT_TRUE(settle());                      // then the older one
    h.frames(2);
    // The late reply carries an empty ranking and must not take away the one already drawn.
    EXPECT_NE(panel()->getRankLayer(), nullptr);
}

TEST_F(FixedWorldMap, AnOlderRankingReplyDoesNotEndTheWait) {
    map->createWorldMap(29);
    holdFirst = true;
    dropRank = true;
    HttpMgr::getInstance()->CSStageRank(99);
    openArea(1);  // its own request is dropped; the older one is answered
    // The dropped request moves to the ones waiting for a resend. Once nothing is outstanding
    // after that, the held reply for stage 99 has come in, and the spinner check below means
    // something.
    ASSERT_TRUE(stepUntil([] { return HttpMgr::getInstance()->getResendWaitingCount() > 0; }));
    ASSERT_TRUE(
        stepUntil([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; }));  // the older one
    h.frames(2);
    EXPECT_NE(panel()->getSpinner(), nullptr);
    // The player gives up the lost request: the wait ends without a ranking.
    ASSERT_TRUE(vqtest::answerResendPopup(h, false));
    h.frames(2);
    EXPECT_EQ(panel()->getSpinner(), nullptr);
    EXPECT_EQ(panel()->getRankLayer(), nullptr);
}

// ---- The world map's members nothing calls ----

TEST_F(FixedWorldMap, RoadDotsEveryTwentyFivePointsAndTheFlickGuard) {
    for (int page = 1; page <= 3; ++page) {
        TB_WORLDMAP* row = uikit::putRow(TableMgr::getInstance()->m_mapWorldMap, page);
        uikit::setText(row->szImage1, "Images/lobby_ui/bg.png");
        uikit::setText(row->szImage2, "Images/lobby_ui/bg.png");
    }
    ScrollWorldMap* world = lobby()->getWorldMap();
    ASSERT_NE(world, nullptr);
    engine::Node* piece = engine::Node::create();
    world->setRoadStart(Point(10, 10));
    // The road is 100 points long with a dot every 25. The start gets no dot and the end does: y =
    // 35, 60, 85 and 110.
    world->makeWorldMapRoad(piece, Point(10, 110));
    auto dots = spritesOf(piece, "road.png");
    ASSERT_EQ(dots.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dots[i]->getPosition(), Point(10, 35.f + 25.f * i));
    engine::Node* shortPiece = engine::Node::create();
    // From (10, 10) this is 49 points, one short of the 50 that two dots need.
    world->makeWorldMapRoad(shortPiece, Point(10, 59));  // one dot fits: none
    EXPECT_TRUE(spritesOf(shortPiece, "road.png").empty());

    world->reloadContent(1);
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    h.frames(2);
    engine::Sprite* centre = world->getCentrePiece();
    ASSERT_NE(centre, nullptr);
    const Point before = centre->getPosition();
    const unsigned running = centre->getNumberOfRunningActions();
    // A swipe time of zero or less must start no action. The 0.6 seconds that follow would show
    // any movement that the action count missed.
    for (float time : {0.f, -1.f}) {
        world->setSwipe(Point(0, 300), time);
        world->moveAccelerationScroll();
        EXPECT_EQ(centre->getNumberOfRunningActions(), running) << time;
        h.advance(0.6f);
        EXPECT_EQ(centre->getPosition(), before) << time;
    }
    // The same swipe with a positive time adds exactly one action, which shows that the time made
    // the difference above.
    world->setSwipe(Point(0, 300), 0.5f);
    world->moveAccelerationScroll();
    EXPECT_EQ(centre->getNumberOfRunningActions(), running + 1);
    world->makeWorldMapCloud();
}
