/*
 * Shows a rectangle of a texture, given either directly or through a sprite frame. The create
 * functions run an init through make, and the inits that take a picture end in two setters:
 * setTexture swaps the held reference, setTextureRect stores the rectangle and sets the content
 * size. setDisplayFrame drives both from a frame and remembers it, so displayFrame can hand the
 * same object back for as long as the sprite still matches it.
 */
#include "engine/Sprite.h"

#include "engine/TextureCache.h"

namespace engine {

namespace {
template <typename T, typename F>
T* make(F&& init) {
    auto* s = new T();
    if (init(s)) {
        s->autorelease();
        return s;
    }
    // A failed init leaves the object outside the autorelease pool, so it is deleted directly; the
    // destructor releases whatever init had already retained.
    delete s;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make<Sprite>([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& path) {
    return make<Sprite>([&](Sprite* s) { return s->initWithFile(path); });
}
Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    return make<Sprite>([&](Sprite* s) { return s->initWithFile(path, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() { Node::setAnchorPoint(Point(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (frame_) frame_->release();
    if (texture_) texture_->release();
}

bool Sprite::init() { return true; }

bool Sprite::initWithFile(const std::string& path) {
    return initWithTexture(TextureCache::getInstance()->addImage(path));
}

bool Sprite::initWithFile(const std::string& path, const Rect& rect) {
    return initWithTexture(TextureCache::getInstance()->addImage(path), rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    // The texture goes in first because setTexture may take the whole picture as the rectangle on
    // an empty sprite. Setting the rectangle afterwards lets the requested one win, even when its
    // size is empty.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // Worked out before texture_ changes, since it asks whether the sprite had no texture until
    // now. A rectangle set earlier with a size is kept.
    const bool takeWhole = !texture_ && texture && rect_.size == Size();
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    if (takeWhole) setTextureRect(Rect(Point(), texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained before the old one is released, so setting the frame already shown cannot destroy
    // it when the sprite holds its last reference.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    offset_ = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::displayFrame() {
    if (!texture_) return nullptr;
    // Changing the texture or rectangle directly leaves frame_ in place but no longer matching; a
    // new frame is then built from the current state, with the content size as its original size.
    if (frame_ && isFrameDisplayed(frame_)) return frame_;
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, offset_, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == offset_;
}

}  // namespace engine
