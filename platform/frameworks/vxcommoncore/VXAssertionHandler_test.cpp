/*
 * Checks that a failed assertion is recorded with its method, its formatted message and the source
 * file that raised it, and that execution then carries on past the macro.
 */
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(VXAssertionHandler, ReportsAndGoesOn) {
    OBAssertionCapture capture;
    VX_ASSERT_FAILURE("-[FLAppDelegate storeController]", "invalid nil value for '%s'", "_storeController");
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].method, "-[FLAppDelegate storeController]");
    EXPECT_EQ(capture.reports()[0].message, "invalid nil value for '_storeController'");
    EXPECT_NE(capture.reports()[0].file.find("VXAssertionHandler_test.cpp"), std::string::npos);
}
