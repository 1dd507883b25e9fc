/*
 * Tests the banner generator on a small two-coloured ribbon in a temporary bundle that stands in
 * as the main bundle. The cache tests compare image pointers, because the same object means kept
 * and a different one means drawn again. The layout tests read pixels back, relying on the test
 * font metrics for glyph boxes of known size. Main bundle, named-image cache, font metrics and
 * device model are shared by the process, so whatever a test changes is put back.
 */
#include "app/mediacore/imaging/VXBannerImageGenerator.h"

#include "platform/core/OBBundle.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFImage.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTraitCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

namespace {

// A bundle of our own holding "ribbon.png": 80 × 80, blue on the left half and green on the right.
class VXBannerImageGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test metrics give each letter an advance of half the font size, which the expected
        // widths and glyph boxes below are worked out from.
        GFFont::setUsesTestMetrics(true);
        std::string folder = root.path() + "/Banners.bundle";
        std::filesystem::create_directories(folder);
        // The halves differ in colour so that a left-to-right flip can be seen in a single pixel.
        Ref<GFImage> ribbon = GFImage::makeByDrawing(GFSize{80, 80}, 1, false, [](GFContext& c) {
            c.setFillColorRGBA(0, 0, 1, 1);
            c.fillRect(GFRectMake(0, 0, 40, 80));
            c.setFillColorRGBA(0, 1, 0, 1);
            c.fillRect(GFRectMake(40, 0, 40, 80));
        });
        ASSERT_TRUE(ribbon->writeToFile(folder + "/ribbon.png", GFImageFileType::PNG));
        previous = OBBundle::mainBundle();
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        // Images looked up by name may be cached from another main bundle; flushing makes "ribbon"
        // come from this one. TearDown flushes again so that it does not outlive the bundle.
        UXImage::flushNamedImageCache();
        traits = UXTraitCollection::traitCollectionWithDisplayScale(1);
    }
    void TearDown() override {
        OBBundle::setMainBundle(previous);
        UXImage::flushNamedImageCache();
        GFFont::setUsesTestMetrics(false);
    }
    // Takes points and converts them to pixels by the image's own scale, so the tests need not
    // know which scale the banner was drawn at.
    static GFPixel pixel(const Ref<UXImage>& image, GFFloat x, GFFloat y) {
        GFFloat s = image->scale();
        return image->gfImage()->pixelAt(size_t(x * s), size_t(y * s));
    }

    OBTemporaryDeviceRoot root;
    Ref<OBBundle> previous;
    Ref<UXTraitCollection> traits;
};

}  // namespace

TEST_F(VXBannerImageGeneratorTest, OneDrawingPerKeyAcrossThreads) {
    auto generator = VXBannerImageGenerator::make();
    Ref<UXImage> fromWorker, fromHere;
    // Either thread may get to the queue first. Whichever does draws the banner, and the other
    // must receive the very same object.
    std::thread worker([&] { fromWorker = generator->bannerWithBackgroundName_text_traitCollection("ribbon", "NEW", traits.get()); });
    fromHere = generator->bannerWithBackgroundName_text_traitCollection("ribbon", "NEW", traits.get());
    worker.join();
    ASSERT_TRUE(fromHere);
    EXPECT_EQ(fromHere.get(), fromWorker.get());
    EXPECT_EQ(generator->cachedBannerCount(), 1u);
    EXPECT_EQ(fromHere->size(), (GFSize{80, 80}));
    generator->clearCache();
    Ref<UXImage> again = generator->bannerWithBackgroundName_text_traitCollection("ribbon", "NEW", traits.get());
    ASSERT_TRUE(again);
    // The old banner is still held by fromHere, so its address cannot be reused and a different
    // pointer proves a new drawing.
    EXPECT_NE(again.get(), fromHere.get());  // drawn again
}

