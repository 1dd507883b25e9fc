/*
 * Runs the Flame build against a real GL context and checks its numbers, its particles and the
 * pixels it draws. The fixture makes the context and a 1024 × 768 slide; begin then sets up one
 * effect over one object image, and frameAt renders a moment of the build and reads it back. Both
 * share the fixture's target and effect rectangle, so begin has to come before frameAt. The
 * remaining helpers classify the pixels of such a frame as object, flame or empty.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFlame.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFlameSystem.h"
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

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// An object image: green, with the columns given transparent (and all rows transparent above `top`).
Ref<GFImage> objectImage(size_t width, size_t height, const std::vector<bool>& transparentColumns = {}) {
    std::vector<uint8_t> bytes(width * height * 4);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            // Columns past the end of the vector are opaque, so the default empty vector gives a
            // solid image.
            const bool clear = x < transparentColumns.size() && transparentColumns[x];
            uint8_t* p = &bytes[(y * width + x) * 4];
            // Clear pixels have zero colour as well as zero alpha, so they add nothing even where
            // colour is blended without regard to alpha.
            p[0] = 0, p[1] = clear ? 0 : 200, p[2] = 0, p[3] = clear ? 0 : 255;
        }
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

class SWBuildFlameTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // A fixed seed makes the particles repeat from run to run, which keeps the pixel counts
        // below stable.
        RVURandomSeed(7);
        Ref<OBError> error;
        context = GLContext::make(&error);
        ASSERT_TRUE(context) << "EGL is missing";
        // GL objects made by the effect and by begin need a current context, so this comes before
        // anything else is built.
        ASSERT_TRUE(context->makeCurrent(&error));
        show = UXLayer::make();
        show->setFrame(GFRectMake(0, 0, 1024, 768));
        animation = SWAnimationContext::makeWithShowSize({1024, 768}, 1, show.get(), true);
    }
    void TearDown() override {
        GLContext::clearCurrent();
        UXToolkitTest::TearDown();
    }
    Ref<SWAnimatedBuild> build(int32_t type, double duration) {
        SWAnimatedBuild::Parameters p;
        p.buildType = type;
        p.duration = duration;
        return SWAnimatedBuild::make(p);
    }
    // The effect over an object at `frame`, begun, with its frame buffer of the effect rectangle bound.
    void begin(int32_t type, double duration, GFRect frame, Ref<GFImage> image) {
        flame = SWBuildFlame::make();
        flame->initWithAnimationContext(animation.get());
        record = build(type, duration);
        texture = RVDTexturedRectangle::makeWithImage(image);
        texture->setFrame(GFRectMake(0, 0, frame.size.width, frame.size.height));
        // The canvas frame takes the lower edge of the object as its y: an object at y 300 and 60
        // high is placed at 360.
        texture->setFrameOnCanvas(GFRectMake(frame.origin.x, GFRectGetMaxY(frame), frame.size.width, frame.size.height));
        textures = {texture};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(2);
        plugin->setAnimatedBuild(record.get());
        plugin->setDuration(duration);
        // Passed by pointer, so the list is a fixture member that outlives this call and is still
        // there for later frames.
        plugin->setTextures(&textures);
        // The rectangle is asked for before the effect begins, because the target takes its size
        // and the pixel helpers take their origin from it.
        effectFrame = flame->frameOfEffectWithFrame_context(frame, plugin.get());
        target = RVDGLFrameBuffer::makeWithSize(effectFrame.size);
        ASSERT_TRUE(target);
        target->bindFramebuffer();
        flame->animationWillBeginWithContext(plugin.get());
    }
    Ref<GFImage> frameAt(double percent) {
        // Bound again for every frame, since the effect has a frame buffer of its own and the
        // readback must see this one.
        target->bindFramebuffer();
        plugin->setPercent(percent);
        flame->renderFrameWithContext(plugin.get());
        return GLReadback::image(*context, 0, 0, int64_t(effectFrame.size.width), int64_t(effectFrame.size.height));
    }
    static GFPixel at(const GFImage& image, size_t x, size_t y) {
        return GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
    }
    // Pixels that are not transparent outside the object's rectangle (in the image, rows from the top).
    size_t litOutside(const GFImage& image, GFRect object) const {
        size_t lit = 0;
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x) {
                // Maps the pixel's centre to slide coordinates: with an effect rectangle starting
                // at x = 24, image column 0 is tested at 24.5. The half pixel keeps samples off
                // the object's edges.
                const double sx = effectFrame.origin.x + x + 0.5, sy = effectFrame.origin.y + y + 0.5;
                if (GFRectContainsPoint(object, GFPointMake(sx, sy))) continue;
                // Alpha of 8 or less is too faint to count as flame.
                if (at(image, x, y).alpha > 8) ++lit;
            }
        return lit;
    }
    bool allTransparent(const GFImage& image) const {
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x)
                if (at(image, x, y).alpha > 2) return false;
        return true;
    }
    // The object's colour everywhere over it, nothing around it.
    bool objectOnly(const GFImage& image, GFRect object) const {
        const size_t cx = size_t(GFRectGetMidX(object) - effectFrame.origin.x), cy = size_t(GFRectGetMidY(object) - effectFrame.origin.y);
        // The colour is sampled at the object's centre with a tolerance of 3, while the
        // surroundings are searched pixel by pixel.
        return at(image, cx, cy).isNear(GFPixel{0, 200, 0, 255}, 3) && litOutside(image, object) == 0;
    }
    // Encodes whatever the bound frame buffer holds, so call it straight after the frameAt whose
    // picture is wanted. The file is loaded back to prove that it decodes, then removed.
    void writePNG(const std::string& name) {
        std::optional<OBData> png =
            GLReadback::pngData(*context, 0, 0, int64_t(effectFrame.size.width), int64_t(effectFrame.size.height));
        ASSERT_TRUE(png);
        const auto path = std::filesystem::temp_directory_path() / ("swbuildflame-" + name + ".png");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the image is loaded from the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->bytes()), std::streamsize(png->length()));
        EXPECT_TRUE(GFImage::makeWithContentsOfFile(path.string())) << path;
        std::filesystem::remove(path);
    }

    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<SWBuildFlame> flame;
    Ref<SWAnimatedBuild> record;
    Ref<RVDTexturedRectangle> texture;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
    GFRect effectFrame{};
};

}  // namespace

TEST_F(SWBuildFlameTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildFlame");
    // Fatal, because every message below is sent to this class.
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "com.orivane.Deskora.Showdeck.QLVFlame");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 203);
    // SWBuildFlame declares neither animationFilter nor, further down, directionType itself, so
    // these two check answers that reach the class from elsewhere.
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
    ASSERT_EQ(types.array().size(), 2u);
    EXPECT_EQ(types[0].longLongValue(), 1);
    EXPECT_EQ(types[1].longLongValue(), 2);
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 8u);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 2.5);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    Ref<OBObject> effect = cls->makeInstance();
    EXPECT_TRUE(obRespondsToSelector(effect.get(), obSel("animationWillBeginWithContext:")));
    EXPECT_TRUE(obConformsToProtocol(effect.get(), "SWFrameBuildAnimator"));
}

TEST_F(SWBuildFlameTest, ParticleCountsAndTheEffectRectangle) {
    struct Case { double duration; GFSize object; size_t count; };
    // At 2.5 seconds the second term is 0, giving 2.5 × 150 = 375; at 1 second it is 0.5, giving
    // 1.5 × 150 = 225. An object twice as wide as high doubles the base to 300, hence 600 for 2
    // seconds. A NaN duration counts as 0, leaving 1 × 150, and a height of zero gives no
    // particles rather than a division by zero.
    for (const Case& k : {Case{2.5, {100, 100}, 375}, Case{1, {100, 100}, 225}, Case{2, {200, 100}, 600},
                          Case{std::nan(""), {100, 100}, 150}, Case{1, {100, 0}, 0}})
        EXPECT_EQ(SWBuildFlame::p_particleCountForDuration(k.duration, k.object), k.count) << k.duration;
    Ref<SWBuildFlame> f = SWBuildFlame::make();
    f->initWithAnimationContext(animation.get());
    // The rectangle grows by 76 on the left and right, 67 above and 23 below, leaving more room on
    // the side the flames rise to. No plugin context is needed for this.
    EXPECT_EQ(f->frameOfEffectWithFrame_context(GFRectMake(100, 100, 200, 100), nullptr), GFRectMake(24, 33, 352, 190));
    // Clipped to the slide.
    EXPECT_EQ(f->frameOfEffectWithFrame_context(GFRectMake(0, 0, 1024, 768), nullptr), GFRectMake(0, 0, 1024, 768));
}

TEST_F(SWBuildFlameTest, ThresholdsAndTheObjectsRamp) {
    // The expected thresholds equal 1 / max(duration, 2), the same bound that lifeSpanAtIndexPoint
    // puts on a particle's life: 1 / 2.5 = 0.4, while durations of 1 and 0 both give 0.5.
    EXPECT_DOUBLE_EQ(SWBuildFlame::threshold(false, 2.5), 0.4);
    EXPECT_DOUBLE_EQ(SWBuildFlame::threshold(true, 4), 0.25);
    EXPECT_DOUBLE_EQ(SWBuildFlame::threshold(false, 1), 0.5);
    EXPECT_DOUBLE_EQ(SWBuildFlame::threshold(false, 0), 0.5);
    // The object is still invisible at the threshold itself and fully opaque by 0.7, halfway
    // between 0.4 and 1.
    EXPECT_EQ(SWBuildFlame::objectOpacity(0.4, 0.4), 0);
    EXPECT_GT(SWBuildFlame::objectOpacity(0.5, 0.4), 0);
    EXPECT_DOUBLE_EQ(SWBuildFlame::objectOpacity(0.7, 0.4), 1);
    // A build out runs the ramp backwards, so the value 0.25 is reached at 1 − 0.75.
    EXPECT_EQ(SWBuildFlame::objectOpacity(0.25, 0.25), 0) << "a build out vanishes at p = 0.75";
}

TEST_F(SWBuildFlameTest, NoTransparentColumnIsEverChosenAndAClearImageMakesNoFlames) {
    std::vector<bool> clear(60, false);
    // Clears a wide band on the left and every third column after it, which leaves 27 opaque
    // columns from 20 to 59. A choice that ignored transparency would almost surely hit a clear
    // one in 375 draws.
    for (size_t x = 0; x < 60; ++x) clear[x] = x < 20 || x % 3 == 0;
    begin(SWAnimatedBuild::BuildIn, 2.5, GFRectMake(300, 300, 60, 60), objectImage(60, 60, clear));
    SWBuildFlameSystem* system = flame->flameSystem();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->shouldDraw());
    EXPECT_EQ(system->particleCount(), 375u);
    // One column is recorded per particle, so a matching size shows that the loop below covers
    // them all.
    ASSERT_EQ(system->chosenColumns().size(), 375u);
    for (size_t column : system->chosenColumns()) EXPECT_FALSE(clear[column]) << column;
    for (size_t x = 0; x < 60; ++x) EXPECT_EQ(system->bottomRow()[x].y < 0, bool(clear[x])) << x;
    // Opaque rows run from 0 to 59, and the height is the difference of those indices at a scale
    // of 1.
    EXPECT_DOUBLE_EQ(system->actualSize().height, 59);

    // With nothing opaque the effect still holds a particle system, but one that refuses to draw,
    // and the frame must stay empty.
    begin(SWAnimatedBuild::BuildIn, 1, GFRectMake(300, 300, 40, 40), objectImage(40, 40, std::vector<bool>(40, true)));
    ASSERT_TRUE(flame->flameSystem());
    EXPECT_FALSE(flame->flameSystem()->shouldDraw());
    EXPECT_TRUE(allTransparent(*frameAt(0.5)));
}

TEST_F(SWBuildFlameTest, FramesAtZeroHalfAndOneReadBack) {
    // Placed well inside the slide, so the effect rectangle keeps its margins and flames have room
    // to show outside the object.
    const GFRect object = GFRectMake(400, 300, 120, 90);
    struct Case { int32_t type; const char* name; };
    for (const Case& k : {Case{SWAnimatedBuild::BuildIn, "in"}, Case{SWAnimatedBuild::BuildOut, "out"}}) {
        begin(k.type, 2.5, object, objectImage(120, 90));
        const bool in = k.type == SWAnimatedBuild::BuildIn;
        Ref<GFImage> start = frameAt(0);
        writePNG(std::string(k.name) + "-0");
        Ref<GFImage> middle = frameAt(0.5);
        writePNG(std::string(k.name) + "-50");
        Ref<GFImage> end = frameAt(1);
        writePNG(std::string(k.name) + "-100");
        // The two directions mirror each other, so comparing with the flag covers both: a build in
        // starts empty and ends with the object, a build out does the reverse.
        EXPECT_EQ(allTransparent(*start), in) << k.name << ": the slide without the object";
        EXPECT_EQ(objectOnly(*end, object), in) << k.name << ": the slide with the object";
        EXPECT_EQ(objectOnly(*start, object), !in) << k.name;
        EXPECT_EQ(allTransparent(*end), !in) << k.name;
        // Pixels inside the object's rectangle are left out of the count, so the object alone
        // cannot satisfy this.
        EXPECT_GT(litOutside(*middle, object), 50u) << k.name << ": flames around the object";
        EXPECT_FALSE(allTransparent(*middle));
        // Created just before the end call, so it gathers reports from the teardown of the effect
        // and not from the frames before it.
        OBAssertionCapture quiet;
        flame->animationDidEndWithContext(plugin.get());
        EXPECT_TRUE(quiet.reports().empty());
    }
}

TEST_F(SWBuildFlameTest, AnyTextureCountButOneIsReportedAndTheLastTaken) {
    OBAssertionCapture capture;
    flame = SWBuildFlame::make();
    flame->initWithAnimationContext(animation.get());
    Ref<SWAnimatedBuild> b = build(1, 1);
    // Set up by hand because begin always passes a single texture.
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(objectImage(8, 8))};
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setAnimatedBuild(b.get());
    c->setTextures(&two);
    flame->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    flame->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // A name other than 0 shows that the texture was given a GL texture. The second has one and
    // the first does not, so the last of the list was the one used.
    EXPECT_NE(two[1]->singleTextureName(), 0u);
    EXPECT_EQ(two[0]->singleTextureName(), 0u);
}
