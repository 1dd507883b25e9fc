// Sounds on the textbook canvas: the well look draws its 54 × 54 well centred in the widget and nothing else;
// the bar look draws its bar with the play button and no slider before playing; a poster covers the widget;
// a movie's poster lies under its play button; keys it cannot read are one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

class UXRenderMedia : public UXRenderTextbookCanvasTest {
protected:
    UXRenderMedia() : UXRenderTextbookCanvasTest("ux-render-media-") {}
    // A sound of the keys over the widget at (100, 200), 200 × 100.
    int drawSound(const std::string& keys, Ref<GFImage>* image) {
        std::ofstream(at("tone.m4a")).put('\0');
        return render(R"([{"frame": [100, 200, 200, 100], "movie": {"file": "tone.m4a", "audioOnly": true)" + keys + "}}]", image);
    }
};

}  // namespace

TEST_F(UXRenderMedia, TheWellIsDrawnCentredAndNothingElse) {
    Ref<GFImage> image;
    ASSERT_EQ(drawSound("", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    const struct {
        size_t x, y;
        bool dark;
    } points[] = {
        {178, 250, true},   // the well's left, inside its circle
        {222, 250, true},   // its right
        {200, 227, true},   // its top
        {191, 250, false},  // the speaker in it is white
        {110, 210, false},  // the widget outside the well: nothing drawn
        {290, 290, false},
        {200, 220, false},  // just above the 54-point square
    };
    for (const auto& p : points)
        EXPECT_EQ(!isColour(*image, p.x, p.y, 255, 255, 255), p.dark) << p.x << "," << p.y;
}

TEST_F(UXRenderMedia, TheBarLookShowsItsPlayButtonAndNoSliderBeforePlaying) {
    Ref<GFImage> image;
    ASSERT_EQ(drawSound(R"(, "controlStyle": 1)", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_FALSE(isColour(*image, 250, 250, 255, 255, 255)) << "the bar, 30 high, centred in the widget";
    EXPECT_FALSE(isColour(*image, 105, 240, 255, 255, 255));
    EXPECT_TRUE(isColour(*image, 250, 230, 255, 255, 255)) << "above the bar: the page";
    EXPECT_TRUE(isColour(*image, 250, 270, 255, 255, 255)) << "below it";
    EXPECT_TRUE(isColour(*image, 122, 250, 255, 255, 255)) << "the play button's white mark at 12 points in";
    EXPECT_FALSE(isColour(*image, 200, 250, 255, 255, 255)) << "no slider: the bar's plain background";
}

TEST_F(UXRenderMedia, APosterCoversItsWidgetWithoutAWell) {
    Ref<GFImage> image;
    ASSERT_EQ(drawSound(R"(, "poster": "#3366cc")", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    for (const GFPoint p : {GFPoint{105, 205}, GFPoint{200, 250}, GFPoint{295, 295}})
        EXPECT_TRUE(isColour(*image, size_t(p.x), size_t(p.y), 0x33, 0x66, 0xcc)) << p.x << "," << p.y;
    EXPECT_TRUE(isColour(*image, 305, 250, 255, 255, 255));
}

// A movie: its poster covers the widget and the play button (a dark disc with a white triangle, 86 points) sits
// centred on it.
TEST_F(UXRenderMedia, AMovieShowsItsPosterUnderThePlayButton) {
    std::ofstream(at("clip.mp4")).put('\0');
    Ref<GFImage> image;
    ASSERT_EQ(render(R"([{"frame": [100, 200, 320, 180], "movie": {"file": "clip.mp4", "poster": "#3366cc"}}])", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    for (const GFPoint p : {GFPoint{105, 205}, GFPoint{415, 375}, GFPoint{150, 290}, GFPoint{370, 290}})
        EXPECT_TRUE(isColour(*image, size_t(p.x), size_t(p.y), 0x33, 0x66, 0xcc)) << "the poster at " << p.x << "," << p.y;
    EXPECT_FALSE(isColour(*image, 230, 290, 0x33, 0x66, 0xcc)) << "the button's disc left of its triangle";
    EXPECT_FALSE(isColour(*image, 260, 255, 0x33, 0x66, 0xcc)) << "the disc's top";
    EXPECT_TRUE(isColour(*image, 424, 290, 255, 255, 255)) << "beside the widget: the page";
}

TEST_F(UXRenderMedia, KeysItCannotReadAreOneLine) {
    const char* bad[] = {R"(, "controlStyle": 7)", R"(, "controlStyle": "bar")", R"(, "poster": 3)"};
    for (const char* keys : bad) {
        EXPECT_EQ(drawSound(keys, nullptr), 1) << keys;
        EXPECT_NE(read("stderr").find("ux-render: "), std::string::npos) << keys;
    }
}
