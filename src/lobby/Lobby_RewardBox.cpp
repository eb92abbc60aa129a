/*
 * Shows how many stars of a reward step are collected, on a bar and on a button-shaped gauge, and
 * lets the player claim or inspect the step's reward. showUI builds the sprites, so it has to run
 * before setRewardCount has anything to draw on. setRewardCount turns the star total into a
 * Progress, updates label and gauges, and has setClearBox choose the state: the gauge, whose tap
 * opens an info bubble, or two alternating faces, whose tap sends the claim. Both tap handlers
 * read the step from GameDataMgr, not from the last setRewardCount call.
 */
#include "lobby/Lobby_RewardBox.h"

#include <algorithm>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

// The reward kinds with special handling: 3 is shown in the bubble as a picture with an amount, 4
// and 11 are claimed only while the matching inventory has room.
constexpr int kRewardPremium = 3;
constexpr int kRewardHero = 4;
constexpr int kRewardItem = 11;
constexpr int kHeroFullText = 5265;
constexpr int kItemFullText = 5266;
constexpr const char* kTapImage = "Images/lobby_ui/rewardbox/wmap_btn_00.png";

const TB_STARSTORE* stepRow(int step) { return findInIntMap(TableMgr::getInstance()->m_mapStarStore, step); }

// A bar gauge of `bar` over `background`, filling from `midpoint` along `rate`.
ProgressTimer* gauge(const std::string& bar, const std::string& background, const Point& midpoint,
                     const Point& rate) {
    Sprite* barSprite = Sprite::create(bar);
    ProgressTimer* timer = barSprite ? ProgressTimer::create(barSprite) : nullptr;
    if (!timer) return nullptr;
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setPercentage(0);
    // The background is a child at z -1, so it draws behind the bar yet moves, scales and hides
    // with it. Without its picture the gauge still works.
    if (Sprite* back = Sprite::create(background)) {
        const Size s = timer->getContentSize();
        back->setPosition(Point(s.width / 2, s.height / 2));
        timer->addChild(back, -1);
    }
    return timer;
}

Node* runningLobby() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(LobbyLayer::kTag) : nullptr;
}

}  // namespace

Lobby_RewardBox* Lobby_RewardBox::createBox() {
    auto* box = new Lobby_RewardBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool Lobby_RewardBox::init() { return Layer::init(); }

// Counts from where the step begins, threshold - stepStars. With threshold 50 and stepStars 20 the
// step begins at 30, so 42 stars give 12 of 20, or 60 percent. A total below the beginning would
// be negative: 25 stars become 0 of 25, the full distance to the threshold.
Lobby_RewardBox::Progress Lobby_RewardBox::progressOf(int stars, int threshold, int stepStars) {
    Progress p{stars - (threshold - stepStars), stepStars, 0.f};
    if (p.progress < 0) {
        p.need = threshold - stars;
        p.progress = 0;
    }
    // Also keeps a step without stars from dividing by zero. `progress` itself is not capped: 60
    // stars in the example above give 30 of 20 at 100 percent.
    if (p.need <= 0)
        p.percent = 100.f;
    else
        p.percent = std::min(100.f, static_cast<float>(p.progress) * 100.f / static_cast<float>(p.need));
    return p;
}

Sprite* Lobby_RewardBox::makeReachedFace(const char* image) {
    Sprite* face = Sprite::create(Common::GetPath(image));
    if (!face) return nullptr;
    // Anchor, position and scale equal those of the step gauge in showUI, so swapping gauge and
    // faces does not make the button jump.
    face->setAnchorPoint(Point(0, 1));
    face->setPosition(Point(25, 0));
    face->setScale(0.95f);
    if (MenuItemImage* tap =
            MenuItemImage::create(kTapImage, kTapImage, this, menu_selector(Lobby_RewardBox::clickReward))) {
        tap->setAnchorPoint(Point(0, 0));
        Menu* menu = Menu::createWithItem(tap);
        menu->setPosition(Point(0, 0));
        face->addChild(menu);
    }
    if (Sprite* glow = Sprite::create("Images/lobby_ui/rewardbox/wmap_reward_eff.png")) {
        const Size s = face->getContentSize();
        glow->setPosition(Point(s.width / 2 + 5, s.height / 2));
        glow->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(0.01f), RotateBy::create(4.f, 360.f))));
        face->addChild(glow, -1);
    }
    addChild(face);
    return face;
}

