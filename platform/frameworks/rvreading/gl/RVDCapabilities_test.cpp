/*
 * Checks the capabilities read from the running machine, with and without a display, and then the
 * class given to made-up limits. The first test needs a working GL context.
 */
#include "RVDCapabilities.h"

#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

TEST(RVDCapabilities, TellTheMachinesGLOrNone) {
    Ref<RVDCapabilities> caps = RVDCapabilities::make();
    EXPECT_TRUE(caps->isOpenGLAvailable());
    EXPECT_GE(caps->maximumTextureSize(), 2048);
    EXPECT_NE(caps->summary(), "none");
    EXPECT_FALSE(caps->isRendererH5OrBelow()) << caps->summary();  // llvmpipe draws every pass
    // The capabilities are taken while the display counts as unavailable, and the switch goes back
    // at once so that later tests find GL again.
    GLContext::setDisplayUnavailableForTesting(true);
    Ref<RVDCapabilities> none = RVDCapabilities::make();
    GLContext::setDisplayUnavailableForTesting(false);
    EXPECT_FALSE(none->isOpenGLAvailable());
    EXPECT_EQ(none->maximumTextureSize(), 0);
    EXPECT_EQ(none->summary(), "none");
    EXPECT_TRUE(none->isRendererH5OrBelow());
}

TEST(RVDCapabilities, GivenLimitsSayWhichClassOfRendererTheyAre) {
    struct Case { bool available; int64_t textureSize, units; bool older; };
    // 4096 and 8 are the lowest limits outside the older class; falling short in one is enough to
    // be in it.
    for (const Case& k : {Case{true, 4096, 8, false}, Case{true, 16384, 32, false}, Case{true, 2048, 8, true},
                          Case{true, 4096, 4, true}, Case{false, 16384, 32, true}}) {
        Ref<RVDCapabilities> caps = RVDCapabilities::makeWithLimits(k.available, k.textureSize, k.units);
        EXPECT_EQ(caps->isRendererH5OrBelow(), k.older) << k.textureSize << " " << k.units;
        EXPECT_EQ(caps->isOpenGLAvailable(), k.available);
        EXPECT_EQ(caps->summary() == "none", !k.available);
    }
}
