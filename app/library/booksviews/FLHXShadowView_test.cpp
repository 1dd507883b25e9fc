/*
 * Checks the shadow's geometry in two ways. The first test reads the frames of the eight subviews
 * before and after a resize. The second draws the shadow into a bitmap and probes pixels on both
 * sides of each outer edge. For the drawing, the main bundle is swapped for a generated folder of
 * black images and put back before the checks run, so the order of swap, cache flush, draw and
 * restore matters.
 */
#include "app/library/booksviews/FLHXShadowView.h"

#include "platform/core/OBBundle.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

#include <filesystem>
#include <fstream>

namespace {

// The shipped pieces: corners 24 wide, 21 high at the top and 35 at the bottom; edges 1 thick.
constexpr GFFloat kCornerWidth = 24, kTopHeight = 21, kBottomHeight = 35;

GFRect frameOf(FLHXShadowView* view, size_t index) { return view->subviews().at(index)->frame(); }

class FLHXShadowViewTest : public UXToolkitTest {};

}  // namespace

TEST_F(FLHXShadowViewTest, PiecesFrameTheItemAndFollowAResize) {
    // The item's origin of (10, 10) appears in none of the expected frames: the pieces are placed
    // in the view's own bounds, not its superview's.
    Ref<FLHXShadowView> shadow = FLHXShadowView::make({{10, 10}, {100, 150}});
    ASSERT_EQ(shadow->subviews().size(), 8u);
    struct Case {
        GFRect before, after;  // the frame for a 100 × 150 item, then after growing it to 160 × 200
    };
    const GFFloat W = 100, H = 150, dw = 60, dh = 50;
    // In subview order: four corners, then the left, top, right and bottom edges. A right corner
    // starts at 100 - 24 + 19 = 95 and ends at 119, 19 beyond the item. The edges start at 5,
    // where the corners end (24 - 19 and 21 - 16), and are W - 10 = 90 long, so they meet the far
    // corner at 95 without a gap or an overlap.
    const Case cases[] = {
        {{{-19, -16}, {kCornerWidth, kTopHeight}}, {{-19, -16}, {kCornerWidth, kTopHeight}}},
        {{{W - kCornerWidth + 19, -16}, {kCornerWidth, kTopHeight}}, {{W + dw - kCornerWidth + 19, -16}, {kCornerWidth, kTopHeight}}},
        {{{-19, H - kBottomHeight + 30}, {kCornerWidth, kBottomHeight}}, {{-19, H + dh - kBottomHeight + 30}, {kCornerWidth, kBottomHeight}}},
        {{{W - kCornerWidth + 19, H - kBottomHeight + 30}, {kCornerWidth, kBottomHeight}},
         {{W + dw - kCornerWidth + 19, H + dh - kBottomHeight + 30}, {kCornerWidth, kBottomHeight}}},
        {{{-19, 5}, {kCornerWidth, H - 10}}, {{-19, 5}, {kCornerWidth, H + dh - 10}}},                                    // middle left
        {{{5, -16}, {W - 10, kTopHeight}}, {{5, -16}, {W + dw - 10, kTopHeight}}},                                        // top middle
        {{{W - kCornerWidth + 19, 5}, {kCornerWidth, H - 10}}, {{W + dw - kCornerWidth + 19, 5}, {kCornerWidth, H + dh - 10}}},  // middle right
        {{{5, H - kBottomHeight + 30}, {W - 10, kBottomHeight}}, {{5, H + dh - kBottomHeight + 30}, {W + dw - 10, kBottomHeight}}},
    };
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(frameOf(shadow.get(), i), cases[i].before) << "piece " << i;
    shadow->setFrame({{10, 10}, {W + dw, H + dh}});
    // Runs the pending layout now, since the frames are read right after it.
    shadow->layoutIfNeeded();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(frameOf(shadow.get(), i), cases[i].after) << "piece " << i << " after resize";
}

TEST_F(FLHXShadowViewTest, DrawingCoversTheOuterRectangleAtTheScale) {
    // Opaque pieces of the main bundle show exactly where the frame is drawn.
    const std::string folder = root.path() + "/Shadow.bundle";
    std::filesystem::create_directories(folder);
    // Pixel sizes at twice the points: a 24 × 21 corner is 48 × 42 here, matching the scale of 2
    // drawn below.
    const std::pair<const char*, GFSize> pieces[] = {
        {"HXShadow_TopLeft", {48, 42}},     {"HXShadow_TopRight", {48, 42}},   {"HXShadow_BottomLeft", {48, 70}},
        {"HXShadow_BottomRight", {48, 70}}, {"HXShadow_MiddleLeft", {48, 2}},  {"HXShadow_TopMiddle", {2, 42}},
        {"HXShadow_MiddleRight", {48, 2}},  {"HXShadow_BottomMiddle", {2, 70}}};
    for (const auto& [name, size] : pieces) {
        // At scale 1 a point is a pixel, so each PNG has exactly the listed size.
        UXGraphicsBeginImageContextWithOptions(size, false, 1);
        UXGraphicsGetCurrentContext()->setFillColorRGBA(0, 0, 0, 1);
        UXGraphicsGetCurrentContext()->fillRect({{0, 0}, size});
        OBData png = UXImagePNGRepresentation(UXGraphicsGetImageFromCurrentImageContext().get());
        UXGraphicsEndImageContext();
        std::ofstream(folder + "/" + name + ".png", std::ios::binary).write(reinterpret_cast<const char*>(png.bytes()),
                                                                            std::streamsize(png.length()));
    }
    Ref<OBBundle> previous(OBBundle::mainBundle());
    OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    // Pieces cached by name from the previous bundle would otherwise be drawn. The second flush
    // keeps the black ones from reaching later tests.
    UXImage::flushNamedImageCache();
    Ref<GFContext> context = GFContext::makeBitmap(size_t(400), size_t(400));
    // At scale 2 the left edge is 100 - 19·2 = 62 and the width 120 + 38·2 = 196. Below, the reach
    // is 30·2 = 60, so the rectangle starts at y = 40 and ends at 40 + 252 = 292.
    const GFRect item{{100, 100}, {120, 160}};
    FLHXShadowView::drawInFrame_scale_context(item, 2, context.get());
    OBBundle::setMainBundle(previous);
    UXImage::flushNamedImageCache();
    // The outer rectangle is (62, 40, 196, 252) in the y-up space; rows count down from the top.
    const size_t height = 400;
    // Turns a y-up point into a row: y = 40 is row 359.
    auto painted = [&](GFFloat x, GFFloat y) { return context->pixelAt(size_t(x), height - 1 - size_t(y)).alpha > 0; };
    EXPECT_TRUE(painted(62, 150));
    EXPECT_FALSE(painted(61, 150));
    EXPECT_TRUE(painted(257, 150));
    EXPECT_FALSE(painted(258, 150));
    EXPECT_TRUE(painted(150, 40));
    EXPECT_FALSE(painted(150, 39));
    EXPECT_TRUE(painted(150, 291));
    EXPECT_FALSE(painted(150, 292));
    // The item's middle: the side pieces cover x up to 110 and from 210, the bottom and top ones y
    // up to 110 and from 250.
    EXPECT_FALSE(painted(160, 180)) << "no centre piece";
}
