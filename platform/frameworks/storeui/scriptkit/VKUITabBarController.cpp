#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKUITabBarController);

void VKUITabBarController::showBarWithTransition(int64_t) { tabBar()->setHidden(false); }

void VKUITabBarController::hideBarWithTransition(int64_t) { tabBar()->setHidden(true); }

bool VKUITabBarController::isBarHidden() { return tabBar()->isHidden(); }

void VKUITabBarController::obRegister(OBRegistry& r) {
    r.def<VKUITabBarController, UXTabBarController>("VKUITabBarController")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("showBarWithTransition:", &VKUITabBarController::showBarWithTransition)
        .exposed("hideBarWithTransition:", &VKUITabBarController::hideBarWithTransition);
}
