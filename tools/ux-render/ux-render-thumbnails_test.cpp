// The fixed-layout reader over a PDF of twelve coloured pages (page 1 black, page 12 light green): the strip
// of page thumbnails in order and mirrored right to left, and the page and bookmark grids.

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kThumbnailPDF = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/thumbnail-book.pdf";

struct Rendered {
    Ref<GFImage> image;
    std::string description;
};

// Renders the tree on the phone at scale 1 with the window's description; no image when the tool fails.
Rendered renderThumbnailBook(const std::string& name, const std::string& book) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("ux-render-thumbs-" + std::to_string(getpid()) + "-" + name);
    const std::string tree = base.string() + ".json", out = base.string() + ".png", text = base.string() + ".txt";
    std::ofstream(tree) << "{\"thumbnailBook\": {\"pdf\": \"" << kThumbnailPDF << "\", " << book << "}}";
    const std::string command = "timeout 60 " + std::string(UX_RENDER_TOOL) + " --device phone --scale 1 --describe " + out + " " + tree +
                                " > " + text;
    const int status = std::system(command.c_str());
    Rendered r;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r.image = GFImage::makeWithContentsOfFile(out);
    std::stringstream all;
    all << std::ifstream(text).rdbuf();
    r.description = all.str();
    for (const std::string& f : {tree, out, text}) std::filesystem::remove(f);
    return r;
}

// The frames' origins of the described views of a class, in the description's order.
std::vector<std::pair<double, double>> origins(const std::string& description, const std::string& cls) {
    std::vector<std::pair<double, double>> out;
    const std::regex frame("<" + cls + ": 0x[0-9a-f]+; frame = \\(([-0-9.]+) ([-0-9.]+);");
    for (std::sregex_iterator it(description.begin(), description.end(), frame), end; it != end; ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return out;
}

// How bright the pixel is, 0 to 255.
int brightness(const GFImage& image, size_t x, size_t y) {
    const auto p = image.pixelAt(x, y);
    return (int(p.red) + int(p.green) + int(p.blue)) / 3;
}

}  // namespace

TEST(UXRenderThumbnailBook, TheStripShowsThePagesInOrderAndMirrorsThemRightToLeft) {
    for (bool rightToLeft : {false, true}) {
        const Rendered r = renderThumbnailBook(rightToLeft ? "rtl" : "ltr", std::string("\"page\": 6, \"controlsVisible\": true, \"rightToLeft\": ") +
                                                                               (rightToLeft ? "true" : "false"));
        ASSERT_TRUE(r.image) << r.description.substr(0, 400);
        const auto track = origins(r.description, "FLThumbnailScrubberTrack");
        const auto strip = origins(r.description, "FLThumbnailScrubber");
        const auto cells = origins(r.description, "FLThumbnailScrubberCell");
        ASSERT_EQ(track.size(), 1u);
        ASSERT_EQ(cells.size(), 13u) << "twelve pages and the thumb";
        // The strip's first and last cells, in the window: the bottom toolbar is the screen's last 44 points.
        const double x0 = strip[0].first + track[0].first, y = double(r.image->height()) - 44 + track[0].second + 11;
        const int first = brightness(*r.image, size_t(x0 + cells[0].first + 9), size_t(y));
        const int last = brightness(*r.image, size_t(x0 + cells[11].first + 9), size_t(y));
        if (!rightToLeft) {
            EXPECT_LT(first, 40) << "page 1 (black) at the left";
            EXPECT_GT(last, 90) << "page 12 (light green) at the right";
        } else {
            EXPECT_GT(first, 90) << "page 12 at the left";
            EXPECT_LT(last, 40) << "page 1 at the right";
        }
    }
}

TEST(UXRenderThumbnailBook, ThePageGridHasThreeColumnsOnAPhoneAndTheBookmarkGridOnlyTheBookmarkedPages) {
    const Rendered pages = renderThumbnailBook("pages", "\"page\": 3, \"directory\": \"pages\", \"bookmarks\": [2, 5]");
    ASSERT_TRUE(pages.image) << pages.description.substr(0, 400);
    const auto cells = origins(pages.description, "FLThumbnailDirectoryCell");
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ(cells[0].second, cells[2].second) << "three to a row";
    EXPECT_LT(cells[2].second, cells[3].second);
    const Rendered marks = renderThumbnailBook("bookmarks", "\"directory\": \"bookmarks\", \"bookmarks\": [2, 5]");
    ASSERT_TRUE(marks.image);
    EXPECT_EQ(origins(marks.description, "FLThumbnailDirectoryCell").size(), 2u);
}
