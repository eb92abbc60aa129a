/*
 * Draws a battle mission, shows it on a panel, watches the gem groups for its goal and pays the
 * reward. resetMission asks getMissionIndex for an id and builds the panel; setContentUI then
 * plays the intro, which ends with the panel parked small in the corner, where clickMission can
 * enlarge it for a while. resetComboCheckData and checkCombo track the goal, and once it is met
 * successMission uses the reward skill and calls resetMission again. The panel, the mission row
 * and the state number are shared by all these steps, and many of them run later as action
 * callbacks.
 */
#include "battle/hud/UI_BattleMission.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "battle/combat/Creature.h"
#include "battle/combat/SkillMgr.h"
#include "battle/scene/Tutorial_Battle.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/Rand48.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

const char* const strImgMissionPuzzleicon[6] = {
    "Images/mission/blue.png",  "Images/mission/red.png",    "Images/mission/yellow.png",
    "Images/mission/green.png", "Images/mission/purple.png", "Images/mission/turn.png",
};

constexpr int kDrawSound = 69;
constexpr int kPanelSound = 65;
constexpr int kClearSound = 70;
constexpr int kClearSound2 = 22;
constexpr float kKeepWindow = 10.f;
constexpr int kMaxParty = 6;

// A table text may fill its array to the last byte, so the length is capped at N instead of
// relying on a terminator.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

bool isMissionGem(int type) { return type >= 1 && type <= 5; }

Node* battleLayerNode() {
    IBattleLayer* layer = GameDataMgr::getInstance()->getRefGamemainLayer();
    return layer ? layer->getBattleLayerNode() : nullptr;
}

Point visibleOrigin() { return Director::getInstance()->getVisibleOrigin(); }
Size visibleSize() { return Director::getInstance()->getVisibleSize(); }

// Whole percent of HP; 100 (no plight) for a unit or team without maximum HP.
int hpPercent(int cur, int max) { return max > 0 ? cur * 100 / max : 100; }

}  // namespace

UI_BattleMission* UI_BattleMission::getInstance() {
    static UI_BattleMission* instance = nullptr;
    // The reset lets go of the panel and the icons the instance holds, then of the instance.
    return engine::lifetime::single(
        instance, [] { return new UI_BattleMission(); },
        [](UI_BattleMission* gone) {
            gone->dropPanel();
            for (Texture2D*& icon : gone->m_pIcon)
                if (icon) icon->release();
            std::fill(std::begin(gone->m_pIcon), std::end(gone->m_pIcon), nullptr);
            gone->release();
        });
}

// Gives back the reference resetMission took, but through autorelease: resetMission can be called
// from an action on the panel or its clear badge, and the node must outlive that callback. The
// other pointers are children of the panel without a reference of their own, so they are cleared
// with it.
void UI_BattleMission::dropPanel() {
    if (m_pPanel) {
        m_pPanel->stopAllActions();
        m_pPanel->removeFromParentAndCleanup(true);
        m_pPanel->autorelease();
    }
    m_pPanel = nullptr;
    m_pFrame = nullptr;
    m_pGoalNode = nullptr;
    m_pClear = nullptr;
}

void UI_BattleMission::init() {
    dropPanel();
    for (int i = 0; i < 6; ++i) {
        // Lets go of the texture from an earlier init, so each slot holds one reference however
        // often init runs.
        if (m_pIcon[i]) m_pIcon[i]->release();
        m_pIcon[i] = TextureCache::getInstance()->addImage(strImgMissionPuzzleicon[i]);
        if (m_pIcon[i]) m_pIcon[i]->retain();
    }
    m_pMission = nullptr;
    m_bDone = false;
    std::fill(std::begin(m_bCondition), std::end(m_bCondition), false);
    std::memset(m_nCondition, 0, sizeof(m_nCondition));
    std::fill(std::begin(m_fCoolTime), std::end(m_fCoolTime), 0.f);
    m_fLastChange = 0.f;
    m_nMissionState = 0;
    m_vecUsedMission.clear();
}

Point UI_BattleMission::centrePos() const {
    const Point o = visibleOrigin();
    return Point(o.x + visibleSize().width * 0.5f, o.y + 687.f);
}

Point UI_BattleMission::cornerPos() const {
    const Point o = visibleOrigin();
    return Point(o.x + 58.f, o.y + 592.f);
}

