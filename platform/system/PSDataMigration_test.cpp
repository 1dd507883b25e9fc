#include "platform/system/PSDataMigration.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// What the other program reads of the state: its line of that name.
std::string psArkivoHelperStateLine(const std::string& name) {
    return OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state", name}).output;
}
}  // namespace

TEST(PSDataMigration, TheContextSetInOneProgramIsReadInAnother) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(PSDataMigration::context().empty());
    OBDictionary context{{"DidRestoreFromBackup", OBValue(true)}, {"SourceDeviceClass", OBValue("VynPhone")}};
    ASSERT_TRUE(PSDataMigration::setContext(context));
    EXPECT_EQ(PSDataMigration::context(), context);
    EXPECT_EQ(psArkivoHelperStateLine("migration"), "migration VynPhone");
    ASSERT_TRUE(PSDataMigration::setContext({{"DidRestoreFromBackup", OBValue(false)}}));
    EXPECT_EQ(psArkivoHelperStateLine("migration"), "migration ");
}
