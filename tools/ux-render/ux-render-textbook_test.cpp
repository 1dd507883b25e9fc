// A textbook page drawn by the textbook's page and body reps: its text inside the body box on the page's
// white background, and the bookmark ribbon 48 in from the page's right edge only when the page is bookmarked.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

class UXRenderTextbookPage : public UXRenderToolTest {
protected:
    UXRenderTextbookPage() : UXRenderToolTest("ux-render-textbook-") {}

    // The page is 320 by 480 at the window's origin; its body box is [40, 60, 240, 380].
    Ref<GFImage> render(bool bookmarked) {
        std::ofstream(at("page.json")) << R"({"frame": [0, 0, 320, 480], "backgroundColor": "#000000", "textbookPage": {)"
                                       << R"("text": "Paragraph one has words and more words to wrap over lines.\nParagraph two.", )"
                                       << R"("body": [40, 60, 240, 380], "fontSize": 16, "bookmarked": )"
                                       << (bookmarked ? "true" : "false") << "}}";
        if (run("--device phone --scale 1 " + at("page.png") + " " + at("page.json")) != 0) return nullptr;
        return GFImage::makeWithContentsOfFile(at("page.png"));
    }
    static int brightness(const GFImage& image, size_t x, size_t y) {
        const auto p = image.pixelAt(x, y);
        return (int(p.red) + int(p.green) + int(p.blue)) / 3;
    }
    static bool isRibbon(const GFImage& image, size_t x, size_t y) {
        const auto p = image.pixelAt(x, y);
        return int(p.red) > int(p.green) + 60;
    }
    // Dark pixels within the rect.
    static int darkPixels(const GFImage& image, size_t x0, size_t y0, size_t x1, size_t y1) {
        int dark = 0;
        for (size_t y = y0; y < y1; ++y)
            for (size_t x = x0; x < x1; ++x) dark += brightness(image, x, y) < 100;
        return dark;
    }
};

}  // namespace

TEST_F(UXRenderTextbookPage, TextInsideTheBodyOnAWhitePageAndTheRibbonOnlyWhenBookmarked) {
    for (bool bookmarked : {true, false}) {
        SCOPED_TRACE(bookmarked ? "bookmarked" : "not bookmarked");
        Ref<GFImage> image = render(bookmarked);
        ASSERT_TRUE(image) << read("stderr");
        EXPECT_GT(darkPixels(*image, 40, 60, 280, 120), 200) << "the text's first lines inside the box";
        EXPECT_EQ(darkPixels(*image, 0, 200, 320, 480), 0) << "white page below the text, never the black view under it";
        EXPECT_EQ(darkPixels(*image, 0, 60, 40, 480), 0) << "nothing left of the box";
        // The ribbon: x from 320 - 48 to 320 - 14, y 0 to 44.
        EXPECT_EQ(isRibbon(*image, 289, 20), bookmarked);
        EXPECT_EQ(isRibbon(*image, 289, 50), false) << "below the ribbon";
        EXPECT_EQ(isRibbon(*image, 268, 20), false) << "left of the ribbon";
        EXPECT_EQ(isRibbon(*image, 310, 20), false) << "right of the ribbon";
    }
}

TEST_F(UXRenderTextbookPage, APageItCannotReadIsRefused) {
    const struct {
        const char* page;
        const char* message;
    } cases[] = {{R"({"text": 3})", "needs a \"text\""},
                 {R"({"text": "a", "body": [300, 0, 100, 100]})", "inside the page"},
                 {R"({"text": "a", "fontSize": 0})", "\"fontSize\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::ofstream(at("bad.json")) << R"({"frame": [0, 0, 320, 480], "textbookPage": )" << c.page << "}";
        EXPECT_NE(run(at("bad.png") + " " + at("bad.json")), 0);
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}
