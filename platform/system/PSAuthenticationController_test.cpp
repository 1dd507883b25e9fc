#include "platform/system/PSAuthenticationController.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// Records each try it is told of.
class Delegate : public OBObject, public PSAuthenticationControllerDelegate {
public:
    bool authenticationController_shouldContinueWithAuthenticationResults_error_forContext(PSAuthenticationController*,
                                                                                          const OBDictionary&, OBError* error,
                                                                                          PSAuthenticationContext*) override {
        std::lock_guard guard(lock);
        tries.push_back(error ? error->code() : 0);
        return !error;
    }
    std::mutex lock;
    std::vector<int64_t> tries;
};

class PSAuthenticationControllerTest : public ::testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    // Starts the prompt and gives each alert the next answer; the completion's results and error code.
    std::pair<OBDictionary, int64_t> prompt(Ref<PSAuthenticationContext> context,
                                            std::vector<std::pair<uint64_t, std::vector<std::string>>> answers) {
        auto controller = PSAuthenticationController::make();
        controller->setDelegate(delegate.get());
        std::atomic<bool> done{false};
        OBDictionary results;
        int64_t code = 0;
        controller->authenticateWithContext_completion(context, [&](const OBDictionary& r, const Ref<OBError>& e) {
            results = r;
            code = e ? e->code() : 0;
            done = true;
        });
        int64_t last = 0;
        for (const auto& [flags, values] : answers) {
            int64_t next = 0;
            EXPECT_TRUE(OBTestPump::runUntil([&] {
                for (const auto& alert : PSUserAlert::pendingAlerts())
                    if (alert.identifier > last) next = alert.identifier;
                return next != 0;
            }));
            EXPECT_TRUE(PSUserAlert::respondToAlert(next, flags, values));
            last = next;
        }
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        return {results, code};
    }
    OBTemporaryDeviceRoot root;
    Ref<Delegate> delegate = adopt(new Delegate());
};

TEST_F(PSAuthenticationControllerTest, ABlankFieldAsksAgainAndEachTryIsToldToTheDelegate) {
    auto context = PSAuthenticationContext::make();
    context->isCreateAccountAllowed = true;
    auto [results, code] = prompt(context, {{PSUserAlertResponseDefault, {"reader@example.org", ""}},
                                            {PSUserAlertResponseDefault, {"reader@example.org", "pass"}}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(results[PSAuthenticationUsernameKey], OBValue("reader@example.org"));
    EXPECT_EQ(results[PSAuthenticationPasswordKey], OBValue("pass"));
    EXPECT_EQ(delegate->tries, (std::vector<int64_t>{PSAuthenticationErrorIncorrectCredentials, 0}));
}

TEST_F(PSAuthenticationControllerTest, AFixedNameAsksOnlyThePasswordAndTheOtherButtonsEndIt) {
    auto fixed = PSAuthenticationContext::make();
    fixed->username = "reader@example.org";
    fixed->isUsernameEditable = false;
    EXPECT_EQ(prompt(fixed, {{PSUserAlertResponseDefault, {"pass"}}}).first[PSAuthenticationUsernameKey], OBValue("reader@example.org"));

    const struct {
        uint64_t flags;
        bool createAllowed;
        int64_t code;
    } endings[] = {
        {PSUserAlertResponseAlternate, true, PSAuthenticationErrorUserCancelled},
        {PSUserAlertResponseOther, true, PSAuthenticationErrorCreateAccount},
        {PSUserAlertResponseOther, false, PSAuthenticationErrorUserCancelled},
    };
    for (const auto& e : endings) {
        auto context = PSAuthenticationContext::make();
        context->isCreateAccountAllowed = e.createAllowed;
        EXPECT_EQ(prompt(context, {{e.flags, {}}}).second, e.code);
    }
    // Three blank tries are too many.
    EXPECT_EQ(prompt(PSAuthenticationContext::make(), {{PSUserAlertResponseDefault, {}}, {PSUserAlertResponseDefault, {}}, {PSUserAlertResponseDefault, {}}}).second,
              PSAuthenticationErrorTooManyTries);
}

}  // namespace
