/*
 * Builds and updates a panel that follows one battle creature through its sequence id. createUI
 * makes the panel and initUI fills it once: the dial carries the portrait, ready frame, dead
 * overlay and emoticon as children, so moving or scaling the dial moves them all. The HP bar,
 * names and skill bubble hang on the panel itself. Methods that take a sequence id ignore calls
 * meant for another creature, so a caller can offer one event to several panels. The dial is
 * shared by cool-down tweens, hit shakes and the death state, and resetDial is what clears one use
 * before the next. After onExit the node pointers are null and the update methods do nothing
 * visible.
 */
#include "battle/scene/PvpCreatureInfo.h"

#include <cstdio>
#include <string>

#include "battle/combat/Creature.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/scene/GameMainLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteBigHeroCard.h"

using namespace engine;

namespace {
constexpr int kShowSkillSound = 56;
std::string hpText(int hp, int maxHp) {
    // 32 bytes are enough for the longest case: two 11-character ints, the slash and the
    // terminator make 24.
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", hp, maxHp);
    return text;
}
}  // namespace

PvpCreatureInfo* PvpCreatureInfo::createUI(Creature* creature, bool showLevel) {
    if (!creature || !creature->getStCreature()) return nullptr;
    auto* panel = new PvpCreatureInfo();
    if (!panel->init() || !panel->initUI(creature, showLevel)) {
        // The panel has not been autoreleased yet, so a failed setup has to delete it directly.
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

void PvpCreatureInfo::onExit() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
    // The nodes went away with the children, so the pointers are cleared to make a late update
    // fall through its null tests. Nothing builds the contents again, since initUI runs only from
    // createUI.
    m_pDial = m_pHpBar = nullptr;
    m_pHpText = m_pSkillText = nullptr;
    m_pSkillBubble = m_pDeadImage = m_pReadyFrame = nullptr;
    Layer::onExit();
}

stCreature* PvpCreatureInfo::record() const {
    Creature* c = Creature::findBySequenceID(m_nSequenceID);
    return c ? c->getStCreature() : nullptr;
}

bool PvpCreatureInfo::initUI(Creature* creature, bool showLevel) {
    const stCreature* r = creature->getStCreature();
    m_nSequenceID = r->nSequenceID;
    // Team 1 is the ally side. The flag mirrors the layout: positions, anchors, text alignment,
    // bar and bubble images.
    m_bAlly = r->nTeam == 1;
    const std::string font = Common::GetStr(1000);

    // 1. Dial over the portrait.
    Progressbar::CreateOnlyProgress(m_pDial, "Images/lobby_ui/common/lcard/dark.png");
    if (m_pDial) {
        m_pDial->setType(ProgressTimer::Type::Radial);
        m_pDial->setMidpoint(Point(0.5f, 0.5f));
        m_pDial->setBarChangeRate(Point(1.f, 1.f));
        m_pDial->setReverseDirection(true);
        m_pDial->setPercentage(0.f);
        m_pDial->setAnchorPoint(Point(0.f, 0.f));
        // Remembered because a shake moves the dial; resetDial puts it back here.
        m_ptDialHome = Point(m_bAlly ? 10.f : 202.f, 14.f);
        m_pDial->setPosition(m_ptDialHome);
        m_pDial->setScale(0.35f);
        addChild(m_pDial);
        const Size ds = m_pDial->getContentSize();
        const Point centre(ds.width / 2.f, ds.height / 2.f);
        if (SpriteBigHeroCard* portrait = SpriteBigHeroCard::createHerocard_PvpImage(r, showLevel)) {
            portrait->setPosition(centre);
            // A negative order draws the portrait beneath its parent, so the dark dial covers it.
            // The ready frame (0), dead overlay (2) and emoticon (3) lie above.
            m_pDial->addChild(portrait, -1);
        }
        if ((m_pReadyFrame = Sprite::create("Images/lobby_ui/common/lcard/in_fight_frame03.png"))) {
            m_pReadyFrame->setPosition(centre);
            m_pReadyFrame->setVisible(false);
            m_pDial->addChild(m_pReadyFrame);
        }
        if ((m_pDeadImage = Sprite::create("Images/play/skillframe/gem_die.png"))) {
            m_pDeadImage->setPosition(centre);
            m_pDeadImage->setScale(2.f);
            m_pDeadImage->setVisible(false);
            m_pDial->addChild(m_pDeadImage, 2);
        }
    }
    // In game mode 2 the panel gets no tap area, so clickProfile is never reached by a tap there.
    if (GameDataMgr::getInstance()->m_nGameMode != 2) {
        MenuItemImage* tap = MenuItemImage::create("Images/lobby_ui/common/lcard/clickmask.png",
                                                   "Images/lobby_ui/common/lcard/clickmask.png", this,
                                                   menu_selector(PvpCreatureInfo::clickProfile));
        if (tap) {
            tap->setAnchorPoint(Point(0.f, 0.f));
            Menu* menu = Menu::create(tap);
            menu->setPosition(Point(0.f, 0.f));
            addChild(menu, -2);
        }
    }

    // 2. HP bar and its text.
    Progressbar::CreateProgressbar(m_pHpBar, "Images/play_pvp/fight_inui/in_fight_bar01.png",
                                   m_bAlly ? "Images/play_pvp/fight_inui/in_fight_bar02.png"
                                           : "Images/play_pvp/fight_inui/in_fight_bar03.png");
    if (m_pHpBar) {
        m_pHpBar->setAnchorPoint(Point(0.f, 0.f));
        m_pHpBar->setPosition(Point(m_bAlly ? 100.f : 8.f, 20.f));
        // The enemy bar is fixed at its right end and so mirrors the ally bar.
        if (!m_bAlly) m_pHpBar->setMidpoint(Point(1.f, 0.f));
        const int maxHp = r->getMaxHP();
        // A maximum of zero shows an empty bar instead of dividing by zero.
        m_pHpBar->setPercentage(maxHp > 0 ? static_cast<float>(r->getCurHP()) / maxHp * 100.f : 0.f);
        addChild(m_pHpBar);
        m_pHpText = LabelTTF::create(hpText(r->getCurHP(), maxHp), font, 16.f, Size(180.f, 25.f),
                                     kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        if (m_pHpText) {
            const Size bs = m_pHpBar->getContentSize();
            m_pHpText->setPosition(Point(bs.width / 2.f, bs.height / 2.f));
            m_pHpBar->addChild(m_pHpText, 1);
        }
    }

    // 3. Names.
    if (const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, r->nCreatureID)) {
        const TB_CREATURE_TEXT* text = Common::CreatureText(r->nCreatureID);
        // The text table wins when it has the creature; otherwise the lower line takes the
        // record's name and the upper one the creature table's. Without a creature table row no
        // names are made at all.
        const std::string lower = text ? text->szName : r->szName;
        const std::string upper = text ? text->szSubTitle : row->szName;
        const TextAlignment align = m_bAlly ? kTextAlignmentLeft : kTextAlignmentRight;
        const float x = m_bAlly ? 100.f : 192.f;
        const std::string names[2] = {lower, upper};
        for (int i = 0; i < 2; ++i) {
            LabelTTF* label = LabelTTF::create(names[i], font, 26.f, Size(200.f, 36.f), align,
                                               kVerticalTextAlignmentBottom);
            if (!label) continue;
            label->setColor(Color3B(255, 253, 237));
            label->setAnchorPoint(Point(m_bAlly ? 0.f : 1.f, 0.f));
            label->setPosition(Point(x, i == 0 ? 45.f : 75.f));
            if (i == 1) label->setScale(0.75f);
            addChild(label);
        }
    }

    // 4. Skill-name bubble.
    m_pSkillBubble = Sprite::create(m_bAlly ? "Images/play_pvp/fight_inui/in_fight_pop_l.png"
                                            : "Images/play_pvp/fight_inui/in_fight_pop_r.png");
    if (m_pSkillBubble) {
        m_pSkillBubble->setAnchorPoint(Point(m_bAlly ? 0.f : 1.f, 0.f));
        m_pSkillBubble->setPosition(Point(m_bAlly ? 80.f : 210.f, 55.f));
        m_pSkillBubble->setVisible(false);
        addChild(m_pSkillBubble, 3);
        m_pSkillText = LabelTTF::create("", font, 26.f, Size(208.f, 42.f), kTextAlignmentCenter,
                                        kVerticalTextAlignmentCenter);
        if (m_pSkillText) {
            m_pSkillText->setAnchorPoint(Point(0.f, 0.f));
            m_pSkillText->setPosition(Point(3.f, 18.f));
            m_pSkillText->setColor(m_bAlly ? Color3B(255, 0, 176) : Color3B(0, 222, 255));
            m_pSkillBubble->addChild(m_pSkillText);
        }
    }
    return true;
}

// `hp` is the value before the hit or heal and `change` is signed. With hp 500, maxHp 1000 and
// change -250 the bar runs from 50 to 25 percent and the text reads "250/1000". Percentages are
// cut to whole numbers, and the previous bar tween is stopped so that two do not compete.
void PvpCreatureInfo::updateHPProgressbar(int seq, int hp, int maxHp, int change) {
    if (!isSequenceID(seq)) return;
    if (m_pHpBar && maxHp > 0) {
        const int from = static_cast<int>(static_cast<float>(hp) / maxHp * 100.f);
        const int to = static_cast<int>(static_cast<float>(hp + change) / maxHp * 100.f);
        m_pHpBar->stopAllActions();
        m_pHpBar->runAction(ProgressFromTo::create(0.1f, static_cast<float>(from), static_cast<float>(to)));
    }
    if (m_pHpText) m_pHpText->setString(hpText(hp + change, maxHp));
    // The shake runs beside a cool-down tween without stopping it, so being hit does not halt the
    // dial.
    if (m_pDial)
        m_pDial->runAction(Sequence::create(CommonUI::actShakefunc(0.03f, Point(-2.f, 0.f)),
                                            CommonUI::actShakefunc(0.03f, Point(-2.f, 0.f)),
                                            CommonUI::actShakefunc(0.03f, Point(-2.f, 0.f))));
}

// Stops the cool-down tween and any shake together. A shake cut short could leave the dial off its
// place, hence the return to the stored position before the new percentage is set.
void PvpCreatureInfo::resetDial(float percent) {
    if (!m_pDial) return;
    m_pDial->stopAllActions();
    m_pDial->setPosition(m_ptDialHome);
    m_pDial->setPercentage(percent);
}

void PvpCreatureInfo::updateCoolTime(float duration, float percent) {
    if (!m_pDial) return;
    // Read before the reset so the new tween starts where the old one had got to: a dial at 60
    // told to go to 40 runs from 60 to 40, with no jump.
    const float from = m_pDial->getPercentage();
    resetDial(from);
    m_pDial->runAction(ProgressFromTo::create(duration, from, percent));
}

void PvpCreatureInfo::initCoolTime() { resetDial(99.9f); }

// Runs the dial from full to empty in a fixed ten seconds, and only while the creature can still
// be found in the battle.
void PvpCreatureInfo::startCoolTime() {
    if (!m_pDial || !record()) return;
    resetDial(100.f);
    m_pDial->runAction(ProgressFromTo::create(10.f, 100.f, 0.f));
}

void PvpCreatureInfo::resetSkillProgress(int seq, int skillId) {
    if (!isSequenceID(seq) || !m_pDial) return;
    SndMgr::getInstance()->PlayEffect(kShowSkillSound);
    const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId);
    resetDial(100.f);
    // A skill without a table row gives a zero duration, so the dial empties at once instead of
    // failing.
    m_pDial->runAction(ProgressFromTo::create(row ? row->fCooldown : 0.f, 100.f, 0.f));
}

