/*
 * Draws a layer's children through a scissor rectangle. The clip size is set in unscaled points
 * and waits for the first visible draw, when the ancestors are known, to be scaled; visit then
 * places it at the layer's origin, cuts it with any outer scissor, draws and puts the outer state
 * back.
 */
#include "ui/widgets/ClippingLayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Sprite.h"

using namespace engine;

bool ClippingLayer::initLayer() {
    if (!Layer::init()) return false;
    setAnchorPoint(Point(0.f, 0.f));
    return true;
}

ClippingLayer* ClippingLayer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    // The 10 by 10 size is a placeholder, replaced below by the sprite's box.
    ClippingLayer* layer = create(Size(10.f, 10.f), sprite);
    if (!layer) return nullptr;
    const Rect box = sprite->boundingBox();
    layer->setClipArea(box.size.width + 1.f, box.size.height + 1.f);
    return layer;
}

ClippingLayer* ClippingLayer::create(const Size& size, Sprite* sprite) {
    auto* layer = new ClippingLayer();
    if (!layer->initLayer()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->setClipArea(size.width, size.height);
    if (sprite) layer->addSprite(sprite);
    return layer;
}

void ClippingLayer::setClipArea(float width, float height) {
    m_clipSize = Size(width, height);
    m_bPendingScale = true;
}

void ClippingLayer::addSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->setAnchorPoint(Point(0.f, 0.f));
    sprite->setPosition(Point(0.f, 0.f));
    addChild(sprite);
    m_pSprite = sprite;
}

void ClippingLayer::visit() {
    if (!visible_) return;
    if (m_bPendingScale) {
        // Starts at the parent, so the layer's own scale is left out. A width of 100 under scales
        // 0.5 and 0.8 becomes 40. The flag then stops later draws from scaling it again; a later
        // change of an ancestor's scale needs a new setClipArea.
        for (const Node* p = parent_; p; p = p->getParent()) {
            m_clipSize.width *= p->getScaleX();
            m_clipSize.height *= p->getScaleY();
        }
        m_bPendingScale = false;
    }
    const AffineTransform world =
        parent_ ? parent_->getLastWorldTransform().concat(nodeToParentTransform()) : nodeToParentTransform();
    const Rect clip(world.apply(Point(0.f, 0.f)), m_clipSize);
    GLView* view = Director::getInstance()->getOpenGLView();
    const bool outerOn = view && view->isScissorEnabled();
    const Rect outer = view ? view->getScissorRect() : Rect();
    Rect used = clip;
    if (outerOn) {
        if (clip.intersectsRect(outer)) {
            const float x = std::max(clip.getMinX(), outer.getMinX());
            const float y = std::max(clip.getMinY(), outer.getMinY());
            // For example, a clip from x 50 to 150 inside an outer one from 0 to 100 gives x 50
            // and width 50.
            used = Rect(x, y, std::min(clip.getMaxX(), outer.getMaxX()) - x,
                        std::min(clip.getMaxY(), outer.getMaxY()) - y);
        } else {
            used = outer;
        }
    }
    m_bDrawn = true;
    m_lastClip = used;
    if (view) view->setScissorInPoints(used);
    Layer::visit();
    if (!view) return;
    // Siblings drawn after this layer need the scissor they had before it.
    if (outerOn)
        view->setScissorInPoints(outer);
    else
        view->disableScissor();
}
