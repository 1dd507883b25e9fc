#include "VKPaymentQueueClient.h"

#include <gtest/gtest.h>

TEST(VKPaymentQueueClient, WritesEveryFlagAndRoundTrips) {
    auto client = VKPaymentQueueClient::make();
    client->setBundleIdentifier("com.example.game");
    client->setBundleVersion("2.0");
    client->setStoreItemIdentifier(OBValue(int64_t(123)));
    client->setStoreExternalVersion(OBValue(int64_t(456)));
    client->setVendorIdentifier("vendor");
    client->setEnvironmentType(VKPaymentQueueEnvironmentSandbox);
    client->setHidesConfirmationDialogs(true);
    const OBValue encoding = client->copy()->copyWyreEncoding();
    EXPECT_EQ(encoding.dictionary().keys(), (std::vector<std::string>{"5", "0", "1", "A", "6", "7", "9", "2", "3", "4"}));
    EXPECT_EQ(encoding["A"].longLongValue(), 2);
    EXPECT_TRUE(encoding["5"].isBool());
    auto decoded = VKPaymentQueueClient::initWithWyreEncoding(encoding);
    EXPECT_EQ(decoded->bundleIdentifier(), "com.example.game");
    EXPECT_EQ(decoded->bundleVersion(), "2.0");
    EXPECT_EQ(decoded->storeItemIdentifier()->longLongValue(), 123);
    EXPECT_EQ(decoded->storeExternalVersion()->longLongValue(), 456);
    EXPECT_EQ(decoded->vendorIdentifier(), "vendor");
    EXPECT_EQ(decoded->environmentType(), VKPaymentQueueEnvironmentSandbox);
    EXPECT_TRUE(decoded->hidesConfirmationDialogs());
    EXPECT_FALSE(decoded->allowsBootstrapCellularData());

    auto mistyped = VKPaymentQueueClient::initWithWyreEncoding(OBValue(OBDictionary{{"0", 5}, {"2", "x"}, {"A", "y"}}));
    EXPECT_FALSE(mistyped->bundleIdentifier());
    EXPECT_FALSE(mistyped->storeItemIdentifier());
    EXPECT_EQ(mistyped->environmentType(), 0);
}
