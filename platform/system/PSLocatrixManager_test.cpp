#include "platform/system/PSLocatrixManager.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// What the other program reads of the state: its line of that name.
std::string psArkivoHelperStateLine(const std::string& name) {
    return OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state", name}).output;
}
}  // namespace

TEST(PSLocatrixManager, AnswersSetInOneProgramAreReadInAnother) {
    OBTemporaryDeviceRoot root;
    PSLocatrixManager* manager = PSLocatrixManager::sharedInstance();
    EXPECT_FALSE(manager->shouldDisableDeviceRestore());
    EXPECT_EQ(manager->lastOperationResult(), 0);
    ASSERT_TRUE(PSLocatrixManager::setDisablesDeviceRestore(true));
    EXPECT_TRUE(manager->shouldDisableDeviceRestore());
    EXPECT_EQ(psArkivoHelperStateLine("locatrix"), "locatrix 1 0");
    // A failing query gives its result, and its answer blocks nothing.
    ASSERT_TRUE(PSLocatrixManager::setQueryResult(-3));
    EXPECT_FALSE(manager->shouldDisableDeviceRestore());
    EXPECT_EQ(manager->lastOperationResult(), -3);
    EXPECT_EQ(psArkivoHelperStateLine("locatrix"), "locatrix 0 -3");
}
