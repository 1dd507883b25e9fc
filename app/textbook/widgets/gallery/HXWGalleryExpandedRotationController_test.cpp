/*
 * Checks the three static calculations of the rotation controller on plain numbers, with no rep,
 * view or canvas behind them.
 */
#include "app/textbook/widgets/gallery/HXWGalleryExpandedRotationController.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HXWGalleryExpandedRotationController, ShrinkToFit) {
    struct Case { GFSize size, box, fitted; };
    // The third case is held by its height: 200 / 800 is 0.25, smaller than 768 / 400. The last
    // two show that a zero side or a NaN box gives 0 × 0 and not a NaN size.
    const Case cases[] = {
        {{800, 400}, {400, 400}, {400, 200}},
        {{800, 400}, {1024, 768}, {800, 400}},  // never enlarged
        {{400, 800}, {768, 200}, {100, 200}},
        {{0, 400}, {768, 200}, {0, 0}},
        {{800, 400}, {std::numeric_limits<GFFloat>::quiet_NaN(), 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        const GFSize s = HXWGalleryExpandedRotationController::shrinkSizeToFitInSize(c.size, c.box);
        EXPECT_FLOAT_EQ(s.width, c.fitted.width);
        EXPECT_FLOAT_EQ(s.height, c.fitted.height);
    }
}

// Turns one 800 × 400 picture from landscape to portrait, where only the new width of 768 is
// tight.
TEST(HXWGalleryExpandedRotationController, ZoomedOutRefitsAndZoomedInKeepsItsZoom) {
    const GFSize n{800, 400}, landscape{1024, 768}, portrait{768, 1024};
    struct Case { const char* what; double c; bool zoomable, zoomedIn; double scale; };
    // The two zoomed-in cases part at the new view's edge: 800 × 1.5 is 1200, wider than 768, and
    // stays, while 800 × 0.9 is 720 and grows to 768.
    const Case cases[] = {
        {"fitted, refitted to the narrower view", 1.0, true, false, 768.0 / 800},
        {"zoomed in past the new view: kept on screen", 1.5, true, true, 1.0},
        {"no zoomable canvas: by the fitted sizes", 1.0, false, false, 768.0 / 800},
        {"zoomed in but smaller than the new view: refitted", 0.9, true, true, 768.0 / 720},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(HXWGalleryExpandedRotationController::rotationScale(n, c.c, c.zoomable, c.zoomedIn, landscape, portrait), c.scale,
                    1e-9)
            << c.what;
}

TEST(HXWGalleryExpandedRotationController, ClampedOffsetsKeepTheCentreInsideThePicture) {
    struct Case { GFPoint centre; double scale; GFSize view, content; GFPoint offset; };
    // At scale 2 a 400 × 200 view shows 200 × 100 of the content, hence the furthest offset of
    // {600, 300}. A scale of 0 answers the origin.
    const Case cases[] = {
        {{400, 200}, 1, {400, 200}, {800, 400}, {200, 100}},
        {{50, 50}, 1, {400, 200}, {800, 400}, {0, 0}},        // near the edge: held inside
        {{790, 390}, 2, {400, 200}, {800, 400}, {600, 300}},  // near the far edge
        {{400, 200}, 1, {1000, 1000}, {800, 400}, {-100, -300}},  // smaller than the view: centred
        {{400, 200}, 0, {400, 200}, {800, 400}, {0, 0}},
    };
    for (const Case& c : cases) {
        const GFPoint o = HXWGalleryExpandedRotationController::clampedUnscaledContentOffset(c.centre, c.scale, c.view, c.content);
        EXPECT_FLOAT_EQ(o.x, c.offset.x);
        EXPECT_FLOAT_EQ(o.y, c.offset.y);
    }
}
