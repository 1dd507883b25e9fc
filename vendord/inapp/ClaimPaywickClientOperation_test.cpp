#include "vendord/inapp/ClaimPaywickClientOperation.h"

#include "platform/core/OBError.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/queue/GallimartdTestClient.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <gtest/gtest.h>

TEST(ClaimPaywickClientOperation, ASystemApplicationOwnedByTheAccountGivesItsStoreValues) {
    OBTemporaryDeviceRoot root;
    auto install = [](const char* bundle, const char* type, OBDictionary store) {
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", bundle}, {"ApplicationType", type}, {std::string(PSApplicationRecordStoreValuesKey), OBValue(std::move(store))}}));
    };
    const OBDictionary owned{{std::string(PSApplicationStoreItemIdentifierKey), 900},
                             {std::string(PSApplicationStoreExternalVersionIdentifierKey), 31},
                             {std::string(PSApplicationStoreAccountIdentifierKey), 1234}};
    install("com.orivane.system", "System", owned);
    install("com.example.user", "User", owned);
    install("com.orivane.unowned", "System", {{std::string(PSApplicationStoreItemIdentifierKey), 901}});
    struct Case {
        const char* name;
        std::optional<std::string> bundle;
        OBValue store, account;
        bool sandboxed;
        bool succeeds;
        OBValue storeAfter, versionAfter;
    };
    const Case cases[] = {
        {"a store identifier already", "com.orivane.system", OBValue(5), OBValue(1234), false, true, OBValue(5), OBValue()},
        {"sandboxed", "com.orivane.system", OBValue(), OBValue(1234), true, true, OBValue(), OBValue()},
        {"no bundle identifier", std::nullopt, OBValue(), OBValue(1234), false, false, OBValue(), OBValue()},
        {"a user application", "com.example.user", OBValue(), OBValue(1234), false, true, OBValue(), OBValue()},
        {"a system application the account owns", "com.orivane.system", OBValue(), OBValue(1234), false, true, OBValue(900), OBValue(31)},
        // Another account, or no version: the application-store helper is asked, which claims nothing here.
        {"a system application of another account", "com.orivane.system", OBValue(), OBValue(77), false, true, OBValue(), OBValue()},
        {"a system application without a version", "com.orivane.unowned", OBValue(), OBValue(0), false, true, OBValue(), OBValue()},
    };
    for (const auto& c : cases) {
        auto identity = PaywickClientIdentity::make();
        identity->setBundleIdentifier(c.bundle);
        identity->setStoreIdentifier(c.store);
        identity->setAccountIdentifier(c.account);
        identity->setSandboxed(c.sandboxed);
        auto claim = ClaimPaywickClientOperation::initWithClientIdentity(identity.get());
        claim->start();
        EXPECT_EQ(claim->success(), c.succeeds) << c.name;
        if (!c.succeeds) {
            ASSERT_TRUE(claim->error()) << c.name;
            EXPECT_EQ(claim->error()->code(), 116) << c.name;
        }
        EXPECT_EQ(claim->clientIdentity()->storeIdentifier().longLongValue(), c.storeAfter.longLongValue()) << c.name;
        EXPECT_EQ(claim->clientIdentity()->storeVersion().longLongValue(), c.versionAfter.longLongValue()) << c.name;
        EXPECT_FALSE(identity->storeVersion().isNumber()) << "the given identity is never changed: " << c.name;
    }
}

TEST(ClaimPaywickClientOperation, TheApplicationStoreDaemonsFirstClaimGivesItsStoreValues) {
    OBTemporaryDeviceRoot root;
    gallimartdtest::registerClientFramework();
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "com.orivane.claimed"}, {"ApplicationType", "System"},
         {std::string(PSApplicationRecordStoreValuesKey),
          OBValue(OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), 950},
                               {std::string(PSApplicationStoreExternalVersionIdentifierKey), 40}})}}));
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.orivane.asking"}, {"ApplicationType", "System"}}));
    size_t sentBefore;
    {
        std::lock_guard guard(gallimartdtest::state().lock);
        gallimartdtest::state().claims.push_back(OBArray{"com.orivane.claimed", "com.orivane.other"});
        sentBefore = gallimartdtest::state().requests.size();
    }
    auto identity = PaywickClientIdentity::make();
    identity->setBundleIdentifier(std::string("com.orivane.asking"));
    identity->setAccountIdentifier(OBValue(77));
    auto claim = ClaimPaywickClientOperation::initWithClientIdentity(identity.get());
    claim->setClientAuditTokenData(OBData::fromString("token"));
    claim->start();
    EXPECT_TRUE(claim->success());
    EXPECT_EQ(claim->clientIdentity()->storeIdentifier().longLongValue(), 950);
    EXPECT_EQ(claim->clientIdentity()->storeVersion().longLongValue(), 40);
    std::lock_guard guard(gallimartdtest::state().lock);
    ASSERT_EQ(gallimartdtest::state().requests.size(), sentBefore + 1);
    const OBDictionary& sent = gallimartdtest::state().requests.back();
    EXPECT_EQ(sent["request"].string(), "XMDClaimApplicationsRequest");
    const OBValue& options = sent["options"];
    EXPECT_EQ(options["value"].longLongValue(), 0) << "the first-party check is claim style 0";
    EXPECT_FALSE(options["accountID"].isNumber()) << "it names no account";
    EXPECT_FALSE(options["establishesActiveAccount"].boolValue());
    EXPECT_FALSE(options["ignoresPreviousClaimAttempts"].boolValue());
}
