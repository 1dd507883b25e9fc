// The create-account question, answered as the device's alerts are.
#include "vendord/accounts/authenticate/CreateAccountPromptOperation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/authenticate/SignInPromptOperation.h"
#include "vendord/accounts/authenticate/SignInResponse.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct InProcessHub {
    InProcessHub() { PSNotifyCenter::setUsesInProcessHub(true); }
    ~InProcessHub() { PSNotifyCenter::setUsesInProcessHub(false); }
};

// Runs the question on a thread of its own; answers its alert when given a response, and says whether one showed.
bool runAnswering(const Ref<CreateAccountPromptOperation>& operation, std::optional<uint64_t> response) {
    std::atomic<bool> ended{false};
    OBThread::detachNewThreadWithBlock([operation, &ended] {
        operation->start();
        ended = true;
    });
    bool shown = false;
    if (response) {
        shown = OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; });
        if (shown) {
            PSUserAlert::Pending alert = PSUserAlert::pendingAlerts()[0];
            EXPECT_EQ(alert.dictionary[PSUserAlertHeaderKey].string(), "Sign In to Continue");
            EXPECT_EQ(alert.dictionary[PSUserAlertMessageKey].string(), "To buy this book");
            PSUserAlert::respondToAlert(alert.identifier, *response, {});
        }
    }
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    return shown || !PSUserAlert::pendingAlerts().empty();
}

}  // namespace

// Each row: the context's name, whether it may create, a restriction, the answer given (none: no dialog); the outcome.
TEST(CreateAccountPromptOperation, AsksOnlyWithoutANameWhereAccountsMayBeMadeAndMapsTheButtons) {
    InProcessHub hub;
    struct Case {
        const char* what;
        std::string name;
        bool canCreate;
        bool restricted;
        std::optional<uint64_t> response;
        int64_t outcome;
    } cases[] = {
        {"a name is known", "reader@example.com", true, true, std::nullopt, SignInResponseTypeCredentials},
        {"no new accounts", "", false, true, std::nullopt, SignInResponseTypeCredentials},
        {"restricted", "", true, true, std::nullopt, SignInResponseTypeRestricted},
        {"use existing", "", true, false, PSUserAlertResponseDefault, SignInResponseTypeCredentials},
        {"cancel", "", true, false, PSUserAlertResponseAlternate, SignInResponseTypeCancelled},
        {"create", "", true, false, PSUserAlertResponseOther, SignInResponseTypeCreateAccount},
        {"dismissed", "", true, false, PSUserAlertResponseCancel, SignInResponseTypeCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBTemporaryDeviceRoot root;
        if (c.restricted) {
            ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(SignInPromptAccountModificationSetting, PSManagedBoolExplicitNo));
        }
        Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
        context->setAccountName(c.name);
        context->setCanCreateNewAccount(c.canCreate);
        context->setReasonDescription("To buy this book");
        auto operation = CreateAccountPromptOperation::initWithAuthenticationContext(context.get());
        EXPECT_EQ(runAnswering(operation, c.response), c.response.has_value()) << "a dialog only when asked";
        EXPECT_EQ(operation->responseType(), c.outcome);
        EXPECT_TRUE(operation->success());
    }
}
