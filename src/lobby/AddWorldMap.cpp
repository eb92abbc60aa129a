/*
 * Draws a world map on a given layer and reacts to taps on its area slots. The constructor loads
 * the shared textures and the detail panel; createWorldMap then builds the map picture and hangs
 * objects, roads, slots, flag, arrow and clouds on it, so they all share its coordinates and
 * scale. A slot tap carries its first stage as a tag to updateWorldMapUI, which sets title, arrow
 * and selected stage and opens the panel. The title and the creature board hang on the layer
 * instead and keep their place on the screen.
 */
#include "lobby/AddWorldMap.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "lobby/UIDetailStage.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

// Slot values 0 and 2 share the small picture, 1 and 3 the big one. The constructor loads each
// index by itself, so a texture used twice is also retained twice, and the destructor releases it
// twice.
const char* const szWorldMapSlotImg[4] = {
    "Images/lobby_ui/adv/small_point.png", "Images/lobby_ui/adv/big_point.png",
    "Images/lobby_ui/adv/small_point.png", "Images/lobby_ui/adv/big_point.png"};

// Indexed by area - 1, in step with kRoads. Adding a road means extending both tables and the
// limit of 11 in makeSlot.
const char* const szPathImg[11] = {
    "Images/lobby_ui/adv/worldmap_road_1.png", "Images/lobby_ui/adv/worldmap_road_2.png",
    "Images/lobby_ui/adv/worldmap_road_3.png", "Images/lobby_ui/adv/worldmap_road_4.png",
    "Images/lobby_ui/adv/worldmap_road_5.png", "Images/lobby_ui/adv/worldmap_road_6.png",
    "Images/lobby_ui/adv/worldmap_road_7.png", "Images/lobby_ui/adv/worldmap_road_8.png",
    "Images/lobby_ui/adv/worldmap_road_9.png", "Images/lobby_ui/adv/worldmap_road_10.png",
    "Images/lobby_ui/adv/worldmap_road_11.png"};

namespace {

constexpr int kAdventureTab = 2;
constexpr const char* kArrowIdle = "idleAnimation";
constexpr const char* kArrowImpact = "impact_animation";
constexpr const char* kStarLit[3] = {"Images/lobby_ui/result/result_star02.png",
                                     "Images/lobby_ui/result/result_star03.png",
                                     "Images/lobby_ui/result/result_star04.png"};
constexpr const char* kStarUnlit = "Images/lobby_ui/result/result_star00.png";
// Places inside the slot's picture. The middle star sits 8 lower than its neighbours (-1 against
// 7).
constexpr float kStarX[3] = {6, 29, 52};
constexpr float kStarY[3] = {7, -1, 7};

// `file` has no extension, as createWorldMap adds ".json" and ".atlas" to it. The position is in
// the map's own units, before its scale: x 341 ends up 341 * 1.5 = 511.5 from the map's left edge.
struct MapObject {
    const char* file;
    float x, y;
};
constexpr MapObject kObjects[5] = {
    {"Images/lobby_ui/adv/worldmap_object/lobby_ui_adv_worldmap", 341, 267},
    {"Images/lobby_ui/adv/worldmap_object/ship02", 1148, 293},
    {"Images/lobby_ui/adv/worldmap_object/ship03", 1406, 492},
    {"Images/lobby_ui/adv/worldmap_object/ship04", 1686, 539},
    {"Images/lobby_ui/adv/worldmap_object/AirCastle", 1585, 1200},
};

// Where each area's road lies from its slot, and its turn. Stand-ins of this build: the map's art
// settles them.
struct Road {
    float dx, dy, rotation;
};
constexpr Road kRoads[11] = {{-40, -30, 0}, {-45, -20, 0}, {-50, -25, 0}, {-40, -35, 8},
                             {-45, -30, 0}, {-50, -20, 0}, {-40, -25, 0}, {-45, -35, -8},
                             {-50, -30, 0}, {-40, -20, 0}, {-45, -25, 0}};

// The clouds: seventeen fixed points with a drift each (stand-ins of this build as well).
struct Cloud {
    // Completes the file name, so 3 loads "cloud03.png".
    int image;  // 1..4
    // `seconds` is the time for one way. The first cloud moves 40 to the right in 12 s and back in
    // another 12, a round of 24 s.
    float x, y, drift, seconds;
};
constexpr Cloud kClouds[17] = {{1, 120, 1700, 40, 12},  {2, 420, 1650, 30, 20},  {3, 760, 1720, 50, 8},
                               {4, 1100, 1680, 35, 25}, {1, 1450, 1750, 45, 15}, {2, 1800, 1690, 30, 30},
                               {3, 200, 1400, 25, 6},   {4, 650, 1380, 40, 18},  {1, 1000, 1420, 30, 10},
                               {2, 1350, 1390, 50, 22}, {3, 1700, 1430, 35, 3},  {4, 300, 1100, 45, 14},
                               {1, 800, 1050, 30, 27},  {2, 1250, 1080, 40, 9},  {3, 1650, 1020, 25, 16},
                               {4, 500, 800, 35, 11},   {1, 1200, 780, 45, 19}};
// Further clouds over the map's far side while few stages are open.
constexpr Cloud kFarClouds[2] = {{2, 1900, 1500, 30, 13}, {3, 1950, 1250, 40, 21}};
// Compared with the stage count of createWorldMap, n + 1, so the far clouds are drawn up to n = 58
// and left out from n = 59.
constexpr int kFarCloudsUntil = 60;

const TB_STAGE* stageRow(int stage) { return findInIntMap(TableMgr::getInstance()->m_mapStage, stage); }

// The localized text wins, then the name in the stage table; an unknown stage gives an empty
// string.
std::string stageName(int stage) {
    if (const TB_STAGE_TEXT* local = Common::StageText(stage)) return local->szName;
    const TB_STAGE* row = stageRow(stage);
    return row ? row->szName : "";
}

}  // namespace

