// The world map: its lock and marker rules around the ends of the difficulties, and the road a
// player takes from the main tab over the map to a stage's item shop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SpineSprite.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "lobby/MapKit.h"
#include "lobby/ScrollWorldMap.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

namespace {

// Checks the map's rules first as plain static functions, then through a running lobby. Stages
// count 1 to 120 on normal, 1001 to 1120 on hard and 2001 to 2120 on hell, ten to a page and
// twelve pages to a difficulty. The fixture pins the map's clock so that cloud layouts repeat, and
// the tests enter tab 2, tap or call stage buttons and look for tab 6 with the stage in
// m_nSelectStage. A second fixture adds a picture server for the friends' photos, and its friends
// must be added before the map is reloaded.
struct RuleCase {
    int best;
    int shown;
    // The difficulty reached so far. In the rows where it differs from the shown one, the leader
    // stands nowhere and the marker is 0.
    int progress;
    int marker;  // the stage the leader stands on, 0 for none
    // Counts from 1, while index counts from 0. The two are separate probes: one row asks about
    // page 3 and index 11, though index 11 lies on page 2.
    int page;
    bool covered;
    int index;
    bool locked;
};

// Best stage 120 (after a game end) and 1000 (after login) both open hard; 1120 and 2000 hell.
const RuleCase kRules[] = {
    {0, 0, 0, 1, 1, false, 0, false},          {0, 0, 0, 1, 2, true, 1, true},
    {10, 0, 0, 11, 2, false, 10, false},       {10, 0, 0, 11, 3, true, 11, true},
    {120, 0, 1, 0, 12, false, 119, false},     {120, 1, 1, 1001, 1, false, 0, false},
    {120, 1, 1, 1001, 2, true, 1, true},       {1000, 1, 1, 1001, 1, false, 0, false},
    {1000, 0, 1, 0, 12, false, 119, false},    {50, 1, 0, 0, 1, true, 0, true},
    {1119, 1, 1, 1120, 12, false, 119, false}, {1120, 2, 2, 2001, 1, false, 0, false},
    {1120, 2, 2, 2001, 2, true, 1, true},      {2000, 2, 2, 2001, 1, false, 0, false},
    {2001, 2, 2, 2002, 1, false, 1, false},    {2001, 2, 2, 2002, 1, false, 2, true},
    {2120, 2, 2, 2120, 12, false, 119, false}, {1005, 2, 1, 0, 1, true, 0, true},
};

}  // namespace

TEST(WorldMapRules, LocksCloudsAndTheLeaderAroundTheEndsOfEachDifficulty) {
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << " shown " << c.shown << " page " << c.page
                                        << " index " << c.index);
        // Best 10 puts the leader on 11, and best 1119 on 1120. Best 1120 leads on to 2001, the
        // next difficulty, but 2120 stays at 2120 because nothing follows it.
        EXPECT_EQ(ScrollWorldMap::markerStage(c.best, c.shown, c.progress), c.marker);
        // A page is open once its first stage can be played: best 10 opens page 2 with stage 11,
        // and page 3 stays under clouds.
        EXPECT_EQ(ScrollWorldMap::isCovered(c.best, c.shown, c.page), c.covered);
        // The stage right after the best one is open and the one behind it locked: with best 2001,
        // index 1 (stage 2002) is open and index 2 is not.
        EXPECT_EQ(ScrollWorldMap::isLocked(c.best, c.shown, c.index), c.locked);
    }
    // The last stage of a difficulty is lifted to the number just before the next one, so 120 and
    // 1000 both make 1001 the next stage. Other values pass unchanged.
    EXPECT_EQ(ScrollWorldMap::openLimit(120), 1000);
    EXPECT_EQ(ScrollWorldMap::openLimit(1120), 2000);
    EXPECT_EQ(ScrollWorldMap::openLimit(12), 12);
    // Pairs of best stage and difficulty: the step comes at 120 and 1120 already, not first at
    // 1000 and 2000.
    const int reached[][2] = {{119, 0}, {120, 1}, {1000, 1}, {1119, 1}, {1120, 2}, {2000, 2}};
    for (const auto& r : reached) EXPECT_EQ(ScrollWorldMap::reachedDifficulty(r[0]), r[1]) << r[0];
}

