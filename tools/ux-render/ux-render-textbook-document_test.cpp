// A textbook's document view over a book of coloured pages: the first page shows, a tap in the right margin
// turns to the next, the view prints where it is, and a value it cannot use is one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Each test writes a tree, runs the tool on it and reads back the drawing and the two output
// streams. Colours are mostly sampled at (384, 512), the middle of the 768 by 1024 drawing, where
// a page's fill shows.
class UXRenderTextbookDocument : public UXRenderToolTest {
protected:
    UXRenderTextbookDocument() : UXRenderToolTest("ux-render-textbook-document-") {}

    // The tree's status, its drawing at the tablet's size and scale 1 when it drew.
    int render(const std::string& tree, Ref<GFImage>* image = nullptr) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the tool reads it.
        std::ofstream(at("tree.json")) << tree;
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        // A failed run leaves the caller's image as it was, possibly from an earlier run, which is
        // why the tests assert the status before looking at pixels.
        if (image && status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
    // Each channel may be off by up to 19: 236 passes for 255, 235 does not.
    static bool isColour(const GFImage& image, size_t x, size_t y, int r, int g, int b) {
        const auto p = image.pixelAt(x, y);
        return std::abs(int(p.red) - r) < 20 && std::abs(int(p.green) - g) < 20 && std::abs(int(p.blue) - b) < 20;
    }
    // The preview differs from both pages, so a preview still on screen fails the check for red or
    // blue.
    static constexpr const char* kRedThenBlue = R"({"chapters": [{"pages": ["#ff0000", "#0000ff"], "preview": "#00ff00"}]})";
};

}  // namespace

TEST_F(UXRenderTextbookDocument, TheFirstPageShowsAndARightMarginTapTurnsToTheNext) {
    Ref<GFImage> image;
    ASSERT_EQ(render(std::string(R"({"textbookDocument": )") + kRedThenBlue + "}", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 384, 512, 255, 0, 0)) << "red, the first page";
    // Matches the printed text itself, so the order of the keys and the spacing count as well as
    // the values.
    EXPECT_NE(read("stdout").find(R"("presentation": "paginated", "twoUp": false, "unit": 0, "absolutePage": 0)"), std::string::npos)
        << read("stdout");
    EXPECT_NE(read("stdout").find(R"("hosts": )"), std::string::npos);
    // A new run that starts from the first page again. The tap at x 740 is 28 points from the
    // right edge of a 768-point page, and one turn leads from page 0 to page 1.
    ASSERT_EQ(render(std::string(R"({"textbookDocument": )") + kRedThenBlue + R"(, "gestures": [{"tap": [740, 500]}]})", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 384, 512, 0, 0, 255)) << "blue, the second page";
    EXPECT_NE(read("stdout").find(R"("absolutePage": 1)"), std::string::npos) << read("stdout");
}

// The same two chapters, counted in two ways. Paginated, pages 0 and 1 belong to the first
// chapter, so page 2 is the second chapter's only page; in flow each chapter counts once, so page
// 1 already names the second.
TEST_F(UXRenderTextbookDocument, ThePageAndPresentationTheTreeNames) {
    const std::string chapters = R"({"pages": ["#ff0000", "#0000ff"]}, {"pages": ["#00ff00"]})";
    Ref<GFImage> image;
    ASSERT_EQ(render(R"({"textbookDocument": {"chapters": [)" + chapters + R"(], "page": 2}})", &image), 0) << read("stderr");
    EXPECT_TRUE(isColour(*image, 384, 512, 0, 255, 0)) << "green, the second chapter's page";
    EXPECT_NE(read("stdout").find(R"("unit": 1, "absolutePage": 2, "visiblePages": [2])"), std::string::npos) << read("stdout");
    EXPECT_TRUE(read("stderr").empty()) << read("stderr");
    // No image is asked for: only the printed position is checked in flow.
    ASSERT_EQ(render(R"({"textbookDocument": {"chapters": [)" + chapters + R"(], "presentation": "flow", "page": 1}})"), 0)
        << read("stderr");
    EXPECT_NE(read("stdout").find(R"("presentation": "flow")"), std::string::npos) << read("stdout");
    EXPECT_NE(read("stdout").find(R"("unit": 1)"), std::string::npos) << read("stdout");
}

// In flow the page colours are not looked for; what counts is black text near the top, over 100 of
// the 230,400 pixels in the first 300 rows.
TEST_F(UXRenderTextbookDocument, AFlowBookShowsItsText) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000", "#0000ff"]}], "presentation": "flow"}})", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    size_t dark = 0;
    for (size_t y = 0; y < 300; ++y)
        for (size_t x = 0; x < 768; ++x) dark += isColour(*image, x, y, 0, 0, 0);
    EXPECT_GT(dark, 100u) << "the lesson's lines, in black";
}