// The textures are retained so that a purge of the cache cannot free them while this object needs
// them. The layer has to be in its parent already: without one the panel is created but sceneinit
// is not called.
AddWorldMap::AddWorldMap(Layer* layer) : m_pLayer(layer) {
    Director* director = Director::getInstance();
    m_sizeVisible = director->getVisibleSize();
    m_pointOrigin = director->getVisibleOrigin();
    TextureCache* cache = TextureCache::getInstance();
    for (int i = 0; i < 4; ++i) {
        m_pSlotTexture[i] = cache->addImage(szWorldMapSlotImg[i]);
        if (m_pSlotTexture[i]) m_pSlotTexture[i]->retain();
    }
    m_pFlagTexture = cache->addImage("Images/lobby_ui/adv/Adv_Flag.png");
    if (m_pFlagTexture) m_pFlagTexture->retain();
    m_pDetail = UIDetailStage::create();
    if (m_pDetail) {
        m_pDetail->retain();
        if (m_pLayer && m_pLayer->getParent()) m_pDetail->sceneinit(m_pLayer->getParent());
    }
}

// Gives back just the references the constructor took. The map, title and board belong to the node
// tree and are not removed here.
AddWorldMap::~AddWorldMap() {
    for (Texture2D* t : m_pSlotTexture)
        if (t) t->release();
    if (m_pFlagTexture) m_pFlagTexture->release();
    if (m_pDetail) m_pDetail->release();
}

// In the map's own coordinates. An unknown stage yields the origin, the map's lower left corner,
// which is why makeSlot and setWorldMapArrow check the row before they place anything.
Point AddWorldMap::stagePoint(int stage) const {
    const TB_STAGE* row = stageRow(stage);
    return row ? Point(static_cast<float>(row->nMapX), static_cast<float>(row->nMapY)) : Point();
}

// Without a layer or the map picture nothing is built. The layers on the map go up from objects
// (1) through roads (2), slots (3), flag (4) and arrow (5) to clouds (6), so the clouds pass over
// everything else.
void AddWorldMap::createWorldMap(int n) {
    if (!m_pLayer) return;
    m_pMap = Sprite::create("Images/lobby_ui/adv/worldmap.png");
    if (!m_pMap) return;
    m_pMap->setScale(1.5f);
    m_pMap->setAnchorPoint(Point(0, 0));
    m_pLayer->addChild(m_pMap);
    setWorldMapTitle(-1);

    m_pArrow = SkeletonAnimation::createWithFile("Images/lobby_ui/adv/select_arrow.json",
                                                 "Images/lobby_ui/adv/select_arrow.atlas", 0.5f);
    if (m_pArrow) {
        // A blend is set for each direction separately; both are needed because setWorldMapArrow
        // goes from idle to impact and back again.
        m_pArrow->setMix(kArrowIdle, kArrowImpact, kArrowMix);
        m_pArrow->setMix(kArrowImpact, kArrowIdle, kArrowMix);
        m_pArrow->setAnimation(0, kArrowIdle, true);
        m_pMap->addChild(m_pArrow, 5);
    }
    for (const MapObject& o : kObjects) {
        const std::string base = o.file;
        if (SkeletonAnimation* anim = SkeletonAnimation::createWithFile(base + ".json", base + ".atlas")) {
            anim->setPosition(Point(o.x, o.y));
            anim->setAnimation(0, "idle_animation", true);
            m_pMap->addChild(anim, 1);
        }
    }

    // Only the first stage of each area gets a slot. With n = 25 the count is 26 and slots appear
    // at stages 1, 11 and 21; n = 30 adds one at 31.
    const int count = n + 1;
    for (int stage = 1; stage <= count; ++stage)
        if (stage % kAreaStages == 1) makeSlot(stage);

    // The flag and the arrow on the last open stage.
    const int last = std::min(count, GameDataMgr::getInstance()->m_nBestStage + 1);
    if (m_pFlagTexture && stageRow(last)) {
        m_pFlag = Sprite::createWithTexture(m_pFlagTexture);
        m_pFlag->setPosition(stagePoint(last));
        m_pMap->addChild(m_pFlag, 4);
    }
    if (m_pArrow) m_pArrow->setPosition(stagePoint(last));
    makeClouds(count);
}

