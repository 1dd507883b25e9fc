// A slide-show widget on the textbook canvas: its first slide under the play button, the next slide after a tap
// on the button and a tap on the show; a show naming a file outside its bundle draws without it.

#include "tools/ux-render/UXRenderToolTest.h"

#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

// One slide: the page of the asset (a file named from the bundle's folder) over the whole 400 x 300 slide.
OBValue slide(const std::string& asset) {
    // Anchor (0.5, 0.5) at position (200, 150) puts the layer's middle on the middle of a 400 x
    // 300 slide, so the page covers it exactly. A change of size needs a change of position too.
    OBValue state = OBValue::dictionary({{"width", OBValue(400)}, {"height", OBValue(300)}, {"opacity", OBValue(1)},
                                         {"anchorPoint", OBValue::dictionary({{"pointX", OBValue(0.5)}, {"pointY", OBValue(0.5)}})},
                                         {"position", OBValue::dictionary({{"pointX", OBValue(200)}, {"pointY", OBValue(150)}})}});
    // The texture name has to match the key under assets below, which ties the layer to its page.
    OBValue layer = OBValue::dictionary({{"initialState", state}, {"texture", OBValue("page")}});
    return OBValue::dictionary({{"assets", OBValue::dictionary({{"page", OBValue::dictionary({{"url", OBValue(asset)}, {"index", OBValue(0)},
                                                                                              {"width", OBValue(400)}, {"height", OBValue(300)}})}})},
                                {"events", OBValue::array({OBValue::dictionary({{"baseLayer", layer}})})}});
}

// Writes two show bundles into the test's folder and runs the tool on a tree naming one of them.
// Each page is one flat colour, so a single pixel tells which file was drawn.
class UXRenderShowdeck : public UXRenderTextbookCanvasTest {
protected:
    UXRenderShowdeck() : UXRenderTextbookCanvasTest("ux-render-showdeck-") {}
    void SetUp() override {
        UXRenderTextbookCanvasTest::SetUp();
        write("Deck/header.json", R"({"slideList": ["s1", "s2"], "slideWidth": 400, "slideHeight": 300})");
        write("Deck/s1/slide.json", json(slide("red.pdf")));
        write("Deck/red.pdf", SWXTestFolder::pdfBytes({{400, 300, 1, 0, 0}}));
        write("Deck/s2/slide.json", json(slide("blue.pdf")));
        write("Deck/blue.pdf", SWXTestFolder::pdfBytes({{400, 300, 0, 0, 1}}));
        write("Hostile/header.json", R"({"slideList": ["s1"], "slideWidth": 400, "slideHeight": 300})");
        // From the Hostile folder this path leads to secret.pdf beside the bundle. That file
        // exists and is green, so green in the image would mean it had been read.
        write("Hostile/s1/slide.json", json(slide("../secret.pdf")));
        write("secret.pdf", SWXTestFolder::pdfBytes({{400, 300, 0, 1, 0}}));
    }
    void write(const std::string& relative, const std::string& bytes) {
        const std::string path = at(relative.c_str());
        // The parents come first because an ofstream does not create folders. The temporary stream
        // below closes at the end of its statement, so the bytes are written out before the tool
        // runs.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string json(const OBValue& value) {
        std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr);
        return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
    }
    // Returns the tool's exit status and sets image only when that is 0. The frame is 330 high so
    // that a 30-point bar leaves the show 400 x 300, the slides' own size, from (100, 200) to
    // (500, 500).
    int draw(const std::string& showdeck, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 400, 330], "showdeck": )" << showdeck << "}],"
                                       << R"( "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
};

const char* kDeck = R"({"bundle": "Deck", "showTransportControls": true})";

}  // namespace

TEST_F(UXRenderShowdeck, TheRedFirstSlideUnderThePlayButtonThenTheBlueSecond) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kDeck, R"([{"wait": 0.2}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    // (130, 230) is 30 points in from the show's corner, clear of the button, and (300, 350) is
    // its centre: 100 + 400 / 2 and 200 + 300 / 2.
    EXPECT_TRUE(isColour(*image, 130, 230, 255, 0, 0)) << "the first slide, beside the button";
    EXPECT_FALSE(isColour(*image, 300, 350, 255, 0, 0)) << "the play button over its centre";
    EXPECT_TRUE(isColour(*image, 50, 50, 255, 255, 255)) << "the page around it";

    // The waits give the show time to start before the second tap, and to reach the second slide
    // before the image is checked.
    ASSERT_EQ(draw(kDeck, R"([{"tap": [300, 350]}, {"wait": 0.5}, {"tap": [300, 350]}, {"wait": 1.5}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 350, 0, 0, 255)) << "the second slide, the button gone";
    EXPECT_TRUE(isColour(*image, 130, 230, 0, 0, 255));
}

TEST_F(UXRenderShowdeck, AShowNamingAFileOutsideItsBundleDrawsWithoutIt) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(R"({"bundle": "Hostile"})", R"([{"wait": 0.2}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_FALSE(isColour(*image, 130, 230, 0, 255, 0)) << "the file outside is not read";
}

TEST_F(UXRenderShowdeck, KeysItCannotReadAreOneLine) {
    // The first two fail on the bundle's name, the other two on a flag that is not a boolean.
    // Their messages start with "a slide show is" or "a slide show's", so one search fits all
    // four.
    const char* bad[] = {R"({"bundle": "../Deck"})", R"({"bundle": ""})", R"({"bundle": "Deck", "autoplay": "yes"})",
                         R"({"bundle": "Deck", "showTransportControls": 1})"};
    for (const char* showdeck : bad) {
        Ref<GFImage> image;
        EXPECT_EQ(draw(showdeck, "[]", &image), 1) << showdeck;
        EXPECT_NE(read("stderr").find("ux-render: a slide show"), std::string::npos) << read("stderr");
    }
}
