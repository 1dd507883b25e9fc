#include "platform/draw/GFShadow.h"

#include "platform/draw/GFColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 100 × 100 y-down bitmap holding the shadow of a 20-point square at (40, 40), moved by (5, 5).
Ref<GFContext> shadowOfSquare(GFFloat blur, GFFloat scale = 1, bool flipped = true) {
    Ref<GFContext> c = GFContext::makeBitmap({100, 100}, scale, GFBitmapFormat::RGBA, flipped);
    Ref<GFColor> blue = GFColor::makeRGB(0, 0, 1);
    const bool drawn = GFShadow::drawShadow(*c, {{30, 30}, {40, 40}}, {5, 5}, blur, *blue, [](GFContext& o) {
        o.setFillColor(GFColor::makeRGB(1, 0, 0, 1));  // the drawing's own colour does not show
        o.fillRect({{40, 40}, {20, 20}});
    });
    EXPECT_TRUE(drawn);
    return c;
}

int alphaAt(const GFContext& c, GFFloat x, GFFloat y, GFFloat scale = 1) { return c.pixelAt(size_t(x * scale), size_t(y * scale)).alpha; }

}  // namespace

TEST(GFShadow, TheDrawingsCoverageInTheColourMovedByTheOffsetAndBlurred) {
    Ref<GFContext> sharp = shadowOfSquare(0);
    EXPECT_EQ(alphaAt(*sharp, 55, 55), 255);
    EXPECT_EQ(sharp->pixelAt(55, 55).blue, 255);
    EXPECT_EQ(sharp->pixelAt(55, 55).red, 0) << "the shadow's colour, not the drawing's";
    EXPECT_EQ(alphaAt(*sharp, 42, 42), 0) << "moved by the offset";
    EXPECT_EQ(alphaAt(*sharp, 66, 55), 0) << "unblurred, nothing past its edge";

    Ref<GFContext> soft = shadowOfSquare(6);  // a standard deviation of 3 points
    EXPECT_GT(alphaAt(*soft, 55, 55), 240);
    EXPECT_NEAR(alphaAt(*soft, 65, 55), 128, 20) << "half at the edge";
    EXPECT_GT(alphaAt(*soft, 67, 55), 0) << "spread past the edge";
    EXPECT_LT(alphaAt(*soft, 67, 55), alphaAt(*soft, 63, 55));
    EXPECT_EQ(alphaAt(*soft, 80, 55), 0);

    // At twice the scale the blur covers the same points.
    Ref<GFContext> retina = shadowOfSquare(6, 2);
    EXPECT_NEAR(alphaAt(*retina, 65, 55, 2), 128, 20);
}

// In a context that is not flipped y runs up: the shadow comes back the same way up as the drawing.
TEST(GFShadow, AnUnflippedContextGetsTheShadowUpright) {
    Ref<GFContext> c = GFContext::makeBitmap({100, 100}, 1, GFBitmapFormat::RGBA, false);
    Ref<GFColor> black = GFColor::black();
    // A bar along the drawing's top edge (the larger y here) of a 40-point area.
    ASSERT_TRUE(GFShadow::drawShadow(*c, {{30, 30}, {40, 40}}, {}, 0, *black, [](GFContext& o) {
        o.setFillColor(GFColor::black());
        o.fillRect({{30, 60}, {40, 10}});
    }));
    // Pixel rows count down from the top: y 60…70 up is rows 30…40.
    EXPECT_EQ(c->pixelAt(50, 35).alpha, 255);
    EXPECT_EQ(c->pixelAt(50, 65).alpha, 0) << "not mirrored to the bottom";
}

TEST(GFShadow, AnAreaItCannotBoundDrawsNothing) {
    Ref<GFContext> c = GFContext::makeBitmap({10, 10}, 1, GFBitmapFormat::RGBA, true);
    int calls = 0;
    auto draw = [&](GFContext&) { ++calls; };
    Ref<GFColor> blackColour = GFColor::black(), clearColour = GFColor::clear();
    const GFColor& black = *blackColour;
    const GFFloat inf = std::numeric_limits<GFFloat>::infinity();
    EXPECT_FALSE(GFShadow::drawShadow(*c, {{0, 0}, {0, 10}}, {}, 2, black, draw));
    EXPECT_FALSE(GFShadow::drawShadow(*c, {{0, 0}, {inf, 10}}, {}, 2, black, draw));
    EXPECT_FALSE(GFShadow::drawShadow(*c, {{0, 0}, {5000, 10}}, {}, 2, black, draw)) << "past the limit";
    EXPECT_FALSE(GFShadow::drawShadow(*c, {{0, 0}, {10, 10}}, {NAN, 0}, 2, black, draw));
    EXPECT_FALSE(GFShadow::drawShadow(*c, {{0, 0}, {10, 10}}, {}, 2, *clearColour, draw)) << "a clear colour";
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(GFShadow::drawShadow(*c, {{0, 0}, {10, 10}}, {}, inf, black, draw)) << "an unbounded blur is none";
    EXPECT_EQ(calls, 1);
}
