/*
 * Reads how far the bars reach into a controller's view from that view's safe-area insets, anew on
 * each call.
 */
#include "platform/ui/UXLayoutGuide.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(UXLayoutGuide);

Ref<UXLayoutGuide> UXLayoutGuide::make(UXViewController* controller, Edge edge) {
    Ref<UXLayoutGuide> g = adopt(new UXLayoutGuide());
    // Held weakly, so the guide does not keep its controller alive.
    g->_controller = Weak<UXViewController>(controller);
    g->_edge = edge;
    return g;
}

GFFloat UXLayoutGuide::length() const {
    Ref<UXViewController> vc = _controller.lock();
    // Asking for the length must not load the view, and a controller already gone gives 0 as well.
    UXView* view = vc ? vc->viewIfLoaded() : nullptr;
    if (!view) return 0;
    GFEdgeInsets insets = view->safeAreaInsets();
    return _edge == Edge::Top ? insets.top : insets.bottom;
}

void UXLayoutGuide::obRegister(OBRegistry& r) {
    r.def<UXLayoutGuide, OBObject>("UXLayoutGuide").exposed("length", &UXLayoutGuide::length);
}
