#include "platform/system/PSAuthenticationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSUserAlert.h"

#include <atomic>
#include <memory>

OB_REGISTERS(PSAuthenticationController);

namespace {
constexpr int64_t kNoAnswer = -1;

OBDictionary alertFor(const PSAuthenticationContext& context, bool retry) {
    std::string message = context.reason;
    if (message.empty())
        message = context.isUsernameEditable || context.username.empty() ? "Enter your user name and password."
                                                                         : "Enter the password for " + context.username + ".";
    if (retry) message = "Both fields are needed. " + message;
    OBArray fields;
    if (context.isUsernameEditable || context.username.empty()) fields.push_back(OBValue("User Name"));
    fields.push_back(OBValue("Password"));
    OBDictionary alert{{std::string(PSUserAlertHeaderKey), OBValue("Sign In")},
                       {std::string(PSUserAlertMessageKey), OBValue(message)},
                       {std::string(PSUserAlertDefaultButtonTitleKey), OBValue("Sign In")},
                       {std::string(PSUserAlertAlternateButtonTitleKey), OBValue("Cancel")},
                       {std::string(PSUserAlertTextFieldTitlesKey), OBValue(fields)}};
    if (context.isCreateAccountAllowed) alert.set(std::string(PSUserAlertOtherButtonTitleKey), OBValue("Create Account"));
    return alert;
}
}  // namespace

OBDictionary PSAuthenticationContext::clientInfo() const {
    std::lock_guard guard(_lock);
    return _clientInfo;
}

void PSAuthenticationContext::setClientInfo(OBDictionary info) {
    std::lock_guard guard(_lock);
    _clientInfo = std::move(info);
}

Ref<OBError> PSAuthenticationController::error(int64_t code, std::string description) {
    return OBError::make(std::string(PSAuthenticationErrorDomain), code, std::move(description));
}

void PSAuthenticationController::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

void PSAuthenticationController::authenticateWithContext_completion(Ref<PSAuthenticationContext> context, Completion completion) {
    Ref<PSAuthenticationController> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self, context = std::move(context), completion = std::move(completion)] {
        self->run(context ? context : PSAuthenticationContext::make(), completion);
    });
}

void PSAuthenticationController::cancel() {
    Ref<PSUserAlert> shown;
    {
        std::lock_guard guard(_lock);
        _cancelled = true;
        shown = _alert;
    }
    if (shown) shown->cancel();
}

void PSAuthenticationController::run(const Ref<PSAuthenticationContext>& context, const Completion& completion) {
    const bool editable = context->isUsernameEditable || context->username.empty();
    for (int tries = 0; tries < kMaximumTries; ++tries) {
        std::vector<std::string> values;
        uint64_t response = ask(alertFor(*context, tries > 0), values);
        if (response == uint64_t(kNoAnswer))
            return completion({}, error(PSAuthenticationErrorPromptUnavailable, "The sign-in prompt could not be shown."));
        if (response == PSUserAlertResponseOther && context->isCreateAccountAllowed)
            return completion({}, error(PSAuthenticationErrorCreateAccount, "The user chose to create an account."));
        if (response != PSUserAlertResponseDefault)
            return completion({}, error(PSAuthenticationErrorUserCancelled, "The sign-in was cancelled."));
        std::string username = editable ? (values.empty() ? std::string() : values[0]) : context->username;
        const size_t passwordIndex = editable ? 1 : 0;
        std::string password = values.size() > passwordIndex ? values[passwordIndex] : std::string();
        OBDictionary results{{std::string(PSAuthenticationUsernameKey), OBValue(username)},
                             {std::string(PSAuthenticationPasswordKey), OBValue(password)},
                             {std::string(PSAuthenticationAltDSIDKey), OBValue(context->altDSID)}};
        if (username.empty() || password.empty()) {
            Ref<OBError> blank = error(PSAuthenticationErrorIncorrectCredentials, "The user name or password is blank.");
            tellDelegate(results, blank.get(), context.get());
            continue;
        }
        if (tellDelegate(results, nullptr, context.get())) return completion(results, nullptr);
    }
    completion({}, error(PSAuthenticationErrorTooManyTries, "Too many tries."));
}

bool PSAuthenticationController::tellDelegate(const OBDictionary& results, OBError* failure, PSAuthenticationContext* context) {
    Ref<OBObject> held;
    {
        std::lock_guard guard(_lock);
        held = _delegate.lock();
    }
    auto* delegate = dynamic_cast<PSAuthenticationControllerDelegate*>(held.get());
    if (!delegate) return !failure;
    return delegate->authenticationController_shouldContinueWithAuthenticationResults_error_forContext(this, results, failure, context);
}

uint64_t PSAuthenticationController::ask(const OBDictionary& dictionary, std::vector<std::string>& values) {
    Ref<PSUserAlert> alert = PSUserAlert::make(0, PSUserAlertLevelPlain, dictionary);
    if (!alert) return uint64_t(kNoAnswer);
    auto answer = std::make_shared<std::atomic<int64_t>>(kNoAnswer);
    Ref<OBRunLoopSource> source = alert->runLoopSourceWithCallback([answer](PSUserAlert*, uint64_t flags) { *answer = int64_t(flags); });
    OBRunLoop* loop = OBRunLoop::currentRunLoop();
    loop->addSource_forMode(source.get(), OBDefaultRunLoopMode);
    {
        std::lock_guard guard(_lock);
        _alert = alert;
        if (_cancelled) alert->cancel();
    }
    while (*answer == kNoAnswer)
        loop->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(1));
    loop->removeSource_forMode(source.get(), OBDefaultRunLoopMode);
    {
        std::lock_guard guard(_lock);
        _alert = nullptr;
    }
    values = alert->textValues();
    return uint64_t(answer->load());
}

void PSAuthenticationController::obRegister(OBRegistry& r) {
    r.def<PSAuthenticationController, OBObject>("PSAuthenticationController");
    r.def<PSAuthenticationContext, OBObject>("PSAuthenticationContext");
}
