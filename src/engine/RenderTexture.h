#pragma once
// An off-screen picture: between begin() and end(), every node visited (node->visit()) is drawn
// into it. Headless, "drawn" means recorded: type, text, position, box, colour and opacity of each
// visible node, placed in the picture's space (origin bottom left) by its own transform and those
// of the nodes it was drawn under, ignoring where it sits on screen. The record is kept until
// clear() or beginWithClear().
//
// The picture is shown by a Sprite child (getSprite) with a blank texture of the render size,
// centred in the render texture; content size is the render size, anchor (0.5, 0.5), so the
// node's position is the picture's centre.

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    struct DrawnNode {
        std::string type;
        std::string text;
        // Where the node's anchor point lands, and its box, in the picture's space.
        Point position;
        Rect box;
        Color3B color;
        uint8_t opacity = 255;
    };

    // Returned autoreleased; null for a size below 1 x 1 or over the texture cap.
    static RenderTexture* create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height);

    const char* getTypeName() const override { return "RenderTexture"; }

    // Starts recording; render textures nest (the innermost one records).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Stops recording; without a matching begin() nothing happens.
    void end();
    // Forgets what was drawn and remembers the clear colour.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }

    Sprite* getSprite() const { return sprite_; }
    const std::vector<DrawnNode>& getDrawnNodes() const { return drawn_; }
    const Color4F& getClearColor() const { return clearColor_; }

    // The render texture recording now; null when none.
    static RenderTexture* getActive();

private:
    static void observe(Node* node, bool entering);
    void enter(Node* node);
    void leave(Node* node);

    Sprite* sprite_ = nullptr;
    std::vector<DrawnNode> drawn_;
    // The nodes being visited now, each with its transform into the picture: a node visited with
    // nothing open is placed by its own transform alone.
    struct Open {
        const Node* node;
        AffineTransform toPicture;
    };
    std::vector<Open> open_;
    Color4F clearColor_;
    bool drawing_ = false;
    Node::VisitObserver previousObserver_ = nullptr;
};

}  // namespace engine
