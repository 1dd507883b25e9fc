#include "platform/system/PSApplicationRecord.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(PSApplicationRecord, AValidStateNeedsAKnownTypeAndTheBundleOnDisk) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/Applications/Here.app");
    struct Case {
        const char* identifier;
        const char* type;
        const char* bundle;
        bool valid;
    };
    const Case cases[] = {
        {"com.example.here", "User", "/Applications/Here.app", true},
        {"com.example.system", "System", "/Applications/Here.app", true},
        {"com.example.gone", "User", "/Applications/Gone.app", false},
        {"com.example.untyped", "", "/Applications/Here.app", false},
        {"com.example.nobundle", "User", "", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", c.identifier}, {"ApplicationType", c.type}, {"BundlePath", c.bundle}}));
        auto record = PSApplicationRecord::recordForBundleIdentifier(c.identifier);
        ASSERT_TRUE(record) << c.identifier;
        EXPECT_EQ(record->hasValidState(), c.valid) << c.identifier;
    }
}

}  // namespace
