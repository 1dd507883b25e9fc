// A drawables widget on the textbook canvas opened full screen through the tool's small expanded host: a tap (and
// a second's wait) shows the expanded stage, a pinch-in on it brings the page back, a pinch-out past the threshold
// on the page opens it and a small one springs back.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <cstdlib>
#include <fstream>

namespace {

// A red stage in a green widget on the page; a blue expanded stage.
class UXRenderExpanded : public UXRenderTextbookCanvasTest {
protected:
    UXRenderExpanded() : UXRenderTextbookCanvasTest("ux-render-expanded-") {}
    Ref<GFImage> afterGestures(const std::string& gestures) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,
            "infos": [{"frame": [184, 362, 400, 300], "widget": {"background": "#00ff00",
                "stage": [{"shape": "rect", "frame": [50, 50, 300, 200], "fill": "#ff0000"}],
                "expandedStage": [{"shape": "rect", "frame": [0, 0, 400, 300], "fill": "#0000ff"}]}}],
            "gestures": )" << gestures << "}";
        if (run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json")) != 0) return nullptr;
        return GFImage::makeWithContentsOfFile(at("out.png"));
    }
    bool showsExpanded(const GFImage& image) const {
        return isColour(image, 384, 512, 0, 0, 255) && isColour(image, 200, 380, 0, 0, 255);
    }
    bool showsPage(const GFImage& image) const {
        return isColour(image, 384, 512, 255, 0, 0) && isColour(image, 200, 380, 0, 255, 0);
    }
};

}  // namespace

TEST_F(UXRenderExpanded, ATapShowsTheExpandedStageAndAPinchInBringsBackThePage) {
    Ref<GFImage> image = afterGestures(R"([])");
    ASSERT_TRUE(image) << read("stderr");
    EXPECT_TRUE(showsPage(*image)) << "the red stage in its green widget";
    image = afterGestures(R"([{"tap": [384, 512]}, {"wait": 1}])");
    ASSERT_TRUE(image) << read("stderr");
    EXPECT_TRUE(showsExpanded(*image)) << "the blue expanded stage, over where the widget stood";
    EXPECT_EQ(read("stdout"), "{\"actions\":[{\"widget\":0,\"action\":\"expand\"}]}\n");
    image = afterGestures(R"([{"tap": [384, 512]}, {"wait": 1}, {"pinch": [384, 512, 300, 100]}, {"wait": 1}])");
    ASSERT_TRUE(image) << read("stderr");
    EXPECT_TRUE(showsPage(*image)) << "pinched closed: the page again";
    EXPECT_EQ(read("stderr"), "");
}

TEST_F(UXRenderExpanded, APinchOutPastTheThresholdOpensTheWidgetAndASmallOneSpringsBack) {
    struct Case {
        const char* gestures;
        bool expanded;
    } cases[] = {
        {R"([{"pinch": [384, 512, 100, 300]}, {"wait": 1}])", true},
        {R"([{"pinch": [384, 512, 100, 110]}, {"wait": 1}])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gestures);
        Ref<GFImage> image = afterGestures(c.gestures);
        ASSERT_TRUE(image) << read("stderr");
        EXPECT_EQ(showsExpanded(*image), c.expanded);
        EXPECT_EQ(showsPage(*image), !c.expanded);
        EXPECT_EQ(read("stdout"), c.expanded ? "{\"actions\":[{\"widget\":0,\"action\":\"expand\"}]}\n" : "{\"actions\":[]}\n");
        EXPECT_EQ(read("stderr"), "");
    }
}
