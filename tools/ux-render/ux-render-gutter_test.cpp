// Gutter items inline in a text box: the gutter base's layout and rep draw the background and stage; an item
// the tool cannot read is one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <cstdlib>
#include <fstream>

namespace {

class UXRenderGutter : public UXRenderTextbookCanvasTest {
protected:
    UXRenderGutter() : UXRenderTextbookCanvasTest("ux-render-gutter-") {}
};

}  // namespace

// The box starts at 50, 50, so the item covers x 50 to 350 and y 50 to 170, and its stage 60 to
// 160 both ways. The point 120, 110 is on the stage. The point 180, 165 is past the stage on both
// axes but still left of the title's half, which starts at 200. The point 120, 300 is well below
// the item.
TEST_F(UXRenderGutter, AGutterItemStandsInlineWithItsStageOverItsBackground) {
    Ref<GFImage> image;
    ASSERT_EQ(render(R"([{"text": "", "frame": [50, 50, 500, 700], "gutter": {"size": [300, 120], "background": "#0000ff",
        "title": "Figure 1", "stage": {"shape": "rect", "frame": [10, 10, 100, 100], "fill": "#ff0000"}}}])", &image), 0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 120, 110, 255, 0, 0)) << "the stage";
    EXPECT_TRUE(isColour(*image, 180, 165, 0, 0, 255)) << "the background beside and below it";
    EXPECT_FALSE(isColour(*image, 120, 300, 0, 0, 255)) << "nothing below the item";
}

TEST_F(UXRenderGutter, AGutterItemItCannotReadIsOneLine) {
    // In turn: no size, no stage, and a colour given by name instead of in hex.
    const char* bad[] = {
        R"([{"text": "", "frame": [0, 0, 10, 10], "gutter": {"stage": {"shape": "rect", "frame": [0, 0, 1, 1]}}}])",
        R"([{"text": "", "frame": [0, 0, 10, 10], "gutter": {"size": [10, 10]}}])",
        R"([{"text": "", "frame": [0, 0, 10, 10], "gutter": {"size": [10, 10], "background": "blue",
            "stage": {"shape": "rect", "frame": [0, 0, 1, 1]}}}])",
    };
    for (const char* infos : bad) {
        SCOPED_TRACE(infos);
        EXPECT_EQ(render(infos), 1);
        // The start shared by the gutter messages is matched, so their endings can be reworded
        // freely.
        EXPECT_NE(read("stderr").find("ux-render: a gutter item"), std::string::npos) << read("stderr");
    }
}
