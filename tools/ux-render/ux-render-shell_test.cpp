// The reader shell's trees: each renders as its kept picture, and its parts stand where they belong.

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const std::string kFixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";

// The tree rendered by the tool on the phone at scale 1; null when the tool failed.
Ref<GFImage> render(const std::string& name) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("ux-render-shell-" + std::to_string(getpid()) + "-" + name + ".png");
    const std::string command = "timeout 60 " + std::string(UX_RENDER_TOOL) + " --device phone --scale 1 " + out.string() +
                                " " + kFixtures + name + ".json > /dev/null";
    const int status = std::system(command.c_str());
    Ref<GFImage> image = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? GFImage::makeWithContentsOfFile(out) : nullptr;
    std::filesystem::remove(out);
    return image;
}

// The leftmost column, within the band of rows, holding a pixel near the colour; -1 when none.
int firstColumnWith(const GFImage& image, size_t top, size_t bottom, GFPixel colour) {
    for (size_t x = 0; x < image.width(); ++x)
        for (size_t y = top; y < bottom; ++y)
            if (image.pixelAt(x, y).isNear(colour, 30)) return int(x);
    return -1;
}
}  // namespace

TEST(UXRenderShell, ScrubberCalloutSearchResultsHairlineAndToolbarButtonMatchTheirPictures) {
    for (const char* name : {"shell-scrubber", "shell-scrubber-rtl", "shell-search"}) {
        Ref<GFImage> image = render(name);
        Ref<GFImage> kept = GFImage::makeWithContentsOfFile(kFixtures + name + ".png");
        ASSERT_TRUE(image && kept) << name;
        ASSERT_EQ(image->width(), kept->width()) << name;
        ASSERT_EQ(image->height(), kept->height()) << name;
        size_t differing = 0;
        for (size_t y = 0; y < image->height(); ++y)
            for (size_t x = 0; x < image->width(); ++x) differing += !image->pixelAt(x, y).isNear(kept->pixelAt(x, y), 24);
        EXPECT_LT(double(differing) / double(image->width() * image->height()), 0.002) << name;
    }
}

TEST(UXRenderShell, PageTwelveOfFortyStandsAtItsShareFromTheLeadingEdge) {
    // The track runs 335 − 24 points from x 32; page 12 of 40 is 11/39 of the way, the filled part in the tint.
    const GFPixel white{255, 255, 255, 255}, tint{0, 122, 255, 255};
    const double along = 11.0 / 39 * (335 - 24);
    Ref<GFImage> ltr = render("shell-scrubber"), rtl = render("shell-scrubber-rtl");
    ASSERT_TRUE(ltr && rtl);
    EXPECT_NEAR(firstColumnWith(*ltr, 133, 157, white), 32 + along - 12, 2);
    EXPECT_NEAR(firstColumnWith(*rtl, 133, 157, white), 32 + (335 - 24) - along - 12, 2);
    EXPECT_NEAR(firstColumnWith(*ltr, 144, 146, tint), 32, 2);
    EXPECT_GT(firstColumnWith(*rtl, 144, 146, tint), 200);  // filled from the right
}
