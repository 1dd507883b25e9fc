// The reader on a book: its page and chrome with the controls shown, and a footnote popover over them,
// each as its kept picture.

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kReaderFixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";

// The share of pixels further apart than a small tolerance; 1 for pictures of different sizes.
double readerShareDiffering(const GFImage& a, const GFImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 1;
    size_t differing = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x) differing += !a.pixelAt(x, y).isNear(b.pixelAt(x, y), 24);
    return double(differing) / double(a.width() * a.height());
}

// Renders the fixture on the phone at scale 1; none when the tool fails.
Ref<GFImage> renderReader(const std::string& name) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("ux-render-reader-" + std::to_string(getpid()) + "-" + name + ".png");
    const std::string command = "timeout 60 " + std::string(UX_RENDER_TOOL) + " --device phone --scale 1 " + out.string() +
                                " " + kReaderFixtures + name + ".json";
    const int status = std::system(command.c_str());
    Ref<GFImage> image = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? GFImage::makeWithContentsOfFile(out) : nullptr;
    std::filesystem::remove(out);
    return image;
}

}  // namespace

TEST(UXRenderReader, TheReaderWithItsControlsAndWithAFootnoteOverThem) {
    const GFPixel page{251, 248, 241, 255}, white{255, 255, 255, 255}, bar{242, 239, 232, 255};
    struct Row { std::string name; bool footnote; };
    for (const Row& row : {Row{"shell-reader", false}, Row{"shell-reader-footnote", true}}) {
        Ref<GFImage> image = renderReader(row.name);
        Ref<GFImage> kept = GFImage::makeWithContentsOfFile(kReaderFixtures + row.name + ".png");
        ASSERT_TRUE(image && kept) << row.name;
        EXPECT_LT(readerShareDiffering(*image, *kept), 0.002) << row.name;
        EXPECT_TRUE(image->pixelAt(187, 20).isNear(bar, 20)) << row.name;   // the controls are shown
        EXPECT_TRUE(image->pixelAt(187, 250).isNear(page, 20)) << row.name;
        EXPECT_EQ(image->pixelAt(187, 600).isNear(white, 10), row.footnote) << row.name;
    }
}
