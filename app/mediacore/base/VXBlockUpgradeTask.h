#pragma once
// An upgrade task that runs a block. Without a block it does nothing.

#include "app/mediacore/base/VXUpgradeTask.h"

#include <functional>

class VXBlockUpgradeTask : public VXUpgradeTask {
public:
    // initWithBlock:
    static Ref<VXBlockUpgradeTask> makeWithBlock(std::function<void()> block);

    static void obRegister(OBRegistry&);

private:
    VXBlockUpgradeTask() = default;
    void impl_startTask();
    std::function<void()> _block;
};
