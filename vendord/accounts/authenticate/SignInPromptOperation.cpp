#include "vendord/accounts/authenticate/SignInPromptOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "vendord/accounts/VSAccount+Daemon.h"
#include "vendord/accounts/authenticate/CreateAccountOperation.h"
#include "vendord/accounts/authenticate/CreateAccountPromptOperation.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/TilehomeUtility.h"

OB_REGISTERS(SignInPromptOperation);

namespace {
const std::string kClassName = "SignInPromptOperation";
constexpr int64_t kOKButton = 1;

// The one lock of the sign-in dialogs.
std::mutex& signInDialogLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}

std::string formatted(const std::string& format, const std::string& name) {
    size_t at = format.find("%@");
    if (format.empty() || name.empty() || at == std::string::npos) return {};
    return format.substr(0, at) + name + format.substr(at + 2);
}
}  // namespace

Ref<SignInPromptOperation> SignInPromptOperation::initWithAuthenticationContext(const VSAuthenticationContext* context) {
    return adopt(new SignInPromptOperation(context ? context->copy() : VSAuthenticationContext::make()));
}

int64_t SignInPromptOperation::attemptNumber() const {
    std::lock_guard guard(_lock);
    return _attemptNumber;
}

void SignInPromptOperation::setAttemptNumber(int64_t attempt) {
    std::lock_guard guard(_lock);
    _attemptNumber = attempt;
}

Ref<VSAuthenticationContext> SignInPromptOperation::authenticationContext() const { return _authenticationContext; }

std::string SignInPromptOperation::reasonDescriptionFormat() const {
    std::lock_guard guard(_lock);
    return _reasonDescriptionFormat;
}

void SignInPromptOperation::setReasonDescriptionFormat(std::string format) {
    std::lock_guard guard(_lock);
    _reasonDescriptionFormat = std::move(format);
}

Ref<SignInResponse> SignInPromptOperation::signInResponse() const {
    std::lock_guard guard(_lock);
    return _response;
}

void SignInPromptOperation::setResponse(Ref<SignInResponse> response) {
    std::lock_guard guard(_lock);
    _response = std::move(response);
}

std::string SignInPromptOperation::_activeUserName() const {
    std::string name = signInResponse()->userName();
    return name.empty() ? _authenticationContext->accountName() : name;
}

std::string SignInPromptOperation::_reasonDescriptionWithAccountName(const std::string& name) const {
    std::string reason = formatted(reasonDescriptionFormat(), name);
    return reason.empty() ? _authenticationContext->reasonDescription() : reason;
}

void SignInPromptOperation::run() {
    Ref<OBError> error;
    int64_t type = _responseTypeByPromptingToCreateAccount(&error);
    if (type != SignInResponseTypeCredentials) {
        setResponse(SignInResponse::initWithResponseType(type));
    } else {
        for (;;) {
            Ref<SignInResponse> response = _copyResponseByPromptingForCredentials(&error);
            setResponse(response);
            if (response->signInResponseType() != SignInResponseTypeCredentials) break;
            if (!response->userName().empty() && !response->password().empty()) break;
            VSDebugLog(1, "%@: Had blank field, trying again", kClassName);
        }
    }
    setError(error);
    setSuccess(signInResponse()->signInResponseType() != SignInResponseTypeNone);
}

int64_t SignInPromptOperation::_responseTypeByPromptingToCreateAccount(Ref<OBError>* outError) {
    if (!_authenticationContext->canCreateNewAccount() || !_activeUserName().empty()) return SignInResponseTypeCredentials;
    if (CreateAccountPromptOperation::isAccountCreationRestricted(kClassName)) return SignInResponseTypeRestricted;
    VSDebugLog(2, "%@: Prompting user for no account", kClassName);
    Ref<VIDialog> dialog = CreateAccountPromptOperation::newCreateAccountDialog(_authenticationContext->reasonDescription());
    std::vector<std::string> values;
    Ref<OBError> error;
    int64_t chosen = runDialog(dialog.get(), false, &values, &error);
    if (error) {
        if (outError) *outError = error;
        return SignInResponseTypeNone;
    }
    int64_t type = CreateAccountPromptOperation::responseTypeForButton(chosen, kClassName);
    if (type == SignInResponseTypeCreateAccount) runSubOperation(CreateAccountOperation::initWithAuthenticationContext(_authenticationContext.get()).get());
    return type;
}

