#include "platform/frameworks/storeui/VUDialogManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(VUDialogManager);

namespace {
std::mutex sharedLock;
Ref<VUDialogManager>& sharedSlot() {
    static auto* slot = new Ref<VUDialogManager>();
    return *slot;
}
}  // namespace

Ref<VUDialogManager> VUDialogManager::sharedInstance() {
    std::lock_guard guard(sharedLock);
    if (!sharedSlot()) sharedSlot() = make();
    return sharedSlot();
}

void VUDialogManager::setSharedInstance(VUDialogManager* manager) {
    std::lock_guard guard(sharedLock);
    sharedSlot() = Ref<VUDialogManager>(manager);
}

void VUDialogManager::presentDialog(VIDialog* dialog) {
    static const OBSel sel = obSel("presentDialog:");
    obSend<void>(this, sel, dialog);
}

void VUDialogManager::impl_presentDialog(VIDialog* dialog) {
    if (!dialog) return;
    std::lock_guard guard(_lock);
    _presented.emplace_back(dialog);
}

void VUDialogManager::presentDialogForError(OBError* error) {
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
        if (found == _presented.end() || index < 0 || size_t(index) >= dialog->buttons().size()) return false;
        _presented.erase(found);
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VUDialogDidFinishNotification, dialog,
                                                                                OBDictionary{{std::string(VUDialogSelectedButtonIndexKey), index}});
    return true;
}

void VUDialogManager::obRegister(OBRegistry& r) {
    r.def<VUDialogManager, OBObject>("VUDialogManager")
        .classMethod("sharedInstance", &VUDialogManager::sharedInstance)
        .classMethod("setSharedInstance:", &VUDialogManager::setSharedInstance)
        .dispatched("presentDialog:", &VUDialogManager::impl_presentDialog)
        .exposed("presentDialogForError:", &VUDialogManager::presentDialogForError);
}
