// The world map: build and decoration of the pieces, the stage buttons, the difficulty choice,
// dragging with its end stops, the page buttons and the friends' photos.

#include "lobby/ScrollWorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyFx.h"
#include "lobby/LobbyLayer.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SingleTouchMenu.h"
#include "engine/Lifetime.h"

using namespace engine;

namespace {

// The map accepts touches and scrolls in tab 2 only; tapping an open stage switches the lobby to
// tab 6.
constexpr int kTabAdventure = 2;
constexpr int kTabStageShop = 6;
constexpr int kLastStageWithNext = 2119;
// Stages are numbered 1000 * difficulty + 1 to 120, so with ten slots per piece a difficulty fills
// 12 pages.
constexpr int kDifficultyStages = 120;
constexpr int kSlotsPerPiece = 10;
constexpr float kPageMoveTime = 0.2f;
constexpr float kBtnShowTime = 1.5f;
constexpr float kBtnFadeTime = 0.5f;
constexpr float kSwipeIdleRestart = 0.3f;
constexpr float kDragThreshold = 10.f;
constexpr int kDifficultyRefusedText = 5087;

int64_t wallClock() { return static_cast<int64_t>(std::time(nullptr)); }
engine::Resettable<ScrollWorldMap::ClockFunc> g_clock{wallClock};

const TB_WORLDMAP* rowOf(int page) { return findInIntMap(TableMgr::getInstance()->m_mapWorldMap, page); }

int rowCount() { return static_cast<int>(TableMgr::getInstance()->m_mapWorldMap.size()); }

// Slot i of a row: the ten (x, y) pairs run through both position arrays in column order.
Point slotOf(const TB_WORLDMAP* row, int i) {
    // Slots 0 to 4 come from fPosA and 5 to 9 from fPosB: slot 0 is (A[0], A[1]), slot 4 is (A[8],
    // A[9]), slot 5 is (B[0], B[1]).
    float flat[20];
    for (int k = 0; k < 10; ++k) {
        flat[k] = row->fPosA[k];
        flat[10 + k] = row->fPosB[k];
    }
    return Point(flat[2 * i], flat[2 * i + 1]);
}

// The stage after the best one: a difficulty's last stage leads to the next difficulty's first.
int nextStage(int best) {
    // 45 gives 46, 120 gives 1001 and 1120 gives 2001. The last difficulty has no successor, so
    // 2120 simply gives 2121.
    if (best == kDifficultyStages) return 1001;
    if (best == 1000 + kDifficultyStages) return 2001;
    return best + 1;
}

const char* const kOpenImage[3] = {"Images/lobby_ui/adv/worldmap/resultpoint_01.png",
                                   "Images/lobby_ui/adv/worldmap/resultpoint_09.png",
                                   "Images/lobby_ui/adv/worldmap/resultpoint.png"};
const char* const kLitStar[3] = {"Images/lobby_ui/adv/worldmap/resultpoint_03.png",
                                 "Images/lobby_ui/adv/worldmap/resultpoint_04.png",
                                 "Images/lobby_ui/adv/worldmap/resultpoint_05.png"};
const char* const kUnlitStar[3] = {"Images/lobby_ui/adv/worldmap/resultpoint_06.png",
                                   "Images/lobby_ui/adv/worldmap/resultpoint_07.png",
                                   "Images/lobby_ui/adv/worldmap/resultpoint_08.png"};
const char* const kLevelText[3] = {"Images/lobby_ui/adv/worldmap/wmap_txt_level01.png",
                                   "Images/lobby_ui/adv/worldmap/wmap_txt_level02.png",
                                   "Images/lobby_ui/adv/worldmap/wmap_txt_level03.png"};
// Each further friend's photo sits 20 or fewer points along from the one before, 10 right and 10
// down, so three photos fan out beside the button and stay partly visible.
const Point kPhotoOffsetLeft[3] = {Point(80, 30), Point(90, 20), Point(100, 10)};
const Point kPhotoOffsetRight[3] = {Point(-110, 30), Point(-100, 20), Point(-90, 10)};
// Finger positions in the centre piece's own coordinates, one for each index that tutorialIndex
// returns.
const Point kTutorialPointer[3] = {Point(232, 234), Point(406, 307), Point(597, 402)};

// The height of a piece's picture; 0 without a row or picture.
float pieceHeight(int page) {
    const TB_WORLDMAP* row = rowOf(page);
    if (!row) return 0.f;
    // The sprite is made only to be measured and is never added to a parent.
    Sprite* probe = Sprite::create(row->szImage1);
    return probe ? probe->getContentSize().height : 0.f;
}

// Steps 1, 4 and 6 each teach one stage button; the index equals that button's tag. Other steps
// give -1, which callers read as no lesson.
int tutorialIndex(int step) { return step == 1 ? 0 : step == 4 ? 1 : step == 6 ? 2 : -1; }

}  // namespace

// A null clock puts the wall clock back. The clock is read in build, so a change shows with the
// next build.
void ScrollWorldMap::setClock(ClockFunc clock) { *g_clock = clock ? clock : wallClock; }

// ---- Rules ----

int ScrollWorldMap::markerStage(int best, int shown, int progress) {
    // The leader stands only on the difficulty in progress. 0 matches no button, because stage
    // numbers start at 1.
    if (shown != progress) return 0;
    if (best > kLastStageWithNext) return best;
    int n = best + 1;
    // Crossing the end of a difficulty: best 120 makes n 121, which becomes 1001, and 1120 leads
    // to 2001. Best 2120 returned above, so the marker stays on the final stage and does not run
    // on to 3001.
    if (n % 1000 > kDifficultyStages) n = (n / 1000) * 1000 + 1001;
    return n;
}

