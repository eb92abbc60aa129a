/*
 * Fits a design resolution onto a frame in pixels and turns platform touches into design points
 * before handing them to the Director's dispatchers. Both setters end in update(), which derives
 * the scale and viewport that the conversions read, so a touch is mapped by the latest sizes and
 * policy.
 */
#include "engine/GLView.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {

void GLView::setFrameSize(const Size& s) {
    frame_ = s;
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A zero side would become a divisor in update(); a refused call leaves size and policy
    // unchanged.
    if (width <= 0.f || height <= 0.f) return;
    design_ = Size(width, height);
    policy_ = policy;
    update();
}

void GLView::update() {
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    else if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    const float w = design_.width * scaleX_;
    const float h = design_.height * scaleY_;
    // NoBorder with a 1000x500 frame and a 500x500 design: scale 2, viewport 1000x1000 at y -250,
    // negative because the design overflows.
    viewport_ = Rect((frame_.width - w) / 2.f, (frame_.height - h) / 2.f, w, h);
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return Size(frame_.width / scaleX_, frame_.height / scaleY_);
    return design_;
}

Point GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        const Size v = getVisibleSize();
        // In the same case the visible size is 500x250, starting at y (500 - 250) / 2 = 125.
        return Point((design_.width - v.width) / 2.f, (design_.height - v.height) / 2.f);
    }
    return Point();
}

Point GLView::pixelsToPoints(const Point& pixels) const {
    const float x = (pixels.x - viewport_.origin.x) / scaleX_;
    const float yFromTop = (pixels.y - viewport_.origin.y) / scaleY_;
    // Flips y, since pixels count down from the top.
    return Point(x, design_.height - yFromTop);
}

void GLView::handleTouchBegin(int id, float x, float y) {
    Director::getInstance()->getTouchDispatcher()->handleTouchBegin(id, pixelsToPoints({x, y}));
}
void GLView::handleTouchMove(int id, float x, float y) {
    Director::getInstance()->getTouchDispatcher()->handleTouchMove(id, pixelsToPoints({x, y}));
}
void GLView::handleTouchEnd(int id, float x, float y) {
    Director::getInstance()->getTouchDispatcher()->handleTouchEnd(id, pixelsToPoints({x, y}));
}
void GLView::handleTouchCancel(int id, float x, float y) {
    Director::getInstance()->getTouchDispatcher()->handleTouchCancel(id, pixelsToPoints({x, y}));
}
void GLView::handleBackKey() { Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked(); }

}  // namespace engine
