#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
class UXRenderShare : public UXRenderToolTest {
protected:
    UXRenderShare() : UXRenderToolTest("ux-render-share-") {}
};
}  // namespace

TEST_F(UXRenderShare, ShowsTheSheetOfABookAndOfAHighlightOverTheLibraryList) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    ASSERT_EQ(run("--scale 1 --describe " + at("book.png") + " " + fixtures + "share-sheet-book.json"), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("book.png"));
    ASSERT_TRUE(image);
    // The list lies dimmed above the sheet's light panel and its white cancel row.
    const GFPixel dimmed = image->pixelAt(300, 450), panel = image->pixelAt(340, 700), cancel = image->pixelAt(40, 790);
    EXPECT_LT(dimmed.red, 200);
    EXPECT_GT(panel.red, 240);
    EXPECT_EQ(cancel.red, 255);
    const std::string tree = read("stdout");
    for (const char* title : {"Facebook", "Twitter", "Weibo", "Message", "Mail", "Copy"}) EXPECT_NE(tree.find(title), std::string::npos) << title;
    EXPECT_EQ(tree.find("Nearshare"), std::string::npos);

    // A highlight that may be quoted goes to Nearshare too; its scratch annotation store is gone after.
    ASSERT_EQ(run("--scale 1 --describe " + at("highlight.png") + " " + fixtures + "share-sheet-highlight.json"), 0) << read("stderr");
    EXPECT_NE(read("stdout").find("Nearshare"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(tmp()))
        EXPECT_EQ(entry.path().filename().string().rfind("ux-render-share-", 0) == 0 && entry.path().extension() == ".sqlite", false)
            << entry.path();
}