// Tells whether a page lies beyond the one holding the next stage. With best 45 the next stage is
// 46, on page 45 / 10 + 1 = 5, so pages from 6 up are covered.
bool ScrollWorldMap::isCovered(int best, int shown, int page) {
    const int next = nextStage(best);
    if (next <= 1000) {
        if (shown == 1) return true;
        return page > (next - 1) / 10 + 1;
    }
    // From here on the first difficulty is finished and stays clear. The subtraction also settles
    // finished and unopened difficulties: next 2001 with shown 1 gives page limit 101, covering
    // nothing, while next 1001 with shown 2 gives -99, covering every page.
    if (shown == 0) return false;
    return page > (next - 1000 * shown - 1) / 10 + 1;
}

// `index` counts from 0 within the shown difficulty, so the comparison leaves one stage past the
// best one open: with best 45, index 45 (stage 46) is open and 46 is locked. Finishing a
// difficulty opens the first stage of the next: best 120 with shown 1 counts as 1000, so index 0
// is open.
bool ScrollWorldMap::isLocked(int best, int shown, int index) {
    int b = best;
    if (best == kDifficultyStages && shown == 1) b = 1000;
    if (best == 1000 + kDifficultyStages && shown == 2) b = 2000;
    return b - 1000 * shown < index;
}

// The highest button tag that may be tapped. Tags are stage - 1, so best 45 allows tag 45, which
// is stage 46, and best 120 allows tag 1000, which is stage 1001. It has to agree with isLocked,
// or a button would look open and not react.
int ScrollWorldMap::openLimit(int best) {
    if (best == kDifficultyStages) return 1000;
    if (best == 1000 + kDifficultyStages) return 2000;
    return best;
}

int ScrollWorldMap::reachedDifficulty(int best) {
    // 45 gives 0, 120 gives 1, 1045 gives 1 and 1120 gives 2: finishing a difficulty already
    // counts as reaching the next.
    return best / 1000 + (best % 1000 == kDifficultyStages ? 1 : 0);
}

// ---- Life ----

ScrollWorldMap* ScrollWorldMap::create() {
    auto* map = new ScrollWorldMap();
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool ScrollWorldMap::init() {
    if (!Layer::init()) return false;
    // Not the adventure tab, so touches are ignored until setLobbyLayerTabState(2).
    m_nTabState = 1;
    return true;
}

// The photo callbacks capture `this`, so the loader is told before the map goes away.
ScrollWorldMap::~ScrollWorldMap() { m_photos.initHttpRequest(); }

bool ScrollWorldMap::hasRow(int page) const { return rowOf(page) != nullptr; }

// The common gate of the touch handlers. updateScroll makes the first two checks itself, because
// it still has work to do while paging.
bool ScrollWorldMap::inputOpen() const {
    return m_nTabState == kTabAdventure && !GameDataMgr::getInstance()->getWordlMapBlock() && !m_bPaging;
}

// Fills the map and starts the per-frame scrolling. Unlike reloadContent it does not remove
// existing pieces first.
void ScrollWorldMap::setContent(int page) {
    // Photo callbacks remember the generation they were asked in; raising it makes those from an
    // earlier build drop their picture.
    ++m_nGeneration;
    setTouchEnabled(true);
    initHttpRequest();
    // The inner max keeps the bounds in order when the table is empty, since std::clamp needs its
    // low bound not above its high one.
    m_nCurrentPage = std::clamp(page, 1, std::max(1, rowCount()));
    build();
    if (!m_bScheduled) {
        schedule(schedule_selector(ScrollWorldMap::updateScroll));
        m_bScheduled = true;
    }
}

// Rebuilds the map from scratch; a page of 0 or less keeps the current one, which is how a change
// of difficulty stays in place.
void ScrollWorldMap::reloadContent(int page) {
    ++m_nGeneration;
    removeAllChildrenWithCleanup(true);
    // The children are gone, so each pointer to one must be cleared before build runs or a
    // callback looks at it.
    for (Sprite*& piece : m_pPiece) piece = nullptr;
    m_pScrollMenu = nullptr;
    m_pModeItem = nullptr;
    // The removed pieces took their move callbacks with them. Nothing else would count the pending
    // moves down, and the input would stay closed.
    m_bPaging = false;
    m_nPendingMoves = 0;
    m_bBtnShown = false;
    unschedule(schedule_selector(ScrollWorldMap::updateBtnUpDown));
    if (page > 0) m_nCurrentPage = page;
    build();
}

void ScrollWorldMap::build() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Must come before the pieces: makeWorldMapObject compares each stage with m_nMarkerStage
    // while it places the buttons.
    m_nMarkerStage = markerStage(gd->m_nBestStage, gd->m_nDifficulty, gd->m_nOpenDifficulty);
    // Seeded before the clouds are drawn, so the same clock value gives the same clouds.
    m_random.seed(static_cast<uint64_t>((*g_clock)()));
    makeWorldMapSprite();
    makeworldMapBtn();
}

void ScrollWorldMap::initHttpRequest() { m_photos.initHttpRequest(); }

Size ScrollWorldMap::getWorldMapContentSize() const {
    return m_pPiece[1] ? m_pPiece[1]->getContentSize() : Size();
}

// ---- Pieces ----