void UI_BattleMission::initClickMenu(IBattleLayer* battle) {
    Node* battleLayer = battle ? battle->getBattleLayerNode() : nullptr;
    if (!battleLayer) return;
    MenuItemImage* item =
        MenuItemImage::create("Images/mission/missionclick.png", "Images/mission/missionclick.png", this,
                              menu_selector(UI_BattleMission::clickMission));
    if (!item) return;
    item->setAnchorPoint(Point(0.f, 0.f));
    item->setPosition(Point(0.f, 0.f));
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return;
    // The button has the scale of the parked panel and lies at its corner. It hangs on the battle
    // layer and not on the panel, so it stays when panels are swapped; clickMission decides
    // whether a tap counts.
    menu->setScale(0.2f);
    const Point corner = cornerPos();
    menu->setPosition(Point(corner.x - 46.8f, corner.y - 23.7f));
    battleLayer->addChild(menu, kMenuZ);
}

bool UI_BattleMission::checkUsedMissionIndex(int id) const {
    return std::find(m_vecUsedMission.begin(), m_vecUsedMission.end(), id) != m_vecUsedMission.end();
}

// Tries the special categories in a fixed order, deaths first, then low team HP, then one unit's
// low HP, and falls back to a normal mission; without one it returns 0. A category is passed over
// when it has no missions, is cooling down, or its draw gives 0 or a mission already used.
int UI_BattleMission::getMissionIndex() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    std::vector<const Creature*> party;
    for (int i = 0; i < gd->getCreatureDataSize() && static_cast<int>(party.size()) < kMaxParty; ++i) {
        const auto* unit = static_cast<const Creature*>(gd->getCreatureData(i));
        if (unit && unit->getStCreature() && unit->getStCreature()->nTeam == 1) party.push_back(unit);
    }
    const float t = gd->getPlayTime();
    auto cooling = [&](int c) { return t < m_fCoolTime[c]; };

    for (int category : {eMISSIONTYPE_DEAD, eMISSIONTYPE_TEAM_LOW_HP, eMISSIONTYPE_ONE_LOW_HP}) {
        if (gd->getMissionSize(category) == 0 || cooling(category)) continue;
        int id = 0;
        if (category == eMISSIONTYPE_DEAD) {
            const int dead =
                static_cast<int>(std::count_if(party.begin(), party.end(), [](const Creature* c) {
                    return c->getStCreature()->nState == eSTATE_CREATURE_DIE;
                }));
            if (dead < 1) continue;
            id = gd->getSpeCialMissionIndex(category, static_cast<int>(Rand48::lrand48() % 100), dead, true);
        } else if (category == eMISSIONTYPE_TEAM_LOW_HP) {
            const int measure = hpPercent(gd->getCurrentTeamHp(1), gd->getMaxTeamHp(1));
            id = gd->getSpeCialMissionIndex(category, static_cast<int>(Rand48::lrand48() % 100), measure,
                                            false);
        } else {
            // Dead units are skipped so that the measure is of the living; with nobody alive it
            // stays at 100. A unit at 299 of 1000 counts as 29, since hpPercent cuts off the
            // fraction.
            int lowest = 100;
            for (const Creature* c : party) {
                const stCreature* rec = c->getStCreature();
                if (rec->nState == eSTATE_CREATURE_DIE) continue;
                lowest = std::min(lowest, hpPercent(rec->getCurHP(), rec->getMaxHP()));
            }
            id = gd->getSpeCialMissionIndex(category, static_cast<int>(Rand48::lrand48() % 100), lowest,
                                            false);
        }
        if (id == 0) continue;
        if (checkUsedMissionIndex(id)) {
            // A special mission is given once a battle: drop another copy and look further.
            gd->popStageMission(category, id);
            continue;
        }
        const TB_MISSION* row = findInIntMap(TableMgr::getInstance()->m_mapMission, id);
        // Holds the play time at which the category opens again, not a duration: a mission with
        // nCoolTime 30 drawn at 40 blocks its category until 70.
        m_fCoolTime[category] = t + static_cast<float>(row ? row->nCoolTime : 0);
        return id;
    }
    if (gd->getMissionSize(eMISSIONTYPE_NORMAL) > 0)
        return gd->getNormalMissionIndex(static_cast<int>(Rand48::lrand48() % 100));
    return 0;
}

