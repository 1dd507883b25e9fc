/*
 * Exercises real context creation, the simulated lack of a display, and the size limits. The first
 * and last tests need a working surfaceless EGL, since they assert that a context was made.
 */
#include "GLContext.h"

#include "platform/core/OBError.h"

#include <gtest/gtest.h>

TEST(GLContext, MakesAnES2ContextCurrentOnThisThread) {
    Ref<OBError> error;
    Ref<GLContext> context = GLContext::make(&error);
    ASSERT_TRUE(context) << (error ? error->localizedDescription() : "");
    // make restores the earlier binding, so a new context is not current until asked.
    EXPECT_FALSE(context->isCurrent());
    ASSERT_TRUE(context->makeCurrent(&error));
    EXPECT_EQ(GLContext::current(), context.get());
    const GLCapabilities& caps = context->capabilities();
    EXPECT_TRUE(caps.available);
    EXPECT_NE(caps.version.find("OpenGL ES"), std::string::npos);
    EXPECT_GE(caps.maxTextureSize, 2048);
    EXPECT_GE(caps.maxTextureUnits, 2);
    EXPECT_EQ(GLContext::sharedCapabilities().summary(), caps.summary());
    GLContext::clearCurrent();
    EXPECT_EQ(GLContext::current(), nullptr);
}

TEST(GLContext, WithoutADisplayMakingFailsClearlyAndCapabilitiesAreNone) {
    GLContext::setDisplayUnavailableForTesting(true);
    Ref<OBError> error;
    EXPECT_FALSE(GLContext::make(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), GLContextErrorNoDisplay);
    EXPECT_FALSE(GLContext::sharedCapabilities().available);
    EXPECT_EQ(GLContext::sharedCapabilities().summary(), "none");
    // The switch is process-wide, so it must be turned back. Doing so also discards the cached
    // "none", which lets the next line probe again.
    GLContext::setDisplayUnavailableForTesting(false);
    EXPECT_TRUE(GLContext::sharedCapabilities().available);
}

TEST(GLContext, SizesPastTheLimitsAreRefused) {
    Ref<GLContext> context = GLContext::make();
    ASSERT_TRUE(context);
    int64_t side = context->capabilities().maxTextureSize;
    struct Case { int64_t width, height; bool fits; };
    // The {side, 1} row passes only where the viewport and image limits are no lower than the
    // texture limit; side + 1 fails whatever they are.
    const Case cases[] = {{1, 1, true}, {32, 32, true}, {side, 1, true}, {side + 1, 1, false},
                          {0, 10, false}, {-5, 10, false}, {10, int64_t(1) << 40, false}};
    for (const auto& c : cases) {
        Ref<OBError> error;
        EXPECT_EQ(context->checkSize(c.width, c.height, &error), c.fits) << c.width << " × " << c.height;
        if (!c.fits) {
            EXPECT_EQ(error ? error->code() : 0, GLContextErrorTooLarge);
        }
    }
}