Sprite* ScrollWorldMap::makePiece(int page, float y, int& id) {
    id = 0;
    const TB_WORLDMAP* row = rowOf(page);
    // Pages outside the table give null and id 0, which is how the map has no neighbour below its
    // first page or above its last.
    if (!row) return nullptr;
    Sprite* piece = Sprite::create(row->szImage1);
    if (!piece) return nullptr;
    piece->setAnchorPoint(Point(0, 0));
    piece->setPosition(Point(0, y));
    piece->setTag(m_nGeneration);
    addChild(piece);
    // The photos the decoration asks for find the piece again by this id.
    id = m_nPieceBeingMade = ++m_nNextPieceId;
    makeWorldMapObject(piece, row, page);
    // From here the piece is found through m_pPiece, where the caller stores the returned pointer.
    m_nPieceBeingMade = 0;
    return piece;
}

void ScrollWorldMap::makeWorldMapSprite() {
    // Pieces share one size: the middle one's places the others.
    const float h = pieceHeight(m_nCurrentPage);
    // Page numbers rise upwards: the previous page lies one height below the centre, the next one
    // above it.
    const float y[3] = {-h, 0.f, h};
    for (int k = 0; k < 3; ++k) {
        m_pPiece[k] = makePiece(m_nCurrentPage - 1 + k, y[k], m_nPieceId[k]);
    }
    setWorldMapZOrder();
}

void ScrollWorldMap::setWorldMapZOrder() {
    // Lower pieces draw over the ones above them. The page and difficulty buttons use z 10 and
    // stay in front of all three.
    const int z[3] = {3, 2, 1};
    for (int k = 0; k < 3; ++k)
        if (m_pPiece[k]) reorderChild(m_pPiece[k], z[k]);
}

// Covers a piece with five rows of three clouds, the rows 256 points apart. Each draw advances
// m_random, so adding, removing or reordering draws changes the whole layout for a given seed.
void ScrollWorldMap::addClouds(Sprite* piece) {
    const float width = piece->getContentSize().width;
    auto draw = [this](uint32_t n) { return static_cast<int>(m_random.nextBelow(n)); };
    auto cloud = [&]() -> Sprite* {
        char path[96];
        std::snprintf(path, sizeof path, "Images/lobby_ui/adv/worldmap/cloud_%d.png", draw(15) + 1);
        Sprite* c = Sprite::create(path);
        if (!c) return nullptr;
        // The second draw happens only when the first fails, so about 3 in 9 clouds get opacity
        // 240, 2 in 9 get 200 and 4 in 9 keep the default.
        if (draw(3) == 0)
            c->setOpacity(240);
        else if (draw(3) == 1)
            c->setOpacity(200);
        return c;
    };
    auto drift = [&](Sprite* c) {
        const float s = draw(2) == 0 ? -1.f : 1.f;
        // The drift is 40, 70 or 100 points to either side, in 8, 11 or 14 seconds, and then back
        // the same way, so a cloud never wanders off its piece.
        const float dx = s * static_cast<float>(draw(3) * 30 + 40);
        const float t = static_cast<float>(draw(3) * 3 + 8);
        MoveBy* there = MoveBy::create(t, Point(dx, 0));
        c->runAction(RepeatForever::create(Sequence::create(there, there->reverse())));
    };
    for (int r = 0; r < 5; ++r) {
        const float off = 50.f + 256.f * static_cast<float>(r);
        if (Sprite* left = cloud()) {
            left->setScale(1.6f + 0.1f * static_cast<float>(draw(4)));
            left->setAnchorPoint(Point(0, 0));
            left->setPosition(Point(static_cast<float>(-draw(20) - 50), off - 50.f));
            piece->addChild(left, kCloudZ);
            drift(left);
        }
        if (Sprite* middle = cloud()) {
            middle->setScale(1.3f + 0.1f * static_cast<float>(draw(5)));
            middle->setAnchorPoint(Point(0.5f, 0.5f));
            middle->setPosition(Point(width / 2, off + 100.f));
            piece->addChild(middle, kCloudZ);
            drift(middle);
        }
        if (Sprite* right = cloud()) {
            right->setScale(1.5f + 0.1f * static_cast<float>(draw(5)));
            right->setAnchorPoint(Point(1, 0));
            right->setPosition(Point(width + 10.f, off));
            piece->addChild(right, kCloudZ);
            drift(right);
        }
    }
}

