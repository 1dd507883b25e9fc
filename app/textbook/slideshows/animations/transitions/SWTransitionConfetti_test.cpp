/*
 * Checks the transition at two levels: its class answers and formulas as plain values, and real
 * frames drawn into an off-screen buffer and read back as pixels. The fixture supplies a red
 * outgoing slide and a blue incoming one, so a pixel's colour tells which slide it shows. A test
 * calls begin first, which makes the transition and its plugin context, and then frameAt, which
 * uses both. The random generator is seeded alike before each test, ahead of any pieces being
 * made.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionConfetti.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/builds/SWBuildConfetti.h"
#include "app/textbook/slideshows/animations/builds/SWBuildConfettiSystem.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const GFPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};

Ref<GFImage> slideImage(size_t width, size_t height, GFPixel colour) {
    // Stored as 0xAARRGGBB words: blue first in memory.
    std::vector<uint8_t> bytes(width * height * 4);
    // Alpha is written as 255 whatever the colour's own alpha says, so the slides are opaque.
    for (size_t i = 0; i < width * height; ++i)
        bytes[i * 4] = colour.blue, bytes[i * 4 + 1] = colour.green, bytes[i * 4 + 2] = colour.red, bytes[i * 4 + 3] = 255;
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

// SetUp needs a working GL context, so even the tests that only compare numbers fail on a machine
// without EGL.
class SWTransitionConfettiTest : public UXToolkitTest {
protected:
    // This makes 76,800 pixels, so the W * H / 4 bounds further down stand for 19,200.
    static constexpr size_t W = 320, H = 240;
    void SetUp() override {
        RVURandomSeed(5);
        Ref<OBError> error;
        context = GLContext::make(&error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // context without checking it.
        ASSERT_TRUE(context) << "EGL is missing";
        ASSERT_TRUE(context->makeCurrent(&error));
        show = UXLayer::make();
        show->setFrame(GFRectMake(0, 0, W, H));
        animation = SWAnimationContext::makeWithShowSize({W, H}, 1, show.get(), true);
        // The order carries meaning: the front texture is the outgoing slide, the back one the
        // incoming.
        textures = {RVDTexturedRectangle::makeWithImage(slideImage(W, H, red)),
                    RVDTexturedRectangle::makeWithImage(slideImage(W, H, blue))};
        target = RVDGLFrameBuffer::makeWithSize({W, H});
        ASSERT_TRUE(target);
    }
    void TearDown() override {
        GLContext::clearCurrent();
        UXToolkitTest::TearDown();
    }
    // Makes a new transition and plugin context on each call, so nothing is left over from an
    // earlier direction. The slides come from the fixture's textures member, so a test changes
    // them by editing it before this call.
    void begin(uint64_t direction) {
        confetti = SWTransitionConfetti::make();
        confetti->initWithAnimationContext(animation.get());
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(1);
        plugin->setDirection(direction);
        plugin->setDuration(1.5);
        plugin->setTextures(&textures);
        target->bindFramebuffer();
        confetti->animationWillBeginWithContext(plugin.get());
    }
    // Turns a frame into an image by a round trip through a PNG file in the temporary directory.
    // The name becomes part of the path. The result can be null, so callers assert on it.
    Ref<GFImage> frameAt(double percent, const std::string& name) {
        target->bindFramebuffer();
        plugin->setPercent(percent);
        confetti->renderFrameWithContext(plugin.get());
        std::optional<OBData> png = GLReadback::pngData(*context, 0, 0, W, H);
        // ASSERT works only in functions that return void, so this is an EXPECT and the write
        // below tests png again.
        EXPECT_TRUE(png);
        const auto path = std::filesystem::temp_directory_path() / ("swtransitionconfetti-" + name + ".png");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded.
        if (png) std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->bytes()), std::streamsize(png->length()));
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(path.string());
        std::filesystem::remove(path);
        return image;
    }
    // Pixels not near the colour (a small tolerance for filtering), and how many of the top tenth's are reddened.
    static size_t offColour(const GFImage& image, GFPixel colour, size_t* redAtTop = nullptr) {
        size_t off = 0, top = 0;
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x) {
                const GFPixel p = image.pixelAt(x, y);
                if (!p.isNear(colour, 4)) ++off;
                // For 240 rows the top tenth is rows 0 to 23. The low threshold of 32 also counts
                // red pieces that are already half faded over the blue slide.
                if (p.red > 32 && y < image.height() / 10) ++top;
            }
        if (redAtTop) *redAtTop = top;
        return off;
    }

    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<SWTransitionConfetti> confetti;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
};

}  // namespace

// Asks through selector strings and not through C++ calls, so a misspelt name in obRegister fails
// here as well.
TEST_F(SWTransitionConfettiTest, ClassAnswersAndClassicDirectionsByName) {
    OBClass* cls = obClassNamed("SWTransitionConfetti");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "com.orivane.Deskora.Showdeck.QLVConfetti");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 201);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 7u);
    const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
    ASSERT_EQ(types.array().size(), 1u);
    EXPECT_EQ(types[0].longLongValue(), 3);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWTransitionAttributesDuration"].doubleValue(), 1.5);
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWFrameAnimator"));

    const OBSel up = obSel("upgradeAttributes:animationName:warning:type:isFromClassic:version:");
    const OBSel down = obSel("downgradeAttributes:animationName:warning:type:isToClassic:version:");
    struct Case { bool upgrade; int32_t type; bool classic; int64_t before, after; };
    // Going up, only 12 gives 121, while 11, 13 and 14 give 122. Going down, the unknown 5 gives
    // 122. The rows with type 1 or 2, or with the classic flag off, must come back unchanged.
    for (const Case& k : {Case{true, 3, true, 11, 122}, Case{true, 3, true, 13, 122}, Case{true, 3, true, 14, 122},
                          Case{true, 3, true, 12, 121}, Case{true, 1, true, 12, 12}, Case{true, 3, false, 12, 12},
                          Case{false, 3, true, 122, 11}, Case{false, 3, true, 121, 12}, Case{false, 3, true, 5, 122},
                          Case{false, 2, true, 121, 121}}) {
        // Upgrading is told which key to convert, while downgrading works on "direction", so the
        // two need different keys here.
        const char* key = k.upgrade ? "SWTransitionAttributesDirection" : "direction";
        OBValue attributes = OBValue::dictionary({{key, OBValue(k.before)}});
        std::string warning, name;
        if (k.upgrade) obSend<void>(cls, up, &attributes, std::string(), &warning, k.type, k.classic, uint64_t(1));
        else obSend<void>(cls, down, &attributes, &name, &warning, k.type, k.classic, uint64_t(1));
        EXPECT_EQ(attributes[key].longLongValue(), k.after) << k.upgrade << " " << k.before << " type " << k.type;
    }
}

TEST_F(SWTransitionConfettiTest, ProgressScaleAndFall) {
    struct Case { double p, e, f; };
    // The middle values are exact in binary, 43/64 and 63/64, so they can be compared without a
    // wider tolerance.
    for (const Case& k : {Case{0, 0, 0.75}, Case{0.5, 0.671875, 0.984375}, Case{1, 1, 1}}) {
        EXPECT_DOUBLE_EQ(SWBuildConfetti::pieceProgress(k.p), k.e) << k.p;
        EXPECT_DOUBLE_EQ(SWTransitionConfetti::quadScale(k.p), k.f) << k.p;
    }
    EXPECT_DOUBLE_EQ(SWTransitionConfetti::fallDistance(0.5, 768), 192) << "a quarter of the slide at the middle";
}

TEST_F(SWTransitionConfettiTest, RedToBlueAtZeroHalfAndOneBothDirections) {
    size_t scatterTop = 0, fallTop = 0;
    // 7 is neither of the two known directions and checks that an unknown one still plays.
    for (uint64_t direction : {122u, 121u, 7u}) {
        begin(direction);
        ASSERT_TRUE(confetti->particleSystem());
        // The count is computed from the slide's size, so it is held to a range and not to one
        // number.
        EXPECT_LE(confetti->particleSystem()->particleCount(), 10000u);
        EXPECT_GT(confetti->particleSystem()->particleCount(), 9800u);
        const std::string name = std::to_string(direction);
        Ref<GFImage> start = frameAt(0, name + "-0"), middle = frameAt(0.5, name + "-50"), end = frameAt(1, name + "-100");
        ASSERT_TRUE(start && middle && end);
        EXPECT_EQ(offColour(*start, red), 0u) << direction << ": the outgoing slide";
        EXPECT_EQ(offColour(*end, blue), 0u) << direction << ": the incoming slide";
        size_t top = 0;
        // The middle frame must differ from both plain slides in more than a quarter of its
        // pixels, which rules out a frame that shows just one of them.
        EXPECT_GT(offColour(*middle, red, &top), W * H / 4) << direction;
        EXPECT_GT(offColour(*middle, blue), W * H / 4) << direction;
        if (direction == 121) fallTop = top;
        if (direction == 122) scatterTop = top;
        confetti->animationDidEndWithContext(plugin.get());
        EXPECT_FALSE(confetti->particleSystem()) << "its GL objects given back at the end";
    }
    // At percent 0.5 the fall is 240 × 0.25 = 60 rows, more than the 24 rows counted as the top,
    // so clearly less red should remain there.
    EXPECT_LT(double(fallTop), 0.75 * double(scatterTop)) << "direction 121 lowers the pieces, away from the top";
}

TEST_F(SWTransitionConfettiTest, ASlideWithoutAreaDrawsNothingAndMissingSlidesAreReported) {
    Ref<UXLayer> empty = UXLayer::make();
    // Replaces the fixture's context before begin, so that the transition sees a show of zero size
    // and builds neither pieces nor quad.
    animation = SWAnimationContext::makeWithShowSize({0, 0}, 1, empty.get(), true);
    begin(122);
    EXPECT_FALSE(confetti->particleSystem());
    Ref<GFImage> frame = frameAt(0.5, "empty");
    ASSERT_TRUE(frame);
    // Only the clear has run, so the whole frame must be transparent black.
    EXPECT_EQ(offColour(*frame, GFPixel{0, 0, 0, 0}), 0u);
    confetti->animationDidEndWithContext(plugin.get());

    // Must exist before begin, so that the report made there lands in it.
    OBAssertionCapture capture;
    textures.pop_back();
    begin(122);
    EXPECT_FALSE(capture.reports().empty());
    plugin->setPercent(0.5);
    // Nothing is expected of the pixels: the call just has to return. This new object's setup
    // stopped early, so its shader is null.
    confetti->renderFrameWithContext(plugin.get());
}
