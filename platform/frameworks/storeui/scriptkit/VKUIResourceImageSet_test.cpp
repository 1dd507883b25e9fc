// The kit's images drawn from the app's bundle, as template images when asked.
#include "platform/frameworks/storeui/scriptkit/VKUIResourceImageSet.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXGraphics.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// Writes a real image into a bundle directory on disk, registers names against that bundle and
// checks what each one resolves to.
TEST(VKUIResourceImageSet, KitNamesResolveToTheAppsImages) {
    OBTemporaryDeviceRoot root;
    const std::string bundlePath = root.path() + "/Folians.app";
    std::filesystem::create_directories(bundlePath);
    // Drawn 4 by 4 at scale 1, so the width of 4 checked below shows that the image came from this
    // file.
    UXGraphicsBeginImageContextWithOptions({4, 4}, true, 1);
    Ref<UXImage> drawn = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    OBData png = UXImagePNGRepresentation(drawn.get());
    ASSERT_GT(png.length(), 0u);
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the bundle is opened.
    std::ofstream(bundlePath + "/RelatedProxyGraphicBook.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(bundlePath);
    ASSERT_TRUE(bundle);

    // Registrations last for the process: each run of this test takes kit names no earlier run registered.
    static int runs = 0;
    const std::string suffix = "-" + std::to_string(++runs);
    const std::string books = "placeholderBooks" + suffix, apps = "placeholderApps" + suffix, bad = "bad" + suffix;
    EXPECT_FALSE(VKUIResourceImageNamed(books)) << "nothing registered yet";
    // Three cases in one call: a name whose image exists, one whose image the bundle lacks, and
    // one mapped to a number. The number is dropped at registration; the missing image fails only
    // at lookup.
    VKUIResourceImageSetRegisterWithBundleAlwaysTemplate(
        {{books, OBValue("RelatedProxyGraphicBook")}, {apps, OBValue("Missing")}, {bad, OBValue(int64_t(3))}}, bundle.get(), true);
    Ref<UXImage> image = VKUIResourceImageNamed(books);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(image->size().width, 4);
    EXPECT_FALSE(VKUIResourceImageNamed(apps)) << "the bundle has no such image";
    EXPECT_FALSE(VKUIResourceImageNamed(bad));
    // Registering the name again without the template flag replaces its entry, so the same image
    // comes back in Automatic mode.
    VKUIResourceImageSetRegisterWithBundleAlwaysTemplate({{books, OBValue("RelatedProxyGraphicBook")}}, bundle.get(), false);
    EXPECT_EQ(VKUIResourceImageNamed(books)->renderingMode(), UXImageRenderingMode::Automatic);
}
