#pragma once
// The store UI's dialog manager: one shared instance, replaceable (the store
// front installs its own). Each dialog it presents is shown as an alert over
// the key window's top controller (when there is a window) and kept until a
// button is chosen, in the alert or by finishDialog:withButtonIndex:; the
// choice posts VUDialogDidFinishNotification with the dialog as object and the
// chosen index under VUDialogSelectedButtonIndexKey, once.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/ui/UXAlertController.h"

#include <map>
#include <mutex>
#include <string_view>
#include <vector>

class OBRegistry;


inline constexpr std::string_view VUDialogDidFinishNotification = "VUDialogDidFinishNotification";
inline constexpr std::string_view VUDialogSelectedButtonIndexKey = "VUDialogSelectedButtonIndexKey";

class VUDialogManager : public OBObject {
public:
    static Ref<VUDialogManager> make() { return adopt(new VUDialogManager()); }
    static Ref<VUDialogManager> sharedInstance();
    static void setSharedInstance(VUDialogManager* manager);

    // Dispatched: a manager of the store front's making replaces it.
    void presentDialog(VIDialog* dialog);  // "presentDialog:"
    void presentDialogForError(OBError* error);  // "presentDialogForError:", dispatched too

    std::vector<Ref<VIDialog>> presentedDialogs() const;
    // Ends a presented dialog with the button; false for a dialog not presented or an index it has no button for.
    bool finishDialog_withButtonIndex(VIDialog* dialog, int64_t index);
    // The alert showing a presented dialog; null when none shows it (no window).
    Ref<UXAlertController> alertControllerForDialog(VIDialog* dialog) const;

    static void obRegister(OBRegistry&);

protected:
    VUDialogManager() = default;
    void impl_presentDialog(VIDialog* dialog);
    void impl_presentDialogForError(OBError* error);

private:
    // On the main thread: the dialog's alert, presented over the key window's top controller.
    void showAlertForDialog(const Ref<VIDialog>& dialog);
    void dismissAlertForDialog(VIDialog* dialog);
    mutable std::mutex _lock;
    std::vector<Ref<VIDialog>> _presented;
    std::map<VIDialog*, Ref<UXAlertController>> _alerts;
};
