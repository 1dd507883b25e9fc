/*
 * Draws white shapes through the bloom with additive blending and reads the pixels back. The tests
 * cover the spread of the glow, a target with more pixels than the effect, and an effect too large
 * to make. The drawing tests follow the order the effect needs: bind, draw, unbind, then bloom.
 */
#include "RVDGLBloomEffect.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

namespace {

using RVDGLBloomEffectTest = RVDGLTest;

}  // namespace

TEST_F(RVDGLBloomEffectTest, ReadbackOfTheBloomOfABrightSquareSpreadsEvenlyAroundIt) {
    Ref<RVDGLFrameBuffer> show = target(32, 32);
    ASSERT_TRUE(show);
    Ref<OBError> error;
    Ref<RVDGLBloomEffect> bloom = RVDGLBloomEffect::makeWithEffectSize({32, 32}, 0.5, &error);
    ASSERT_TRUE(bloom) << error->localizedDescription();
    EXPECT_EQ(bloom->blurSize(), GFSizeMake(16, 16));
    GLuint remembered = RVDGLFrameBuffer::currentGLFramebuffer();
    bloom->bindFramebuffer();
    gl().glEnable(GL_SCISSOR_TEST);
    // The scissor limits the clear to a white square covering pixels 12 to 19 each way, so no
    // shader is needed to draw it.
    gl().glScissor(12, 12, 8, 8);
    gl().glClearColor(1, 1, 1, 1);
    gl().glClear(GL_COLOR_BUFFER_BIT);
    gl().glDisable(GL_SCISSOR_TEST);
    bloom->unbindFramebufferAndBindGLFramebuffer(remembered);
    gl().glEnable(GL_BLEND);
    gl().glBlendFunc(GL_ONE, GL_ONE);
    // The matrix maps the effect's 32 units onto the 32 pixels of the target, so positions read
    // back are those drawn.
    bloom->drawBloomEffectWithMVPMatrix_bloomAmount_currentGLFramebuffer(RVDTransform3DMakeOrtho(0, 32, 0, 32, -1, 1),
                                                                         1, remembered);
    gl().glDisable(GL_BLEND);
    Ref<GFImage> image = read(32, 32);
    ASSERT_TRUE(image);
    // Pixel 9 is three outside the square's edge at 12, as 22 is three past 19 on the far side.
    // The corner is 12 pixels away, beyond the blur's reach.
    GFPixel middle = pixel(*image, 16, 16), outside = pixel(*image, 9, 16), corner = pixel(*image, 0, 0);
    EXPECT_EQ(middle.red, 255) << "the square itself, as it was drawn, under its glow";
    EXPECT_GT(middle.red, outside.red);
    EXPECT_GT(outside.red, 0);  // the glow reaches past the square
    EXPECT_EQ(corner.red, 0);   // but not across the frame
    // Evenly: the same a step outside each side.
    for (GFPixel p : {pixel(*image, 22, 15), pixel(*image, 16, 9), pixel(*image, 15, 22)})
        EXPECT_TRUE(p.isNear(pixel(*image, 9, 16), 3)) << std::hex << p.argb();
}

TEST_F(RVDGLBloomEffectTest, ReadbackOfABloomIntoAViewOfMorePixelsCoversTheWholeView) {
    // A scaled screen: the view has twice the effect's pixels each way.
    Ref<RVDGLFrameBuffer> show = target(64, 64);
    ASSERT_TRUE(show);
    Ref<RVDGLBloomEffect> bloom = RVDGLBloomEffect::makeWithEffectSize({32, 32}, 0.5);
    ASSERT_TRUE(bloom);
    const GLuint remembered = RVDGLFrameBuffer::currentGLFramebuffer();
    bloom->bindFramebuffer();
    gl().glClearColor(1, 1, 1, 1);
    gl().glClear(GL_COLOR_BUFFER_BIT);
    bloom->unbindFramebufferAndBindGLFramebuffer(remembered);
    gl().glEnable(GL_BLEND);
    gl().glBlendFunc(GL_ONE, GL_ONE);
    // A bloom amount of 0 leaves the picture itself to be judged. Drawn with a viewport of 32 by
    // 32 it would miss the points at 60; the viewport saved at binding stretches it over all 64.
    bloom->drawBloomEffectWithMVPMatrix_bloomAmount_currentGLFramebuffer(RVDTransform3DMakeOrtho(0, 32, 0, 32, -1, 1), 0,
                                                                         remembered);
    gl().glDisable(GL_BLEND);
    Ref<GFImage> image = read(64, 64);
    ASSERT_TRUE(image);
    for (auto [x, y] : {std::pair<size_t, size_t>{4, 4}, {60, 60}, {60, 4}, {4, 60}})
        EXPECT_EQ(pixel(*image, x, y).red, 255) << x << "," << y << ": drawn back over the whole view";
}

TEST_F(RVDGLBloomEffectTest, AnEffectPastTheLimitsIsRefused) {
    Ref<OBError> error;
    EXPECT_FALSE(RVDGLBloomEffect::makeWithEffectSize({1e7, 1e7}, 0.5, &error));
    EXPECT_TRUE(error);
    // The refusal must leave no GL objects behind.
    EXPECT_EQ(shim->liveObjectCount(), 0);
}
