#include "vendord/installs/updates/SoftwareLibraryLookupOperation.h"

#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/installs/updates/RemoveableSoftwareLookupOperation.h"
#include "vendord/installs/updates/SoftwareLibraryTestApps.h"

#include <gtest/gtest.h>

namespace {
class SoftwareLibraryLookupOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.atlas", OBDictionary{{"itemName", "Atlas"}, {"itemId", int64_t(11)}}, {},
                                              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(11)},
                                                           {std::string(PSApplicationStoreAccountIdentifierKey), int64_t(77)},
                                                           {std::string(PSApplicationStoreFamilyIdentifierKey), int64_t(88)},
                                                           {std::string(PSApplicationStoreBetaKey), true}}));
        ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.beacon", OBDictionary{{"itemName", "Beacon"}, {"itemId", int64_t(12)}}, {},
                                              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(12)}}));
        // No metadata: a developer's app is left out, a removed system app is listed by its item.
        ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.bare", std::nullopt));
        ASSERT_TRUE(SoftwareLibraryTestAddApp("com.orivane.Weather", std::nullopt,
                                              OBDictionary{{"ApplicationType", "System"}, {std::string(PSApplicationRecordRemovedSystemAppKey), true}},
                                              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(13)}}));
        ASSERT_TRUE(SoftwareLibraryTestAddApp("com.orivane.Notes", std::nullopt,
                                              OBDictionary{{"ApplicationType", "System"}, {"IsRemovable", true}, {"Version", "7"}}));
    }
    static std::vector<std::string> bundles(const std::vector<Ref<VSSoftwareLibraryItem>>& items) {
        std::vector<std::string> ids;
        for (const auto& item : items) ids.push_back(item->valueForProperty(VSSoftwareLibraryItemBundleIdentifier).stringValue());
        return ids;
    }
    static std::vector<Ref<VSSoftwareLibraryItem>> lookUp(Ref<SoftwareLibraryLookupOperation> operation) {
        operation->start();
        EXPECT_TRUE(operation->success());
        return operation->softwareLibraryItems();
    }
    OBTemporaryDeviceRoot root;
};
}  // namespace

TEST_F(SoftwareLibraryLookupOperationTest, LookupsByBundleByItemAndOfEverything) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        Ref<SoftwareLibraryLookupOperation> operation;
        V expected;
    } cases[] = {
        {"by bundle, in the order asked, unknown ones left out",
         SoftwareLibraryLookupOperation::initWithBundleIdentifiers({OBValue("org.example.beacon"), OBValue("org.example.none"), OBValue("org.example.atlas")}),
         {"org.example.beacon", "org.example.atlas"}},
        {"an app without metadata or removed-system status is left out",
         SoftwareLibraryLookupOperation::initWithBundleIdentifiers({OBValue("org.example.bare")}), {}},
        {"by item identifier, non-numbers ignored",
         SoftwareLibraryLookupOperation::initWithItemIdentifiers({OBValue(int64_t(12)), OBValue("11"), OBValue(int64_t(13)), OBValue(int64_t(999))}),
         {"org.example.beacon", "com.orivane.Weather"}},
        {"everything with metadata or removed-system status", SoftwareLibraryLookupOperation::initWithBundleIdentifiers({}),
         {"com.orivane.Weather", "org.example.atlas", "org.example.beacon"}},
    };
    for (auto& c : cases) EXPECT_EQ(bundles(lookUp(c.operation)), c.expected) << c.name;

    auto atlas = lookUp(SoftwareLibraryLookupOperation::initWithBundleIdentifiers({OBValue("org.example.atlas")}));
    ASSERT_EQ(atlas.size(), 1u);
    EXPECT_EQ(atlas[0]->valueForProperty(VSSoftwareLibraryItemPropertyMetadata)["itemName"].string(), "Atlas");
    EXPECT_TRUE(atlas[0]->isBeta());
    EXPECT_EQ(atlas[0]->valueForProperty(VSSoftwareLibraryItemPropertyMelodexAccountIdentifier).longLongValue(), 77);
    EXPECT_EQ(atlas[0]->valueForProperty(VSSoftwareLibraryItemPropertyFamilyAccountIdentifier).longLongValue(), 88);
    EXPECT_EQ(atlas[0]->valueForProperty(VSSoftwareLibraryItemBundleVersion).string(), "1.0");
    auto weather = lookUp(SoftwareLibraryLookupOperation::initWithItemIdentifiers({OBValue(int64_t(13))}));
    EXPECT_EQ(weather[0]->valueForProperty(VSSoftwareLibraryItemPropertyMelodexItemIdentifier).longLongValue(), 13);

    // A system app the map does not know as installed for the user, asked for by its "com.orivane" identifier.
    auto notes = lookUp(SoftwareLibraryLookupOperation::initWithBundleIdentifiers({OBValue("com.orivane.Notes")}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->valueForProperty(VSSoftwareLibraryItemBundleVersion).string(), "7");
    EXPECT_TRUE(notes[0]->valueForProperty(VSSoftwareLibraryItemPropertyMelodexItemIdentifier).isNull());
}

TEST_F(SoftwareLibraryLookupOperationTest, RemovableSystemAppsComeWithoutTheirMetadata) {
    auto operation = RemoveableSoftwareLookupOperation::init();
    operation->start();
    EXPECT_TRUE(operation->success());
    auto items = operation->softwareLibraryItems();
    EXPECT_EQ(bundles(items), (std::vector<std::string>{"com.orivane.Notes"}));
    EXPECT_TRUE(items[0]->valueForProperty(VSSoftwareLibraryItemPropertyMetadata).isNull());
}
