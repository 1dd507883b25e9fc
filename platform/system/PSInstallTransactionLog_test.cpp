#include "platform/system/PSInstallTransactionLog.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(PSInstallTransactionLog, EntriesGoToTheFileAndToTheProgramsLogOnceInitialised) {
    OBTemporaryDeviceRoot root;
    PSInstallTransactionLog* log = PSInstallTransactionLog::shared();
    OBLogCapture capture;
    log->logEntry({"install", 1, true, "com.orivane.book", "before"});
    EXPECT_FALSE(capture.contains("before"));

    log->initializeWithLog(OBLog::logWithSubsystem_category("vendord", "vendord"));
    log->logEntry({"install", 2, false, std::nullopt, "after"});
    ASSERT_TRUE(capture.contains("install step 2 failure -: after"));
    EXPECT_EQ(capture.records().back().category, "vendord");

    std::ifstream file(PSInstallTransactionLog::logFilePath());
    std::stringstream lines;
    lines << file.rdbuf();
    EXPECT_NE(lines.str().find("\tinstall\t1\tsuccess\tcom.orivane.book\tbefore\n"), std::string::npos);
    EXPECT_NE(lines.str().find("\tinstall\t2\tfailure\t-\tafter\n"), std::string::npos);
    log->initializeWithLog(nullptr);
}

}  // namespace
