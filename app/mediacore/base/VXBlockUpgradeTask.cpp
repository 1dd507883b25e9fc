/*
 * Wraps a stored block as an upgrade task: makeWithBlock moves the block in, and the registered
 * startTask runs it synchronously and keeps it, so a second start would run it again.
 */
#include "app/mediacore/base/VXBlockUpgradeTask.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXBlockUpgradeTask);

Ref<VXBlockUpgradeTask> VXBlockUpgradeTask::makeWithBlock(std::function<void()> block) {
    Ref<VXBlockUpgradeTask> task = adopt(new VXBlockUpgradeTask());
    task->_block = std::move(block);
    return task;
}

void VXBlockUpgradeTask::impl_startTask() {
    if (_block) _block();
}

void VXBlockUpgradeTask::obRegister(OBRegistry& r) {
    r.def<VXBlockUpgradeTask, VXUpgradeTask>("VXBlockUpgradeTask")
        .dispatched("startTask", &VXBlockUpgradeTask::impl_startTask)
        .factory({});
}
