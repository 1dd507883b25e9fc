#include "vendord/accounts/ServerAuthenticationOperation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

OBValue signInAnswer(OBValue redirect) {
    OBArray buttons{OBValue(OBDictionary{{"title", OBValue("Cancel")}, {"actionType", OBValue(1)}}),
                    OBValue(OBDictionary{{"title", OBValue("Sign In")}, {"actionType", OBValue(3)}})};
    return OBValue(OBDictionary{{"failureType", OBValue("2034")},
                                {"dialog", OBValue(OBDictionary{{"title", OBValue("Sign In")}, {"message", OBValue("Your password")}, {"buttons", OBValue(buttons)}})},
                                {std::string(ServerAuthenticationRedirectURLKey), std::move(redirect)}});
}

// Runs the operation on a thread of its own and answers its dialog.
void runAnswering(const Ref<ServerAuthenticationOperation>& operation, uint64_t response) {
    std::atomic<bool> ended{false};
    OBThread::detachNewThreadWithBlock([operation, &ended] {
        operation->start();
        ended = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
    ASSERT_TRUE(PSUserAlert::respondToAlert(PSUserAlert::pendingAlerts()[0].identifier, response, {}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
}

struct InProcessHub {
    InProcessHub() { PSNotifyCenter::setUsesInProcessHub(true); }
    ~InProcessHub() { PSNotifyCenter::setUsesInProcessHub(false); }
};

}  // namespace

TEST(ServerAuthenticationOperation, AChosenSignInButtonSignsInAndTheWayOutDoesNot) {
    InProcessHub hub;
    Ref<DaemonServiceSeams> seams = DaemonServiceSeams::make();
    DaemonServiceSeams::setShared(seams);
    struct Case {
        const char* name;
        bool token;
        bool performs;
        uint64_t response;
        bool success;
        std::string selected;
        int64_t errorCode;
        bool handedOver;
    };
    const std::vector<Case> cases = {
        {"signs in", true, true, PSUserAlertResponseAlternate, true, "Sign In", 0, false},
        {"signs in, the client performs", true, false, PSUserAlertResponseAlternate, true, "Sign In", 0, true},
        {"the way out", true, false, PSUserAlertResponseDefault, false, "Cancel", 16, true},
        {"dismissed", true, true, PSUserAlertResponseCancel, false, "", 16, false},
        {"no account to sign in", false, true, PSUserAlertResponseAlternate, false, "", 119, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBTemporaryDeviceRoot root;  // each case's own accounts and keychain
        Ref<DaemonAccountStore> store = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(store.get());
        auto account = VSAccount::make();
        account->setUniqueIdentifier(42);
        account->setAccountName("reader@example.org");
        if (c.token) account->setSecureToken("dG9r");
        store->setActiveAccount(account);
        Ref<ServerAuthenticationOperation> operation = ServerAuthenticationOperation::make();
        operation->setResponseDictionary(signInAnswer(OBValue("https://store.example/next")));
        operation->setPerformsButtonAction(c.performs);
        runAnswering(operation, c.response);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(operation->selectedButton() ? operation->selectedButton()->title() : std::string(), c.selected);
        EXPECT_EQ(bool(operation->performedButton()), c.handedOver);
        EXPECT_EQ(operation->authenticatedAccountDSID(), c.success ? OBValue(int64_t(42)) : OBValue());
        EXPECT_EQ(operation->redirectURL()->absoluteString(), "https://store.example/next");
        if (c.errorCode) {
            ASSERT_TRUE(operation->error());
            EXPECT_EQ(operation->error()->code(), c.errorCode);
        }
        VSAccountStore::setDefaultStore(nullptr);
    }
    DaemonServiceSeams::setShared(nullptr);
}

TEST(ServerAuthenticationOperation, ASignedInAccountOrAnEmptyDialogSkipsItsExplanation) {
    OBTemporaryDeviceRoot root;
    InProcessHub hub;
    Ref<DaemonServiceSeams> seams = DaemonServiceSeams::make();
    DaemonServiceSeams::setShared(seams);
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    VSAccountStore::setDefaultStore(store.get());
    auto account = VSAccount::make();
    account->setUniqueIdentifier(42);
    account->setSecureToken("dG9r");
    account->setAuthenticated(true);
    store->setActiveAccount(account);
    // Signed in: no dialog; the button taken is the last one that follows a URL, the way out here.
    Ref<ServerAuthenticationOperation> signedIn = ServerAuthenticationOperation::make();
    signedIn->setResponseDictionary(signInAnswer(OBValue()));
    signedIn->start();
    EXPECT_FALSE(signedIn->success());
    EXPECT_EQ(signedIn->selectedButton()->title(), "Cancel");
    // Nothing to explain: the one actionable button signs in at once.
    OBArray buttons{OBValue(OBDictionary{{"title", OBValue("Go")}, {"actionType", OBValue(3)}})};
    Ref<ServerAuthenticationOperation> empty = ServerAuthenticationOperation::make();
    empty->setResponseDictionary(OBValue(OBDictionary{{"dialog", OBValue(OBDictionary{{"title", OBValue("")}, {"message", OBValue(" ")}, {"buttons", OBValue(buttons)}})}}));
    empty->setPerformsButtonAction(false);
    empty->start();
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
    // A dialog that forces the sign-in is shown to a signed-in account too.
    OBDictionary forcing = signInAnswer(OBValue()).dictionary();
    OBDictionary forcingDialog = forcing["dialog"].dictionary();
    forcingDialog.set("forceAuthorization", OBValue(true));
    forcing.set("dialog", OBValue(std::move(forcingDialog)));
    Ref<ServerAuthenticationOperation> forced = ServerAuthenticationOperation::make();
    forced->setResponseDictionary(OBValue(std::move(forcing)));
    runAnswering(forced, PSUserAlertResponseAlternate);  // "Sign In"
    EXPECT_TRUE(forced->success());
    EXPECT_EQ(forced->selectedButton()->title(), "Sign In");
    EXPECT_EQ(forced->authenticatedAccountDSID(), OBValue(int64_t(42)));
    VSAccountStore::setDefaultStore(nullptr);
    DaemonServiceSeams::setShared(nullptr);
}
