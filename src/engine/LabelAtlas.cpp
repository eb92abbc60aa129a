/*
 * Maps text onto a grid of equal cells in one shared texture. initWithString takes the texture
 * from the cache, holds a reference to it until destruction, and stores the cell size before
 * calling setString, which needs it for the content size. Cells are worked out on demand by
 * cellForIndex, so a text change leaves nothing else to update.
 */
#include "engine/LabelAtlas.h"

#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                               unsigned itemHeight, unsigned startChar) {
    auto* l = new LabelAtlas();
    if (!l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LabelAtlas::LabelAtlas() { Node::setAnchorPoint(Point(0.5f, 0.5f)); }

LabelAtlas::~LabelAtlas() {
    if (texture_) texture_->release();
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startChar) {
    if (itemWidth == 0 || itemHeight == 0) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) return false;
    // Retained before the old one is released: if init runs again with the same picture, releasing
    // first could destroy it.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(itemWidth_),
                        static_cast<float>(itemHeight_)));
}

unsigned LabelAtlas::getItemsPerRow() const {
    // A partial cell at the right edge does not count: 100 pixels with 12-pixel items give 8. The
    // fallback to 1 keeps the divisions in cellForIndex valid.
    const unsigned perRow = texture_ && itemWidth_ ? texture_->getPixelsWide() / itemWidth_ : 0;
    return perRow == 0 ? 1 : perRow;
}

bool LabelAtlas::cellForIndex(size_t index, Rect* out) const {
    if (index >= text_.size() || !texture_) return false;
    // Goes through unsigned char so that a byte above 127 does not turn into a huge value by sign
    // extension.
    const unsigned c = static_cast<unsigned char>(text_[index]);
    if (c < startChar_) return false;
    const unsigned cell = c - startChar_;
    const unsigned perRow = getItemsPerRow();
    // With startChar 48 and 4 cells a row, '7' (55) is cell 7, which is column 3, row 1.
    const unsigned col = cell % perRow, row = cell / perRow;
    // The far edges are tested, in 64 bits, so a cell the picture cuts off counts as outside.
    const unsigned long long bottom = static_cast<unsigned long long>(row + 1) * itemHeight_;
    if (bottom > texture_->getPixelsHigh() ||
        static_cast<unsigned long long>(col + 1) * itemWidth_ > texture_->getPixelsWide())
        return false;
    if (out)
        *out = Rect(static_cast<float>(col * itemWidth_), static_cast<float>(row * itemHeight_),
                    static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
    return true;
}

}  // namespace engine
