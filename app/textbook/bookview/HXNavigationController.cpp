#include "HXNavigationController.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXNavigationController);

Ref<HXNavigationController> HXNavigationController::makeWithRootViewController(UXViewController* root) {
    Ref<HXNavigationController> n = make();
    n->initWithRootViewController(root);
    return n;
}

void HXNavigationController::obRegister(OBRegistry& r) {
    using C = HXNavigationController;
    r.def<C, UXNavigationController>("HXNavigationController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childViewControllerForStatusBarStyle);
}