TEST_F(VXBannerImageGeneratorTest, TheMirroredBannerIsTheMirrorLayout) {
    auto generator = VXBannerImageGenerator::make();
    Ref<UXImage> normal = generator->bannerWithBackgroundName_text_positioning_traitCollection("ribbon", "SAMPLE", 0, traits.get());
    Ref<UXImage> mirrored = generator->bannerWithBackgroundName_text_positioning_traitCollection("ribbon", "SAMPLE", 1, traits.get());
    ASSERT_TRUE(normal && mirrored);
    EXPECT_NE(normal.get(), mirrored.get());
    // The point lies near the bottom left corner, clear of the label. In the mirrored banner x = 4
    // shows what was at 80 - 4 = 76, which is in the green half.
    EXPECT_EQ(pixel(normal, 4, 76), (GFPixel{0, 0, 255, 255}));    // the background as it is
    EXPECT_EQ(pixel(mirrored, 4, 76), (GFPixel{0, 255, 0, 255}));  // turned left to right
    // The white label crosses each along its own diagonal.
    auto white = [](const Ref<UXImage>& image) {
        // Counts pure white pixels only; edge pixels blended with the background are left out. The
        // ribbon has no white of its own, so these come from the label.
        int count = 0;
        const GFImage& g = *image->gfImage();
        for (size_t y = 0; y < g.height(); ++y)
            for (size_t x = 0; x < g.width(); ++x) count += g.pixelAt(x, y) == GFPixel{255, 255, 255, 255};
        return count;
    };
    EXPECT_GT(white(normal), 20);
    EXPECT_GT(white(mirrored), 20);
    EXPECT_EQ(generator->cachedBannerCount(), 2u);
}

TEST_F(VXBannerImageGeneratorTest, NothingForAnEmptyTextOrAMissingBackground) {
    auto generator = VXBannerImageGenerator::make();
    EXPECT_FALSE(generator->bannerWithBackgroundName_text_traitCollection("ribbon", "", traits.get()));
    EXPECT_FALSE(generator->bannerWithBackgroundName_text_traitCollection("no-such-ribbon", "NEW", traits.get()));
    // Neither failure leaves an entry behind in the table.
    EXPECT_EQ(generator->cachedBannerCount(), 0u);
    EXPECT_FALSE(VXBannerImageGenerator::bannerWithBackgroundImage_text_traitCollection(nullptr, "NEW", traits.get()));
}

TEST_F(VXBannerImageGeneratorTest, ALongLabelShrinksNeverBelowFourPoints) {
    struct Case {
        size_t letters;
        bool phone;
        GFFloat width;
        GFFloat expected;
    };
    // The test font: each letter advances half the size.
    const Case cases[] = {
        {3, true, 75, 11.5},                    // 17.25 wide fits
        {20, true, 75, 11.5 * 71 / 115},        // 115 wide shrinks toward 71
        {100, true, 75, 4},                     // never below 4
        {20, false, 75, 14.5 * 71 / 145},
        {20, true, 0, 11.5},                    // no width: the base size
    };
    // Both 20-letter cases end at 7.1 points, because the measured width grows with the base size
    // and cancels it out: 11.5 / 115 equals 14.5 / 145.
    for (const auto& c : cases) {
        // The label is set in the same base size that the phone flag selects, as the function
        // scales from that size.
        Ref<GFAttributedString> label = GFAttributedString::make(
            std::string(c.letters, 'N'),
            {{std::string(GFFontAttributeName), OBValue(GFFont::systemFont(c.phone ? 11.5 : 14.5))}});
        EXPECT_DOUBLE_EQ(VXBannerImageGenerator::p_calculatedFontSizeForAttributedString_toFitWidth_usePhoneSize(
                             *label, c.width, c.phone),
                         c.expected)
            << c.letters;
    }
    // Drawn, the long label still makes a banner.
    Ref<UXImage> ribbon = UXImage::imageNamed("ribbon");
    EXPECT_TRUE(VXBannerImageGenerator::bannerWithBackgroundImage_text_traitCollection(ribbon.get(), std::string(100, 'N'),
                                                                                     traits.get()));
}