// Finds the slot's menu by its tag, so only the first stage of an area matches: 11 can be found,
// 12 cannot. Roads carry negative tags and stay out of the way.
Node* AddWorldMap::getSlot(int firstStage) const {
    return m_pMap ? m_pMap->getChildByTag(firstStage) : nullptr;
}

void AddWorldMap::makeSlot(int stage) {
    const TB_STAGE* row = stageRow(stage);
    // A slot value the pictures do not cover draws no slot.
    if (!row || row->nMapSlot < 0 || row->nMapSlot >= 4 || !m_pSlotTexture[row->nMapSlot]) return;
    // Two sprites on one texture, because a node can have only one parent and the item needs one
    // for each state.
    Sprite* normal = Sprite::createWithTexture(m_pSlotTexture[row->nMapSlot]);
    Sprite* selected = Sprite::createWithTexture(m_pSlotTexture[row->nMapSlot]);
    MenuItemSprite* item =
        MenuItemSprite::create(normal, selected, this, menu_selector(AddWorldMap::CallbackMapDetailPOPUP));
    if (!item) return;
    // The item's tag is what the tap handler reads. The menu around it gets the same number below,
    // and getSlot relies on that one.
    item->setTag(stage);
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(stagePoint(stage));
    m_pMap->addChild(menu, 3, stage);

    // Right for the first stage of an area: 31 / 10 + 1 = 4. The last stage would already count as
    // the next area, since 40 gives 5.
    const int area = stage / kAreaStages + 1;
    if (LabelAtlas* number =
            LabelAtlas::create(std::to_string(area), "fonts/friend_num_rank.png", 27, 40, '+')) {
        number->setPosition(Point(10, 20));
        number->setScale(0.6f);
        item->addChild(number, 2);
    }
    const int grade = GameDataMgr::getInstance()->getTotalGrade(stage, kAreaStages);
    // Lights stars from the left, each place with its own lit picture. A grade of 2 lights two,
    // and anything above 3 still lights three.
    for (int k = 0; k < 3; ++k) {
        if (Sprite* star = Sprite::create(k < grade ? kStarLit[k] : kStarUnlit)) {
            star->setPosition(Point(kStarX[k], kStarY[k]));
            star->setScale(0.7f);
            item->addChild(star, 2);
        }
    }
    // Areas past the road pictures have no road.
    if (area > 11) return;
    // Reached up to area 11 only, so area - 1 stays inside both tables. Area 12, from stage 111,
    // still has its slot and stars.
    if (Sprite* road = Sprite::create(szPathImg[area - 1])) {
        const Road& r = kRoads[area - 1];
        road->setPosition(stagePoint(stage) + Point(r.dx, r.dy));
        road->setRotation(r.rotation);
        // A road shows once the first stage of its area is open: with a best stage of 10 the road
        // to stage 11 is visible and that to 21 is hidden. Hidden roads are still added to the
        // map.
        road->setVisible(stage <= GameDataMgr::getInstance()->m_nBestStage + 1);
        road->setTag(-area);
        m_pMap->addChild(road, 2);
    }
}

// `open` is the number of stages shown, not a flag. The two relative moves of each cloud cancel
// out, so it returns to its starting point after every round.
void AddWorldMap::makeClouds(int open) {
    auto add = [this](const Cloud& c) {
        Sprite* cloud = Sprite::create("Images/lobby_ui/adv/cloud0" + std::to_string(c.image) + ".png");
        if (!cloud) return;
        cloud->setPosition(Point(c.x, c.y));
        m_pMap->addChild(cloud, 6);
        cloud->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(c.seconds, Point(c.drift, 0)), MoveBy::create(c.seconds, Point(-c.drift, 0)))));
    };
    for (const Cloud& c : kClouds) add(c);
    if (open < kFarCloudsUntil)
        for (const Cloud& c : kFarClouds) add(c);
}

