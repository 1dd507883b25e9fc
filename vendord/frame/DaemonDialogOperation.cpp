/*
 * Runs a store dialog as a sub-operation, turns the chosen button and typed text into a response,
 * and passes that on. The output block, if set, receives the outcome even when nothing was chosen;
 * without one, the chosen button performs its own action. One mutex guards the fields that callers
 * may touch from other threads while run() is waiting on the user.
 */
#include "vendord/frame/DaemonDialogOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"

#include <algorithm>

OB_REGISTERS(DaemonDialogOperation);

DaemonDialogOperation::DaemonDialogOperation(Ref<VIDialog> dialog) : _dialog(std::move(dialog)) {}
DaemonDialogOperation::~DaemonDialogOperation() = default;

Ref<DaemonDialogOperation> DaemonDialogOperation::initWithDialog(VIDialog* dialog) {
    return adopt(new DaemonDialogOperation(Ref<VIDialog>(dialog)));
}

Ref<VIDialog> DaemonDialogOperation::dialog() const {
    std::lock_guard lock(_lock);
    return _dialog;
}

Ref<VSVDialogResponse> DaemonDialogOperation::dialogResponse() const {
    std::lock_guard lock(_lock);
    return _dialogResponse ? _dialogResponse->copy() : nullptr;
}

bool DaemonDialogOperation::displaysOnLockscreen() const {
    std::lock_guard lock(_lock);
    return _displaysOnLockscreen;
}

void DaemonDialogOperation::setDisplaysOnLockscreen(bool displays) {
    std::lock_guard lock(_lock);
    _displaysOnLockscreen = displays;
}

DaemonDialogOperation::OutputBlock DaemonDialogOperation::outputBlock() const {
    std::lock_guard lock(_lock);
    return _outputBlock;
}

void DaemonDialogOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard lock(_lock);
    _outputBlock = std::move(block);
}

void DaemonDialogOperation::run() {
    Ref<VIDialog> shown = dialog();
    // With no dialog, run() ends here: the output block is not called and success is not set.
    if (!shown) return;
    bool lockscreen = displaysOnLockscreen();
    shown->setShouldDisplayAsTopMost(lockscreen);
    shown->setDisplaysOnLockscreen(lockscreen);
    Ref<VIDialogOperation> operation = VIDialogOperation::initWithDialog(shown.get());
    // Default actions are turned off in the sub-operation because the choice between output block
    // and button action is made below; otherwise a caller with a block could get both.
    operation->setPerformDefaultActions(false);
    // As a sub-operation, so that cancelling this one takes the dialog off the screen.
    Ref<OBError> error;
    runSubOperation(operation.get(), &error);
    Ref<VIDialogButton> button = operation->selectedButton();
    Ref<VSVDialogResponse> response;
    if (button) {
        const auto& buttons = shown->buttons();
        // The response carries the button's position: with buttons Cancel and Buy, choosing Buy
        // gives 1.
        int64_t index = std::find(buttons.begin(), buttons.end(), button) - buttons.begin();
        response = VSVDialogResponse::make(index, operation->textFieldValues());
    }
    OutputBlock output;
    {
        std::lock_guard lock(_lock);
        // Moving the block out means it is called at most once and its captures are released after
        // the run. It is called after the lock is dropped, since the mutex is not recursive and
        // the block may use this operation's accessors.
        output = std::exchange(_outputBlock, nullptr);
    }
    if (output) output(response.get(), error.get());
    else if (button) button->performDefaultActionForDialog(shown.get());
    {
        std::lock_guard lock(_lock);
        _dialogResponse = response;
    }
    setError(error);
    // Success means a button was chosen; a dismissed or cancelled dialog leaves the response null.
    setSuccess(bool(response));
}

void DaemonDialogOperation::obRegister(OBRegistry& r) {
    r.def<DaemonDialogOperation, VIOperation>("DaemonDialogOperation")
        .exposed("displaysOnLockscreen", &DaemonDialogOperation::displaysOnLockscreen)
        .exposed("setDisplaysOnLockscreen:", &DaemonDialogOperation::setDisplaysOnLockscreen);
}
