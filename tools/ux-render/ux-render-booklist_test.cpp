/*
 * Renders the list and cover fixtures through the tool and checks their widths, the cover's
 * colour, that no temporary library stays behind, and the failure for a missing cover.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class UXRenderBookList : public UXRenderToolTest {
protected:
    UXRenderBookList() : UXRenderToolTest("ux-render-booklist-") {}
};
}  // namespace

TEST_F(UXRenderBookList, ShowsTheRealListInBothSizesAndTheCoverView) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    struct Case {
        const char* tree;
        const char* device;
        size_t width;
    };
    // Each case writes over the same out.png. The cover case must stay last, because the colour
    // check after the loop reads the picture it leaves.
    for (const Case& c : {Case{"booklist-sashes.json", "phone", 375}, Case{"booklist-sashes.json", "tablet", 768},
                          Case{"booklist-editing.json", "phone", 375}, Case{"booklist-share.json", "phone", 375},
                          Case{"bookcover-progress.json", "phone", 375}}) {
        ASSERT_EQ(run(std::string("--scale 1 --device ") + c.device + " " + at("out.png") + " " + fixtures + c.tree), 0) << read("stderr");
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
        ASSERT_TRUE(image) << c.tree;
        EXPECT_EQ(image->width(), c.width) << c.tree;
    }
    // The cover fills the width of the phone: the fixture's teal cover stands in the middle.
    const GFPixel middle = GFImage::makeWithContentsOfFile(at("out.png"))->pixelAt(187, 300);
    EXPECT_GT(int(middle.green), int(middle.red) + 40);
    // The bookshelf builder names its library folder with this prefix. A search with rfind from
    // position 0 matches only at the start of a name, so npos means the entry is not such a
    // folder.
    for (const auto& entry : fs::directory_iterator(tmp()))
        EXPECT_EQ(entry.path().filename().string().rfind("ux-render-shelf-", 0), std::string::npos) << entry.path();

    // The tree is valid but its picture does not exist, so the run must end with status 1 and name
    // the reason.
    std::ofstream(at("nocover.json")) << R"({"bookcover": {"cover": "missing.png"}})";
    EXPECT_EQ(run(at("nocover.png") + " " + at("nocover.json")), 1);
    EXPECT_NE(read("stderr").find("cannot read the cover"), std::string::npos);
}
