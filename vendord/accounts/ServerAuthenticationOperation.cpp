#include "vendord/accounts/ServerAuthenticationOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/frame/DaemonDialogOperation.h"

OB_REGISTERS(ServerAuthenticationOperation);

namespace {
const std::string kClassName = "ServerAuthenticationOperation";
inline constexpr int64_t kErrorCancelled = 16;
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
    Ref<OBError> error;
    Ref<VIDialogButton> chosen = runDialog(&error);
    {
        std::lock_guard guard(_lock);
        _selectedButton = chosen;
    }
    if (!chosen) {
        VSDebugLog(2, "%@: Sign-in dialog dismissed", kClassName);
        return setError(error ? error : VSError(kErrorCancelled, "The sign-in was cancelled"));
    }
    if (performsButtonAction()) {
        chosen->performDefaultActionForDialog(shown.get());
        std::lock_guard guard(_lock);
        _performedButton = chosen;
    }
    setSuccess(true);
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

Ref<VIDialogButton> ServerAuthenticationOperation::performedButton() const {
    std::lock_guard guard(_lock);
    return _performedButton;
}

void ServerAuthenticationOperation::obRegister(OBRegistry& r) {
    r.def<ServerAuthenticationOperation, VIOperation>("ServerAuthenticationOperation")
        .exposed("setResponseDictionary:", &ServerAuthenticationOperation::setResponseDictionary)
        .exposed("setPerformsButtonAction:", &ServerAuthenticationOperation::setPerformsButtonAction)
        .exposed("authenticatedAccountDSID", &ServerAuthenticationOperation::authenticatedAccountDSID)
        .exposed("redirectURL", &ServerAuthenticationOperation::redirectURL)
        .exposed("dialog", &ServerAuthenticationOperation::dialog)
        .exposed("selectedButton", &ServerAuthenticationOperation::selectedButton)
        .exposed("performedButton", &ServerAuthenticationOperation::performedButton);
}
