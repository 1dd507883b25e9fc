#include "platform/frameworks/rekeep/RKManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"

#include <gtest/gtest.h>

// As a caller in another program asks: the class by its name, each answer by its selector.
TEST(RKManager, TellsFatalAndTransientCodesByName) {
    OBClass* manager = obClassNamed("RKManager");
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->makeInstance()) << "no instance: no data restore runs through it";
    struct Case {
        int64_t code;
        bool fatal, transient;
    } cases[] = {
        {RKErrorCodeCorrupt, true, false},        {RKErrorCodeBackupMissing, true, false},
        {RKErrorCodeUnsupportedVersion, true, false}, {RKErrorCodeMalformed, true, false},
        {RKErrorCodeDeviceLocked, false, true},   {RKErrorCodeDatabaseLocked, false, true},
        {RKErrorCodeNoSpace, false, true},        {RKErrorCodeGeneral, false, false},
        {RKErrorCodeWrongPassword, false, false}, {0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(obSendBoxed(manager, obSel("RKIsFatalErrorCode:"), {OBValue(c.code)}).boolValue(), c.fatal) << c.code;
        EXPECT_EQ(obSendBoxed(manager, obSel("RKIsTransientErrorCode:"), {OBValue(c.code)}).boolValue(), c.transient) << c.code;
    }
}