void UI_BattleMission::resetMission(bool waveStart) {
    if (Tutorial_Battle::getInstance()->isActive()) return;
    Node* layer = battleLayerNode();
    if (!layer) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const float t = gd->getPlayTime();
    // A wave start keeps a mission younger than ten seconds: one set at 25 stays at 33 and may be
    // replaced at 36. The rule does not apply in the first ten seconds of play, nor to the call
    // after a success, which passes false.
    if (waveStart && t > kKeepWindow && t - m_fLastChange <= kKeepWindow) return;

    const int id = getMissionIndex();
    const TB_MISSION* row = id ? findInIntMap(TableMgr::getInstance()->m_mapMission, id) : nullptr;
    // A row without a gem goal of 1..5 cannot be met by a group: it counts as no mission.
    const std::string image = row ? fieldText(row->szImage) : std::string();
    Sprite* panel = row && isMissionGem(row->nGem[0][0]) && FileUtils::isSafeRelativePath(image)
                        ? Sprite::create(image)
                        : nullptr;
    // Any panel already up is left as it is, but with m_pMission null checkCombo ignores further
    // groups. m_fLastChange stays untouched, so this attempt does not hold back the draw of the
    // next wave.
    if (!panel) {
        m_pMission = nullptr;
        return;
    }
    SndMgr::getInstance()->PlayEffect(kDrawSound);
    m_fLastChange = t;
    // Marked as used only after the picture has loaded, so a mission that could not be shown is
    // not spent.
    if (row->nType != eMISSIONTYPE_NORMAL && !checkUsedMissionIndex(id)) m_vecUsedMission.push_back(id);

    dropPanel();
    SndMgr::getInstance()->PlayEffect(kPanelSound);
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(centrePos());
    layer->addChild(panel, kPanelZ);
    // This reference keeps m_pPanel valid even if the battle layer lets go of its children first.
    panel->retain();
    m_pPanel = panel;
    m_pMission = row;
    // Must come before setContentUI: setMissionState refuses every change while the state is kMet,
    // so after a met mission the new panel would not get its layout.
    m_nMissionState = 0;
    setContentUI();
    m_bDone = false;
    std::fill(std::begin(m_bCondition), std::end(m_bCondition), false);
}

void UI_BattleMission::setContentUI() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_bNonePuzzleOffered && gd->m_bNonePuzzleActive) m_pPanel->setVisible(false);
    std::memset(m_nCondition, 0, sizeof(m_nCondition));
    m_pFrame = Sprite::create("Images/mission/mission_frame.png");
    if (!m_pFrame) return;
    const Size ps = m_pPanel->getContentSize();
    m_pFrame->setAnchorPoint(Point(0.5f, 0.5f));
    m_pFrame->setPosition(Point(ps.width * 0.5f, ps.height * 0.5f - 40.f));
    m_pPanel->addChild(m_pFrame, 0, kFrameTag);
    const Size fs = m_pFrame->getContentSize();
    const TB_MISSION_TEXT* text = Common::MissionText(m_pMission->nID);

    if (LabelTTF* desc =
            CommonUI::makeLabel(text ? fieldText(text->szText1) : fieldText(m_pMission->szDesc), 28.f,
                                Size(350.f, 125.f), kTextAlignmentCenter, Color3B::WHITE)) {
        desc->setPosition(Point(fs.width * 0.5f, fs.height * 0.5f));
        m_pFrame->addChild(desc, 0, kDescTag);
    }

    m_pGoalNode = Node::create();
    m_pGoalNode->setPosition(Point(fs.width * 0.5f, fs.height * 0.5f + 15.f));
    m_pGoalNode->setVisible(false);
    m_pFrame->addChild(m_pGoalNode, 0, kGoalNodeTag);
    // Only the first goal slot is filled; the other two stay zero, which resetComboCheckData
    // counts as met.
    const int gem = m_pMission->nGem[0][0];
    m_nCondition[0][0] = gem;
    m_nCondition[0][1] = m_pMission->nGem[0][1];
    if (Sprite* mul = Sprite::create("Images/mission/mul.png")) {
        mul->setPosition(Point(0.f, 0.f));
        m_pGoalNode->addChild(mul);
    }
    // resetMission turns away rows whose gem is not 1 to 5, so gem - 1 is 0 to 4 here.
    if (Sprite* icon = m_pIcon[gem - 1] ? Sprite::createWithTexture(m_pIcon[gem - 1]) : nullptr) {
        icon->setAnchorPoint(Point(1.f, 0.5f));
        icon->setPosition(Point(-30.f, 0.f));
        m_pGoalNode->addChild(icon);
    }
    if (LabelAtlas* count =
            LabelAtlas::create(std::to_string(m_nCondition[0][1]), "fonts/mission_num.png", 40, 53, '+')) {
        count->setAnchorPoint(Point(0.f, 0.5f));
        count->setPosition(Point(30.f, 0.f));
        m_pGoalNode->addChild(count);
    }

    if (LabelTTF* goal = CommonUI::makeLabel(text ? fieldText(text->szText2) : fieldText(m_pMission->szGoal),
                                             24.f, Size(350.f, 34.f), kTextAlignmentCenter, Color3B::WHITE)) {
        goal->setPosition(Point(fs.width * 0.5f, 25.f));
        m_pFrame->addChild(goal, 0, kGoalTextTag);
    }

    if ((m_pClear = Sprite::create("Images/mission/in_text_clear.png"))) {
        m_pClear->setVisible(false);
        m_pClear->setPosition(Point(fs.width * 0.5f, fs.height + 60.f));
        // Hung on the panel and not on the frame, so it does not turn with the frame's flip.
        m_pPanel->addChild(m_pClear, 3, kClearTag);
    }

    setMissionState(1);
    // The frame turns to 90 degrees, swaps the description for the goal while it is edge-on, and
    // comes round from 270 to 360. The swap falls at 0.9 seconds and the move to the corner at
    // 2.05.
    m_pFrame->runAction(
        Sequence::create(DelayTime::create(0.75f), OrbitCamera::create(0.15f, 1.f, 0.f, 0.f, 90.f, 90.f, 0.f),
                         CallFunc::create([this] { setMissionState(2); }),
                         OrbitCamera::create(0.15f, 1.f, 0.f, 270.f, 90.f, 90.f, 0.f), DelayTime::create(1.f),
                         CallFunc::create([this] { setMissionState(3); })));
}

