#include "vendord/accounts/ServerAuthenticationOperation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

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

TEST(ServerAuthenticationOperation, RecordsTheChosenButtonAndAWebRedirectOnly) {
    OBTemporaryDeviceRoot root;
    InProcessHub hub;
    struct Case {
        const char* name;
        OBValue redirect;
        bool performs;
        uint64_t response;
        bool success;
        std::string redirectURL;
        std::string selected;
    };
    const std::vector<Case> cases = {
        {"chosen and performed", OBValue("https://store.example/next"), true, PSUserAlertResponseAlternate, true, "https://store.example/next", "Sign In"},
        {"chosen, only recorded", OBValue("file:///etc/passwd"), false, PSUserAlertResponseDefault, true, "", "Cancel"},
        {"dismissed", OBValue(), true, PSUserAlertResponseCancel, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<ServerAuthenticationOperation> operation = ServerAuthenticationOperation::make();
        operation->setResponseDictionary(signInAnswer(c.redirect));
        operation->setPerformsButtonAction(c.performs);
        runAnswering(operation, c.response);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(operation->redirectURL() ? operation->redirectURL()->absoluteString() : std::string(), c.redirectURL);
        EXPECT_EQ(operation->selectedButton() ? operation->selectedButton()->title() : std::string(), c.selected);
        EXPECT_EQ(bool(operation->performedButton()), c.success && c.performs);
        EXPECT_TRUE(operation->authenticatedAccountDSID().isNull());
        if (!c.success) {
            ASSERT_TRUE(operation->error());
            EXPECT_EQ(operation->error()->code(), 16);
        }
    }
}
