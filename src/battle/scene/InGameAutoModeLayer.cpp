/*
 * Shows both teams as two columns of creature panels over a shared background, with a blocker
 * layer behind them. showUI() builds everything from the battle's creature list and has to run
 * before the update calls have any panel to act on; the animations only slide the finished layer
 * in and out. Combat reports then find their panel by sequence number: cool time goes to allies
 * alone, HP, death and revival to both teams. The background owns the panels and the arrays merely
 * borrow them, so onExit() and resetEnemyTeam() clear the pointers along with the nodes.
 */
#include "battle/scene/InGameAutoModeLayer.h"

#include "battle/combat/Creature.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/scene/PvpCreatureInfo.h"
#include "battle/scene/Tutorial_Battle.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {
constexpr float kAllyX = 38.f;
constexpr float kEnemyX = 393.f;
// Row 0 sits at y = 445 and each further row 104 lower, so row 4 is at 445 - 416 = 29.
Point panelPos(float x, int i) { return Point(x, 445.f - 104.f * static_cast<float>(i)); }
}  // namespace

// Returns an autoreleased layer, or null if init() fails. The caller has to add it to a parent or
// retain it, and must call showUI() itself, as nothing is built here.
InGameAutoModeLayer* InGameAutoModeLayer::createUI() {
    auto* layer = new InGameAutoModeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void InGameAutoModeLayer::onExit() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
    // The removed children may already be freed, so each borrowed pointer is cleared. Reports
    // arriving afterwards find no panel and do nothing; showing the layer again needs a new
    // showUI().
    for (int i = 0; i < kPanels; ++i) m_pAlly[i] = m_pEnemy[i] = nullptr;
    m_pBackground = nullptr;
    Layer::onExit();
}

// Calls f for each existing panel, allies first. The callback runs before this returns, so lambdas
// may capture the caller's arguments by reference.
template <typename F>
void InGameAutoModeLayer::eachPanel(F f) const {
    for (PvpCreatureInfo* p : m_pAlly)
        if (p) f(p);
    for (PvpCreatureInfo* p : m_pEnemy)
        if (p) f(p);
}

void InGameAutoModeLayer::showUI() {
    setPosition(Point(0.f, 0.f));
    m_pBackground = Sprite::create("Images/play_pvp/fight_inui/in_fight_bg.png");
    // Without the background there is no parent for the panels, so the blocker, panels and blink
    // timer are left out too.
    if (!m_pBackground) return;
    m_pBackground->setAnchorPoint(Point(0.f, 0.f));
    m_pBackground->setPosition(Director::getInstance()->getVisibleOrigin());
    addChild(m_pBackground, 10);
    GameDataMgr* gd = GameDataMgr::getInstance();
    BlockLayer* blocker = nullptr;
    // In tutorial step 7 the blocker also reports taps, which tutorialTouch() passes to the
    // tutorial. Both kinds then share the set-up below through the base pointer.
    if (gd->m_nTutorialStep == 7) {
        clickBlockLayer* tappable = clickBlockLayer::createUI();
        if (tappable) tappable->setClickFunc(this, menu_selector(InGameAutoModeLayer::tutorialTouch));
        blocker = tappable;
    } else {
        blocker = BlockLayer::create();
    }
    if (blocker) {
        blocker->changeBackMenu("Images/play/bg_stagechange.png");
        addChild(blocker, -1);
    }
    int allies = 0;
    int enemies = 0;
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        if (!r) continue;
        const bool ally = r->nTeam == 1;
        // The team's counter serves as array slot and row at once and grows only when a panel was
        // created, so the filled slots have no gaps.
        int& n = ally ? allies : enemies;
        // Goes on instead of stopping, because the other team may still have free slots.
        if (n >= kPanels) continue;
        PvpCreatureInfo* panel = PvpCreatureInfo::createUI(c, ally);
        if (!panel) continue;
        panel->setPosition(panelPos(ally ? kAllyX : kEnemyX, n));
        m_pBackground->addChild(panel);
        (ally ? m_pAlly : m_pEnemy)[n++] = panel;
    }
    const Size bs = m_pBackground->getContentSize();
    for (int side = 0; side < 2; ++side) {
        if (Sprite* frame = Sprite::create("Images/play/in_fight_2x_frame02.png")) {
            frame->setPosition(Point(side == 0 ? 0.f : bs.width, bs.height * 0.89f));
            m_pBackground->addChild(frame);
        }
    }
    if (Sprite* vs = Sprite::create("Images/play_pvp/fight_inui/in_fight_txt_vs.png")) {
        vs->setPosition(Point(bs.width / 2.f, bs.height * 0.88f));
        m_pBackground->addChild(vs);
    }
    m_nBlinkPhase = 0;
    // The interval equals the length of the fades in blinkTick(), so one fade ends as the next
    // starts and a full blink takes one second.
    schedule(schedule_selector(InGameAutoModeLayer::blinkTick), 0.5f);
}

void InGameAutoModeLayer::tutorialTouch(Ref* sender) {
    (void)sender;
    Tutorial_Battle::getInstance()->tutorial_Block();
}

