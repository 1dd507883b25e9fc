#include "vendord/purchases/PurchaseProtocolDataProvider.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/ServerAuthenticationOperation.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct InProcessHub {
    InProcessHub() { PSNotifyCenter::setUsesInProcessHub(true); }
    ~InProcessHub() { PSNotifyCenter::setUsesInProcessHub(false); }
};

}  // namespace

// A sign-in in the middle of a buy: the provider, not the dialog, acts on the chosen button.
TEST(PurchaseProtocolDataProvider, AppliesTheChosenSignInButtonItself) {
    OBTemporaryDeviceRoot root;
    InProcessHub hub;
    // An account the store operation's sign-in takes (outside the daemon: one with a token).
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    VSAccountStore::setDefaultStore(store.get());
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(42);
    account->setSecureToken("dG9r");
    store->setActiveAccount(account);
    OBArray buttons{OBValue(OBDictionary{{"title", OBValue("Not Now")}, {"actionType", OBValue(1)}, {"urlType", OBValue(0)}}),
                    OBValue(OBDictionary{{"title", OBValue("Continue")}, {"actionType", OBValue(2)}, {"parameter", OBValue("product=1001&signed=1")}})};
    OBValue answer(OBDictionary{{"failureType", OBValue("2034")},
                                {"dialog", OBValue(OBDictionary{{"title", OBValue("Sign In")}, {"buttons", OBValue(buttons)}})},
                                {"redirect-url", OBValue("https://store.example/after")}});
    struct Case {
        const char* name;
        uint64_t response;
        bool succeeds;
        std::string redirectActionParameters;
    };
    const std::vector<Case> cases = {
        {"a redirect button leaves its parameters", PSUserAlertResponseAlternate, true, "product=1001&signed=1"},
        {"the way out signs no one in", PSUserAlertResponseDefault, false, ""},
        {"a dismissed sign-in fails", PSUserAlertResponseCancel, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<PurchaseProtocolDataProvider> provider = PurchaseProtocolDataProvider::make();
        Ref<ServerAuthenticationOperation> signIn = ServerAuthenticationOperation::make();
        signIn->setResponseDictionary(answer);
        std::atomic<bool> ended{false};
        bool succeeded = false;
        Ref<OBError> error;
        OBThread::detachNewThreadWithBlock([&] {
            succeeded = provider->_runServerAuthenticationOperation_error(signIn.get(), &error);
            ended = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
        ASSERT_TRUE(PSUserAlert::respondToAlert(PSUserAlert::pendingAlerts()[0].identifier, c.response, {}));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));

        EXPECT_EQ(succeeded, c.succeeds);
        EXPECT_EQ(provider->redirectActionParameters().value_or(""), c.redirectActionParameters);
        EXPECT_EQ(signIn->performedButton(), signIn->selectedButton()) << "the chosen button is left to the provider";
        EXPECT_FALSE(signIn->performsButtonAction());
        if (c.succeeds) {
            ASSERT_TRUE(provider->redirectURL());
            EXPECT_EQ(provider->redirectURL()->absoluteString(), "https://store.example/after");
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), 16);
            EXPECT_FALSE(provider->redirectURL());
        }
    }
    VSAccountStore::setDefaultStore(nullptr);
}
