#include "platform/system/PSDataMigration.h"

#include "platform/system/PSArkivoFakes_testing.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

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
