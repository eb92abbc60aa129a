/*
 * Draws the team HP bars of a battle, index 0 for team 1 and index 1 for team 2, on one frame
 * sprite. An HP change enters through subtractHp, which picks an effect by the skill's kind,
 * flashes the team's icon and tweens the bar. Heals of a whole side are first summed over a short
 * window; the resulting number then waits its turn, so one heal number counts up at a time. The
 * queue moves on from the callback that ends each number's action sequence, so that sequence has
 * to run to its end.
 */
#include "battle/hud/NewHpGageBar.h"

#include <cstdlib>
#include <string>

#include "battle/combat/SkillMgr.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/TableRecords.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr int kBarEffectSound = 63;
constexpr int kHealSteps = 30;
// Marks the percentage tween so that it can be stopped alone, without ending a shake on the same
// bar.
constexpr int kTweenTag = 1;
constexpr int kWholeSide = 2;  // the skill's target range: every unit of the side

bool validIndex(int index) { return index == 0 || index == 1; }

// Cuts the fraction off: 333 of 1000 gives 33. A maximum of 0 gives 0 instead of a division by
// zero.
int wholePercent(int value, int max) {
    if (max == 0) return 0;
    return static_cast<int>(static_cast<float>(value) / static_cast<float>(max) * 100.f);
}

}  // namespace

// Returns null when the frame sprite can't be made. Otherwise the gauge is autoreleased, so the
// caller must add it to a parent or retain it to keep it.
NewHpGageBar* NewHpGageBar::createHpGageBar(const char* frameImage, const char* allyImage,
                                            const char* enemyImage) {
    auto* gauge = new NewHpGageBar();
    if (!gauge->initGageBar(frameImage, allyImage, enemyImage)) {
        delete gauge;
        return nullptr;
    }
    gauge->autorelease();
    return gauge;
}

// The frame is required, as everything else hangs on it. A bar or icon whose image fails is left
// out and the gauge still counts as created.
bool NewHpGageBar::initGageBar(const char* frameImage, const char* allyImage, const char* enemyImage) {
    if (!Layer::init()) return false;
    m_pFrame = frameImage ? Sprite::create(frameImage) : nullptr;
    if (!m_pFrame) return false;
    addChild(m_pFrame);
    addBar(0, allyImage, Point(35.f, 10.f));
    if (m_pProgress[0]) m_pProgress[0]->setMidpoint(Point(1.f, 0.f));
    if (Sprite* icon = Sprite::create("Images/play/in_bar_icon_01.png")) {
        icon->setVisible(false);
        icon->setPosition(Point(20.f, 20.f));
        m_pFrame->addChild(icon, 2, kAllyIconTag);
    }
    addBar(1, enemyImage, Point(368.f, 10.f));
    if (Sprite* icon = Sprite::create("Images/play/in_bar_icon_02.png")) {
        icon->setVisible(false);
        icon->setPosition(Point(695.f, 20.f));
        m_pFrame->addChild(icon, 2, kEnemyIconTag);
    }
    return true;
}

// When no bar can be made, the index keeps no bar and no heal label. The label is a child of the
// bar, centred on it and hidden until a heal is shown.
void NewHpGageBar::addBar(int index, const char* image, const Point& corner) {
    ProgressTimer* bar = nullptr;
    Progressbar::CreateOnlyProgress(bar, image);
    if (!bar) return;
    bar->setAnchorPoint(Point(0.f, 0.f));
    bar->setPosition(corner);
    m_pFrame->addChild(bar);
    m_pProgress[index] = bar;
    if (LabelAtlas* font = LabelAtlas::create("+0000", "fonts/card_num_01.png", 16, 20, '+')) {
        const Size bs = bar->getContentSize();
        font->setAnchorPoint(Point(0.5f, 0.5f));
        font->setPosition(Point(bs.width * 0.5f, bs.height * 0.5f));
        font->setVisible(false);
        bar->addChild(font, 0, index);
        m_pHealFont[index] = font;
    }
}

// The tween starts and ends at the same percentage, so the bar takes its value without travelling.
void NewHpGageBar::initHpGageBar(int team, int maxHp, int curHp) {
    ProgressTimer* bar = getBar(team - 1);
    if (!bar) return;
    const float pct = maxHp != 0 ? static_cast<float>(curHp) / static_cast<float>(maxHp) * 100.f : 0.f;
    bar->runAction(ProgressFromTo::create(0.1f, pct, pct));
}