void ScrollWorldMap::makeWorldMapObject(Sprite* piece, const TB_WORLDMAP* row, int page) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int best = gd->m_nBestStage;
    // Clamped because the value indexes the three-entry picture tables below.
    const int shown = std::clamp(gd->m_nDifficulty, 0, 2);

    if (Sprite* overlay = Sprite::create(row->szImage2)) {
        overlay->setAnchorPoint(Point(0, 0));
        overlay->setPosition(Point(0, -15));
        piece->addChild(overlay, 0);
    }
    if (isCovered(best, shown, page)) addClouds(piece);

    for (int i = 0; i < kSlotsPerPiece; ++i) {
        const Point at = slotOf(row, i);
        // A (0, 0) pair ends the row's list, so a piece may hold fewer than ten stages; slots
        // after it are not read.
        if (at.x == 0.f && at.y == 0.f) break;
        // Page 3, slot 4 is index 24 and stage 25, or 1025 on the second difficulty. Numbering
        // assumes ten slots on every earlier page, even on one that uses fewer.
        const int index = (page - 1) * kSlotsPerPiece + i;
        const int stage = shown * 1000 + index + 1;
        const bool locked = isLocked(best, shown, index);
        const char* image = locked ? "Images/lobby_ui/adv/worldmap/resultpoint_02.png" : kOpenImage[shown];
        MenuItemImage* item =
            MenuItemImage::create(image, image, this, menu_selector(ScrollWorldMap::callbackStageBtn));
        if (!item) continue;
        // The tag is one below the stage number; callbackStageBtn adds the one back and openLimit
        // is written for this form.
        item->setTag(stage - 1);
        SingleTouchMenu* menu = SingleTouchMenu::create(item);
        if (!menu) continue;
        menu->setPosition(at);
        piece->addChild(menu, locked ? 1 : 0);
        if (!locked) {
            // m_nMarkerStage is 0 on the other difficulties, so no leader appears there.
            if (stage == m_nMarkerStage) {
                if (Node* leader = CreateReaderSprite()) {
                    leader->setScale(1.5f);
                    leader->setPosition(at);
                    piece->addChild(leader, 2);
                }
            }
            char text[32];
            // Shows page and slot, not the stage number: stage 25 reads "3-5". The atlas starts at
            // '+', which puts '-' within its range.
            std::snprintf(text, sizeof text, "%d-%d", page, i + 1);
            if (LabelAtlas* label = LabelAtlas::create(text, "fonts/friend_num_rank.png", 27, 40, '+')) {
                label->setAnchorPoint(Point(0.5f, 0));
                label->setPosition(Point(60, 80));
                label->setScale(0.9f);
                item->addChild(label, 1);
            }
            const stStageScore* score = gd->getStageScoreData(stage);
            // Without a score record all three stars are unlit; a grade of 2 lights the first two.
            const int stars = score ? score->nGrade : 0;
            for (int k = 0; k < 3; ++k) {
                if (Sprite* star = Sprite::create(stars >= k + 1 ? kLitStar[k] : kUnlitStar[k])) {
                    star->setPosition(Point(65, 60));
                    item->addChild(star);
                }
            }
        }
        // Outside the `locked` check, so friends' photos also appear on stages the player has not
        // opened. Friends count from 1, photo slots from 0.
        for (int k = 1; k <= 3; ++k) {
            const char* url = gd->getFriendWorldMapData(stage, k);
            if (url) getProfileImageAtUrl(piece, item, url, at, k - 1);
        }
    }

    // The extra icon is optional: a row with either coordinate 0 has none. The item gets no
    // callback.
    if (row->fValue23 != 0.f && row->fValue24 != 0.f) {
        if (Sprite* icon = Sprite::create("Images/lobby_ui/adv/adven_icon_2.png")) {
            MenuItemSprite* item = MenuItemSprite::create(icon, nullptr);
            Menu* menu = item ? Menu::createWithItem(item) : nullptr;
            if (menu) {
                menu->setPosition(Point(row->fValue23, row->fValue24));
                menu->setTouchPriority(menu->getTouchPriority() + 1);
                piece->addChild(menu);
            }
        }
    }
}

// Needs the leader, the creature row and the animation row in turn. With one of them absent it
// returns null and the caller leaves the marker out.
Node* ScrollWorldMap::CreateReaderSprite() {
    const stInvenCharacterInfo* leader = GameDataMgr::getInstance()->getMyTeamLeaderInfo();
    if (!leader) return nullptr;
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, leader->nTableID);
    if (!creature) return nullptr;
    const TB_ANIMATION* animation = findInIntMap(tables->m_mapAnimation, creature->nAnimation);
    if (!animation) return nullptr;
    SpriteAnim* sprite = SpriteAnim::createCreature(animation);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Point(0.5f, creature->fPortraitAnchorY));
    sprite->setAnimation("idle_es", true, true, true);
    return sprite;
}

// ---- Photos ----

void ScrollWorldMap::getProfileImageAtUrl(Sprite* piece, MenuItem* item, const char* url, const Point& point,
                                          int slot) {
    if (!piece || !item || !url || slot < 0 || slot > 2) return;
    // While makePiece is still decorating, the piece is not in m_pPiece yet and only
    // m_nPieceBeingMade knows its id. For a piece already stored the loop finds the id.
    int pieceId = m_nPieceBeingMade;
    for (int k = 0; k < 3; ++k)
        if (m_pPiece[k] == piece) pieceId = m_nPieceId[k];
    if (pieceId == 0) return;
    const int generation = m_nGeneration;
    // Photos go to the left of buttons in the right part of the piece: at x 600 the first photo
    // lands at 490, while at x 300 it lands at 380. The item's parent is the menu, which holds the
    // button's position.
    const bool right = item->getParent() && item->getParent()->getPosition().x >= 560.f;
    const Point at = point + (right ? kPhotoOffsetRight[slot] : kPhotoOffsetLeft[slot]);
    // The picture may arrive after the piece was scrolled away and removed, so the callback keeps
    // an id and a generation and not the sprite pointer.
    m_photos.getProfileImageAtUrl(nullptr, url, [this, generation, pieceId, at, slot](Sprite* photo) {
        if (generation == m_nGeneration) placePhoto(pieceId, at, slot, photo);
    });
}

void ScrollWorldMap::placePhoto(int pieceId, const Point& at, int slot, Sprite* photo) {
    (void)slot;
    Sprite* piece = nullptr;
    // The piece may have changed its slot since the request, so all three are searched. A piece
    // that is gone matches none and the photo is dropped.
    for (int k = 0; k < 3; ++k)
        if (m_pPiece[k] && m_nPieceId[k] == pieceId) piece = m_pPiece[k];
    if (!piece || !photo) return;
    Sprite* backing = Sprite::create("Images/lobby_ui/adv/wmap_icon_friend02.png");
    Sprite* frame = Sprite::create("Images/lobby_ui/adv/wmap_icon_friend01.png");
    if (!backing || !frame) return;
    backing->setScale(2.0f);
    frame->setScale(2.0f);
    const Size area = backing->getContentSize();
    const Size size = photo->getContentSize();
    // Stretches the photo to the backing's size whatever its own proportions; a picture without
    // size is left unscaled to avoid dividing by zero.
    if (size.width > 0 && size.height > 0) {
        photo->setScaleX(area.width / size.width);
        photo->setScaleY(area.height / size.height);
    }
    // As a child of the backing the photo shares its scale of 2. The frame is added after the
    // backing at the same z, so it draws over the photo.
    backing->addChild(photo);
    backing->setPosition(at);
    frame->setPosition(at);
    piece->addChild(backing, kPhotoZ);
    piece->addChild(frame, kPhotoZ);
}

