#pragma once
// The texture cache: a singleton reached through TextureCache::getInstance() (not through the
// director). It holds one reference to each cached texture; removing textures drops only those
// references, so sprites that hold a texture keep it.

#include <map>
#include <string>

#include "engine/Types.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    ~TextureCache() { removeAllTextures(); }

    // The cached texture for `path`, or a new one: a real image file gives its real pixel size; a
    // path with no file that the asset manifest lists as an image gives a placeholder of the listed
    // size; anything else (unlisted and missing, not an image, corrupt, too large) gives null.
    // The cache owns the returned texture; retain it to keep it past a purge.
    Texture2D* addImage(const std::string& path);
    // A texture from an already decoded image (downloaded pictures), cached under `key`. An existing
    // texture of that key is returned as it is. Null for a null or empty image.
    Texture2D* addUIImage(Image* image, const std::string& key);
    // Null when nothing is cached under `key` (the path as given to addImage, or addUIImage's key).
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, Texture2D*> textures_;
};

}  // namespace engine
