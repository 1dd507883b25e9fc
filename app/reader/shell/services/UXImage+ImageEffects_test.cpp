/*
 * Checks the image effects on a small striped picture. One test compares each effect with a stored
 * golden image, another checks relations that hold without one, such as dark being darker than
 * light, and the last walks through sizes and scales that must be refused. stripes() supplies the
 * source and difference() reduces a comparison to one number.
 */
#include "app/reader/shell/services/UXImage+ImageEffects.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {
// Golden images are written by the first run that lacks them and kept beside the test.
const std::string kFixtures = std::string(VYN_SOURCE_DIR) + "/app/reader/shell/services/fixtures/";

Ref<UXImage> stripes() {
    // Four upright stripes, each 10 pixels wide: red, green, blue and white. The strong edges
    // between them make a blur easy to see.
    Ref<GFImage> g = GFImage::makeByDrawing({40, 30}, 1, true, [](GFContext& c) {
        const GFFloat colours[4][3] = {{0.9, 0.1, 0.1}, {0.1, 0.7, 0.2}, {0.1, 0.2, 0.9}, {1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            c.setFillColorRGBA(colours[i][0], colours[i][1], colours[i][2], 1);
            c.fillRect({{GFFloat(i * 10), 0}, {10, 30}});
        }
    });
    return UXImage::imageWithGFImage(g);
}

// Largest per-channel difference; INT_MAX when the sizes differ.
int difference(const GFImage& a, const GFImage& b) {
    // Returning the largest int makes a size mismatch fail any tolerance, and it keeps the loop
    // from reading outside the smaller image.
    if (a.width() != b.width() || a.height() != b.height()) return std::numeric_limits<int>::max();
    int worst = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x) {
            GFPixel p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            worst = std::max({worst, std::abs(p.red - q.red), std::abs(p.green - q.green), std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
        }
    return worst;
}
}  // namespace

class ImageEffectsTest : public UXToolkitTest {};

TEST_F(ImageEffectsTest, EachEffectMatchesItsGoldenImage) {
    using Apply = Ref<UXImage> (*)(const UXImage*, GFSize, GFFloat, bool);
    struct Case {
        const char* file;
        Apply apply;
        GFSize size;
        GFFloat scale;
        bool opaque;
    };
    // The third case asks for 20 by 15 at scale 2, so it also gives 40 by 30 pixels but takes the
    // path where the blur radius is scaled. The opaque flag varies too, so both kinds of output
    // are covered.
    const Case cases[] = {
        {"effect-dark.png", &applyDarkEffectWithTargetSize_screenScale_opaque, {40, 30}, 1, true},
        {"effect-light.png", &applyLightEffectWithTargetSize_screenScale_opaque, {40, 30}, 1, false},
        {"effect-extralight@2x.png", &applyExtraLightEffectWithTargetSize_screenScale_opaque, {20, 15}, 2, false},
    };
    Ref<UXImage> source = stripes();
    for (const Case& c : cases) {
        Ref<UXImage> out = c.apply(source.get(), c.size, c.scale, c.opaque);
        ASSERT_TRUE(out) << c.file;
        const GFImage& got = *out->gfImage();
        EXPECT_EQ(got.width(), size_t(c.size.width * c.scale)) << c.file;
        EXPECT_EQ(got.hasAlpha(), !c.opaque) << c.file;
        const std::string path = kFixtures + c.file;
        // A missing golden is written from the current output and then read back below. After an
        // intended change to an effect, delete the old file and run again to store the new look.
        if (!std::filesystem::exists(path)) {
            ASSERT_TRUE(got.writeToFile(path, GFImageFileType::PNG)) << path;
        }
        Ref<GFImage> golden = GFImage::makeWithContentsOfFile(path);
        ASSERT_TRUE(golden) << path;
        // Up to 3 steps in a channel are allowed, so small rounding differences do not fail the
        // test.
        EXPECT_LE(difference(got, *golden), 3) << c.file;
    }
}

TEST_F(ImageEffectsTest, TintAndSaturationShowInTheOutput) {
    Ref<UXImage> source = stripes();
    Ref<UXImage> dark = applyDarkEffectWithTargetSize_screenScale_opaque(source.get(), {40, 30}, 1, true);
    Ref<UXImage> light = applyLightEffectWithTargetSize_screenScale_opaque(source.get(), {40, 30}, 1, true);
    ASSERT_TRUE(dark && light);
    GFPixel d = dark->gfImage()->averagePixel(), l = light->gfImage()->averagePixel();
    // The dark tint holds opaque channels to about 0.35 at most, while the light one adds 0.96 x
    // 0.8, about 0.77, to each, so the order holds whatever the stripes average to.
    EXPECT_LT(d.red + d.green + d.blue, l.red + l.green + l.blue);
    // A blur this wide leaves no stripe edge: neighbouring columns hardly differ.
    GFPixel left = light->gfImage()->pixelAt(9, 15), right = light->gfImage()->pixelAt(10, 15);
    // Column 9 is the last of the red stripe and column 10 the first of the green, where the
    // source's red falls from 0.9 to 0.1.
    EXPECT_LE(std::abs(left.red - right.red), 6);
}

TEST_F(ImageEffectsTest, SizesNoBitmapCanHoldAnswerNilAndScaleZeroIsTheScreens) {
    Ref<UXImage> source = stripes();
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad { GFSize size; GFFloat scale; };
    // Each entry breaks one rule. 40000 is over the side limit, 20000 by 20000 is within it but
    // over the area limit, and 12000 by 12000 is refused because scale 3 makes it 36000 pixels a
    // side.
    const Bad bad[] = {{{0, 30}, 1},     {{40, 0}, 1},         {{-5, 30}, 1},   {{nan, 30}, 1},
                       {{40, inf}, 1},   {{40000, 10}, 1},     {{20000, 20000}, 1}, {{40, 30}, -1},
                       {{40, 30}, nan},  {{12000, 12000}, 3}};
    for (const Bad& b : bad)
        EXPECT_FALSE(applyDarkEffectWithTargetSize_screenScale_opaque(source.get(), b.size, b.scale, false))
            << b.size.width << "x" << b.size.height << "@" << b.scale;
    EXPECT_FALSE(applyDarkEffectWithTargetSize_screenScale_opaque(nullptr, {40, 30}, 1, false));
    Ref<UXImage> screen = applyLightEffectWithTargetSize_screenScale_opaque(source.get(), {10, 10}, 0, false);
    ASSERT_TRUE(screen);
    // The width shows that 0 was replaced by the screen's scale and not used as a factor.
    EXPECT_EQ(screen->gfImage()->width(), size_t(10 * UXScreen::mainScreen()->scale()));
}
