// The colour book after a jump from its first (red) page to its third (blue) one: the navigation overlay along the
// bottom offers the way back, and a tap on it brings the red page back with the way forward.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <string>

namespace {

class UXRenderTextbookOverlay : public UXRenderTextbookTest {
protected:
    UXRenderTextbookOverlay() : UXRenderTextbookTest("ux-render-textbook-overlay-") {}

    static std::string tree(const std::string& jumps) {
        return R"({"package": "Colours.folians", "screen": "overlay")" + (jumps.empty() ? "" : R"(, "jumps": )" + jumps) + "}";
    }
    // The page's colour fills the screen above the overlay.
    void expectPage(int red, int blue, const GFRect& overlay) {
        size_t hits = 0, points = 0;
        for (double x = 100; x < 1000; x += 150)
            for (double y = 100; y < overlay.origin.y - 20; y += 150, ++points) hits += isColour(x, y, red, 0, blue);
        EXPECT_EQ(hits, points);
    }
};

}  // namespace

TEST_F(UXRenderTextbookOverlay, AfterAJumpTheOverlayStepsBackAndForward) {
    writeColourBook();
    ASSERT_EQ(render(tree("[3]")), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(line["page"].longLongValue(), 3) << read("stdout");
    const OBValue& overlay = line["overlay"];
    ASSERT_TRUE(overlay["shown"].boolValue()) << read("stdout");
    EXPECT_TRUE(overlay["back"]["enabled"].boolValue()) << read("stdout");
    EXPECT_FALSE(overlay["forward"]["enabled"].boolValue());
    const GFRect bar = frameOf(overlay["frame"]);
    EXPECT_GE(GFRectGetMaxY(bar), 700) << "along the bottom";
    expectPage(0, 255, bar);
    const GFRect back = frameOf(overlay["back"]["frame"]);
    EXPECT_FALSE(isColour(GFRectGetMidX(back), GFRectGetMidY(back), 0, 0, 255)) << "the back button drawn over the page";

    // Back: the red page, and the way forward.
    ASSERT_EQ(render(tree("[3]"), "[" + tapAt(overlay["back"]["frame"]) + R"(, {"wait": 1}])"), 0) << read("stderr");
    EXPECT_EQ(line["page"].longLongValue(), 1) << read("stdout");
    EXPECT_TRUE(line["overlay"]["forward"]["enabled"].boolValue()) << read("stdout");
    expectPage(255, 0, bar);
}

TEST_F(UXRenderTextbookOverlay, JumpsItCannotUseAreOneLineAndStatusOne) {
    writeColourBook();
    const struct {
        const char* jumps;
        const char* message;
    } cases[] = {{"", "an overlay screen needs its jumps"}, {"[]", "an overlay screen needs its jumps"},
                 {"[\"2\"]", "an overlay screen's jumps is a list of pages"}, {"[9]", "page 9 is past the book's 4 pages"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jumps);
        EXPECT_EQ(render(tree(c.jumps)), 1);
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}
