/*
 * Builds a gem as a layer around one image and hangs its decorations (ice, fuse number, bomb
 * animation) on that image, so they move and shrink along with it. Creation yields either an
 * autoreleased gem that has its image or null, which is why the other methods use the image
 * unchecked. Decorations are found again by tag instead of being kept in fields. Only
 * setShieldCount changes both the stored count and what is drawn.
 */
#include "battle/board/PuzzleSprite.h"

#include <string>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

using namespace engine;

namespace {

// Children are placed in the image's own coordinates, so a 128 x 128 image gives (64, 64) wherever
// it stands on the board.
Point centreOf(const Sprite* image) {
    const Size s = image->getContentSize();
    return Point(s.width * 0.5f, s.height * 0.5f);
}

}  // namespace

PuzzleSprite* PuzzleSprite::create(Texture2D* texture, int maskedType, int count) {
    auto* sprite = new PuzzleSprite();
    if (!sprite->initWithTexture(texture, maskedType, count)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool PuzzleSprite::initWithTexture(Texture2D* texture, int maskedType, int count) {
    if (!texture || !Layer::init()) return false;
    m_pImage = Sprite::createWithTexture(texture);
    if (!m_pImage) return false;
    addChild(m_pImage);
    m_nType = maskedType;
    m_nCount = count;
    return true;
}

void PuzzleSprite::setShieldCount(int n) {
    if (n >= 1) {
        if (!m_pImage->getChildByTag(kTagShield)) addShieldImage(n);
    } else if (n == 0) {
        removeShieldImage();
    }
    m_nCount = n;
}

void PuzzleSprite::addShieldImage(int layers) {
    removeShieldImage();
    Sprite* ice = Sprite::create(layers == 1 ? "Images/ice_break.png" : "Images/ice.png");
    if (!ice) return;
    ice->setScale(0.8f);
    ice->setAnchorPoint(Point(0.5f, 0.5f));
    ice->setPosition(centreOf(m_pImage));
    m_pImage->addChild(ice, 0, kTagShield);
}

void PuzzleSprite::removeShieldImage() {
    if (m_pImage->getChildByTag(kTagShield)) m_pImage->removeChildByTag(kTagShield, true);
}

void PuzzleSprite::addCountImage(int n) {
    const std::string text = std::to_string(n);
    if (auto* label = static_cast<LabelAtlas*>(m_pImage->getChildByTag(kTagCount))) {
        label->setString(text);
        return;
    }
    // The atlas starts at '+', which puts '-' at cell 2 and '0' at cell 5, so a negative number
    // can be drawn too.
    LabelAtlas* label = LabelAtlas::create(text, "Images/combo/font_puzzle_combo_001_w.png", 32, 32, '+');
    if (!label) return;
    label->setPosition(Point(55.f, 25.f));
    m_pImage->addChild(label, 2, kTagCount);
}

void PuzzleSprite::removeCountImage() {
    if (m_pImage->getChildByTag(kTagCount)) m_pImage->removeChildByTag(kTagCount, true);
}

void PuzzleSprite::addBoomAniImage(Sprite* image) {
    removeBoomAniImage();
    if (!image) return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Images/booms.plist");
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        SpriteFrame* f =
            SpriteFrameCache::getInstance()->spriteFrameByName("booms" + std::to_string(i) + ".png");
        // Frames that cannot be found are left out; the loop then runs with fewer, and with none
        // no animation is added.
        if (f) frames.push_back(f);
    }
    if (frames.empty()) return;
    Sprite* ani = Sprite::createWithSpriteFrame(frames.front());
    if (!ani) return;
    ani->setAnchorPoint(Point(0.5f, 0.5f));
    ani->setPosition(centreOf(image));
    image->addChild(ani, 1, kTagBoomAni);
    // With all four frames one round takes 4 * 0.2 = 0.8 s.
    if (Animation* animation = Animation::createWithSpriteFrames(frames, 0.2f))
        ani->runAction(RepeatForever::create(Animate::create(animation)));
}

void PuzzleSprite::removeBoomAniImage() {
    if (m_pImage->getChildByTag(kTagBoomAni)) m_pImage->removeChildByTag(kTagBoomAni, true);
}
