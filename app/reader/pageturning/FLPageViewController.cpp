#include "FLPageViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLPageViewController);

// Also called by the two controllers before they adopt it, whatever the order of registration.
void FLPageViewController::obRegister(OBRegistry& r) {
    if (r.protocolNamed("FLPageViewController")) return;
    r.protocol("FLPageViewController")
        .required<OBArray()>("viewControllers")
        .required<void(const std::vector<Ref<UXViewController>>&, int64_t, bool, const Completion&)>(
            "setViewControllers:direction:animated:completion:")
        .required<OBObject*()>("delegate")
        .required<void(OBObject*)>("setDelegate:")
        .required<OBObject*()>("dataSource")
        .required<void(OBObject*)>("setDataSource:");
}
