/*
 * Builds a hidden banner from a text picture, two strips scrolling in opposite directions and an
 * optional backdrop, then plays it once. Animationstart picks a timeline that runs on the text
 * sprite; its callbacks first show the whole banner with a sound and at the end call textFinished,
 * which removes the parts. The strips start to scroll at once, even during the delay while the
 * banner is still hidden.
 */
#include "battle/hud/UI_AppearancePopup.h"

#include "battle/hud/ScrollLayer.h"
#include "core/Common.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

UI_AppearancePopup* UI_AppearancePopup::createAppearancePopup(const std::string& baseName, int unused,
                                                              const Point& textPos, const Point& backPos) {
    (void)unused;
    auto* banner = new UI_AppearancePopup();
    if (!banner->init() || !banner->createUI(baseName, textPos, backPos)) {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

// The timelines capture this, so the children are cleaned up and their actions stopped before the
// banner is gone.
UI_AppearancePopup::~UI_AppearancePopup() { removeAllChildrenWithCleanup(true); }

bool UI_AppearancePopup::createUI(const std::string& baseName, const Point& textPos, const Point& backPos) {
    // The name comes from a table (a stage step's banner column).
    const std::string textPath = Common::GetPath(baseName + "_01.png");
    const std::string stripPath = baseName + "_02.png";
    if (!FileUtils::isSafeRelativePath(textPath) || !FileUtils::isSafeRelativePath(stripPath)) return false;
    // The text and both strips are required and are loaded before any child is added; only the
    // backdrop may be missing.
    m_pTextSprite = Sprite::create(textPath);
    if (!m_pTextSprite) return false;
    m_pUpScroll = ScrollLayer::createScollSprite(stripPath, eSCROLL_DIRECTION_LEFT);
    m_pDownScroll = ScrollLayer::createScollSprite(stripPath, eSCROLL_DIRECTION_RIGHT);
    if (!m_pUpScroll || !m_pDownScroll) return false;
    // The strips sit 10 beyond the text's edges: a text 80 high puts them 50 above and below
    // textPos.
    const float half = m_pTextSprite->getContentSize().height * 0.5f;
    m_pTextSprite->setPosition(textPos);
    addChild(m_pTextSprite, 2);
    m_pUpScroll->setPosition(Point(textPos.x, textPos.y + half + 10.f));
    addChild(m_pUpScroll, 2);
    m_pDownScroll->setPosition(Point(textPos.x, textPos.y - half - 10.f));
    addChild(m_pDownScroll, 2);
    if ((m_pBackdrop = Sprite::create("Images/skill_name/play_popup_blackbottom.png"))) {
        m_pBackdrop->setPosition(backPos);
        addChild(m_pBackdrop);
    }
    setVisible(false);
    return true;
}

void UI_AppearancePopup::Animationstart(int style, float delay) {
    // Any other style starts nothing and leaves the banner hidden.
    if (style == eAPPEARANCEPOPUP_BOSS)
        ani_BossType(0.5f, delay);
    else if (style == eAPPEARANCEPOPUP_HELP)
        ani_HelpType(3.f, delay);
}

void UI_AppearancePopup::showBanner() {
    setVisible(true);
    SndMgr::getInstance()->PlayEffect(kShowSound);
}

void UI_AppearancePopup::textFinished() {
    // The text has run: its backdrop and endless strips go with it.
    auto drop = [](auto*& part) {
        if (part) part->removeFromParentAndCleanup(true);
        part = nullptr;
    };
    drop(m_pUpScroll);
    drop(m_pDownScroll);
    drop(m_pBackdrop);
    // The sequence that calls this method belongs to the text sprite, so that sprite goes last.
    // With the pointers null, the getters return null and a later start does nothing.
    drop(m_pTextSprite);
}

// The strips appear first, with the text still transparent. After 0.6 seconds the text fades in
// while growing from 0.6 to 1.4, settles to 1 in 0.2, shakes and holds for a second. The parts go
// 2.2 seconds after the banner shows, plus the length of the shake.
void UI_AppearancePopup::ani_BossType(float cycle, float delay) {
    if (!m_pTextSprite) return;
    m_pTextSprite->setScale(0.6f);
    m_pTextSprite->setOpacity(0);
    m_pTextSprite->runAction(Sequence::create(
        DelayTime::create(delay), CallFunc::create([this] { showBanner(); }), DelayTime::create(0.6f),
        Spawn::create(ScaleTo::create(0.4f, 1.4f), FadeIn::create(0.4f)), ScaleTo::create(0.2f, 1.f),
        CommonUI::actShakefunc(0.05f, Point(3.f, 2.f)), DelayTime::create(1.f),
        CallFunc::create([this] { textFinished(); })));
    if (m_pUpScroll) m_pUpScroll->animateScroll(cycle);
    if (m_pDownScroll) m_pDownScroll->animateScroll(cycle);
}

void UI_AppearancePopup::ani_HelpType(float cycle, float delay) {
    if (!m_pTextSprite) return;
    m_pTextSprite->runAction(
        Sequence::create(DelayTime::create(delay), CallFunc::create([this] { showBanner(); }),
                         DelayTime::create(2.f), CallFunc::create([this] { textFinished(); })));
    if (m_pUpScroll) m_pUpScroll->animateScroll(cycle);
    if (m_pDownScroll) m_pDownScroll->animateScroll(cycle);
}
