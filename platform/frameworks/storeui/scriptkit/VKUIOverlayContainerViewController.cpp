/*
 * Wraps a content controller in an overlay and reports which child shows: the public method sends
 * its own selector, and the implementation registered under that name answers with the last child.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKUIOverlayContainerViewController);

Ref<VKUIOverlayContainerViewController> VKUIOverlayContainerViewController::initWithContentViewController(UXViewController* content) {
    // There is no overlay without content, so callers must be ready for null.
    if (!content) return nullptr;
    Ref<VKUIOverlayContainerViewController> overlay = makeController<VKUIOverlayContainerViewController>();
    overlay->setContentViewController(content);
    return overlay;
}

std::vector<Ref<UXViewController>> VKUIOverlayContainerViewController::vx_visibleChildViewControllers() {
    return obSend<std::vector<Ref<UXViewController>>>(this, OB_SEL("vx_visibleChildViewControllers"));
}

std::vector<Ref<UXViewController>> VKUIOverlayContainerViewController::impl_visibleChildViewControllers() {
    const std::vector<Ref<UXViewController>>& children = childViewControllers();
    // back() is undefined on an empty vector, so an overlay without children answers with an empty
    // list first.
    if (children.empty()) return {};
    return {children.back()};
}

void VKUIOverlayContainerViewController::obRegister(OBRegistry& r) {
    r.def<VKUIOverlayContainerViewController, VUOverlayViewController>("VKUIOverlayContainerViewController")
        .dispatched("vx_visibleChildViewControllers", &VKUIOverlayContainerViewController::impl_visibleChildViewControllers);
}
