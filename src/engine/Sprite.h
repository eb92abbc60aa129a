#pragma once
// Sprites: a node showing a rectangle of a texture. Anchor (0.5, 0.5). The sprite holds one reference
// to its texture and to its display frame, so cache purges leave it intact.

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // All returned autoreleased.
    // An empty sprite: no texture, size set with setContentSize.
    static Sprite* create();
    // Null when the texture cannot be had (see TextureCache::addImage). Rect is the whole texture.
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, const Rect& rect);
    // Null when `texture` is null.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Looks the frame up in SpriteFrameCache (case-sensitive); null when absent.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;
    bool initWithFile(const std::string& path);
    bool initWithFile(const std::string& path, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    const char* getTypeName() const override { return "Sprite"; }

    // Replaces the texture and keeps the texture rectangle and content size; a sprite that had no
    // texture and an empty rectangle takes the whole new texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The content size follows the rectangle.
    virtual void setTextureRect(const Rect& rect);
    // With an untrimmed size: the content size is `untrimmedSize`.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // The trim offset of the displayed frame.
    const Point& getOffsetPosition() const { return offset_; }

    // Shows `frame`: its texture, rectangle, rotation and offset; content size = its original size.
    // Null is ignored.
    virtual void setDisplayFrame(SpriteFrame* frame);
    // The frame shown now: the one last set when the sprite still shows it, otherwise a new frame
    // (autoreleased) of the current texture and rectangle. Null without a texture.
    SpriteFrame* displayFrame();
    // True when the sprite shows the same texture, rectangle and offset as `frame`.
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

protected:
    Texture2D* texture_ = nullptr;
    SpriteFrame* frame_ = nullptr;
    Rect rect_;
    bool rectRotated_ = false;
    Point offset_;
    BlendFunc blend_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
