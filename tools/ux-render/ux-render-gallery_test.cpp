// A gallery on the textbook canvas: the real gallery widget pages its stage on a swipe, crops each picture to
// the stage, and draws crops from a hostile book without error; keys it cannot read are one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

class UXRenderGallery : public UXRenderTextbookCanvasTest {
protected:
    UXRenderGallery() : UXRenderTextbookCanvasTest("ux-render-gallery-") {}
    int draw(const std::string& gallery, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 400, 300], "gallery": )" << gallery << "}],"
                                       << R"( "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
};

// Red, green and blue, the stage the top 400 × 200 of the widget, with thumbnails.
const char* kThree = R"({"stage": [0, 0, 400, 200], "thumbnails": true, "items": [
    {"image": "#ff0000", "thumbnail": "#ff0000"}, {"image": "#00ff00", "thumbnail": "#00ff00"},
    {"image": "#0000ff", "thumbnail": "#0000ff"}]})";

const char* kSwipe = R"({"swipe": [400, 300, -200, 0]}, {"wait": 1})";

}  // namespace

TEST_F(UXRenderGallery, ThreeColouredItemsSwipedTwiceShowTheThird) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kThree, R"([{"wait": 0.1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 300, 255, 0, 0)) << "the first item fills the stage";
    EXPECT_TRUE(isColour(*image, 110, 210, 255, 0, 0));
    EXPECT_TRUE(isColour(*image, 490, 390, 255, 0, 0));
    EXPECT_TRUE(isColour(*image, 300, 420, 255, 255, 255)) << "below the stage, the page";
    EXPECT_TRUE(isColour(*image, 240, 480, 255, 0, 0)) << "the strip shows each item's thumbnail";
    EXPECT_TRUE(isColour(*image, 300, 480, 0, 255, 0));
    EXPECT_TRUE(isColour(*image, 360, 480, 0, 0, 255));

    ASSERT_EQ(draw(kThree, std::string("[") + kSwipe + ", " + kSwipe + "]", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 300, 0, 0, 255)) << "two swipes show the third item";
    EXPECT_TRUE(isColour(*image, 110, 210, 0, 0, 255));
    EXPECT_TRUE(isColour(*image, 490, 390, 0, 0, 255));
    EXPECT_EQ(read("stdout").find("expand"), std::string::npos) << "a swipe opens nothing: " << read("stdout");
}

TEST_F(UXRenderGallery, ATapOnTheStageOpensTheGalleryExpanded) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kThree, R"([{"tap": [300, 300]}, {"wait": 1}])", &image), 0) << read("stderr");
    EXPECT_NE(read("stdout").find(R"("action":"expand")"), std::string::npos) << read("stdout");
}

TEST_F(UXRenderGallery, HostileCropsDrawWithoutError) {
    // Not finite, negative, outside the picture, empty: each is cut to the picture. One cut to a single pixel is
    // that pixel blown up to the stage, a layer past what the canvas draws: it may show nothing, but nothing else.
    struct Case { const char* crop; bool fills; };
    const Case cases[] = {{R"(["nan", 0, 10, 10])", true}, {R"([-50, -50, "inf", 20])", true}, {R"([300, 150, -300, -150])", true},
                          {R"(["-inf", "inf", "nan", "inf"])", true}, {R"([5000, 5000, 10, 10])", false}, {R"([0, 0, 0, 0])", false}};
    for (const auto& [crop, fills] : cases) {
        Ref<GFImage> image;
        const std::string gallery = std::string(R"({"stage": [0, 0, 400, 200], "items": [{"image": "#00ff00", "crop": )") + crop + "}]}";
        ASSERT_EQ(draw(gallery, R"([{"wait": 0.1}])", &image), 0) << crop << ": " << read("stderr");
        ASSERT_TRUE(image);
        if (fills) {
            EXPECT_TRUE(isColour(*image, 300, 300, 0, 255, 0)) << crop << ": the stage shows the picture";
            EXPECT_TRUE(isColour(*image, 110, 210, 0, 255, 0)) << crop;
        }
        EXPECT_TRUE(isColour(*image, 300, 440, 255, 255, 255)) << crop << ": nothing spills below the stage";
        EXPECT_TRUE(isColour(*image, 600, 300, 255, 255, 255)) << crop << ": nor beside it";
    }
}

TEST_F(UXRenderGallery, KeysItCannotReadAreOneLineAndStatusOne) {
    Ref<GFImage> image;
    for (const char* gallery : {R"({"items": 3})", R"({"items": [{"image": "#zz0000"}]})", R"({"items": [{"crop": [0, 0, 1, 1]}]})",
                                R"({"items": [], "stage": ["nan", 0, 1, 1]})", R"({"items": [{"image": "missing.png"}]})"}) {
        EXPECT_EQ(draw(gallery, "[]", &image), 1) << gallery;
        EXPECT_NE(read("stderr").find("ux-render: "), std::string::npos) << gallery;
    }
}
