// The press actions of a textbook canvas's widgets, as the tool's own widget host records them after a tree's
// gestures: a tap on an expandable widget asks to expand it; a tap elsewhere, or on a plain shape, asks nothing.

#include "tools/ux-render/UXRenderToolTest.h"

#include <fstream>

namespace {

// Each test writes its tree to tree.json, runs the tool on it and compares the line of actions on
// standard output. An action names its widget by the place in "infos", counted from 0.
class UXRenderWidgetActions : public UXRenderToolTest {
protected:
    UXRenderWidgetActions() : UXRenderToolTest("ux-render-widget-actions-") {}
    int render(const std::string& gestures) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool opens it.
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,
            "infos": [{"shape": "rect", "frame": [20, 20, 100, 100], "fill": "#00ff00"},
                      {"shape": "rect", "frame": [300, 300, 200, 150], "fill": "#ff0000", "expandable": true}],
            "gestures": )" << gestures << "}";
        return run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
    }
};

}  // namespace

TEST_F(UXRenderWidgetActions, ATapOnAnExpandableWidgetAsksItsHostToExpandIt) {
    // The expandable rect spans x 300 to 500 and y 300 to 450, so (400, 375) is its centre. (70,
    // 70) is the centre of the plain rect and (700, 900) lies on neither. The pan starts on the
    // expandable rect but must not count as a press, and an empty gesture list still prints its
    // line.
    struct Case {
        const char* gestures;
        const char* printed;
    } cases[] = {
        {R"([{"tap": [400, 375]}])", R"({"actions":[{"widget":1,"action":"expand"}]})"},
        {R"([{"tap": [400, 375]}, {"tap": [70, 70]}, {"tap": [700, 900]}])", R"({"actions":[{"widget":1,"action":"expand"}]})"},
        {R"([{"pan": [400, 375, 700, 900]}])", R"({"actions":[]})"},
        {R"([])", R"({"actions":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gestures);
        ASSERT_EQ(render(c.gestures), 0) << read("stderr");
        EXPECT_EQ(read("stdout"), std::string(c.printed) + "\n");
    }
}

// The widgets span y 100 to 400 and y 500 to 800, so each tap lands on the centre of one. The
// first has no "expandable" key and must leave no action.
TEST_F(UXRenderWidgetActions, ATapOnAnExpandableWidgetOfTheWidgetBasePrintsExpand) {
    std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,
        "infos": [{"frame": [100, 100, 400, 300], "widget": {"background": "#0000ff",
                     "stage": [{"shape": "rect", "frame": [0, 0, 400, 300], "fill": "#ff0000"}]}},
                  {"frame": [100, 500, 400, 300], "widget": {"background": "#0000ff", "expandable": true,
                     "stage": [{"shape": "rect", "frame": [0, 0, 400, 300], "fill": "#ff0000"}]}}],
        "gestures": [{"tap": [300, 250]}, {"tap": [300, 650]}]})";
    ASSERT_EQ(run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
    EXPECT_EQ(read("stdout"), "{\"actions\":[{\"widget\":1,\"action\":\"expand\"}]}\n") << "only the expandable one";
}

// A string is refused rather than read as true: status 1, with the reason on standard error.
TEST_F(UXRenderWidgetActions, ExpandableIsTrueOrFalse) {
    std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "textbookCanvas": true,
        "infos": [{"shape": "rect", "frame": [0, 0, 10, 10], "expandable": "yes"}]})";
    EXPECT_EQ(run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json")), 1);
    EXPECT_NE(read("stderr").find("expandable is true or false"), std::string::npos) << read("stderr");
}
