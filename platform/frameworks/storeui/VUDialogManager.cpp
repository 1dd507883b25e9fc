/*
 * Shows dialogs as alerts and turns the chosen button into a notification. A dialog is first
 * recorded in _presented, then its alert is built on the main thread, directly or through the main
 * queue, and recorded in _alerts. An alert's button and an outside caller both end in
 * finishDialog_withButtonIndex, which removes the dialog, takes its alert down and posts the
 * index. Being in _presented is what lets a dialog be finished, whether or not an alert shows it.
 * _lock guards both containers and is released before alerts are presented or dismissed and before
 * the notification is posted.
 */
#include "platform/frameworks/storeui/VUDialogManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(VUDialogManager);

namespace {
std::mutex sharedLock;
Ref<VUDialogManager>& sharedSlot() {
    // Allocated and not deleted, so no destructor runs at exit while other code may still ask for
    // the shared manager.
    static auto* slot = new Ref<VUDialogManager>();
    return *slot;
}
}  // namespace

Ref<VUDialogManager> VUDialogManager::sharedInstance() {
    std::lock_guard guard(sharedLock);
    // Made on first use, and again after setSharedInstance(nullptr) has emptied the slot.
    if (!sharedSlot()) sharedSlot() = make();
    return sharedSlot();
}

void VUDialogManager::setSharedInstance(VUDialogManager* manager) {
    std::lock_guard guard(sharedLock);
    sharedSlot() = Ref<VUDialogManager>(manager);
}

void VUDialogManager::presentDialog(VIDialog* dialog) {
    static const OBSel sel = obSel("presentDialog:");
    // Sent by selector, so an implementation registered by a subclass is the one that runs;
    // calling impl_presentDialog here would bypass it.
    obSend<void>(this, sel, dialog);
}

void VUDialogManager::impl_presentDialog(VIDialog* dialog) {
    if (!dialog) return;
    Ref<VIDialog> held(dialog);
    {
        std::lock_guard guard(_lock);
        // Recorded before any alert exists: without a window the dialog still counts as presented
        // and can be finished by index.
        _presented.emplace_back(held);
    }
    if (OBThread::isMainThread()) {
        showAlertForDialog(held);
        return;
    }
    // Both references are held by the block, so manager and dialog live until the main queue gets
    // to it.
    Ref<VUDialogManager> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, held] { self->showAlertForDialog(held); });
}

void VUDialogManager::showAlertForDialog(const Ref<VIDialog>& dialog) {
    UXViewController* top = UXWindow::topmostViewControllerOfKeyWindow();
    if (!top) return;
    Ref<UXAlertController> alert =
        UXAlertController::alertControllerWithTitle_message_preferredStyle(dialog->title(), dialog->message(), UXAlertControllerStyleAlert);
    // The manager keeps the alert in _alerts and the alert keeps its handlers, so a strong
    // reference to the manager in a handler would close a cycle.
    Weak<VUDialogManager> weak(this);
    const auto& buttons = dialog->buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        UXAlertActionStyle style = buttons[i]->actionType() == VIDialogButtonActionTypeCancel ? UXAlertActionStyleCancel : UXAlertActionStyleDefault;
        alert->addAction(UXAlertAction::actionWithTitle_style_handler(buttons[i]->title(), style, [weak, dialog, i](UXAlertAction*) {
                             if (Ref<VUDialogManager> self = weak.lock()) self->finishDialog_withButtonIndex(dialog.get(), int64_t(i));
                         }).get());
    }
    {
        // On the queued path the dialog can be finished before this runs. Without the check its
        // alert would appear with nothing left to finish.
        std::lock_guard guard(_lock);
        if (std::find(_presented.begin(), _presented.end(), dialog) == _presented.end()) return;  // finished meanwhile
        _alerts[dialog.get()] = alert;
    }
    top->presentViewController_animated_completion(alert.get(), true);
}

void VUDialogManager::dismissAlertForDialog(VIDialog* dialog) {
    Ref<UXAlertController> alert;
    {
        std::lock_guard guard(_lock);
        auto found = _alerts.find(dialog);
        if (found == _alerts.end()) return;
        // Taken out of the map under the lock but dismissed after it, with the local reference
        // keeping the alert alive.
        alert = found->second;
        _alerts.erase(found);
    }
    if (alert->presentingViewController()) {
        if (OBThread::isMainThread())
            alert->dismissViewControllerAnimated_completion(true);
        else
            obDispatchAsync(obDispatchGetMainQueue(), [alert] { alert->dismissViewControllerAnimated_completion(true); });
    }
}

Ref<UXAlertController> VUDialogManager::alertControllerForDialog(VIDialog* dialog) const {
    std::lock_guard guard(_lock);
    auto found = _alerts.find(dialog);
    return found == _alerts.end() ? nullptr : found->second;
}

void VUDialogManager::presentDialogForError(OBError* error) {
    static const OBSel sel = obSel("presentDialogForError:");
    obSend<void>(this, sel, error);
}

void VUDialogManager::impl_presentDialogForError(OBError* error) {
    // Goes through presentDialog and not its implementation, so a manager that overrides only
    // "presentDialog:" receives errors as well.
    if (error) presentDialog(VIDialog::initWithError(error).get());
}

std::vector<Ref<VIDialog>> VUDialogManager::presentedDialogs() const {
    std::lock_guard guard(_lock);
    return _presented;
}

bool VUDialogManager::finishDialog_withButtonIndex(VIDialog* dialog, int64_t index) {
    {
        std::lock_guard guard(_lock);
        auto found = std::find(_presented.begin(), _presented.end(), dialog);
        // The search comes first, so a null or unknown dialog is refused before its buttons are
        // read. With two buttons, indexes 0 and 1 pass and 2 leaves the dialog presented.
        if (found == _presented.end() || index < 0 || size_t(index) >= dialog->buttons().size()) return false;
        _presented.erase(found);
    }
    // Needs the lock released above: dismissAlertForDialog takes the same mutex, which is not
    // recursive. Observers of the notification may call the manager too.
    dismissAlertForDialog(dialog);
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VUDialogDidFinishNotification, dialog,
                                                                                OBDictionary{{std::string(VUDialogSelectedButtonIndexKey), index}});
    return true;
}

void VUDialogManager::obRegister(OBRegistry& r) {
    r.def<VUDialogManager, OBObject>("VUDialogManager")
        .classMethod("sharedInstance", &VUDialogManager::sharedInstance)
        .classMethod("setSharedInstance:", &VUDialogManager::setSharedInstance)
        .dispatched("presentDialog:", &VUDialogManager::impl_presentDialog)
        .dispatched("presentDialogForError:", &VUDialogManager::impl_presentDialogForError);
}
