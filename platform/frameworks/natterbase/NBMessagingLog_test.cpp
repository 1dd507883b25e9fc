#include "NBMessagingLog.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string contents(const std::string& fileName) {
    std::ifstream in(OBDeviceRoot::hostPath(NBMessagingLogFolder) + "/" + fileName);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(NBMessagingLog, CategoriesAreOnUnlessThePreferenceDisablesThem) {
    OBTemporaryDeviceRoot root;
    auto log = NBMessagingLog::make();
    const std::string lines = OBLog::programName() + ".log";
    EXPECT_TRUE(log->logLine_category("Starting up…", "pairchatd"));
    EXPECT_TRUE(log->logEvent_category("Finished syncing device salt", "DeviceSaltSync"));
    EXPECT_NE(contents(lines).find("[pairchatd] Starting up…\n"), std::string::npos);
    EXPECT_NE(contents("Events.log").find("[DeviceSaltSync] Finished syncing device salt\n"), std::string::npos);

    OBUserDefaults::makeWithSuiteName(std::string(NBMessagingLogPreferencesDomain))
        ->setObject(OBValue(OBArray{OBValue("AnswerlySync")}), NBMessagingLogDisabledCategoriesKey);
    EXPECT_FALSE(log->isEnabledForCategory("AnswerlySync"));
    EXPECT_FALSE(log->logLine_category("Syncing Answerly data", "AnswerlySync"));
    EXPECT_FALSE(log->logEvent_category("Finished syncing Answerly data", "AnswerlySync"));
    EXPECT_EQ(contents(lines).find("AnswerlySync"), std::string::npos);
    EXPECT_EQ(contents("Events.log").find("AnswerlySync"), std::string::npos);
    EXPECT_TRUE(log->logLine_category("still on", "pairchatd"));
}

TEST(NBMessagingLog, AFullFileMovesAside) {
    OBTemporaryDeviceRoot root;
    auto log = NBMessagingLog::make();
    const std::string text(1000, 'e');
    for (int i = 0; i < 1100; ++i) ASSERT_TRUE(log->logEvent_category(text, "Duomirror"));
    const std::string folder = OBDeviceRoot::hostPath(NBMessagingLogFolder);
    EXPECT_LE(std::filesystem::file_size(folder + "/Events.log"), NBMessagingLogMaximumFileLength);
    EXPECT_LE(std::filesystem::file_size(folder + "/Events.log.1"), NBMessagingLogMaximumFileLength);
    EXPECT_GT(std::filesystem::file_size(folder + "/Events.log"), 0u);
}
