/*
 * Checks how GLView fits a 720 x 1280 design into window frames of other shapes, and how it turns
 * window pixels into design points. Each policy case gives a frame and the scale, visible size and
 * visible origin it must produce.
 */
#include <gtest/gtest.h>

#include "engine/GLView.h"

using namespace engine;

namespace {
struct PolicyCase {
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    // Lower left corner of the visible part, in design points; not zero when the policy cuts some
    // of the design away.
    Point origin;
    float scale;
};
}  // namespace

TEST(GLView, DesignResolutionPolicies) {
    // Show all takes the smaller of the two ratios, no border the larger. For 1536 x 2048 these
    // are 1.6 and 2.133: at 2.133 only 2048 / 2.133 = 960 of 1280 points fit, so (1280 - 960) / 2
    // = 160 are cut below and above.
    const PolicyCase cases[] = {
        // Same shape as the design: both policies map 1:1.
        {{720, 1280}, ResolutionPolicy::ShowAll, {720, 1280}, {0, 0}, 1.f},
        {{720, 1280}, ResolutionPolicy::NoBorder, {720, 1280}, {0, 0}, 1.f},
        // A 4:3 tablet: show all fits the height, no border fills the width and cuts top and bottom.
        {{1536, 2048}, ResolutionPolicy::ShowAll, {720, 1280}, {0, 0}, 1.6f},
        {{1536, 2048}, ResolutionPolicy::NoBorder, {720, 960}, {0, 160}, 1536.f / 720.f},
        // Exactly 2:3.
        {{800, 1200}, ResolutionPolicy::NoBorder, {720, 1080}, {0, 100}, 800.f / 720.f},
        {{800, 1200}, ResolutionPolicy::ShowAll, {720, 1280}, {0, 0}, 1200.f / 1280.f},
    };
    for (const PolicyCase& c : cases) {
        GLView view(c.frame);
        view.setDesignResolutionSize(720, 1280, c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scale) << c.frame.width;
        EXPECT_FLOAT_EQ(view.getVisibleSize().width, c.visible.width) << c.frame.width;
        EXPECT_FLOAT_EQ(view.getVisibleSize().height, c.visible.height) << c.frame.width;
        // An absolute tolerance, because an origin of 0 reached by subtraction can carry a
        // rounding error that a relative comparison would reject.
        EXPECT_NEAR(view.getVisibleOrigin().x, c.origin.x, 1e-3) << c.frame.width;
        EXPECT_NEAR(view.getVisibleOrigin().y, c.origin.y, 1e-3) << c.frame.width;
        EXPECT_EQ(view.getDesignResolutionSize(), Size(720, 1280));
    }
}

TEST(GLView, PixelsFromTheTopLeftBecomeDesignPointsFromTheBottomLeft) {
    GLView view(Size(1536, 2048));
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    // Borders of (1536 - 1152) / 2 = 192 pixels left and right.
    const Point p = view.pixelsToPoints(Point(192, 0));
    EXPECT_FLOAT_EQ(p.x, 0.f);
    EXPECT_FLOAT_EQ(p.y, 1280.f);
    // The frame's centre maps to the design's centre: (768 - 192) / 1.6 = 360 and (2048 - 1024) /
    // 1.6 = 640.
    const Point q = view.pixelsToPoints(Point(768, 1024));
    EXPECT_FLOAT_EQ(q.x, 360.f);
    EXPECT_FLOAT_EQ(q.y, 640.f);
}