void Lobby_RewardBox::showUI() {
    m_pStepGauge =
        gauge(Common::GetPath("Images/lobby_ui/rewardbox/wmap_btn_02.png"),
              Common::GetPath("Images/lobby_ui/rewardbox/wmap_btn_03.png"), Point(0, 0), Point(0, 1));
    // Stays zero when the step gauge cannot be made; the bar and star below are placed from this
    // size and then move up to the top edge.
    Size button;
    if (m_pStepGauge) {
        m_pStepGauge->setAnchorPoint(Point(0, 1));
        m_pStepGauge->setPosition(Point(25, 0));
        m_pStepGauge->setScale(0.95f);
        addChild(m_pStepGauge);
        button = m_pStepGauge->getContentSize();
        if (MenuItemImage* tap = MenuItemImage::create(kTapImage, kTapImage, this,
                                                       menu_selector(Lobby_RewardBox::clickInfo))) {
            tap->setAnchorPoint(Point(0, 0));
            Menu* menu = Menu::createWithItem(tap);
            menu->setPosition(Point(0, 0));
            m_pStepGauge->addChild(menu);
        }
    }
    m_pStarGauge = gauge("Images/lobby_ui/rewardbox/wmap_reward_gage02.png",
                         "Images/lobby_ui/rewardbox/wmap_reward_gage01.png", Point(0, 0), Point(1, 0));
    Size bar;
    if (m_pStarGauge) {
        m_pStarGauge->setAnchorPoint(Point(0.5f, 1));
        m_pStarGauge->setPosition(Point(25 + button.width / 2, -button.height - 3));
        m_pStarGauge->setScale(0.9025f);
        addChild(m_pStarGauge);
        bar = m_pStarGauge->getContentSize();
        // The atlas begins at '+', so '/' and the digits, which follow it in ASCII, are all
        // reachable by the label.
        m_pLabel = LabelAtlas::create("0/0", "fonts/friend_num_score.png", 24, 36, '+');
        if (m_pLabel) {
            m_pLabel->setScale(0.75f);
            m_pLabel->setAnchorPoint(Point(0.5f, 0.5f));
            m_pLabel->setPosition(Point(bar.width / 2 + 3, bar.height / 2));
            m_pStarGauge->addChild(m_pLabel);
        }
    }
    if (Sprite* star = Sprite::create("Images/lobby_ui/rewardbox/wmap_reward_icon3.png")) {
        star->setAnchorPoint(Point(0, 1));
        star->setPosition(Point(15 + (button.width - bar.width) / 2, -button.height + 9));
        star->setScale(0.95f);
        addChild(star, 2);
    }
    m_pReachedA = makeReachedFace("Images/lobby_ui/rewardbox/wmap_btn_01.png");
    m_pReachedB = makeReachedFace("Images/lobby_ui/rewardbox/wmap_btn_02.png");
    // Both faces are created visible; this hides them and leaves the gauge showing.
    setClearBox(false);
}

// Reaching the step only sets the flag and starts the timer, so the gauge stays visible until the
// first tick half a second later. Going back to filling takes effect at once and stops the timer,
// which would otherwise hide the gauge again.
void Lobby_RewardBox::setClearBox(bool reached) {
    m_bReached = reached;
    if (reached) {
        schedule(schedule_selector(Lobby_RewardBox::Animation_ClearRewardBox), kBlinkInterval);
        return;
    }
    if (m_pReachedA) m_pReachedA->setVisible(false);
    if (m_pReachedB) m_pReachedB->setVisible(false);
    if (m_pStepGauge) m_pStepGauge->setVisible(true);
    unschedule(schedule_selector(Lobby_RewardBox::Animation_ClearRewardBox));
}

void Lobby_RewardBox::Animation_ClearRewardBox(float) {
    if (m_pStepGauge) m_pStepGauge->setVisible(false);
    // The visibility of face A is the blink's only state. Both faces start hidden, so the first
    // tick shows A, the second B, and so on.
    const bool aShown = m_pReachedA && m_pReachedA->isVisible();
    if (m_pReachedA) m_pReachedA->setVisible(!aShown);
    if (m_pReachedB) m_pReachedB->setVisible(aShown);
}

void Lobby_RewardBox::setRewardCount(int stars, int step) {
    const TB_STARSTORE* row = stepRow(step);
    if (!row) return;
    const Progress p = progressOf(stars, row->nStar[3], row->nStar[2]);
    const bool reached = p.progress >= p.need;
    setClearBox(reached);
    if (m_pLabel) m_pLabel->setString(std::to_string(p.progress) + "/" + std::to_string(p.need));
    // The bar's present percentage is the starting point for both gauges, so they rise together;
    // an unchanged target starts no animation.
    if (m_pStarGauge && p.percent != m_pStarGauge->getPercentage()) {
        const float from = m_pStarGauge->getPercentage();
        m_pStarGauge->runAction(ProgressFromTo::create(kGaugeTime, from, p.percent));
        if (m_pStepGauge) m_pStepGauge->runAction(ProgressFromTo::create(kGaugeTime, from, p.percent));
    }
    if (reached) setClearBox(true);
}

