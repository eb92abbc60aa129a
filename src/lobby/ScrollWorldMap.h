#pragma once
// The adventure world map behind the lobby's content tabs: a vertical strip of map pieces (one
// TB_WORLDMAP row each, ten stages to a piece), three of them alive at a time, scrolled by drag,
// flick or the page buttons. Pieces past the player's progress lie under clouds, the party leader
// stands on the next stage, friends' photos mark the stages they stand on, and a stage tap opens
// the stage item shop. Made by the lobby once and kept for the lobby's life; it takes input only
// while the lobby announces tab 2 and the game state's world-map block is clear.

#include <cstdint>

#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Types.h"
#include "social/ProfilePhotoLoader.h"

namespace engine {
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine
struct TB_WORLDMAP;

class ScrollWorldMap : public engine::Layer {
public:
    static constexpr int kTutorialPointerTag = 100004;
    static constexpr int kModePanelTag = 100005;
    static constexpr int kModeNormalTag = 100006;
    static constexpr int kModeHardTag = 100007;
    static constexpr int kModeHellTag = 100008;
    static constexpr int kModeButtonTag = 1;
    static constexpr int kPhotoZ = 11;
    static constexpr int kCloudZ = 10;

    // Seconds of the clock that seeds the clouds' generator at every build; the wall clock by
    // default, null puts it back.
    using ClockFunc = int64_t (*)();
    static void setClock(ClockFunc clock);

    static ScrollWorldMap* create();
    bool init() override;
    ~ScrollWorldMap() override;
    const char* getTypeName() const override { return "ScrollWorldMap"; }

    // First build at piece `page` (clamped to the table); enables touches and the per-frame scroll.
    void setContent(int page);
    // Full rebuild; page <= 0 keeps the current piece.
    void reloadContent(int page);
    void setLobbyLayerTabState(int tab);
    // The centre piece's size; zero without one.
    engine::Size getWorldMapContentSize() const;

    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;

    // Selectors.
    void callbackStageBtn(engine::Ref* sender);
    void callbackWorldMapBtnMode(engine::Ref* sender);
    void callbackChangeMode(engine::Ref* sender);
    void callbackWorldMapBtnUp(engine::Ref* sender);
    void callbackWorldMapBtnDown(engine::Ref* sender);
    void callbackWorldMapMoveCount();
    void callbackEraseWorldMapSprite(engine::Node* piece);
    void updateBtnUpDown(float dt);
    void setBtnHide();
    void updateScroll(float dt);

    // The leader of the current party playing "idle_es"; null when a record or row is missing.
    engine::Node* CreateReaderSprite();
    // Asks for the photo of a friend standing on a stage: placed on the piece next to the stage
    // button at `point`, in photo slot 0..2, if that piece is still shown when it arrives.
    void getProfileImageAtUrl(engine::Sprite* piece, engine::MenuItem* item, const char* url,
                              const engine::Point& point, int slot);
    void initHttpRequest();

    // ---- Members of the fixed-layout map that nothing calls (ScrollWorldMapRoad.cpp) ----
    static constexpr float kRoadDotStep = 25.f;
    // Nothing: the fixed-layout map's clouds are AddWorldMap's.
    void makeWorldMapCloud();
    // "road.png" dots every 25 points on `piece` from the road start to `point` (the first dot 25
    // points out); none when fewer than two fit.
    void makeWorldMapRoad(engine::Node* piece, const engine::Point& point);
    void setRoadStart(const engine::Point& start) { m_ptRoadStart = start; }
    // Eases each piece by -swipe.y / (touch time x 5) over 0.5 s; nothing for a touch time <= 0.
    void moveAccelerationScroll();
    // The last drag's swipe and its touch time, as moveAccelerationScroll reads them.
    void setSwipe(const engine::Point& swipe, float touchTime) {
        m_ptSwipe = swipe;
        m_fTouchTime = touchTime;
    }

    // ---- State, for the lobby and tests ----
    int getTabState() const { return m_nTabState; }
    int getCurrentPage() const { return m_nCurrentPage; }
    int getMarkerStage() const { return m_nMarkerStage; }
    int getGeneration() const { return m_nGeneration; }
    bool isPaging() const { return m_bPaging; }
    bool isBtnShown() const { return m_bBtnShown; }
    // Pieces current - 1, current and current + 1 (null where there is none).
    engine::Sprite* getLowerPiece() const { return m_pPiece[0]; }
    engine::Sprite* getCentrePiece() const { return m_pPiece[1]; }
    engine::Sprite* getUpperPiece() const { return m_pPiece[2]; }
    engine::Menu* getScrollMenu() const { return m_pScrollMenu; }
    engine::MenuItem* getModeButton() const { return m_pModeItem; }
    const ProfilePhotoLoader& photoLoader() const { return m_photos; }

    // Pure rules of the map, shared with tests.
    // The stage the leader stands on for best stage `best`, shown difficulty `shown` and progress
    // difficulty `progress`; 0 for none.
    static int markerStage(int best, int shown, int progress);
    // Whether piece `page` lies under clouds.
    static bool isCovered(int best, int shown, int page);
    // Whether the stage at `index` (0-based within the difficulty) is locked.
    static bool isLocked(int best, int shown, int index);
    // The highest stage-button tag a tap may open.
    static int openLimit(int best);
    // The highest difficulty the player has reached.
    static int reachedDifficulty(int best);

private:
    ScrollWorldMap() = default;
    bool inputOpen() const;
    void build();
    void makeWorldMapSprite();
    void makeworldMapBtn();
    // A decorated piece of `page` at height y, with its stable id in `id` (0 for none).
    engine::Sprite* makePiece(int page, float y, int& id);
    void movePiecesHome();
    void makeWorldMapObject(engine::Sprite* piece, const TB_WORLDMAP* row, int page);
    void addClouds(engine::Sprite* piece);
    void setWorldMapZOrder();
    bool checkWorldMapImagePos(float delta);
    void moveWorldMapImage(float delta);
    void moveWorldMapImageArray();
    void setBtnShow();
    void removeTutorialPointers();
    bool hasRow(int page) const;
    void placePhoto(int pieceId, const engine::Point& point, int slot, engine::Sprite* photo);

    int m_nTabState = 1;
    int m_nGeneration = 0;
    int m_nCurrentPage = 1;
    engine::Sprite* m_pPiece[3] = {nullptr, nullptr, nullptr};  // children
    int m_nPieceId[3] = {0, 0, 0};                              // stable ids of the pieces
    int m_nNextPieceId = 0;
    int m_nPieceBeingMade = 0;
    engine::Point m_ptSwipe;
    engine::Point m_ptRoadStart;
    bool m_bTouching = false;
    bool m_bDragged = false;
    float m_fTouchTime = 0.f;
    engine::Point m_ptLast;
    float m_fIdleTime = 0.f;
    bool m_bUpward = false;
    bool m_bPaging = false;
    int m_nPendingMoves = 0;
    float m_fBtnCountdown = 0.f;
    bool m_bBtnShown = false;
    engine::Menu* m_pScrollMenu = nullptr;  // a child
    int m_nMarkerStage = 0;
    engine::MenuItem* m_pModeItem = nullptr;  // a child's child
    bool m_bScheduled = false;
    engine::Random m_random;
    ProfilePhotoLoader m_photos;
};
