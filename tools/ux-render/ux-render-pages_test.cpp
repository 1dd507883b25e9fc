// The reader shell's page turning in trees: a spread stopped mid-curl and a page scroller on its second page,
// each as its kept picture, with the parts where the turn puts them.

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const std::string kPagesFixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";

struct Rendered {
    Ref<GFImage> image, kept;
};

// The fixture rendered on the phone at scale 1, beside its kept picture.
Rendered renderPages(const std::string& name) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("ux-render-pages-" + std::to_string(getpid()) + "-" + name + ".png");
    const std::string command =
        "timeout 60 " + std::string(UX_RENDER_TOOL) + " --device phone --scale 1 " + out.string() + " " + kPagesFixtures + name + ".json";
    const int status = std::system(command.c_str());
    Rendered r;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r.image = GFImage::makeWithContentsOfFile(out);
    std::filesystem::remove(out);
    r.kept = GFImage::makeWithContentsOfFile(kPagesFixtures + name + ".png");
    return r;
}

double shareDiffering(const GFImage& a, const GFImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 1;
    size_t differing = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x) differing += !a.pixelAt(x, y).isNear(b.pixelAt(x, y), 24);
    return double(differing) / double(a.width() * a.height());
}
}  // namespace

TEST(UXRenderPages, ASpreadMidCurlShowsTheLeftPageAndTheTurningPagesBackAtTheSpine) {
    Rendered r = renderPages("shell-curl");
    ASSERT_TRUE(r.image && r.kept);
    EXPECT_LT(shareDiffering(*r.image, *r.kept), 0.002);
    const GFPixel blue{60, 123, 232, 255}, red{232, 69, 60, 255}, back{242, 230, 200, 255}, ground{48, 48, 48, 255};
    EXPECT_TRUE(r.image->pixelAt(60, 155).isNear(blue, 20));     // the left page lies flat
    EXPECT_TRUE(r.image->pixelAt(180, 240).isNear(back, 20));    // the right page stands at the spine, its back to the eye
    EXPECT_TRUE(r.image->pixelAt(260, 240).isNear(ground, 20));  // and no longer covers its place
    for (size_t x = 187; x < 347; ++x) EXPECT_FALSE(r.image->pixelAt(x, 155).isNear(red, 20)) << x;
}

TEST(UXRenderPages, AScrollerOnItsSecondPageShowsThatPageFitted) {
    Rendered r = renderPages("shell-pages");
    ASSERT_TRUE(r.image && r.kept);
    EXPECT_LT(shareDiffering(*r.image, *r.kept), 0.002);
    const GFPixel blue{60, 123, 232, 255}, white{255, 255, 255, 255};
    // 300 × 400 fitted to the 375-point width: 500 high, centred in 812.
    EXPECT_TRUE(r.image->pixelAt(187, 406).isNear(blue, 20));
    EXPECT_TRUE(r.image->pixelAt(187, 160).isNear(blue, 20));
    EXPECT_TRUE(r.image->pixelAt(187, 150).isNear(white, 20));
    EXPECT_TRUE(r.image->pixelAt(5, 650).isNear(blue, 20));
}
