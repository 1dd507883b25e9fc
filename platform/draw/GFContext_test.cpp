#include "GFContext.h"

#include "GFColor.h"
#include "GFGradient.h"
#include "GFPath.h"
#include "GFTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

const GFPixel kClear{0, 0, 0, 0};
const GFPixel kRed{255, 0, 0, 255};
const GFPixel kBlue{0, 0, 255, 255};

// Every pixel of the context, checked against what the rectangle (in pixels from the top left) should hold.
void expectFilled(const GFContext& c, GFRect pixels, GFPixel inside, GFPixel outside) {
    for (size_t y = 0; y < c.height(); ++y)
        for (size_t x = 0; x < c.width(); ++x) {
            bool in = GFRectContainsPoint(pixels, {x + 0.5, y + 0.5});
            ASSERT_TRUE(gfPixelNear(c, x, y, in ? inside : outside)) << (in ? "inside" : "outside");
        }
}

TEST(GFContext, FillsLandWhereTheSpaceSays) {
    // The own space is y-up from the bottom left; a flipped one runs down from the top; the scale multiplies.
    struct Case {
        bool flipped;
        GFFloat scale;
        GFRect pixels;  // where the rectangle (2, 1, 6, 3) lands
    };
    const Case cases[] = {
        {false, 1, GFRectMake(2, 16, 6, 3)},
        {true, 1, GFRectMake(2, 1, 6, 3)},
        {false, 2, GFRectMake(4, 32, 12, 6)},
        {true, 2, GFRectMake(4, 2, 12, 6)},
    };
    for (const Case& c : cases) {
        Ref<GFContext> context = GFContext::makeBitmap(GFSize{20, 20}, c.scale, GFBitmapFormat::RGBA, c.flipped);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->width(), size_t(20 * c.scale));
        context->setFillColor(GFColor::makeRGB(1, 0, 0));
        context->fillRect(GFRectMake(2, 1, 6, 3));
        expectFilled(*context, c.pixels, kRed, kClear);
    }
}

TEST(GFContext, TakingTheImageKeepsThePixelsAndLeavesAnEmptyContext) {
    for (GFBitmapFormat format : {GFBitmapFormat::RGBA, GFBitmapFormat::RGB}) {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{5, 3}, 2, format);
        c->setFillColorRGBA(1, 0, 0, 1);
        c->fillRect(GFRectMake(0, 0, 2, 3));  // the left 4 of 10 pixel columns, all rows
        Ref<GFImage> copy = c->makeImage();
        Ref<GFImage> taken = c->takeImage();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->width(), 10u);
        EXPECT_EQ(taken->height(), 6u);
        EXPECT_EQ(taken->scale(), 2);
        for (size_t y = 0; y < 6; ++y)
            for (size_t x = 0; x < 10; ++x) ASSERT_EQ(taken->pixelAt(x, y), copy->pixelAt(x, y)) << x << "," << y;
        EXPECT_EQ(taken->pixelAt(0, 0), kRed);
        // Spent: no size, nothing to copy again, and drawing goes nowhere.
        EXPECT_EQ(c->width(), 0u);
        EXPECT_FALSE(c->makeImage());
        c->fillRect(GFRectMake(0, 0, 5, 3));
        EXPECT_EQ(c->pixelAt(0, 0), kClear);
        EXPECT_EQ(taken->pixelAt(9, 5), copy->pixelAt(9, 5));
    }
}

