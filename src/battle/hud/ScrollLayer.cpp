/*
 * Moves the whole layer by one picture width per cycle and never moves it back. After each move
 * scrollStep shifts the copy that has run off by three widths. It then starts the next cycle
 * itself, so one animateScroll call keeps the strip going.
 */
#include "battle/hud/ScrollLayer.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

ScrollLayer* ScrollLayer::createScollSprite(const std::string& image, int direction) {
    auto* strip = new ScrollLayer();
    if (!strip->init() || !strip->createSprite(image, direction)) {
        delete strip;
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

bool ScrollLayer::createSprite(const std::string& image, int direction) {
    m_nDirection = direction;
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::create(image);
        if (!sprite) return false;
        sprite->setAnchorPoint(Point(0.f, 0.f));
        addChild(sprite);
        m_pSprite[i] = sprite;
    }
    const float width = m_pSprite[0]->getContentSize().width;
    m_fStep = direction == eSCROLL_DIRECTION_RIGHT ? width : -width;
    for (int i = 0; i < 3; ++i) m_pSprite[i]->setPosition(Point(-m_fStep * static_cast<float>(i), 0.f));
    return true;
}

void ScrollLayer::animateScroll(float cycle) {
    m_fDuration = cycle;
    runAction(Sequence::create(MoveBy::create(cycle, Point(m_fStep, 0.f)),
                               CallFunc::create([this] { scrollStep(); })));
}

void ScrollLayer::scrollStep() {
    for (Sprite* sprite : m_pSprite) {
        if (!sprite) continue;
        const float x = sprite->getPositionX() + getPositionX();
        const bool past = m_nDirection == eSCROLL_DIRECTION_RIGHT ? x >= m_fStep : x <= m_fStep;
        // Running left with a width of 100, the step is -100 and the copies start at 0, 100 and
        // 200. After one cycle the first is at -100 counted with the layer, so it gets +300 and
        // follows the last.
        if (past) sprite->setPositionX(sprite->getPositionX() - 3.f * m_fStep);
    }
    animateScroll(m_fDuration);
}