TEST_F(UXRenderTextbookDocument, HeldPageDrawingShowsThePreview) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000", "#0000ff"], "preview": "#00ff00"}], "holdLayout": true}})",
                     &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    const auto p = image->pixelAt(384, 512);
    // Looser bounds than isColour, because the scrim tints the preview: red and blue may rise to
    // 79 and green may fall to 231.
    EXPECT_TRUE(p.green > 230 && p.red < 80 && p.blue < 80) << "green, the first page's preview under its light scrim";
    // The text must be absent: at least one page host has to be held for a preview to show.
    EXPECT_EQ(read("stdout").find(R"("hosts": 0)"), std::string::npos) << read("stdout");
    // The preview is stored here too, yet the page's own red must win once drawing is not held.
    ASSERT_EQ(render(R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"], "preview": "#00ff00"}], "holdLayout": false}})", &image), 0)
        << read("stderr");
    EXPECT_TRUE(isColour(*image, 384, 512, 255, 0, 0)) << "red, drawn";
    // Flow has no page previews to hold, so the pair is refused with status 1 and a single line.
    EXPECT_EQ(render(R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"]}], "presentation": "flow", "holdLayout": true}})"), 1);
    const std::string error = read("stderr");
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// This tree has no textbookDocument: the canvas view takes its root and controller from
// makeTextbookCanvas. The square runs from 100 to 400 both ways, so (250, 250) is its centre.
TEST_F(UXRenderTextbookDocument, ATextbookCanvasLaysItsInfosOutOverABooksRoot) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,
        "infos": [{"shape": "rect", "frame": [100, 100, 300, 300], "fill": "#0000ff"}]})", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 250, 250, 0, 0, 255)) << "the shape, drawn by the textbook's canvas";
    // The string "yes" is not taken for true.
    EXPECT_EQ(render(R"({"class": "RVDCanvasView", "textbookCanvas": "yes", "infos": []})"), 1);
    const std::string error = read("stderr");
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("textbookCanvas is true or false"), std::string::npos) << error;
}

// A plain coloured view with each kind of gesture once. Only the status is checked: the steps must
// be read and replayed without an error, whatever they do to the view.
TEST_F(UXRenderTextbookDocument, GesturesReplayOnAnyTree) {
    ASSERT_EQ(render(R"({"backgroundColor": "#00ff00", "gestures": [{"tap": [10, 10]}, {"wait": 0.2},
        {"swipe": [100, 100, 50, 0]}, {"pan": [100, 100, 200, 200]}, {"pinch": [200, 200, 50, 100]}, {"shake": true}]})"), 0)
        << read("stderr");
}

TEST_F(UXRenderTextbookDocument, AValueItCannotUseIsOneLineAndStatusOne) {
    // The first ten trees are wrong in the textbookDocument, the last ten in the gestures. Pages
    // count from 0, so page 1 of a one-page book is already past the end.
    const char* cases[] = {
        R"({"textbookDocument": []})",
        R"({"textbookDocument": {"chapters": []}})",
        R"({"textbookDocument": {"chapters": [{"pages": []}]}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["red"]}]}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"], "preview": 3}]}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"]}], "presentation": "scroll"}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"]}], "page": 1}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"]}], "page": -1}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"]}], "page": "0"}})",
        R"({"textbookDocument": {"chapters": [{"pages": ["#ff0000"]}], "holdLayout": "yes"}})",
        R"({"gestures": {"tap": [1, 2]}})",
        R"({"gestures": [{"tap": [1]}]})",
        R"({"gestures": [{"tap": [1, "x"]}]})",
        R"({"gestures": [{"poke": [1, 2]}]})",
        R"({"gestures": [{"tap": [1, 2], "wait": 1}]})",
        R"({"gestures": [{"shake": 1}]})",
        R"({"gestures": [{"shake": false}]})",
        R"({"gestures": [{"wait": 1000}]})",
        R"({"gestures": [{"pinch": [1, 2, 0, 10]}]})",
        R"({"gestures": [{"pan": [1, 2, 1e300, 4]}]})",
    };
    for (const char* tree : cases) {
        // Names the tree in a failure message, as the checks below are the same for each.
        SCOPED_TRACE(tree);
        // Expectations rather than assertions, so one failing tree does not keep the rest from
        // being tried.
        EXPECT_EQ(render(tree), 1);
        const std::string err = read("stderr");
        // Exactly one newline: a silent failure and a second line of output are both caught.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}
