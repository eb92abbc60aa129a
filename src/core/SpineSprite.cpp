/*
 * Builds a fixed-size sprite around one skeletal animation and drives it by hand. The factory
 * nests the skeleton in a box and, when a handler is given, the box in a menu item and menu, all
 * under the sprite. Afterwards the sprite forwards animation names, tags and frame time through
 * the raw pointers it keeps to those descendants.
 */
#include "core/SpineSprite.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SkeletonAnimation.h"

using namespace engine;

SpineSprite* SpineSprite::createWithSpine(const std::string& skeletonFile, const std::string& atlasFile,
                                          float scale, Ref* target, SEL_MenuHandler selector, float width,
                                          float height) {
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile(skeletonFile, atlasFile, scale);
    if (!skeleton) return nullptr;
    // This sprite steps the skeleton, so the skeleton must not step itself as well.
    skeleton->setAutoUpdate(false);
    Sprite* box = Sprite::create();
    if (!box) return nullptr;
    box->setContentSize(Size(width, height));
    box->setAnchorPoint(Point(0.f, 0.f));
    box->setPosition(Point(0.f, 0.f));
    skeleton->setAnchorPoint(Point(0.f, 0.f));
    // Half the width centres the skeleton's origin: in a box 200 wide it stands at x = 100, on the
    // bottom edge.
    skeleton->setPosition(Point(width / 2.f, 0.f));
    box->addChild(skeleton);

    auto* s = new SpineSprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    s->setContentSize(Size(width, height));
    s->setAnchorPoint(Point(0.f, 0.f));
    s->setPosition(Point(0.f, 0.f));
    s->m_pSkeleton = skeleton;
    // Without a handler the box is a plain child and m_pMenuItem stays null, which setTag checks
    // for.
    if (selector) {
        MenuItemSprite* item = MenuItemSprite::create(box, nullptr, nullptr, target, selector);
        Menu* menu = item ? Menu::createWithItem(item) : nullptr;
        if (!menu) return nullptr;
        item->setAnchorPoint(Point(0.f, 0.f));
        item->setPosition(Point(0.f, 0.f));
        menu->setAnchorPoint(Point(0.f, 0.f));
        menu->setPosition(Point(0.f, 0.f));
        s->addChild(menu);
        s->m_pMenuItem = item;
    } else {
        s->addChild(box);
    }
    return s;
}

void SpineSprite::setAnimation(const std::string& name, bool loop, int track) {
    if (m_pSkeleton) m_pSkeleton->setAnimation(track, name, loop);
}

void SpineSprite::setTag(int tag) {
    Node::setTag(tag);
    if (m_pMenuItem) m_pMenuItem->setTag(tag);
}

// With auto-update off, the skeleton would stand still without this request for frame updates.
void SpineSprite::onEnter() {
    Sprite::onEnter();
    scheduleUpdate();
}

void SpineSprite::update(float dt) {
    if (m_pSkeleton) m_pSkeleton->update(dt);
}
