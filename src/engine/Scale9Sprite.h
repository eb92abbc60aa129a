#pragma once
// A nine-patch picture: a rectangle of a texture cut by cap insets into corners that keep their size,
// edges that stretch along one axis and a centre that stretches along both, laid out to fill the
// node's content size. Anchor (0.5, 0.5). Opacity and colour cascade to the nine parts (and to any
// child added on top). The parts are Sprites holding the texture, so cache purges leave them intact.

#include <array>
#include <string>

#include "engine/Sprite.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    enum Part { kBottomLeft, kBottom, kBottomRight, kLeft, kCentre, kRight, kTopLeft, kTop, kTopRight };

    // All returned autoreleased; null when the picture cannot be had (TextureCache::addImage gives
    // null) or the frame is null. Cap insets are in the picture's points from its top-left corner, as
    // image editors show them; an empty rectangle means the middle third each way. Insets reaching
    // outside the picture are cut to it.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    Scale9Sprite();
    ~Scale9Sprite() override;
    bool init() override;
    // An empty rect is the whole texture.
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);
    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    const char* getTypeName() const override { return "Scale9Sprite"; }

    // The size to fill; negative sizes count as 0. When smaller than the corners, the corners shrink
    // in proportion and the middle parts vanish.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    // The picture's own size (the rectangle's).
    const Size& getOriginalSize() const { return rect_.size; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // Shows another frame with the same insets and content size; false (nothing changed) for null.
    bool setSpriteFrame(SpriteFrame* frame);

    Texture2D* getTexture() const { return texture_; }
    // Null before a picture is set.
    Sprite* getPart(Part part) const { return parts_[part]; }

private:
    void buildParts();
    void layout();

    Texture2D* texture_ = nullptr;
    Rect rect_;
    Rect capInsets_;   // as given
    Rect usedInsets_;  // after defaulting and cutting to the picture
    std::array<Sprite*, 9> parts_{};
};

}  // namespace engine
