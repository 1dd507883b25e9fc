/*
 * Sends the work step by selector through the runtime, so performOperation reaches the startTask
 * registered for the object's class, which does nothing by default.
 */
#include "app/mediacore/base/VXUpgradeTask.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXUpgradeTask);

void VXUpgradeTask::startTask() {
    static const OBSel sel = obSel("startTask");
    obSend<void>(this, sel);
}

void VXUpgradeTask::obRegister(OBRegistry& r) {
    r.def<VXUpgradeTask, VXOperation>("VXUpgradeTask")
        .dispatched("startTask", &VXUpgradeTask::impl_startTask)
        .dispatched("performOperation", &VXUpgradeTask::impl_performOperation);
}
