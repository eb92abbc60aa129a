// The soul dungeon's HUD: pause button, title with level and wave, clock and berserk banner, the
// skill message box, the statue HP frame, the roster panel and the MP bar.
#include <algorithm>
#include <cstdio>

#include "battle/combat/Creature.h"
#include "battle/hud/skillMessage.h"
#include "battle/scene/GameGraveLayer.h"
#include "battle/scene/UI_GraveHero.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {
GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// Looks the statue up by battle id at the moment of the call, so the statues must exist before the
// HUD is built. A missing one, id 0 included, reads "0/0".
std::string hpText(int statueId) {
    const Creature* statue = Creature::findInBattle(statueId);
    const stCreature* r = statue ? statue->getStCreature() : nullptr;
    return r ? formatText("%d/%d", {r->getCurHP(), r->getMaxHP()}) : std::string("0/0");
}

// A statue bar inside its gauge frame, filling from `midpoint`'s end.
ProgressTimer* statueBar(Sprite* gauge, const char* image, const Point& midpoint) {
    Sprite* sprite = Sprite::create(image);
    ProgressTimer* bar = sprite ? ProgressTimer::create(sprite) : nullptr;
    // Callers keep the null, and setStatueHpBar then skips that side.
    if (!bar) return nullptr;
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(midpoint);
    // The bar changes in width only; its height stays full at any percentage.
    bar->setBarChangeRate(Point(1.f, 0.f));
    bar->setPercentage(100.f);
    bar->setAnchorPoint(Point(0.f, 0.f));
    bar->setPosition(Point(0.f, 0.f));
    gauge->addChild(bar);
    return bar;
}
}  // namespace

void GameGraveLayer::setMainContents() {
    Director* d = Director::getInstance();
    const Point o = d->getVisibleOrigin();
    const Size v = d->getVisibleSize();
    if (MenuItemImage* pause =
            MenuItemImage::create("Images/play/btn_pause_01.png", "Images/play/btn_pause_02.png", this,
                                  menu_selector(GameGraveLayer::visibleUIPlayPopup))) {
        if (Menu* menu = Menu::createWithItem(pause)) {
            menu->setPosition(Point(o.x + 25.f, o.y + v.height - 25.f));
            addChild(menu, kHudZ);
        }
    }
    // Has to come before the message box, which hangs 100 below the clock label made in there;
    // without a clock there is no message box either.
    initTitle(o, v);
    if (m_pClockLabel) {
        m_pSkillMessage = skillMessage::create();
        if (m_pSkillMessage) {
            m_pSkillMessage->setAnchorPoint(Point(0.f, 0.f));
            m_pSkillMessage->setScale(1.2f);
            m_pSkillMessage->setPosition(Point(o.x, m_pClockLabel->getPositionY() - 100.f));
            addChild(m_pSkillMessage, kHudZ);
            viewSkillMessage();
        }
    }
    initStatueFrame(o, v);
    m_pGraveHero = UI_GraveHero::create();
    // The roster counts only if ShowUI succeeds. Otherwise the pointer is set back to null, which
    // the users of the roster test for.
    if (m_pGraveHero && m_pGraveHero->ShowUI(this)) {
        m_pGraveHero->setAnchorPoint(Point(0.f, 0.f));
        m_pGraveHero->setPosition(o);
        addChild(m_pGraveHero, kRosterZ);
    } else {
        m_pGraveHero = nullptr;
    }
    // Needs the roster, since the MP bar is placed on the roster's background.
    initMpBar();
    // The starting MP is stored even when no bar or roster could be made, so the amount does not
    // depend on the widgets.
    setMP(kMpStart);
}

void GameGraveLayer::initTitle(const Point& o, const Size& v) {
    // Stays 0 when the title picture is missing; the clock then moves up to 20 below the top edge.
    float titleHeight = 0.f;
    if (Sprite* title = Sprite::create("Images/lobby_ui/grave/loser_title.png")) {
        title->setAnchorPoint(Point(0.5f, 1.f));
        title->setPosition(Point(o.x + v.width / 2.f, o.y + v.height));
        addChild(title, kHudZ);
        const Size t = title->getContentSize();
        titleHeight = t.height;
        static const char* const kCaption[3] = {"Images/lobby_ui/grave/loser_title_txt.png",
                                                "Images/lobby_ui/grave/loser_title_txt2.png",
                                                "Images/lobby_ui/grave/loser_title_txt3.png"};
        const int level = gd()->getExt3Level();
        Sprite* caption =
            level >= 0 && level < 3 ? Sprite::create(Common::GetPath(kCaption[level])) : nullptr;
        // The wave number belongs to the caption: a level outside 0 to 2 gives neither. Both are
        // children of the title, so their positions are measured from its lower left corner.
        if (caption) {
            caption->setPosition(Point(t.width * 0.44f, 42.f));
            title->addChild(caption);
            // The font picture's first glyph is '+', and the others follow in character order, so
            // '/' is the fifth cell and '0' the sixth. The "1" stands until updatePlayTime sees
            // the board announce a wave.
            m_pWaveLabel = LabelAtlas::create("1", "fonts/loser_title_font.png", 30, 47, '+');
            if (m_pWaveLabel) {
                m_pWaveLabel->setAnchorPoint(Point(0.5f, 0.f));
                m_pWaveLabel->setPosition(
                    Point(t.width * 0.85f, 2.f + caption->getContentSize().height / 2.f));
                title->addChild(m_pWaveLabel);
            }
        }
    }
    m_pClockLabel = LabelTTF::create("0:00", Common::GetStr(1000), 35.f);
    if (m_pClockLabel) {
        m_pClockLabel->setColor(Color3B(255, 255, 255));
        m_pClockLabel->setPosition(Point(v.width / 2.f, o.y + v.height - titleHeight - 20.f));
        addChild(m_pClockLabel, kHudZ);
    }
}

