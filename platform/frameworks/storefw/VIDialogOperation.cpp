/*
 * Shows a dialog through PSUserAlert and turns the reply's flags back into one of the dialog's
 * buttons. run() puts the alert's source on the current thread's run loop and turns that loop
 * until the callback stores an index or the operation is cancelled. _lock guards the results, the
 * default-action flag and _waitingLoop, through which cancelRunningWork() reaches the loop.
 */
#include "platform/frameworks/storefw/VIDialogOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSUserAlert.h"

#include <atomic>
#include <memory>

OB_REGISTERS(VIDialogOperation);

namespace {

// Ordered by button position: entry i takes the title of button i, and buttonIndexOfResponse()
// maps replies back in the same order, so the two must change together.
constexpr std::string_view kButtonKeys[] = {PSUserAlertDefaultButtonTitleKey, PSUserAlertAlternateButtonTitleKey,
                                            PSUserAlertOtherButtonTitleKey};

OBDictionary alertDictionary(const VIDialog* dialog) {
    OBDictionary alert{{std::string(PSUserAlertHeaderKey), OBValue(dialog->title())},
                       {std::string(PSUserAlertMessageKey), OBValue(dialog->message())}};
    const auto& buttons = dialog->buttons();
    for (size_t i = 0; i < buttons.size() && i < std::size(kButtonKeys); ++i)
        alert.set(std::string(kButtonKeys[i]), OBValue(buttons[i]->title()));
    OBValue fields = dialog->valueForUserInfoKey("textFieldTitles");
    if (fields.isArray()) alert.set(std::string(PSUserAlertTextFieldTitlesKey), fields);
    return alert;
}

// A reply that chose none of the three gives -1, which must stay distinct from the -2 that run()
// uses for "no reply yet".
int64_t buttonIndexOfResponse(uint64_t flags) {
    switch (flags) {
    case PSUserAlertResponseDefault: return 0;
    case PSUserAlertResponseAlternate: return 1;
    case PSUserAlertResponseOther: return 2;
    default: return -1;
    }
}

}  // namespace

VIDialogOperation::VIDialogOperation(Ref<VIDialog> dialog) : _dialog(std::move(dialog)) {}
VIDialogOperation::~VIDialogOperation() = default;

Ref<VIDialogOperation> VIDialogOperation::initWithDialog(VIDialog* dialog) {
    return adopt(new VIDialogOperation(Ref<VIDialog>(dialog)));
}

bool VIDialogOperation::performDefaultActions() const {
    std::lock_guard lock(_lock);
    return _performDefaultActions;
}

void VIDialogOperation::setPerformDefaultActions(bool perform) {
    std::lock_guard lock(_lock);
    _performDefaultActions = perform;
}

Ref<VIDialogButton> VIDialogOperation::selectedButton() const {
    std::lock_guard lock(_lock);
    return _selectedButton;
}

std::vector<std::string> VIDialogOperation::textFieldValues() const {
    std::lock_guard lock(_lock);
    return _textFieldValues;
}

void VIDialogOperation::run() {
    if (!_dialog) return;
    uint64_t options = PSUserAlertLevelPlain;
    Ref<PSUserAlert> alert = PSUserAlert::make(0, options, alertDictionary(_dialog.get()));
    if (!alert) {
        setError(VSError(VSErrorUnknown, "The dialog has nothing to show."));
        return;
    }
    // The answer comes through a source on this thread's run loop, which runs until it has come.
    auto answer = std::make_shared<std::atomic<int64_t>>(-2);
    // The callback holds its own share of answer, so the value lives as long as the callback does.
    Ref<OBRunLoopSource> source = alert->runLoopSourceWithCallback(
        [answer](PSUserAlert*, uint64_t flags) { *answer = buttonIndexOfResponse(flags); });
    OBRunLoop* loop = OBRunLoop::currentRunLoop();
    loop->addSource_forMode(source.get(), OBDefaultRunLoopMode);
    {
        std::lock_guard lock(_lock);
        _waitingLoop = loop;
    }
    // Each turn lasts at most a second: a cancel that comes before _waitingLoop is set has no loop
    // to wake, and is then noticed when the turn ends.
    while (*answer == -2 && !isCancelled())
        loop->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(1));
    {
        std::lock_guard lock(_lock);
        _waitingLoop = nullptr;
    }
    loop->removeSource_forMode(source.get(), OBDefaultRunLoopMode);
    if (*answer == -2) alert->cancel();
    int64_t index = answer->load();
    // The sign is tested before the cast, which would make -1 a huge index. An index past the end
    // gives no button either: reply 1 on a dialog with one button selects nothing.
    Ref<VIDialogButton> button = index >= 0 && size_t(index) < _dialog->buttons().size() ? _dialog->buttons()[size_t(index)] : nullptr;
    {
        std::lock_guard lock(_lock);
        _selectedButton = button;
        _textFieldValues = alert->textValues();
    }
    // Done after the block above has released _lock: performDefaultActions() takes it again, and a
    // std::mutex locked twice by one thread would deadlock.
    if (button && performDefaultActions()) button->performDefaultActionForDialog(_dialog.get());
    setSuccess(bool(button));
}

void VIDialogOperation::cancelRunningWork() {
    std::lock_guard lock(_lock);
    if (_waitingLoop) _waitingLoop->wakeUp();
}

void VIDialogOperation::obRegister(OBRegistry& r) {
    r.def<VIDialogOperation, VIOperation>("VIDialogOperation")
        .exposed("setPerformDefaultActions:", &VIDialogOperation::setPerformDefaultActions);
}
