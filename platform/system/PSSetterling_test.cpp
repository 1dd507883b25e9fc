#include "platform/system/PSSetterling.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// A container folder with one file in it.
void makeContainer(const std::string& devicePath, const std::string& text) {
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath(devicePath + "/Documents"), true);
    OBData::fromString(text).writeToFile_atomically(OBDeviceRoot::hostPath(devicePath + "/Documents/note"), false);
}

std::string readNote(const std::string& devicePath) {
    auto data = OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath(devicePath + "/Documents/note"));
    return data ? data->toString() : std::string();
}
}  // namespace

TEST(PSSetterling, AHarbourIsRegisteredListedAndRemoved) {
    OBTemporaryDeviceRoot root;
    makeContainer("/var/mobile/Containers/Data/Application/OLD", "kept");
    ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType("/var/mobile/Containers/Data/Application/OLD",
                                                                           "com.example.gone", 2, {}));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(
        OBDeviceRoot::hostPath("/var/mobile/Containers/Data/Application/OLD")));
    OBArray harbors = PSSetterling::SetterlingCopySafeHarbors({});
    ASSERT_EQ(harbors.size(), 1u);
    EXPECT_EQ(harbors[0]["Identifier"], OBValue("com.example.gone"));
    EXPECT_EQ(harbors[0]["ContentClass"], OBValue(int64_t(2)));
    EXPECT_EQ(harbors[0]["OriginalPath"], OBValue("/var/mobile/Containers/Data/Application/OLD"));
    EXPECT_TRUE(harbors[0]["Date"].isDate());
    EXPECT_EQ(readNote(harbors[0]["Path"].string()), "kept");
    EXPECT_FALSE(PSSetterling::SetterlingRemoveSafeHarborForContainerType("com.example.gone", 7, {}));
    ASSERT_TRUE(PSSetterling::SetterlingRemoveSafeHarborForContainerType("com.example.gone", 2, {}));
    EXPECT_TRUE(PSSetterling::SetterlingCopySafeHarbors({}).empty());
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(OBDeviceRoot::hostPath(harbors[0]["Path"].string())));
}

TEST(PSSetterling, BadIdentifiersAndPathsAreRefused) {
    OBTemporaryDeviceRoot root;
    makeContainer("/var/mobile/c", "x");
    for (const char* identifier : {"../escape", "a/b", ".hidden", ""})
        EXPECT_FALSE(PSSetterling::SetterlingRegisterSafeHarborForContainerType("/var/mobile/c", identifier, 2, {}))
            << identifier;
    for (const char* path : {"var/mobile/c", "/var/mobile/../mobile/c", "/var//mobile/c", "/var/mobile/none"})
        EXPECT_FALSE(PSSetterling::SetterlingRegisterSafeHarborForContainerType(path, "com.example.a", 2, {})) << path;
    EXPECT_FALSE(PSSetterling::SetterlingProcessRestoredContainerWithIdentifierOfType("../x", 13, {}, nullptr));
    EXPECT_TRUE(PSSetterling::SetterlingCopySafeHarbors({}).empty());
    EXPECT_EQ(readNote("/var/mobile/c"), "x");
}

TEST(PSSetterling, InstallingTheApplicationTakesItsHarbourAsTheDataContainer) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    makeContainer("/var/mobile/Containers/Data/Application/OLD", "restored data");
    ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType("/var/mobile/Containers/Data/Application/OLD",
                                                                           "com.example.reader", 2, {}));
    std::string package = root.path() + "/reader.zip";
    ASSERT_EQ(OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper", "make-package", package,
                                  "com.example.reader", "ok"})
                  .status,
              0);
    Ref<OBError> error;
    ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(package, {}, &error));
    auto record = PSApplicationRecord::recordForBundleIdentifier("com.example.reader");
    ASSERT_TRUE(record);
    EXPECT_EQ(readNote(record->dictionary()[PSApplicationRecordDataContainerKey].string()), "restored data");
    EXPECT_TRUE(PSSetterling::SetterlingCopySafeHarbors({}).empty());
}

TEST(PSSetterling, ARestoredContainerIsCheckedAndRepliedToBeforeTheCallReturns) {
    OBTemporaryDeviceRoot root;
    makeContainer("/var/containers/Shared/SystemGroup/systemgroup.com.example", "x");
    OBDictionary reply;
    EXPECT_TRUE(PSSetterling::SetterlingProcessRestoredContainerWithIdentifierOfType(
        "systemgroup.com.example", 13, {{"PackageType", OBValue("Developer")}}, [&](const OBDictionary& r) { reply = r; }));
    EXPECT_EQ(reply["Status"], OBValue("Processed"));
    EXPECT_FALSE(PSSetterling::SetterlingProcessRestoredContainerWithIdentifierOfType(
        "systemgroup.missing", 13, {}, [&](const OBDictionary& r) { reply = r; }));
    EXPECT_EQ(reply["Status"], OBValue("Refused"));
}
