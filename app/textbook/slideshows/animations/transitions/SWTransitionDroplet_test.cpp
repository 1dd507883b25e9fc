/*
 * Drives the Droplet transition through the shared effect fixture, first by asking its registered
 * class for its values and then by drawing frames between begin and end. The frame tests compare
 * pixels at chosen percents, and the last one forces the rectangles to be made a second time.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionDroplet.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"

namespace {

class SWTransitionDropletTest : public swtest::EffectTest {
protected:
    // A new effect is bound to the fixture's animation context here, so each test has only to
    // begin it, draw and end it.
    Ref<SWTransitionDroplet> droplet() {
        Ref<SWTransitionDroplet> d = SWTransitionDroplet::make();
        d->initWithAnimationContext(animation.get());
        return d;
    }
};

}  // namespace

TEST_F(SWTransitionDropletTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWTransitionDroplet");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "orivane:droplet");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 201);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    EXPECT_EQ(obSendBoxed(cls, obSel("supportedTypes"))[0].longLongValue(), 3);
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 8u);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWTransitionAttributesDuration"].doubleValue(), 1.0);
    EXPECT_FALSE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
}

TEST_F(SWTransitionDropletTest, FramesAtZeroHalfAndOne) {
    Ref<SWTransitionDroplet> d = droplet();
    beginTransition(d.get(), 0);
    expectTransitionFrames("droplet");
    // Capturing starts after the frames, so the empty list speaks only for the end, which must
    // also drop the droplet's buffer.
    OBAssertionCapture quiet;
    end();
    EXPECT_FALSE(d->dropletDataBuffer());
    EXPECT_TRUE(quiet.reports().empty());
}

TEST_F(SWTransitionDropletTest, TheIncomingSlideFadesInWithThePercent) {
    // Over a clear outgoing slide only the incoming one shows: nothing at 0, partly at 1/2, all of it at 1.
    outgoing = swtest::picture(size_t(slideWidth), size_t(slideHeight), {}, {});
    Ref<SWTransitionDroplet> d = droplet();
    beginTransition(d.get(), 0);
    EXPECT_TRUE(swtest::allTransparent(*frameAt(0)));
    // The bounds are loose on purpose: they only tell a partly faded slide from a clear or a solid
    // one.
    const GFPixel half = swtest::at(*frameAt(0.5), 80, 30);
    EXPECT_GT(half.alpha, 20);
    EXPECT_LT(half.alpha, 200);
    EXPECT_EQ(swtest::differingPixels(*frameAt(1), *incoming), 0u);
    end();
}

TEST_F(SWTransitionDropletTest, MakingTheRectanglesTwiceIsReportedAndMakesThemAnew) {
    Ref<SWTransitionDroplet> d = droplet();
    beginTransition(d.get(), 0);
    // Held only to compare addresses; the second setup replaces this buffer, so it must not be
    // used after that.
    RVDGLDataBuffer* before = d->dropletDataBuffer();
    OBAssertionCapture capture;
    d->p_setupDataBuffersWithFrameRect(GFRectMake(0, 0, slideWidth, slideHeight));
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].line, 150);
    EXPECT_TRUE(capture.contains("We already initialized our data buffers!"));
    EXPECT_NE(d->dropletDataBuffer(), before);
    // The rebuilt rectangles must still draw, so the last frame has to equal the incoming slide
    // exactly.
    EXPECT_EQ(swtest::differingPixels(*frameAt(1), *incoming), 0u);
    end();
}
