/*
 * Plays the wipe transition from begin to end and looks at its pixels. One test runs three
 * directions through their start, middle and end frames and checks that the end releases the
 * drawing objects without a report; the other checks which side the incoming slide appears on.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionWipe.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"
#include "platform/core/OBAssertion.h"

namespace {

class SWTransitionWipeTest : public swtest::EffectTest {};

}  // namespace

TEST_F(SWTransitionWipeTest, FramesAtZeroHalfAndOneGoFromTheOutgoingSlideToTheIncoming) {
    for (uint64_t direction : {11u, 13u, 21u}) {
        Ref<SWTransitionWipe> wipe = SWTransitionWipe::make();
        wipe->initWithAnimationContext(animation.get());
        beginTransition(wipe.get(), direction);
        EXPECT_EQ(wipe->frameRect(), GFRectMake(0, 0, slideWidth, slideHeight));
        expectTransitionFrames("direction " + std::to_string(direction));
        // Set up just before the end, so the check below covers reports raised while the
        // transition is torn down.
        OBAssertionCapture quiet;
        end();
        EXPECT_FALSE(wipe->wipeDataBuffer()) << "its GL objects go at the end";
        EXPECT_TRUE(quiet.reports().empty());
    }
}

TEST_F(SWTransitionWipeTest, LeftToRightShowsTheIncomingSlideOnTheLeftFirst) {
    Ref<SWTransitionWipe> wipe = SWTransitionWipe::make();
    wipe->initWithAnimationContext(animation.get());
    beginTransition(wipe.get(), 11);
    Ref<GFImage> middle = frameAt(0.5);
    // The two points lie on either side of the wipe's edge at half time: blue is the incoming
    // slide, already shown on the left, and red the outgoing one, still whole on the right.
    const GFPixel left = swtest::at(*middle, 10, 10), right = swtest::at(*middle, 150, 10);
    EXPECT_TRUE(left.isNear(swtest::blue, 4)) << int(left.red) << " " << int(left.green) << " " << int(left.blue);
    EXPECT_TRUE(right.isNear(swtest::red, 4)) << int(right.red) << " " << int(right.green) << " " << int(right.blue);
}
