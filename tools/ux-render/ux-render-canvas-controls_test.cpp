// The widget canvases' controls on the textbook canvas: a paged canvas a swipe turns, page dots against the
// counter, and sizes that cannot be drawn, which leave the control empty and the run sound.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

// Each draw overwrites tree.json and out.png, so a test can draw several trees in turn. At scale
// 1, with the canvas view filling 768 by 1024 from the origin, a point of the tree is the pixel of
// the same numbers in the picture.
class UXRenderCanvasControls : public UXRenderTextbookCanvasTest {
protected:
    UXRenderCanvasControls() : UXRenderTextbookCanvasTest("ux-render-canvas-controls-") {}
    // Returns the tool's exit status and sets the image only when that is 0; otherwise the
    // caller's image keeps its former value, so the status is checked first. The stream is a
    // temporary that closes at the end of its statement, so the tree is written out before the
    // tool starts.
    int draw(const std::string& infos, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true, "infos": )"
                                       << infos << R"(, "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
    // Pixels of the colour in the rectangle, every step-th point.
    static int count(const GFImage& image, int x0, int y0, int w, int h, int r, int g, int b, int step = 4) {
        int n = 0;
        // With the default step, a 292 by 192 rectangle is sampled at 73 by 48 points. Marks
        // thinner than the step can fall between them, so the counter's text is looked for with a
        // step of 1.
        for (int y = y0; y < y0 + h; y += step)
            for (int x = x0; x < x0 + w; x += step) n += isColour(image, size_t(x), size_t(y), r, g, b);
        return n;
    }
};

const char* kRedThenBlue = R"([{"frame": [100, 200, 300, 200], "pagedCanvas": {"pages": [
    [{"shape": "rect", "frame": [0, 0, 300, 200], "fill": "#ff0000"}],
    [{"shape": "rect", "frame": [0, 0, 300, 200], "fill": "#0000ff"}]]}}])";

}  // namespace

TEST_F(UXRenderCanvasControls, ARedAndABluePageSwipedLeftShowBlue) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kRedThenBlue, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 250, 300, 255, 0, 0)) << "the first page before any swipe";

    // The swipe starts inside the control and moves 200 to the left. The wait gives the page turn
    // time to end, since the count below allows no red at all.
    ASSERT_EQ(draw(kRedThenBlue, R"([{"swipe": [350, 300, -200, 0]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 250, 300, 0, 0, 255)) << "the second page, whole, after the swipe";
    EXPECT_EQ(count(*image, 104, 204, 292, 192, 255, 0, 0), 0) << "no part of the first page is left";
    EXPECT_TRUE(isColour(*image, 50, 300, 255, 255, 255)) << "outside the control, the page";

    std::string second = kRedThenBlue;
    // The text searched for is the end of the literal: the brackets that close the last page and
    // the list, two braces and the outer bracket. The key goes in right after the list, inside the
    // pagedCanvas dictionary. If the literal's ending is respaced, find answers npos and replace
    // throws.
    second.replace(second.find("]]}}]"), 5, "]], \"pageIndex\": 1}}]");
    ASSERT_EQ(draw(second, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 250, 300, 0, 0, 255)) << "pageIndex 1 shows the second page at once";
}

TEST_F(UXRenderCanvasControls, ElevenPagesShowTheCounterAndFewerShowDots) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(R"([{"frame": [100, 200, 300, 40], "pageControl": {"pages": 11, "current": 1}}])", R"([])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_GT(count(*image, 100, 200, 300, 40, 0, 0, 0, 1), 20) << "the black counter";
    EXPECT_EQ(count(*image, 100, 200, 300, 40, 0, 0, 255), 0) << "no dots";

    ASSERT_EQ(draw(R"([{"frame": [100, 200, 300, 40], "pageControl": {"pages": 3, "current": 1}}])", R"([])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(count(*image, 100, 200, 300, 40, 0, 0, 0, 1), 0) << "no counter";
    EXPECT_GT(count(*image, 0, 0, 768, 1024, 0, 0, 255), 0) << "the blue dots";
}

// A zero page width or a canvas size that is not a number draws an empty control, and the run succeeds.
TEST_F(UXRenderCanvasControls, SizesThatCannotBeDrawnDrawAnEmptyControl) {
    // In turn: a frame of zero width, a canvas width that is not a number, and an infinite canvas
    // height. The swipe runs over each, so gestures on an empty control are covered too.
    const char* cases[] = {
        R"([{"frame": [100, 200, 0, 200], "pagedCanvas": {"pages": [[{"shape": "rect", "frame": [0, 0, 300, 200], "fill": "#ff0000"}]]}}])",
        R"([{"frame": [100, 200, 300, 200], "scrollableCanvas": {"size": ["nan", 200],
            "infos": [{"shape": "rect", "frame": [0, 0, 300, 200], "fill": "#ff0000"}]}}])",
        R"([{"frame": [100, 200, 300, 200], "scrollableCanvas": {"size": [300, "inf"],
            "infos": [{"shape": "rect", "frame": [0, 0, 300, 200], "fill": "#ff0000"}]}}])",
    };
    for (const char* infos : cases) {
        Ref<GFImage> image;
        ASSERT_EQ(draw(infos, R"([{"swipe": [350, 300, -200, 0]}])", &image), 0) << infos << read("stderr");
        ASSERT_TRUE(image) << infos;
        EXPECT_EQ(count(*image, 0, 0, 768, 1024, 255, 0, 0), 0) << infos;
        EXPECT_EQ(read("stderr"), "") << infos;
    }
}

TEST_F(UXRenderCanvasControls, AScrollableCanvasShowsItsInfosAndPansVertically) {
    const char* tall = R"([{"frame": [100, 200, 300, 200], "scrollableCanvas": {"size": [300, 600], "infos": [
        {"shape": "rect", "frame": [0, 0, 300, 300], "fill": "#ff0000"},
        {"shape": "rect", "frame": [0, 300, 300, 300], "fill": "#0000ff"}]}}])";
    Ref<GFImage> image;
    ASSERT_EQ(draw(tall, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 250, 380, 255, 0, 0)) << "the top of the canvas";
    // Before the pan, pixel 380 shows the canvas at 380 - 200 = 180. The drag goes 160 up, so a
    // scroll that follows it brings 340 there, past 300 where the blue begins.
    ASSERT_EQ(draw(tall, R"([{"pan": [250, 380, 250, 220]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 250, 380, 0, 0, 255)) << "panned up, the lower half";
}

TEST_F(UXRenderCanvasControls, ControlKeysItCannotReadAreOneLineAndStatusOne) {
    // In turn: no frame and no pages, pages that are not a list, an index past the only page, a
    // size word other than nan and inf, a negative count, and a current page equal to the count,
    // where counting from zero ends at 2.
    const char* cases[] = {
        R"([{"pagedCanvas": {"pages": []}}])",
        R"([{"frame": [0, 0, 10, 10], "pagedCanvas": {"pages": 2}}])",
        R"([{"frame": [0, 0, 10, 10], "pagedCanvas": {"pages": [[]], "pageIndex": 1}}])",
        R"([{"frame": [0, 0, 10, 10], "scrollableCanvas": {"infos": [], "size": ["big", 1]}}])",
        R"([{"frame": [0, 0, 10, 10], "pageControl": {"pages": -1}}])",
        R"([{"frame": [0, 0, 10, 10], "pageControl": {"pages": 3, "current": 3}}])",
    };
    for (const char* infos : cases) {
        Ref<GFImage> image;
        EXPECT_EQ(draw(infos, "[]", &image), 1) << infos;
        const std::string error = read("stderr");
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << infos << error;
    }
}