// kMet is final for a panel: the frame's intro sequence keeps running after an early success, and
// its callbacks must not send the panel to the corner.
void UI_BattleMission::setMissionState(int state) {
    if (m_nMissionState == kMet) return;
    m_nMissionState = state;
    applyState(state);
}

void UI_BattleMission::applyState(int state) {
    if (!m_pFrame || !m_pPanel) return;
    Node* desc = m_pFrame->getChildByTag(kDescTag);
    Node* goal = m_pFrame->getChildByTag(kGoalTextTag);
    auto show = [](Node* n, bool on) {
        if (n) n->setVisible(on);
    };
    const Size fs = m_pFrame->getContentSize();
    switch (state) {
        case 1:
            show(desc, true);
            show(m_pGoalNode, false);
            show(goal, false);
            break;
        case 2:
            show(desc, false);
            show(m_pGoalNode, true);
            show(goal, true);
            break;
        case 3:
            show(desc, false);
            show(goal, false);
            show(m_pGoalNode, true);
            if (m_pGoalNode) {
                m_pGoalNode->setPosition(Point(fs.width * 0.5f, fs.height * 0.5f));
                // The panel shrinks to 0.2, so the goal row is enlarged against it: 2.2 times 0.2
                // shows it at 0.44 of its full size.
                m_pGoalNode->setScale(2.2f);
            }
            m_pPanel->runAction(
                Spawn::create(MoveTo::create(0.1f, cornerPos()), ScaleTo::create(0.1f, 0.2f)));
            break;
        default:
            break;
    }
}

void UI_BattleMission::clickMission(Ref* sender) {
    (void)sender;
    // Only a parked panel reacts, so a second tap while it is enlarged does not start another
    // sequence.
    if (m_nMissionState != 3 || !m_pPanel || !m_pFrame) return;
    setMissionState(4);
    if (Node* desc = m_pFrame->getChildByTag(kDescTag)) desc->setVisible(false);
    showGoal();
    const Point o = visibleOrigin();
    // The panel stays enlarged for 3 seconds. Setting state 3 after the way back hides the goal
    // text and restores the large, centred goal row, which undoes showGoal.
    m_pPanel->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.1f, Point(o.x + visibleSize().width * 0.5f, o.y + 807.f)),
                      ScaleTo::create(0.1f, 1.f)),
        DelayTime::create(3.f), Spawn::create(MoveTo::create(0.1f, cornerPos()), ScaleTo::create(0.1f, 0.2f)),
        CallFunc::create([this] { setMissionState(3); })));
}