// ---- Buttons ----

void ScrollWorldMap::makeworldMapBtn() {
    const Size visible = Director::getInstance()->getVisibleSize();
    MenuItemImage* up = MenuItemImage::create("Images/lobby_ui/adv/worldmap/wmap_scroll1.png",
                                              "Images/lobby_ui/adv/worldmap/wmap_scroll1.png", this,
                                              menu_selector(ScrollWorldMap::callbackWorldMapBtnUp));
    MenuItemImage* down = MenuItemImage::create("Images/lobby_ui/adv/worldmap/wmap_scroll2.png",
                                                "Images/lobby_ui/adv/worldmap/wmap_scroll2.png", this,
                                                menu_selector(ScrollWorldMap::callbackWorldMapBtnDown));
    if (up && down) {
        m_pScrollMenu = Menu::create(up, down);
        m_pScrollMenu->alignItemsVertically();
        m_pScrollMenu->setPosition(Point(0.5f * visible.width, 0.2f * visible.height));
        // Has to follow alignItemsVertically, which sets the items' positions too. With the menu
        // at 0.2 of the visible height the up button ends at 0.9 of it.
        up->setPositionY(0.7f * visible.height);
        // Hidden until scrolling or paging calls setBtnShow.
        m_pScrollMenu->setVisible(false);
        addChild(m_pScrollMenu, 10);
    }

    const int shown = std::clamp(GameDataMgr::getInstance()->m_nDifficulty, 0, 2);
    Sprite* normal = Sprite::create("Images/lobby_ui/adv/worldmap/wmap_btn_level.png");
    Sprite* pressed = Sprite::create("Images/lobby_ui/adv/worldmap/wmap_btn_level.png");
    if (!normal || !pressed) return;
    if (Sprite* text = Sprite::create(Common::GetPath(kLevelText[shown]))) {
        const Size s = normal->getContentSize();
        text->setPosition(Point(s.width / 2, s.height / 2));
        normal->addChild(text);
    }
    m_pModeItem =
        MenuItemSprite::create(normal, pressed, this, menu_selector(ScrollWorldMap::callbackWorldMapBtnMode));
    if (!m_pModeItem) return;
    m_pModeItem->setTag(kModeButtonTag);
    Menu* menu = Menu::createWithItem(m_pModeItem);
    menu->setPosition(Point(0.15f * visible.width, 0.15f * visible.height));
    addChild(menu, 10);
}

// Opens the list of difficulties, or closes it when it is already open. It does not open while a
// tutorial step is active.
void ScrollWorldMap::callbackWorldMapBtnMode(Ref* sender) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_nTabState != kTabAdventure || gd->getWordlMapBlock() || gd->m_nTutorialStep != 0) return;
    auto* item = dynamic_cast<MenuItemSprite*>(sender);
    Node* image = item ? item->getNormalImage() : nullptr;
    if (!image) return;
    if (image->getChildByTag(kModePanelTag)) {
        image->removeChildByTag(kModePanelTag, true);
        return;
    }
    Sprite* panel = Sprite::create("Images/lobby_ui/adv/worldmap/wmap_btn_level03.png");
    if (!panel) return;
    const Size s = image->getContentSize();
    panel->setAnchorPoint(Point(0.5f, 0));
    panel->setPosition(Point(s.width / 2, s.height / 2));
    panel->setTag(kModePanelTag);
    // The panel hangs on the button's normal image, behind it, so the next tap finds it by tag and
    // a rebuild of the map removes it with the button.
    image->addChild(panel, -1);
    const int shown = std::clamp(gd->m_nDifficulty, 0, 2);
    const int tags[3] = {kModeNormalTag, kModeHardTag, kModeHellTag};
    std::vector<MenuItem*> items;
    for (int d = 0; d < 3; ++d) {
        char path[96];
        // The current difficulty uses the "_01" picture and the others "_02": with shown 1 the
        // second entry is "wmap_txt_level02_01.png".
        std::snprintf(path, sizeof path, "Images/lobby_ui/adv/worldmap/wmap_txt_level%02d_%s.png", d + 1,
                      d == shown ? "01" : "02");
        const std::string file = Common::GetPath(path);
        MenuItemImage* choice =
            MenuItemImage::create(file, file, this, menu_selector(ScrollWorldMap::callbackChangeMode));
        if (!choice) continue;
        choice->setTag(tags[d]);
        items.push_back(choice);
    }
    Menu* menu = Menu::createWithArray(items);
    if (!menu) return;
    menu->alignItemsVerticallyWithPadding(20);
    const Size p = panel->getContentSize();
    menu->setPosition(Point(0.5f * p.width, 0.55f * p.height));
    panel->addChild(menu);
}

void ScrollWorldMap::callbackChangeMode(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int tag = item->getTag();
    const int wanted = tag == kModeHardTag ? 1 : tag == kModeHellTag ? 2 : 0;
    // With best 119 only difficulty 0 is reached and 1 is refused; with best 120 it is accepted.
    if (reachedDifficulty(gd->m_nBestStage) < wanted) {
        CustomPopup::Create_Popup(getParent() ? getParent() : this, nullptr, nullptr, nullptr, 1, "",
                                  Common::GetStr(kDifficultyRefusedText), "", this);
        return;
    }
    // Stored before the rebuild, because build reads the difficulty from GameDataMgr.
    gd->m_nDifficulty = wanted;
    // Removes the very item that was tapped along with the other children, so `item` and `sender`
    // must not be used after this call.
    reloadContent(-1);
}

