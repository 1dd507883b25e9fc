/*
 * Checks the blur by reading back a small white square drawn with one velocity for the whole
 * buffer, and checks that refused sizes give an error and that a dropped effect leaves no GL
 * objects.
 */
#include "RVDGLMotionBlurEffect.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

namespace {

class RVDGLMotionBlurEffectTest : public RVDGLTest {
protected:
    // A white 4 × 4 square in the middle of the colour buffer; the velocity buffer cleared to (red, green).
    Ref<GFImage> blurred(float red, float green) {
        Ref<RVDGLFrameBuffer> show = target(32, 32);
        Ref<RVDGLMotionBlurEffect> blur = RVDGLMotionBlurEffect::makeWithFramebufferSize({32, 32}, {32, 32});
        if (!show || !blur) return nullptr;
        // The show target's frame buffer, taken before the effect binds its own.
        GLuint remembered = RVDGLFrameBuffer::currentGLFramebuffer();
        blur->bindColorFramebuffer();
        gl().glEnable(GL_SCISSOR_TEST);
        // glClear keeps to the scissor box, so this paints pixels 14 to 17 in both directions
        // without a shader.
        gl().glScissor(14, 14, 4, 4);
        gl().glClearColor(1, 1, 1, 1);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        gl().glDisable(GL_SCISSOR_TEST);
        blur->bindVelocityFramebuffer();
        // Replaces the neutral velocity that the bind has just cleared to.
        gl().glClearColor(red, green, 0, 0);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        blur->unbindFramebufferAndBindGLFramebuffer(remembered);
        blur->drawResultWithCurrentGLFramebuffer(remembered);
        return read(32, 32);
    }
};

}  // namespace

TEST_F(RVDGLMotionBlurEffectTest, ReadbackOfABrightSquareSpreadsAlongItsVelocityOnly) {
    Ref<GFImage> still = blurred(0.5f, 0.5f);
    ASSERT_TRUE(still);
    EXPECT_EQ(pixel(*still, 15, 15), (GFPixel{255, 255, 255, 255}));
    EXPECT_EQ(pixel(*still, 12, 15), (GFPixel{0, 0, 0, 0}));
    // The blur is 0.1 × 32 = 3.2 pixels long, 1.6 to either side: pixel 12, centred at 12.5,
    // reaches 14.1, just inside the square, and pixel 19 reaches back to 17.9.
    Ref<GFImage> moving = blurred(1, 0.5f);  // the longest blur to the right
    ASSERT_TRUE(moving);
    EXPECT_GT(pixel(*moving, 12, 15).alpha, 0);   // spread sideways
    EXPECT_GT(pixel(*moving, 19, 15).alpha, 0);
    EXPECT_LT(pixel(*moving, 14, 15).alpha, 255); // the edge softened
    EXPECT_EQ(pixel(*moving, 15, 12).alpha, 0);   // not up or down
    EXPECT_EQ(pixel(*moving, 15, 19).alpha, 0);
}

TEST_F(RVDGLMotionBlurEffectTest, BuffersPastTheLimitsAreRefusedAndEverythingIsFreed) {
    Ref<OBError> error;
    EXPECT_FALSE(RVDGLMotionBlurEffect::makeWithFramebufferSize({1e7, 10}, {10, 10}, &error));
    EXPECT_TRUE(error);
    {
        // The inner scope drops the effect before the objects are counted.
        Ref<RVDGLMotionBlurEffect> blur = RVDGLMotionBlurEffect::makeWithFramebufferSize({16, 16}, {16, 16});
        ASSERT_TRUE(blur);
        EXPECT_GT(shim->liveObjectCount(), 0);
    }
    EXPECT_EQ(shim->liveObjectCount(), 0);
}
