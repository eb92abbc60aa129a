#pragma once
// Sprite frames (a rectangle of a texture) and the sprite-frame cache.

#include <map>
#include <set>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

// A rectangle of a texture in pixels, possibly rotated in its sheet, with the trim offset and the
// untrimmed size. Holds one reference to its texture.
class SpriteFrame : public Ref {
public:
    // Returned autoreleased; null when the texture cannot be loaded (see TextureCache::addImage).
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                               const Point& offset, const Size& originalSize);
    // Null when `texture` is null.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_; }
    // Retains the new texture and releases the old one.
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    // Points are pixels here; kept as separate names for code that distinguishes them.
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) { rotated_ = r; }
    const Point& getOffset() const { return offset_; }
    void setOffset(const Point& o) { offset_ = o; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }
    // The texture's path or key, for dumps and diagnostics.
    std::string getTextureName() const;

    // Same texture, rectangle, rotation and offset.
    bool sameContentAs(const SpriteFrame* other) const;

    SpriteFrame* clone() const;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

// Frames by name (case-sensitive). Holds one reference to each frame; removing frames drops only
// those references, so sprites and animations using a frame keep it. Sheets from property lists are
// added by the property-list loader (addSpriteFramesWithFile, declared below and defined with that
// reader); markFileLoaded / isFileLoaded let it skip sheets already read.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    ~SpriteFrameCache() { removeSpriteFrames(); }

    // Replaces a frame already cached under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that exact name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame and forgets which sheets were loaded.
    void removeSpriteFrames();
    // Drops the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

    // --- sheets (property lists) ---
    // Defined by the property-list reader, not in SpriteFrame.cpp.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void markFileLoaded(const std::string& plist) { loadedFiles_.insert(plist); }
    bool isFileLoaded(const std::string& plist) const { return loadedFiles_.count(plist) != 0; }
    // Names of the frames added under a sheet, so the sheet can be removed as a whole.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name, const std::string& sheet);
    void removeSpriteFramesFromFile(const std::string& plist);

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> frames_;
    std::map<std::string, std::set<std::string>> framesBySheet_;
    std::set<std::string> loadedFiles_;
};

}  // namespace engine
