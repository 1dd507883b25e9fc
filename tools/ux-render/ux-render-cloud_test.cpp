/*
 * Runs the tool on fixture trees and checks both the picture's width and the class names in the
 * described view tree.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

namespace {
class UXRenderCloud : public UXRenderToolTest {
protected:
    UXRenderCloud() : UXRenderToolTest("ux-render-cloud-") {}
};
}  // namespace

TEST_F(UXRenderCloud, DrawsTheWelcomePageAndBadgedButtons) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    struct Case {
        const char* tree;
        const char* device;
        size_t width;
        const char* shown;
    };
    // The run is at scale 1, so the expected pixel width is the device's width in points: 375 for
    // the phone, 768 for the tablet.
    for (const Case& c : {Case{"cloud-welcome.json", "phone", 375, "UXActivityIndicatorView"},
                          Case{"cloud-welcome.json", "tablet", 768, "UXTextView"},
                          Case{"badged-buttons.json", "phone", 375, "FLBadgedButton"}}) {
        // Each case writes the same out.png, so a failed run must stop the test here; otherwise
        // the picture of the case before could be measured instead.
        ASSERT_EQ(run(std::string("--scale 1 --describe --device ") + c.device + " " + at("out.png") + " " + fixtures + c.tree), 0)
            << read("stderr");
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
        ASSERT_TRUE(image) << c.tree;
        EXPECT_EQ(image->width(), c.width) << c.tree;
        EXPECT_NE(read("stdout").find(c.shown), std::string::npos) << c.tree << " " << c.device;
    }
}
