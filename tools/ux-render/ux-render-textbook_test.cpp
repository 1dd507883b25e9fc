// A textbook page drawn by the textbook's page and body reps: its text inside the body box on the page's
// white background, and the bookmark ribbon 48 in from the page's right edge only when the page is bookmarked.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

class UXRenderTextbookPage : public UXRenderToolTest {
protected:
    UXRenderTextbookPage() : UXRenderToolTest("ux-render-textbook-") {}

    // The page is 320 by 480 at the window's origin on a view of the colour; its body box is [40, 60, 240, 380].
    Ref<GFImage> renderPage(const std::string& viewColor, const std::string& text, const std::string& keys) {
        std::ofstream(at("page.json")) << R"({"frame": [0, 0, 320, 480], "backgroundColor": ")" << viewColor
                                       << R"(", "textbookPage": {"text": ")" << text
                                       << R"(", "body": [40, 60, 240, 380], "fontSize": 16, )" << keys << "}}";
        if (run("--device phone --scale 1 " + at("page.png") + " " + at("page.json")) != 0) return nullptr;
        return GFImage::makeWithContentsOfFile(at("page.png"));
    }
    Ref<GFImage> render(bool bookmarked) {
        return renderPage("#000000", "Paragraph one has words and more words to wrap over lines.\\nParagraph two.",
                          std::string(R"("bookmarked": )") + (bookmarked ? "true" : "false"));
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

// In flow on a grey view (the flow page draws no background): the body text at the top of its box, and below
// it a picture 200 by 100 drawn from a 40 by 20 file that is clear but for a red square in its middle.
TEST_F(UXRenderTextbookPage, InFlowThePictureAndTheTextStandWhereTheyArePlaced) {
    {
        Ref<GFImage> file = GFImage::makeByDrawing({40, 20}, 1, false, [](GFContext& c) {
            c.setFillColorRGBA(1, 0, 0, 1);
            c.fillRect({{10, 5}, {20, 10}});
        });
        std::ofstream(at("picture.png"), std::ios::binary) << file->pngData().toString();
    }
    const auto renderFlow = [&](bool inverting) {
        return renderPage("#808080", "Paragraph one has words and more words to wrap.\\nTwo.",
                          R"("flow": true, "picture": {"file": ")" + at("picture.png") + R"(", "frame": [60, 300, 200, 100]})" +
                              (inverting ? R"(, "theme": "inverting")" : ""));
    };
    const auto isRed = [](const GFImage& image, size_t x, size_t y) {
        const auto p = image.pixelAt(x, y);
        return p.red > 200 && p.green < 60 && p.blue < 60;
    };
    for (bool inverting : {false, true}) {
        SCOPED_TRACE(inverting ? "inverting theme" : "plain theme");
        Ref<GFImage> image = renderFlow(inverting);
        ASSERT_TRUE(image) << read("stderr");
        EXPECT_GT(darkPixels(*image, 40, 60, 280, 120), 100) << "the text's lines at the top of the box";
        EXPECT_EQ(darkPixels(*image, 0, 0, 320, 58), 0) << "nothing above the box";
        EXPECT_EQ(darkPixels(*image, 0, 160, 320, 295), 0) << "nothing between the text and the picture";
        EXPECT_EQ(darkPixels(*image, 0, 405, 320, 480), 0) << "nothing below the picture";
        // The red square is scaled five times into the frame: x 110 to 210, y 325 to 375.
        EXPECT_TRUE(isRed(*image, 160, 350));
        EXPECT_TRUE(isRed(*image, 112, 327));
        EXPECT_FALSE(isRed(*image, 160, 310)) << "the clear part of the picture";
        EXPECT_FALSE(isRed(*image, 160, 420)) << "below the picture";
        // The clear part shows the grey view on a plain theme and white behind the picture on an inverting one.
        for (auto [x, y] : {std::pair<size_t, size_t>{70, 310}, {250, 390}})
            EXPECT_EQ(brightness(*image, x, y) > 240, inverting) << x << ", " << y << ": " << brightness(*image, x, y);
        EXPECT_LT(brightness(*image, 30, 310), 150) << "the grey view beside the picture";
    }
}

TEST_F(UXRenderTextbookPage, APageItCannotReadIsRefused) {
    const struct {
        const char* page;
        const char* message;
    } cases[] = {{R"({"text": 3})", "needs a \"text\""},
                 {R"({"text": "a", "body": [300, 0, 100, 100]})", "inside the page"},
                 {R"({"text": "a", "fontSize": 0})", "\"fontSize\""},
                 {R"({"text": "a", "flow": 1})", "\"flow\""},
                 {R"({"text": "a", "theme": "sepia"})", "\"theme\""},
                 {R"({"text": "a", "picture": {"file": "/nonexistent/p.png", "frame": [0, 0, 10, 10]}})", "cannot be read"},
                 {R"({"text": "a", "picture": {"file": "p.png", "frame": [310, 0, 20, 10]}})", "inside the page"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::ofstream(at("bad.json")) << R"({"frame": [0, 0, 320, 480], "textbookPage": )" << c.page << "}";
        EXPECT_NE(run(at("bad.png") + " " + at("bad.json")), 0);
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}