TEST(GFContext, ShapesStrokesAndDashes) {
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{20, 20}, 1, GFBitmapFormat::RGBA, true);
    c->setFillColor(GFColor::makeRGB(0, 0, 1));
    c->fillEllipseInRect(GFRectMake(0, 0, 10, 10));
    EXPECT_TRUE(gfPixelNear(*c, 5, 5, kBlue));
    EXPECT_TRUE(gfPixelNear(*c, 0, 0, kClear));  // outside the curve, inside its box

    // A dashed line 2 points wide along y = 15: 4 on, 4 off.
    c->setStrokeColor(GFColor::makeRGB(1, 0, 0));
    c->setLineWidth(2);
    c->setLineDash(0, {4, 4});
    c->strokeLineSegments({{0, 15}, {20, 15}});
    EXPECT_TRUE(gfPixelNear(*c, 1, 14, kRed));
    EXPECT_TRUE(gfPixelNear(*c, 5, 14, kClear));
    EXPECT_TRUE(gfPixelNear(*c, 9, 15, kRed));
    EXPECT_TRUE(gfPixelNear(*c, 9, 17, kClear));

    // A stroked rectangle leaves its inside alone.
    c->setLineDash(0, {});
    c->setLineWidth(1);
    c->setStrokeColor(GFColor::makeRGB(0, 0, 1));
    c->strokeRect(GFRectMake(12.5, 0.5, 6, 6));
    EXPECT_TRUE(gfPixelNear(*c, 12, 3, kBlue));
    EXPECT_TRUE(gfPixelNear(*c, 15, 3, kClear));
    EXPECT_TRUE(c->isPathEmpty());
}

struct BlendCase {
    GFBlendMode mode;
    GFRGBA source, destination;
    GFRGBA expected;  // straight colour and alpha
};

GFFloat overlay(GFFloat s, GFFloat d) { return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); }

GFPixel premultiplied(GFRGBA c) {
    auto byte = [](GFFloat v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(c.red * c.alpha), byte(c.green * c.alpha), byte(c.blue * c.alpha), byte(c.alpha)};
}

TEST(GFContext, BlendModesOnAKnownPairOfColours) {
    const GFRGBA s{0.8, 0.4, 0.2, 1}, d{0.2, 0.4, 0.8, 1};
    const GFRGBA half{0.8, 0.4, 0.2, 0.5}, halfD{0.2, 0.4, 0.8, 0.5};
    const BlendCase cases[] = {
        {GFBlendMode::Normal, s, d, s},
        {GFBlendMode::Multiply, s, d, {0.16, 0.16, 0.16, 1}},
        {GFBlendMode::Screen, s, d, {0.84, 0.64, 0.84, 1}},
        {GFBlendMode::Overlay, s, d, {overlay(0.8, 0.2), overlay(0.4, 0.4), overlay(0.2, 0.8), 1}},
        {GFBlendMode::Clear, s, d, {0, 0, 0, 0}},
        {GFBlendMode::Copy, half, d, half},
        // Destination over: the source shows only where the destination is not opaque.
        {GFBlendMode::DestinationOver, s, halfD, {0.1 + 0.4, 0.2 + 0.2, 0.4 + 0.1, 1}},
        // Destination in: the destination kept by the source's alpha.
        {GFBlendMode::DestinationIn, half, d, {0.2, 0.4, 0.8, 0.5}},
        {GFBlendMode::SourceIn, s, halfD, {0.8, 0.4, 0.2, 0.5}},
        {GFBlendMode::DestinationOut, half, d, {0.2, 0.4, 0.8, 0.5}},
    };
    for (const BlendCase& c : cases) {
        Ref<GFContext> context = GFContext::makeBitmap(4, 2);
        context->setFillColorRGBA(c.destination.red, c.destination.green, c.destination.blue, c.destination.alpha);
        context->fillRect(GFRectMake(0, 0, 4, 2));
        context->setBlendMode(c.mode);
        context->setFillColorRGBA(c.source.red, c.source.green, c.source.blue, c.source.alpha);
        context->fillRect(GFRectMake(0, 0, 2, 2));
        EXPECT_TRUE(gfPixelNear(*context, 0, 0, premultiplied(c.expected))) << "mode " << int(c.mode);
        // Only what the fill covers changes, whatever the mode.
        EXPECT_TRUE(gfPixelNear(*context, 3, 1, premultiplied(c.destination))) << "mode " << int(c.mode) << " outside";
    }
}

