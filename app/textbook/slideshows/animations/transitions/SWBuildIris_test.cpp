/*
 * Plays an iris build over a 60 by 40 object and checks the frames at percent 0, 0.5 and 1. Each
 * case begins through beginBuild, which also settles the effect's rectangle, so the rectangle
 * checks and the frames come after it and end() comes last.
 */
#include "app/textbook/slideshows/animations/transitions/SWBuildIris.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"

namespace {

class SWBuildIrisTest : public swtest::EffectTest {
protected:
    Ref<GFImage> object = swtest::picture(60, 40, swtest::green, swtest::cyan);
    const GFRect frame = GFRectMake(30, 50, 60, 40);
};

}  // namespace

TEST_F(SWBuildIrisTest, InAndOutOverTheObject) {
    struct Case { int32_t type; uint64_t direction; };
    // Both directions must give the same end frames, though 42 moves the circle's edge outward and
    // 41 inward: a build in finishes as the whole object, a build out starts as it.
    for (const Case& k : {Case{SWAnimatedBuild::BuildIn, 42}, Case{SWAnimatedBuild::BuildOut, 42},
                          Case{SWAnimatedBuild::BuildIn, 41}, Case{SWAnimatedBuild::BuildOut, 41}}) {
        Ref<SWBuildIris> iris = SWBuildIris::make();
        iris->initWithAnimationContext(animation.get());
        beginBuild(iris.get(), k.type, k.direction, frame, object);
        EXPECT_EQ(effectFrame, frame);
        EXPECT_EQ(iris->frameRect(), GFRectMake(0, 0, 60, 40));
        const bool in = k.type == SWAnimatedBuild::BuildIn;
        const std::string what = std::to_string(k.type) + " " + std::to_string(k.direction);
        Ref<GFImage> start = pngFrameAt(0), middle = pngFrameAt(0.5), finish = pngFrameAt(1);
        EXPECT_EQ(swtest::allTransparent(*start), in) << what;
        EXPECT_EQ(swtest::differingPixels(*finish, *object) == 0, in) << what;
        EXPECT_EQ(swtest::differingPixels(*start, *object) == 0, !in) << what;
        EXPECT_EQ(swtest::allTransparent(*finish), !in) << what;
        // More than 200 of the 2400 pixels must have changed at half time.
        EXPECT_GT(swtest::differingPixels(*middle, *object), 200u) << what;
        EXPECT_FALSE(swtest::allTransparent(*middle)) << what;
        end();
    }
}
