/*
 * Logs through the macros under a temporary device root and compares what the captured system log
 * and the framework's file received. The last test covers the format clean-up by itself.
 */
#include "platform/frameworks/rekeep/RKLog.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// A file that cannot be read gives an empty string, so the searches below fail as ordinary
// expectations.
std::string logFile() {
    std::optional<OBData> d = OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath(RKLogFilePath()));
    return d ? d->toString() : std::string();
}

}  // namespace

TEST(RKLog, ALineGoesToTheSystemLogAndToTheFrameworksFileWithItsOrigin) {
    OBTemporaryDeviceRoot root;
    OBLogCapture capture;
    RK_LOG_DEFAULT("RKDeviceManager", "-[RKDeviceManager open]", "Listening on port %d", 6599);
    RK_LOG_ERROR("RKDeviceManager", "-[RKDeviceManager run]", "Opening file mapped at '%@' (%{bytes}lu)", "/tmp/x",
                 (unsigned long)12);
    // The default log's filter stops this line before either half is written, hence two records
    // below and no trace in the file.
    RK_LOG_DEBUG("RKDeviceManager", "-[RKDeviceManager run]", "not shown by default");

    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[0].message, "Listening on port 6599");
    EXPECT_EQ(capture.records()[0].subsystem, "com.orivane.Rekeep");
    EXPECT_EQ(capture.records()[1].message, "Opening file mapped at '/tmp/x' (12)");
    std::string file = logFile();
    // Searched in pieces, because the time, the process and thread numbers and the source line
    // differ from run to run.
    EXPECT_NE(file.find(" OS_LOG_TYPE_DEFAULT RKDeviceManager:"), std::string::npos) << file;
    EXPECT_NE(file.find(" -[RKDeviceManager open]: Listening on port 6599\n"), std::string::npos) << file;
    EXPECT_NE(file.find(" OS_LOG_TYPE_ERROR RKDeviceManager:"), std::string::npos) << file;
    EXPECT_EQ(file.find("not shown"), std::string::npos);
}

TEST(RKLog, FormatAnnotationsOfTheSystemLogLeaveThePlainConversion) {
    // "100%%" keeps both signs, since the cleaned text is still a format that has to be expanded.
    EXPECT_EQ(RKPlainLogFormat("%{bytes}llu at %{bytes}llu/s, %{public}@, 100%% %d"), "%llu at %llu/s, %@, 100%% %d");
    EXPECT_EQ(RKPlainLogFormat("%{unclosed"), "%{unclosed");
}
