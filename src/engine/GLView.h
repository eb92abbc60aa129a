#pragma once
// The rendering surface stand-in: a frame size in pixels and the design resolution mapped onto it.

#include "engine/Types.h"

namespace engine {

enum class ResolutionPolicy {
    ShowAll,   // the whole design fits inside the frame, borders where the shapes differ
    NoBorder,  // the design fills the frame, the overflow is cut off
    ExactFit,
};

class GLView {
public:
    explicit GLView(const Size& framePixels) : frame_(framePixels), design_(framePixels) {}

    const Size& getFrameSize() const { return frame_; }
    void setFrameSize(const Size& s);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The part of the design that is on screen, and where it starts.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The rectangle of the frame the design is drawn into, in pixels.
    Rect getViewPortRect() const { return viewport_; }

    // Frame pixels (origin top left, as the platform reports touches) to design points (origin
    // bottom left).
    Point pixelsToPoints(const Point& pixels) const;

    // Touches from the platform, in frame pixels.
    void handleTouchBegin(int id, float x, float y);
    void handleTouchMove(int id, float x, float y);
    void handleTouchEnd(int id, float x, float y);
    void handleTouchCancel(int id, float x, float y);
    void handleBackKey();

    // Scissor rectangle in design points; clipping layers set it while drawing.
    void setScissorInPoints(const Rect& r) { scissor_ = r; scissorOn_ = true; }
    void disableScissor() { scissorOn_ = false; }
    bool isScissorEnabled() const { return scissorOn_; }
    const Rect& getScissorRect() const { return scissor_; }

private:
    void update();

    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    Rect viewport_;
    Rect scissor_;
    bool scissorOn_ = false;
};

}  // namespace engine
