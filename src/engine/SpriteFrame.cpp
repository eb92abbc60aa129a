/*
 * Keeps rectangles of textures as reference-counted frames and stores them by name in a shared
 * cache. The frame factories all lead to the five-argument createWithTexture, which fails without
 * a texture. In the cache, frames_ owns one reference per name, while framesBySheet_ records only
 * names, so a whole sheet can be dropped, and loadedFiles_ records which sheets were read. Removal
 * takes entries out of the map before releasing the frames.
 */
#include "engine/SpriteFrame.h"

#include <vector>

#include "engine/Lifetime.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return create(textureFile, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
    return createWithTexture(TextureCache::getInstance()->addImage(textureFile), rect, rotated, offset,
                             originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    if (f->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize) {
    if (!texture) return false;
    // Going through setTexture keeps the reference count right even when init is called again on a
    // frame that already has a texture.
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // Retaining first matters when the old texture's release could otherwise drop the last
    // reference to something the new one depends on.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

std::string SpriteFrame::getTextureName() const { return texture_ ? texture_->getPath() : std::string(); }

// The original size takes no part, so frames that differ only in their untrimmed size count as
// equal.
bool SpriteFrame::sameContentAs(const SpriteFrame* other) const {
    return other && other->texture_ == texture_ && other->rect_ == rect_ && other->rotated_ == rotated_ &&
           other->offset_ == offset_;
}

// The copy is a separate autoreleased frame sharing the texture. Without a texture the result is
// null.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

// --- cache ---

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new SpriteFrameCache(); });
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // Taken before the old frame's release, so adding the same frame again under its own name
    // keeps it alive throughout.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        SpriteFrame* old = it->second;
        it->second = frame;
        old->release();
    } else {
        frames_.emplace(name, frame);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name, const std::string& sheet) {
    if (!frame || name.empty()) return;
    addSpriteFrame(frame, name);
    // With an empty sheet name the frame is cached but belongs to no sheet, so removing a sheet
    // will not find it through this call.
    if (!sheet.empty()) framesBySheet_[sheet].insert(name);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    SpriteFrame* f = it->second;
    frames_.erase(it);
    f->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> old;
    // The swap empties the cache before the first release, so code run by a frame's destruction
    // sees no half-cleared map.
    old.swap(frames_);
    framesBySheet_.clear();
    loadedFiles_.clear();
    for (auto& kv : old) kv.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<SpriteFrame*> unused;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference. Sheet names and loadedFiles_ stay, which lets
        // a later read of the sheet fill in just the missing frames.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    for (SpriteFrame* f : unused) f->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesBySheet_.find(plist);
    if (it != framesBySheet_.end()) {
        // Copied because erasing the entry destroys the set. Names whose frames were already
        // removed singly are passed over by removeSpriteFrameByName.
        const std::set<std::string> names = it->second;
        framesBySheet_.erase(it);
        for (const std::string& n : names) removeSpriteFrameByName(n);
    }
    loadedFiles_.erase(plist);
}

}  // namespace engine
