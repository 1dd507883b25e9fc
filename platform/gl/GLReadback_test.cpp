/*
 * Checks the readback on a real GL context by clearing areas to known colours and comparing the
 * pixels that come back. Each test builds a Target, which leaves its frame buffer bound, so the
 * clears and the reads work on the same texture. Two tests clear a strip at GL's bottom to a
 * second colour, which makes the row order visible.
 */
#include "GLReadback.h"

#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

namespace {

// A current context drawing into a width × height texture frame buffer.
struct Target {
    Ref<GLContext> context = GLContext::make();
    GLuint texture = 0, framebuffer = 0;
    explicit Target(GLsizei width, GLsizei height) {
        if (!context || !context->makeCurrent()) return;
        GLFunctions& gl = context->gl();
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // The null data pointer allocates the texture without filling it, so its content is
        // undefined until a test clears it.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        gl.glViewport(0, 0, width, height);
    }
    ~Target() {
        if (!context) return;
        // The objects are deleted before the context is cleared, because GL calls need a current
        // context.
        context->gl().glDeleteFramebuffers(1, &framebuffer);
        context->gl().glDeleteTextures(1, &texture);
        GLContext::clearCurrent();
    }
};

}  // namespace

TEST(GLReadback, ReadbackOfAClearIsExactAndTopDown) {
    Target target(32, 32);
    ASSERT_TRUE(target.context);
    GLFunctions& gl = target.context->gl();
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // Times 255 these are 51, 102 and 153 exactly, so the comparison does not depend on rounding.
    gl.glClearColor(0.2f, 0.4f, 0.6f, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // The bottom eight rows in GL's terms, which are the last eight from the top.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(0, 0, 32, 8);
    // Half of 255 is 127.5, expected back as 128. Blue equals alpha here, which is a valid
    // premultiplied colour and must come back without being multiplied again.
    gl.glClearColor(0, 0, 0.5f, 0.5f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    Ref<OBError> error;
    Ref<GFImage> image = GLReadback::image(*target.context, 0, 0, 32, 32, &error);
    ASSERT_TRUE(image) << (error ? error->localizedDescription() : "");
    ASSERT_EQ(image->width(), 32u);
    // Image row 0 is GL row 31, outside the scissored strip, so it keeps the first colour.
    EXPECT_EQ(GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), 5, 0),
              (GFPixel{51, 102, 153, 255}));
    // Image row 31 is GL row 0, inside the strip.
    EXPECT_EQ(GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), 5, 31), (GFPixel{0, 0, 128, 128}));
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLReadback, ReadbackToPNGDecodesToTheSamePixels) {
    Target target(16, 8);
    ASSERT_TRUE(target.context);
    target.context->gl().glClearColor(1, 0.5f, 0, 1);
    target.context->gl().glClear(GL_COLOR_BUFFER_BIT);
    std::optional<OBData> png = GLReadback::pngData(*target.context, 0, 0, 16, 8);
    ASSERT_TRUE(png);
    Ref<GFImage> decoded = GFImage::makeWithData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 16u);
    EXPECT_EQ(decoded->height(), 8u);
    // The last column of the last row is the pixel most easily lost to a wrong width or row
    // length.
    EXPECT_EQ(GFPixel::read(decoded->bytes(), decoded->bytesPerRow(), decoded->format(), 15, 7),
              (GFPixel{255, 128, 0, 255}));
}

TEST(GLReadback, SizesPastTheLimitsAreRefusedBeforeReading) {
    Target target(4, 4);
    ASSERT_TRUE(target.context);
    Ref<OBError> error;
    // At four bytes a pixel this would need 2^42 bytes, so the refusal has to come before the
    // buffer is allocated.
    EXPECT_FALSE(GLReadback::image(*target.context, 0, 0, 1 << 20, 1 << 20, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), GLContextErrorTooLarge);
}

TEST(GLReadback, TheGLOrderReadKeepsTheBottomRowFirst) {
    Target target(16, 16);
    ASSERT_TRUE(target.context);
    GLFunctions& gl = target.context->gl();
    gl.glClearColor(1, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(0, 0, 16, 4);  // GL's bottom four rows
    gl.glClearColor(0, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    Ref<GFImage> image = GLReadback::imageInGLRowOrder(*target.context, 0, 0, 16, 16);
    ASSERT_TRUE(image);
    // Row 0 is now GL's bottom row, inside the blue strip, and row 15 is red. Turned rows would
    // swap the two results.
    EXPECT_EQ(GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), 3, 0), (GFPixel{0, 0, 255, 255}));
    EXPECT_EQ(GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), 3, 15), (GFPixel{255, 0, 0, 255}));
}
