#include "platform/system/PSDataMigration.h"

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

TEST(PSDataMigration, TheContextSetInOneProgramIsReadInAnother) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(PSDataMigration::context().empty());
    OBDictionary context{{"DidRestoreFromBackup", OBValue(true)}, {"SourceDeviceClass", OBValue("VynPhone")}};
    ASSERT_TRUE(PSDataMigration::setContext(context));
    EXPECT_EQ(PSDataMigration::context(), context);
    EXPECT_EQ(stateLine("migration"), "migration VynPhone");
    ASSERT_TRUE(PSDataMigration::setContext({{"DidRestoreFromBackup", OBValue(false)}}));
    EXPECT_EQ(stateLine("migration"), "migration ");
}
