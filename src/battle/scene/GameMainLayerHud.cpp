// The stage battle's HUD widgets. A widget whose picture is missing is not built; every later use
// checks for null.
#include <string>

#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/GameMainLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "core/SpineSprite.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {
Point origin() { return Director::getInstance()->getVisibleOrigin(); }
Size visible() { return Director::getInstance()->getVisibleSize(); }
}  // namespace

void GameMainLayer::initGameContentsUI() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nGameMode == 2) return;
    // May switch auto skill on before createSkillCardUI has run; checkAutoSkill does nothing while
    // there is no card layer, so this order works.
    initAutoUI();
    initRestartMenu();
    showBuffSkill_UseItem();
    initStageFontUI();
    initRewardUI();
    initGameScore();
    initPlayTimeFont();
    initTimeProgress();
    initBerserkerProgress();
    initSkillMessage();
    initLimitTurnImage();
    initElementDiagram();
    createSkillCardUI();
    // The tower has no 2x switch; story battles build it when they start.
    if (gd->m_nGameMode == 1) gd->m_bNonePuzzleOffered = false;
}

// The pictures come first because autoPlay switches their visibility. In lesson step 8 auto is
// left as it is, so that the player turns it on with a tap.
void GameMainLayer::initAutoUI() {
    if (!m_bAutoAvailable) return;
    const Point o = origin();
    initAutoUIImages(Point(o.x + 10.f, o.y + visible().height - 110.f));
    if (GameDataMgr::getInstance()->m_nTutorialStep != 8) autoPlay();
}

void GameMainLayer::initAutoUIImages(const Point& point) {
    static const char* const kImages[3] = {"Images/play/btn_auto_01.png", "Images/play/btn_auto_02_1.png",
                                           "Images/play/btn_auto_02_2.png"};
    for (int i = 0; i < 3; ++i) {
        Sprite* image = Sprite::create(kImages[i]);
        if (!image) continue;
        image->setAnchorPoint(Point(0.f, 0.f));
        image->setPosition(point);
        // Matches the off state, in which autoPlay also shows picture 0 alone.
        image->setVisible(i == 0);
        addChild(image, kHudZ);
        // A picture that fails to load leaves its slot null. Picture 0 matters most, since
        // ccTouchesBegan uses it as the tap area and without it auto cannot be tapped.
        m_pAutoImage[i] = image;
    }
}

void GameMainLayer::initRestartMenu() {
    MenuItemImage* item =
        MenuItemImage::create("Images/play/btn_pause_01.png", "Images/play/btn_pause_02.png", this,
                              menu_selector(GameMainLayer::visibleUIPlayPopup));
    if (!item) return;
    const Point o = origin();
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->setScale(1.4f);
    item->setPosition(Point(o.x + 35.f, o.y + visible().height - 35.f));
    Menu* menu = Menu::create(item);
    if (!menu) return;
    // With the menu at zero, the item's own position counts directly in layer coordinates.
    menu->setPosition(Point(0.f, 0.f));
    addChild(menu, kHudZ);
}

void GameMainLayer::showBuffSkill_UseItem() {
    if (GameDataMgr::getInstance()->m_nGameMode == 1) return;
    const Point o = origin();
    const Size v = visible();
    for (int buff : m_nItemBuff) {
        // Zero marks an empty item slot.
        if (!buff) continue;
        const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, buff);
        // The icon's name comes from a table a patch may change.
        if (!row || !FileUtils::isSafeRelativePath(row->szIcon)) continue;
        Sprite* icon = Sprite::create(row->szIcon);
        if (!icon) continue;
        icon->setScale(0.75f);
        icon->setAnchorPoint(Point(0.f, 0.f));
        icon->setPosition(Point(o.x + v.width / 2.f - 216.f, o.y + 0.98f * v.height - 68.f));
        addChild(icon, 14);
    }
}

