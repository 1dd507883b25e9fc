/*
 * Plays a wipe build over a 60 by 40 object and checks both the direction the data buffer ends up
 * with and the frames at percent 0, 0.5 and 1. The data buffer is made while the build begins, so
 * it can be read before a frame is drawn.
 */
#include "app/textbook/slideshows/animations/transitions/SWBuildWipe.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"

namespace {

class SWBuildWipeTest : public swtest::EffectTest {
protected:
    Ref<GFImage> object = swtest::picture(60, 40, swtest::green, swtest::cyan);
    const GFRect frame = GFRectMake(30, 50, 60, 40);
};

}  // namespace

TEST_F(SWBuildWipeTest, InAndOutOverTheObjectWithTheBuildOutTurnedRound) {
    struct Case { int32_t type; uint64_t direction; uint64_t played; };
    // A build in plays its own direction; a build out plays the opposite one, 11 becoming 12 and
    // 23 becoming 22.
    for (const Case& k : {Case{SWAnimatedBuild::BuildIn, 11, 11}, Case{SWAnimatedBuild::BuildOut, 11, 12},
                          Case{SWAnimatedBuild::BuildIn, 23, 23}, Case{SWAnimatedBuild::BuildOut, 23, 22}}) {
        Ref<SWBuildWipe> wipe = SWBuildWipe::make();
        wipe->initWithAnimationContext(animation.get());
        beginBuild(wipe.get(), k.type, k.direction, frame, object);
        EXPECT_EQ(effectFrame, frame);
        ASSERT_TRUE(wipe->wipeDataBuffer());
        EXPECT_EQ(wipe->wipeDataBuffer()->direction(), k.played);
        const bool in = k.type == SWAnimatedBuild::BuildIn;
        Ref<GFImage> start = pngFrameAt(0), middle = pngFrameAt(0.5), finish = pngFrameAt(1);
        const std::string what = std::to_string(k.type) + " " + std::to_string(k.direction);
        EXPECT_EQ(swtest::allTransparent(*start), in) << what;
        EXPECT_EQ(swtest::differingPixels(*finish, *object) == 0, in) << what;
        EXPECT_EQ(swtest::differingPixels(*start, *object) == 0, !in) << what;
        EXPECT_EQ(swtest::allTransparent(*finish), !in) << what;
        // More than 300 of the 2400 pixels must have changed by half time, while part of the
        // object still shows.
        EXPECT_GT(swtest::differingPixels(*middle, *object), 300u) << what;
        EXPECT_FALSE(swtest::allTransparent(*middle)) << what;
        if (k.direction == 11) {
            // In from the left; out from its left side first.
            EXPECT_EQ(swtest::at(*middle, 5, 5).alpha > 200, in) << what;
            // The two samples lie 5 pixels from either side edge, well away from the wipe's edge
            // at half time, so each is either nearly opaque or nearly gone.
            EXPECT_EQ(swtest::at(*middle, 55, 5).alpha > 200, !in) << what;
        }
        end();
    }
}
