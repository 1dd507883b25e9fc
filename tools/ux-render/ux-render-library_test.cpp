#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class UXRenderLibrary : public UXRenderToolTest {
protected:
    UXRenderLibrary() : UXRenderToolTest("ux-render-library-") {}
};
}  // namespace

TEST_F(UXRenderLibrary, ShowsTheScreenWithTheGridAndTheListOnPhoneAndTablet) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    struct Case {
        const char* tree;
        const char* device;
        size_t width;
        const char* kind;
    };
    for (const Case& c : {Case{"library-grid.json", "phone", 375, "FLBookshelfCell"},
                          Case{"library-grid.json", "tablet", 768, "FLBookshelfCell"},
                          Case{"library-list.json", "phone", 375, "FLLibraryTableViewCell"},
                          Case{"library-list.json", "tablet", 768, "FLLibraryTableViewCell"}}) {
        ASSERT_EQ(run(std::string("--scale 1 --describe --device ") + c.device + " " + at("out.png") + " " + fixtures + c.tree), 0)
            << read("stderr");
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
        ASSERT_TRUE(image) << c.tree;
        EXPECT_EQ(image->width(), c.width) << c.tree;
        const std::string tree = read("stdout");
        EXPECT_NE(tree.find("VXPassthroughView"), std::string::npos) << "the screen (its night layer) is on screen";
        EXPECT_NE(tree.find(c.kind), std::string::npos) << c.tree << " " << c.device;
    }
    for (const auto& entry : fs::directory_iterator(tmp()))
        EXPECT_EQ(entry.path().filename().string().rfind("ux-render-shelf-", 0), std::string::npos) << entry.path();

    std::ofstream(at("bad.json")) << R"({"library": [{"title": "X"}], "viewType": "shelf"})";
    EXPECT_EQ(run(at("bad.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("unknown viewType"), std::string::npos);
}