void UI_BattleMission::showGoal() {
    if (!m_pFrame) return;
    const Size fs = m_pFrame->getContentSize();
    if (m_pGoalNode) {
        m_pGoalNode->setPosition(Point(fs.width * 0.5f, fs.height * 0.5f + 15.f));
        m_pGoalNode->setScale(1.f);
        m_pGoalNode->setVisible(true);
    }
    if (Node* goal = m_pFrame->getChildByTag(kGoalTextTag)) goal->setVisible(true);
}

// Starts a fresh check: slots without a gem are met from the outset, the others open again. It has
// to run between resetMission and checkCombo, because resetMission leaves all three flags false
// and no gem of 1 to 5 can match an empty slot.
void UI_BattleMission::resetComboCheckData() {
    if (m_bDone) return;
    for (int i = 0; i < 3; ++i) m_bCondition[i] = m_nCondition[i][0] == 0;
}

void UI_BattleMission::checkCombo(int gemType, int size, int combo) {
    if (m_bDone || !m_pMission || !m_pPanel) return;
    // A group at least as large as asked will do: a goal of four gems of type 3 is met by a group
    // of 5, but not by one of 3.
    for (int i = 0; i < 3; ++i)
        if (m_nCondition[i][0] == gemType && m_nCondition[i][1] <= size) m_bCondition[i] = true;
    if (!(m_bCondition[0] && m_bCondition[1] && m_bCondition[2])) return;
    m_bDone = true;
    setMissionState(kMet);
    showGoal();
    // A running sequence from clickMission would otherwise carry the panel back to the corner.
    m_pPanel->stopAllActions();
    // The wait grows with the combo: at combo 4 the panel sets off after 0.6 seconds and arrives
    // at 0.74, and successMission follows at 0.8. At combo 0 or 1 it sets off at once.
    m_pPanel->runAction(
        Sequence::create(DelayTime::create(0.2f * static_cast<float>(std::max(combo - 1, 0))),
                         Spawn::create(MoveTo::create(0.14f, centrePos()), ScaleTo::create(0.14f, 1.f))));
    // Captured separately, because a resetMission that finds no mission sets m_pMission to null
    // while this panel and its actions live on.
    const TB_MISSION* row = m_pMission;
    Node* badge = m_pClear ? static_cast<Node*>(m_pClear) : m_pPanel;
    badge->runAction(Sequence::create(DelayTime::create(0.2f * static_cast<float>(std::max(combo, 0))),
                                      CallFunc::create([this, row] { successMission(row); })));
}

void UI_BattleMission::successMission(const TB_MISSION* row) {
    SndMgr::getInstance()->PlayEffect(kClearSound);
    SndMgr::getInstance()->PlayEffect(kClearSound2);
    auto reward = CallFunc::create([this, row] {
        // A reward id of 0, or one not in the skill table, gives no skill; the panel is hidden
        // either way.
        if (row->nRewardSkill != 0 && findInIntMap(TableMgr::getInstance()->m_mapSkill, row->nRewardSkill))
            SkillMgr::getInstance()->useSkillDirect(1, row->nRewardSkill, 0, 1.f);
        if (m_pPanel) m_pPanel->setVisible(false);
    });
    auto next = CallFunc::create([this] { resetMission(false); });
    const float delay = std::max(row->fSuccessDelay, 0.f);
    if (m_pClear) {
        m_pClear->setScale(2.f);
        m_pClear->setVisible(true);
        // The badge shrinks and drops by 20, and the reward comes after 0.1 + 0.75 = 0.85 seconds;
        // with fSuccessDelay 1.5 the next mission is drawn at 2.35. The branch without a badge
        // keeps the same times.
        m_pClear->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.1f, Point(0.f, -20.f)), ScaleTo::create(0.1f, 1.f)),
            DelayTime::create(0.75f), reward, DelayTime::create(delay), next));
    } else if (m_pPanel) {
        m_pPanel->runAction(
            Sequence::create(DelayTime::create(0.85f), reward, DelayTime::create(delay), next));
    }
}

void UI_BattleMission::missionVisible(bool visible) {
    if (m_pPanel) m_pPanel->setVisible(visible);
}