// Checks for room before asking the server: a hero or item reward with a full inventory gives a
// popup and no request. A step without a table row skips the check and is still sent. Nothing on
// the box changes here; the display moves on with the next setRewardCount.
void Lobby_RewardBox::clickReward(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int step = gd->m_nStarRewardStep;
    if (const TB_STARSTORE* row = stepRow(step)) {
        int refusal = 0;
        if (row->nRewardKind == kRewardHero && gd->getCreatureDataInventorySize() >= gd->m_nHeroInvenMax)
            refusal = kHeroFullText;
        if (row->nRewardKind == kRewardItem && gd->getItemInvenSize() >= gd->getMaxItemInvenSize())
            refusal = kItemFullText;
        if (refusal != 0) {
            // The popup hangs on the lobby when one is running and on this box otherwise.
            Node* lobby = runningLobby();
            CustomPopup::Create_Popup(lobby ? lobby : this, nullptr, nullptr, nullptr, 1, "",
                                      Common::GetStr(refusal), "", this);
            return;
        }
    }
    HttpMgr::getInstance()->CSStarReward(step);
}

void Lobby_RewardBox::clickInfo(Ref*) {
    // While the faces blink the gauge is hidden and the tap is ignored. The tag lookup keeps a
    // second tap from stacking another bubble during the five seconds the first one lives.
    if (!m_pStepGauge || !m_pStepGauge->isVisible() || getChildByTag(kInfoBubbleTag)) return;
    const int step = GameDataMgr::getInstance()->m_nStarRewardStep;
    const TB_STARSTORE* row = stepRow(step);
    if (!row) return;
    Sprite* bubble = Sprite::create("Images/lobby_ui/rewardbox/pop01.png");
    if (!bubble) return;
    const Size button = m_pStepGauge->getContentSize();
    bubble->setScale(0.9f);
    bubble->setAnchorPoint(Point(0, 1));
    bubble->setPosition(Point(15, -30 - button.height));
    addChild(bubble, 3, kInfoBubbleTag);
    bubble->runAction(
        Sequence::create(DelayTime::create(kBubbleTime),
                         CallFuncN::create(this, callfuncN_selector(Lobby_RewardBox::removeSprite))));
    const TB_STARSTORE_TEXT* text = Common::StarText(step);
    const std::string font = Common::GetStr(1000);
    const Size b = bubble->getContentSize();
    auto add = [&](const std::string& s, float size, const Size& area, TextAlignment h,
                   VerticalTextAlignment v, const Point& anchor, const Point& at) {
        if (LabelTTF* l = LabelTTF::create(s, font, size, area, h, v)) {
            l->setAnchorPoint(anchor);
            l->setPosition(at);
            bubble->addChild(l);
        }
    };
    // A text row for the step takes precedence; without one the strings of the step's own row are
    // used.
    add(text ? text->szText1 : row->szText7, 28, Size(520, 92), kTextAlignmentCenter,
        kVerticalTextAlignmentTop, Point(0, 1), Point(10, 160));
    if (row->nRewardKind == kRewardPremium) {
        if (Sprite* icon = Sprite::create("Images/lobby_ui/mailbox/common_icon_dia.png")) {
            icon->setAnchorPoint(Point(0, 0));
            // Laid out around the bubble's middle: the icon ends 10 points left of it, the "x"
            // starts on it and the amount 25 points to the right.
            icon->setPosition(Point(b.width / 2 - icon->getContentSize().width - 10, 30));
            bubble->addChild(icon);
        }
        add("x", 28, Size(30, 38), kTextAlignmentLeft, kVerticalTextAlignmentBottom, Point(0, 0),
            Point(b.width / 2, 42));
        add(std::to_string(row->nRewardAmount), 28, Size(60, 38), kTextAlignmentLeft,
            kVerticalTextAlignmentBottom, Point(0, 0), Point(b.width / 2 + 25, 38));
    } else {
        add(text ? text->szText2 : row->szText8, 35, Size(520, 45), kTextAlignmentCenter,
            kVerticalTextAlignmentTop, Point(0, 1), Point(10, 60));
    }
}

void Lobby_RewardBox::removeSprite(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}
