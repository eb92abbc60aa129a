/*
 * Builds a texture description from a decoded image or from a bare size, copying the numbers, key
 * and flags so that the source image need not outlive the call.
 */
#include "engine/Texture2D.h"

#include <cmath>

#include "engine/Image.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image* image, const std::string& key) {
    // The new object is still unshared if its init fails, so it is deleted directly; only a
    // successful one goes to the autorelease pool.
    auto* t = new Texture2D();
    if (t->initWithImage(image, key)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

Texture2D* Texture2D::createPlaceholder(const Size& pixels, const std::string& key) {
    auto* t = new Texture2D();
    if (t->initAsPlaceholder(pixels, key)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool Texture2D::initWithImage(Image* image, const std::string& key) {
    if (!image || image->isEmpty()) return false;
    pixelsWide_ = static_cast<unsigned>(image->getWidth());
    pixelsHigh_ = static_cast<unsigned>(image->getHeight());
    path_ = key;
    placeholder_ = false;
    hasAlpha_ = image->hasAlpha();
    return true;
}

bool Texture2D::initAsPlaceholder(const Size& pixels, const std::string& key) {
    // Same cap as decoded images: a manifest line cannot ask for more than a real file could.
    if (!(pixels.width >= 1.f && pixels.height >= 1.f)) return false;
    // Fractions are dropped before the cap is tested: 100.9 by 50.5 counts as 100 x 50 = 5000
    // pixels. The product is taken in double, where it cannot wrap round.
    const double w = std::floor(pixels.width), h = std::floor(pixels.height);
    if (w * h > static_cast<double>(Image::kMaxPixels)) return false;
    pixelsWide_ = static_cast<unsigned>(w);
    pixelsHigh_ = static_cast<unsigned>(h);
    path_ = key;
    placeholder_ = true;
    hasAlpha_ = true;
    return true;
}

}  // namespace engine