// ---- Stage buttons and the tutorial pointer ----

void ScrollWorldMap::removeTutorialPointers() {
    // Scrolling may have moved the piece with the finger out of the centre slot, so all three are
    // searched.
    for (Sprite* piece : m_pPiece)
        if (piece && piece->getChildByTag(kTutorialPointerTag))
            piece->removeChildByTag(kTutorialPointerTag, true);
}

void ScrollWorldMap::callbackStageBtn(Ref* sender) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || m_nTabState != kTabAdventure || gd->getWordlMapBlock()) return;
    const int tag = item->getTag();
    const int lesson = tutorialIndex(gd->m_nTutorialStep);
    if (lesson >= 0) {
        // During a lesson only the button being taught reacts; its tag equals the lesson's index.
        if (tag != lesson) return;
        removeTutorialPointers();
    }
    if (tag > openLimit(gd->m_nBestStage)) return;
    // Clears the drag and hides the page buttons, so that updateScroll does not bring them back
    // from the last swipe.
    m_bDragged = false;
    setBtnHide();
    gd->m_nSelectStage = tag + 1;
    // Only a LobbyLayer as direct parent can switch tabs; under another parent the selection is
    // stored and the view stays.
    if (auto* lobby = dynamic_cast<LobbyLayer*>(getParent()))
        lobby->changeContentLayerWithMenuIndex(kTabStageShop, -1);
}

void ScrollWorldMap::setLobbyLayerTabState(int tab) {
    const int lesson = tutorialIndex(GameDataMgr::getInstance()->m_nTutorialStep);
    Sprite* centre = m_pPiece[1];
    // The finger is put on the centre piece once and scrolls with it. The tag lookup keeps a
    // repeated visit to the tab from adding a second one.
    if (tab == kTabAdventure && lesson >= 0 && centre && !centre->getChildByTag(kTutorialPointerTag)) {
        if (Sprite* finger = lobbyfx::makeTutorialFinger(0.8f)) {
            finger->setPosition(kTutorialPointer[lesson]);
            centre->addChild(finger, 10, kTutorialPointerTag);
        }
    }
    m_nTabState = tab;
}

// ---- Dragging ----

void ScrollWorldMap::ccTouchesBegan(const TouchSet& touches, Event*) {
    if (!inputOpen() || touches.empty()) return;
    const Point at = touches.front()->getLocation();
    // m_ptLast is the last point the map has followed. m_ptSwipe is the start of the stroke while
    // the finger is down and becomes the stroke's distance when it lifts.
    m_ptLast = at;
    m_ptSwipe = at;
    m_bDragged = false;
    m_bTouching = true;
    // Starts at one second and not at zero, which keeps a very short flick from being divided by
    // almost nothing in updateScroll.
    m_fTouchTime = 1.0f;
}

void ScrollWorldMap::ccTouchesMoved(const TouchSet& touches, Event*) {
    if (!inputOpen() || touches.empty()) return;
    const Point at = touches.front()->getLocation();
    m_fIdleTime = 0.f;
    stopAllActions();
    // Positive when the finger moves down; the pieces then move down by the same amount and higher
    // pages come into view.
    const float delta = m_ptLast.y - at.y;
    // The fraction is cut off first, so a single move event has to cover at least 11 points to
    // count as a drag.
    if (std::abs(static_cast<int>(delta)) > kDragThreshold) m_bDragged = true;
    // On a change of direction the stroke restarts at the turning point, so the fling after
    // release reflects only the last direction. m_bUpward is true while the finger moves down, and
    // a delta of 0 leaves it alone.
    if ((delta < 0 && m_bUpward) || (delta > 0 && !m_bUpward)) {
        m_bUpward = !m_bUpward;
        m_ptSwipe = m_ptLast;
    }
    // The check comes first because at an end stop it places the pieces itself. m_ptLast then
    // stays put, so the map follows again once the finger is back past that point.
    if (checkWorldMapImagePos(delta)) {
        moveWorldMapImage(delta);
        moveWorldMapImageArray();
        m_ptLast = at;
    }
}

void ScrollWorldMap::ccTouchesEnded(const TouchSet& touches, Event*) {
    if (!inputOpen() || touches.empty()) return;
    m_bTouching = false;
    // Start minus end has the same sign as the drag's delta: from y 700 down to 500 gives +200.
    m_ptSwipe = m_ptSwipe - touches.front()->getLocation();
}

void ScrollWorldMap::updateScroll(float dt) {
    if (m_nTabState != kTabAdventure || GameDataMgr::getInstance()->getWordlMapBlock()) return;
    if (m_bTouching) {
        m_fTouchTime += dt;
        // A finger resting for more than 0.3 seconds moves the stroke's start to where it rests,
        // so lifting it afterwards causes no fling.
        if (m_fIdleTime > kSwipeIdleRestart)
            m_ptSwipe = m_ptLast;
        else
            m_fIdleTime += dt;
    } else {
        // A running page move replaces the fling; both would otherwise shift the same pieces.
        if (m_bPaging) m_ptSwipe.y = 0.f;
        // A swipe of 200 points in a quarter of a second gives 200 / (1.25 * 20) = 8. The pieces
        // move by this twice per frame, so 16 points in the first one.
        const float speed = m_fTouchTime > 0.f ? m_ptSwipe.y / (m_fTouchTime * 20.f) : 0.f;
        if (speed != 0.f) {
            if (!checkWorldMapImagePos(speed)) return;
            moveWorldMapImage(speed);
            moveWorldMapImageArray();
            moveWorldMapImage(speed);
        }
        // The swipe loses 1000 points per second and stops exactly at 0, so one of 200 fades out
        // in 0.2 seconds.
        const float step = 1000.f * dt;
        if (m_ptSwipe.y > 0)
            m_ptSwipe.y = std::max(0.f, m_ptSwipe.y - step);
        else if (m_ptSwipe.y < 0)
            m_ptSwipe.y = std::min(0.f, m_ptSwipe.y + step);
    }
    // Repeated on each frame while the condition holds, which keeps restarting the buttons'
    // countdown.
    if ((m_bDragged && m_ptSwipe.y != 0.f) || m_bPaging) setBtnShow();
}

