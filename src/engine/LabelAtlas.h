#pragma once
// Text drawn from a character grid picture: the picture is cut into cells of item width x height,
// row by row from the top left, and byte c of the text shows cell (c - startChar). Content size is
// (bytes x item width, item height); anchor (0.5, 0.5). Nothing is drawn headless; the cells each
// byte would show are readable.

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture2D;

class LabelAtlas : public Node {
public:
    // Returned autoreleased; null when the picture cannot be had (see TextureCache::addImage) or an
    // item size is 0.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                              unsigned itemHeight, unsigned startChar);
    LabelAtlas();
    ~LabelAtlas() override;
    bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                        unsigned itemHeight, unsigned startChar);

    const char* getTypeName() const override { return "LabelAtlas"; }
    std::string getDisplayText() const override { return text_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    Texture2D* getTexture() const { return texture_; }
    unsigned getItemWidth() const { return itemWidth_; }
    unsigned getItemHeight() const { return itemHeight_; }
    unsigned getStartChar() const { return startChar_; }
    // Cells per row of the picture (at least 1).
    unsigned getItemsPerRow() const;
    // The picture rectangle byte `index` of the text shows; false past the end of the text or when
    // the byte falls outside the grid (it shows nothing).
    bool cellForIndex(size_t index, Rect* out) const;

private:
    Texture2D* texture_ = nullptr;
    std::string text_;
    unsigned itemWidth_ = 0;
    unsigned itemHeight_ = 0;
    unsigned startChar_ = 0;
};

}  // namespace engine