void InGameAutoModeLayer::blinkTick(float dt) {
    (void)dt;
    // The phase flips between 0 and 1. It starts at 0, so the first tick gives 1 and fades out.
    // All frames share it, and one that becomes visible later joins in step with the others.
    m_nBlinkPhase = 1 - m_nBlinkPhase;
    for (PvpCreatureInfo* p : m_pAlly) {
        Sprite* frame = p ? p->getReadyFrame() : nullptr;
        if (!frame || !frame->isVisible()) continue;
        // The casts give both branches one common pointer type, which the conditional operator
        // needs.
        frame->runAction(m_nBlinkPhase == 0 ? static_cast<FiniteTimeAction*>(FadeIn::create(0.5f))
                                            : static_cast<FiniteTimeAction*>(FadeOut::create(0.5f)));
    }
}

// Starts from the hidden position, slides in within 0.35 s, shakes three times and then calls
// done. The lambda holds its own copy of done, since the sequence outlives this call; an empty
// function is allowed.
void InGameAutoModeLayer::showAnimation(std::function<void()> done) {
    setPosition(Point(0.f, kHiddenY));
    runAction(Sequence::create(MoveTo::create(0.35f, Point(0.f, 0.f)),
                               CommonUI::actShakefunc(0.05f, Point(4.f, 4.f)),
                               CommonUI::actShakefunc(0.05f, Point(4.f, 4.f)),
                               CommonUI::actShakefunc(0.05f, Point(4.f, 4.f)), CallFunc::create([done] {
                                   if (done) done();
                               })));
}

// Only moves the layer away. Panels and timer stay alive and keep taking updates, so any removal
// is up to the caller.
void InGameAutoModeLayer::hideAnimation(std::function<void()> done) {
    setPosition(Point(0.f, 0.f));
    runAction(Sequence::create(MoveTo::create(0.35f, Point(0.f, kHiddenY)), CallFunc::create([done] {
                                   if (done) done();
                               })));
}

// Searches allies only, so cool time calls with an enemy's or unknown number are ignored.
PvpCreatureInfo* InGameAutoModeLayer::allyPanel(int seq) const {
    for (PvpCreatureInfo* p : m_pAlly)
        if (p && p->isSequenceID(seq)) return p;
    return nullptr;
}

void InGameAutoModeLayer::updateCoolTime(int seq, float duration, float percent) {
    if (PvpCreatureInfo* p = allyPanel(seq)) p->updateCoolTime(duration, percent);
}

void InGameAutoModeLayer::maxCoolTime(int seq) {
    if (PvpCreatureInfo* p = allyPanel(seq)) p->setBlinkImage(true);
}

// Undoes maxCoolTime() as well as the progress, so the ready blink does not carry over into the
// next cool time.
void InGameAutoModeLayer::initCoolTime(int seq) {
    if (PvpCreatureInfo* p = allyPanel(seq)) {
        p->initCoolTime();
        p->setBlinkImage(false);
    }
}

void InGameAutoModeLayer::updateHpProgress(int seq, int hp, int maxHp, int change) {
    eachPanel([&](PvpCreatureInfo* p) { p->updateHPProgressbar(seq, hp, maxHp, change); });
}

void InGameAutoModeLayer::updateDieCreature(int seq) {
    eachPanel([&](PvpCreatureInfo* p) { p->dieCreature(seq); });
    // An ally may fall while its blink is on, so it is switched off here; revival does not switch
    // it back on.
    if (PvpCreatureInfo* p = allyPanel(seq)) p->setBlinkImage(false);
}

void InGameAutoModeLayer::updateReviveCreature(int seq) {
    eachPanel([&](PvpCreatureInfo* p) { p->reviveCreature(seq); });
}

void InGameAutoModeLayer::setNoSkillImage(const NoSkillImageInfo& info) {
    eachPanel([&](PvpCreatureInfo* p) {
        if (p->isSequenceID(info.nSequenceID))
            p->addNoSkillImage(
                SkillUIManager::getInstance()->getState_NoSkillImage(p, info.nSubState, info.fDuration));
    });
}

void InGameAutoModeLayer::reSetNoSkillImage(float playTime) {
    eachPanel([&](PvpCreatureInfo* p) { p->resetNoskillState(playTime); });
}

// Replaces the enemy column and leaves the allies alone. The creature list must already hold the
// new enemies, as the panels are rebuilt from it.
void InGameAutoModeLayer::resetEnemyTeam() {
    for (PvpCreatureInfo*& p : m_pEnemy) {
        if (p) p->removeFromParent();
        // The loop variable is a reference, so this empties the array slot itself, before the
        // early return below can leave a stale pointer behind.
        p = nullptr;
    }
    if (!m_pBackground) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    int n = 0;
    for (int i = 0; i < gd->getCreatureDataSize() && n < kPanels; ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        // Allies are skipped without using up a row, so the new column starts at the top again.
        if (!r || r->nTeam == 1) continue;
        PvpCreatureInfo* panel = PvpCreatureInfo::createUI(c, false);
        if (!panel) continue;
        panel->setPosition(panelPos(kEnemyX, n));
        m_pBackground->addChild(panel);
        m_pEnemy[n++] = panel;
    }
}