// Tells whether the pieces may move by `d`. On a refusal it has already put them on the end stop,
// so the caller must not move them again.
bool ScrollWorldMap::checkWorldMapImagePos(float d) {
    Sprite* lower = m_pPiece[0];
    Sprite* centre = m_pPiece[1];
    Sprite* upper = m_pPiece[2];
    if (!centre) return true;
    const float h = centre->getContentSize().height;
    const float y = centre->getPositionY() - d;
    // No piece below means the first page: its bottom edge may not rise above the screen's.
    if (!lower && y > 0) {
        centre->setPosition(Point(0, 0));
        if (upper) upper->setPosition(Point(0, upper->getContentSize().height));
        return false;
    }
    if (y <= 10 - h) {
        // With a page further on the move is allowed, and moveWorldMapImageArray brings that page
        // in. Otherwise the map stops with the upper piece almost in place: for a height of 1000
        // the pieces stand at -1988, -988 and 12.
        if (hasRow(m_nCurrentPage + 2)) return true;
        if (lower) lower->setPosition(Point(0, 12 - 2 * h));
        centre->setPosition(Point(0, 12 - h));
        if (upper) upper->setPosition(Point(0, 12));
        return false;
    }
    if (y >= h - 10) {
        // The same downwards: without a page further down the pieces stop at -12, 988 and 1988 for
        // a height of 1000.
        if (hasRow(m_nCurrentPage - 2)) return true;
        if (lower) lower->setPosition(Point(0, -12));
        centre->setPosition(Point(0, h - 12));
        if (upper) upper->setPosition(Point(0, 2 * h - 12));
        return false;
    }
    // Between the stops only a missing upper piece still limits the move: the last page may not
    // sink below 0.
    if (upper) return true;
    if (y < 0) {
        if (lower) lower->setPosition(Point(0, -lower->getContentSize().height));
        centre->setPosition(Point(0, 0));
        return false;
    }
    return true;
}

void ScrollWorldMap::moveWorldMapImage(float delta) {
    for (Sprite* piece : m_pPiece)
        if (piece) piece->setPositionY(piece->getPositionY() - delta);
}

// Keeps three pieces around the view while dragging. When the centre is within 100 points of a
// full height away, the far piece is removed, the other two change slots and a new one is made. On
// page 5 with pieces 4, 5 and 6, moving up leaves 5, 6 and 7 and makes page 6 current. The ids
// move with the pointers, so photos still reach the right piece.
void ScrollWorldMap::moveWorldMapImageArray() {
    Sprite* centre = m_pPiece[1];
    if (!centre) return;
    const float h = centre->getContentSize().height;
    if (centre->getPositionY() <= 100 - h && hasRow(m_nCurrentPage + 2) && m_pPiece[2]) {
        if (m_pPiece[0]) m_pPiece[0]->removeFromParentAndCleanup(true);
        m_pPiece[0] = m_pPiece[1];
        m_nPieceId[0] = m_nPieceId[1];
        m_pPiece[1] = m_pPiece[2];
        m_nPieceId[1] = m_nPieceId[2];
        Sprite* mid = m_pPiece[1];
        const float top = mid->getPositionY() + mid->getContentSize().height;
        // Cleared before makePiece, which writes the new id into this slot; the old pointer now
        // belongs to the centre and must not pair with it.
        m_pPiece[2] = nullptr;
        m_pPiece[2] = makePiece(m_nCurrentPage + 2, top, m_nPieceId[2]);
        // Counted after the new piece is made, as the + 2 is relative to the old page.
        ++m_nCurrentPage;
    } else if (centre->getPositionY() >= h - 100 && hasRow(m_nCurrentPage - 2) && m_pPiece[0]) {
        if (m_pPiece[2]) m_pPiece[2]->removeFromParentAndCleanup(true);
        m_pPiece[2] = m_pPiece[1];
        m_nPieceId[2] = m_nPieceId[1];
        m_pPiece[1] = m_pPiece[0];
        m_nPieceId[1] = m_nPieceId[0];
        m_pPiece[0] = nullptr;
        // The new piece goes below the centre by its own height, which therefore has to be known
        // before it exists.
        m_pPiece[0] = makePiece(m_nCurrentPage - 2,
                                m_pPiece[1]->getPositionY() - pieceHeight(m_nCurrentPage - 2), m_nPieceId[0]);
        --m_nCurrentPage;
    }
    setWorldMapZOrder();
}

// ---- Page buttons ----