void GameMainLayer::initStageFontUI() {
    const Point o = origin();
    const Size v = visible();
    // Builds one of two labels: the tower gets a text label for its floor, other battles a
    // picture-font label for the stage. Both start empty and are filled elsewhere, so users of
    // either have to check for null.
    if (GameDataMgr::getInstance()->m_nGameMode == 1) {
        m_pFloorLabel = LabelTTF::create("", Common::GetStr(1000), 30.f, Size(340.f, 40.f),
                                         kTextAlignmentRight, kVerticalTextAlignmentBottom);
        if (!m_pFloorLabel) return;
        // Anchored at its right end, so a longer floor text grows to the left and stays on the
        // screen.
        m_pFloorLabel->setAnchorPoint(Point(1.f, 0.5f));
        m_pFloorLabel->setPosition(Point(o.x + v.width - 16.f, o.y + v.height - 22.f + 5.f));
        addChild(m_pFloorLabel, kHudZ);
        return;
    }
    m_pStageLabel = LabelAtlas::create("", "fonts/font_outline.png", 24, 32, '+');
    if (!m_pStageLabel) return;
    m_pStageLabel->setAnchorPoint(Point(0.5f, 0.5f));
    m_pStageLabel->setScale(0.8f);
    m_pStageLabel->setPosition(Point(o.x + v.width / 2.f - 16.f, o.y + v.height - 22.f));
    addChild(m_pStageLabel, kHudZ);
}

void GameMainLayer::initRewardUI() {
    const Point o = origin();
    // Groups the coin and the amount, whose positions below are offsets from this node, so the
    // whole display can be moved in one place.
    Node* node = Node::create();
    node->setAnchorPoint(Point(0.f, 0.f));
    node->setPosition(Point(o.x + visible().width - 100.f, o.y + 592.f));
    addChild(node, kHudZ);
    if (SpineSprite* coin = SpineSprite::createWithSpine("Images/lobby_ui/top/common_icon_gold.json",
                                                         "Images/lobby_ui/top/common_icon_gold.atlas", 1.f,
                                                         nullptr, nullptr, 0.f, 0.f)) {
        // The spine data can be missing although the sprite was made; the coin then stays without
        // its idle animation.
        if (SkeletonAnimation* s = coin->GetSpineData()) s->setAnimation(0, "idle_animation", true);
        coin->setAnchorPoint(Point(0.f, 0.f));
        coin->setPosition(Point(-18.f, -14.f));
        coin->setScale(0.6f);
        node->addChild(coin);
    }
    m_pGoldLabel = LabelAtlas::create("0", "fonts/font_user_gold_001.png", 16, 23, '+');
    if (m_pGoldLabel) {
        m_pGoldLabel->setScale(1.25f);
        // Anchored on the right: as the amount gains digits it spreads left towards the coin, not
        // off the screen.
        m_pGoldLabel->setAnchorPoint(Point(1.f, 0.f));
        m_pGoldLabel->setPosition(Point(90.f, -10.f));
        node->addChild(m_pGoldLabel);
    }
    // Called even if the label could not be built, because it also resets the stored amount.
    setGold(0);
}

void GameMainLayer::initGameScore() {
    const Point o = origin();
    const Size v = visible();
    const bool tower = GameDataMgr::getInstance()->m_nGameMode == 1;
    m_pScoreLabel = LabelAtlas::create("0", "fonts/result_num.png", 40, 53, '+');
    // Comes before the null check, so a new battle starts from zero even when the score picture is
    // missing.
    GameDataMgr::getInstance()->setGameScore(0);
    if (!m_pScoreLabel) return;
    m_pScoreLabel->setAnchorPoint(Point(0.5f, 0.f));
    // Sits 60 below the top edge in the tower and 90 below it elsewhere. timeBonusEffect and
    // callbackMoveScore take this position as the target for the flying bonus.
    m_pScoreLabel->setPosition(Point(o.x + v.width / 2.f - 16.f, o.y + v.height - (tower ? 60.f : 90.f)));
    addChild(m_pScoreLabel, kHudZ);
}

void GameMainLayer::initPlayTimeFont() {
    // The tower shows no play time, so the pointer is not set here; timeBonusEffect falls back to
    // a place under the score when it is null.
    if (GameDataMgr::getInstance()->m_nGameMode == 1) return;
    m_pPlayTimeLabel = LabelAtlas::create("00.00", "fonts/font_user_gold_002.png", 16, 23, '+');
    if (!m_pPlayTimeLabel) return;
    const Point o = origin();
    m_pPlayTimeLabel->setAnchorPoint(Point(0.5f, 0.f));
    m_pPlayTimeLabel->setPosition(Point(o.x + 160.f, o.y + visible().height - 65.f));
    addChild(m_pPlayTimeLabel, kHudZ);
}

