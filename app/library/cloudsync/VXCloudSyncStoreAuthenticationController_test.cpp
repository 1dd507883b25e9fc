// Which store account may sync: the accepted one in the app's defaults against the active one.
#include "app/library/cloudsync/VXCloudSyncStoreAuthenticationController.h"

#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncTestAccounts.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

// Runs each row on its own device root, account store and controller, so that an acceptance made
// for one row can't decide the next. The row with 43 active and "42" accepted, for example, must
// fail with -1003, while 42 against "42" must pass and fill no expectations about an error.
TEST(VXCloudSyncStoreAuthenticationController, AcceptanceOfTheActiveAccount) {
    struct Case {
        const char* name;
        int64_t active;     // 0: signed out
        const char* accepted;  // null: none accepted
        bool shouldAuthenticate;
        int64_t error;      // 0: valid
    };
    const Case cases[] = {
        {"first launch signed in", 42, nullptr, false, -1007},
        {"nobody at all", 0, nullptr, false, -1001},
        {"signed out since", 0, "42", false, -1002},
        {"another account", 43, "42", false, -1003},
        {"the accepted one", 42, "42", false, 0},
        {"authentication asked for", 0, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot root;
        VXCloudSyncTestAccounts accounts(c.active, "token");
        auto auth = VXCloudSyncStoreAuthenticationController::make();
        if (c.accepted) {
            auth->setAcceptedDSID(std::string(c.accepted));
            auth->setAcceptedDSIDText(std::string("old@example.com"));
        }
        // Only the last row passes true. Its accounts are those of the "nobody at all" row, which
        // fails with -1001, so the flag alone makes it valid.
        auth->setShouldAuthenticate(c.shouldAuthenticate);
        Ref<VXCloudSyncError> e;
        bool valid = auth->isAuthenticationValidForTransaction_error(nullptr, &e);
        EXPECT_EQ(valid, c.error == 0) << c.name;
        if (c.error == 0) continue;
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->code(), c.error) << c.name;
        if (c.error == -1003) {
            EXPECT_EQ(e->previousStoreAccountKey(), OBValue("old@example.com"));
            EXPECT_EQ(e->currentStoreAccountKey(), OBValue("reader43@example.com"));
        }
        if (c.error == -1002) {
            // With nobody signed in the previous account is expected as its id, "42", although a
            // text was saved for it too.
            EXPECT_EQ(e->previousStoreAccountKey(), OBValue("42"));
        }
    }
}

TEST(VXCloudSyncStoreAuthenticationController, AcceptingWritesTheDefaultsAndSigningOutRemovesThem) {
    OBTemporaryDeviceRoot root;
    auto auth = VXCloudSyncStoreAuthenticationController::make();
    {
        // The inner scope ends the sign-in: its destructor puts the earlier default store back
        // before the signed-out store is installed below.
        VXCloudSyncTestAccounts accounts(42, "token");
        auth->resetAcceptedCredentials();
        EXPECT_EQ(OBUserDefaults::standardUserDefaults()->stringForKey("VXCloudSync.LastDsid"), "42");
        EXPECT_EQ(OBUserDefaults::standardUserDefaults()->stringForKey("VXCloudSync.LastDsidText"), "reader42@example.com");
        EXPECT_FALSE(auth->shouldForceAuthenticationForTransaction(nullptr));
    }
    VXCloudSyncTestAccounts signedOut(0, "");
    auth->setShouldAuthenticate(true);
    EXPECT_TRUE(auth->shouldForceAuthenticationForTransaction(nullptr));
    auth->resetAcceptedCredentials();
    // Checks for null instead of an empty string, so a reset that merely blanked the two entries
    // would fail here.
    EXPECT_TRUE(OBUserDefaults::standardUserDefaults()->objectForKey("VXCloudSync.LastDsid").isNull());
    EXPECT_TRUE(OBUserDefaults::standardUserDefaults()->objectForKey("VXCloudSync.LastDsidText").isNull());
}
