/*
 * Checks the highlight's geometry through its frame and stored shapes, and its drawing by
 * rendering into a bitmap and reading single pixels. The views belong to no window or superview,
 * so frames can be compared directly with the boundary passed in. Colour checks look at the alpha
 * byte, the top eight bits of a pixel.
 */
#include "app/reader/pdf/UXTextHighlightView.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

namespace {

// The four radii and the colour are both needed: without either, the shape modes draw nothing and
// the pixel tests would read an empty bitmap.
Ref<UXTextHighlightView> makeView() {
    Ref<UXTextHighlightView> v = UXView::makeWithFrame<UXTextHighlightView>(GFRectZero);
    v->setCornerRadius(2);
    v->setCornerRadii({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    v->setColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 0.5));
    return v;
}

// The view draws into the current graphics context, so the bitmap is pushed around the call. At a
// scale of 1, a point in the view is the pixel of the same coordinates.
uint32_t pixelOf(UXTextHighlightView* view, GFPoint at) {
    Ref<GFContext> c = GFContext::makeBitmap(view->bounds().size, 1, GFBitmapFormat::RGBA, true);
    UXGraphicsPushContext(c.get());
    view->drawRect(view->bounds());
    UXGraphicsPopContext();
    return c->makeImage()->argbAt(size_t(at.x), size_t(at.y));
}

}  // namespace

TEST(UXTextHighlightView, FramesTakeTheUnionGrownByTheRadiusWithinTheBoundary) {
    Ref<UXTextHighlightView> v = makeView();
    v->setFrames_boundaryRect({GFRectMake(10, 10, 20, 10), GFRectMake(10, 30, 40, 10)}, GFRectMake(0, 0, 45, 100));
    EXPECT_EQ(v->frame(), GFRectMake(8, 8, 37, 34));  // (8, 8)–(52, 42) cut at x 45
    ASSERT_EQ(v->innerBounds().size(), 2u);
    // The second rectangle is moved by the frame's origin: (10, 30) less (8, 8) is (2, 22), with
    // its size kept.
    EXPECT_EQ(v->innerBounds()[1], GFRectMake(2, 22, 40, 10));
    v->setFrames_boundaryRect({}, GFRectMake(0, 0, 45, 100));
    EXPECT_EQ(v->frame(), GFRectZero);
    EXPECT_TRUE(v->innerBounds().empty());
}

TEST(UXTextHighlightView, QuadsGrowByFourRadiiAndInvertedTakesTheBoundary) {
    Ref<UXTextHighlightView> v = makeView();
    v->setQuads_boundaryRect({{20, 20}, {40, 20}, {40, 30}, {20, 30}}, GFRectMake(0, 0, 200, 200));
    // The box (20, 20, 20, 10) grows by 4 × 2 = 8 on each side, and the first point becomes 20 -
    // 12 = 8.
    EXPECT_EQ(v->frame(), GFRectMake(12, 12, 36, 26));
    ASSERT_EQ(v->innerQuads().size(), 4u);
    EXPECT_EQ(v->innerQuads()[0].x, 8);
    v->setInvertHighlight_clipRect(true, GFRectMake(0, 0, 200, 200));
    // The quadrilateral is set again because turning on the inverted mode does not change the
    // frame. The boundary starts at 0, so its points now keep their values.
    v->setQuads_boundaryRect({{20, 20}, {40, 20}, {40, 30}, {20, 30}}, GFRectMake(0, 0, 200, 200));
    EXPECT_EQ(v->frame(), GFRectMake(0, 0, 200, 200));
    EXPECT_EQ(v->innerQuads()[0].x, 20);
}

TEST(UXTextHighlightView, SettingTheFrameDropsTheShapes) {
    Ref<UXTextHighlightView> v = makeView();
    v->setFrames_boundaryRect({GFRectMake(10, 10, 20, 10)}, GFRectMake(0, 0, 100, 100));
    v->setFrame(GFRectMake(0, 0, 5, 5));
    EXPECT_TRUE(v->innerBounds().empty());
}

TEST(UXTextHighlightView, OverlappingShapesDoNotDarkenEachOther) {
    Ref<UXTextHighlightView> v = makeView();
    v->setCornerRadius(0);
    v->setFrames_boundaryRect({GFRectMake(0, 0, 30, 20), GFRectMake(10, 0, 30, 20)}, GFRectMake(0, 0, 100, 100));
    // The pixel at x 3 lies in the first rectangle alone, the one at x 20 in both. An alpha of 0.5
    // is 127.5 of 255, hence about 128 for each.
    const uint32_t single = pixelOf(v.get(), {3, 10});
    EXPECT_EQ(pixelOf(v.get(), {20, 10}), single);
    EXPECT_NEAR(double(single >> 24), 128, 2);
}

TEST(UXTextHighlightView, InvertedModeDimsAllButTheShapes) {
    Ref<UXTextHighlightView> v = makeView();
    v->setCornerRadius(0);
    v->setFrame(GFRectMake(0, 0, 100, 100));
    // Inversion comes before the shapes so that the view takes the whole boundary.
    v->setInvertHighlight_clipRect(true, GFRectMake(0, 0, 100, 100));
    v->setFrames_boundaryRect({GFRectMake(40, 40, 20, 20)}, GFRectMake(0, 0, 100, 100));
    // The dimming's alpha of 0.3 is 76.5 of 255; the pixel at (50, 50) lies inside the shape and
    // is cleared to 0.
    EXPECT_NEAR(double(pixelOf(v.get(), {5, 5}) >> 24), 77, 2);
    EXPECT_EQ(pixelOf(v.get(), {50, 50}) >> 24, 0u);
}

TEST(UXTextHighlightView, SimpleModeFillsTheBoundsAndNeverTakesTouches) {
    Ref<UXTextHighlightView> v = makeView();
    // No shapes are set, so drawing takes the simple path and fills the bounds.
    v->setFrame(GFRectMake(0, 0, 20, 20));
    EXPECT_NEAR(double(pixelOf(v.get(), {10, 10}) >> 24), 128, 2);
    EXPECT_EQ(v->hitTest_withEvent({10, 10}, nullptr), nullptr);
}

TEST(UXTextHighlightView, WindowBoundsLoseTheStatusBarByOrientation) {
    const GFRect w = GFRectMake(0, 0, 320, 480);
    struct Case {
        int64_t orientation;
        GFRect want;
    } cases[] = {
        {UXInterfaceOrientationPortrait, GFRectMake(0, 20, 320, 460)},
        {UXInterfaceOrientationPortraitUpsideDown, GFRectMake(0, 0, 320, 460)},
        {UXInterfaceOrientationLandscapeRight, GFRectMake(0, 0, 300, 480)},
        {UXInterfaceOrientationLandscapeLeft, GFRectMake(20, 0, 300, 480)},
        {UXInterfaceOrientationUnknown, w},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UXTextHighlightView::windowBoundsLessStatusBar(w, 20, c.orientation), c.want) << c.orientation;
}
