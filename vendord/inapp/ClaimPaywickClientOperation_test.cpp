#include "vendord/inapp/ClaimPaywickClientOperation.h"

#include "platform/core/OBError.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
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
