#pragma once
// The store UI's dialog manager: one shared instance, replaceable (the store
// front installs its own). No alert views exist here yet, so the manager keeps
// what it presents until someone chooses a button (a test now, the alert UI
// later); the choice posts VUDialogDidFinishNotification with the dialog as
// object and the chosen index under VUDialogSelectedButtonIndexKey.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/storefw/VIDialog.h"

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
    void presentDialogForError(OBError* error);

    std::vector<Ref<VIDialog>> presentedDialogs() const;
    // Ends a presented dialog with the button; false for a dialog not presented or an index it has no button for.
    bool finishDialog_withButtonIndex(VIDialog* dialog, int64_t index);

    static void obRegister(OBRegistry&);

protected:
    VUDialogManager() = default;
    void impl_presentDialog(VIDialog* dialog);

private:
    mutable std::mutex _lock;
    std::vector<Ref<VIDialog>> _presented;
};
