// A web widget on the textbook canvas: its poster until a tap starts it, then its page from the tree's folder
// (the open book) through "x-folians-th"; keys it cannot read are one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <filesystem>
#include <fstream>

namespace {

class UXRenderWeb : public UXRenderTextbookCanvasTest {
protected:
    UXRenderWeb() : UXRenderTextbookCanvasTest("ux-render-web-") {}
    void SetUp() override {
        // The override replaces the base's SetUp, so it has to be called here, and it comes before
        // the first files are written.
        UXRenderTextbookCanvasTest::SetUp();
        std::filesystem::create_directories(at("Blue.wdgt"));
        // The page is pure blue and the poster pure red, so one pixel tells which of them is
        // drawn.
        std::ofstream(at("Blue.wdgt/index.html")) << "<html><body style='margin:0; background:#0000ff'><p>page</p></body></html>";
        // The size matches the 400 × 300 frame that draw gives the widget.
        std::ofstream(at("Blue.wdgt/Info.plist"))
            << "<plist version=\"1.0\"><dict><key>Width</key><real>400</real><key>Height</key><real>300</real></dict></plist>";
    }
    // The widget covers x 100 to 500 and y 200 to 500 of the page. The image is replaced only when
    // the tool ends with status 0.
    int draw(const std::string& web, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 400, 300], "web": )" << web << "}],"
                                       << R"( "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
};

const char* kBlue = R"({"bundle": "Blue.wdgt", "placeholder": "#ff0000"})";

}  // namespace

TEST_F(UXRenderWeb, ARedPosterUntilATapThenThePagesBlue) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kBlue, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 350, 255, 0, 0)) << "the poster";
    EXPECT_TRUE(isColour(*image, 50, 50, 255, 255, 255)) << "the page around it";

    // This is a new run of the tool, so it starts from the poster again and the tap at the
    // widget's centre is what brings up the page. The two pixels 10 inside opposite corners show
    // that the page fills the whole frame.
    ASSERT_EQ(draw(kBlue, R"([{"tap": [300, 350]}, {"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 350, 0, 0, 255)) << "the page, shown";
    EXPECT_TRUE(isColour(*image, 110, 210, 0, 0, 255));
    EXPECT_TRUE(isColour(*image, 490, 490, 0, 0, 255));
}

TEST_F(UXRenderWeb, KeysItCannotReadAreOneLine) {
    // Each entry breaks one rule of readWebInfo: a path as the name, an empty name, a policy other
    // than 0 or 1, a string for a boolean, and a colour that is not hex. The messages for them all
    // begin with "a web widget", so one search serves the whole list.
    const char* bad[] = {R"({"bundle": "../Blue.wdgt"})", R"({"bundle": ""})", R"({"bundle": "Blue.wdgt", "exposurePolicy": 2})",
                         R"({"bundle": "Blue.wdgt", "autoplay": "yes"})", R"({"bundle": "Blue.wdgt", "placeholder": "red"})"};
    for (const char* web : bad) {
        Ref<GFImage> image;
        EXPECT_EQ(draw(web, "[]", &image), 1) << web;
        EXPECT_NE(read("stderr").find("ux-render: a web widget"), std::string::npos) << read("stderr");
    }
}
