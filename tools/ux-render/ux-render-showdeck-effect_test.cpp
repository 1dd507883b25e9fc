// One frame of a slide-show effect drawn by its real renderer on GL: Flame, From Darkness, Blur, Vanish, Diffuse,
// Anvil, Sparkle, Shimmer, Crumble and Fireworks over a background, the Confetti transition and build out, the sheet
// transitions, the transitions and builds of the
// iris, wipe, colour-plane and droplet effects at 0, 1/2 and 1, and the keys it cannot use.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <cstdlib>
#include <fstream>

namespace {

// Gives each test three plain pictures and a way to run the tool on a tree holding one 320 by 240
// view with an effect. Tests draw the same effect at 0, 0.5 and 1, compare known points at both
// ends with the plain colours, and require the middle picture to differ from both.
class UXRenderShowdeckEffect : public UXRenderToolTest {
protected:
    UXRenderShowdeckEffect() : UXRenderToolTest("ux-render-showdeck-effect-") {}
    void SetUp() override {
        UXRenderToolTest::SetUp();
        // Blue background, green object, red incoming slide. Any two of them differ by at least
        // 128 in some channel, far beyond the margin isColour allows, so one cannot pass for
        // another.
        ASSERT_TRUE(filled(320, 240, 0xFF2040C0u)->writeToFile(at("background.png"), GFImageFileType::PNG));
        ASSERT_TRUE(filled(80, 60, 0xFF20C040u)->writeToFile(at("object.png"), GFImageFileType::PNG));
        ASSERT_TRUE(filled(320, 240, 0xFFC02020u)->writeToFile(at("incoming.png"), GFImageFileType::PNG));
    }
    static Ref<GFImage> filled(size_t w, size_t h, uint32_t argb) {
        // Rows are packed without padding, which is why the row length passed below is w * 4. The
        // words pointer looks into this buffer and must not be used once the bytes are moved out.
        std::vector<uint8_t> bytes(w * h * 4);
        auto* words = reinterpret_cast<uint32_t*>(bytes.data());
        for (size_t i = 0; i < w * h; ++i) words[i] = argb;
        return GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(bytes), w * 4);
    }
    // Returns the tool's exit status and fills *image only when that is 0. On failure the caller's
    // image keeps its earlier value, so tests check the status before looking at pixels.
    int draw(const std::string& effect, Ref<GFImage>* image) {
        // The stream is a temporary, closed at the end of this statement, so the tree is fully on
        // disk before the tool starts.
        std::ofstream(at("tree.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [{"frame": [0, 0, 320, 240], "showdeckEffect": )"
                                       << effect << "}]}";
        const int status = run("--scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
    // The image names are relative and resolve against the tree's folder, where SetUp wrote them.
    // to_string gives six decimals, so 0.5 is written as 0.500000.
    static std::string flame(double percent) {
        return R"({"effect": "com.orivane.Deskora.Showdeck.QLVFlame", "type": "buildIn", "duration": 2.5, "seed": 3,)"
               R"( "object": "object.png", "objectFrame": [120, 100, 80, 60], "background": "background.png", "percent": )" +
               std::to_string(percent) + "}";
    }
    // Each channel must be within 19 of the expected value: for 0x20, which is 32, anything from
    // 13 to 51 passes. This leaves room for rounding in the drawing.
    static bool isColour(const GFImage& image, size_t x, size_t y, int r, int g, int b) {
        const auto p = image.pixelAt(x, y);
        return std::abs(int(p.red) - r) < 20 && std::abs(int(p.green) - g) < 20 && std::abs(int(p.blue) - b) < 20;
    }
    // Pixels of the picture that differ from the other one.
    static size_t differing(const GFImage& a, const GFImage& b) {
        size_t n = 0;
        // The bounds are the view's fixed size, so both pictures must be at least 320 by 240. A
        // channel tolerance of 12 keeps slight rounding from counting as a difference.
        for (size_t y = 0; y < 240; ++y)
            for (size_t x = 0; x < 320; ++x) n += a.pixelAt(x, y).isNear(b.pixelAt(x, y), 12) ? 0 : 1;
        return n;
    }
};

}  // namespace

TEST_F(UXRenderShowdeckEffect, FlameBuildsInFromTheSlideWithoutTheObjectToTheSlideWithIt) {
    Ref<GFImage> start, middle, end;
    ASSERT_EQ(draw(flame(0), &start), 0) << read("stderr");
    ASSERT_EQ(draw(flame(0.5), &middle), 0) << read("stderr");
    ASSERT_EQ(draw(flame(1), &end), 0) << read("stderr");
    ASSERT_TRUE(start && middle && end);
    // The object's frame covers x 120 to 200 and y 100 to 160, so 160, 130 is its centre, while
    // 20, 20 lies outside it and must show the background at both ends.
    EXPECT_TRUE(isColour(*start, 160, 130, 0x20, 0x40, 0xC0)) << "the slide without the object";
    EXPECT_TRUE(isColour(*start, 20, 20, 0x20, 0x40, 0xC0));
    EXPECT_TRUE(isColour(*end, 160, 130, 0x20, 0xC0, 0x40)) << "the slide with the object";
    EXPECT_TRUE(isColour(*end, 20, 20, 0x20, 0x40, 0xC0));
    // The object covers 80 by 60, or 4800 pixels, so 200 is a small share of it: enough to show
    // that something moved without fixing the exact shape of the flames.
    EXPECT_GT(differing(*middle, *start), 200u) << "flames over the object";
    EXPECT_GT(differing(*middle, *end), 200u);
    // A second run with the same seed and percent must match the first at every pixel, within the
    // tolerance of differing.
    Ref<GFImage> again;
    ASSERT_EQ(draw(flame(0.5), &again), 0);
    EXPECT_EQ(differing(*middle, *again), 0u) << "the seed makes the same flames";
}

TEST_F(UXRenderShowdeckEffect, ConfettiBurstsTheOutgoingSlideAndBreaksAnObjectOut) {
    // The same effect serves as a transition and as a build; rest supplies the type and the images
    // that go with it.
    auto confetti = [](const std::string& rest, double percent) {
        return R"({"effect": "com.orivane.Deskora.Showdeck.QLVConfetti", "duration": 1.5, "seed": 3, "direction": 121, )" +
               rest + R"(, "percent": )" + std::to_string(percent) + "}";
    };
    const std::string transition = R"("type": "transition", "from": "background.png", "to": "incoming.png")";
    const std::string out = R"("type": "buildOut", "object": "object.png", "objectFrame": [120, 100, 80, 60], "background": "background.png")";
    Ref<GFImage> start, middle, end;
    ASSERT_EQ(draw(confetti(transition, 0), &start), 0) << read("stderr");
    ASSERT_EQ(draw(confetti(transition, 0.5), &middle), 0) << read("stderr");
    ASSERT_EQ(draw(confetti(transition, 1), &end), 0) << read("stderr");
    // Three columns across the middle row, since a transition must cover the whole slide and not
    // only its centre.
    for (size_t x : {20, 160, 300}) {
        EXPECT_TRUE(isColour(*start, x, 120, 0x20, 0x40, 0xC0)) << x << ": the outgoing slide";
        EXPECT_TRUE(isColour(*end, x, 120, 0xC0, 0x20, 0x20)) << x << ": the incoming slide";
    }
    // 5000 of the slide's 76800 pixels. The bar is higher than for the build below because here
    // the whole slide changes, not just an object of 4800 pixels.
    EXPECT_GT(differing(*middle, *start), 5000u);
    EXPECT_GT(differing(*middle, *end), 5000u);

    // The three images are reused from the transition. The status assertions end the test if a run
    // fails, so an old picture is never compared.
    ASSERT_EQ(draw(confetti(out, 0), &start), 0) << read("stderr");
    ASSERT_EQ(draw(confetti(out, 0.5), &middle), 0) << read("stderr");
    ASSERT_EQ(draw(confetti(out, 1), &end), 0) << read("stderr");
    // A build out runs the other way round: the object is there at 0 and gone at 1.
    EXPECT_TRUE(isColour(*start, 160, 130, 0x20, 0xC0, 0x40)) << "the slide with the object";
    EXPECT_TRUE(isColour(*end, 160, 130, 0x20, 0x40, 0xC0)) << "the slide without it";
    EXPECT_GT(differing(*middle, *start), 200u);
    EXPECT_GT(differing(*middle, *end), 200u);
}

TEST_F(UXRenderShowdeckEffect, TheSheetTransitionsTurnTheOutgoingSlideIntoTheIncomingOne) {
    // The outgoing slide is red here and the blue background is the incoming one, the reverse of
    // the colours in the confetti transition.
    ASSERT_TRUE(filled(320, 240, 0xFFC02020u)->writeToFile(at("from.png"), GFImageFileType::PNG));
    auto transition = [](const char* effect, int direction, double percent) {
        return std::string(R"({"effect": ")") + effect + R"(", "type": "transition", "duration": 1, "direction": )" +
               std::to_string(direction) + R"(, "from": "from.png", "to": "background.png", "percent": )" +
               std::to_string(percent) + "}";
    };
    struct Case { const char* effect; int direction; };
    for (const Case& k : {Case{"com.orivane.Deskora.Showdeck.QEVFlop", 12}, Case{"com.orivane.Deskora.Showdeck.QEVTwist", 11},
                          Case{"orivane:pageflip", 13}}) {
        Ref<GFImage> start, middle, end;
        ASSERT_EQ(draw(transition(k.effect, k.direction, 0), &start), 0) << read("stderr");
        ASSERT_EQ(draw(transition(k.effect, k.direction, 0.5), &middle), 0) << read("stderr");
        ASSERT_EQ(draw(transition(k.effect, k.direction, 1), &end), 0) << read("stderr");
        ASSERT_TRUE(start && middle && end);
        // The centre and points near two opposite corners, so a sheet that has turned only partly
        // at either end would show the wrong colour at one of them.
        for (auto [x, y] : {std::pair<size_t, size_t>{20, 20}, {160, 120}, {300, 220}}) {
            EXPECT_TRUE(isColour(*start, x, y, 0xC0, 0x20, 0x20)) << k.effect << ": the outgoing slide";
            EXPECT_TRUE(isColour(*end, x, y, 0x20, 0x40, 0xC0)) << k.effect << ": the incoming slide";
        }
        EXPECT_GT(differing(*middle, *start), 2000u) << k.effect;
        EXPECT_GT(differing(*middle, *end), 2000u) << k.effect;
    }
}

TEST_F(UXRenderShowdeckEffect, FromDarknessBlurAndVanishDrawFromOneEndToTheOther) {
    struct Case { const char* effect; const char* type; };
    for (const Case& k : {Case{"FromDarkness", "buildIn"}, Case{"Blur", "buildIn"}, Case{"Blur", "buildOut"},
                          Case{"Vanish", "buildOut"}}) {
        // Within this loop the name hides the fixture's at(), which gives file paths; here it
        // builds the effect's JSON for a percent.
        const auto at = [&](double percent) {
            return std::string(R"({"effect": "com.orivane.Deskora.Showdeck.)") + k.effect + R"(", "type": ")" + k.type +
                   R"(", "duration": 2, "seed": 3, "object": "object.png", "objectFrame": [120, 100, 80, 60],)"
                   R"( "background": "background.png", "percent": )" + std::to_string(percent) + "}";
        };
        Ref<GFImage> start, middle, end;
        ASSERT_EQ(draw(at(0), &start), 0) << read("stderr");
        ASSERT_EQ(draw(at(0.5), &middle), 0) << read("stderr");
        ASSERT_EQ(draw(at(1), &end), 0) << read("stderr");
        ASSERT_TRUE(start && middle && end);
        const bool in = std::string(k.type) == "buildIn";
        // A build in lacks the object at the start and a build out lacks it at the end. Naming the
        // pictures by content lets the same checks serve both.
        const GFImage& without = in ? *start : *end;
        const GFImage& with = in ? *end : *start;
        EXPECT_TRUE(isColour(without, 160, 130, 0x20, 0x40, 0xC0)) << k.effect << " " << k.type;
        EXPECT_TRUE(isColour(with, 160, 130, 0x20, 0xC0, 0x40)) << k.effect << " " << k.type;
        // Outside the object's frame, so the background must remain there even while the object is
        // shown.
        EXPECT_TRUE(isColour(with, 20, 20, 0x20, 0x40, 0xC0)) << k.effect << " " << k.type;
        EXPECT_GT(differing(*middle, *start), 100u) << k.effect << " " << k.type;
        EXPECT_GT(differing(*middle, *end), 100u) << k.effect << " " << k.type;
    }
}

TEST_F(UXRenderShowdeckEffect, DiffuseAnvilSparkleShimmerCrumbleAndFireworksGoFromOneStateOfTheSlideToTheOther) {
    struct Case { const char* effect; const char* type; double duration; };
    for (const Case& k : {Case{"QLVDiffuse", "buildOut", 2}, Case{"QEVAnvil", "buildIn", 1.5},
                          Case{"QLVSparkle", "buildIn", 2}, Case{"QLVSparkle", "buildOut", 2},
                          Case{"QLVShimmer", "buildIn", 1.5}, Case{"QLVShimmer", "buildOut", 1.5}, Case{"Crumble", "buildOut", 2.5},
                          Case{"SWFireworks", "buildIn", 3}}) {
        auto effect = [&](double percent) {
            return std::string(R"({"effect": "com.orivane.Deskora.Showdeck.)") + k.effect + R"(", "type": ")" + k.type +
                   R"(", "duration": )" + std::to_string(k.duration) +
                   R"(, "seed": 3, "direction": 11, "object": "object.png", "objectFrame": [120, 100, 80, 60],)"
                   R"( "background": "background.png", "percent": )" + std::to_string(percent) + "}";
        };
        const bool in = std::string(k.type) == "buildIn";
        Ref<GFImage> start, middle, end;
        ASSERT_EQ(draw(effect(0), &start), 0) << read("stderr");
        ASSERT_EQ(draw(effect(0.5), &middle), 0) << read("stderr");
        ASSERT_EQ(draw(effect(1), &end), 0) << read("stderr");
        // Two points lie 5 pixels inside the object's left and right edges and one at its centre,
        // so an object drawn only in part is noticed.
        for (int x : {125, 160, 195}) {
            // Checks both ways: for a build in, the start must not be the object's green and the
            // end must be; for a build out the reverse holds.
            EXPECT_EQ(isColour(*start, x, 130, 0x20, 0xC0, 0x40), !in) << k.effect << " " << k.type << " at " << x;
            EXPECT_EQ(isColour(*end, x, 130, 0x20, 0xC0, 0x40), in) << k.effect << " " << k.type << " at " << x;
        }
        EXPECT_TRUE(isColour(*start, 20, 20, 0x20, 0x40, 0xC0)) << k.effect;
        EXPECT_GT(differing(*middle, *start), 200u) << k.effect << " " << k.type;
        EXPECT_GT(differing(*middle, *end), 200u) << k.effect << " " << k.type;
    }
}

TEST_F(UXRenderShowdeckEffect, KeysItCannotUseAreOneLine) {
    struct Case { const char* effect; const char* message; };
    // Each entry has a single fault, so the order of the checks does not decide which message
    // appears. The entries without a "type" count as buildIn, which is how the missing file and
    // the percent of 2 reach their own messages.
    const Case cases[] = {
        {R"({"type": "buildIn", "object": "object.png"})", "names its \"effect\""},
        {R"({"effect": "com.orivane.Deskora.Showdeck.QLVFlame", "type": "transition", "from": "background.png", "to": "object.png"})",
         "no transition effect"},
        {R"({"effect": "com.orivane.Deskora.Showdeck.QLVFlame", "object": "none.png"})", "cannot read the object image"},
        {R"({"effect": "com.orivane.Deskora.Showdeck.QLVFlame", "object": "object.png", "percent": 2})", "percent lies from 0 to 1"},
        {R"({"effect": "com.orivane.Deskora.Showdeck.QLVFlame", "type": "magic", "object": "object.png"})", "type is buildIn"},
    };
    for (const Case& k : cases) {
        Ref<GFImage> image;
        // Status 1 is the tool's orderly refusal, so any other status fails as well. The message
        // is matched in part, leaving the rest of the wording free.
        EXPECT_EQ(draw(k.effect, &image), 1) << k.effect;
        EXPECT_NE(read("stderr").find(k.message), std::string::npos) << read("stderr");
    }
}

TEST_F(UXRenderShowdeckEffect, TheIrisWipeColorPlanesAndDropletEffectsDrawAtAGivenPercent) {
    ASSERT_TRUE(filled(320, 240, 0xFFC04020u)->writeToFile(at("to.png"), GFImageFileType::PNG));
    struct Case { const char* effect; const char* type; int direction; };
    for (const Case& k : {Case{"com.orivane.Deskora.Showdeck.QLVColorPlanes", "transition", 12}, Case{"orivane:droplet", "transition", 0},
                          Case{"orivane:wipe-iris", "transition", 41}, Case{"orivane:wipe", "transition", 22},
                          Case{"orivane:wipe-iris", "buildIn", 42}, Case{"orivane:wipe", "buildOut", 14}}) {
        const bool transition = std::string(k.type) == "transition";
        auto effect = [&](double percent) {
            // A transition needs its two slides, while a build needs a background, an object and
            // its frame; the rest of the JSON is the same for both.
            const std::string images = transition ? R"("from": "background.png", "to": "to.png")"
                                                  : R"("background": "background.png", "object": "object.png", "objectFrame": [120, 100, 80, 60])";
            return std::string(R"({"effect": ")") + k.effect + R"(", "type": ")" + k.type + R"(", "duration": 1, "direction": )" +
                   std::to_string(k.direction) + ", " + images + R"(, "percent": )" + std::to_string(percent) + "}";
        };
        Ref<GFImage> start, middle, end;
        ASSERT_EQ(draw(effect(0), &start), 0) << k.effect << " " << read("stderr");
        ASSERT_EQ(draw(effect(0.5), &middle), 0) << k.effect << " " << read("stderr");
        ASSERT_EQ(draw(effect(1), &end), 0) << k.effect << " " << read("stderr");
        ASSERT_TRUE(start && middle && end);
        const std::string what = std::string(k.effect) + " " + k.type;
        const bool out = std::string(k.type) == "buildOut";
        // The slide, or the background with the object where the build shows it, at the centre.
        EXPECT_TRUE(isColour(*start, 160, 130, 0x20, out ? 0xC0 : 0x40, out ? 0x40 : 0xC0)) << what;
        const bool withObject = !transition && !out;
        // The three possible ends: a transition gives the incoming slide, 0xC0 0x40 0x20; a build
        // in gives the object, 0x20 0xC0 0x40; a build out gives the bare background, 0x20 0x40
        // 0xC0.
        const int r = transition ? 0xC0 : 0x20, g = withObject ? 0xC0 : 0x40, b = transition ? 0x20 : withObject ? 0x40 : 0xC0;
        EXPECT_TRUE(isColour(*end, 160, 130, r, g, b)) << what;
        // One bar for both kinds, so it is set by the smaller one: a build changes at most the
        // area around an object of 4800 pixels.
        EXPECT_GT(differing(*middle, *start), 200u) << what;
        EXPECT_GT(differing(*middle, *end), 200u) << what;
    }
}
