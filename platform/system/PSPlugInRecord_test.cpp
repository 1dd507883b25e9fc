/*
 * Registers an application whose record carries one nested plug-in, looks the plug-in up by its
 * own identifier and follows it back to the application that contains it.
 */
#include "platform/system/PSPlugInRecord.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(PSPlugInRecord, IsFoundInItsApplicationsRecord) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/Applications/Reader.app");
    // The plug-in is given only inside the application's "PlugIns" array; nothing registers it
    // separately.
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "com.example.reader"},
         {"BundlePath", "/Applications/Reader.app"},
         {"ApplicationType", std::string(PSApplicationTypeUser)},
         {"PlugIns", OBArray{OBDictionary{{"BundleIdentifier", "com.example.reader.widget"}, {"ProfileValidated", true}}}}}));

    auto plugIn = PSPlugInRecord::recordForBundleIdentifier("com.example.reader.widget");
    // An assertion rather than an expectation, since the lines below dereference the result.
    ASSERT_TRUE(plugIn);
    EXPECT_TRUE(plugIn->isProfileValidated());
    ASSERT_TRUE(plugIn->containingBundle());
    EXPECT_EQ(plugIn->containingBundle()->bundleIdentifier(), "com.example.reader");
    EXPECT_FALSE(PSPlugInRecord::recordForBundleIdentifier("com.example.reader")) << "an application is no plug-in";
    EXPECT_FALSE(PSPlugInRecord::recordForBundleIdentifier(""));
}

}  // namespace
