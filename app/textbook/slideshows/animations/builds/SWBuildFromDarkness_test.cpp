/*
 * Checks the build from its registered class down to its pixels: the answers given by name, the
 * uniforms at chosen progress values, whole frames over a white slide, and the report for a wrong
 * texture count. The fixture supplies the animation context, the plugin context and the helpers
 * that begin an effect and fetch its frames. The uniform tests need no drawing, because
 * uniformsAtProgress is a plain calculation once the effect is initialised.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFromDarkness.h"

#include "app/textbook/slideshows/animations/builds/SWBuildTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

using namespace swbuildtesting;

namespace {

class SWBuildFromDarknessTest : public SWBuildTest {
protected:
    // The effect comes back with its parameters loaded but not begun; each test begins it with its
    // own type and image.
    Ref<SWBuildFromDarkness> make() {
        Ref<SWBuildFromDarkness> effect = SWBuildFromDarkness::make();
        effect->initWithAnimationContext(animation.get());
        return effect;
    }
};

// An object with a clear margin, so the bevel has an edge inside the image.
Ref<GFImage> framedImage(size_t width, size_t height) {
    Ref<GFImage> solid = solidImage(width, height);
    // Copies width * height * 4 bytes in one run, taking the rows of the solid image to lie
    // without padding.
    std::vector<uint8_t> bytes(solid->bytes(), solid->bytes() + width * height * 4);
    // Clears a border six pixels wide: at a width of 200, columns 0 to 5 and 194 to 199. Writing x
    // + 6 >= width rather than x >= width - 6 keeps the unsigned subtraction from wrapping on a
    // tiny image. All four bytes go to zero, so no colour is left under the zero alpha.
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            if (x < 6 || y < 6 || x + 6 >= width || y + 6 >= height) std::memset(&bytes[(y * width + x) * 4], 0, 4);
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

}  // namespace

TEST_F(SWBuildFromDarknessTest, ClassAnswersByName) {
    // The class is found by its name and asked through selectors, so what is tested is the
    // registration and not just the C++ methods.
    OBClass* cls = obClassNamed("SWBuildFromDarkness");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.FromDarkness", 201, {1, 2});
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 2.5);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWFrameBuildAnimator"));
    std::string name = "x";
    // Null stands in for the attributes and the second string, which the downgrade does not touch.
    SWBuildFromDarkness::downgradeAttributes(nullptr, &name, nullptr, 2, true, 0);
    EXPECT_EQ(name, "orivane:dissolve");
}

TEST_F(SWBuildFromDarknessTest, BevelSizeAndTheParametersAtEachEnd) {
    Ref<SWBuildFromDarkness> effect = make();
    begin(effect.get(), SWAnimatedBuild::BuildIn, 2.5, GFRectMake(300, 200, 200, 150), framedImage(200, 150));
    // The object's own shorter side of 150 would give 3, so this value shows that the slide is the
    // measure.
    EXPECT_NEAR(effect->bevelSizeUniform(), 15.36, 1e-9) << "2 % of the 768-point side";
    EXPECT_EQ(effectFrame, GFRectMake(300, 200, 200, 150)) << "the object's own rectangle";
    const auto u0 = effect->uniformsAtProgress(0, 200, 1), u1 = effect->uniformsAtProgress(1, 200, 1);
    EXPECT_NEAR(u0.opacity, 0, 1e-6);
    EXPECT_NEAR(u0.scale, 0.85, 1e-6);
    EXPECT_NEAR(u1.opacity, 1, 1e-6);
    EXPECT_NEAR(u1.scale, 1, 1e-6);
    // The bevel and the shine must be gone at the end, or the last frame would differ from the
    // plain object.
    EXPECT_NEAR(u1.bevelOpacity, 0, 1e-6);
    EXPECT_NEAR(u1.shineOpacity, 0, 1e-6);
    // The top edge ends at 1 whatever the gradient's size is, as the mix runs from -size to 1.
    EXPECT_FLOAT_EQ(u1.gradientTop, 1) << "the band is past the bottom";
    // The shine's curve runs out at its end time and holds after.
    EXPECT_NEAR(effect->uniformsAtProgress(0.95, 200, 1).shineOpacity, u1.shineOpacity, 1e-9);
    EXPECT_GT(effect->uniformsAtProgress(0.45, 200, 1).shineOpacity, 0.1);
    // A build out plays the build in backwards.
    EXPECT_EQ(SWBuildFromDarkness::progress(1, true), 0);
    EXPECT_EQ(SWBuildFromDarkness::progress(0.3, false), 0.3);
    // The capture is opened just before the end call, so the empty list speaks for the teardown
    // alone.
    OBAssertionCapture quiet;
    effect->animationDidEndWithContext(plugin.get());
    EXPECT_TRUE(quiet.reports().empty());
}

TEST_F(SWBuildFromDarknessTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    const GFRect at = GFRectMake(300, 200, 200, 150);
    Ref<GFImage> image = framedImage(200, 150);
    Ref<GFImage> inAtZero;
    for (int32_t type : {SWAnimatedBuild::BuildIn, SWAnimatedBuild::BuildOut}) {
        const bool in = type == SWAnimatedBuild::BuildIn;
        Ref<SWBuildFromDarkness> effect = make();
        // Progress is turned round for a build out, so the start and end expectations below swap
        // with the type while the middle ones hold for both.
        begin(effect.get(), type, 2.5, at, image);
        Ref<GFImage> start = overWhite(*frameAt(effect.get(), 0));
        Ref<GFImage> middle = overWhite(*frameAt(effect.get(), 0.5));
        Ref<GFImage> end = overWhite(*frameAt(effect.get(), 1));
        const std::string name = std::string("swbuildfromdarkness-") + (in ? "in" : "out");
        writePNG(*start, name + "-0");
        writePNG(*middle, name + "-50");
        writePNG(*end, name + "-100");
        Ref<GFImage> with = slideWithObject(*image), without = slideWithout();
        // No pixel may differ at either end; otherwise the picture would jump when the effect
        // takes over from the slide or hands back to it.
        EXPECT_EQ(differingPixels(*start, in ? *without : *with), 0u) << name;
        EXPECT_EQ(differingPixels(*end, in ? *with : *without), 0u) << name;
        // The middle has to differ from both still pictures, which rules out a build that merely
        // switches from one to the other.
        EXPECT_GT(differingPixels(*middle, *with), 1000u) << name;
        EXPECT_GT(differingPixels(*middle, *without), 1000u) << name;
        // The frame at 1 was drawn in between, so equal bytes show that a frame depends on its
        // percent and not on the frames before it.
        EXPECT_TRUE(sameBytes(*middle, *overWhite(*frameAt(effect.get(), 0.5)))) << "the same frame twice";
        // Uses the frame kept from the first pass, so the build in has to come first in the loop.
        if (in) inAtZero = start;
        else EXPECT_TRUE(sameBytes(*inAtZero, *end)) << "a build in at 0 and a build out at 1 draw the same frame";
        effect->animationDidEndWithContext(plugin.get());
    }
}

TEST_F(SWBuildFromDarknessTest, AnyTextureCountButOneIsReportedAndTheLastTaken) {
    Ref<SWBuildFromDarkness> effect = make();
    SWAnimatedBuild::Parameters p;
    p.buildType = SWAnimatedBuild::BuildIn;
    // The record and the context are put together by hand here because two textures have to be
    // passed.
    record = SWAnimatedBuild::make(p);
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(solidImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(solidImage(8, 8))};
    for (auto& t : two) t->setFrame(GFRectMake(0, 0, 8, 8));
    plugin = SWAnimationPluginContext::make();
    plugin->setAnimatedBuild(record.get());
    plugin->setTextures(&two);
    // The frame is set before begin, which reads it for the projection.
    effect->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), plugin.get());
    OBAssertionCapture capture;
    effect->animationWillBeginWithContext(plugin.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // Only the last texture is set up and gets a GL name; the first is never touched and keeps 0.
    EXPECT_NE(two[1]->singleTextureName(), 0u);
    EXPECT_EQ(two[0]->singleTextureName(), 0u);
    effect->animationDidEndWithContext(plugin.get());
}
