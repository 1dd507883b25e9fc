#include "platform/frameworks/storefw/VISoftwareMap.h"

#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(VISoftwareMap, ListsTheInstalledApplicationsByTypeAndIdentifier) {
    OBTemporaryDeviceRoot root;
    const std::tuple<const char*, const char*, bool> records[] = {
        {"com.orivane.Tools", "Internal", false}, {"com.orivane.Folians", "System", false}, {"org.example.Reader", "User", true}};
    for (const auto& [bundle, type, validated] : records)
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", OBValue(bundle)},
                                                         {"BundlePath", OBValue(std::string("/Applications/") + bundle + ".app")},
                                                         {"ApplicationType", OBValue(type)},
                                                         {"ProfileValidated", OBValue(validated)},
                                                         {"ShortVersionString", OBValue("1.2")}}));
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();

    ASSERT_EQ(map->applications().size(), 3u);
    std::vector<std::string> order;
    for (const OBValue& a : map->applications()) order.push_back(a["bundleIdentifier"].string());
    EXPECT_EQ(order, (std::vector<std::string>{"com.orivane.Folians", "com.orivane.Tools", "org.example.Reader"}));
    OBValue reader = map->applicationForBundleIdentifier("org.example.Reader");
    EXPECT_EQ(reader["applicationType"].longLongValue(), 0);
    EXPECT_EQ(reader["bundlePath"].string(), "/Applications/org.example.Reader.app");
    EXPECT_EQ(reader["shortVersionString"].string(), "1.2");
    EXPECT_TRUE(reader["profileValidated"].boolValue());
    EXPECT_EQ(map->applicationForBundleIdentifier("com.orivane.Folians")["applicationType"].longLongValue(), 1);
    EXPECT_EQ(map->applicationForBundleIdentifier_applicationType("com.orivane.Tools", 2)["bundleIdentifier"].string(),
              "com.orivane.Tools");
    EXPECT_TRUE(map->applicationForBundleIdentifier_applicationType("com.orivane.Tools", 0).isNull());
    EXPECT_TRUE(map->applicationForBundleIdentifier("com.example.None").isNull());
    for (int64_t type : {0, 1, 2}) EXPECT_TRUE(map->haveApplicationsOfType(type)) << type;
    EXPECT_FALSE(map->haveApplicationsOfType(3));
}

TEST(VISoftwareMap, GivesTheStoresValuesTheInstallKeptAndFindsAnApplicationByItsItem) {
    OBTemporaryDeviceRoot root;
    // Numbers may have been kept as their digits; anything else is no identifier.
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "org.example.Chess"},
         {"ApplicationType", "User"},
         {std::string(PSApplicationRecordIdentifierForVendorKey), "6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52"},
         {std::string(PSApplicationRecordStoreValuesKey),
          OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), "4001"},
                       {std::string(PSApplicationStoreAccountIdentifierKey), int64_t(77)},
                       {std::string(PSApplicationStoreAccountNameKey), "kid@example.com"},
                       {std::string(PSApplicationStoreFrontKey), "143441"},
                       {std::string(PSApplicationStoreRatingRankKey), int64_t(300)}}}}));
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "org.example.Plain"},
         {"ApplicationType", "User"},
         {std::string(PSApplicationRecordStoreValuesKey),
          OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), "40x1"},
                       {std::string(PSApplicationStoreAccountIdentifierKey), "-5"},
                       {std::string(PSApplicationStoreRatingRankKey), "high"}}}}));
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    OBValue chess = map->applicationForItemIdentifier(4001);
    ASSERT_TRUE(chess.isDictionary());
    EXPECT_EQ(chess["bundleIdentifier"].string(), "org.example.Chess");
    EXPECT_EQ(chess["itemIdentifier"].longLongValue(), 4001);
    EXPECT_EQ(chess["accountDSID"].longLongValue(), 77);
    EXPECT_EQ(chess["accountIdentifier"].string(), "kid@example.com");
    EXPECT_EQ(chess["storeFrontIdentifier"].longLongValue(), 143441);
    EXPECT_EQ(chess["contentRating"]["rank"].longLongValue(), 300);
    EXPECT_EQ(chess["deviceIdentifierForVendor"].string(), "6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52");

    OBValue plain = map->applicationForBundleIdentifier("org.example.Plain");
    for (const char* key : {"itemIdentifier", "accountDSID", "accountIdentifier", "storeFrontIdentifier", "contentRating",
                            "deviceIdentifierForVendor"})
        EXPECT_TRUE(plain[key].isNull()) << key;
    EXPECT_TRUE(map->applicationForItemIdentifier(0).isNull());
    EXPECT_TRUE(map->applicationForItemIdentifier(4002).isNull());
}

TEST(VISoftwareMap, FindsAStoreApplicationByItsItemIdentifier) {
    OBTemporaryDeviceRoot root;
    // The store writes the item as a number or as its digits; an application not from the store has none.
    const std::pair<const char*, OBValue> records[] = {
        {"com.example.Atlas", OBValue(int64_t(1001))}, {"com.example.Brook", OBValue("1002")}, {"com.example.Local", OBValue()}};
    for (const auto& [bundle, item] : records) {
        OBDictionary record{{"BundleIdentifier", OBValue(bundle)}, {"ApplicationType", OBValue("User")}};
        if (!item.isNull()) record.set("StoreValues", OBDictionary{{"ItemIdentifier", item}});
        ASSERT_TRUE(PSApplicationRecord::registerRecord(record));
    }
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    EXPECT_EQ(map->applicationForItemIdentifier(1001)["bundleIdentifier"].string(), "com.example.Atlas");
    EXPECT_EQ(map->applicationForItemIdentifier(1002)["bundleIdentifier"].string(), "com.example.Brook");
    EXPECT_TRUE(map->applicationForItemIdentifier(1003).isNull());
    EXPECT_TRUE(map->applicationForItemIdentifier(0).isNull()) << "0 names no item, not the application without one";
}

TEST(VISoftwareMap, FindsTheApplicationShippingAPlugInAtItsExtensionPoint) {
    OBTemporaryDeviceRoot root;
    OBArray plugIns{OBDictionary{{"BundleIdentifier", "org.example.Chat.stickers"}, {"ExtensionPointIdentifier", "com.example.point"}},
                    OBDictionary{{"BundleIdentifier", "org.example.Chat.widget"}}};
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "org.example.Chat"}, {"ApplicationType", "User"}, {"PlugIns", plugIns}}));
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "org.example.Plain"}, {"ApplicationType", "User"}}));
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    EXPECT_EQ(map->applicationForPlugInIdentifier_extensionPointIdentifier("org.example.Chat.stickers", "com.example.point")["bundleIdentifier"].string(),
              "org.example.Chat");
    const std::pair<const char*, const char*> misses[] = {{"org.example.Chat.stickers", "com.example.other"},
                                                          {"org.example.Chat.widget", "com.example.point"},
                                                          {"org.example.Chat.widget", ""},
                                                          {"org.example.Chat", "com.example.point"},
                                                          {"", "com.example.point"}};
    for (const auto& [plugIn, point] : misses)
        EXPECT_TRUE(map->applicationForPlugInIdentifier_extensionPointIdentifier(plugIn, point).isNull()) << plugIn << " " << point;
}
