// A widget's pop-up on the textbook canvas: a tap on a widget that owns one shows its canvas in the engine's
// pop-over beside the widget, through the tool's widget host; a pop-up the tool cannot read is one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <algorithm>
#include <fstream>

namespace {

// Draws one widget that owns a pop-up and inspects both the actions printed and the pixels drawn.
class UXRenderWidgetPopUp : public UXRenderTextbookCanvasTest {
protected:
    UXRenderWidgetPopUp() : UXRenderTextbookCanvasTest("ux-render-widget-popup-") {}
    // The widget spans x 234 to 534 and y 600 to 800 with a red stage over all of it, and its
    // pop-up is a green canvas of 200 by 100. The image is set only when the status is 0, so check
    // the status first.
    int tapAndDraw(const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,
            "infos": [{"frame": [234, 600, 300, 200], "widget": {"background": "#0000ff",
                "stage": [{"shape": "rect", "frame": [0, 0, 300, 200], "fill": "#ff0000"}],
                "popUp": {"size": [200, 100], "infos": [{"shape": "rect", "frame": [0, 0, 200, 100], "fill": "#00ff00"}]}}}],
            "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
    // Green pixels in the band above the widget, where the pop-over has room.
    int greenAbove(const GFImage& image) {
        // Counts samples, one in every 4 pixels each way: 75 rows of 92, or 6900 in all. An
        // uncovered canvas of 200 by 100 gives about 50 * 25 = 1250, well over the 500 asked for
        // below.
        int green = 0;
        for (size_t y = 300; y < 600; y += 4)
            for (size_t x = 200; x < 568; x += 4) green += isColour(image, x, y, 0, 255, 0);
        return green;
    }
};

}  // namespace

TEST_F(UXRenderWidgetPopUp, ATapOnAWidgetWithAGreenPopUpShowsItInThePopover) {
    Ref<GFImage> image;
    // The tap is at the widget's centre. The pop-over is presented animated, hence the wait before
    // the drawing.
    ASSERT_EQ(tapAndDraw(R"([{"tap": [384, 700]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    // The pop-up action is expected with widget -1, not with the widget's place 0.
    EXPECT_EQ(read("stdout"), "{\"actions\":[{\"widget\":-1,\"action\":\"popUp\"}]}\n");
    EXPECT_GT(greenAbove(*image), 500) << "the pop-up's green canvas, about 200 by 100, above the widget";
    EXPECT_TRUE(isColour(*image, 384, 700, 255, 0, 0)) << "the widget's stage stays";

    // The same tree without the tap shows that the green comes from the pop-up alone.
    ASSERT_EQ(tapAndDraw(R"([{"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(greenAbove(*image), 0) << "no pop-up without a tap";
}

TEST_F(UXRenderWidgetPopUp, APopUpItCannotReadIsOneLineAndStatusOne) {
    // In order: not a dictionary, no size, a width of 0, infos that are no list, and an inner info
    // of an unknown shape.
    const char* cases[] = {
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "popUp": "More"}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "popUp": {"infos": []}}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "popUp": {"infos": [], "size": [0, 10]}}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "popUp": {"infos": 3, "size": [10, 10]}}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "popUp": {"infos": [{"shape": "star"}], "size": [10, 10]}}}])",
    };
    for (const char* infos : cases) {
        EXPECT_EQ(render(infos), 1) << infos;
        const std::string error = read("stderr");
        // Counting line ends catches a failure reported twice on its way up through the nested
        // readers.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << infos << error;
    }
}
