// The interactive image on the textbook canvas: a four-quadrant diagram whose first callout zooms into its top
// left quadrant shows only that quadrant after one tap on the strip's next arrow; placards draw over the picture
// with their leader lines and open their viewport when tapped; hostile scales draw.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>
#include <string>

namespace {

class UXRenderInteractiveImage : public UXRenderTextbookCanvasTest {
protected:
    UXRenderInteractiveImage() : UXRenderTextbookCanvasTest("ux-render-interactive-image-") {}
    int draw(const std::string& callouts, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json"))
            << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true, "infos": [)"
            << R"({"frame": [100, 100, 400, 344], "interactiveImage": {"backgroundSize": [400, 300], "stage": [0, 0, 400, 300],)"
            << R"("showTransportControls": true, "image": {"frame": [0, 0, 400, 300], "group": [)"
            << R"({"shape": "rect", "frame": [0, 0, 200, 150], "fill": "#ff0000"},)"
            << R"({"shape": "rect", "frame": [200, 0, 200, 150], "fill": "#00ff00"},)"
            << R"({"shape": "rect", "frame": [0, 150, 200, 150], "fill": "#0000ff"},)"
            << R"({"shape": "rect", "frame": [200, 150, 200, 150], "fill": "#ffff00"}]},)"
            << R"("callouts": )" << callouts << R"(}}], "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
};

const char* kQuadrants = R"([{"scale": 1, "offset": [0, 0]},
    {"scale": 2, "offset": [0, 0], "title": "Top left", "description": "The red quadrant"},
    {"scale": 2, "offset": [400, 300], "title": "Bottom right", "description": "The yellow quadrant"}])";

}  // namespace

TEST_F(UXRenderInteractiveImage, TheNextArrowZoomsIntoTheFirstCalloutsQuadrant) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kQuadrants, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 150, 150, 255, 0, 0)) << "the whole picture: red at the top left";
    EXPECT_TRUE(isColour(*image, 450, 350, 255, 255, 0)) << "and yellow at the bottom right";

    ASSERT_EQ(draw(kQuadrants, R"([{"tap": [485, 422]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    // Clear of the placard, which stands over the quadrant's middle.
    for (auto [x, y] : {std::pair{110, 110}, {300, 330}, {490, 390}, {450, 150}, {150, 350}})
        EXPECT_TRUE(isColour(*image, size_t(x), size_t(y), 255, 0, 0)) << "red all over the stage at " << x << ", " << y;
    EXPECT_TRUE(isColour(*image, 50, 300, 255, 255, 255)) << "outside the widget, the page";
}

// A placard over the red quadrant's middle (page (200, 175)) with its line running right to a target in the green
// quadrant: the box is white at its size, the line white, the ring white round a green middle. Its viewport shown,
// the placard opens downwards to show the description; a tap on the placard opens that viewport too.
TEST_F(UXRenderInteractiveImage, PlacardsDrawWithTheirLinesAndOpenTheirViewport) {
    const char* callouts = R"([{"scale": 1, "offset": [0, 0]},
        {"scale": 2, "offset": [0, 0], "title": "Top left", "description": "The red quadrant", "target": [300, 75]}])";
    Ref<GFImage> image;
    ASSERT_EQ(draw(callouts, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 255, 175, 255, 255, 255)) << "the placard's box, right of its title";
    EXPECT_TRUE(isColour(*image, 120, 120, 255, 0, 0)) << "the picture beside it";
    EXPECT_TRUE(isColour(*image, 330, 174, 255, 255, 255)) << "the leader line over the green quadrant";
    EXPECT_TRUE(isColour(*image, 330, 185, 0, 255, 0)) << "and the green beside it";
    EXPECT_TRUE(isColour(*image, 400, 170, 255, 255, 255)) << "the ring round the target";
    EXPECT_TRUE(isColour(*image, 400, 175, 0, 255, 0)) << "its middle open";

    ASSERT_EQ(draw(callouts, R"([{"tap": [485, 422]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 355, 250, 255, 255, 255)) << "the placard over the zoomed quadrant's middle";
    EXPECT_TRUE(isColour(*image, 355, 268, 255, 255, 255)) << "opened downwards to show the description";
    EXPECT_TRUE(isColour(*image, 355, 300, 255, 0, 0)) << "the picture below it";

    ASSERT_EQ(draw(callouts, R"([{"tap": [240, 175]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 450, 150, 255, 0, 0)) << "tapped, the placard zooms into its quadrant";
}

TEST_F(UXRenderInteractiveImage, HostileScalesDrawWithoutError) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(R"([{"scale": "nan", "offset": ["inf", 0]}, {"scale": 0, "offset": ["nan", "nan"], "title": "Zero"},
                      {"scale": "inf", "offset": [-1e308, 1e308], "title": "Infinite"}, {"scale": -3, "offset": [1, 1]}])",
                   R"([{"tap": [485, 422]}, {"wait": 1}, {"tap": [485, 422]}, {"wait": 1}, {"tap": [300, 250]}, {"wait": 1}])",
                   &image),
              0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 150, 150, 255, 0, 0)) << "back on the whole picture";
}