namespace {

// Constant clocks for the cloud layout, which depends on the time. The values matter only in being
// different.
int64_t fixedClock() { return 4242; }
int64_t otherClock() { return 777; }

class WorldMap : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        uikit::installManifest(h, mapkit::manifestLines());
        // The text shown when a difficulty is chosen too early.
        uikit::putString(5087, "Not yet");
        mapkit::putPieces(12);
        ScrollWorldMap::setClock(fixedClock);
    }
    void TearDown() override {
        // The clock is static and would outlast this fixture, so later tests would run on the
        // fixed time if it were not reset.
        ScrollWorldMap::setClock(nullptr);
        LobbyKit::TearDown();
    }
    ScrollWorldMap* map() { return lobby()->getWorldMap(); }
    // The stage button of `stage` on the shown pieces.
    engine::MenuItem* stageButton(int stage) {
        // The tag is the stage number less one, so stage 13 has tag 12 and stage 1001 has tag
        // 1000. The parent's type is checked too, because other menu items may share a tag. A
        // stage that is not on the loaded pieces gives null.
        for (engine::Node* n : h.byType("MenuItemImage"))
            if (n->getTag() == stage - 1 && n->getParent() &&
                n->getParent()->getTypeName() == std::string("SingleTouchMenu"))
                return dynamic_cast<engine::MenuItem*>(n);
        return nullptr;
    }
    // Every missing link ends in an empty string. A search in it finds nothing, so the test fails
    // on its expectation instead of crashing on a null pointer.
    std::string imageOf(engine::MenuItem* item) {
        auto* image = dynamic_cast<engine::MenuItemSprite*>(item);
        auto* sprite = image ? dynamic_cast<engine::Sprite*>(image->getNormalImage()) : nullptr;
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    }
    void tapAdventure() {
        auto* button = dynamic_cast<SpineSprite*>(lobby()->getBottomMenuLayer()->getChildByTag(2));
        // A failed ASSERT leaves this helper but not the calling test, which therefore checks the
        // tab itself.
        ASSERT_TRUE(button && button->getMenuItem());
        h.tapNode(button->getMenuItem());
        h.frames(2);
    }
    // Clouds of a piece: (picture, scale, x, y) of its children at the cloud z.
    std::vector<std::string> clouds(engine::Node* piece) {
        // One string per cloud, so that two builds can be compared with plain vector equality,
        // order included.
        std::vector<std::string> out;
        for (engine::Node* n : piece->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (!s || n->getZOrder() != ScrollWorldMap::kCloudZ || !s->getTexture()) continue;
            out.push_back(s->getTexture()->getPath() + " " + std::to_string(s->getScaleX()) + " " +
                          std::to_string(s->getPositionX()) + " " + std::to_string(s->getOpacity()));
        }
        return out;
    }
};

}  // namespace

TEST_F(WorldMap, FromTheMainTabOverTheMapToTheStageItemShop) {
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    EXPECT_EQ(map()->getTabState(), 1);
    // Loaded before the tap so that 13, the next stage, and 14, the first locked one, both have
    // buttons.
    map()->reloadContent(2);  // stages 11..20, best stage 12
    tapAdventure();
    ASSERT_EQ(lobby()->getCurrTab(), 2);
    EXPECT_EQ(map()->getTabState(), 2);
    EXPECT_EQ(map()->getMarkerStage(), 13);

    engine::MenuItem* locked = stageButton(14);
    ASSERT_NE(locked, nullptr);
    EXPECT_NE(imageOf(locked).find("resultpoint_02.png"), std::string::npos);
    h.tapNode(locked);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 2);

    engine::MenuItem* open = stageButton(13);
    ASSERT_NE(open, nullptr);
    EXPECT_NE(imageOf(open).find("resultpoint_01.png"), std::string::npos);
    h.tapNode(open);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 6);
    EXPECT_EQ(gd()->m_nSelectStage, 13);
    // Off the map the buttons take no taps.
    EXPECT_EQ(map()->getTabState(), 6);
    // Reset so that a write by the callback would show.
    gd()->m_nSelectStage = 0;
    // Called directly, past the touch handling: the callback itself has to refuse while another
    // tab is open.
    map()->callbackStageBtn(open);
    EXPECT_EQ(gd()->m_nSelectStage, 0);
}

