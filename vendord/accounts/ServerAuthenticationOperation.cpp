#include "vendord/accounts/ServerAuthenticationOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/VSAccount+Daemon.h"
#include "vendord/frame/DaemonDialogOperation.h"

OB_REGISTERS(ServerAuthenticationOperation);

namespace {
const std::string kClassName = "ServerAuthenticationOperation";
inline constexpr int64_t kErrorCancelled = 16;
inline constexpr int64_t kPromptStylePassword = 1;
}  // namespace

void ServerAuthenticationOperation::setResponseDictionary(const OBValue& response) {
    std::lock_guard guard(_lock);
    _dialog = VIDialog::initWithDialogDictionary(response["dialog"]);
    // Only ever a web address: the answer is outside input.
    _redirectURL = VSWebURLWithValue(response[ServerAuthenticationRedirectURLKey]);
}

void ServerAuthenticationOperation::run() {
    Ref<VIDialog> shown = dialog();
    if (!shown) return setError(VSError(VSErrorUnknown, "The sign-in has no dialog"));
    OBValue context = _copyAuthenticationContext();
    Ref<OBError> error;
    Ref<VIDialogButton> chosen = _shouldSkipInitialDialog(context) ? _copyButtonToSkipDialog() : runDialog(&error);
    if (!chosen) {
        VSDebugLog(2, "%@: Sign-in dialog dismissed", kClassName);
        return setError(error ? error : VSError(kErrorCancelled, "The sign-in was cancelled"));
    }
    if (!_shouldAuthenticateForButton(chosen.get())) {
        VSDebugLog(1, "%@: User picked non-actionable button", kClassName);
        performOrHandOver(chosen.get());
        std::lock_guard guard(_lock);
        _selectedButton = chosen;
        return setError(OBError::make(std::string(VIErrorDomain), kErrorCancelled, "The sign-in was not chosen."));
    }
    OBValue dsid;
    if (!copyAccountID_byAuthenticatingWithContext_returningError(&dsid, context, &error)) {
        VSDebugLog(1, "%@: Could not authenticate: %@", kClassName, error ? error->description() : std::string("(null)"));
        if (error && error->domain() == VIErrorDomain && error->code() == kErrorCancelled && !shown->buttons().empty()) {
            Ref<VIDialogButton> first = shown->buttons().front();
            if (performsButtonAction()) first->performDefaultActionForDialog(shown.get());
            std::lock_guard guard(_lock);
            _selectedButton = first;
        }
        return setError(error);
    }
    {
        std::lock_guard guard(_lock);
        _authenticatedAccountDSID = dsid;
    }
    _handleSelectedButton(chosen.get());
    {
        std::lock_guard guard(_lock);
        _selectedButton = chosen;
    }
    setSuccess(true);
}

// The client's context, or the active account's, asking to create a session for a server dialog.
OBValue ServerAuthenticationOperation::_copyAuthenticationContext() const {
    OBValue given = authenticationContext();
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithWyreEncoding(given);
    if (!context) {
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        context = VSAuthenticationContext::initWithAccount(store ? store->activeAccount().get() : nullptr);
    }
    if (given[kVIAuthenticationContextDisplaysOnLockScreenKey].isBool())
        context->setDisplaysOnLockScreen(given[kVIAuthenticationContextDisplaysOnLockScreenKey].boolValue());
    if (Ref<VIDialog> shown = dialog(); shown && shown->isAuthorizationForced()) context->setPromptStyle(kPromptStylePassword);
    OBDictionary parameters{{"why", OBValue("serverDialog")}, {"createSession", OBValue("true")}};
    for (const auto& [key, value] : context->requestParameters()) parameters.set(key, value);
    context->setRequestParameters(std::move(parameters));
    return context->copyWyreEncoding();
}

bool ServerAuthenticationOperation::_shouldSkipInitialDialog(const OBValue& encoding) const {
    Ref<VIDialog> shown = dialog();
    Ref<VSAccount> probe = VSAccount::make();
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithWyreEncoding(encoding);
    probe->setAccountName(context ? context->accountName() : std::string());
    if (std::optional<std::string> demo = VSAccountCopyDemoPassword(probe.get()); demo && !demo->empty()) {
        VSDebugLog(2, "%@: Skipping explanation because of password default", kClassName);
        return true;
    }
    if (shown->title().empty() && shown->message().empty()) {
        VSDebugLog(2, "%@: Skipping explanation as strings are empty", kClassName);
        return true;
    }
    if (shown->isAuthorizationForced()) return false;
    if (!context || DaemonAccountStore::isExpiredForTokenType(context->tokenType())) return false;
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    if (!store) return false;
    std::optional<int64_t> required = context->requiredUniqueIdentifier();
    Ref<VSAccount> account = required ? store->accountWithUniqueIdentifier(*required) : store->activeAccount();
    if (!account || !account->isAuthenticated()) return false;
    VSDebugLog(2, "%@: Skipping dialog because we are authenticated and not forced", kClassName);
    return true;
}