// Each label sits where its turn and move put it: every pixel of the banner, turned back into the label's
// own frame, is white exactly when it lies in the centred line of test-font glyph boxes standing on that
// frame's baseline (its origin). The far end of a mirrored label runs off this small ribbon.
TEST_F(VXBannerImageGeneratorTest, EachLabelIsTurnedAndMovedIntoItsPlace) {
    struct Case {
        const char* device;
        PSDeviceModel model;
        int32_t positioning;
        GFFloat angle, dx, dy, fontSize;
    };
    // The text box is floor(0.75 * 80) = 60 wide. SAMPLE takes 43.5 at 14.5 points and 34.5 at
    // 11.5, both under the limit of 56, so no case shrinks and the font sizes in the table are the
    // base ones.
    const GFFloat quarter = M_PI / 4;
    const Case cases[] = {
        {"tablet", PSDeviceModel::tablet(), 0, quarter, 20, -5, 14.5},
        {"tablet", PSDeviceModel::tablet(), 1, -quarter, -20, 36, 14.5},
        {"phone", PSDeviceModel::phone(), 0, quarter, 16, -5, 11.5},
        {"phone", PSDeviceModel::phone(), 1, -quarter, -16, 29, 11.5},
        {"large phone", PSDeviceModel::largePhone(), 0, quarter, 15, -5, 11.5},
        {"large phone", PSDeviceModel::largePhone(), 1, -quarter, -15, 29, 11.5},
    };
    // The model belongs to the shared current device and decides between the phone and tablet
    // layouts, so it is remembered here and set back at the end.
    const PSDeviceModel before = PSDevice::currentDevice()->model();
    Ref<UXImage> ribbon = UXImage::imageNamed("ribbon");
    ASSERT_TRUE(ribbon);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.positioning ? " mirrored" : " normal"));
        PSDevice::currentDevice()->setModel(c.model);
        Ref<UXImage> banner =
            VXBannerImageGenerator::bannerWithBackgroundImage_text_positioning_traitCollection(ribbon.get(), "SAMPLE", c.positioning, traits.get());
        ASSERT_TRUE(banner);
        // Six glyph boxes, each 0.8 of its advance (half the size) and cap height (0.625 the size) tall,
        // the line centred in the 60-point text box.
        const GFFloat advance = c.fontSize / 2, left = 30 - 3 * advance, cap = 0.625 * c.fontSize;
        // Tells whether a point in the label's frame lies in a glyph box. A positive margin
        // shrinks the boxes, a negative one grows them. Heights are negative because the glyphs
        // stand above the baseline and y runs downward.
        auto inGlyph = [&](GFFloat u, GFFloat v, GFFloat margin) {
            if (v < -cap + margin || v > -margin) return false;
            for (int i = 0; i < 6; ++i) {
                // A box fills the middle 0.8 of its advance, leaving a tenth free on either side.
                const GFFloat start = left + (i + 0.1) * advance;
                if (u >= start + margin && u <= start + 0.8 * advance - margin) return true;
            }
            return false;
        };
        const GFImage& image = *banner->gfImage();
        const GFFloat scale = banner->scale();
        int strayWhite = 0, missingWhite = 0, deepInside = 0;
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x) {
                // The pixel's centre, in points.
                const GFFloat px = (x + 0.5) / scale, py = (y + 0.5) / scale;
                // Undoes the drawing's transform in reverse: the turn back by the angle first,
                // then the move taken off along the label's own axes.
                const GFFloat u = px * std::cos(c.angle) + py * std::sin(c.angle) - c.dx;
                const GFFloat v = -px * std::sin(c.angle) + py * std::cos(c.angle) - c.dy;
                const bool white = image.pixelAt(x, y) == GFPixel{255, 255, 255, 255};
                // A fully white pixel must have its centre in a box; the 0.05 only allows for
                // rounding.
                if (white && !inGlyph(u, v, -0.05)) ++strayWhite;
                // Half the diagonal of a one-point pixel is about 0.71, so a centre 0.75 inside
                // each edge means the whole pixel is covered and has to be white. Pixels nearer an
                // edge are not judged as missing.
                if (inGlyph(u, v, 0.75)) ++deepInside, missingWhite += !white;
            }
        EXPECT_EQ(strayWhite, 0);
        EXPECT_EQ(missingWhite, 0);
        // Guards against an empty check: with no pixels deep inside the boxes, the missing count
        // would be zero whatever was drawn.
        EXPECT_GT(deepInside, 300);
    }
    PSDevice::currentDevice()->setModel(before);
}
