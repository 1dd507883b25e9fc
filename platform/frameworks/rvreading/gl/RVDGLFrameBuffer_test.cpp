/*
 * Checks frame buffers by the pixels they hold and by the GL calls and live objects that the
 * fixture's shim records. The first test nests a small buffer inside a larger bound one and
 * expects the outer to come through unchanged. The others cover the turn of the textures and the
 * refusal of bad sizes and counts.
 */
#include "RVDGLFrameBuffer.h"

#include "platform/core/OBError.h"

#include <cmath>
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

namespace {

using RVDGLFrameBufferTest = RVDGLTest;

}  // namespace

TEST_F(RVDGLFrameBufferTest, ReadbackOfAWarmUpFrameInA32By32BufferLeavesThePreviousBufferBound) {
    Ref<RVDGLFrameBuffer> show = target(64, 48);
    ASSERT_TRUE(show);
    GLuint previous = RVDGLFrameBuffer::currentGLFramebuffer();
    EXPECT_EQ(previous, show->framebuffer());
    {
        Ref<RVDGLFrameBuffer> warmUp = RVDGLFrameBuffer::makeWithSize({32, 32});
        ASSERT_TRUE(warmUp);
        // Creating the buffer makes bind calls of its own; clearing here leaves just those of the
        // frame.
        shim->clearCalls();
        warmUp->bindFramebuffer();
        gl().glClearColor(1, 0, 0, 1);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        Ref<GFImage> image = read(32, 32);
        ASSERT_TRUE(image);
        EXPECT_EQ(pixel(*image, 31, 31), (GFPixel{255, 0, 0, 255}));
        warmUp->unbindFramebufferAndBindGLFramebuffer(previous);
        // The last bind is the unbinding, and no second viewport call follows it.
        EXPECT_EQ(shim->callNames({"glBindFramebuffer", "glViewport", "glClear", "glReadPixels"}),
                  (std::vector<std::string>{"glBindFramebuffer", "glViewport", "glClear", "glReadPixels",
                                            "glBindFramebuffer"}));
        // Call 0 is the bind, so call 1 is the viewport.
        EXPECT_EQ(shim->calls()[1].args, (std::vector<std::string>{"0", "0", "32", "32"}));
    }
    // The inner buffer has been destroyed by now. GL falls back to 0 when a bound buffer is
    // deleted, so this relies on the unbinding above.
    EXPECT_EQ(RVDGLFrameBuffer::currentGLFramebuffer(), previous);
    Ref<GFImage> untouched = read(64, 48);
    EXPECT_EQ(pixel(*untouched, 0, 0), (GFPixel{0, 0, 0, 0}));
    show = nullptr;
    EXPECT_EQ(shim->liveObjectCount(), 0);  // the frame buffers and their textures are freed
}

TEST_F(RVDGLFrameBufferTest, TexturesAreDrawnInTurn) {
    Ref<RVDGLFrameBuffer> buffer = RVDGLFrameBuffer::makeWithSize({8, 8}, 2);
    ASSERT_TRUE(buffer);
    GLuint first = buffer->currentGLTexture();
    buffer->setCurrentTextureToNext();
    EXPECT_NE(buffer->currentGLTexture(), first);
    buffer->setCurrentTextureToNext();
    EXPECT_EQ(buffer->currentGLTexture(), first);
    // Going round reuses the two textures made at creation.
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Texture), 2);
}

TEST_F(RVDGLFrameBufferTest, SizesAndCountsPastTheLimitsAreRefusedBeforeAllocating) {
    struct Case { GFSize size; size_t textures; };
    for (Case c : {Case{{1e6, 8}, 1}, Case{{0, 8}, 1}, Case{{8, -3}, 1}, Case{{INFINITY, 8}, 1}, Case{{8, 8}, 0},
                   Case{{8, 8}, 1000}}) {
        shim->clearCalls();
        Ref<OBError> error;
        EXPECT_FALSE(RVDGLFrameBuffer::makeWithSize(c.size, c.textures, &error)) << c.size.width;
        EXPECT_TRUE(error);
        // No texture storage was requested, so each case was turned down by the checks on count
        // and size.
        EXPECT_EQ(shim->countOf("glTexImage2D"), 0u);
    }
}