// From the last button to the first: the first of action type 1 met, else the first with any action.
Ref<VIDialogButton> ServerAuthenticationOperation::_copyButtonToSkipDialog() const {
    Ref<VIDialogButton> candidate;
    const auto& buttons = dialog()->buttons();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if ((*it)->actionType() == 0) continue;
        candidate = *it;
        if ((*it)->actionType() == 1) break;
    }
    return candidate;
}

// An action, and not the first of two buttons (that one is the dialog's way out).
bool ServerAuthenticationOperation::_shouldAuthenticateForButton(const VIDialogButton* button) const {
    const auto& buttons = dialog()->buttons();
    return button->actionType() != 0 && (buttons.size() != 2 || buttons.front().get() != button);
}

void ServerAuthenticationOperation::_handleSelectedButton(VIDialogButton* button) {
    if (button->actionType() == 1 && button->urlType() != 1) {
        if (Ref<OBURL> next = VSWebURLWithValue(OBValue(button->parameter()))) {
            std::lock_guard guard(_lock);
            _redirectURL = next;
            return;
        }
    }
    if (performsButtonAction()) VSDebugLog(1, "%@: Performing default action instead of redirecting", kClassName);
    performOrHandOver(button);
}

void ServerAuthenticationOperation::performOrHandOver(VIDialogButton* button) {
    if (performsButtonAction()) return button->performDefaultActionForDialog(dialog().get());
    std::lock_guard guard(_lock);
    _performedButton = button;
}

void ServerAuthenticationOperation::setAuthenticationContext(OBValue context) {
    std::lock_guard guard(_lock);
    _authenticationContext = std::move(context);
}

OBValue ServerAuthenticationOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext;
}

Ref<VIDialogButton> ServerAuthenticationOperation::runDialog(Ref<OBError>* outError) {
    Ref<VIDialog> shown = dialog();
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(shown.get());
    {
        std::lock_guard guard(_lock);
        operation->setDisplaysOnLockscreen(_displaysOnLockscreen);
    }
    int64_t index = -1;
    operation->setOutputBlock([&index](VSVDialogResponse* response, OBError*) {
        if (response) index = response->selectedButtonIndex();
    });
    runSubOperation(operation.get(), outError);
    const auto& buttons = shown->buttons();
    return index >= 0 && size_t(index) < buttons.size() ? buttons[size_t(index)] : nullptr;
}

bool ServerAuthenticationOperation::performsButtonAction() const {
    std::lock_guard guard(_lock);
    return _performsButtonAction;
}

void ServerAuthenticationOperation::setPerformsButtonAction(bool performs) {
    std::lock_guard guard(_lock);
    _performsButtonAction = performs;
}

void ServerAuthenticationOperation::setDisplaysOnLockscreen(bool displays) {
    std::lock_guard guard(_lock);
    _displaysOnLockscreen = displays;
}

Ref<VIDialog> ServerAuthenticationOperation::dialog() const {
    std::lock_guard guard(_lock);
    return _dialog;
}

OBValue ServerAuthenticationOperation::authenticatedAccountDSID() const {
    std::lock_guard guard(_lock);
    return _authenticatedAccountDSID;
}

Ref<OBURL> ServerAuthenticationOperation::redirectURL() const {
    std::lock_guard guard(_lock);
    return _redirectURL;
}

Ref<VIDialogButton> ServerAuthenticationOperation::selectedButton() const {
    std::lock_guard guard(_lock);
    return _selectedButton;
}

int64_t ServerAuthenticationOperation::selectedButtonIndex() const { return indexOf(selectedButton().get()); }
int64_t ServerAuthenticationOperation::performedButtonIndex() const { return indexOf(performedButton().get()); }

int64_t ServerAuthenticationOperation::indexOf(const VIDialogButton* button) const {
    Ref<VIDialog> shown = dialog();
    if (!shown || !button) return -1;
    const auto& buttons = shown->buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == button) return int64_t(i);
    return -1;
}

Ref<VIDialogButton> ServerAuthenticationOperation::performedButton() const {
    std::lock_guard guard(_lock);
    return _performedButton;
}

void ServerAuthenticationOperation::obRegister(OBRegistry& r) {
    r.def<ServerAuthenticationOperation, VIOperation>("ServerAuthenticationOperation")
        .exposed("setResponseDictionary:", &ServerAuthenticationOperation::setResponseDictionary)
        .exposed("setPerformsButtonAction:", &ServerAuthenticationOperation::setPerformsButtonAction)
        .exposed("setAuthenticationContext:", &ServerAuthenticationOperation::setAuthenticationContext)
        .exposed("selectedButtonIndex", &ServerAuthenticationOperation::selectedButtonIndex)
        .exposed("performedButtonIndex", &ServerAuthenticationOperation::performedButtonIndex)
        .exposed("authenticatedAccountDSID", &ServerAuthenticationOperation::authenticatedAccountDSID)
        .exposed("redirectURL", &ServerAuthenticationOperation::redirectURL)
        .exposed("dialog", &ServerAuthenticationOperation::dialog)
        .exposed("selectedButton", &ServerAuthenticationOperation::selectedButton)
        .exposed("performedButton", &ServerAuthenticationOperation::performedButton);
}