TEST_F(WorldMap, HardAndHellWaitForTheirProgress) {
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    engine::MenuItem* mode = map()->getModeButton();
    ASSERT_NE(mode, nullptr);
    // Opens the choice of difficulties, in which the hard button is then looked up by its tag.
    h.tapNode(mode);
    h.frames(2);
    engine::Node* hard = nullptr;
    for (engine::Node* n : h.byType("MenuItemImage"))
        if (n->getTag() == ScrollWorldMap::kModeHardTag) hard = n;
    ASSERT_NE(hard, nullptr);
    h.tapNode(hard);
    h.frames(2);
    // The refusal shows its message and leaves the difficulty at normal.
    EXPECT_NE(h.firstByText("Not yet"), nullptr);
    EXPECT_EQ(gd()->m_nDifficulty, 0);
    ASSERT_NE(lobby()->getChildByTag(LobbyLayer::kMessageBoxTag), nullptr);
    // Taken away so that the message does not stay over the map for the taps that follow.
    lobby()->removeChildByTag(LobbyLayer::kMessageBoxTag, true);

    // After the last normal stage the hard map opens on its first stage only.
    gd()->m_nBestStage = 120;
    gd()->m_nOpenDifficulty = 1;
    map()->callbackChangeMode(hard);
    EXPECT_EQ(gd()->m_nDifficulty, 1);
    map()->reloadContent(1);
    EXPECT_EQ(map()->getMarkerStage(), 1001);
    ASSERT_NE(stageButton(1001), nullptr);
    ASSERT_NE(stageButton(1002), nullptr);
    // An open stage has picture 09 on hard, where normal has 01; the locked picture 02 is the same
    // on both.
    EXPECT_NE(imageOf(stageButton(1001)).find("resultpoint_09.png"), std::string::npos);
    EXPECT_NE(imageOf(stageButton(1002)).find("resultpoint_02.png"), std::string::npos);
    h.tapNode(stageButton(1001));
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 6);
    EXPECT_EQ(gd()->m_nSelectStage, 1001);
}

TEST_F(WorldMap, CloudsComeOutTheSameForTheSameClock) {
    map()->reloadContent(1);
    // Best stage 12: piece 2 open, piece 3 on under clouds.
    ASSERT_NE(map()->getUpperPiece(), nullptr);
    EXPECT_TRUE(clouds(map()->getCentrePiece()).empty());
    map()->reloadContent(3);
    // Kept as the reference: a rebuild under the same clock must equal it, and one under the other
    // clock must not.
    const std::vector<std::string> first = clouds(map()->getCentrePiece());
    EXPECT_EQ(first.size(), 15u);
    map()->reloadContent(3);
    EXPECT_EQ(clouds(map()->getCentrePiece()), first);
    ScrollWorldMap::setClock(otherClock);
    map()->reloadContent(3);
    EXPECT_NE(clouds(map()->getCentrePiece()), first);
}

TEST_F(WorldMap, TheTutorialPointsAtOneStageAndOnlyThatOneReacts) {
    // Set before the reload, so that the piece is built with the tutorial running.
    gd()->m_nTutorialStep = 4;
    map()->reloadContent(1);
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    engine::Node* pointer = map()->getCentrePiece()->getChildByTag(ScrollWorldMap::kTutorialPointerTag);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getPosition(), engine::Point(406, 307));
    // Stage 1 is open with best stage 12, so it is the tutorial that holds it back. The pointer
    // has to survive the refused tap.
    map()->callbackStageBtn(stageButton(1));
    EXPECT_EQ(lobby()->getCurrTab(), 2);
    EXPECT_NE(map()->getCentrePiece()->getChildByTag(ScrollWorldMap::kTutorialPointerTag), nullptr);
    // The stage that the tutorial waits for: it opens the shop and takes the pointer away.
    map()->callbackStageBtn(stageButton(2));
    EXPECT_EQ(lobby()->getCurrTab(), 6);
    EXPECT_EQ(map()->getCentrePiece()->getChildByTag(ScrollWorldMap::kTutorialPointerTag), nullptr);
}

TEST_F(WorldMap, DraggingStopsAtBothEndsAndPagingMovesOnePiece) {
    map()->reloadContent(1);
    lobby()->changeContentLayerWithMenuIndex(2, -1);
    // The first piece cannot rise above y = 0.
    h.drag(engine::Point(360, 400), engine::Point(360, 700), 8, true);
    // Lets any movement left over from the drag come to rest before the position is read.
    h.advance(1.0f);
    EXPECT_EQ(map()->getCentrePiece()->getPositionY(), 0.f);
    EXPECT_EQ(map()->getCurrentPage(), 1);

    map()->callbackWorldMapBtnUp(nullptr);
    EXPECT_TRUE(map()->isPaging());
    // Were this call counted too, the map would end on page 3 and not on 2.
    map()->callbackWorldMapBtnUp(nullptr);  // ignored while the pieces move
    h.advance(0.5f);
    EXPECT_FALSE(map()->isPaging());
    EXPECT_EQ(map()->getCurrentPage(), 2);
    EXPECT_EQ(map()->getCentrePiece()->getPositionY(), 0.f);
    // The piece just left lies exactly one piece height below the centre.
    EXPECT_EQ(map()->getLowerPiece()->getPositionY(), -mapkit::kPieceHeight);

    // Toward the end: the last piece stops at y = 12 above the last-but-one as the centre.
    map()->reloadContent(11);
    // Twenty drags of 500 each, far more than the way to the end, so the stop is what decides the
    // final position.
    for (int i = 0; i < 20; ++i) h.drag(engine::Point(360, 900), engine::Point(360, 400), 8, true);
    h.advance(1.0f);
    EXPECT_EQ(map()->getCurrentPage(), 11);
    ASSERT_NE(map()->getUpperPiece(), nullptr);
    EXPECT_EQ(map()->getUpperPiece()->getPositionY(), 12.f);
    map()->callbackWorldMapBtnUp(nullptr);
    h.advance(0.5f);
    EXPECT_EQ(map()->getCurrentPage(), 12);
    EXPECT_EQ(map()->getCentrePiece()->getPositionY(), 0.f);
    // Twelve pieces were put in place, so nothing follows page 12.
    EXPECT_EQ(map()->getUpperPiece(), nullptr);
}

