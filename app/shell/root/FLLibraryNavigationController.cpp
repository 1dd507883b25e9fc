/*
 * Builds the library tab's navigation controller together with the store document controller bound
 * to it, and turns an empty stack into a pop to the root.
 */
#include "app/shell/root/FLLibraryNavigationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"

OB_REGISTERS(FLLibraryNavigationController);

Ref<FLLibraryNavigationController> FLLibraryNavigationController::initWithRootViewController(UXViewController* root) {
    Ref<FLLibraryNavigationController> nav = makeController<FLLibraryNavigationController>();
    // Qualified because the static function of the same name hides the base's; without it this
    // would call itself.
    nav->UXNavigationController::initWithRootViewController(root);
    nav->_appNavigationController = VKUINavigationDocumentController::initWithNavigationController(nav.get());
    nav->_appNavigationController->setOverrideNavigationController(nav.get());
    return nav;
}

void FLLibraryNavigationController::setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool animated) {
    if (list.empty()) {
        popToRootViewControllerAnimated(animated);
        return;
    }
    // Only a list with at least one controller reaches the base. The qualified call keeps this
    // override from calling itself.
    UXNavigationController::setViewControllers_animated(std::move(list), animated);
}

void FLLibraryNavigationController::obRegister(OBRegistry& r) {
    using C = FLLibraryNavigationController;
    r.def<C, UXNavigationController>("FLLibraryNavigationController")
        .adopts("VKUIAppNavigationControllerProviderProtocol")
        .exposed("appNavigationController", &C::appNavigationController)
        .exposed("setViewControllers:animated:", &C::setViewControllers_animated);
}