void GameMainLayer::initTimeProgress() {
    if (GameDataMgr::getInstance()->m_nGameMode == 1) return;
    // The bar is handed back through the first argument, so success is tested on the member
    // itself.
    Progressbar::CreateProgressbar(m_pTimeBar, "Images/play/time_ui/in_time_bar01.png",
                                   "Images/play/time_ui/in_time_bar02.png");
    if (!m_pTimeBar) return;
    const Point o = origin();
    m_pTimeBar->setPosition(Point(o.x + 70.f, o.y + visible().height - 25.f));
    addChild(m_pTimeBar, kHudZ);
    const Size frame = m_pTimeBar->getContentSize();
    static const char* const kStars[3] = {"Images/play/time_ui/in_time_star01.png",
                                          "Images/play/time_ui/in_time_star02.png",
                                          "Images/play/time_ui/in_time_star03.png"};
    // Entry 0 is taken as the longest limit and as the full length of the bar. With limits of 120,
    // 90 and 60 seconds and a bar 400 wide, the stars stand at 0, 100 and 200.
    const float longest = m_fTimeLimit[0];
    for (int i = 0; i < 3; ++i) {
        Sprite* star = Sprite::create(kStars[i]);
        if (!star) continue;
        star->setAnchorPoint(Point(0.f, 0.f));
        // A stage without a longest limit puts its stars at the bar's start.
        const float x = longest > 0.f ? frame.width * (longest - m_fTimeLimit[i]) / longest : 0.f;
        // The star's lower left corner rests on the bar's top edge, at the point its limit marks.
        star->setPosition(Point(x, frame.height));
        m_pTimeBar->addChild(star);
        // The first star stands at the very start of the bar, where no dividing mark is needed.
        if (i == 0) continue;
        if (Sprite* slice = Sprite::create("Images/play/time_ui/in_time_slice.png")) {
            // Hangs the mark from the star's lower left corner, so it reaches down across the bar
            // exactly at the limit.
            slice->setAnchorPoint(Point(0.f, 1.f));
            slice->setPosition(Point(0.f, 0.f));
            star->addChild(slice);
        }
    }
}

void GameMainLayer::initBerserkerProgress() {
    // The counterpart of initTimeProgress: the tower gets this gauge and no time bar, and
    // stopTimeProgress chooses between them by the same mode.
    if (GameDataMgr::getInstance()->m_nGameMode != 1) return;
    const Point o = origin();
    // Holds the gauge, its caption and its number, whose positions are relative to it.
    m_pBerserkerNode = Node::create();
    m_pBerserkerNode->setPosition(Point(o.x + 128.f, o.y + visible().height - 30.f));
    addChild(m_pBerserkerNode, kHudZ);
    Progressbar::CreateProgressbar(m_pBerserkerGauge, "Images/play/berserker_icon_02.png",
                                   "Images/play/berserker_icon_01.png");
    if (m_pBerserkerGauge) {
        // Fills around the centre like a clock face instead of along a line, starting empty.
        m_pBerserkerGauge->setType(ProgressTimer::Type::Radial);
        m_pBerserkerGauge->setMidpoint(Point(0.5f, 0.5f));
        m_pBerserkerGauge->setBarChangeRate(Point(1.f, 1.f));
        m_pBerserkerGauge->setPercentage(0.f);
        m_pBerserkerGauge->setAnchorPoint(Point(0.5f, 0.5f));
        m_pBerserkerGauge->setPosition(Point(-30.8f, 0.f));
        m_pBerserkerNode->addChild(m_pBerserkerGauge);
    }
    if (Sprite* caption = Sprite::create(Common::GetPath("Images/play/berserker_txt.png"))) {
        caption->setAnchorPoint(Point(0.f, 0.f));
        m_pBerserkerNode->addChild(caption);
    }
    m_pBerserkerLabel = LabelAtlas::create("0", "Images/play/in_light_font.png", 14, 19, '+');
    if (m_pBerserkerLabel) {
        m_pBerserkerLabel->setAnchorPoint(Point(0.5f, 1.f));
        m_pBerserkerLabel->setPosition(Point(29.f, -1.f));
        m_pBerserkerLabel->setScale(1.3f);
        m_pBerserkerNode->addChild(m_pBerserkerLabel);
    }
}