namespace {

class WorldMapPhotos : public WorldMap {
protected:
    void serverSetUp() override {
        // Runs first to keep the map's pieces, texts and pinned clock.
        WorldMap::serverSetUp();
        photos.get("/p(\\d).png", [](const httplib::Request&, httplib::Response& res) {
            // The delay keeps the first download open long enough for the tests to see the others
            // waiting, or to reload in the middle of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::vector<uint8_t> png = vqtest::makePng(8, 8);
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        ASSERT_TRUE(photos.start());
    }
    // The lobby collects the markers from the rankings as it opens; these come on top.
    void addFriends() {
        // Three friends on stage 3 and one on stage 10 (a button right of x = 560).
        for (auto [stage, n] : {std::pair{3, 1}, {3, 2}, {3, 3}, {10, 4}}) {
            stFriendMapEntry entry;
            entry.nStage = stage;
            const std::string url = photos.url("/p" + std::to_string(n) + ".png");
            // Bounded by the field's size and always terminated, so a long address is cut rather
            // than written past the end.
            std::snprintf(entry.szProfileURL, sizeof entry.szProfileURL, "%s", url.c_str());
            gd()->m_vecFriendMapEntry.push_back(entry);
        }
    }
    // Photo backings (and frames) on a piece.
    std::vector<engine::Node*> photosOn(engine::Node* piece) {
        // Keeps the order of the children. Backing and frame follow each other, so the even
        // indexes lead from one photo to the next.
        std::vector<engine::Node*> out;
        for (engine::Node* n : piece->getChildren())
            if (n->getZOrder() == ScrollWorldMap::kPhotoZ) out.push_back(n);
        return out;
    }
    bool photosSettled() {
        // Both counts have to be zero: between two downloads, one of them alone would not prove
        // that the queue is finished.
        return stepUntil([&] {
            return map()->photoLoader().getImageRequestCount() == 0 &&
                   map()->photoLoader().getWaitingCount() == 0;
        });
    }
    vqtest::LoopbackServer photos;
};

}  // namespace

TEST_F(WorldMapPhotos, FriendsShowBesideTheirStagesOneDownloadAtATime) {
    addFriends();
    map()->reloadContent(1);
    // Four friends: one download is running and three wait for it.
    EXPECT_EQ(map()->photoLoader().getImageRequestCount(), 1);
    EXPECT_EQ(map()->photoLoader().getWaitingCount(), 3u);
    ASSERT_TRUE(photosSettled());
    const std::vector<engine::Node*> shown = photosOn(map()->getCentrePiece());
    ASSERT_EQ(shown.size(), 8u);  // backing and frame for each of four photos
    // Slots count from 0, so stage 3 is slot 2 and stage 10 is slot 9.
    const engine::Point s3 = mapkit::slot(2), s10 = mapkit::slot(9);
    // Friends on one stage are fanned out by (10, -10): offsets (80, 30), (90, 20) and (100, 10).
    // The stage on the right has its photo on the left, at -110.
    EXPECT_EQ(shown[0]->getPosition(), s3 + engine::Point(80, 30));
    EXPECT_EQ(shown[2]->getPosition(), s3 + engine::Point(90, 20));
    EXPECT_EQ(shown[4]->getPosition(), s3 + engine::Point(100, 10));
    EXPECT_EQ(shown[6]->getPosition(), s10 + engine::Point(-110, 30));
    // The photos arrived in the order they were asked for.
    const auto asked = photos.requests();
    ASSERT_EQ(asked.size(), 4u);
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].path, "/p" + std::to_string(i + 1) + ".png");
}

TEST_F(WorldMapPhotos, PhotosOfAnEarlierBuildAreDropped) {
    addFriends();
    map()->reloadContent(1);
    map()->reloadContent(1);  // the first build's requests are still out or waiting
    ASSERT_TRUE(photosSettled());
    // Eight as after a single build; photos of the first build arriving late would raise the
    // count.
    EXPECT_EQ(photosOn(map()->getCentrePiece()).size(), 8u);
}
