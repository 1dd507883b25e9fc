// A viewport on the textbook canvas: the real viewport widget shows the top of its taller canvas, scrolls it
// under a swipe, fades its top and bottom edges, and draws its default box for a hostile canvas size.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

class UXRenderViewport : public UXRenderTextbookCanvasTest {
protected:
    UXRenderViewport() : UXRenderTextbookCanvasTest("ux-render-viewport-") {}
    // The viewport's box covers x 100 to 300 and y 200 to 400 of the page, and the tests' pixels
    // are page coordinates at scale 1. The image is set only on status 0, so after a failed run it
    // keeps what it held.
    int draw(const std::string& viewport, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 200, 200], "viewport": )" << viewport << "}],"
                                       << R"( "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
};

// A 200 × 600 canvas of red, green and blue bands, each 200 tall.
const char* kBands = R"({"canvasSize": [200, 600], "background": "#ffffff", "infos": [
    {"shape": "rect", "frame": [0, 0, 200, 200], "fill": "#ff0000"},
    {"shape": "rect", "frame": [0, 200, 200, 200], "fill": "#00ff00"},
    {"shape": "rect", "frame": [0, 400, 200, 200], "fill": "#0000ff"}]})";

}  // namespace

TEST_F(UXRenderViewport, ItShowsTheTopOfItsCanvasAndASwipeUpItsBottomWithFadedEdges) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kBands, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 200, 300, 255, 0, 0)) << "the top band fills the box";
    EXPECT_TRUE(isColour(*image, 200, 450, 255, 255, 255)) << "below the box, the page";
    // The box's first row: plain red would have no green at all, so green above 100 can only come
    // from white mixed in.
    const GFPixel edge = image->pixelAt(200, 200);
    EXPECT_GT(edge.green, 100) << "the top edge fades into the box's white";

    // The finger moves 190 up, from y 395 to 205, and stays inside the box. Blue starts at 400 on
    // the canvas and the pixel tested is 100 below the box's top, so the canvas must scroll at
    // least 300. The rest comes from the scroll running on after the finger lifts, hence the long
    // wait.
    ASSERT_EQ(draw(kBands, R"([{"swipe": [200, 395, 0, -190]}, {"wait": 3}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 200, 300, 0, 0, 255)) << "swiped up to the bottom band";
    EXPECT_TRUE(isColour(*image, 200, 450, 255, 255, 255)) << "the page stays where it was";
    // Two rows above the box's end, where unfaded blue would have no green.
    EXPECT_GT(image->pixelAt(200, 398).green, 100) << "the bottom edge fades too, after the scroll";
    EXPECT_EQ(read("stdout").find("expand"), std::string::npos) << "a scroll opens nothing: " << read("stdout");
}

TEST_F(UXRenderViewport, AHostileCanvasSizeDrawsTheDefaultBoxWithoutError) {
    Ref<GFImage> image;
    // The pixel tested below, (150, 300), is (50, 100) inside the box and so within a 180 × 200
    // canvas.
    ASSERT_EQ(draw(R"({"canvasSize": ["nan", "inf"], "infos": [{"shape": "rect", "frame": [0, 0, 180, 200], "fill": "#ff0000"}]})",
                   R"([{"wait": 0.1}])", &image),
              0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 150, 300, 255, 0, 0)) << "the default 180 × 200 canvas shows its info";
}

TEST_F(UXRenderViewport, UnreadableKeysAreOneLineAndStatusOne) {
    Ref<GFImage> image;
    // One number where two are needed fails in readViewportInfo, before a widget is made.
    EXPECT_EQ(draw(R"({"canvasSize": [200]})", "[]", &image), 1);
    EXPECT_NE(read("stderr").find("canvasSize"), std::string::npos) << read("stderr");
}
