#include "platform/system/PSServiva.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// What the other program reads of the state: its line of that name.
std::string psArkivoHelperStateLine(const std::string& name) {
    return OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state", name}).output;
}
}  // namespace

TEST(PSServiva, EventsAreLoggedForEveryProgramAndBounded) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSServiva::logEventForServiva(OBValue(OBArray{"backup", "MelodexBackup", int64_t(0)})));
    EXPECT_FALSE(PSServiva::logEventForServiva(OBValue("backup")));
    EXPECT_EQ(psArkivoHelperStateLine("serviva"), "serviva 1 MelodexBackup");
    for (size_t i = 0; i < PSServiva::kMaximumEvents; ++i)
        ASSERT_TRUE(PSServiva::logEventForServiva(OBValue(OBArray{"backup", "MelodexRestore", int64_t(i)})));
    OBArray events = PSServiva::loggedEvents();
    ASSERT_EQ(events.size(), PSServiva::kMaximumEvents);
    EXPECT_EQ(events.front()["Event"].array().at(2), OBValue(int64_t(0)));  // the oldest went
    EXPECT_TRUE(events.back()["Date"].isDate());
}
