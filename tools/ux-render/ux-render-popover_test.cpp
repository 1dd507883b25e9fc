#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

namespace {
class UXRenderEnginePopover : public UXRenderToolTest {
protected:
    UXRenderEnginePopover() : UXRenderToolTest("ux-render-popover-") {}
    Ref<GFImage> render(const char* device) {
        const std::string tree = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/engine-popover.json";
        EXPECT_EQ(run(std::string("--scale 1 --device ") + device + " " + at("out.png") + " " + tree), 0) << read("stderr");
        return GFImage::makeWithContentsOfFile(at("out.png"));
    }
};

bool isFill(GFPixel p) { return p.isNear({224, 32, 32, 255}, 3); }
}  // namespace

TEST_F(UXRenderEnginePopover, TabletShowsItsFillAboveTheTargetWithRoomAbove) {
    Ref<GFImage> image = render("tablet");
    ASSERT_TRUE(image);
    // The target, 40 x 40 at (140, 560), stays in view; the panel stands above it, pointing down at it.
    EXPECT_TRUE(image->pixelAt(160, 580).isNear({32, 80, 192, 255}, 3));
    EXPECT_TRUE(isFill(image->pixelAt(160, 460)));
    EXPECT_FALSE(isFill(image->pixelAt(160, 540)));
    EXPECT_FALSE(isFill(image->pixelAt(160, 640)));
    EXPECT_TRUE(image->pixelAt(600, 200).isNear({255, 255, 255, 255}, 2)) << "no scrim on a tablet";
}

TEST_F(UXRenderEnginePopover, PhoneCentresItOverAScrimWithItsCloseBox) {
    Ref<GFImage> image = render("phone");
    ASSERT_TRUE(image);
    const size_t w = image->width(), h = image->height();
    EXPECT_TRUE(isFill(image->pixelAt(w / 2, h / 2)));
    EXPECT_NEAR(image->pixelAt(10, 10).red, 128, 3) << "the page under half-black";
    // Panel 224 x 136 centred in the screen less 15 points all round; the close box's disc on its top-left corner.
    const size_t boxX = size_t(w / 2.0 - 112 + 5), boxY = size_t(h / 2.0 - 68 + 5);
    EXPECT_LT(image->pixelAt(boxX, boxY + 9).red, 40);
    EXPECT_FALSE(isFill(image->pixelAt(w / 2, h / 2 - 100)));
}
