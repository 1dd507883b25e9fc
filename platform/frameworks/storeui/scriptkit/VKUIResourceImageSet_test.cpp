// The kit's images drawn from the app's bundle, as template images when asked.
#include "platform/frameworks/storeui/scriptkit/VKUIResourceImageSet.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXGraphics.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(VKUIResourceImageSet, KitNamesResolveToTheAppsImages) {
    OBTemporaryDeviceRoot root;
    const std::string bundlePath = root.path() + "/Folians.app";
    std::filesystem::create_directories(bundlePath);
    UXGraphicsBeginImageContextWithOptions({4, 4}, true, 1);
    Ref<UXImage> drawn = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    OBData png = UXImagePNGRepresentation(drawn.get());
    ASSERT_GT(png.length(), 0u);
    std::ofstream(bundlePath + "/RelatedProxyGraphicBook.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(bundlePath);
    ASSERT_TRUE(bundle);

    EXPECT_FALSE(VKUIResourceImageNamed("placeholderBooks")) << "nothing registered yet";
    VKUIResourceImageSetRegisterWithBundleAlwaysTemplate(
        {{"placeholderBooks", OBValue("RelatedProxyGraphicBook")}, {"placeholderApps", OBValue("Missing")}, {"bad", OBValue(int64_t(3))}},
        bundle.get(), true);
    Ref<UXImage> image = VKUIResourceImageNamed("placeholderBooks");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(image->size().width, 4);
    EXPECT_FALSE(VKUIResourceImageNamed("placeholderApps")) << "the bundle has no such image";
    EXPECT_FALSE(VKUIResourceImageNamed("bad"));
    VKUIResourceImageSetRegisterWithBundleAlwaysTemplate({{"placeholderBooks", OBValue("RelatedProxyGraphicBook")}}, bundle.get(), false);
    EXPECT_EQ(VKUIResourceImageNamed("placeholderBooks")->renderingMode(), UXImageRenderingMode::Automatic);
}
