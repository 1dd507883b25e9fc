#pragma once
// One step of an upgrade: an operation whose work is startTask.

#include "app/mediacore/base/VXOperation.h"

class VXUpgradeTask : public VXOperation {
public:
    static Ref<VXUpgradeTask> make() { return adopt(new VXUpgradeTask()); }

    // Dispatched: the work; empty here.
    void startTask();

    static void obRegister(OBRegistry&);

protected:
    VXUpgradeTask() = default;
    void impl_startTask() {}

private:
    void impl_performOperation() { startTask(); }
};
