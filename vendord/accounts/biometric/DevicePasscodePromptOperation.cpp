#include "vendord/accounts/biometric/DevicePasscodePromptOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "vendord/accounts/keystore/oks_client.h"

#include <cstring>
#include <vector>

OB_REGISTERS(DevicePasscodePromptOperation);

namespace {

constexpr int64_t kKeyboardNumberPad = 4, kKeyboardDefault = 0;

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key, {}, "Plateo");
}

// The typed passcode into a token; false when the key store refused it (or could not be reached).
bool tokenForPasscode(std::string& passcode, OBData* token) {
    std::vector<uint8_t> room(DevicePasscodePromptOperation::kTokenRoom);
    uint64_t size = room.size();
    HWReturn rc = oks_passcode_token(0, passcode.data(), int32_t(passcode.size()), 0, room.data(), &size);
    if (!passcode.empty()) explicit_bzero(passcode.data(), passcode.size());
    if (rc == kHWReturnSuccess) *token = OBData(room.data(), std::min<size_t>(size, room.size()));
    explicit_bzero(room.data(), room.size());
    return rc == kHWReturnSuccess;
}

}  // namespace

Ref<DevicePasscodePromptOperation> DevicePasscodePromptOperation::initWithTitle_message(const std::string& title,
                                                                                       const std::string& message) {
    Ref<DevicePasscodePromptOperation> op = adopt(new DevicePasscodePromptOperation());
    op->_dialog = VIDialog::initWithTitle_message_buttons(
        title, message,
        {VIDialogButton::buttonWithTitle(localized("PASSCODE_CANCEL")), VIDialogButton::buttonWithTitle(localized("PASSCODE_OK"))});
    op->_dialog->setValue_forUserInfoKey(OBValue(1), "defaultButton");
    op->_dialog->setValue_forUserInfoKey(OBValue(OBArray{OBValue(localized("PASSCODE_FIELD"))}), "textFieldTitles");
    op->_dialog->setValue_forUserInfoKey(OBValue(true), "textFieldSecure");
    op->_dialog->setValue_forUserInfoKey(OBValue(_keyboardType()), "keyboardType");
    return op;
}

DevicePasscodePromptOperation::TokenBlock DevicePasscodePromptOperation::tokenBlock() const {
    std::lock_guard guard(_blockLock);
    return _tokenBlock;
}

void DevicePasscodePromptOperation::setTokenBlock(TokenBlock block) {
    std::lock_guard guard(_blockLock);
    _tokenBlock = std::move(block);
}

// Device management's unlock-screen type: 0 and 1 are numeric passcodes, 2 an alphanumeric one.
int64_t DevicePasscodePromptOperation::_keyboardType() {
    static const OBSel shared = obSel("sharedConnection"), unlockScreenType = obSel("unlockScreenType");
    OBClass* cls = obClassNamed("PSProfileConnection");
    Ref<OBObject> connection = cls && obRespondsToSelector(cls, shared) ? obSendBoxed(cls, shared).object() : nullptr;
    if (!connection || !obRespondsToSelector(connection.get(), unlockScreenType)) return kKeyboardNumberPad;
    int64_t type = obSendBoxed(connection.get(), unlockScreenType).longLongValue();
    if (type == 0 || type == 1) return kKeyboardNumberPad;
    if (type == 2) return kKeyboardDefault;
    return type;
}

void DevicePasscodePromptOperation::run() {
    Ref<VIDialogOperation> dialog = VIDialogOperation::initWithDialog(_dialog.get());
    dialog->setPerformDefaultActions(false);
    Ref<OBError> error;
    int64_t result = DevicePasscodePromptResultCancelled;
    std::optional<OBData> token;
    if (!runSubOperation(dialog.get(), &error) && !dialog->selectedButton()) {
        // A dismissed dialog ran; one that could not be shown says so with its error.
        result = error ? DevicePasscodePromptResultNoDialog : DevicePasscodePromptResultCancelled;
    } else if (Ref<VIDialogButton> button = dialog->selectedButton(); !button || button == _dialog->buttons().front()) {
        result = DevicePasscodePromptResultCancelled;
    } else {
        std::vector<std::string> values = dialog->textFieldValues();
        OBData made;
        if (values.size() == 1 && tokenForPasscode(values[0], &made)) {
            result = DevicePasscodePromptResultToken;
            token = made;
        } else {
            result = DevicePasscodePromptResultNotAccepted;
        }
        for (std::string& v : values)
            if (!v.empty()) explicit_bzero(v.data(), v.size());
    }
    setError(result == DevicePasscodePromptResultNoDialog ? error : nullptr);
    setSuccess(result == DevicePasscodePromptResultToken);
    if (TokenBlock block = tokenBlock()) block(result, token, this->error());
}

void DevicePasscodePromptOperation::obRegister(OBRegistry& r) {
    r.def<DevicePasscodePromptOperation, VIOperation>("DevicePasscodePromptOperation");
}
