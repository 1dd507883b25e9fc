#include "vendord/frame/DialogManager.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <mutex>
#include <vector>

OB_REGISTERS(DialogManager);

namespace {

std::mutex& dialogsLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<Ref<OBObject>>& checkedInDialogs() {
    static auto* dialogs = new std::vector<Ref<OBObject>>;
    return *dialogs;
}

}  // namespace

bool DialogManager::checkInDialog(OBObject* dialog) {
    if (!dialog) return false;
    std::lock_guard lock(dialogsLock());
    auto& dialogs = checkedInDialogs();
    if (std::any_of(dialogs.begin(), dialogs.end(), [&](const Ref<OBObject>& d) { return d->isEqual(dialog); })) return false;
    dialogs.emplace_back(dialog);
    return true;
}

void DialogManager::checkOutDialog(OBObject* dialog) {
    if (!dialog) return;
    std::lock_guard lock(dialogsLock());
    std::erase_if(checkedInDialogs(), [&](const Ref<OBObject>& d) { return d->isEqual(dialog); });
}

void DialogManager::obRegister(OBRegistry& r) {
    r.def<DialogManager, OBObject>("DialogManager")
        .classMethod("checkInDialog:", &DialogManager::checkInDialog)
        .classMethod("checkOutDialog:", &DialogManager::checkOutDialog);
}
