/*
 * Captures log records around one macro call and checks for a single record holding this file's
 * name and the message with its argument filled in.
 */
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include "platform/core/OBLog.h"

#include <gtest/gtest.h>

TEST(VXLogger, WritesTheSourceFileAndLine) {
    OBLogCapture capture;
    VX_LOG("Failed to fetch all items count %@", std::string("an error"));
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_NE(capture.records()[0].message.find("VXLogger_test.cpp:"), std::string::npos);
    EXPECT_NE(capture.records()[0].message.find("Failed to fetch all items count an error"), std::string::npos);
}