void GameMainLayer::initSkillMessage() {
    skillMessage* box = skillMessage::create();
    if (!box) return;
    box->setAnchorPoint(Point(0.f, 0.f));
    box->setScale(1.2f);
    box->setPosition(Point(origin().x, origin().y + 777.f));
    addChild(box, kHudZ);
    // Only slot 0 is filled here; viewSkillMessage walks through all the slots and skips the null
    // ones.
    m_pSkillMessage[0] = box;
    // Applies the player's setting at once, so the box does not show in a battle where it is
    // turned off.
    viewSkillMessage();
}

void GameMainLayer::initLimitTurnImage() {
    Sprite* image = Sprite::create("Images/play/turn.png");
    if (!image) return;
    image->setPosition(Point(origin().x + 265.f, origin().y + 592.f));
    addChild(image, kHudZ);
    m_pLimitTurnLabel = LabelAtlas::create("0", "fonts/font_user_gold_001.png", 16, 23, '+');
    if (m_pLimitTurnLabel) {
        m_pLimitTurnLabel->setAnchorPoint(Point(0.5f, 0.5f));
        m_pLimitTurnLabel->setPosition(Point(image->getContentSize().width / 2.f, 15.f));
        // The picture is visible from the start, but the number on it stays hidden until it is
        // shown elsewhere.
        m_pLimitTurnLabel->setVisible(false);
        // The number hangs on the picture, so it is placed by the picture's size and moves along
        // with it.
        image->addChild(m_pLimitTurnLabel);
    }
}

void GameMainLayer::initElementDiagram() {
    m_pElementDiagram = Sprite::create("Images/play/blocktable.png");
    if (!m_pElementDiagram) return;
    const Point o = origin();
    const Size v = visible();
    const bool tower = GameDataMgr::getInstance()->m_nGameMode == 1;
    m_pElementDiagram->setAnchorPoint(Point(0.5f, 0.5f));
    m_pElementDiagram->setScale(0.85f);
    // The tower puts the diagram 5 higher than other battles do. The centre is the anchor, so the
    // scale shrinks the picture evenly around this point.
    m_pElementDiagram->setPosition(Point(o.x + v.width - 40.f, o.y + v.height - (tower ? 100.f : 105.f)));
    addChild(m_pElementDiagram, kHudZ);
    // The diagram is built even when its setting is off and is merely hidden, which lets
    // exitGameOption bring it up in the middle of a battle.
    viewElementDiagram();
}

void GameMainLayer::createSkillCardUI() {
    // If this fails the battle goes on without cards: checkAutoSkill and FullSkillCardGage both
    // test the pointer.
    m_pSkillCardLayer = UI_SkillCardLayer::createSkillUI();
    if (!m_pSkillCardLayer) return;
    addChild(m_pSkillCardLayer, 4);
    m_pSkillCardLayer->setContentsUI();
}

// Not part of initGameContentsUI. It reads the maximum and current health of both teams, so those
// values have to be in the game data before it is called.
void GameMainLayer::initHpGageBar() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_pHpGageBar = NewHpGageBar::createHpGageBar(
        "Images/play/in_bar_bg_01.png", "Images/play/in_bar_hp_01.png", "Images/play/in_bar_hp_02.png");
    if (!m_pHpGageBar) return;
    const Point o = origin();
    // Stands 646 above the lower edge, a fixed height, while the horizontal place follows the
    // screen's width.
    m_pHpGageBar->setPosition(Point(o.x + visible().width / 2.f, o.y + 700.f - 54.f));
    addChild(m_pHpGageBar, 15);
    for (int team = 1; team <= 2; ++team)
        m_pHpGageBar->initHpGageBar(team, gd->getMaxTeamHp(team), gd->getCurrentTeamHp(team));
}

void GameMainLayer::viewSkillMessage() {
    // Setup entry 3 is read on each call instead of being stored, so calling this again is enough
    // after the options change.
    const bool on = GameDataMgr::getInstance()->getGameSetupData(3);
    for (skillMessage* box : m_pSkillMessage)
        if (box) box->setVisible(on);
}

void GameMainLayer::viewElementDiagram() {
    // Works the same way with setup entry 6.
    if (m_pElementDiagram) m_pElementDiagram->setVisible(GameDataMgr::getInstance()->getGameSetupData(6));
}

void GameMainLayer::setGold(int gold) {
    // The amount is kept even without a label, so the count does not depend on the display. The
    // value replaces the old one and is not added to it.
    m_nGold = gold;
    if (m_pGoldLabel) m_pGoldLabel->setString(std::to_string(gold));
}
