/*
 * Takes one small red square through each way of making an image, then checks the device questions
 * and the font wrapper. Pixels are compared exactly, which works because the square is one flat
 * colour and PNG is lossless. The device tests change the shared current device as they go.
 */
#include "platform/frameworks/rvutility/RVUImage.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {
Ref<RVUImage> redSquare(double side) {
    return RVUImage::imageWithSize_drawnUsingBlock({side, side}, [&](GFContext& c) {
        c.setFillColor(GFColor::makeWithHexValue(0xff0000));
        c.fillRect({{0, 0}, {side, side}});
    });
}
}  // namespace

TEST(RVUImage, DrawnByABlockDecodedFromDataAndFoundInABundle) {
    OBTemporaryDeviceRoot root;
    Ref<RVUImage> drawn = redSquare(4);
    ASSERT_TRUE(drawn);
    EXPECT_DOUBLE_EQ(drawn->size().width, 4);
    const Ref<GFImage>& pixels = drawn->GFImageForNaturalSize();
    // The size is in points and the bitmap in pixels: 4 points at scale 2 make 8 pixels.
    EXPECT_EQ(pixels->width(), size_t(4 * RVUScreenScale()));
    // Alpha is the top byte. The fill colour was given as 0xff0000 without alpha, so this also
    // checks that it came out opaque.
    EXPECT_EQ(pixels->argbAt(0, 0), 0xffff0000u);

    Ref<RVUImage> decoded = RVUImage::makeWithImageData(pixels->pngData());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GFImageForNaturalSize()->argbAt(1, 1), 0xffff0000u);
    EXPECT_EQ(RVUImage::makeWithImageData(OBData::fromString("not an image")), nullptr);

    const std::string folder = root.path() + "/Art.bundle";
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    ASSERT_TRUE(pixels->writeToFile(folder + "/square.png", GFImageFileType::PNG));
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder);
    // Looked up without the extension, though the file is square.png.
    ASSERT_TRUE(RVUImage::imageNamed_inBundle("square", bundle.get()));
    EXPECT_EQ(RVUImage::imageNamed_inBundle("missing", bundle.get()), nullptr);
}

TEST(RVUImage, ScreenIdiomAndBitmapContextFollowTheDeviceModel) {
    struct Case { PSDeviceModel model; bool pad; };
    const Case cases[] = {{PSDeviceModel::phone(), false}, {PSDeviceModel::tablet(), true}};
    for (const auto& c : cases) {
        PSDevice::currentDevice()->setModel(c.model);
        EXPECT_EQ(RVUPadUI(), c.pad);
        EXPECT_EQ(RVUPhoneUI(), !c.pad);
        EXPECT_DOUBLE_EQ(RVUScreenScale(), c.model.scale);
        // Compares the product because the screen's sides follow the interface orientation and may
        // be swapped against the model's; the area is the same either way.
        EXPECT_DOUBLE_EQ(RVUScreenWidth() * RVUScreenHeight(), c.model.screenWidth * c.model.screenHeight);
        EXPECT_FALSE(RVUIsFirstGenerationPad());
    }
    PSDeviceModel first = PSDeviceModel::tablet();
    // Only the product type changes, so the answer below turns on the name prefix while the model
    // remains a tablet.
    first.productType = "VynTablet1,1";
    PSDevice::currentDevice()->setModel(first);
    EXPECT_TRUE(RVUIsFirstGenerationPad());
    // The current device is shared by the process, so without this the first-generation model
    // would carry over into later tests.
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());

    Ref<GFContext> bitmap = RVUCreateRGBABitmapContext({10, 5}, 2);
    ASSERT_TRUE(bitmap);
    // 10 by 5 points at scale 2 give 20 by 10 pixels.
    EXPECT_EQ(bitmap->width(), 20u);
    EXPECT_EQ(bitmap->height(), 10u);
}

TEST(RVUImage, FontsAreTheToolkitsUnderTheEnginesName) {
    Ref<RVUFont> font = RVUFont::systemFontOfSize(21);
    ASSERT_TRUE(font);
    EXPECT_DOUBLE_EQ(font->pointSize(), 21);
    EXPECT_FALSE(font->fontName().empty());
    EXPECT_EQ(font->fontName(), font->uxFont()->fontName());
    // The toolkit's null for an unknown face has to pass through the wrapper as null, not as a
    // substitute font.
    EXPECT_EQ(RVUFont::fontWithName_size("No Such Face Anywhere", 12), nullptr);
}