// The -1 call has to come first, as createWorldMap does it; until the plate and its label exist, a
// call with a stage id does nothing.
void AddWorldMap::setWorldMapTitle(int stage) {
    if (stage == -1) {
        if (m_pTitle) m_pTitle->removeFromParentAndCleanup(true);
        m_pTitle = Sprite::create("Images/lobby_ui/adv/adven_title_bg.png");
        // The label was a child of the old plate and went with it, so its pointer is cleared
        // before the early return below can leave it in use.
        m_pTitleLabel = nullptr;
        if (!m_pTitle || !m_pLayer) return;
        m_pTitle->setPosition(
            Point(m_pointOrigin.x + m_sizeVisible.width / 2, m_pointOrigin.y + m_sizeVisible.height - 150));
        m_pTitle->setVisible(false);
        m_pLayer->addChild(m_pTitle, 10);
        const Size s = m_pTitle->getContentSize();
        lobbykit_ui::TextStyle style;
        style.fontSize = 28;
        style.box = s;
        m_pTitleLabel =
            lobbykit_ui::addText(m_pTitle, "", style, Point(0.5f, 0.5f), Point(s.width / 2, s.height / 2));
        return;
    }
    if (!m_pTitle || !m_pTitleLabel) return;
    m_pTitleLabel->setString(stageName(stage));
    // Clears what hangs on the label before the new stroke is added, so the outline of an earlier
    // name does not stay behind the new one.
    m_pTitleLabel->removeAllChildrenWithCleanup(true);
    CommonUI::addStroke(m_pTitleLabel, 2, Color3B(0, 0, 0));
    m_pTitle->setVisible(true);
}

// Impact plays once and idle is queued behind it on the same track, so the arrow settles without a
// timer. An unknown stage leaves the arrow where it was.
void AddWorldMap::setWorldMapArrow(int stage) {
    if (!m_pArrow || !stageRow(stage)) return;
    m_pArrow->setPosition(stagePoint(stage));
    m_pArrow->setAnimation(0, kArrowImpact, false);
    m_pArrow->addAnimation(0, kArrowIdle, true);
}

void AddWorldMap::updateWorldMapUI(int stage, bool flag) {
    setWorldMapTitle(stage);
    setWorldMapArrow(stage);
    // Stored before the panel opens, so the selection is already the new one while OpenStageDetail
    // runs.
    GameDataMgr::getInstance()->m_nSelectStage = stage;
    if (!flag && m_pDetail) m_pDetail->OpenStageDetail(kAreaStages, stage, false);
}

// The map may still get taps while another tab is in front; those are dropped here. A tap on the
// slot tagged 21 opens the panel for the ten stages from 21.
void AddWorldMap::CallbackMapDetailPOPUP(Ref* sender) {
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    auto* item = dynamic_cast<Node*>(sender);
    if (!lobby || !item || lobby->getCurrTab() != kAdventureTab) return;
    updateWorldMapUI(item->getTag(), false);
}

// The board and its frames are built on the first call and reused later; only the creatures inside
// are replaced. If the board picture fails to load, the next call tries again.
void AddWorldMap::setWorldMapItem(int stage) {
    if (!m_pLayer) return;
    if (!m_pItemBoard) {
        m_pItemBoard = Sprite::create("Images/lobby_ui/adv/Adv_Warrior_Board.png");
        if (!m_pItemBoard) return;
        m_pItemBoard->setPosition(Point(m_pointOrigin.x + m_sizeVisible.width / 2, m_pointOrigin.y + 260));
        m_pLayer->addChild(m_pItemBoard, 10);
        for (int i = 0; i < 4; ++i) {
            m_pItemFrame[i] = Sprite::create("Images/lobby_ui/adv/Adv_Warrior_Back.png");
            if (!m_pItemFrame[i]) continue;
            // Frames stand at x 90, 240, 390 and 540. One that fails to load stays null and is
            // skipped when the creatures are placed.
            m_pItemFrame[i]->setPosition(Point(90.f + 150.f * i, m_pItemBoard->getContentSize().height / 2));
            m_pItemBoard->addChild(m_pItemFrame[i]);
        }
    }
    const TB_STAGE* row = stageRow(stage);
    TableMgr* tables = TableMgr::getInstance();
    for (int i = 0; i < 4; ++i) {
        Sprite* frame = m_pItemFrame[i];
        if (!frame) continue;
        // Emptied before the lookup, so a stage, creature or animation row that is missing leaves
        // the frame blank instead of showing the previous creature.
        frame->removeAllChildrenWithCleanup(true);
        const TB_CREATURE* creature =
            row ? findInIntMap(tables->m_mapCreature, row->nRewardCreature[i]) : nullptr;
        const TB_ANIMATION* anim =
            creature ? findInIntMap(tables->m_mapAnimation, creature->nAnimation) : nullptr;
        if (!anim) continue;
        if (SpriteAnim* walker = SpriteAnim::createCreature(anim)) {
            walker->setPosition(Point(frame->getContentSize().width / 2, 10));
            walker->setAnimation("idle_sw", true, true, true);
            frame->addChild(walker);
        }
    }
    // Brings the board back if a caller has hidden it through getItemBoard.
    m_pItemBoard->setVisible(true);
}
