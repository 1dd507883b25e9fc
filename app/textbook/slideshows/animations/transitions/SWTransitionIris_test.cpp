/*
 * Runs the iris transition through its frames in both directions, then ends it and looks for
 * leftovers.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionIris.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"

namespace {

class SWTransitionIrisTest : public swtest::EffectTest {};

}  // namespace

TEST_F(SWTransitionIrisTest, FramesAtZeroHalfAndOneOpeningAndClosing) {
    // Direction 42 opens the circle and 41 closes it, so the same two points must show opposite
    // slides half way.
    for (uint64_t direction : {42u, 41u}) {
        Ref<SWTransitionIris> iris = SWTransitionIris::make();
        iris->initWithAnimationContext(animation.get());
        beginTransition(iris.get(), direction);
        EXPECT_EQ(iris->frameRect(), GFRectMake(0, 0, slideWidth, slideHeight));
        expectTransitionFrames("direction " + std::to_string(direction));
        // Half way the opening iris shows the incoming slide at the centre, the closing one at the corners.
        Ref<GFImage> middle = frameAt(0.5);
        const bool opening = direction == 42;
        EXPECT_EQ(swtest::at(*middle, 80, 50).isNear(swtest::blue, 4), opening) << direction;
        EXPECT_EQ(swtest::at(*middle, 2, 2).isNear(swtest::blue, 4), !opening) << direction;
        // Set up just before the end, so only reports raised by the end itself count.
        OBAssertionCapture quiet;
        end();
        // The end must let go of the mesh while the transition object still lives.
        EXPECT_FALSE(iris->opaqueDataBuffer());
        EXPECT_TRUE(quiet.reports().empty());
    }
}
