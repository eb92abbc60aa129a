/*
 * Maps keys to textures and creates the missing ones, from a file, from a listed size or from an
 * image the caller has decoded. Both adding methods look in the map first, so a key keeps its
 * first texture until it is removed. The removing methods take entries out of the map before they
 * release them, so the map does not point at a destroyed texture.
 */
#include "engine/TextureCache.h"

#include <vector>

#include "engine/AssetManifest.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Lifetime.h"
#include "engine/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new TextureCache(); });
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (Texture2D* cached = textureForKey(path)) return cached;

    Texture2D* texture = nullptr;
    if (FileUtils::getInstance()->isFileExist(path)) {
        // A file that is there but does not decode stays null: a placeholder would hide a bad asset.
        Image image;
        if (image.initWithImageFile(path)) texture = Texture2D::createWithImage(&image, path);
    } else {
        Size listed;
        if (AssetManifest::getInstance()->imageSize(path, &listed))
            texture = Texture2D::createPlaceholder(listed, path);
    }
    // A failure is not remembered: the next call for the same path looks for the file again.
    if (!texture) return nullptr;
    // The map's own reference. The new texture is only autoreleased, so without this the entry
    // would dangle once the pool drains.
    texture->retain();
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::addUIImage(Image* image, const std::string& key) {
    if (!key.empty())
        if (Texture2D* cached = textureForKey(key)) return cached;
    Texture2D* texture = Texture2D::createWithImage(image, key);
    if (!texture) return nullptr;
    // A texture without a key is handed out but not cached: nothing could find it again.
    if (key.empty()) return texture;
    texture->retain();
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // The scan goes on after a match, so an entry under another key would go too, each with its
    // own release.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            Texture2D* t = it->second;
            it = textures_.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    // The key is not read after the look-up, so it may be a reference to the texture's own key,
    // which can die with the release.
    Texture2D* t = it->second;
    textures_.erase(it);
    t->release();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> old;
    old.swap(textures_);
    for (auto& kv : old) kv.second->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's reference alone. A texture created moments ago also has its
        // autorelease pending, so it counts 2 and stays until a sweep after the pool drains.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (Texture2D* t : unused) t->release();
}

}  // namespace engine
