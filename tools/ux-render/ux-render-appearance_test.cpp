/*
 * Runs the tool once for each popover fixture, then checks its description for a slider and one
 * pixel of the picture for the theme's brightness.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

namespace {
class UXRenderAppearance : public UXRenderToolTest {
protected:
    UXRenderAppearance() : UXRenderToolTest("ux-render-appearance-") {}
};
}  // namespace

TEST_F(UXRenderAppearance, ShowsTheAppearancePopoverInEachThemeAndTheBrightnessAndAudioPopovers) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    for (std::string name : {"appearance-white", "appearance-night", "brightness", "audio"}) {
        SCOPED_TRACE(name);
        const std::string png = at((name + ".png").c_str());
        // At scale 1 a pixel of the picture is a point of the screen, so the position sampled
        // below can be read as layout coordinates.
        ASSERT_EQ(run("--device tablet --scale 1 --describe " + png + " " + fixtures + "shell-popover-" + name + ".json"), 0)
            << read("stderr");
        EXPECT_NE(read("stdout").find("UXSlider"), std::string::npos);
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
        ASSERT_TRUE(image);
        // The popover's rows below the anchor: dark in the night theme, light otherwise.
        const GFPixel row1 = image->pixelAt(420, 170);
        // The two limits leave a gap on purpose: a mid grey of 150 fails in the night theme and in
        // the others.
        if (name == "appearance-night") EXPECT_LT(row1.red, 100);
        else EXPECT_GT(row1.red, 200);
    }
}