TEST(GFContext, ClipsToRectanglesPathsAndMasks) {
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{8, 8}, 1, GFBitmapFormat::RGBA, true);
    c->saveGState();
    c->clipToRect(GFRectMake(0, 0, 4, 8));
    c->setFillColor(GFColor::makeRGB(1, 0, 0));
    c->fillRect(GFRectMake(0, 0, 8, 8));
    EXPECT_EQ(c->clipBoundingBox(), GFRectMake(0, 0, 4, 8));
    c->restoreGState();
    expectFilled(*c, GFRectMake(0, 0, 4, 8), kRed, kClear);

    // A mask two pixels wide, opaque on the left only: paint goes through the left half of the rectangle.
    const uint32_t maskPixels[2] = {0xFF000000u, 0x00000000u};
    Ref<GFImage> mask = GFImage::makeWithPixels(2, 1, GFBitmapFormat::RGBA,
                                                reinterpret_cast<const uint8_t*>(maskPixels), 8);
    Ref<GFContext> m = GFContext::makeBitmap(GFSize{8, 8}, 1, GFBitmapFormat::RGBA, true);
    m->setInterpolationQuality(GFInterpolationQuality::None);
    m->clipToMask(GFRectMake(0, 0, 8, 4), *mask);
    m->setFillColor(GFColor::makeRGB(0, 0, 1));
    m->fillRect(GFRectMake(0, 0, 8, 8));
    expectFilled(*m, GFRectMake(0, 0, 4, 4), kBlue, kClear);

    // Through a mask, a destination-in draw only reaches where the mask lets it.
    m->setBlendMode(GFBlendMode::DestinationIn);
    m->setFillColorRGBA(0, 0, 0, 0);
    m->fillRect(GFRectMake(0, 0, 2, 8));
    EXPECT_TRUE(gfPixelNear(*m, 0, 0, kClear));
    EXPECT_TRUE(gfPixelNear(*m, 3, 0, kBlue));
}

TEST(GFContext, ImagesDrawUprightInAYUpSpace) {
    // One column: red on top, blue below.
    const uint32_t pixels[2] = {0xFFFF0000u, 0xFF0000FFu};
    Ref<GFImage> image = GFImage::makeWithPixels(1, 2, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(pixels), 4);
    ASSERT_TRUE(image);
    Ref<GFContext> upright = GFContext::makeBitmap(1, 2);
    upright->drawImage(GFRectMake(0, 0, 1, 2), *image);
    EXPECT_TRUE(gfPixelNear(*upright, 0, 0, kRed));
    EXPECT_TRUE(gfPixelNear(*upright, 0, 1, kBlue));

    // Straight into a flipped space the picture turns over; flipping back first sets it right.
    Ref<GFContext> flipped = GFContext::makeBitmap(GFSize{1, 2}, 1, GFBitmapFormat::RGBA, true);
    flipped->drawImage(GFRectMake(0, 0, 1, 2), *image);
    EXPECT_TRUE(gfPixelNear(*flipped, 0, 0, kBlue));
    flipped->clearRect(GFRectMake(0, 0, 1, 2));
    EXPECT_TRUE(gfPixelNear(*flipped, 0, 0, kClear));
    flipped->translateCTM(0, 2);
    flipped->scaleCTM(1, -1);
    flipped->drawImage(GFRectMake(0, 0, 1, 2), *image);
    EXPECT_TRUE(gfPixelNear(*flipped, 0, 0, kRed));

    // Alpha applies to images; the context's image keeps its pixels.
    Ref<GFContext> faded = GFContext::makeBitmap(1, 2);
    faded->setAlpha(0.5);
    faded->drawImage(GFRectMake(0, 0, 1, 2), *image);
    EXPECT_TRUE(gfPixelNear(*faded, 0, 0, {128, 0, 0, 128}));
    Ref<GFImage> copy = faded->makeImage();
    EXPECT_EQ(copy->pixelAt(0, 1), faded->pixelAt(0, 1));
}