// Returns true only when the name was really set: the id matches, the bubble exists and the skill
// has a table row. The localized name is preferred over the row's own.
bool PvpCreatureInfo::updateSkillName(int seq, int skillId) {
    if (!isSequenceID(seq) || !m_pSkillBubble || !m_pSkillText) return false;
    const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId);
    if (!row) return false;
    const TB_SKILL_TEXT* text = Common::SkillText(skillId);
    m_pSkillText->setString(std::string(text ? text->szName : row->szName) + "-!");
    m_pSkillText->enableStroke(Color3B(0, 0, 0), 3.f);
    // A second name while the bubble shows replaces the text; the bubble keeps its first timing.
    if (!m_pSkillBubble->isVisible()) {
        m_pSkillBubble->setScale(0.1f);
        m_pSkillBubble->setVisible(true);
        m_pSkillBubble->runAction(ScaleTo::create(0.3f, 1.f));
        m_fSkillNameTime = 0.f;
        schedule(schedule_selector(PvpCreatureInfo::skillNameTick));
    }
    return true;
}

// Adds up frame time until more than two seconds have passed since the bubble appeared, which
// includes its 0.3 s growth. It then shrinks the bubble, hides it when the shrink has ended, and
// unschedules itself so the closing runs once.
void PvpCreatureInfo::skillNameTick(float dt) {
    m_fSkillNameTime += dt;
    if (m_fSkillNameTime <= 2.f || !m_pSkillBubble) return;
    m_pSkillBubble->runAction(Sequence::create(ScaleTo::create(0.3f, 0.1f), Hide::create()));
    m_fSkillNameTime = 0.f;
    unschedule(schedule_selector(PvpCreatureInfo::skillNameTick));
}