void ScrollWorldMap::callbackWorldMapBtnUp(Ref*) {
    // Paging goes one page further than dragging: with only an upper piece and no page beyond, it
    // still makes the last page the centre.
    if (m_bPaging || (!hasRow(m_nCurrentPage + 2) && !m_pPiece[2])) return;
    m_bPaging = true;
    m_nPendingMoves = 0;
    // The leaving piece gives up its slot at once but stays on the map until its move ends; its
    // callback then removes it.
    if (Sprite* leaving = m_pPiece[0]) {
        leaving->runAction(Sequence::create(
            MoveTo::create(kPageMoveTime, Point(0, -2 * leaving->getContentSize().height)),
            CallFuncN::create(this, callfuncN_selector(ScrollWorldMap::callbackEraseWorldMapSprite))));
    }
    m_pPiece[0] = m_pPiece[1];
    m_nPieceId[0] = m_nPieceId[1];
    m_pPiece[1] = m_pPiece[2];
    m_nPieceId[1] = m_nPieceId[2];
    m_pPiece[2] = nullptr;
    m_nPieceId[2] = 0;
    if (m_pPiece[1] && hasRow(m_nCurrentPage + 2)) {
        // Placed against the centre's position before the animation, so the pieces join without a
        // gap and travel home together.
        const float top = m_pPiece[1]->getPositionY() + m_pPiece[1]->getContentSize().height;
        m_pPiece[2] = makePiece(m_nCurrentPage + 2, top, m_nPieceId[2]);
    }
    // Must follow the slot changes, because it takes each piece's target from its slot.
    movePiecesHome();
    ++m_nCurrentPage;
    setWorldMapZOrder();
}

void ScrollWorldMap::callbackWorldMapBtnDown(Ref*) {
    // The mirror of paging up: the upper piece leaves, the others move up a slot, and a new one is
    // made below when the table has its page.
    if (m_bPaging || (!hasRow(m_nCurrentPage - 2) && !m_pPiece[0])) return;
    m_bPaging = true;
    m_nPendingMoves = 0;
    if (Sprite* leaving = m_pPiece[2]) {
        leaving->runAction(Sequence::create(
            MoveTo::create(kPageMoveTime, Point(0, 2 * leaving->getContentSize().height)),
            CallFuncN::create(this, callfuncN_selector(ScrollWorldMap::callbackEraseWorldMapSprite))));
    }
    m_pPiece[2] = m_pPiece[1];
    m_nPieceId[2] = m_nPieceId[1];
    m_pPiece[1] = m_pPiece[0];
    m_nPieceId[1] = m_nPieceId[0];
    m_pPiece[0] = nullptr;
    m_nPieceId[0] = 0;
    if (m_pPiece[1] && hasRow(m_nCurrentPage - 2)) {
        const float y = m_pPiece[1]->getPositionY() - pieceHeight(m_nCurrentPage - 2);
        m_pPiece[0] = makePiece(m_nCurrentPage - 2, y, m_nPieceId[0]);
    }
    movePiecesHome();
    --m_nCurrentPage;
    setWorldMapZOrder();
}

// Sends each piece to its resting place and counts it. callbackWorldMapMoveCount counts the
// arrivals and reopens the input with the last one.
void ScrollWorldMap::movePiecesHome() {
    const float lowerH = m_pPiece[0] ? m_pPiece[0]->getContentSize().height : 0.f;
    const float upperH = m_pPiece[2] ? m_pPiece[2]->getContentSize().height : 0.f;
    const Point home[3] = {Point(0, -lowerH), Point(0, 0), Point(0, upperH)};
    for (int k = 0; k < 3; ++k) {
        Sprite* piece = m_pPiece[k];
        if (!piece) continue;
        ++m_nPendingMoves;
        piece->runAction(Sequence::create(
            MoveTo::create(kPageMoveTime, home[k]),
            CallFunc::create(this, callfunc_selector(ScrollWorldMap::callbackWorldMapMoveCount))));
    }
    // With no piece to move no callback would come, and paging would block the input for good.
    if (m_nPendingMoves == 0) m_bPaging = false;
}

void ScrollWorldMap::callbackWorldMapMoveCount() {
    if (m_nPendingMoves > 0) --m_nPendingMoves;
    if (m_nPendingMoves == 0) m_bPaging = false;
}

void ScrollWorldMap::callbackEraseWorldMapSprite(Node* piece) {
    if (piece) piece->removeFromParentAndCleanup(true);
}

// ---- Scroll-button visibility ----

void ScrollWorldMap::setBtnShow() {
    // Renewed even when the buttons are already shown, so they stay until 1.5 seconds after the
    // last call.
    m_fBtnCountdown = kBtnShowTime;
    if (m_bBtnShown || !m_pScrollMenu) return;
    // Stops a fade-out still running, whose final callback would hide the buttons that are about
    // to appear.
    m_pScrollMenu->stopAllActions();
    m_bBtnShown = true;
    m_pScrollMenu->setVisible(true);
    m_pScrollMenu->setOpacity(0);
    m_pScrollMenu->runAction(FadeIn::create(kBtnFadeTime));
    schedule(schedule_selector(ScrollWorldMap::updateBtnUpDown));
}

void ScrollWorldMap::updateBtnUpDown(float dt) {
    m_fBtnCountdown -= dt;
    if (m_fBtnCountdown >= 0 || !m_bBtnShown) return;
    // Cleared when the fade-out begins and not when it ends, so setBtnShow can take over in the
    // middle of it.
    m_bBtnShown = false;
    unschedule(schedule_selector(ScrollWorldMap::updateBtnUpDown));
    if (m_pScrollMenu)
        m_pScrollMenu->runAction(
            Sequence::create(FadeOut::create(kBtnFadeTime),
                             CallFunc::create(this, callfunc_selector(ScrollWorldMap::setBtnHide))));
}

// Hides the buttons without a fade. It also ends the fade-out, and it resets flag and timer so
// that the next setBtnShow starts afresh.
void ScrollWorldMap::setBtnHide() {
    if (!m_pScrollMenu) return;
    m_pScrollMenu->stopAllActions();
    m_pScrollMenu->setVisible(false);
    m_bBtnShown = false;
    unschedule(schedule_selector(ScrollWorldMap::updateBtnUpDown));
}