// The change is signed: damage is negative, a heal positive. It must be called while GameDataMgr
// still holds the HP from before the change, because the tween starts at that value and ends at
// that value plus the change.
void NewHpGageBar::subtractHp(int team, int change, const TB_SKILL* skill, bool critical) {
    if (change == 0 || (team != 1 && team != 2)) return;
    const int index = team - 1;
    checkGageEffect(index, change, skill, critical);
    // Gives tag 100 for team 1 and 101 for team 2; the icon tags set in initGageBar must match
    // these.
    if (Node* icon = m_pFrame->getChildByTag(team + 99)) {
        icon->stopAllActions();
        icon->setVisible(true);
        icon->runAction(FadeOut::create(0.2f));
    }
    const GameDataMgr* gd = GameDataMgr::getInstance();
    updateHpProgress(index, gd->getMaxTeamHp(team), gd->getCurrentTeamHp(team), change);
}

void NewHpGageBar::updateHpProgress(int index, int maxHp, int curHp, int change) {
    ProgressTimer* bar = getBar(index);
    if (!bar) return;
    // A newer change replaces a tween still running; the shake goes on.
    bar->stopActionByTag(kTweenTag);
    // With a maximum of 1000, current HP of 500 and a change of -250, the bar runs from 50 to 25.
    Action* tween = ProgressFromTo::create(0.1f, static_cast<float>(wholePercent(curHp, maxHp)),
                                           static_cast<float>(wholePercent(curHp + change, maxHp)));
    tween->setTag(kTweenTag);
    bar->runAction(tween);
}

// One flag serves both bars, so a request made while either is shaking is dropped. The flag is
// cleared by the last step of the sequence; stopping all actions of the bar midway would leave it
// set and block later shakes.
void NewHpGageBar::shakeGageBar(int index) {
    ProgressTimer* bar = getBar(index);
    if (!bar || m_bShake) return;
    m_bShake = true;
    FiniteTimeAction* round = Sequence::create(CommonUI::actShakefunc(0.05f, Point(0.f, 2.f)),
                                               CommonUI::actShakefunc(0.05f, Point(0.f, -2.f)));
    bar->runAction(Sequence::create(DelayTime::create(0.1f), Repeat::create(round, 2),
                                    CallFunc::create([this] { m_bShake = false; })));
}

// Without a skill, just a critical hit shakes the bar. With one, the kind decides and the critical
// flag is ignored: harmful kinds listed here shake, the three heal kinds go on to the number, and
// other kinds show no effect here, though subtractHp still moves the bar.
void NewHpGageBar::checkGageEffect(int index, int change, const TB_SKILL* skill, bool critical) {
    if (!validIndex(index)) return;
    if (!skill) {
        if (critical) shakeGageBar(index);
        return;
    }
    switch (skill->nKind) {
        case eSKILL_TYPE_ATTACK:
        case eSKILL_TYPE_STUN:
        case eSKILL_TYPE_DEBUFF:
        case eSKILL_TYPE_PANIC:
        case eSKILL_TYPE_SILENCE:
        case eSKILL_TYPE_ATTACK_MAXHP:
            shakeGageBar(index);
            return;
        case eSKILL_TYPE_HEAL:
        case eSKILL_TYPE_REVIVE:
        case eSKILL_TYPE_HEAL_MAXHP:
            break;
        default:
            return;
    }
    // The first whole-side heal opens the window and is itself added to the sum below. Heals of
    // 100, 120 and 80 from the same skill row thus end as a single +300.
    if (skill->nTargetRange == kWholeSide && !m_bTeamHealScheduled[index]) {
        scheduleOnce(index == 0 ? schedule_selector(NewHpGageBar::scheduleTeamHealAlly)
                                : schedule_selector(NewHpGageBar::scheduleTeamHealEnemy),
                     kTeamHealWindow);
        m_bTeamHealScheduled[index] = true;
        m_pTeamHealSkill[index] = skill;
    }
    if (m_bTeamHealScheduled[index]) {
        // Heals of other skills in the window are dropped.
        if (skill == m_pTeamHealSkill[index]) m_nTeamHealSum[index] += change;
        return;
    }
    actionHealFont(index, change, skill);
}

// The scheduled selector carries no index, so each side has its own callback.
void NewHpGageBar::scheduleTeamHealAlly(float dt) {
    (void)dt;
    unschedule(schedule_selector(NewHpGageBar::scheduleTeamHealAlly));
    flushTeamHeal(0);
}

void NewHpGageBar::scheduleTeamHealEnemy(float dt) {
    (void)dt;
    unschedule(schedule_selector(NewHpGageBar::scheduleTeamHealEnemy));
    flushTeamHeal(1);
}

