// Verification on the platform's real account store in the test's device root.
#include "vendord/accounts/VerifyOrivaneAccountOperation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

bool runToEnd(const Ref<VerifyOrivaneAccountOperation>& operation) {
    std::atomic<bool> ended{false};
    OBThread::detachNewThreadWithBlock([operation, &ended] {
        operation->start();
        ended = true;
    });
    return OBTestPump::runUntil([&] { return ended.load(); });
}

// Each row: whether the platform holds the user's account already, the credential; the outcome.
TEST(VerifyOrivaneAccountOperation, MakesTheStoreAccountOnlyWhenNoneIsThereAndVerifiesTheCredential) {
    struct Case {
        const char* name;
        bool existing;
        std::string credential;
        bool verifies;
    } cases[] = {
        {"a new account", false, "fixture-password", true},
        {"an existing account", true, "fixture-password", true},
        {"no credential", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBTemporaryDeviceRoot root;
        PSAccountStore* platform = PSAccountStore::defaultStore();
        if (c.existing) {
            Ref<PSAccount> there = PSAccount::make("S1", std::string(PSAccountTypeMelodexStore), "reader@example.com");
            there->setUsername("reader@example.com");
            ASSERT_TRUE(platform->saveAccount(there, nullptr));
        }
        ASSERT_TRUE(platform->saveAccount(PSAccount::make("O1", std::string(PSAccountTypeOrivane), "reader@example.com"), nullptr));
        auto operation = VerifyOrivaneAccountOperation::initWithUsername_credential("reader@example.com", c.credential);
        ASSERT_TRUE(runToEnd(operation));
        EXPECT_EQ(operation->success(), c.verifies);
        EXPECT_EQ(bool(operation->error()), !c.verifies);
        auto stored = platform->accountsWithAccountType(PSAccountTypeMelodexStore);
        ASSERT_EQ(stored.size(), 1u) << "one store account, made only when none was there";
        EXPECT_EQ(stored[0]->identifier() == "S1", c.existing);
        EXPECT_EQ(stored[0]->isAuthenticated(), c.verifies || !c.existing);
    }
}

}  // namespace
