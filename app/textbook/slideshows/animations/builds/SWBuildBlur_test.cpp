/*
 * Tests the Blur build and the making of its levels. The arithmetic of steps, radii and level
 * pairs is checked on plain numbers, the texture limit with images sized to fit or miss it, and
 * the whole effect by drawing frames and laying them over a white slide. The last test begins the
 * effect twice to check that the earlier levels are reported and replaced.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildBlur.h"

#include "app/textbook/slideshows/animations/builds/SWBuildBlurTexture.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/builds/SWBuildTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLFilterContext.h"

using namespace swbuildtesting;

namespace {

// Builds on the shared test stage, which supplies the contexts, the texture and the helpers for
// beginning and drawing an effect.
class SWBuildBlurTest : public SWBuildTest {
protected:
    // Gives the effect its animation context at once, since that is when its parameters are
    // loaded; begin could not read the steps or the radius otherwise.
    Ref<SWBuildBlur> make() {
        Ref<SWBuildBlur> blur = SWBuildBlur::make();
        blur->initWithAnimationContext(animation.get());
        return blur;
    }
};

}  // namespace

TEST_F(SWBuildBlurTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildBlur");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.Blur", 201, {1, 2});
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 8u);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 1.5);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWAnimationPluginArchiving"));
    std::string name = "com.orivane.Deskora.Showdeck.Blur";
    // The null arguments are ones the conversion does not read. The first call must leave the name
    // alone, as it does not go to the classic format.
    SWBuildBlur::downgradeAttributes(nullptr, &name, nullptr, 1, false, 0);
    EXPECT_EQ(name, "com.orivane.Deskora.Showdeck.Blur");
    SWBuildBlur::downgradeAttributes(nullptr, &name, nullptr, 1, true, 0);
    EXPECT_EQ(name, "orivane:dissolve");
    EXPECT_TRUE(obClassNamed("SWBuildBlurTexture"));
}

TEST_F(SWBuildBlurTest, LevelsStepsAndTheLevelsEachBlurMixes) {
    for (double steps : {0.0, -3.0, 0.5, std::nan("")}) EXPECT_EQ(SWBlurStepsFromConstant(steps), 1u) << steps;
    EXPECT_EQ(SWBlurStepsFromConstant(4.9), 4u);
    const double radii[] = {0, 1, 4, 9, 16};
    for (size_t i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(SWBlurRadiusForLevel(i, 4, 16), radii[i]);
    struct Case { double blur; size_t levels, lo, hi; double mix; };
    // The blur is spread over the gaps between the levels: 0.6 with 5 levels is 0.6 × 4 = 2.4, so
    // levels 2 and 3 are mixed at 0.4. At 1 the lower index stops one short of the last and the
    // mix is 1, which keeps the upper index within the list. Values above 1 are held there, and
    // NaN counts as 0.
    for (const Case& k : {Case{1, 5, 3, 4, 1}, Case{0, 5, 0, 1, 0}, Case{0.5, 5, 2, 3, 0}, Case{0.6, 5, 2, 3, 0.4},
                          Case{1, 2, 0, 1, 1}, Case{0, 2, 0, 1, 0}, Case{std::nan(""), 3, 0, 1, 0}, Case{2, 3, 1, 2, 1}}) {
        const SWBlurLevelPair p = SWBlurLevelPairForBlur(k.blur, k.levels);
        EXPECT_EQ(p.lo, k.lo) << k.blur;
        EXPECT_EQ(p.hi, k.hi) << k.blur;
        EXPECT_NEAR(p.mix, k.mix, 1e-12) << k.blur;
    }
    // A build in reads the curves at 1 − percent, a build out at the percent.
    EXPECT_EQ(SWBuildBlur::blurPercent(0, true), 1);
    EXPECT_EQ(SWBuildBlur::blurPercent(1, true), 0);
    EXPECT_EQ(SWBuildBlur::blurPercent(0.25, false), 0.25);
}

TEST_F(SWBuildBlurTest, ALevelPastTheLimitsIsNotMadeAndTheMostBlurredThatFitsServes) {
    // The levels are drawn into whichever frame buffer is bound, so one has to be bound before
    // they are made.
    Ref<RVDGLFrameBuffer> frame = RVDGLFrameBuffer::makeWithSize({64, 64});
    ASSERT_TRUE(frame);
    frame->bindFramebuffer();
    const int64_t side = std::min<int64_t>(context->capabilities().maxTextureSize, 32767);
    // Fits sharp; blurred by 4 it still fits; blurred more it grows past the side.
    Ref<RVDTexturedRectangle> wide = RVDTexturedRectangle::makeWithImage(solidImage(size_t(side - 30), 4));
    // 30 pixels short of the limit leaves room for a spread of 15 on either side.
    wide->setFrame(GFRectMake(0, 0, double(side - 30), 4));
    Ref<RVDGLFilterContext> filters = RVDGLFilterContext::makeWithGLContext(RVDGLGetCurrentContext());
    GFRect all{};
    // Three steps up to 36 give the radii 0, 4, 16 and 36, so the first two levels fit and the
    // last two do not.
    std::vector<SWBlurLevel> levels = SWBlurLevelsForTexture(wide.get(), filters.get(), 3, 36, 0, &all);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_DOUBLE_EQ(levels[1].blurAmount, 4);
    EXPECT_EQ(levels[2].texture.get(), levels[1].texture.get()) << "radius 16 reaches past the limits";
    EXPECT_EQ(levels[3].texture.get(), levels[1].texture.get());
    EXPECT_EQ(levels[3].frame, levels[1].frame);
    EXPECT_EQ(all, levels[1].frame);
    // Nothing fits: no levels, and the effect draws nothing.
    Ref<RVDTexturedRectangle> huge = RVDTexturedRectangle::makeWithImage(solidImage(size_t(side + 1), 1));
    // The union still holds the rectangle of the earlier call, so this also shows that it is reset
    // when no level is made.
    EXPECT_TRUE(SWBlurLevelsForTexture(huge.get(), filters.get(), 3, 36, 0, &all).empty());
    EXPECT_EQ(all, GFRectZero);
}

TEST_F(SWBuildBlurTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    const GFRect at = GFRectMake(400, 300, 120, 90);
    Ref<GFImage> image = solidImage(120, 90);
    for (int32_t type : {SWAnimatedBuild::BuildIn, SWAnimatedBuild::BuildOut}) {
        const bool in = type == SWAnimatedBuild::BuildIn;
        Ref<SWBuildBlur> blur = make();
        begin(blur.get(), type, 1.5, at, image);
        EXPECT_EQ(effectFrame, GFRectMake(280, 180, 360, 330));
        ASSERT_TRUE(blur->levelsForTexture(texture.get()));
        // Five levels come from four blur steps in the parameter file.
        EXPECT_EQ(blur->levelsForTexture(texture.get())->size(), 5u);
        Ref<GFImage> start = overWhite(*frameAt(blur.get(), 0));
        Ref<GFImage> middle = overWhite(*frameAt(blur.get(), 0.5));
        Ref<GFImage> end = overWhite(*frameAt(blur.get(), 1));
        const std::string name = std::string("swbuildblur-") + (in ? "in" : "out");
        writePNG(*start, name + "-0");
        writePNG(*middle, name + "-50");
        writePNG(*end, name + "-100");
        Ref<GFImage> with = slideWithObject(*image), without = slideWithout();
        // The two directions mirror each other: a build in starts from the empty slide and ends on
        // the sharp object, a build out the reverse. Both ends must match exactly, so no trace of
        // blur or fade may remain.
        EXPECT_EQ(differingPixels(*start, in ? *without : *with), 0u) << name;
        EXPECT_EQ(differingPixels(*end, in ? *with : *without), 0u) << name;
        EXPECT_GT(differingPixels(*middle, *with), 1000u) << name << ": blurred past the object's edge";
        EXPECT_GT(differingPixels(*middle, *without), 1000u) << name;
        // Drawn again after the frame at 1, so a frame must depend on its percent alone and not on
        // the frames before it.
        EXPECT_TRUE(sameBytes(*middle, *overWhite(*frameAt(blur.get(), 0.5)))) << "the same frame twice";
        OBAssertionCapture quiet;
        blur->animationDidEndWithContext(plugin.get());
        EXPECT_TRUE(quiet.reports().empty());
        // Ending drops the entries, so the lookup gives null rather than an empty list.
        EXPECT_FALSE(blur->levelsForTexture(texture.get()));
    }
}

TEST_F(SWBuildBlurTest, ASecondSetUpIsReportedAndReplacesTheLevels) {
    Ref<SWBuildBlur> blur = make();
    begin(blur.get(), SWAnimatedBuild::BuildIn, 1.5, GFRectMake(100, 100, 40, 40), solidImage(40, 40));
    // Starts after the first begin, so that what it catches comes from the second.
    OBAssertionCapture capture;
    blur->animationWillBeginWithContext(plugin.get());
    EXPECT_TRUE(capture.contains("_blurTextures is not nil! Probably leaking textures or something!"));
    EXPECT_TRUE(capture.contains("_dataBuffers is not nil!"));
    // The reports do not stop the set-up: after the old levels are torn down, a full new set is in
    // place.
    EXPECT_EQ(blur->levelsForTexture(texture.get())->size(), 5u);
    capture.clear();
    blur->animationDidEndWithContext(plugin.get());
}