void GameGraveLayer::initStatueFrame(const Point& o, const Size& v) {
    Sprite* frame = Sprite::create("Images/lobby_ui/grave/loser_hp_frame01.png");
    if (!frame) return;
    frame->setPosition(Point(o.x + v.width / 2.f, o.y + 650.f));
    addChild(frame, kHudZ);
    const Size f = frame->getContentSize();
    const char* gaugeImage = "Images/lobby_ui/grave/loser_hp_gauge01.png";
    // Labels sit at z 2 of the frame, above the centre plate at 1 and the gauges at 0, so the
    // numbers are not covered.
    auto label = [frame](const std::string& text, const Point& anchor, const Point& at) {
        LabelAtlas* l = LabelAtlas::create(text, "fonts/font_user_gold_002.png", 16, 23, '+');
        if (!l) return l;
        l->setAnchorPoint(anchor);
        l->setPosition(at);
        frame->addChild(l, 2);
        return l;
    };
    if (Sprite* own = Sprite::create(gaugeImage)) {
        own->setAnchorPoint(Point(0.f, 0.f));
        own->setPosition(Point(10.f, 4.f));
        frame->addChild(own);
        // Midpoint 1 holds the right end, so the own bar empties from the outer left edge towards
        // the middle of the frame; the enemy bar, with midpoint 0, mirrors it.
        m_pOwnGauge = statueBar(own, "Images/lobby_ui/grave/loser_hp_gauge02.png", Point(1.f, 0.f));
    }
    m_pOwnHpLabel = label(hpText(m_nOwnStatueID), Point(0.f, 0.f), Point(25.f, 15.f));
    if (Sprite* enemy = Sprite::create(gaugeImage)) {
        enemy->setAnchorPoint(Point(0.f, 0.f));
        // Gives the same margin of 10 as on the own side: a frame 600 wide and a gauge 250 wide
        // put the gauge's left edge at 340.
        enemy->setPosition(Point(f.width - enemy->getContentSize().width - 10.f, 4.f));
        frame->addChild(enemy);
        m_pEnemyGauge = statueBar(enemy, "Images/lobby_ui/grave/loser_hp_gauge03.png", Point(0.f, 0.f));
    }
    // Anchored at its right end, so a longer number grows to the left and stays inside the frame.
    m_pEnemyHpLabel = label(hpText(m_nEnemyStatueID), Point(1.f, 0.f), Point(f.width - 30.f, 15.f));
    if (Sprite* centre = Sprite::create("Images/lobby_ui/grave/loser_hp_frame02.png")) {
        centre->setPosition(Point(f.width / 2.f, f.height / 2.f));
        frame->addChild(centre, 1);
        const char* type = strGraveType(gd()->getDailySoulType());
        // An empty path means that the soul type has no picture, and no sprite is tried for it.
        if (Sprite* icon = *type ? Sprite::create(type) : nullptr) {
            const Size c = icon->getContentSize();
            icon->setPosition(Point(1.f + c.width / 2.f, c.height / 2.f - 3.f));
            centre->addChild(icon);
        }
    }
}

void GameGraveLayer::initMpBar() {
    if (!m_pGraveHero) return;
    Progressbar::CreateProgressbar(m_pMpBar, "Images/lobby_ui/grave/loser_gemboard_gauge01.png",
                                   "Images/lobby_ui/grave/loser_gemboard_gauge02.png");
    if (!m_pMpBar) return;
    m_pMpBar->setAnchorPoint(Point(0.f, 0.f));
    m_pMpBar->setPosition(Point(35.f, 455.f));
    m_pGraveHero->addBackGroundChild(m_pMpBar, kHudZ);
    // Fills the bar from 0 by the starting MP in 0.3 s. The label below shows the final numbers at
    // once.
    Progressbar::updateProgreebar(m_pMpBar, 0.3f, 0, kMpStart, kMpMax);
    m_pMpLabel = LabelAtlas::create(formatText("%d/%d", {kMpStart, kMpMax}), "fonts/loser_gemboard_font.png",
                                    25, 36, '+');
    if (!m_pMpLabel) return;
    m_pMpLabel->setAnchorPoint(Point(0.f, 0.5f));
    m_pMpLabel->setPosition(Point(20.f, m_pMpBar->getContentSize().height / 2.f));
    m_pMpBar->addChild(m_pMpLabel, 2);
}