TEST(GFContext, GradientsRunBetweenTheirEnds) {
    Ref<GFGradient> gradient = GFGradient::makeWithColors({GFColor::black(), GFColor::white()});
    ASSERT_TRUE(gradient);
    Ref<GFContext> c = GFContext::makeBitmap(20, 1);
    c->drawLinearGradient(*gradient, {5, 0}, {15, 0}, 0);
    EXPECT_TRUE(gfPixelNear(*c, 2, 0, kClear));
    EXPECT_TRUE(gfPixelNear(*c, 17, 0, kClear));
    EXPECT_LT(c->pixelAt(6, 0).red, c->pixelAt(10, 0).red);
    EXPECT_LT(c->pixelAt(10, 0).red, c->pixelAt(14, 0).red);
    // Extended after the end only.
    Ref<GFContext> e = GFContext::makeBitmap(20, 1);
    e->drawLinearGradient(*gradient, {5, 0}, {15, 0}, GFGradientDrawsAfterEndLocation);
    EXPECT_TRUE(gfPixelNear(*e, 2, 0, kClear));
    EXPECT_TRUE(gfPixelNear(*e, 18, 0, {255, 255, 255, 255}));

    Ref<GFContext> r = GFContext::makeBitmap(21, 21);
    r->drawRadialGradient(*gradient, {10.5, 10.5}, 0, {10.5, 10.5}, 10, 0);
    EXPECT_LT(r->pixelAt(10, 10).red, 40);
    EXPECT_GT(r->pixelAt(10, 1).red, 200);
    EXPECT_TRUE(gfPixelNear(*r, 0, 0, kClear));
}

TEST(GFContext, StateSavesAndRestores) {
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{4, 4}, 2, GFBitmapFormat::RGBA, false);
    EXPECT_EQ(c->ctm(), GFAffineTransformMakeScale(2, 2));
    c->saveGState();
    c->translateCTM(1, 1);
    c->setBlendMode(GFBlendMode::Multiply);
    EXPECT_EQ(c->convertPointToDeviceSpace({0, 0}), (GFPoint{2, 2}));
    c->restoreGState();
    EXPECT_EQ(c->convertPointToDeviceSpace({0, 0}), (GFPoint{0, 0}));
    EXPECT_EQ(c->blendMode(), GFBlendMode::Normal);
    c->restoreGState();  // unbalanced: ignored

    // A transform that squashes everything draws nothing, and restoring recovers.
    c->setFillColor(GFColor::makeRGB(1, 0, 0));
    c->saveGState();
    c->scaleCTM(0, 1);
    c->fillRect(GFRectMake(0, 0, 4, 4));
    c->restoreGState();
    EXPECT_TRUE(gfPixelNear(*c, 0, 0, kClear));
    c->fillRect(GFRectMake(0, 0, 4, 4));
    EXPECT_TRUE(gfPixelNear(*c, 0, 0, kRed));
}

TEST(GFContext, BitmapFormatsAndInterpolation) {
    EXPECT_FALSE(GFContext::makeBitmap(GFSize{0, 4}));
    Ref<GFContext> opaque = GFContext::makeBitmap(2, 2, GFBitmapFormat::RGB);
    EXPECT_TRUE(gfPixelNear(*opaque, 0, 0, {0, 0, 0, 255}));  // starts black
    opaque->setFillColorRGBA(1, 0, 0, 0.5);
    opaque->fillRect(GFRectMake(0, 0, 1, 1));
    EXPECT_TRUE(gfPixelNear(*opaque, 0, 1, {128, 0, 0, 255}));
    Ref<GFContext> alpha = GFContext::makeBitmap(2, 2, GFBitmapFormat::A8);
    alpha->setFillColorRGBA(1, 0, 0, 0.5);
    alpha->fillRect(GFRectMake(0, 0, 1, 2));
    EXPECT_TRUE(gfPixelNear(*alpha, 0, 0, {0, 0, 0, 128}));
    EXPECT_TRUE(gfPixelNear(*alpha, 1, 0, {0, 0, 0, 0}));
    EXPECT_TRUE(alpha->makeImage()->hasAlpha());

    // Two pixels, red and blue, enlarged ten times: none keeps hard edges, the others blend.
    const uint32_t pixels[2] = {0xFFFF0000u, 0xFF0000FFu};
    Ref<GFImage> image = GFImage::makeWithPixels(2, 1, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(pixels), 8);
    for (GFInterpolationQuality q : {GFInterpolationQuality::None, GFInterpolationQuality::Low, GFInterpolationQuality::High}) {
        Ref<GFContext> c = GFContext::makeBitmap(20, 1);
        c->setInterpolationQuality(q);
        c->drawImage(GFRectMake(0, 0, 20, 1), *image);
        EXPECT_TRUE(gfPixelNear(*c, 0, 0, kRed)) << int(q);
        EXPECT_EQ(c->pixelAt(9, 0) == kRed, q == GFInterpolationQuality::None) << int(q);
    }
}

}  // namespace

