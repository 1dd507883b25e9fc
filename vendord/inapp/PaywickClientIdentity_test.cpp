/*
 * Checks how an identity is filled from each of its two sources, what each fill leaves alone, and
 * that copies and the description behave. The identities are built directly through setters, and
 * only the vendor identifier test needs a device root, because that value comes from a registered
 * application.
 */
#include "vendord/inapp/PaywickClientIdentity.h"

#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PaywickClientIdentity, SandboxFollowsTheEnvironmentOrTheMissingStoreValues) {
    struct Case {
        int64_t environment;
        bool item, version;
        bool sandboxed;
    };
    // Environment 1 stays production with both store values missing and 2 stays sandboxed with
    // both present, so an explicit environment outranks them. Environments 0 and 7 take the
    // default branch, where a single missing value, item or version, is enough for sandbox.
    const Case cases[] = {{1, false, false, false}, {2, true, true, true}, {0, true, true, false},
                          {0, true, false, true},   {0, false, true, true}, {7, false, false, true}};
    for (const auto& c : cases) {
        auto client = VKPaymentQueueClient::make();
        client->setBundleIdentifier("com.example.game");
        client->setEnvironmentType(c.environment);
        if (c.item) client->setStoreItemIdentifier(OBValue(int64_t(1)));
        if (c.version) client->setStoreExternalVersion(OBValue(int64_t(2)));
        client->setRequiresAuthenticationForPayment(true);
        auto identity = PaywickClientIdentity::make();
        // Set before the fill, so that finding 99 afterwards shows the account was not touched.
        identity->setAccountIdentifier(OBValue(int64_t(99)));
        identity->setValuesWithPaymentQueueClient(client.get());
        // The streamed values identify the failing row, since all rows share this line.
        EXPECT_EQ(identity->isSandboxed(), c.sandboxed) << c.environment << c.item << c.version;
        EXPECT_TRUE(identity->usesIdentityAttributes());
        EXPECT_TRUE(identity->requiresAuthenticationForPayment());
        EXPECT_EQ(identity->accountIdentifier().longLongValue(), 99);
        EXPECT_EQ(identity->bundleIdentifier(), "com.example.game");
    }
}

TEST(PaywickClientIdentity, AnInstalledApplicationGivesItsStoreValuesAndVendorIdentifier) {
    OBTemporaryDeviceRoot root;
    // Gives the platform a vendor identifier to return for this bundle, which the second fill
    // below picks up.
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "com.example.game"},
         {"ApplicationType", "User"},
         {std::string(PSApplicationRecordIdentifierForVendorKey), "6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52"}}));
    auto identity = PaywickClientIdentity::make();
    identity->setSandboxed(true);
    identity->setVendorIdentifier("kept");
    // This record has no bundle identifier: the store identifier 6 is still taken, but the fill
    // ends before the vendor lookup, so "kept" survives. The sandbox flag set above must survive
    // as well, as this source never writes it.
    identity->setValuesWithSoftwareApplication(OBValue(OBDictionary{{"accountDSID", int64_t(5)}, {"itemIdentifier", int64_t(6)}}));
    EXPECT_FALSE(identity->bundleIdentifier());
    EXPECT_EQ(identity->vendorIdentifier(), "kept");
    EXPECT_EQ(identity->storeIdentifier().longLongValue(), 6);
    EXPECT_TRUE(identity->isSandboxed());

    // The second record names the bundle, so the registered vendor identifier replaces "kept". It
    // carries no account, which clears the 5 stored by the first fill.
    identity->setValuesWithSoftwareApplication(OBValue(OBDictionary{{"bundleIdentifier", "com.example.game"},
                                                                    {"bundleVersion", "2"},
                                                                    {"versionIdentifier", int64_t(8)}}));
    EXPECT_EQ(identity->vendorIdentifier(), "6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52");
    EXPECT_TRUE(identity->accountIdentifier().isNull());
    EXPECT_EQ(identity->storeVersion().longLongValue(), 8);
}

TEST(PaywickClientIdentity, CopiesAreIndependentAndDescribeThemselves) {
    auto identity = PaywickClientIdentity::make();
    identity->setBundleIdentifier("com.example.game");
    identity->setStoreIdentifier(OBValue(int64_t(1)));
    identity->setSandboxed(true);
    auto copy = identity->copy();
    // Changed only after copying: the original must still answer 1 while the untouched fields of
    // the copy match it.
    copy->setStoreIdentifier(OBValue(int64_t(2)));
    EXPECT_EQ(identity->storeIdentifier().longLongValue(), 1);
    EXPECT_EQ(copy->bundleIdentifier(), "com.example.game");
    EXPECT_TRUE(copy->isSandboxed());
    const std::string text = identity->description();
    // Searched as a substring because the base class's description comes first. The expected text
    // covers both forms, set values and (null) for the two versions never set.
    EXPECT_NE(text.find(": [bid: com.example.game, bv: (null), sid: 1, sv: (null), sbox: 1"), std::string::npos) << text;
}