Ref<SignInResponse> SignInPromptOperation::_copyResponseByPromptingForCredentials(Ref<OBError>* outError) {
    const std::string name = _activeUserName();
    if (!name.empty()) {
        Ref<VSAccount> account = VSAccount::make();
        account->setAccountName(name);
        if (std::optional<std::string> password = VSAccountCopyDemoPassword(account.get()); password && !password->empty()) {
            Ref<SignInResponse> response = SignInResponse::initWithResponseType(SignInResponseTypeCredentials);
            response->setPassword(*password);
            response->setUserName(name);
            response->setSingleSignOnCredential(*password);
            return response;
        }
    }
    Ref<VIDialog> dialog = _newSignInDialog();
    const bool lockscreen = _authenticationContext->displaysOnLockScreen() && TilehomeUtility::sharedInstance()->isScreenLocked();
    if (lockscreen) VSDebugLog(2, "%@: Prompt for credentials using Tilehome plugin", kClassName);
    else VSDebugLog(2, "%@: Prompt for credentials using a system notification dialog", kClassName);
    return _copyResponseUsingDialog_displayOnLockscreen_error(dialog.get(), lockscreen, outError);
}

Ref<VIDialog> SignInPromptOperation::_newSignInDialog() const {
    const bool editable = _authenticationContext->accountName().empty();
    const std::string name = _activeUserName();
    std::string message = editable ? _authenticationContext->reasonDescription() : _reasonDescriptionWithAccountName(name);
    if (!editable && message.empty()) message = name;
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        "Enter Password", message, {VIDialogButton::buttonWithTitle("Cancel"), VIDialogButton::buttonWithTitle("OK")});
    dialog->setAuthenticationContext(_authenticationContext->copyWyreEncoding());
    dialog->setValue_forUserInfoKey(OBValue(int64_t(1)), "defaultButtonIndex");
    dialog->setValue_forUserInfoKey(OBValue(attemptNumber()), "attemptNumber");
    OBArray fields;
    if (editable) fields.push_back(OBValue("User Name"));
    else dialog->setValue_forUserInfoKey(OBValue(name), "accountName");
    fields.push_back(OBValue("Password"));
    dialog->setValue_forUserInfoKey(OBValue(fields), "textFieldTitles");
    return dialog;
}

Ref<SignInResponse> SignInPromptOperation::_copyResponseUsingDialog_displayOnLockscreen_error(VIDialog* dialog, bool lockscreen,
                                                                                          Ref<OBError>* outError) {
    Ref<SignInResponse> response = SignInResponse::make();
    std::vector<std::string> values;
    int64_t chosen = runDialog(dialog, lockscreen, &values, outError);
    if (chosen < 0) return response;
    if (chosen != kOKButton) {
        VSDebugLog(1, "%@: User canceled sign-in dialog", kClassName);
        response->setSignInResponseType(SignInResponseTypeCancelled);
        return response;
    }
    std::string name = values.size() > 1 ? values[0] : _activeUserName();
    std::string password = values.size() > 1 ? values[1] : values.empty() ? std::string() : values[0];
    if (!password.empty()) {
        response->setPassword(password);
        response->setSingleSignOnCredential(password);
    }
    response->setUserName(name);
    response->setSignInResponseType(SignInResponseTypeCredentials);
    return response;
}

int64_t SignInPromptOperation::runDialog(VIDialog* dialog, bool lockscreen, std::vector<std::string>* values, Ref<OBError>* outError) {
    std::lock_guard serialised(signInDialogLock());
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog);
    operation->setDisplaysOnLockscreen(lockscreen);
    int64_t chosen = -1;
    operation->setOutputBlock([&](VSVDialogResponse* response, OBError*) {
        if (!response) return;
        chosen = response->selectedButtonIndex();
        *values = response->textFieldValues();
    });
    runSubOperation(operation.get(), outError);
    return chosen;
}

void SignInPromptOperation::obRegister(OBRegistry& r) {
    r.def<SignInPromptOperation, VIOperation>("SignInPromptOperation")
        .exposed("attemptNumber", &SignInPromptOperation::attemptNumber)
        .exposed("setAttemptNumber:", &SignInPromptOperation::setAttemptNumber);
}
