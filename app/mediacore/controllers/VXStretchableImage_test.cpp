#include "app/mediacore/controllers/VXStretchableImage.h"

#include "app/mediacore/controllers/VXImageView.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

namespace {
// A bitmap of 30 × 4 pixels in three bands of 10 columns.
Ref<GFImage> bands() {
    std::vector<uint8_t> px(30 * 4 * 4);
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < 30; ++x) {
            uint8_t* p = &px[(y * 30 + x) * 4];
            p[x / 10] = 255;
            p[3] = 255;
        }
    return GFImage::makeWithPixels(30, 4, GFBitmapFormat::RGBA, px.data(), 30 * 4);
}

// What the image draws into a rectangle of the size, at one pixel a point.
Ref<GFImage> drawn(const UXImage* image, GFSize size) {
    UXGraphicsBeginImageContextWithOptions(size, false, 1);
    obSend<void>(image, OB_SEL("drawInRect:"), GFRect{{0, 0}, size});
    Ref<UXImage> out = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return out->gfImage();
}

// The three bands' colours as the bitmap reads them back.
const GFPixel red = bands()->pixelAt(0, 0), green = bands()->pixelAt(15, 0), blue = bands()->pixelAt(29, 0);
}  // namespace

class VXStretchableImageTest : public UXToolkitTest {};

TEST_F(VXStretchableImageTest, CurrentReleaseUsesTheToolkitsResizing) {
    Ref<VXStretchableImage> image = VXStretchableImage::makeWithGFImage_capWidth_scale_orientation(
        bands(), 0, 1, UXImageOrientation::Up);
    Ref<UXImage> caps = image->stretchableImageWithLeftCapWidth_topCapHeight(5, 7);
    EXPECT_EQ(caps->capInsets().top, 7);
    EXPECT_EQ(caps->capInsets().bottom, 7);
    EXPECT_EQ(caps->capInsets().left, 5);
    EXPECT_EQ(caps->capInsets().right, 5);
    EXPECT_EQ(dynamic_cast<VXStretchableImage*>(caps.get()), nullptr);
}

TEST_F(VXStretchableImageTest, OlderReleaseCutsCapsAndTilesTheMiddle) {
    PSDeviceModelScope older = PSDeviceModelScope::release("8.0");
    Ref<VXStretchableImage> plain = VXStretchableImage::makeWithGFImage_capWidth_scale_orientation(
        bands(), 0, 2, UXImageOrientation::Up);
    Ref<UXImage> made = plain->resizableImageWithCapInsets({0, 5, 0, 5});
    auto* image = dynamic_cast<VXStretchableImage*>(made.get());
    ASSERT_TRUE(image);
    // Caps are counted in pixels: 5 points at scale 2.
    EXPECT_EQ(image->capWidth(), 10);
    EXPECT_EQ(image->leftCapImage()->gfImage()->width(), 10u);
    EXPECT_EQ(image->middleImage()->gfImage()->width(), 10u);
    EXPECT_EQ(image->rightCapImage()->gfImage()->width(), 10u);
    EXPECT_EQ(image->middleImage()->scale(), 2);
    // Drawn 40 points wide: red cap, green middle tiled, blue cap.
    Ref<GFImage> out = drawn(image, {40, 2});
    EXPECT_TRUE(gfPixelNear(*out, 1, 1, red));
    EXPECT_TRUE(gfPixelNear(*out, 20, 1, green));
    EXPECT_TRUE(gfPixelNear(*out, 38, 1, blue));
    // Caps wider than the bitmap meet in the middle and leave no middle.
    Ref<VXStretchableImage> wide = VXStretchableImage::makeWithGFImage_capWidth_scale_orientation(
        bands(), 40, 1, UXImageOrientation::Up);
    EXPECT_EQ(wide->capWidth(), 15);
    EXPECT_EQ(wide->middleImage(), nullptr);
}

TEST_F(VXStretchableImageTest, ImageViewDrawsItsImageStretched) {
    Ref<VXImageView> view = VXImageView::make({{0, 0}, {60, 4}});
    view->setImage(UXImage::imageWithGFImage(bands()).get());
    Ref<GFImage> shown = view->snapshotImage(1)->gfImage();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(gfPixelNear(*shown, 5, 1, red));
    EXPECT_TRUE(gfPixelNear(*shown, 30, 1, green));
    EXPECT_TRUE(gfPixelNear(*shown, 55, 1, blue));
}