// Copies the sum and skill, then clears the window before passing them on, so the next whole-side
// heal opens a new one.
void NewHpGageBar::flushTeamHeal(int index) {
    const int sum = m_nTeamHealSum[index];
    const TB_SKILL* skill = m_pTeamHealSkill[index];
    m_bTeamHealScheduled[index] = false;
    m_nTeamHealSum[index] = 0;
    m_pTeamHealSkill[index] = nullptr;
    actionHealFont(index, sum, skill);
}

// Shows the heal at once when none is showing or waiting; otherwise it joins the end of the queue,
// which keeps the numbers in order of arrival.
void NewHpGageBar::actionHealFont(int index, int amount, const TB_SKILL* skill) {
    // The enemy side shows no heal numbers.
    if (index != 0) return;
    const stHealFont heal{skill, amount};
    if (m_quePendingHeal[index].empty() && m_vecShowingHeal[index].empty()) {
        showHealFont(index, heal);
        m_vecShowingHeal[index].push_back(heal);
    } else {
        m_quePendingHeal[index].push_back(heal);
    }
}

void NewHpGageBar::showHealFont(int index, const stHealFont& heal) {
    LabelAtlas* font = m_pHealFont[index];
    if (!font) return;
    font->stopAllActions();
    font->setString("+0");
    font->setScale(2.f);
    font->setVisible(true);
    // Integer division loses the remainder, so the last step writes the exact amount. For 1000 the
    // step is 33, the count reaches 990 and then +1000 is set. Below 30 the step is 0 and the
    // label stays at +0 until then.
    const int step = heal.nAmount / kHealSteps;
    const int amount = heal.nAmount;
    FiniteTimeAction* count = Sequence::create(CallFuncN::create([step](Node* n) {
                                                   auto* label = static_cast<LabelAtlas*>(n);
                                                   // The running count lives in the label's own text;
                                                   // the offset of 1 skips the plus sign.
                                                   const int shown =
                                                       std::atoi(label->getString().c_str() + 1);
                                                   label->setString("+" + std::to_string(shown + step));
                                               }),
                                               DelayTime::create(0.03f));
    font->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create([this] { playBarEffect(); }),
                                     Repeat::create(count, kHealSteps), CallFuncN::create([amount](Node* n) {
                                         auto* label = static_cast<LabelAtlas*>(n);
                                         label->setString("+" + std::to_string(amount));
                                         label->setScale(1.2f);
                                     }),
                                     DelayTime::create(0.75f),
                                     CallFunc::create([this, index] { finishHealFont(index); })));
}

// Clears the showing list before looking at the queue. With nothing waiting, both are then empty
// and the next heal shows immediately.
void NewHpGageBar::finishHealFont(int index) {
    if (m_pHealFont[index]) m_pHealFont[index]->setVisible(false);
    m_vecShowingHeal[index].clear();
    if (m_quePendingHeal[index].empty()) return;
    // The next waiting heal shows now; the ones behind it keep their turn.
    const stHealFont next = m_quePendingHeal[index].front();
    // The entry was copied first, because popping it would leave a reference to it dangling.
    m_quePendingHeal[index].pop_front();
    showHealFont(index, next);
    m_vecShowingHeal[index].push_back(next);
}

// Removes an effect still playing, so that one at most is on the frame. The sound plays even when
// the animation can't be loaded.
void NewHpGageBar::playBarEffect() {
    m_pFrame->removeChildByTag(kBarEffectTag, true);
    SndMgr::getInstance()->PlayEffect(kBarEffectSound);
    Animation* animation = CommonUI::animatebyplist("Images/fx/hpbar/hpbar.plist", "hpbar_", 16);
    Sprite* effect = animation ? Sprite::create() : nullptr;
    if (!effect) return;
    animation->setDelayPerUnit(0.05f);
    effect->setAnchorPoint(Point(0.f, 0.f));
    effect->setPosition(Point(-24.f, -2.f));
    effect->setScale(2.f);
    m_pFrame->addChild(effect, 30, kBarEffectTag);
    effect->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create()));
}

// Centre of the bar at index 0 in world coordinates, or the origin when that bar doesn't exist.
Point NewHpGageBar::getProgressbarPos() const {
    const ProgressTimer* bar = m_pProgress[0];
    if (!bar) return Point(0.f, 0.f);
    const Size bs = bar->getContentSize();
    return bar->convertToWorldSpace(Point(bs.width * 0.5f, bs.height * 0.5f));
}