void PvpCreatureInfo::dieCreature(int seq) {
    if (!isSequenceID(seq)) return;
    // A full dial keeps the portrait dark, and stopping the tween prevents a running cool-down
    // from clearing it again.
    resetDial(100.f);
    if (m_pDeadImage) m_pDeadImage->setVisible(true);
    if (m_pDial && m_pDial->getChildByTag(kEmoticonTag)) m_pDial->removeChildByTag(kEmoticonTag, true);
}

void PvpCreatureInfo::reviveCreature(int seq) {
    if (!isSequenceID(seq)) return;
    resetDial(0.f);
    if (m_pDeadImage) m_pDeadImage->setVisible(false);
}

// The frame is more than decoration: clickProfile accepts a tap only while it is visible.
void PvpCreatureInfo::setBlinkImage(bool on) {
    if (m_pReadyFrame) m_pReadyFrame->setVisible(on);
}

// The tag keeps at most one emoticon on the dial, the old one being removed first. The scale is
// relative to the dial: 4.5 times its 0.35 gives about 1.58 on the panel.
void PvpCreatureInfo::addNoSkillImage(Node* node) {
    if (!m_pDial || !node) return;
    if (m_pDial->getChildByTag(kEmoticonTag)) m_pDial->removeChildByTag(kEmoticonTag, true);
    const Size ds = m_pDial->getContentSize();
    node->setPosition(Point(ds.width / 2.f, ds.height / 2.f));
    node->setScale(4.5f);
    m_pDial->addChild(node, 3, kEmoticonTag);
}

// Puts the emoticon back for the time that is left. With an end time of 42 and a play time of 40
// it is requested for 2 seconds; an end time already reached, or a creature no longer in battle,
// adds nothing.
void PvpCreatureInfo::resetNoskillState(float playTime) {
    const stCreature* r = record();
    if (!r || r->fNoSkillEndTime <= playTime) return;
    addNoSkillImage(SkillUIManager::getInstance()->getState_NoSkillImage(this, r->nNoSkillSubState,
                                                                         r->fNoSkillEndTime - playTime));
}

void PvpCreatureInfo::clickProfile(Ref* sender) {
    (void)sender;
    if (!m_pReadyFrame || !m_pReadyFrame->isVisible()) return;
    // The cast yields null when there is no battle layer, and the tap is then dropped.
    if (auto* layer = dynamic_cast<GameMainLayer*>(GameDataMgr::getInstance()->getRefGamemainLayer()))
        layer->clickSkillCard(m_nSequenceID);
}
