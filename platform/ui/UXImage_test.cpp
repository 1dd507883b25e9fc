/*
 * Checks how images are found by name, how masks and capped images draw, and how image contexts
 * nest. The fixture makes an empty bundle folder the main bundle, and the lookup tests fill it
 * with plain squares whose colour tells which file was picked. The device model set in a test
 * decides the idiom and scale that are preferred. Pixels are then read back from the resulting
 * bitmaps.
 */
#include "platform/ui/UXImage.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/draw/GFContext.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXTesting.h"

#include <unistd.h>

namespace {

class UXImageTest : public UXToolkitTest {
protected:
    void SetUp() override {
        folder = root.path() + "/Images.bundle";
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        previous = OBBundle::mainBundle();
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        // Found images are kept by name, so one from an earlier test could otherwise be answered
        // in place of this folder's files.
        UXImage::flushNamedImageCache();
    }
    // The main bundle and the current device are shared by the whole process, so both are put back
    // before the base fixture finishes.
    void TearDown() override {
        OBBundle::setMainBundle(previous);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
    // A square of the colour, `points` wide at the scale, written under the name.
    void write(const std::string& name, GFFloat points, GFFloat scale, uint32_t rgb) {
        // Drawing is in points: 10 points at scale 2 make a bitmap 20 pixels wide, so pixel (5, 5)
        // read by the tests lies inside the square at every scale used.
        Ref<GFImage> image = GFImage::makeByDrawing({points, points}, scale, true, [&](GFContext& c) {
            c.setFillColor(GFColor::makeWithHexValue(rgb));
            c.fillRect({{0, 0}, {points, points}});
        });
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(image->writeToFile(folder + "/" + name, GFImageFileType::PNG));
    }
    std::string folder;
    Ref<OBBundle> previous;
};

}  // namespace

TEST_F(UXImageTest, NamedImagesPreferTheDevicesIdiomAndScale) {
    write("cover.png", 10, 1, 0xFF0000);
    write("cover@2x.png", 10, 2, 0x00FF00);
    // Same scale as the green file, so only the idiom tells them apart: the phone must pass it
    // over and the tablet must take it.
    write("cover~pad@2x.png", 10, 2, 0x0000FF);
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());  // scale 3: the nearest below is @2x
    Ref<UXImage> phone = UXImage::imageNamed("cover");
    ASSERT_TRUE(phone);
    EXPECT_DOUBLE_EQ(phone->scale(), 2);
    EXPECT_TRUE(GFSizeEqualToSize(phone->size(), {10, 10}));
    EXPECT_TRUE(gfPixelNear(*phone->gfImage(), 5, 5, {0, 255, 0, 255}));
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    EXPECT_TRUE(gfPixelNear(*UXImage::imageNamed("cover.png")->gfImage(), 5, 5, {0, 0, 255, 255}));
    EXPECT_FALSE(UXImage::imageNamed("missing"));
}

// Each name tried is looked for in the language's folder, then Base.lproj, then the bundle's own, before the
// next name: a better name in a later folder wins over a worse one in an earlier folder. A name listed but not
// readable (a link to nothing) is passed over, and a name with a folder in it is found there.
TEST_F(UXImageTest, NamedImagesAreLookedForNameByNameThroughTheLocalisedFolders) {
    OBFileManager* files = OBFileManager::defaultManager();
    for (const char* sub : {"/en.lproj", "/Base.lproj", "/art"}) files->createDirectoryAtPath(folder + sub, true);
    write("en.lproj/badge.png", 10, 1, 0xFF0000);
    write("Base.lproj/badge@2x.png", 10, 2, 0x00FF00);
    write("badge@3x.png", 10, 3, 0x0000FF);
    write("Base.lproj/flag.png", 10, 1, 0x00FF00);
    write("flag.png", 10, 1, 0x0000FF);
    write("art/mark.png", 10, 1, 0x00FF00);
    // The link's target is never written. The lookup must go on to Base.lproj and find green, not
    // give up or fall to the blue file in the bundle's own folder.
    ASSERT_EQ(::symlink((folder + "/gone.png").c_str(), (folder + "/en.lproj/flag.png").c_str()), 0);
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());  // scale 3 first, then 2, then 1
    const struct {
        const char* name;
        uint32_t colour;  // 0: none found
    } cases[] = {{"badge", 0x0000FF}, {"flag", 0x00FF00}, {"art/mark", 0x00FF00}, {"mark", 0}};
    // "badge" is blue because @3x is tried in all folders before @2x is tried in any. "mark" finds
    // nothing because the file lies in "art" and the name does not say so.
    for (const auto& c : cases) {
        Ref<UXImage> image = UXImage::imageNamed(c.name);
        if (!c.colour) {
            EXPECT_FALSE(image) << c.name;
            continue;
        }
        ASSERT_TRUE(image) << c.name;
        // The narrowing casts keep the low byte of each shift: 0x00FF00 becomes 0, 255, 0.
        const GFPixel want{uint8_t(c.colour >> 16), uint8_t(c.colour >> 8), uint8_t(c.colour), 255};
        EXPECT_TRUE(gfPixelNear(*image->gfImage(), 5, 5, want)) << c.name;
    }
}

