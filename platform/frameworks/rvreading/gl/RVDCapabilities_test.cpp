#include "RVDCapabilities.h"

#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

TEST(RVDCapabilities, TellTheMachinesGLOrNone) {
    Ref<RVDCapabilities> caps = RVDCapabilities::make();
    EXPECT_TRUE(caps->isOpenGLAvailable());
    EXPECT_GE(caps->maximumTextureSize(), 2048);
    EXPECT_NE(caps->summary(), "none");
    GLContext::setDisplayUnavailableForTesting(true);
    Ref<RVDCapabilities> none = RVDCapabilities::make();
    GLContext::setDisplayUnavailableForTesting(false);
    EXPECT_FALSE(none->isOpenGLAvailable());
    EXPECT_EQ(none->maximumTextureSize(), 0);
    EXPECT_EQ(none->summary(), "none");
}
