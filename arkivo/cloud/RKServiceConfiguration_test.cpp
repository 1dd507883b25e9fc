// The configuration's answers: the positive-integer rule on every kind of value, the bundle list, the
// domains it gives, the defaults, and where the endpoint comes from.
#include "RKServiceConfiguration.h"

#include "platform/core/OBException.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RKServiceConfiguration, ThePositiveIntegerRule) {
    struct Case {
        const char* name;
        OBValue value;
        uint64_t expected;
    };
    const Case cases[] = {
        {"absent", OBValue(), 100},
        {"zero", OBValue(0), 100},
        {"negative", OBValue(-5), 100},
        {"a string of digits", OBValue("250"), 100},
        {"a boolean", OBValue(true), 100},
        {"250", OBValue(250), 250},
        {"2.9 counts by its integer part", OBValue(2.9), 2},
        {"0.5", OBValue(0.5), 100},
        {"the largest unsigned", OBValue(uint64_t(18446744073709551615ULL)), 18446744073709551615ULL},
        {"beyond the unsigned range", OBValue(1e30), 100},
        {"infinite", OBValue(std::numeric_limits<double>::infinity()), 100},
        {"not a number", OBValue(std::nan("")), 100},
    };
    for (const Case& c : cases) {
        OBDictionary plist;
        if (!c.value.isNull()) plist.set("addFilesCount", c.value);
        EXPECT_EQ(RKServiceConfiguration::configurationWithPropertyList(plist)->addFilesCount(), c.expected) << c.name;
    }
}

TEST(RKServiceConfiguration, BundlesDomainsAndDefaults) {
    auto defaults = RKServiceConfiguration::defaultConfiguration();
    EXPECT_EQ(defaults->listFilesCount(), 1000u);
    EXPECT_EQ(defaults->maxInflightContainers(), 4u);
    EXPECT_EQ(defaults->maxFileAttributesSize(), 2048u);
    EXPECT_EQ(defaults->addFilesSize(), 33554432u);
    EXPECT_FALSE(defaults->bundleIDsNotToBackUp());

    auto listed = RKServiceConfiguration::configurationWithPropertyList(
        OBDictionary{{"bundleIDsNotToBackUp", OBValue::array({OBValue("com.example.a"), OBValue("com.example.b")})}});
    EXPECT_EQ(listed->domainNamesNotToBackUp(), (std::set<std::string>{"AppDomain-com.example.a", "AppDomain-com.example.b"}));
    auto mixed = RKServiceConfiguration::configurationWithPropertyList(
        OBDictionary{{"bundleIDsNotToBackUp", OBValue::array({OBValue("com.example.a"), OBValue(7)})}});
    EXPECT_FALSE(mixed->bundleIDsNotToBackUp());
    EXPECT_TRUE(mixed->domainNamesNotToBackUp().empty());
    auto empty = RKServiceConfiguration::configurationWithPropertyList(OBDictionary{{"bundleIDsNotToBackUp", OBValue(OBArray())}});
    ASSERT_TRUE(empty->bundleIDsNotToBackUp());
    EXPECT_TRUE(empty->bundleIDsNotToBackUp()->empty());
}

TEST(RKServiceConfiguration, TheEndpointIsThePreferenceElseTheBuiltInOne) {
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(RKServiceConfigurationURL()->absoluteString(), RKServiceBuiltInConfigurationURL);
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(RKServicePreferenceDomain));
    defaults->setObject(OBValue("http://127.0.0.1:9/elsewhere"), RKServiceConfigurationURLPreferenceKey);
    EXPECT_EQ(RKServiceConfigurationURL()->absoluteString(), "http://127.0.0.1:9/elsewhere");
    defaults->setObject(OBValue("not a url"), RKServiceConfigurationURLPreferenceKey);
    EXPECT_THROW(RKServiceConfigurationURL(), OBException);
}
