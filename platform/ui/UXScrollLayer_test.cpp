/*
 * Draws a 20 × 20 scroll layer over two-coloured content twice its size and reads back pixels and
 * the bounds' origin, to check clipping, the axis limits, least scrolling and the refusal of
 * numbers that are not finite. The fixture builds a fresh layer for each test, and render() lends
 * it to a superlayer for one drawing, so no scroll position passes from one test to another.
 */
#include "platform/ui/UXScrollLayer.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXTesting.h"

#include <limits>

namespace {
constexpr GFPixel clear{0, 0, 0, 0}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};

class UXScrollLayerTest : public UXToolkitTest {
protected:
    // A 20 × 20 window on 40 × 40 of content: red above y = 20, blue below.
    Ref<UXScrollLayer> scroller = [] {
        Ref<UXScrollLayer> s = UXScrollLayer::make();
        s->setBounds({{0, 0}, {20, 20}});
        s->setPosition({10, 10});
        Ref<UXLayer> content = UXLayer::make();
        content->setFrame({{0, 0}, {40, 40}});
        content->setBackgroundColor(GFColor::makeRGB(0, 0, 1));
        Ref<UXLayer> top = UXLayer::make();
        top->setFrame({{0, 0}, {40, 20}});
        top->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
        content->addSublayer(top.get());
        s->addSublayer(content.get());
        return s;
    }();

    // The scroll layer drawn where it stands in a 40 × 40 superlayer.
    Ref<GFContext> render() {
        Ref<UXLayer> stage = UXLayer::make();
        stage->setBounds({{0, 0}, {40, 40}});
        stage->addSublayer(scroller.get());
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{40, 40}, 1, GFBitmapFormat::RGBA, true);
        stage->renderInContext(c.get());
        // The stage dies with this call, so the scroller is taken out again and the next render()
        // can put it in a new one.
        scroller->removeFromSuperlayer();
        return c;
    }
};
}  // namespace

TEST_F(UXScrollLayerTest, ClipsToItsBoundsAndScrollingMovesTheContent) {
    Ref<GFContext> shown = render();
    EXPECT_TRUE(gfPixelNear(*shown, 10, 10, red));
    EXPECT_TRUE(gfPixelNear(*shown, 30, 10, clear));  // content past the bounds is clipped
    EXPECT_TRUE(gfPixelNear(*shown, 10, 30, clear));
    // The bounds now cover y from 20 to 40 of the content, which is its blue half.
    scroller->scrollToPoint({0, 20});
    EXPECT_DOUBLE_EQ(scroller->bounds().origin.y, 20);
    shown = render();
    EXPECT_TRUE(gfPixelNear(*shown, 10, 10, blue));
    EXPECT_TRUE(gfPixelNear(*shown, 10, 30, clear));
}

TEST_F(UXScrollLayerTest, TheModeLimitsTheAxes) {
    struct Case {
        std::string mode;
        GFPoint reached;
    };
    const Case cases[] = {{"both", {5, 7}}, {"horizontally", {5, 0}}, {"vertically", {0, 7}}, {"none", {0, 0}}};
    for (const Case& c : cases) {
        scroller->scrollToPoint({0, 0});
        scroller->setScrollMode(c.mode);
        EXPECT_EQ(scroller->scrollMode(), c.mode);
        scroller->scrollToPoint({5, 7});
        EXPECT_TRUE(GFPointEqualToPoint(scroller->bounds().origin, c.reached)) << c.mode;
        // The way back to zero needs "both": in mode "horizontally" a scroll to (0, 0) would leave
        // y where it was.
        scroller->setScrollMode("both");
        scroller->scrollToPoint({0, 0});
        scroller->setScrollMode(c.mode);
        // The rectangle is larger than the bounds, so its top left (5, 7) is the goal and the same
        // expected points serve as for scrollToPoint.
        scroller->scrollToRect({{5, 7}, {30, 30}});
        EXPECT_TRUE(GFPointEqualToPoint(scroller->bounds().origin, c.reached)) << c.mode << " by rect";
        scroller->setScrollMode("both");
    }
    scroller->setScrollMode("diagonally");
    EXPECT_EQ(scroller->scrollMode(), "both");
}

TEST_F(UXScrollLayerTest, ScrollingToARectMovesTheLeastThatShowsIt) {
    struct Case {
        const char* name;
        GFPoint from;
        GFRect rect;
        GFPoint reached;
    };
    // Second row: the rectangle ends at (30, 35), and less the 20 × 20 bounds that gives (10, 15).
    // The last row covers the same area, written with a negative size from its far corner.
    const Case cases[] = {
        {"already shown", {10, 10}, {{12, 12}, {4, 4}}, {10, 10}},
        {"below and right", {0, 0}, {{25, 30}, {5, 5}}, {10, 15}},
        {"above and left", {10, 10}, {{2, 3}, {4, 4}}, {2, 3}},
        {"larger: its top left", {0, 0}, {{5, 6}, {30, 30}}, {5, 6}},
        {"negative size", {0, 0}, {{30, 35}, {-5, -5}}, {10, 15}},
    };
    for (const Case& c : cases) {
        scroller->scrollToPoint(c.from);
        scroller->scrollToRect(c.rect);
        EXPECT_TRUE(GFPointEqualToPoint(scroller->bounds().origin, c.reached))
            << c.name << ": " << scroller->bounds().origin.x << ", " << scroller->bounds().origin.y;
    }
}

TEST_F(UXScrollLayerTest, RefusesWhatIsNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    scroller->scrollToPoint({3, 4});
    // Several of these have one finite coordinate, so the check below also shows that a half-good
    // point moves neither axis.
    for (GFPoint p : {GFPoint{nan, 0}, GFPoint{0, inf}, GFPoint{-inf, nan}}) scroller->scrollToPoint(p);
    for (GFRect r : {GFRect{{nan, 0}, {1, 1}}, GFRect{{0, 0}, {inf, 1}}, GFRect{{0, 0}, {1, nan}}}) scroller->scrollToRect(r);
    EXPECT_TRUE(GFPointEqualToPoint(scroller->bounds().origin, {3, 4}));
    EXPECT_TRUE(gfPixelNear(*render(), 10, 10, red));
}
