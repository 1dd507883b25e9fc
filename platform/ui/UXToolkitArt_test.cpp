/*
 * Tests the drawn pictures through the public lookup by name. The fixed names are checked for
 * scale and pixel width, the popover backgrounds by reading the alpha of single pixels at scale 1,
 * where a point is a pixel. Names that must be refused, and the fallback from UXImage, are covered
 * too.
 */
#include "platform/ui/UXToolkitArt.h"

#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"

namespace {

class UXToolkitArtTest : public UXToolkitTest {};

}  // namespace

TEST_F(UXToolkitArtTest, EveryNamedPictureIsDrawnAtTheAskedScale) {
    for (const std::string& name : UXToolkitArt::names()) {
        // Asking with ".png" tests the removal of the ending as well. A picture 8 points wide must
        // come out 16 pixels wide at scale 2.
        Ref<UXImage> image = UXToolkitArt::imageNamed(name + ".png", 2);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->scale(), 2) << name;
        EXPECT_EQ(image->gfImage()->width(), size_t(image->size().width * 2)) << name;
    }
    EXPECT_FALSE(UXToolkitArt::imageNamed("UXNoSuchPicture"));
}

TEST_F(UXToolkitArtTest, PopoverBackgroundsHoldTheirArrowWhereThePopoverViewCutsThem) {
    auto alphaAt = [](const Ref<UXImage>& image, GFFloat x, GFFloat y) { return image->gfImage()->pixelAt(size_t(x), size_t(y)).alpha; };
    enum Arrow { Above, Below, None };
    struct Case {
        const char* name;
        GFFloat width;
        Arrow arrow;
    };
    const Case cases[] = {
        {"UXPopoverViewGrayBackgroundArrowUp", 60, Above},
        {"UXPopoverViewNightBackgroundArrowDown", 60, Below},
        {"UXPopoverViewSepiaBackgroundArrowSide", 60, None},
        {"UXPopoverViewDefaultBackgroundArrowUpRight", 52, Above},
        {"UXPopoverViewTamble ClassicBackgroundArrowDownRight", 52, Below},
    };
    for (const Case& c : cases) {
        Ref<UXImage> image = UXToolkitArt::imageNamed(c.name, 1);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->size(), (GFSize{c.width, 60})) << c.name;
        // This pixel is inside the body in every case: an Up body starts at 18, a Down body ends
        // at 41.5, and 28 is within both widths.
        EXPECT_EQ(alphaAt(image, 28, 30), 255) << c.name << ": the body";
        // The arrow's tip is 10 + 37/2 in from the left; beside the arrow there is nothing.
        const GFFloat y = c.arrow == Below ? 57 : 3;
        EXPECT_GT(alphaAt(image, 28, y), 0) << c.name;
        if (c.arrow == None) {
            // Without an arrow the body reaches down to 59.5, so the bottom row is covered as well
            // as the top one.
            EXPECT_GT(alphaAt(image, 28, 57), 0) << c.name << ": the body fills it";
        } else {
            // The arrow's foot starts at x = 10, so x = 3 in the arrow's rows is outside both the
            // arrow and the body.
            EXPECT_EQ(alphaAt(image, 3, y), 0) << c.name;
        }
    }
    // An unknown template, an unknown direction and a bare prefix: each is turned away at a
    // different check in the name's parsing.
    for (const char* refused : {"UXPopoverViewPurpleBackgroundArrowUp", "UXPopoverViewGrayBackgroundArrowLeft", "UXPopoverView"})
        EXPECT_FALSE(UXToolkitArt::imageNamed(refused)) << refused;
    // imageNamed: of the toolkit's image falls back to them.
    EXPECT_TRUE(UXImage::imageNamed("UXPopoverViewWhiteBackgroundArrowDown"));
}