// Pixels written in place stand in for an opaque image drawn there, so they are only let in where nothing of
// the state would have changed that image's pixels on their way.
TEST(GFContext, OpaquePixelsAreWrittenInPlaceOnlyWhereAnImageWouldLandUnchanged) {
    struct Case {
        const char* state;
        std::function<void(GFContext&)> set;
        bool written;
    } cases[] = {
        {"plain", [](GFContext&) {}, true},
        {"clipped around the rectangle", [](GFContext& c) { c.clipToRect(GFRectMake(1, 1, 6, 6)); }, true},
        {"clipped into the rectangle", [](GFContext& c) { c.clipToRect(GFRectMake(3, 0, 5, 8)); }, false},
        {"clipped to a part pixel", [](GFContext& c) { c.clipToRect(GFRectMake(1.5, 1, 6, 6)); }, false},
        {"clipped by a mask", [](GFContext& c) {
             const uint32_t opaque = 0xFF000000u;
             c.clipToMask(GFRectMake(0, 0, 8, 8), *GFImage::makeWithPixels(1, 1, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(&opaque), 4));
         }, false},
        {"translucent", [](GFContext& c) { c.setAlpha(0.5); }, false},
        {"multiplying", [](GFContext& c) { c.setBlendMode(GFBlendMode::Multiply); }, false},
        {"in a transparency layer", [](GFContext& c) { c.beginTransparencyLayer(); }, false},
    };
    const uint32_t blue = 0xFF0000FFu;  // premultiplied words, as the drawing layer keeps them
    for (const Case& k : cases) {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{8, 8}, 1, GFBitmapFormat::RGB, true);
        k.set(*c);
        bool called = false;
        const bool wrote = c->writeOpaquePixels(2, 2, 4, 4, [&](uint8_t* first, size_t stride) {
            called = true;
            for (size_t y = 0; y < 4; ++y)
                for (size_t x = 0; x < 4; ++x) std::memcpy(first + y * stride + x * 4, &blue, 4);
            return true;
        });
        EXPECT_EQ(wrote, k.written) << k.state;
        EXPECT_EQ(called, k.written) << k.state;
        if (!k.written) continue;
        // Drawing afterwards sees the written pixels: a translucent red over them blends with blue.
        EXPECT_TRUE(gfPixelNear(*c, 2, 2, kBlue)) << k.state;
        EXPECT_TRUE(gfPixelNear(*c, 6, 2, GFPixel{0, 0, 0, 255})) << k.state;
        c->setFillColorRGBA(1, 0, 0, 0.5);
        c->fillRect(GFRectMake(0, 0, 8, 8));
        const GFPixel mixed = c->pixelAt(3, 3);
        EXPECT_NEAR(mixed.red, 128, 2) << k.state;
        EXPECT_NEAR(mixed.blue, 127, 2) << k.state;
    }
    // Outside the bitmap, or of a bitmap of alpha alone, nothing is written.
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{8, 8}, 1, GFBitmapFormat::RGB, true);
    auto never = [](uint8_t*, size_t) { return true; };
    EXPECT_FALSE(c->writeOpaquePixels(6, 6, 4, 4, never));
    EXPECT_FALSE(c->writeOpaquePixels(0, 0, 0, 4, never));
    EXPECT_FALSE(GFContext::makeBitmap(GFSize{8, 8}, 1, GFBitmapFormat::A8, true)->writeOpaquePixels(0, 0, 4, 4, never));
    // A block that fails answers so.
    EXPECT_FALSE(c->writeOpaquePixels(0, 0, 4, 4, [](uint8_t*, size_t) { return false; }));
}