TEST_F(UXImageTest, MaskedAndStretchedImagesDrawUpright) {
    // Top half opaque red, bottom half clear.
    Ref<GFImage> half = GFImage::makeByDrawing({4, 4}, 1, false, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(1, 0, 0));
        c.fillRect({{0, 0}, {4, 2}});
    });
    Ref<UXImage> image = UXImage::imageWithGFImage(half);
    Ref<UXImage> mask = image->imageMaskWithColor(UXColor::blueColor().get());
    // The mask takes its shape from the opacity: the opaque top turns blue and the clear bottom
    // stays clear.
    EXPECT_TRUE(gfPixelNear(*mask->gfImage(), 1, 0, {0, 0, 255, 255}));
    EXPECT_TRUE(gfPixelNear(*mask->gfImage(), 1, 3, {0, 0, 0, 0}));

    UXGraphicsBeginImageContextWithOptions({8, 8}, false, 1);
    // With caps of 1 the middle 2 points of the 4-point image stretch to 6, while the edges keep
    // their size. Red in the top row and clear in the bottom one show that nothing was flipped.
    image->resizableImageWithCapInsets_resizingMode({1, 1, 1, 1}, UXImageResizingMode::Stretch)->drawInRect({{0, 0}, {8, 8}});
    Ref<UXImage> drawn = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    EXPECT_TRUE(gfPixelNear(*drawn->gfImage(), 4, 0, {255, 0, 0, 255}));  // the top cap stays at the top
    EXPECT_TRUE(gfPixelNear(*drawn->gfImage(), 4, 7, {0, 0, 0, 0}));
    EXPECT_EQ(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate)->renderingMode(),
              UXImageRenderingMode::AlwaysTemplate);
}

TEST_F(UXImageTest, EndingAnImageContextTakingItsImageLeavesTheOuterOneCurrent) {
    UXGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
    // Kept to compare by identity once the inner context has ended.
    GFContext* outer = UXGraphicsGetCurrentContext();
    outer->setFillColorRGBA(1, 0, 0, 1);
    outer->fillRect({{0, 0}, {4, 4}});
    UXGraphicsBeginImageContextWithOptions({3, 2}, false, 2);
    UXGraphicsGetCurrentContext()->setFillColorRGBA(0, 0, 1, 1);
    UXGraphicsGetCurrentContext()->fillRect({{0, 0}, {1, 2}});
    Ref<UXImage> inner = UXGraphicsEndImageContextTakingImage();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->scale(), 2);
    // 3 by 2 points at scale 2 make 6 by 4 pixels. The fill is 1 point wide and covers pixel
    // columns 0 and 1, so column 1 is blue and column 4 clear.
    ASSERT_EQ(inner->gfImage()->width(), 6u);
    ASSERT_EQ(inner->gfImage()->height(), 4u);
    EXPECT_TRUE(gfPixelNear(*inner->gfImage(), 1, 3, {0, 0, 255, 255}));
    EXPECT_TRUE(gfPixelNear(*inner->gfImage(), 4, 0, {0, 0, 0, 0}));
    EXPECT_EQ(UXGraphicsGetCurrentContext(), outer);
    Ref<UXImage> whole = UXGraphicsEndImageContextTakingImage();
    ASSERT_TRUE(whole);
    EXPECT_TRUE(gfPixelNear(*whole->gfImage(), 3, 3, {255, 0, 0, 255}));
    EXPECT_FALSE(UXGraphicsGetCurrentContext());
}
