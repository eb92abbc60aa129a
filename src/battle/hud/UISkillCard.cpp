/*
 * Builds the pictures of a skill card and runs it through a cycle of charging, full, ready and
 * used, with death as a side state. updateCoolTime counts the remaining time down and hands it to
 * moveCard, which turns it into a depth below m_ptHome. At zero the card becomes full, and the
 * next update makes it ready through setMaxCoolUI. clickedCard refills the cool-down and sends the
 * card down again. setContents has to run first, as it creates the overlays, the blinking frame
 * and the bonus text that the other methods switch.
 */
#include "battle/hud/UISkillCard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/TableRecords.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr int kReadySound = 56;
constexpr float kMoveTime = 0.5f;

}  // namespace

UISkillCard* UISkillCard::createUISkillCard(const char* frameImage) {
    if (!frameImage || !*frameImage) return nullptr;
    auto* card = new UISkillCard();
    if (!card->initWithFile(frameImage)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

void UISkillCard::setContents(const TB_CREATURE* creature, const TB_SKILL* skill) {
    if (!creature || !skill) return;
    const Size cs = getContentSize();
    // Moves are made in the parent's space, so the height includes the scale: a card 200 high at
    // scale 0.5 drops 100. The scale must therefore be set before this call.
    m_fDropHeight = cs.height * getScaleY();
    setAnchorPoint(Point(0.f, 0.f));

    if ((m_pReadyFrame = Sprite::create("Images/play/skillframe/gem_white.png"))) {
        m_pReadyFrame->setAnchorPoint(Point(0.f, 0.f));
        m_pReadyFrame->setVisible(false);
        addChild(m_pReadyFrame, -2);
    }
    Sprite* mask = Sprite::create("Images/play/skillframe/maskarea01.png");
    if ((m_pPortraitClip = ClippingLayer::create(mask))) {
        const Size ms = mask->getContentSize();
        m_pPortraitClip->setAnchorPoint(Point(0.f, 0.f));
        m_pPortraitClip->setPosition(Point((cs.width - ms.width) / 2.f, (cs.height - ms.height) / 2.f));
        addChild(m_pPortraitClip, -1);
        if (Sprite* portrait = CommonUI::createPortrait(creature, 1.5f)) {
            portrait->setPosition(Point(ms.width * 0.5f, 3.f));
            m_pPortraitClip->addChild(portrait);
        }
    }
    if ((m_pCoolTimeFont = LabelTTF::create("11111111111", Common::GetStr(1000), 22.f, Size(120.f, 32.f),
                                            kTextAlignmentCenter, kVerticalTextAlignmentBottom))) {
        m_pCoolTimeFont->setColor(Color3B(102, 67, 200));
        m_pCoolTimeFont->setPosition(Point(cs.width * 0.5f, cs.height - 8.f));
        m_pCoolTimeFont->setVisible(false);
        addChild(m_pCoolTimeFont, 10);
    }
    const Point centre(cs.width * 0.5f, cs.height * 0.5f);
    if ((m_pDarkCard = Sprite::create("Images/play/skillframe/gem_dark.png"))) {
        m_pDarkCard->setPosition(centre);
        addChild(m_pDarkCard, 5);
    }
    if ((m_pDeathCard = Sprite::create("Images/play/skillframe/gem_die.png"))) {
        m_pDeathCard->setPosition(centre);
        addChild(m_pDeathCard, 8);
    }
    // The icon is a table text: a patched table must not reach outside the assets.
    const std::string iconPath(skill->szIcon, strnlen(skill->szIcon, sizeof(skill->szIcon)));
    if (Sprite* icon = FileUtils::isSafeRelativePath(iconPath) ? Sprite::create(iconPath) : nullptr) {
        // Dividing by the card's scale cancels it: at card scale 0.5 the icon gets 1.56 and shows
        // at 0.78.
        icon->setScale(0.78f / getScale());
        icon->setAnchorPoint(Point(1.f, 1.f));
        icon->setPosition(Point(cs.width - 6.f, cs.height - 8.f));
        addChild(icon, 2);
        m_fMaxCoolTime = m_fCurCoolTime = skill->fCooldown;
    }
    ProgressTimer* bar = nullptr;
    Progressbar::CreateProgressbar(bar, "Images/play/in_card_bar02.png", "Images/play/in_card_bar01.png");
    if ((m_pHpBar = bar)) {
        m_pHpBar->setPercentage(100.f);
        m_pHpBar->setAnchorPoint(Point(0.f, 0.f));
        m_pHpBar->setPosition(Point(8.f, cs.height + 1.f));
        addChild(m_pHpBar, 10);
    }
}

void UISkillCard::startCard() {
    reviveCard();
    setBlink(false);
}

// Clears the remaining time, so the card does not charge anew: the next update finds zero, makes
// it full and lifts it home, and the one after that makes it ready.
void UISkillCard::reviveCard() {
    m_fCurCoolTime = 0.f;
    m_nState = eSKILLCARD_CHARGING;
    setDarkCardUI(false);
    setDeathCardUI(false);
}

// Only a charging card loses time. A full card still goes to moveCard, which makes it ready. A
// used card is left out, because the stopAllActions there would cut off its drop and the callback
// that returns it to charging.
void UISkillCard::updateCoolTime(float t) {
    if (m_nState == eSKILLCARD_CHARGING) m_fCurCoolTime = std::max(0.f, m_fCurCoolTime - t);
    if (m_nState == eSKILLCARD_CHARGING || m_nState == eSKILLCARD_FULL)
        moveCard(m_fCurCoolTime, m_fMaxCoolTime);
}

void UISkillCard::moveCard(float remain, float max) {
    stopAllActions();
    if (m_nState == eSKILLCARD_FULL) {
        setMaxCoolUI();
        return;
    }
    if (m_nState == eSKILLCARD_READY) {
        setPosition(m_ptHome);
        return;
    }
    // With home at y 300, a drop height of 100 and 15 of 60 seconds left, the fraction is 0.25 and
    // the card heads for y 275. A maximum of zero or less counts as fully charged.
    const float fraction = max > 0.f ? remain / max : 0.f;
    if (fraction <= 0.f) {
        // Ready is put off to the next call, so the card can glide home before it blinks and
        // sounds.
        m_nState = eSKILLCARD_FULL;
        runAction(MoveTo::create(kMoveTime, m_ptHome));
    } else {
        runAction(MoveTo::create(kMoveTime, Point(m_ptHome.x, m_ptHome.y - fraction * m_fDropHeight)));
    }
}

void UISkillCard::setMaxCoolUI() {
    setPosition(m_ptHome);
    setDarkCardUI(false);
    setBlink(true);
    // Once the card is ready, updateCoolTime no longer calls moveCard, so the sound plays once per
    // charge.
    m_nState = eSKILLCARD_READY;
    SndMgr::getInstance()->PlayEffect(kReadySound);
}

void UISkillCard::clickedCard(bool force) {
    if (m_nState != eSKILLCARD_READY && !force) return;
    m_nState = eSKILLCARD_USED;
    m_fCurCoolTime = m_fMaxCoolTime;
    setBlink(false);
    setDarkCardUI(true);
    // The card stays used for 0.15 + 0.2 = 0.35 seconds; the cool-down starts to run only when the
    // drop has ended.
    runAction(Sequence::create(DelayTime::create(0.15f),
                               MoveTo::create(0.2f, Point(m_ptHome.x, m_ptHome.y - m_fDropHeight)),
                               CallFunc::create([this] { m_nState = eSKILLCARD_CHARGING; })));
}

void UISkillCard::deathCard() {
    m_fCurCoolTime = 0.f;
    m_nState = eSKILLCARD_DEAD;
    setDarkCardUI(true);
    setDeathCardUI(true);
    addNoSkillImage(nullptr);
    setBlink(false);
    // This also drops a pending callback from clickedCard, which would otherwise turn the dead
    // card back to charging.
    stopAllActions();
    runAction(MoveTo::create(0.1f, m_ptHome));
}

// The text shows the whole bonus even if less time was left: 2 seconds on a card with 1.5 left
// shows 2.00Sec and leaves 0. The card itself moves with the next updateCoolTime.
void UISkillCard::addCoolTime(float t) {
    if (m_nState != eSKILLCARD_CHARGING) return;
    actCoolTimeFont(t);
    m_fCurCoolTime = std::max(0.f, m_fCurCoolTime - t);
}

void UISkillCard::actCoolTimeFont(float t) {
    if (!m_pCoolTimeFont) return;
    char text[32];
    std::snprintf(text, sizeof(text), "%.2fSec", static_cast<double>(t));
    m_pCoolTimeFont->setString(text);
    m_pCoolTimeFont->stopAllActions();
    m_pCoolTimeFont->setVisible(true);
    // The outline belongs to one text, so the previous one has to go before a new one is made and
    // added.
    m_pCoolTimeFont->removeChildByTag(kCoolTimeStrokeTag, true);
    if (RenderTexture* stroke = CommonUI::createStroke(m_pCoolTimeFont, 4.f, Color3B::WHITE, 255)) {
        const Size ls = m_pCoolTimeFont->getContentSize();
        stroke->setAnchorPoint(Point(0.5f, 0.5f));
        stroke->setPosition(Point(ls.width / 2.f, ls.height / 2.f));
        m_pCoolTimeFont->addChild(stroke, -1, kCoolTimeStrokeTag);
    }
    const Size cs = getContentSize();
    // Set back to the start height each time, because a bonus arriving during the last rise stops
    // it halfway.
    m_pCoolTimeFont->setPosition(Point(cs.width * 0.5f, cs.height - 30.f));
    m_pCoolTimeFont->runAction(Sequence::create(MoveBy::create(1.f, Point(0.f, 50.f)), Hide::create()));
}

float UISkillCard::getCurCoolTimePercenatage() const {
    if (m_fMaxCoolTime <= 0.01f) return 0.f;
    return std::clamp(m_fCurCoolTime * 100.f / m_fMaxCoolTime, 0.f, 100.f);
}

bool UISkillCard::isInCard(const Point& p) const {
    const Point origin = convertToWorldSpace(Point(0.f, 0.f));
    const Size cs = getContentSize();
    return Rect(origin.x, origin.y, cs.width, cs.height).containsPoint(p);
}

void UISkillCard::setBlink(bool on) {
    if (!m_pReadyFrame) return;
    m_pReadyFrame->stopAllActions();
    m_pReadyFrame->setVisible(on);
    if (on)
        m_pReadyFrame->runAction(
            RepeatForever::create(Sequence::create(FadeIn::create(0.5f), FadeOut::create(0.5f))));
}

void UISkillCard::setDarkCardUI(bool on) {
    if (m_pDarkCard) m_pDarkCard->setVisible(on);
}

void UISkillCard::setDeathCardUI(bool on) {
    if (m_pDeathCard) m_pDeathCard->setVisible(on);
}

void UISkillCard::addNoSkillImage(Node* node) {
    removeChildByTag(kEmoticonTag, true);
    if (!node) return;
    const Size cs = getContentSize();
    node->setAnchorPoint(Point(1.f, 1.f));
    node->setPosition(Point(cs.width + 4.f, cs.height + 15.f));
    node->setScale(1.2f);
    addChild(node, 11, kEmoticonTag);
}
