#include "RVDCapabilities.h"

#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

TEST(RVDCapabilities, TellTheMachinesGLOrNone) {
    Ref<RVDCapabilities> caps = RVDCapabilities::make();
    EXPECT_TRUE(caps->isOpenGLAvailable());
    EXPECT_GE(caps->maximumTextureSize(), 2048);
    EXPECT_NE(caps->summary(), "none");
    EXPECT_FALSE(caps->isRendererH5OrBelow()) << caps->summary();  // llvmpipe draws every pass
    GLContext::setDisplayUnavailableForTesting(true);
    Ref<RVDCapabilities> none = RVDCapabilities::make();
    GLContext::setDisplayUnavailableForTesting(false);
    EXPECT_FALSE(none->isOpenGLAvailable());
    EXPECT_EQ(none->maximumTextureSize(), 0);
    EXPECT_EQ(none->summary(), "none");
    EXPECT_TRUE(none->isRendererH5OrBelow());
}
