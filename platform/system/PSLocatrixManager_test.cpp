#include "platform/system/PSLocatrixManager.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// The line of the other program's state that begins with the name.
std::string stateLine(const std::string& name) {
    std::string output = OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state"}).output;
    size_t at = output.find(name + " ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}
}  // namespace

TEST(PSLocatrixManager, AnswersSetInOneProgramAreReadInAnother) {
    OBTemporaryDeviceRoot root;
    PSLocatrixManager* manager = PSLocatrixManager::sharedInstance();
    EXPECT_FALSE(manager->shouldDisableDeviceRestore());
    EXPECT_EQ(manager->lastOperationResult(), 0);
    ASSERT_TRUE(PSLocatrixManager::setDisablesDeviceRestore(true));
    EXPECT_TRUE(manager->shouldDisableDeviceRestore());
    EXPECT_EQ(stateLine("locatrix"), "locatrix 1 0");
    // A failing query gives its result, and its answer blocks nothing.
    ASSERT_TRUE(PSLocatrixManager::setQueryResult(-3));
    EXPECT_FALSE(manager->shouldDisableDeviceRestore());
    EXPECT_EQ(manager->lastOperationResult(), -3);
    EXPECT_EQ(stateLine("locatrix"), "locatrix 0 -3");
}
