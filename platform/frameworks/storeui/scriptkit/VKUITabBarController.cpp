#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"

#include <utility>

OB_REGISTERS(VKUITabBarController);

void VKUITabBarController::showBarWithTransition(int64_t) { tabBar()->setHidden(false); }

void VKUITabBarController::hideBarWithTransition(int64_t) { tabBar()->setHidden(true); }

bool VKUITabBarController::isBarHidden() { return tabBar()->isHidden(); }

void VKUITabBarController::showOverlayViewController(VKUIOverlayContainerViewController* overlay) {
    if (!overlay || overlay == _overlay.get()) return;
    hideOverlayViewController();
    _overlay = Ref<VKUIOverlayContainerViewController>(overlay);
    _overlay->showInViewController(this);
}

void VKUITabBarController::hideOverlayViewController() {
    if (Ref<VKUIOverlayContainerViewController> overlay = std::exchange(_overlay, nullptr)) overlay->dismissOverlayAnimated(false);
}

std::vector<Ref<UXViewController>> VKUITabBarController::allViewControllers() const {
    std::vector<Ref<UXViewController>> all = viewControllers();
    if (_overlay && _overlay->isShowing()) all.push_back(Ref<UXViewController>(_overlay.get()));
    return all;
}

void VKUITabBarController::obRegister(OBRegistry& r) {
    r.def<VKUITabBarController, UXTabBarController>("VKUITabBarController")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("showBarWithTransition:", &VKUITabBarController::showBarWithTransition)
        .exposed("hideBarWithTransition:", &VKUITabBarController::hideBarWithTransition)
        .exposed("allViewControllers", &VKUITabBarController::allViewControllers);
}
