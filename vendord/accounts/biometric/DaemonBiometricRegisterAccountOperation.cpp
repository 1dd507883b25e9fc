#include "vendord/accounts/biometric/DaemonBiometricRegisterAccountOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/accounts/biometric/DevicePasscodePromptOperation.h"

#include <memory>
#include <optional>

OB_REGISTERS(DaemonBiometricRegisterAccountOperation);

namespace {

constexpr std::string_view kClassName = "DaemonBiometricRegisterAccountOperation";

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key, {}, "Plateo");
}

// What the passcode prompt's block hands back, read once the prompt has returned.
struct PromptOutcome {
    std::optional<OBData> token;
    Ref<OBError> error;
    bool retry = false;
    ~PromptOutcome() {
        if (token && token->length()) explicit_bzero(const_cast<uint8_t*>(token->bytes()), token->length());
    }
};

}  // namespace

Ref<DaemonBiometricRegisterAccountOperation> DaemonBiometricRegisterAccountOperation::initWithAccountIdentifier(int64_t dsid) {
    Ref<DaemonBiometricRegisterAccountOperation> op = adopt(new DaemonBiometricRegisterAccountOperation());
    op->_accountID = dsid;
    return op;
}

Ref<OBDispatchSource> DaemonBiometricRegisterAccountOperation::_newSourceByStartingTimeoutTimer() {
    Ref<OBDispatchSource> timer = obDispatchSourceCreate(OBDispatchSourceType::Timer, 0, 0, obDispatchGetGlobalQueue());
    Weak<DaemonBiometricRegisterAccountOperation> weak(this);
    obDispatchSourceSetEventHandler(timer.get(), [weak] {
        if (Ref<DaemonBiometricRegisterAccountOperation> self = weak.lock()) {
            VSDebugLog(1, "%@: Timeout bio opt-in", kClassName);
            self->cancel();
        }
    });
    obDispatchSourceSetTimer(timer.get(), obDispatchTimeAfterSeconds(kTimeoutSeconds), OBDispatchTimeForever, 0);
    obDispatchResume(timer.get());
    return timer;
}

bool DaemonBiometricRegisterAccountOperation::_shouldPromptForPinCode() {
    Ref<OBDispatchSource> timer = _newSourceByStartingTimeoutTimer();
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        localized("BIO_OPT_IN_EXPLANATION"), std::string(),
        {VIDialogButton::buttonWithTitle(localized("BIO_OPT_IN_NOT_NOW")), VIDialogButton::buttonWithTitle(localized("BIO_OPT_IN_OK"))});
    dialog->setValue_forUserInfoKey(OBValue(1), "defaultButton");
    Ref<VIDialogOperation> show = VIDialogOperation::initWithDialog(dialog.get());
    show->setPerformDefaultActions(false);
    bool ok = runSubOperation(show.get()) && show->selectedButton() == dialog->buttons()[1];
    obDispatchSourceCancel(timer.get());
    return ok;
}

void DaemonBiometricRegisterAccountOperation::run() {
    auto outcome = std::make_shared<PromptOutcome>();
    bool retry = _shouldPromptForPinCode();
    std::string title = localized("PASSCODE_TITLE");
    while (retry && !isCancelled()) {
        Ref<OBDispatchSource> timer = _newSourceByStartingTimeoutTimer();
        Ref<DevicePasscodePromptOperation> prompt = DevicePasscodePromptOperation::initWithTitle_message(title, std::string());
        outcome = std::make_shared<PromptOutcome>();
        prompt->setTokenBlock([outcome](int64_t result, const std::optional<OBData>& token, const Ref<OBError>& error) {
            outcome->token = token;
            outcome->error = error;
            outcome->retry = result == DevicePasscodePromptResultNotAccepted;
        });
        title = localized("PASSCODE_INCORRECT");
        runSubOperation(prompt.get());
        obDispatchSourceCancel(timer.get());
        retry = outcome->retry;
    }
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    bool success = false;
    if (outcome->token && !isCancelled()) {
        success = store->registerAccountIdentifier_withAuthToken(_accountID, *outcome->token);
        if (success) {
            store->saveIdentityMap_forAccountIdentifier(store->identityMap(), _accountID);
            store->setBiometricState(2);
        }
    } else {
        store->setBiometricState(1);
    }
    setError(outcome->error);
    setSuccess(success);
}

void DaemonBiometricRegisterAccountOperation::obRegister(OBRegistry& r) {
    r.def<DaemonBiometricRegisterAccountOperation, VIOperation>("DaemonBiometricRegisterAccountOperation")
        .classMethod("initWithAccountIdentifier:", +[](int64_t dsid) { return Ref<OBObject>(initWithAccountIdentifier(dsid)); })
        .exposed("accountIdentifier", &DaemonBiometricRegisterAccountOperation::accountIdentifier);
}
