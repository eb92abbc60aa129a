#pragma once
// A texture: nothing is uploaded anywhere, it keeps what layout code needs (its pixel size, and the
// path or key it came from). Textures are Refs held by the sprites and frames that use them and by
// the texture cache; purging the cache leaves textures in use alive.

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    // Returned autoreleased; null when the image is null or empty.
    static Texture2D* createWithImage(Image* image, const std::string& key);
    // A blank texture of `pixels` standing in for a listed asset that has no file; null for a
    // negative or zero size.
    static Texture2D* createPlaceholder(const Size& pixels, const std::string& key);

    Texture2D() = default;
    bool initWithImage(Image* image, const std::string& key);
    bool initAsPlaceholder(const Size& pixels, const std::string& key);

    unsigned getPixelsWide() const { return pixelsWide_; }
    unsigned getPixelsHigh() const { return pixelsHigh_; }
    // In points, which are pixels in this engine.
    Size getContentSize() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    Size getContentSizeInPixels() const { return getContentSize(); }
    // The path given to TextureCache::addImage, or the key given to addUIImage.
    const std::string& getPath() const { return path_; }
    const std::string& getKey() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }
    bool hasAlpha() const { return hasAlpha_; }

    // Texture parameters are kept for completeness; nothing reads them headless.
    void setAntiAliasTexParameters() { antiAlias_ = true; }
    void setAliasTexParameters() { antiAlias_ = false; }
    bool isAntiAlias() const { return antiAlias_; }

private:
    unsigned pixelsWide_ = 0;
    unsigned pixelsHigh_ = 0;
    std::string path_;
    bool placeholder_ = false;
    bool hasAlpha_ = false;
    bool antiAlias_ = true;
};

}  // namespace engine
