#include "platform/frameworks/rekeep/RKProperties.h"

#include "platform/core/OBError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKProperties, RoundTripThroughTheFile) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/backup");
    auto p = RKProperties::properties();
    p->setEncrypted(true);
    p->setKeybagData(OBData::fromString("K3YB4G"));
    p->setDeviceID("abc");
    p->setHasManifestDB(true);
    p->setValueForKey("Extra", 7);
    Ref<OBError> error;
    ASSERT_TRUE(p->writeToFile_error("/var/backup/Manifest.plist", &error));
    auto back = RKProperties::propertiesWithContentsOfFile_error("/var/backup/Manifest.plist", &error);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEncrypted());
    EXPECT_EQ(back->keybagData(), OBData::fromString("K3YB4G"));
    EXPECT_EQ(back->deviceID(), "abc");
    EXPECT_TRUE(back->hasManifestDB());
    EXPECT_EQ(back->valueForKey("Extra"), OBValue(7));
    EXPECT_EQ(back->description().find("K3YB4G"), std::string::npos);

    EXPECT_FALSE(RKProperties::propertiesWithData_error(OBData::fromString("junk"), &error));
    EXPECT_EQ(error->code(), 11);
}

TEST(RKProperties, ContainersAreReplacedWhole) {
    auto properties = RKProperties::properties();
    properties->addContainersFromArray(OBArray{OBValue("a"), OBValue("b")});
    properties->addContainersFromArray(OBArray{OBValue("c")});
    EXPECT_EQ(properties->containers().size(), 3u);
    properties->removeAllContainers();
    EXPECT_TRUE(properties->containers().empty());
    EXPECT_FALSE(properties->dictionary().contains(RKPropertiesContainersKey));
}
