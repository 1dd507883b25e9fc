/*
 * Works out what shows in the store's tab bar controller. One search through its controllers
 * serves both the exported function and the registered methods, so they agree on which overlay
 * they mean. Only the visible-children answer also asks whether that overlay is hidden.
 */
#include "app/shell/root/VKUITabBarController+FLAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"

OB_REGISTERS_FN(flRegisterTabBarControllerAdditions);

namespace {

using Children = std::vector<Ref<UXViewController>>;

VKUITabBarController* tabsOf(OBObject* self) { return static_cast<VKUITabBarController*>(self); }

// The product overlay alone while it shows; otherwise what the plain tab bar controller shows.
Children visibleChildren(OBObject* self) {
    VKUIOverlayContainerViewController* overlay = _productOverlayViewController(tabsOf(self));
    // Asks for the view only if it is loaded, so that a question about visibility does not load
    // it.
    UXView* shown = overlay ? overlay->viewIfLoaded() : nullptr;
    // An overlay whose view is not loaded yet counts as showing; only a loaded and hidden view
    // rules it out.
    if (overlay && !(shown && shown->isHidden())) return {Ref<UXViewController>(overlay)};
    // Goes to the plain tab bar class, because a normal send would come back to this function.
    return obSendSuper<Children>(self, obClassOf<UXTabBarController>(), OB_SEL("vx_visibleChildViewControllers"));
}

}  // namespace

VKUIOverlayContainerViewController* _productOverlayViewController(VKUITabBarController* tabs) {
    if (!tabs) return nullptr;
    for (const Ref<UXViewController>& controller : tabs->allViewControllers())
        if (auto* overlay = dynamic_cast<VKUIOverlayContainerViewController*>(controller.get())) return overlay;
    return nullptr;
}

void flRegisterTabBarControllerAdditions(OBRegistry& r) {
    r.extend<VKUITabBarController>()
        .method<VKUIOverlayContainerViewController*(OBObject*)>(
            "_productOverlayViewController", [](OBObject* self) { return _productOverlayViewController(tabsOf(self)); })
        .method<Children(OBObject*)>("vx_visibleChildViewControllers", visibleChildren)
        .method<UXViewController*(OBObject*)>("vx_overlayContainerViewController", [](OBObject* self) -> UXViewController* {
            // The lambda names its return type so that the overlay pointer converts to the base
            // pointer the method is registered with.
            return _productOverlayViewController(tabsOf(self));
        });
}
