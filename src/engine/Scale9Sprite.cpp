/*
 * Shows a texture rectangle as nine child sprites that fill the content size. The init and setter
 * methods store the texture, rectangle and insets, then buildParts() cuts the source rectangles
 * and layout() places and scales the sprites. A change of size needs layout() alone; a change of
 * picture or insets needs buildParts() first, because layout() reads the usedInsets_ it computes.
 * The parts are created once and then reused for later pictures.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/TextureCache.h"

namespace engine {

namespace {
// Runs the given initialiser on a new object. One that fails has not been autoreleased yet, so it
// is deleted directly and the caller gets null.
template <typename F>
Scale9Sprite* make(F&& init) {
    auto* s = new Scale9Sprite();
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

// Infinity would pass through std::max and NaN through std::clamp, so both are turned into 0
// before the limits are applied.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.f; }
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return make([](Scale9Sprite* s) { return s->init(); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, Rect(), Rect()); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, Rect(), capInsets); });
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) {
        return s->initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name), capInsets);
    });
}

Scale9Sprite::Scale9Sprite() { Node::setAnchorPoint(Point(0.5f, 0.5f)); }

// Gives back the references taken by buildParts() for the parts and by the picture setters for the
// texture.
Scale9Sprite::~Scale9Sprite() {
    for (Sprite* p : parts_)
        if (p) p->release();
    if (texture_) texture_->release();
}

// Succeeds without a texture, so create() with no arguments yields an empty node on which layout()
// does nothing until a picture is set.
bool Scale9Sprite::init() {
    cascadeOpacity_ = true;
    cascadeColor_ = true;
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return initWithTexture(TextureCache::getInstance()->addImage(file), rect, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!texture || !init()) return false;
    // Retained before the old one is released, because both may be the same texture and releasing
    // first could drop its last reference.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    // Only the size decides: a rectangle with zero size means the whole texture even if its origin
    // is set.
    rect_ = rect.size == Size() ? Rect(Point(), texture->getContentSize()) : rect;
    // buildParts() clamps against these sizes, and std::clamp needs an upper bound that is not
    // below the lower one.
    rect_.size =
        Size(std::max(0.f, finiteOrZero(rect_.size.width)), std::max(0.f, finiteOrZero(rect_.size.height)));
    capInsets_ = capInsets;
    buildParts();
    // The qualified call bypasses this class's override, so layout() runs once, below.
    Node::setContentSize(rect_.size);
    layout();
    return true;
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    // The new frame is stretched over the area already filled. A node that had no picture also
    // keeps its content size instead of taking the frame's.
    const Size keep = getContentSize();
    frame->getTexture()->retain();
    if (texture_) texture_->release();
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    buildParts();
    Node::setContentSize(keep);
    layout();
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    // The insets are stored even without a texture, and a later setSpriteFrame() uses them.
    if (!texture_) return;
    buildParts();
    layout();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(
        Size(std::max(0.f, finiteOrZero(size.width)), std::max(0.f, finiteOrZero(size.height))));
    layout();
}

// Cuts the picture into its nine texture rectangles. Texture rows run top-down, node rows bottom-up.
void Scale9Sprite::buildParts() {
    const float w = rect_.size.width, h = rect_.size.height;
    Rect in = capInsets_;
    // A 90 x 60 picture without insets gets (30, 20, 30, 20). A zero size with a nonzero origin is
    // not defaulted: it gives a centre of no width or height.
    if (in.size == Size() && in.origin == Point()) in = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    const float x = std::clamp(finiteOrZero(in.origin.x), 0.f, w);
    const float y = std::clamp(finiteOrZero(in.origin.y), 0.f, h);
    // The size is limited to what is left beyond the origin. With w = 30, an inset at x = 20 of
    // width 20 is cut to 10, and the right column becomes 0.
    usedInsets_ = Rect(x, y, std::clamp(finiteOrZero(in.size.width), 0.f, w - x),
                       std::clamp(finiteOrZero(in.size.height), 0.f, h - y));

    const float cols[3] = {usedInsets_.origin.x, usedInsets_.size.width,
                           w - usedInsets_.origin.x - usedInsets_.size.width};
    const float rowsTopDown[3] = {usedInsets_.origin.y, usedInsets_.size.height,
                                  h - usedInsets_.origin.y - usedInsets_.size.height};
    for (int row = 0; row < 3; ++row) {  // node row: 0 bottom, 2 top
        const int texRow = 2 - row;      // texture row: 0 top
        float ty = rect_.origin.y;
        // With rows of 10, 40 and 10 from the top, the bottom node row skips 10 + 40 and reads
        // from 50 below the rectangle's origin.
        for (int r = 0; r < texRow; ++r) ty += rowsTopDown[r];
        float tx = rect_.origin.x;
        for (int col = 0; col < 3; ++col) {
            const Rect part(tx, ty, cols[col], rowsTopDown[texRow]);
            tx += cols[col];
            // Row by row from the bottom left, the same order as the Part enum, which getPart()
            // uses as an index.
            Sprite*& slot = parts_[static_cast<size_t>(row * 3 + col)];
            if (!slot) {
                slot = Sprite::createWithTexture(texture_, part);
                if (!slot) continue;
                slot->retain();
                // layout() positions and scales each part from its bottom-left corner.
                slot->setAnchorPoint(Point(0.f, 0.f));
                addChild(slot, -1);
            } else {
                slot->setTexture(texture_);
                slot->setTextureRect(part);
            }
        }
    }
}

void Scale9Sprite::layout() {
    if (!texture_) return;
    const float srcW[3] = {usedInsets_.origin.x, usedInsets_.size.width,
                           rect_.size.width - usedInsets_.origin.x - usedInsets_.size.width};
    // Bottom-up: bottom cap, centre, top cap.
    const float srcH[3] = {rect_.size.height - usedInsets_.origin.y - usedInsets_.size.height,
                           usedInsets_.size.height, usedInsets_.origin.y};
    // Splits a length into cap, middle, cap. Caps of 10 and 10 in a total of 100 give 10, 80, 10;
    // in a total of 10 they are halved to 5, 0, 5.
    auto fit = [](const float src[3], float total, float out[3]) {
        const float caps = src[0] + src[2];
        if (total >= caps) {
            out[0] = src[0];
            out[2] = src[2];
            out[1] = total - caps;
        } else {
            const float k = caps > 0.f ? total / caps : 0.f;
            out[0] = src[0] * k;
            out[2] = src[2] * k;
            out[1] = 0.f;
        }
    };
    float dstW[3], dstH[3];
    fit(srcW, getContentSize().width, dstW);
    fit(srcH, getContentSize().height, dstH);
    float y = 0.f;
    for (int row = 0; row < 3; ++row) {
        float x = 0.f;
        for (int col = 0; col < 3; ++col) {
            Sprite* p = parts_[static_cast<size_t>(row * 3 + col)];
            if (p) {
                // A part with no source or no target area is hidden, and the scales below avoid
                // dividing by its zero source size.
                const bool shown = srcW[col] > 0.f && srcH[row] > 0.f && dstW[col] > 0.f && dstH[row] > 0.f;
                p->setVisible(shown);
                p->setPosition(x, y);
                p->setScaleX(srcW[col] > 0.f ? dstW[col] / srcW[col] : 0.f);
                p->setScaleY(srcH[row] > 0.f ? dstH[row] / srcH[row] : 0.f);
            }
            // Advances even when a part is missing, so the following columns keep their places.
            x += dstW[col];
        }
        y += dstH[row];
    }
}

}  // namespace engine