void GameGraveLayer::viewSkillMessage() {
    // Also runs when the option panel closes, through refreshOptionWidgets, so a changed setting
    // takes effect during the battle.
    if (m_pSkillMessage) m_pSkillMessage->setVisible(gd()->getGameSetupData(3));
}

// ---- Per frame ----

void GameGraveLayer::updatePlayTime(float dt) {
    // Goes on falling below 0 after the limit; m_nBerserk, not the time, tells that the switch has
    // been made.
    m_fTimeLeft -= dt;
    if (m_nBerserk == 0) {
        if (m_fTimeLeft < 0.f) {
            if (Sprite* banner = Sprite::create(Common::GetPath("Images/play/txt_berserker.png"))) {
                banner->setAnchorPoint(Point(0.5f, 1.f));
                // The banner takes over the clock's place, so the position is read before the
                // clock is removed below.
                if (m_pClockLabel) banner->setPosition(m_pClockLabel->getPosition());
                banner->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.2f, 1.02f, 1.f), ScaleTo::create(0.2f, 1.f),
                                     ScaleTo::create(0.2f, 1.f, 1.1f), ScaleTo::create(0.2f, 1.f))));
                addChild(banner, kHudZ);
            }
            if (m_pClockLabel) m_pClockLabel->removeFromParentAndCleanup(true);
            // The removal may free the label; the null keeps the clock branch and getClockLabel
            // off it.
            m_pClockLabel = nullptr;
            // Set even if the banner picture failed to load, so the switch happens once and is not
            // tried again in each frame.
            m_nBerserk = 1;
        } else if (m_pClockLabel) {
            // The fraction is cut off: 125.7 s shows "2 : 05", and the last second shows "0 : 00"
            // before the banner comes.
            const int seconds = static_cast<int>(m_fTimeLeft);
            m_pClockLabel->setString(formatText("%d : %02d", {seconds / 60, seconds % 60}));
        }
    }
    // Outside the berserk test, so MP keeps coming after the time limit.
    checkMpRecharge(dt);
    // The board's flag is cleared only after the label has shown the count, so a wave is written
    // once and not in each frame.
    if (m_pBattleBoard && m_pBattleBoard->isNewWave() && m_pWaveLabel) {
        m_pWaveLabel->setString(formatText("%d", {m_pBattleBoard->getWaveCount()}));
        m_pBattleBoard->clearNewWave();
    }
}

void GameGraveLayer::updateMPProgressbar(int current, int change, int maximum) {
    // Caps at the top only: 900 plus 300 with a maximum of 1000 gives 1000, and the bar is told to
    // move by 100, not 300. A negative change spends MP and has no floor here, so the caller must
    // not spend more than it has.
    const int next = std::min(current + change, maximum);
    if (m_pMpBar)
        Progressbar::updateProgreebar(m_pMpBar, 0.1f, current, std::min(change, maximum - current), maximum);
    if (m_pMpLabel) m_pMpLabel->setString(formatText("%d/%d", {next, maximum}));
    // Must come before the roster's refresh, which reads the MP to decide which skills can be
    // used.
    setMP(next);
    if (m_pGraveHero) m_pGraveHero->update_SkillState();
}

void GameGraveLayer::setStatueHpBar(int side, int hp, int maxHp) {
    ProgressTimer* bar = side == 1 ? m_pOwnGauge : m_pEnemyGauge;
    // Without a bar the label is left alone as well.
    if (!bar) return;
    if (LabelAtlas* label = side == 1 ? m_pOwnHpLabel : m_pEnemyHpLabel)
        label->setString(formatText("%d/%d", {hp, maxHp}));
    // Builds a new sequence per call, because one action object cannot be used in two places. Up 2
    // and down 2 cancel out, so the bar ends where it started even when hits overlap.
    auto shake = [] {
        return Sequence::create(MoveBy::create(0.05f, Point(0.f, 2.f)),
                                MoveBy::create(0.05f, Point(0.f, -2.f)));
    };
    // Wait 0.1 s, then two shakes of 0.1 s each, 0.3 s in total. The percentage below is set at
    // once and does not wait for this: 300 of 1200 HP shows 25.
    bar->runAction(Sequence::create(DelayTime::create(0.1f), shake(), shake()));
    // A statue without HP (a broken row) shows an empty bar rather than a division by zero.
    bar->setPercentage(maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) * 100.f : 0.f);
}
