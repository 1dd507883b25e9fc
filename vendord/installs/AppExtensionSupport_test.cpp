#include "vendord/installs/AppExtensionSupport.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

// In-app payments find the class by name and ask it for the application behind an extension.
TEST(AppExtensionSupport, FindsTheApplicationOfAMessagePayloadProviderByName) {
    OBTemporaryDeviceRoot root;
    OBArray plugIns{OBDictionary{{"BundleIdentifier", "org.example.Chat.payload"},
                                 {"ExtensionPointIdentifier", "com.orivane.message-payload-provider"}},
                    OBDictionary{{"BundleIdentifier", "org.example.Chat.share"}, {"ExtensionPointIdentifier", "com.orivane.share-services"}}};
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "org.example.Chat"}, {"ApplicationType", "User"}, {"PlugIns", plugIns}}));

    OBClass* cls = obClassNamed("AppExtensionSupport");
    ASSERT_NE(cls, nullptr);
    OBValue types = obSendBoxed(cls, obSel("supportedAppExtensionTypes"));
    EXPECT_EQ(types.array(), (OBArray{"com.orivane.message-payload-provider"}));
    OBValue found = obSendBoxed(cls, obSel("supportedExtensionForBundleIdentifier:"), {OBValue("org.example.Chat.payload")});
    EXPECT_EQ(found["bundleIdentifier"].string(), "org.example.Chat");
    // Another extension point, the application itself, an unknown or empty identifier: none.
    for (const char* other : {"org.example.Chat.share", "org.example.Chat", "org.example.None", ""})
        EXPECT_TRUE(AppExtensionSupport::supportedExtensionForBundleIdentifier(other).isNull()) << other;
}
