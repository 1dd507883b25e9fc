#include "vendord/accounts/authenticate/CreateAccountPromptOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/system/PSManagedSettings.h"
#include "vendord/accounts/authenticate/SignInPromptOperation.h"
#include "vendord/accounts/authenticate/SignInResponse.h"
#include "vendord/frame/DaemonDialogOperation.h"

OB_REGISTERS(CreateAccountPromptOperation);

namespace {

const std::string kClassName = "CreateAccountPromptOperation";
constexpr int64_t kUseExistingButton = 0;
constexpr int64_t kCreateAccountButton = 2;

// One create-account question at a time in the daemon.
std::mutex& createAccountLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}

std::string localized(std::string_view key, std::string_view fallback) {
    return OBBundle::bundleForClass(obClassOf<VIOperation>())->localizedStringForKey(key, fallback);
}

}  // namespace

Ref<CreateAccountPromptOperation> CreateAccountPromptOperation::initWithAuthenticationContext(const VSAuthenticationContext* context) {
    Ref<CreateAccountPromptOperation> operation = adopt(new CreateAccountPromptOperation());
    operation->_authenticationContext = context ? context->copy() : VSAuthenticationContext::make();
    return operation;
}

Ref<VSAuthenticationContext> CreateAccountPromptOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext->copy();
}

int64_t CreateAccountPromptOperation::responseType() const {
    std::lock_guard guard(_lock);
    return _responseType;
}

bool CreateAccountPromptOperation::isAccountCreationRestricted(std::string_view className) {
    if (PSManagedSettings::effectiveBoolValueForSetting(SignInPromptAccountModificationSetting) != PSManagedBoolExplicitNo) return false;
    VSDebugLog(1, "%@: Deny account creation while restricted", std::string(className));
    return true;
}

Ref<VIDialog> CreateAccountPromptOperation::newCreateAccountDialog(const std::string& reason) {
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        reason.empty() ? localized("SIGN_IN", "Sign In") : localized("SIGN_IN_WITH_REASON", "Sign In to Continue"), reason,
        {VIDialogButton::buttonWithTitle(localized("USE_EXISTING_ACCOUNT", "Use Existing Account")),
         VIDialogButton::buttonWithTitle(localized("CANCEL", "Cancel")),
         VIDialogButton::buttonWithTitle(localized("CREATE_NEW_ACCOUNT", "Create New Account"))});
    dialog->setValue_forUserInfoKey(OBValue(int64_t(1)), "defaultButtonIndex");
    dialog->setValue_forUserInfoKey(OBValue(true), "expectsResponse");
    dialog->setValue_forUserInfoKey(OBValue(true), "oneButtonPerLine");
    return dialog;
}

int64_t CreateAccountPromptOperation::responseTypeForButton(int64_t index, std::string_view className) {
    if (index == kUseExistingButton) {
        VSDebugLog(2, "%@: User chose to use existing account", std::string(className));
        return SignInResponseTypeCredentials;
    }
    if (index == kCreateAccountButton) {
        VSDebugLog(2, "%@: User chose to create new account", std::string(className));
        return SignInResponseTypeCreateAccount;
    }
    VSDebugLog(1, "%@: User canceled no account prompt", std::string(className));
    return SignInResponseTypeCancelled;
}

void CreateAccountPromptOperation::run() {
    Ref<VSAuthenticationContext> context = authenticationContext();
    int64_t type = SignInResponseTypeCredentials;
    Ref<OBError> error;
    if (!context->accountName().empty() || !context->canCreateNewAccount()) {
        type = SignInResponseTypeCredentials;
    } else if (isAccountCreationRestricted(kClassName)) {
        type = SignInResponseTypeRestricted;
    } else {
        VSDebugLog(2, "%@: Prompting user for no account", kClassName);
        std::lock_guard serialised(createAccountLock());
        Ref<DaemonDialogOperation> dialog = DaemonDialogOperation::initWithDialog(newCreateAccountDialog(context->reasonDescription()).get());
        dialog->setDisplaysOnLockscreen(context->displaysOnLockScreen());
        int64_t chosen = -1;
        dialog->setOutputBlock([&chosen](VSVDialogResponse* response, OBError*) {
            if (response) chosen = response->selectedButtonIndex();
        });
        bool shown = runSubOperation(dialog.get(), &error);
        type = !shown && error ? SignInResponseTypeNone : responseTypeForButton(chosen, kClassName);
    }
    {
        std::lock_guard guard(_lock);
        _responseType = type;
    }
    setError(type == SignInResponseTypeNone ? error : nullptr);
    setSuccess(type != SignInResponseTypeNone);
}

void CreateAccountPromptOperation::obRegister(OBRegistry& r) {
    r.def<CreateAccountPromptOperation, VIOperation>("CreateAccountPromptOperation")
        .factory(nullptr)
        .exposed("responseType", &CreateAccountPromptOperation::responseType);
}
