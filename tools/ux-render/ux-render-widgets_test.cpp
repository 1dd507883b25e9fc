// Widgets on the textbook canvas: a stage's infos over the widget's background, drawn by the widget base's
// container layout and rep; a widget the tool cannot read is one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

class UXRenderWidgets : public UXRenderTextbookCanvasTest {
protected:
    UXRenderWidgets() : UXRenderTextbookCanvasTest("ux-render-widgets-") {}
};

}  // namespace

TEST_F(UXRenderWidgets, ARedStageOnABlueBackgroundDrawsBoth) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"([{"frame": [100, 100, 400, 300], "widget": {"background": "#0000ff", "cornerRadius": 20,
        "title": "Figure 1", "caption": "A red square", "expandable": true, "popUp": {"infos": [], "size": [100, 50]},
        "stage": [{"shape": "rect", "frame": [50, 50, 100, 100], "fill": "#ff0000"}]}}])", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 200, 224, 255, 0, 0)) << "the stage's square, below the title";
    EXPECT_TRUE(isColour(*image, 450, 300, 0, 0, 255)) << "the background beside the stage";
    EXPECT_FALSE(isColour(*image, 101, 101, 0, 0, 255)) << "the background's corner is round";
    EXPECT_FALSE(isColour(*image, 600, 300, 0, 0, 255)) << "nothing outside the widget";
}

TEST_F(UXRenderWidgets, AWidgetItCannotReadIsOneLineAndStatusOne) {
    const char* cases[] = {
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": 3}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "background": "blue"}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "cornerRadius": -1}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "expandable": "yes"}}])",
        R"([{"widget": {"stage": []}}])",
        R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [{"shape": "star", "frame": [0, 0, 1, 1]}]}}])",
    };
    for (const char* infos : cases) {
        EXPECT_EQ(render(infos), 1) << infos;
        const std::string error = read("stderr");
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << infos << error;
    }
}

// A widget inline at the end of a text box's text: the text box lays it out in its line, centred in the column.
TEST_F(UXRenderWidgets, AnAnchoredWidgetStandsInlineInATextBox) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"([{"text": "", "frame": [50, 50, 500, 700], "anchoredWidget": {"size": [200, 150],
        "stage": [{"shape": "rect", "frame": [0, 0, 200, 1000], "fill": "#ff0000"}]}}])", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 200, 255, 0, 0)) << "the widget's stage, centred in the box";
    EXPECT_FALSE(isColour(*image, 120, 200, 255, 0, 0)) << "the side insets stay clear";
    EXPECT_EQ(render(R"([{"text": "", "frame": [0, 0, 10, 10], "anchoredWidget": {"stage": []}}])"), 1);
    EXPECT_NE(read("stderr").find("an anchored widget needs a size"), std::string::npos) << read("stderr");
}

// A widget with an expanded stage is a drawables widget: its own stage on the page (opening it is
// ux-render-expanded_test's).
TEST_F(UXRenderWidgets, ADrawablesWidgetShowsItsStageOnThePage) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"([{"frame": [100, 100, 400, 300], "widget": {"background": "#00ff00",
        "stage": [{"shape": "rect", "frame": [0, 0, 400, 300], "fill": "#ff0000"}],
        "expandedStage": [{"shape": "rect", "frame": [0, 0, 400, 300], "fill": "#0000ff"}]}}])", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 250, 255, 0, 0)) << "the stage on the page, not the expanded one";
    EXPECT_EQ(render(R"([{"frame": [0, 0, 10, 10], "widget": {"stage": [], "expandedStage": 3}}])"), 1);
    EXPECT_NE(read("stderr").find("a widget's expandedStage is a list of infos"), std::string::npos) << read("stderr");
}
