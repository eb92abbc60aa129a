/*
 * Shows one hero as a small card with two skill frames below it. The card and the skill layer are
 * made once in init(), and changeCardInfo() then refills both for each new hero. After onExit()
 * both pointers are null, and the methods that use them do nothing or return 0.
 */
#include "heroes/UIHero_HeroInfo.h"

#include "core/HeroRecords.h"
#include "heroes/HeroUiKit.h"
#include "heroes/UI_NewHero.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

UIHero_HeroInfo* UIHero_HeroInfo::create() {
    auto* panel = new UIHero_HeroInfo();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIHero_HeroInfo::init() {
    if (!Layer::init()) return false;
    initUI();
    return true;
}

void UIHero_HeroInfo::initUI() {
    m_pCard = SpriteHeroCard::createHerocard(nullptr, false, nullptr, nullptr);
    if (m_pCard) {
        m_pCard->setAnchorPoint(Point(0, 0));
        m_pCard->setPosition(Point(0, 48));
        addChild(m_pCard);
    }
    m_pSkillLayer = Layer::create();
    addChild(m_pSkillLayer, 1);
}

void UIHero_HeroInfo::onExit() {
    Layer::onExit();
    // Removing the children can free the card and the skill layer, so the pointers are cleared for
    // the null checks elsewhere.
    removeAllChildrenWithCleanup(true);
    m_pCard = nullptr;
    m_pSkillLayer = nullptr;
}

void UIHero_HeroInfo::setHandler(Ref* target, SEL_MenuHandler selector) {
    if (m_pCard) m_pCard->setclickHandler(target, selector);
}

int UIHero_HeroInfo::getCardSequenceID() const {
    const stInvenCharacterInfo* hero = m_pCard ? m_pCard->getCharacterInfo() : nullptr;
    return hero ? hero->nSequenceID : 0;
}

void UIHero_HeroInfo::setHeroTag(int tag) {
    if (m_pCard) m_pCard->setTag(tag);
}

void UIHero_HeroInfo::changeCardInfo(stInvenCharacterInfo* hero, Layer* owner) {
    if (!m_pCard || !m_pSkillLayer) return;
    m_pCard->changeCardInfo(hero, 0);
    m_pCard->setAnchorPoint(Point(0, 0));
    m_pSkillLayer->removeAllChildrenWithCleanup(true);
    // A null hero gives skill id 0 twice, and both frames are still requested. Old frames were
    // removed above, so they don't pile up. Without an owner the frames get no click handler.
    const int skills[2] = {hero ? hero->spell1 : 0, hero ? hero->spell2 : 0};
    const float xs[2] = {7, 57};
    for (int i = 0; i < 2; ++i)
        if (Node* frame = heroui::skillSlot(skills[i], Point(4, 4), owner,
                                            owner ? menu_selector(UI_NewHero::clickSpell) : nullptr)) {
            frame->setPosition(Point(xs[i], -3));
            m_pSkillLayer->addChild(frame);
        }
}
